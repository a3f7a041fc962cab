// The X11 back end: one X window per top-level window, the dirty parts of
// the window's surface put with XPutImage, and the X input turned into the
// layer's input on the thread that showed the first window. Child windows
// are the layer's own; the X server never sees them.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <poll.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/display/Backend.h"
#include "platform/display/Display.h"
#include "platform/display/x11/X11Display.h"
#include "platform/display/x11/X11Keys.h"
#include "platform/win/CursorObject.h"
#include "platform/win/DescriptorWatch.h"
#include "platform/win/DisplayInput.h"
#include "platform/win/Encoding.h"
#include "platform/win/WinInput.h"

namespace platform::display {
namespace x11 {
namespace {

// Xlib's default error handler prints a message and exits the process, so one late request for a
// destroyed window would end the program.
int IgnoreErrors(Display *, XErrorEvent *) { return 0; }  // a window gone meanwhile is no fault

// What the back end knows of one top-level window. `mapped` is set as soon as mapping is
// requested, `viewable` only when MapNotify confirms it; drawing and focus requests wait for the
// latter.
struct Top {
  Window window = 0;
  XIC ic = nullptr;
  RECT placed{0, 0, 0, 0};  // where the X window was last put or seen
  bool mapped = false;
  bool viewable = false;
  bool overrideRedirect = false;
};

class X11Backend;
// Lets the pump window's procedure and the free functions below reach the back end, as neither has
// an object to work with. It is null before construction ends and from the start of destruction.
X11Backend *g_backend = nullptr;

// Works in two directions. The overrides take changes from the layer and turn them into X
// requests, each ending with a flush and Later(); Pump() takes X events, and Handle() turns them
// into window messages, injected input or repaints. Both meet in tops_, which ties each HWND to
// its X window.
class X11Backend : public Backend {
 public:
  // Takes over the connection, which the destructor closes.
  explicit X11Backend(Display *display) : dpy_(display) {
    screen_ = DefaultScreen(dpy_);
    root_ = RootWindow(dpy_, screen_);
    visual_ = DefaultVisual(dpy_, screen_);
    depth_ = DefaultDepth(dpy_, screen_);
    XSetErrorHandler(IgnoreErrors);
    Bool supported = False;
    // With detectable auto-repeat a held key gives repeated KeyPress events without a KeyRelease
    // between them, much as Windows repeats WM_KEYDOWN.
    XkbSetDetectableAutoRepeat(dpy_, True, &supported);
    wmProtocols_ = XInternAtom(dpy_, "WM_PROTOCOLS", False);
    wmDelete_ = XInternAtom(dpy_, "WM_DELETE_WINDOW", False);
    motifHints_ = XInternAtom(dpy_, "_MOTIF_WM_HINTS", False);
    netState_ = XInternAtom(dpy_, "_NET_WM_STATE", False);
    netAbove_ = XInternAtom(dpy_, "_NET_WM_STATE_ABOVE", False);
    netName_ = XInternAtom(dpy_, "_NET_WM_NAME", False);
    utf8_ = XInternAtom(dpy_, "UTF8_STRING", False);
    gc_ = XCreateGC(dpy_, root_, 0, nullptr);
    // The layer's screen gets the size of the X screen, and its coordinates are used as root
    // window coordinates throughout, without conversion.
    SetScreenSize(DisplayWidth(dpy_, screen_), DisplayHeight(dpy_, screen_));
    ReadWorkArea();
    // Composed input (Chinese) comes through the X input method.
    const char *ctype = std::setlocale(LC_CTYPE, nullptr);
    // Only a process still in the start-up locale is changed; a locale that the program chose
    // itself stays.
    if (ctype && (!std::strcmp(ctype, "C") || !std::strcmp(ctype, "POSIX"))) std::setlocale(LC_CTYPE, "");
    if (XSupportsLocale()) {
      XSetLocaleModifiers("");
      im_ = XOpenIM(dpy_, nullptr, nullptr, nullptr);
    }
    // Incoming data on the connection's socket runs Pump(). Events that Xlib has already read
    // don't wake this watch; Later() covers those.
    watch_ = WatchDescriptor(ConnectionNumber(dpy_), POLLIN, [this](int, short) { Pump(); });
    g_backend = this;
  }

