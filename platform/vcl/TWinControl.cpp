/*
 * Ties the tree of controls to real windows. The first message of a window under creation binds it
 * to its TWinControl through a window property; after that VclWindowProc hands messages to
 * WndProc, which sends mouse input over graphic children to them and the rest to Dispatch for
 * painting, keys, focus and notifications. A parent's window is made before those of its children,
 * and the stored bounds and handle_ are kept in step with the window. controls_ gives the order
 * for painting and hit tests, tabList_ the order for Tab.
 */
#include <algorithm>
#include <exception>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinInput.h"
#include "platform/win/WinPaint.h"

namespace {

constexpr char kControlProp[] = "VxVclControl";
// The control whose CreateWindowExA call is running. That call sends messages before it returns
// the handle, so VclWindowProc needs another way to find the object. It is per thread because a
// window's messages arrive on the thread that creates it.
thread_local TWinControl *g_creating = nullptr;

// Where a window's outer rectangle lies in its parent's client area (or on
// the screen for a top-level window).
RECT WindowBounds(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  // GetParent also returns the owner of a popup, hence the WS_CHILD test before mapping into the
  // parent's client area.
  if (HWND parent = GetParent(hwnd); parent && (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD)) {
    POINT p[2] = {{r.left, r.top}, {r.right, r.bottom}};
    // With the parent's client origin at screen (100, 50), a corner at (110, 70) becomes (10, 20).
    MapWindowPoints(nullptr, parent, p, 2);
    r = RECT{p[0].x, p[0].y, p[1].x, p[1].y};
  }
  return r;
}

}  // namespace

LRESULT VclWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto *control = static_cast<TWinControl *>(GetPropA(hwnd, kControlProp));
  // First message for this handle: the waiting control adopts it. g_creating is cleared at once,
  // so another window created while this message is handled is not bound to the same control.
  if (!control && g_creating) {
    control = g_creating;
    g_creating = nullptr;
    control->handle_ = hwnd;
    SetPropA(hwnd, kControlProp, control);
  }
  if (!control) return DefWindowProcA(hwnd, message, wParam, lParam);
  TMessage m{message, wParam, lParam, 0};
  try {
    control->WndProc(m);
  } catch (const std::exception &e) {
    // What a handler raises ends here, shown to the user, not in the loop.
    if (Application) Application->ShowException(e);
  }
  // WM_NCDESTROY is the last message a window gets. Clearing handle_ here also covers a child
  // window that went down with its parent's window, without a DestroyHandle call of its own.
  if (message == WM_NCDESTROY) {
    RemovePropA(hwnd, kControlProp);
    if (control->handle_ == hwnd) control->handle_ = nullptr;
  }
  return m.Result;
}

TWinControl *TWinControl::FindControl(HWND hwnd) {
  return hwnd ? static_cast<TWinControl *>(GetPropA(hwnd, kControlProp)) : nullptr;
}

TWinControl::TWinControl(TComponent *AOwner) : TControl(AOwner) {}

// The loop over the children relies on a deleted child taking itself out of controls_; if it
// stayed, the loop would delete the same pointer again.
TWinControl::~TWinControl() {
  BeginDestroy();
  // Freed while it is the form's active control: the form forgets it now,
  // while this is still a window control (by the time the parent removes
  // the child, the control is a plain TControl).
  if (TCustomForm *form = HoldingForm(this)) form->ControlRemoved(this);
  // Out of the parent's tab order for the same reason: a pointer left there
  // would be walked by the next Tab.
  if (TWinControl *parent = Parent())
    parent->tabList_.erase(std::remove(parent->tabList_.begin(), parent->tabList_.end(), this), parent->tabList_.end());
  // Children go first, each taking its own window with it.
  while (!controls_.empty()) delete controls_.back();
  DestroyHandle();
}

// Creates the window on first demand. The result is still null if the control is being destroyed
// or the creation failed.
HWND TWinControl::Handle() {
  if (!handle_) CreateHandle();
  return handle_;
}

// Describes the window from the stored fields, so what was set before the window existed takes
// effect when it is made. A descendant calls this first and then changes what differs, as
// TTabSheet does with the class name.
void TWinControl::CreateParams(TCreateParams &params) {
  params.Caption = caption_;
  params.Style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  if (Visible()) params.Style |= WS_VISIBLE;
  if (!Enabled()) params.Style |= WS_DISABLED;
  if (tabStop_) params.Style |= WS_TABSTOP;
  params.X = left_;
  params.Y = top_;
  params.Width = width_;
  params.Height = height_;
  // Reads handle_ rather than calling Handle(): CreateHandle has already seen to the parent's
  // window.
  params.WndParent = Parent() ? Parent()->handle_ : nullptr;
  params.WinClassName = "TWinControl";
}

void TWinControl::CreateWnd() {
  TCreateParams p;
  CreateParams(p);
  WNDCLASSA existing{};
  // A window class is registered on first use. Controls that share a class name therefore share
  // the class style given by the first one created.
  if (!GetClassInfoA(nullptr, p.WinClassName.c_str(), &existing)) {
    WNDCLASSA wc{};
    wc.style = p.WindowClassStyle;
    wc.lpfnWndProc = VclWindowProc;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = p.WinClassName.c_str();
    RegisterClassA(&wc);
  }
  g_creating = this;
  CreateWindowExA(p.ExStyle, p.WinClassName.c_str(), p.Caption.c_str(), p.Style, p.X, p.Y, p.Width, p.Height,
                  p.WndParent, nullptr, nullptr, nullptr);
  // Normally taken by the first message already. If creation failed before a message came, a
  // pointer left here would be bound to the next window created.
  g_creating = nullptr;
}

// Makes this window and then those of its windowed children. It does nothing once a window exists,
// so the parent's loop and a direct call may both reach the same control.
void TWinControl::CreateHandle() {
  if (handle_ || Destroying()) return;
  if (Parent() && !Parent()->handle_) {
    Parent()->CreateHandle();  // makes this one too, as one of its children
    if (handle_) return;
  }
  CreateWnd();
  if (!handle_) return;
  for (TControl *c : controls_)
    if (auto *w = dynamic_cast<TWinControl *>(c)) w->CreateHandle();
  // Comes after the window exists, because ClientRect then gives the real client area rather than
  // the stored outer size.
  AlignControls(nullptr);
}

void TWinControl::DestroyWnd() {
  if (handle_) DestroyWindow(handle_);
}

// The flag turns away a second call made by a handler while DestroyWindow sends its messages.
// Until WM_NCDESTROY has been handled, handle_ stays set, so those handlers can still use it.
void TWinControl::DestroyHandle() {
  if (!handle_ || destroyingHandle_) return;
  destroyingHandle_ = true;
  DestroyWnd();
  destroyingHandle_ = false;
  handle_ = nullptr;
}

// Makes the window afresh so that settings read in CreateParams apply. Child windows go down with
// the old one and their handles are cleared by WM_NCDESTROY, so CreateHandle builds them again as
// well. The focus is asked for first, since it is lost with the old window.
void TWinControl::RecreateWnd() {
  if (!handle_) return;
  const bool hadFocus = Focused();
  DestroyHandle();
  CreateHandle();
  if (hadFocus && handle_) ::SetFocus(handle_);
}

// The parent link is set before CreateHandle, which reads it to find the parent window. Passing
// the child to AlignControls lets it win a tie against siblings docked at the same edge.
void TWinControl::InsertControl(TControl *c) {
  c->parent_ = this;
  controls_.push_back(c);
  if (auto *w = dynamic_cast<TWinControl *>(c)) {
    tabList_.push_back(w);
    if (handle_) w->CreateHandle();
  }
  c->ParentColorChanged();
  c->ParentFontChanged();
  Invalidate();
  AlignControls(c);
}

void TWinControl::RemoveControl(TControl *c) {
  if (auto *w = dynamic_cast<TWinControl *>(c)) {
    // The form drops its reference before the window goes, while the control is still in the tree
    // and HoldingForm can find the form through it.
    if (TCustomForm *form = HoldingForm(w)) form->ControlRemoved(w);
    w->DestroyHandle();
    tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), w), tabList_.end());
  }
  controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
  c->parent_ = nullptr;
  if (!Destroying()) {
    Invalidate();
    // An unaligned child took no space from its siblings, so its removal needs no new layout.
    if (c->Align() != alNone) AlignControls(nullptr);
  }
}