  ~X11Backend() override {
    // Cleared first, so that a message reaching the pump window during teardown no longer calls
    // Pump().
    g_backend = nullptr;
    if (IsWindow(pumpWindow_)) DestroyWindow(pumpWindow_);
    // The watch must end before XCloseDisplay closes the descriptor it polls.
    if (watch_) UnwatchDescriptor(watch_);
    // Input contexts belong to the input method, so they are destroyed here before XCloseIM. The
    // cursors are not freed one by one: the server releases them when the connection closes.
    for (auto &[hwnd, top] : tops_) Forget(top);
    if (im_) XCloseIM(im_);
    XFreeGC(dpy_, gc_);
    XCloseDisplay(dpy_);
  }

  Window WindowOf(HWND hwnd) const {
    auto it = tops_.find(hwnd);
    return it == tops_.end() ? 0 : it->second.window;
  }

  // Brings the X window into line with the layer's window: place, size, visibility and stacking.
  // The X window is made at the first call that finds the window visible and not minimised; later
  // hiding only unmaps it, so its entry in tops_ stays until Destroyed().
  void Changed(HWND hwnd) override {
    if (!IsWindow(hwnd)) return;
    const bool show = IsWindowVisible(hwnd) && !IsIconic(hwnd);
    RECT r;
    GetWindowRect(hwnd, &r);
    auto it = tops_.find(hwnd);
    if (it == tops_.end()) {
      if (!show) return;
      it = tops_.emplace(hwnd, Make(hwnd, r)).first;
    }
    Top &top = it->second;
    // X refuses windows of zero width or height, so an empty rectangle is not sent and `placed`
    // keeps the last usable one. The comparison also stops a move that came from the window
    // manager from being sent back to it.
    if (!Equal(top.placed, r) && r.right > r.left && r.bottom > r.top) {
      XMoveResizeWindow(dpy_, top.window, r.left, r.top, static_cast<unsigned>(r.right - r.left),
                        static_cast<unsigned>(r.bottom - r.top));
      top.placed = r;
    }
    if (show && !top.mapped) {
      SetTitle(hwnd, top.window);
      XMapWindow(dpy_, top.window);
      top.mapped = true;
    } else if (!show && top.mapped) {
      XUnmapWindow(dpy_, top.window);
      // Clears `viewable` without waiting for UnmapNotify, so Present() stops drawing at once.
      top.mapped = top.viewable = false;
    }
    Restack();
    XFlush(dpy_);
    Later();
  }

  void Destroyed(HWND hwnd) override {
    auto it = tops_.find(hwnd);
    if (it == tops_.end()) return;
    Forget(it->second);
    tops_.erase(it);
    XFlush(dpy_);
    Later();
  }

  void Activated(HWND hwnd) override {
    auto it = tops_.find(hwnd);
    // X reports an error when focus is set to a window that isn't viewable yet. Such a request is
    // dropped here, and the MapNotify case sets the focus if the window is still the active one.
    if (it == tops_.end() || !it->second.viewable) return;
    XSetInputFocus(dpy_, it->second.window, RevertToParent, CurrentTime);
    XFlush(dpy_);
    Later();
  }

  void Present(HWND hwnd, const gdi::Surface &surface, const RECT &dirty) override {
    auto it = tops_.find(hwnd);
    if (it == tops_.end() || !it->second.viewable) return;  // its Expose brings it later
    Put(it->second.window, surface, dirty);
    XFlush(dpy_);
    Later();
  }

  void CursorChanged(HCURSOR cursor) override {
    // The cursor is kept in current_ as well, so that windows made later start with it.
    current_ = XCursorFor(cursor);
    for (auto &[hwnd, top] : tops_) XDefineCursor(dpy_, top.window, current_);
    XFlush(dpy_);
    Later();
  }

  void CursorMoved(POINT screen) override {
    // Remembered before the warp, so that Motion() recognises the resulting event by its position
    // and doesn't inject it as the user's move.
    lastPointer_ = screen;
    XWarpPointer(dpy_, None, root_, 0, 0, 0, 0, screen.x, screen.y);
    XFlush(dpy_);
    Later();
  }

  void Ring() {
    XBell(dpy_, 0);
    XFlush(dpy_);
  }