// Searches from the back, because later children are painted over earlier ones and the topmost
// should win. Right and bottom edges are exclusive: a child at left 10 with width 20 covers x from
// 10 to 29.
TControl *TWinControl::ControlAtPos(POINT p, bool allowDisabled) const {
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl *c = *it;
    const RECT r = c->BoundsRect();
    if (c->Visible() && (allowDisabled || c->Enabled()) && p.x >= r.left && p.y >= r.top && p.x < r.right &&
        p.y < r.bottom)
      return c;
  }
  return nullptr;
}

// --- geometry and alignment ----------------------------------------------

void TWinControl::SetBounds(int left, int top, int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  const bool resized = width != width_ || height != height_;
  // The fields are stored before SetWindowPos, which sends WM_WINDOWPOSCHANGED before it returns.
  // The handler then finds the bounds unchanged and leaves, instead of doing the layout a second
  // time.
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  if (handle_) SetWindowPos(handle_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  RequestAlign();
  if (resized) {
    AlignControls(nullptr);
    Resize();
  }
}

RECT TWinControl::ClientRect() const {
  RECT r{0, 0, width_, height_};
  if (handle_) GetClientRect(handle_, &r);
  return r;
}

void TWinControl::SetClientSize(int width, int height) {
  // Without a window ClientRect returns the outer size, and the frame would be counted as 0. With
  // an outer width of 300 and a client width of 284 the frame takes 16, so a requested client
  // width of 400 sets the outer width to 416.
  HandleNeeded();
  const RECT c = ClientRect();
  SetBounds(left_, top_, width + (width_ - c.right), height + (height_ - c.bottom));
}

// Docks the visible aligned children against a shrinking rectangle. In a 200 x 100 client area, an
// alTop child 20 high takes the full width, an alLeft child 30 wide then gets y 20 and height 80,
// and an alClient child is left with 170 x 80 at (30, 20).
void TWinControl::AlignControls(TControl *changed) {
  // The SetBounds calls below can lead back here; the counter makes such a nested call return at
  // once.
  if (aligning_ || Destroying()) return;
  ++aligning_;
  RECT area = ClientRect();
  // The class library's order: top, bottom, left, right, then client.
  for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
    std::vector<TControl *> list;
    for (TControl *c : controls_)
      if (c->Visible() && c->Align() == align) list.push_back(c);
    // Nearest the edge first; a tie goes to the control that just moved.
    auto key = [align](TControl *c) {
      // Smaller keys dock first. Bottom and right edges are negated so that the outermost comes
      // first: edges at 100 and 80 give -100 and -80, and the control at 100 is placed before the
      // other.
      switch (align) {
        case alTop: return c->Top();
        case alBottom: return -(c->Top() + c->Height());
        case alLeft: return c->Left();
        case alRight: return -(c->Left() + c->Width());
        default: return 0;
      }
    };
    std::stable_sort(list.begin(), list.end(), [&](TControl *a, TControl *b) {
      const int ka = key(a), kb = key(b);
      if (ka != kb) return ka < kb;
      // With equal keys the changed control goes ahead; otherwise the stable sort keeps the order
      // in controls_.
      return a == changed && b != changed;
    });
    for (TControl *c : list) {
      const int w = area.right - area.left, h = area.bottom - area.top;
      switch (align) {
        case alTop:
          c->SetBounds(area.left, area.top, w, c->Height());
          // The height is read back after SetBounds, so the area shrinks by what the control
          // really took.
          area.top += c->Height();
          break;
        case alBottom:
          // The area shrinks before the control is placed, because the new bottom edge is the
          // control's top.
          area.bottom -= c->Height();
          c->SetBounds(area.left, area.bottom, w, c->Height());
          break;
        case alLeft:
          c->SetBounds(area.left, area.top, c->Width(), h);
          area.left += c->Width();
          break;
        case alRight:
          area.right -= c->Width();
          c->SetBounds(area.right, area.top, c->Width(), h);
          break;
        // alClient takes nothing off the area, so several such children get the same rectangle and
        // lie on top of one another.
        default: c->SetBounds(area.left, area.top, w, h); break;
      }
    }
  }
  --aligning_;
}

// --- visibility, state ---------------------------------------------------

void TWinControl::SetVisible(bool visible) {
  if (visible == Visible()) return;
  // The base is updated before a window is made, since CreateParams reads Visible() to decide on
  // WS_VISIBLE.
  TControl::SetVisible(visible);
  if (!visible && handle_) {
    if (TCustomForm *form = HoldingForm(this)) form->ControlRemoved(this);
  }
  // SW_SHOWNA shows the window without activating it. A control that has no window yet gets one
  // now if its parent has one.
  if (handle_) ShowWindow(handle_, visible ? SW_SHOWNA : SW_HIDE);
  else if (visible && Parent() && Parent()->handle_) CreateHandle();
}

void TWinControl::SetEnabled(bool enabled) {
  if (enabled == Enabled()) return;
  if (handle_) EnableWindow(handle_, enabled);
  TControl::SetEnabled(enabled);
}

void TWinControl::SetCaption(const std::string &text) {
  if (text == caption_) return;
  if (handle_) SetWindowTextA(handle_, text.c_str());
  TControl::SetCaption(text);
}

void TWinControl::ParentColorChanged() {
  TControl::ParentColorChanged();
  // Handed on to the children, so a change reaches controls nested deeper in the tree.
  for (TControl *c : controls_) c->ParentColorChanged();
}

void TWinControl::ParentFontChanged() {
  TControl::ParentFontChanged();
  for (TControl *c : controls_) c->ParentFontChanged();
}

// --- focus and tab order -------------------------------------------------