  // Every event the connection holds, read or still buffered.
  void Pump() {
    // Handling an event can lead back here, for instance when a handler runs a message loop of its
    // own. The outer loop is still reading, so the inner call leaves the rest to it.
    if (pumping_) return;
    pumping_ = true;
    // Cleared before reading, so that a Later() after this run can post again.
    pumpPosted_ = false;
    while (XPending(dpy_)) {
      XEvent ev;
      XNextEvent(dpy_, &ev);
      if (XFilterEvent(&ev, None)) continue;  // the input method's
      Handle(ev);
    }
    pumping_ = false;
  }

 private:
  // Events that a call with a reply read into Xlib's queue leave the
  // connection quiet, so the loop's poll would not see them: a message
  // brings the loop back to them once the current work is done.
  void Later() {
    // Nothing to do while Pump() runs, since its loop checks the queue again, or when a message is
    // already on its way. QLength counts only events already read, without touching the
    // connection.
    if (pumping_ || pumpPosted_ || QLength(dpy_) == 0) return;
    if (!IsWindow(pumpWindow_)) {
      // A function-local static registers the window class once per process, even if a second back
      // end is made later.
      static const ATOM atom = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
          if (m == WM_USER && g_backend) g_backend->Pump();
          return DefWindowProcA(h, m, w, l);
        };
        wc.lpszClassName = "VxX11Events";
        return RegisterClassA(&wc);
      }();
      (void)atom;
      // A message-only window: it is never shown and serves only to receive the posted WM_USER.
      pumpWindow_ = CreateWindowExA(0, "VxX11Events", "", WS_POPUP, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                    nullptr);
    }
    // Holds the result of the post, so if posting fails the next Later() tries again.
    pumpPosted_ = PostMessageA(pumpWindow_, WM_USER, 0, 0);
  }

  static bool Equal(const RECT &a, const RECT &b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }

  HWND HwndOf(Window w) const {
    for (const auto &[hwnd, top] : tops_)
      if (top.window == w) return hwnd;
    return nullptr;
  }

  // Creates the X window unmapped, with all its hints, so that the window manager finds them in
  // place when Changed() maps it.
  Top Make(HWND hwnd, const RECT &r) {
    Top top;
    const LONG style = GetWindowLongA(hwnd, GWL_STYLE), exStyle = GetWindowLongA(hwnd, GWL_EXSTYLE);
    const bool caption = (style & WS_CAPTION) == WS_CAPTION;
    HWND owner = GetWindow(hwnd, GW_OWNER);
    // Menus, tips and other owned pop-ups go where the program puts them,
    // without the window manager's say.
    top.overrideRedirect = (style & WS_POPUP) && !caption && (owner || (exStyle & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST)));
    XSetWindowAttributes a{};
    a.background_pixmap = None;  // the surface paints it all; no flash of a background
    // Keeps the old contents at the top left when the size changes, so the server need not discard
    // the whole picture.
    a.bit_gravity = NorthWestGravity;
    a.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                   PointerMotionMask | EnterWindowMask | LeaveWindowMask | FocusChangeMask | StructureNotifyMask;
    a.override_redirect = top.overrideRedirect;
    a.cursor = current_;
    // X needs at least one pixel each way, while the layer's rectangle may be empty.
    const int w = std::max<int>(r.right - r.left, 1), h = std::max<int>(r.bottom - r.top, 1);
    top.window = XCreateWindow(dpy_, root_, r.left, r.top, static_cast<unsigned>(w), static_cast<unsigned>(h), 0,
                               CopyFromParent, InputOutput, CopyFromParent,
                               CWBackPixmap | CWBitGravity | CWEventMask | CWOverrideRedirect | CWCursor, &a);
    top.placed = r;
    // With this protocol set, the window manager's close button sends a ClientMessage, which
    // Handle() turns into SC_CLOSE, instead of cutting the connection.
    XSetWMProtocols(dpy_, top.window, &wmDelete_, 1);
    // The layer draws every frame itself: no decoration from the manager.
    const long hints[5] = {2, 0, 0, 0, 0};
    XChangeProperty(dpy_, top.window, motifHints_, motifHints_, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(hints), 5);
    XSizeHints size{};
    // Marking place and size as the user's own asks the window manager to keep them rather than
    // choose a spot itself.
    size.flags = USPosition | USSize | PPosition | PSize;
    size.x = r.left, size.y = r.top, size.width = w, size.height = h;
    XSetWMNormalHints(dpy_, top.window, &size);
    if (exStyle & WS_EX_TOPMOST) {
      XChangeProperty(dpy_, top.window, netState_, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char *>(&netAbove_), 1);
    }
    if (owner) {
      // The owner may be a child window, which has no X window, so its root is looked up. The
      // result is 0 if that root has not been shown yet, and then no hint is set.
      const Window ownerWindow = WindowOf(GetAncestor(owner, GA_ROOT));
      if (ownerWindow) XSetTransientForHint(dpy_, top.window, ownerWindow);
    }
    if (im_) {
      // This style leaves the display of unfinished text to the input method. If no context can be
      // made, `ic` stays null and Key() falls back to plain Latin-1 lookup.
      top.ic = XCreateIC(im_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, top.window,
                         XNFocusWindow, top.window, nullptr);
    }
    return top;
  }