int TWinControl::TabOrder() const {
  if (!Parent()) return -1;
  const auto &list = Parent()->tabList_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// The control leaves the list before the position is clamped, so the range counts its siblings
// alone. In a list of three, order 9 becomes 2, the last place.
void TWinControl::SetTabOrder(int order) {
  if (!Parent()) return;
  auto &list = Parent()->tabList_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  order = std::clamp(order, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + order, this);
}

void TWinControl::SetTabStop(bool v) {
  if (v == tabStop_) return;
  tabStop_ = v;
  if (handle_) {
    const LONG style = GetWindowLongA(handle_, GWL_STYLE);
    // Keeps the live window's style bit equal to tabStop_; CreateParams does the same for a window
    // made later.
    SetWindowLongA(handle_, GWL_STYLE, v ? (style | WS_TABSTOP) : (style & ~static_cast<LONG>(WS_TABSTOP)));
  }
  Perform(CM_TABSTOPCHANGED, 0, 0);
}

// Depth first, with a container ahead of its contents: a panel P holding X and Y, followed by Z,
// gives P, X, Y, Z.
void TWinControl::GetTabOrderList(std::vector<TWinControl *> &list) const {
  for (TWinControl *c : tabList_) {
    list.push_back(c);
    c->GetTabOrderList(list);
  }
}

void TWinControl::SelectNext(TWinControl *current, bool forward, bool checkTabStop) {
  std::vector<TWinControl *> list;
  GetTabOrderList(list);
  const int n = static_cast<int>(list.size());
  if (n == 0) return;
  auto found = std::find(list.begin(), list.end(), current);
  // A control not in the list starts one place outside it, so the first step lands on an end: with
  // n = 4, forward goes from -1 to 0 and backward from 4 to 3. The remainder wraps around, so
  // backward from 0 also gives 3.
  int at = found == list.end() ? (forward ? -1 : n) : static_cast<int>(found - list.begin());
  for (int step = 0; step < n; ++step) {
    at = forward ? (at + 1) % n : (at - 1 + n) % n;
    TWinControl *c = list[static_cast<size_t>(at)];
    // Back at the start without a taker: the focus stays where it is.
    if (c == current) break;
    if ((!checkTabStop || c->TabStop()) && c->CanFocus()) {
      c->SetFocus();
      return;
    }
  }
}

void TWinControl::SetFocus() {
  if (TCustomForm *form = GetParentForm(this); form && form != this && !form->Visible()) {
    if (TCustomForm *holder = HoldingForm(this)) holder->SetActiveControl(this);  // focused when the form shows
    return;
  }
  // Handle() makes the window if there is none yet, since the system can focus nothing else.
  if (HWND h = Handle()) ::SetFocus(h);
}

bool TWinControl::Focused() const { return handle_ && GetFocus() == handle_; }

// One hidden or disabled ancestor is enough to refuse, and so is a control that sits on no form.
bool TWinControl::CanFocus() const {
  for (const TControl *c = this; c; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return GetParentForm(this) != nullptr;
}

// --- keys ----------------------------------------------------------------

bool TWinControl::DoKeyDown(WORD &key, LPARAM) {
  const TShiftState shift = ShiftFromKeyboard();
  TCustomForm *form = GetParentForm(this);
  if (form && form != this && form->KeyPreview && form->OnKeyDown) {
    form->OnKeyDown(form, key, shift);
    if (key == 0) return true;
  }
  if (OnKeyDown) OnKeyDown(this, key, shift);
  return key == 0;
}

bool TWinControl::DoDialogKey(WORD key) {
  if (key != VK_TAB && key != VK_RETURN && key != VK_ESCAPE) return false;
  if (WantsKey(key)) return false;
  // A control may claim the key through the window system's question.
  const LRESULT code = Perform(WM_GETDLGCODE, key, 0);
  // DLGC_WANTALLKEYS claims Tab, Enter and Escape alike, DLGC_WANTTAB just Tab. A claimed key
  // returns false and so is not offered to the form's DialogKey.
  if ((code & DLGC_WANTALLKEYS) || (key == VK_TAB && (code & DLGC_WANTTAB))) return false;
  TCustomForm *form = GetParentForm(this);
  return form && form->DialogKey(key, ShiftFromKeyboard());
}

bool TWinControl::DoKeyUp(WORD &key, LPARAM) {
  const TShiftState shift = ShiftFromKeyboard();
  TCustomForm *form = GetParentForm(this);
  if (form && form != this && form->KeyPreview && form->OnKeyUp) {
    form->OnKeyUp(form, key, shift);
    if (key == 0) return true;
  }
  if (OnKeyUp) OnKeyUp(this, key, shift);
  return key == 0;
}

bool TWinControl::DoKeyPress(char &key) {
  TCustomForm *form = GetParentForm(this);
  if (form && form != this && form->KeyPreview && form->OnKeyPress) {
    form->OnKeyPress(form, key);
    if (key == 0) return true;
  }
  if (OnKeyPress) OnKeyPress(this, key);
  return key == 0;
}

// --- messages ------------------------------------------------------------

// Mouse messages over a graphic child go to that child, in its coordinates.
TControl *TWinControl::MouseTarget(TMessage &message, POINT &p) {
  p = POINT{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
  // While this window holds the mouse capture, messages stay with it even over a graphic child, so
  // a drag keeps a single target.
  if (GetCapture() == handle_) return this;
  TControl *c = ControlAtPos(p);
  if (c && !dynamic_cast<TWinControl *>(c)) {
    // Windowed children are left out here because the system sends them their own mouse messages.
    // For a graphic child at (50, 30), the point (60, 45) becomes (10, 15).
    p.x -= c->Left();
    p.y -= c->Top();
    return c;
  }
  return this;
}

void TWinControl::WndProc(TMessage &message) {
  switch (message.Msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: {
      POINT p;
      TControl *target = MouseTarget(message, p);
      if (target != this) {
        // A copy carries the child's coordinates, so the caller's message keeps its own; the
        // result has to be copied back.
        TMessage m{message.Msg, message.WParam, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)), 0};
        target->WndProc(m);
        message.Result = m.Result;
        return;
      }
      break;
    }
    default: break;
  }
  Dispatch(message);
}

// A case that returns has dealt with the message; one that breaks lets TControl::Dispatch carry on
// with it, including a key the handlers have changed.
void TWinControl::Dispatch(TMessage &message) {
  switch (message.Msg) {
    case WM_PAINT:
    case WM_PRINTCLIENT: PaintHandler(message); return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      WORD key = static_cast<WORD>(message.WParam);
      if (DoKeyDown(key, message.LParam)) return;  // 0: swallowed
      message.WParam = key;
      break;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      WORD key = static_cast<WORD>(message.WParam);
      if (DoKeyUp(key, message.LParam)) return;
      message.WParam = key;
      break;
    }
    case WM_CHAR: {
      char key = static_cast<char>(message.WParam);
      if (DoKeyPress(key)) return;
      // Goes through unsigned char because char may be signed: 0xE9 would otherwise be
      // sign-extended into a huge WParam.
      message.WParam = static_cast<unsigned char>(key);
      break;
    }
    case WM_ERASEBKGND:
      if (message.WParam) {
        RECT r = ClientRect();
        HBRUSH brush = CreateSolidBrush(ColorToRGB(Color()));
        FillRect(reinterpret_cast<HDC>(message.WParam), &r, brush);
        DeleteObject(brush);
      }
      // A result of 1 tells the system that the background is done, so it does not erase it again.
      message.Result = 1;
      return;
    // Picks up moves and size changes that did not start in SetBounds, such as the user dragging a
    // frame. The default handling goes first because it sends WM_SIZE and WM_MOVE. A minimized
    // window is skipped, or its parking place would overwrite the stored bounds.
    case WM_WINDOWPOSCHANGED: {
      DefaultHandler(message);
      if (!handle_ || IsIconic(handle_)) return;
      const RECT r = WindowBounds(handle_);
      const int w = r.right - r.left, h = r.bottom - r.top;
      if (r.left == left_ && r.top == top_ && w == width_ && h == height_) return;
      const bool resized = w != width_ || h != height_;
      left_ = r.left;
      top_ = r.top;
      width_ = w;
      height_ = h;
      RequestAlign();
      if (resized) {
        AlignControls(nullptr);
        Resize();
      }
      return;
    }
    case WM_SETCURSOR:
      if (SetControlCursor(message)) return;
      break;
    case CM_FONTCHANGED:
      for (TControl *c : controls_) c->ParentFontChanged();
      break;
    case CM_COLORCHANGED:
      for (TControl *c : controls_) c->ParentColorChanged();
      break;
    case WM_SETFOCUS:
      // A control on its way out (the focus handed back while its children
      // go) is no form's focused control again.
      if (Destroying()) {
      } else if (auto *self = dynamic_cast<TCustomForm *>(this)) {
        self->ControlFocused(this);
      } else if (TCustomForm *form = HoldingForm(this)) {
        form->ControlFocused(this);
      }
      DefaultHandler(message);
      return;
    // These messages carry the child's window in LParam. The child receives the number shifted by
    // CN_BASE, so it can tell its own notification from one sent up by its children. A menu
    // command has 0 there, finds no control and goes on as usual.
    case WM_COMMAND:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_HSCROLL:
    case WM_VSCROLL:
      // The notification belongs to the child that sent it.
      if (TWinControl *child = FindControl(reinterpret_cast<HWND>(message.LParam)); child && child != this) {
        message.Result = child->Perform(CN_BASE + message.Msg, message.WParam, message.LParam);
        return;
      }
      break;
    case WM_NOTIFY:
      // WM_NOTIFY names its sender in the header that LParam points to, not in LParam itself.
      if (const auto *hdr = reinterpret_cast<const NMHDR *>(message.LParam)) {
        if (TWinControl *child = FindControl(hdr->hwndFrom); child && child != this) {
          message.Result = child->Perform(CN_NOTIFY, message.WParam, message.LParam);
          return;
        }
      }
      break;
    case WM_DRAWITEM: {
      // DRAWITEMSTRUCT: CtlType, CtlID, itemID, itemAction, itemState, then hwndItem.
      const auto *bytes = reinterpret_cast<const UINT *>(message.LParam);
      // Five UINTs take 20 bytes; an 8-byte handle is aligned to offset 24, which is 6 UINTs in.
      HWND item = bytes ? *reinterpret_cast<const HWND *>(bytes + 6) : nullptr;
      if (TWinControl *child = FindControl(item); child && child != this) {
        message.Result = child->Perform(CN_DRAWITEM, message.WParam, message.LParam);
        return;
      }
      break;
    }
    default: break;
  }
  TControl::Dispatch(message);
}

// Over the client area: the screen's cursor while it is set, else that of
// the graphic child under the pointer, else this control's own. crDefault
// leaves the choice to the parent and the window class.
bool TWinControl::SetControlCursor(TMessage &message) {
  // WParam names the window under the pointer, which may be a child whose message was passed up.
  // Outside the client area, the default handling keeps its sizing cursors.
  if (reinterpret_cast<HWND>(message.WParam) != handle_ || LOWORD(message.LParam) != HTCLIENT || !Screen) return false;
  TCursor cursor = Screen->Cursor;
  if (cursor == crDefault) {
    POINT p{};
    GetCursorPos(&p);
    ::ScreenToClient(handle_, &p);
    TControl *under = ControlAtPos(p);
    if (under && !dynamic_cast<TWinControl *>(under)) cursor = under->Cursor;
    if (cursor == crDefault) cursor = Cursor;
  }
  if (cursor == crDefault) return false;
  SetCursor(Screen->Cursors(cursor));
  message.Result = 1;
  return true;
}

void TWinControl::DefaultHandler(TMessage &message) {
  if (!handle_) return;
  message.Result = DefWindowProcA(handle_, message.Msg, message.WParam, message.LParam);
}

void TWinControl::PaintHandler(TMessage &message) {
  if (!handle_) return;
  PAINTSTRUCT ps{};
  // WM_PRINTCLIENT and a paint that brings its own context draw into it.
  HDC dc = message.WParam ? reinterpret_cast<HDC>(message.WParam) : BeginPaint(handle_, &ps);
  if (!dc) return;
  PaintWindow(dc);
  // With a context of the caller's there is no update rectangle, so visible graphic children are
  // painted without that test. BeginPaint and EndPaint stay paired, as both depend on WParam being
  // 0.
  PaintControls(dc, message.WParam ? nullptr : &ps.rcPaint);
  if (!message.WParam) EndPaint(handle_, &ps);
  message.Result = 0;
}