  void Forget(Top &top) {
    if (top.ic) XDestroyIC(top.ic);
    XDestroyWindow(dpy_, top.window);
  }

  void SetTitle(HWND hwnd, Window window) {
    char text[512];
    GetWindowTextA(hwnd, text, sizeof text);
    // The layer's window text is GBK, while _NET_WM_NAME must be UTF-8. Text beyond 511 bytes is
    // cut by the buffer.
    const std::string utf8 = GbkToUtf8(text);
    XChangeProperty(dpy_, window, netName_, utf8_, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(utf8.data()), static_cast<int>(utf8.size()));
    XStoreName(dpy_, window, utf8.c_str());
  }

  // The X windows in the layer's z-order, topmost first.
  void Restack() {
    std::vector<Window> order;
    for (HWND h = GetTopLevelFirst(); h; h = GetWindow(h, GW_HWNDNEXT)) {
      auto it = tops_.find(h);
      if (it != tops_.end() && it->second.mapped) order.push_back(it->second.window);
    }
    // Changed() comes here after every change, so an unchanged order sends nothing to the server.
    if (order == stacked_) return;
    stacked_ = order;
    if (!order.empty()) {
      // XRestackWindows leaves its first window where it is and puts the others beneath it, so the
      // first one has to be raised separately.
      XRaiseWindow(dpy_, order.front());
      if (order.size() > 1) XRestackWindows(dpy_, order.data(), static_cast<int>(order.size()));
    }
  }

  // Any live window will do as a start: GW_HWNDFIRST leads from it to the top of the z-order.
  HWND GetTopLevelFirst() const {
    for (const auto &[hwnd, top] : tops_)
      if (IsWindow(hwnd)) return GetWindow(hwnd, GW_HWNDFIRST);
    return nullptr;
  }

  void Put(Window window, const gdi::Surface &s, RECT r) {
    // Clips to the surface, as the dirty rectangle may reach beyond it and the direct path below
    // reads the rows without a check.
    r.left = std::max<LONG>(r.left, 0);
    r.top = std::max<LONG>(r.top, 0);
    r.right = std::min<LONG>(r.right, s.Width());
    r.bottom = std::min<LONG>(r.bottom, s.Height());
    if (r.right <= r.left || r.bottom <= r.top) return;
    const int w = r.right - r.left, h = r.bottom - r.top;
    XImage *image = XCreateImage(dpy_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0, nullptr,
                                 static_cast<unsigned>(w), static_cast<unsigned>(h), 32, 0);
    if (!image) return;
    // Only when depth, byte order and colour masks match the surface's 0x00RRGGBB layout can its
    // memory be sent as it is; otherwise each pixel is converted.
    const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                        visual_->red_mask == 0xFF0000 && visual_->green_mask == 0xFF00 && visual_->blue_mask == 0xFF;
    std::vector<char> pixels;
    if (direct) {
      // The surface's rows are already the server's pixels: point into them.
      image->data = reinterpret_cast<char *>(s.Row(r.top) + r.left * 4);
      // Rows of the clipped part are still a full surface row apart, so the surface's stride
      // replaces the one Xlib worked out from the width.
      image->bytes_per_line = s.Stride();
    } else {
      pixels.resize(static_cast<size_t>(image->bytes_per_line) * h);
      image->data = pixels.data();
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const uint32_t p = s.Get(r.left + x, r.top + y);
          XPutPixel(image, x, y, Scale(p >> 16, visual_->red_mask) | Scale(p >> 8, visual_->green_mask) |
                                     Scale(p, visual_->blue_mask));
        }
    }
    XPutImage(dpy_, window, gc_, image, 0, 0, r.left, r.top, static_cast<unsigned>(w), static_cast<unsigned>(h));
    image->data = nullptr;  // not Xlib's to free
    XDestroyImage(image);
  }

  // Fits an 8-bit channel into the visual's mask. For the 5-bit red mask 0xF800, shift is 11 and
  // bits is 5, so 0xFF becomes 0xFF >> 3 = 31, and 31 << 11 gives 0xF800. Higher bits of `channel`
  // are dropped first, so callers may pass a merely shifted pixel.
  static unsigned long Scale(uint32_t channel, unsigned long mask) {
    channel &= 0xFF;
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    int bits = 0;
    while ((mask >> (shift + bits)) & 1) ++bits;
    const unsigned long v = bits >= 8 ? channel << (bits - 8) : channel >> (8 - bits);
    return (v << shift) & mask;
  }

  void ReadWorkArea() {
    // True means the atom is looked up but not created; if nobody has defined it, the work area
    // stays as it was.
    const Atom workArea = XInternAtom(dpy_, "_NET_WORKAREA", True);
    if (workArea == None) return;
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(dpy_, root_, workArea, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 32 && count >= 4) {
      const long *v = reinterpret_cast<const long *>(data);
      // The property holds x, y, width and height, the layer wants edges: {0, 28, 1920, 1052}
      // becomes left 0, top 28, right 1920, bottom 1080. Xlib returns format 32 data as longs.
      SetWorkArea(RECT{static_cast<LONG>(v[0]), static_cast<LONG>(v[1]), static_cast<LONG>(v[0] + v[2]),
                       static_cast<LONG>(v[1] + v[3])});
    }
    if (data) XFree(data);
  }

  ::Cursor XCursorFor(HCURSOR cursor) {
    if (!cursor) return Blank();
    auto found = xcursors_.find(cursor);
    if (found != xcursors_.end()) return found->second;
    auto object = LookupCursor(cursor);
    ::Cursor made = None;
    if (object && object->systemId) {
      // A system cursor without a case below gets the arrow.
      unsigned shape = XC_left_ptr;
      switch (object->systemId) {
        case 32513: shape = XC_xterm; break;
        case 32514: shape = XC_watch; break;
        case 32515: shape = XC_crosshair; break;
        case 32516: shape = XC_center_ptr; break;
        case 32642: shape = XC_bottom_right_corner; break;
        case 32643: shape = XC_bottom_left_corner; break;
        case 32644: shape = XC_sb_h_double_arrow; break;
        case 32645: shape = XC_sb_v_double_arrow; break;
        case 32640:
        case 32646: shape = XC_fleur; break;
        case 32648: shape = XC_X_cursor; break;
        case 32649: shape = XC_hand2; break;
        case 32650: shape = XC_watch; break;
        case 32651: shape = XC_question_arrow; break;
        default: break;
      }
      made = XCreateFontCursor(dpy_, shape);
    } else if (object && object->width > 0) {
      made = FromPicture(*object);
    }
    // A failed lookup is stored too, as None; a window defined with None shows its parent's
    // cursor.
    xcursors_[cursor] = made;
    return made;
  }

  // The core protocol's cursors have two colours: dark pixels black, light
  // ones white, transparent ones masked out.
  ::Cursor FromPicture(const CursorObject &c) {
    // Bitmap rows are padded to whole bytes: a width of 17 takes 3 bytes. Within a byte the
    // leftmost pixel is the lowest bit, as XCreateBitmapFromData expects.
    const int stride = (c.width + 7) / 8;
    std::vector<char> source(static_cast<size_t>(stride) * c.height), mask(source.size());
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const uint32_t p = c.argb[static_cast<size_t>(y) * c.width + x];
        if ((p >> 24) < 128) continue;
        // The weights add up to 1000, so the sum runs from 0 to 255000 and the limit 128000 stands
        // for grey level 128. Grey 127 gives 127000 and turns black, grey 128 turns white.
        const int luminance = 299 * ((p >> 16) & 0xFF) + 587 * ((p >> 8) & 0xFF) + 114 * (p & 0xFF);
        mask[static_cast<size_t>(y) * stride + x / 8] |= static_cast<char>(1 << (x % 8));
        if (luminance < 128000) source[static_cast<size_t>(y) * stride + x / 8] |= static_cast<char>(1 << (x % 8));
      }
    Pixmap s = XCreateBitmapFromData(dpy_, root_, source.data(), static_cast<unsigned>(c.width),
                                     static_cast<unsigned>(c.height));
    Pixmap m = XCreateBitmapFromData(dpy_, root_, mask.data(), static_cast<unsigned>(c.width),
                                     static_cast<unsigned>(c.height));
    XColor black{}, white{};
    white.red = white.green = white.blue = 0xFFFF;
    ::Cursor made = XCreatePixmapCursor(dpy_, s, m, &black, &white, static_cast<unsigned>(c.hotspot.x),
                                        static_cast<unsigned>(c.hotspot.y));
    XFreePixmap(dpy_, s);
    XFreePixmap(dpy_, m);
    return made;
  }

  ::Cursor Blank() {
    if (blank_ != None) return blank_;
    char none = 0;
    // One zero bit serves as both shape and mask, so nothing of the cursor is drawn. It is made
    // once and shared.
    Pixmap p = XCreateBitmapFromData(dpy_, root_, &none, 1, 1);
    XColor black{};
    blank_ = XCreatePixmapCursor(dpy_, p, p, &black, &black, 0, 0);
    XFreePixmap(dpy_, p);
    return blank_;
  }

  // X numbers the middle button 2 and the right button 3.
  static WPARAM Keys(unsigned state) {
    WPARAM keys = 0;
    if (state & Button1Mask) keys |= MK_LBUTTON;
    if (state & Button2Mask) keys |= MK_MBUTTON;
    if (state & Button3Mask) keys |= MK_RBUTTON;
    if (state & ShiftMask) keys |= MK_SHIFT;
    if (state & ControlMask) keys |= MK_CONTROL;
    return keys;
  }

  // Where an event inside a top-level window lies on the layer's screen.
  static POINT ScreenPoint(HWND hwnd, int x, int y) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return POINT{r.left + x, r.top + y};
  }

  void Handle(XEvent &ev) {
    HWND hwnd = HwndOf(ev.xany.window);
    if (!hwnd) return;
    Top &top = tops_[hwnd];
    switch (ev.type) {
      case Expose: {
        std::shared_ptr<gdi::Surface> s = WindowSurface(hwnd);
        // The server has discarded this part of the window, so it is sent again from the surface.
        if (s && top.viewable)
          Put(top.window, *s, RECT{ev.xexpose.x, ev.xexpose.y, ev.xexpose.x + ev.xexpose.width,
                                  ev.xexpose.y + ev.xexpose.height});
        break;
      }
      case MapNotify:
        top.viewable = true;
        // Catches up on an Activated() call that came before the window was viewable.
        if (GetActiveWindow() == hwnd) XSetInputFocus(dpy_, top.window, RevertToParent, CurrentTime);
        break;
      case UnmapNotify: top.viewable = false; break;
      case ConfigureNotify: Configured(hwnd, top, ev.xconfigure); break;
      case ClientMessage:
        // Posted rather than sent, so the program's close handling, perhaps with a question to the
        // user, runs outside this event.
        if (ev.xclient.message_type == wmProtocols_ && static_cast<Atom>(ev.xclient.data.l[0]) == wmDelete_)
          PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
      case FocusIn:
        if (top.ic) XSetICFocus(top.ic);
        // NotifyPointer means that the focus only follows the pointer, which is no activation. A
        // disabled window, such as one behind a modal dialog, is not activated either.
        if (ev.xfocus.detail != NotifyPointer && GetActiveWindow() != hwnd && IsWindowEnabled(hwnd))
          SetActiveWindow(hwnd);
        break;
      case FocusOut:
        if (top.ic) XUnsetICFocus(top.ic);
        break;
      case MotionNotify: {
        // Only the latest of the moves that wait counts.
        XEvent next;
        while (XCheckTypedWindowEvent(dpy_, top.window, MotionNotify, &next)) ev = next;
        Motion(hwnd, ev.xmotion.x, ev.xmotion.y, ev.xmotion.state);
        break;
      }
      case EnterNotify:
      case LeaveNotify: Motion(hwnd, ev.xcrossing.x, ev.xcrossing.y, ev.xcrossing.state); break;
      case ButtonPress:
      case ButtonRelease: Button(hwnd, ev.xbutton); break;
      case KeyPress:
      case KeyRelease: Key(top, ev.xkey); break;
      case MappingNotify: XRefreshKeyboardMapping(&ev.xmapping); break;
      default: break;
    }
  }

  // Takes a move or resize made by the window manager over into the layer. Override-redirect
  // windows are placed by the layer alone, so their reports are ignored.
  void Configured(HWND hwnd, Top &top, const XConfigureEvent &c) {
    if (top.overrideRedirect) return;
    int x = c.x, y = c.y;
    // Events sent by the window manager already carry root coordinates; those from the server are
    // relative to the parent, which may be the manager's frame, so the place is asked for.
    if (!c.send_event) {
      // A reparenting window manager reports the place in its frame.
      Window child;
      XTranslateCoordinates(dpy_, top.window, root_, 0, 0, &x, &y, &child);
    }
    const RECT seen{x, y, x + c.width, y + c.height};
    if (Equal(seen, top.placed)) return;
    // Stored before SetWindowPos, so that a Changed() caused by it finds the X window already in
    // place and sends no move back.
    top.placed = seen;
    RECT now;
    GetWindowRect(hwnd, &now);
    if (!Equal(now, seen))
      SetWindowPos(hwnd, nullptr, seen.left, seen.top, c.width, c.height, SWP_NOZORDER | SWP_NOACTIVATE);
  }

  void Motion(HWND hwnd, int x, int y, unsigned state) {
    const POINT p = ScreenPoint(hwnd, x, y);
    if (p.x == lastPointer_.x && p.y == lastPointer_.y) return;  // e.g. our own warp coming back
    lastPointer_ = p;
    InjectMouseAt(hwnd, WM_MOUSEMOVE, Keys(state), p);
  }

  void Button(HWND hwnd, const XButtonEvent &b) {
    const POINT p = ScreenPoint(hwnd, b.x, b.y);
    // Lets a motion event at the same spot be dropped as no movement.
    lastPointer_ = p;
    const bool down = b.type == ButtonPress;
    WPARAM keys = Keys(b.state);
    // X reports wheel steps as buttons 4 to 7, a press and a release for each step; only the press
    // counts. Buttons 4 and 5 turn the vertical wheel by +120 and -120, buttons 6 and 7 the
    // horizontal one by -120 and +120.
    if (b.button >= 4 && b.button <= 7) {
      if (!down) return;
      const short delta = (b.button == 4 || b.button == 7) ? WHEEL_DELTA : -WHEEL_DELTA;
      const UINT m = b.button <= 5 ? WM_MOUSEWHEEL : WM_MOUSEHWHEEL;
      InjectMouseAt(hwnd, m, MAKEWPARAM(static_cast<WORD>(keys), static_cast<WORD>(delta)), p);
      return;
    }
    UINT message;
    WPARAM flag;
    switch (b.button) {
      case 1: message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP, flag = MK_LBUTTON; break;
      case 2: message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP, flag = MK_MBUTTON; break;
      case 3: message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP, flag = MK_RBUTTON; break;
      case 8: message = down ? WM_XBUTTONDOWN : WM_XBUTTONUP, flag = MK_XBUTTON1; break;
      case 9: message = down ? WM_XBUTTONDOWN : WM_XBUTTONUP, flag = MK_XBUTTON2; break;
      default: return;
    }
    // A left press with nothing held arrives without Button1Mask, so the flag is added; its
    // release still carries the mask, so the flag is removed.
    keys = down ? (keys | flag) : (keys & ~flag);  // the state X reports is the one before the event
    // The high word names the extra button: 8 gives 1, 9 gives 2.
    if (message == WM_XBUTTONDOWN || message == WM_XBUTTONUP) keys |= static_cast<WPARAM>(b.button - 7) << 16;
    InjectMouseAt(hwnd, message, keys, p);
  }

  // Sends a key event when the key has a virtual key, and text when the character can't come from
  // that key event. One press may cause both, while a release never sends text.
  void Key(Top &top, XKeyEvent &k) {
    char text[64];
    KeySym shown = NoSymbol;
    int length = 0;
    Status status = XLookupKeySym;
    if (k.type == KeyPress && top.ic) {
      length = Xutf8LookupString(top.ic, &k, text, sizeof text - 1, &shown, &status);
      // On overflow the length is the size needed, not the size stored, and would index beyond
      // `text` below.
      if (status == XBufferOverflow) length = 0;
    } else {
      length = XLookupString(&k, text, sizeof text - 1, &shown, nullptr);
      status = length > 0 ? XLookupBoth : XLookupKeySym;
    }
    text[std::max(length, 0)] = '\0';
    // The input method delivers composed text in events with keycode 0, which belong to no key.
    const KeySym plain = k.keycode ? XLookupKeysym(&k, 0) : NoSymbol;
    const VirtualKey key = (status == XLookupKeySym || status == XLookupBoth) ? KeyFromSymbols(plain, shown)
                                                                               : VirtualKey{};
    if (key.vk) InjectKeyEvent(key.vk, k.type == KeyPress, key.extended);
    if (k.type != KeyPress || length <= 0 || (status != XLookupChars && status != XLookupBoth)) return;
    // A key of its own gives its character through TranslateMessage; text
    // without a key, or beyond ASCII (composed Chinese), comes as GBK here.
    bool ascii = true;
    for (int i = 0; i < length; ++i) ascii = ascii && static_cast<unsigned char>(text[i]) < 0x80;
    if (!key.vk || !ascii) {
      const std::string utf8 = top.ic ? std::string(text, static_cast<size_t>(length)) : Latin1ToUtf8(text, length);
      InjectText(Utf8ToGbk(utf8));
    }
  }

  // Latin-1 codes equal the first 256 Unicode code points, so two bytes are enough: 0xE9 becomes
  // 0xC3 0xA9.
  static std::string Latin1ToUtf8(const char *text, int length) {
    std::string out;
    for (int i = 0; i < length; ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      if (c < 0x80) {
        out += static_cast<char>(c);
      } else {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    return out;
  }

  Display *dpy_;
  int screen_;
  Window root_;
  Visual *visual_;
  int depth_;
  GC gc_;
  XIM im_ = nullptr;
  int watch_ = 0;
  bool pumping_ = false;
  // True while a WM_USER message to the pump window is pending, so that at most one waits at a
  // time.
  bool pumpPosted_ = false;
  HWND pumpWindow_ = nullptr;
  Atom wmProtocols_, wmDelete_, motifHints_, netState_, netAbove_, netName_, utf8_;
  std::unordered_map<HWND, Top> tops_;
  // The order last sent to the server, topmost first; Restack() compares against it.
  std::vector<Window> stacked_;
  std::map<HCURSOR, ::Cursor> xcursors_;
  ::Cursor current_ = None;
  ::Cursor blank_ = None;
  // Starts far off the screen, so that the first real motion always differs from it.
  POINT lastPointer_{-100000, -100000};
};

}  // namespace

unsigned long WindowOf(HWND top) { return g_backend ? g_backend->WindowOf(top) : 0; }

void Bell() {
  if (g_backend) g_backend->Ring();
}

}  // namespace x11

// Returns null when DISPLAY is unset or empty or the server can't be reached, so the caller must
// be ready to go on without X11.
std::unique_ptr<Backend> MakeX11Backend() {
  const char *name = std::getenv("DISPLAY");
  if (!name || !*name) return nullptr;
  Display *display = XOpenDisplay(nullptr);
  if (!display) return nullptr;
  auto backend = std::make_unique<x11::X11Backend>(display);
  // Boxes on screen, unless tests keep their scripted answers.
  if (!std::getenv("VEXON_TEST")) SetMessageBoxHandler(&x11::MessageBoxes());
  return backend;
}

}  // namespace platform::display