// Paints the children that have no window of their own, in list order, so later ones end up on top
// as ControlAtPos expects.
void TWinControl::PaintControls(HDC dc, const RECT *area) {
  TCanvas canvas;
  for (TControl *c : controls_) {
    if (!c->Visible() || dynamic_cast<TWinControl *>(c)) continue;
    if (area) {
      const RECT b = c->BoundsRect();
      // Edges that merely touch do not overlap, since right and bottom are exclusive.
      if (b.right <= area->left || area->right <= b.left || b.bottom <= area->top || area->bottom <= b.top) continue;
    }
    // The moved origin lets the child paint from (0, 0), and the clip keeps it inside its bounds.
    // RestoreDC undoes both before the next child, whose offset would otherwise add to this one.
    const int saved = SaveDC(dc);
    POINT old{};
    OffsetViewportOrgEx(dc, c->Left(), c->Top(), &old);
    IntersectClipRect(dc, 0, 0, c->Width(), c->Height());
    canvas.SetHandle(dc);
    c->PaintControl(&canvas);
    canvas.SetHandle(nullptr);
    RestoreDC(dc, saved);
  }
}

void TWinControl::Invalidate() {
  if (handle_) InvalidateRect(handle_, nullptr, TRUE);
}

void TWinControl::Update() {
  // UpdateWindow sends a pending WM_PAINT straight to the window, so Repaint has painted by the
  // time it returns.
  if (handle_) UpdateWindow(handle_);
}

void TWinControl::Repaint() {
  Invalidate();
  Update();
}

// --- TCustomControl ------------------------------------------------------

TCustomControl::TCustomControl(TComponent *AOwner) : TWinControl(AOwner) {}

// The canvas borrows the context for the length of Paint and lets go of it afterwards, since the
// context belongs to the caller. Font and brush are set afresh from the control's current
// properties.
void TCustomControl::PaintWindow(HDC dc) {
  canvas_.SetHandle(dc);
  canvas_.Font()->Assign(Font());
  canvas_.Brush()->SetColor(Color());
  Paint();
  canvas_.SetHandle(nullptr);
}

void TCustomControl::Paint() {
  if (OnPaint) OnPaint(this);
}
