// Message boxes on screen: a modal, always-on-top window drawn with the
// layer, with the caption, an icon by severity, the text and the buttons of
// the box type. The owner is disabled while the box is up; Enter takes the
// focused button, Escape the cancelling one.
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/display/x11/X11Display.h"
#include "platform/win/windows.h"

namespace platform::display::x11 {
namespace {

constexpr const char *kBoxClass = "VxMessageBox";
constexpr const char *kButtonClass = "VxMessageBoxButton";
// Pixels. A row of three buttons is 3 * 75 + 2 * 6 = 237 wide.
constexpr int kButtonWidth = 75, kButtonHeight = 23, kGap = 6, kMargin = 12, kIcon = 32;

// State of one box. It lives on the stack of Show, and the windows reach it through the box
// window's GWLP_USERDATA, so the pointer holds only until Show returns.
struct Box {
  std::string text;
  UINT type = 0;
  // Id of the chosen button. It stays 0 until Finish or a broken-off loop sets it.
  int answer = 0;
  bool done = false;
  std::vector<int> buttons;
  int cancel = 0;  // what Escape and closing answer, 0 for none
  HFONT font = nullptr;
  RECT textRect{};
};

// The character after '&' is the button's letter: DrawTextA underlines it and BoxProc looks it up
// here. Labels without '&' have no letter key.
const char *Label(int id) {
  switch (id) {
    case IDOK: return "确定";
    case IDCANCEL: return "取消";
    case IDABORT: return "中止(&A)";
    case IDRETRY: return "重试(&R)";
    case IDIGNORE: return "忽略(&I)";
    case IDYES: return "是(&Y)";
    case IDNO: return "否(&N)";
    case IDHELP: return "帮助";
    case IDTRYAGAIN: return "重试(&T)";
    case IDCONTINUE: return "继续(&C)";
    default: return "";
  }
}

// The order is the order on screen from left to right, and also the one the default-button index
// of Show counts in.
std::vector<int> Buttons(UINT type) {
  std::vector<int> b;
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: b = {IDOK, IDCANCEL}; break;
    case MB_ABORTRETRYIGNORE: b = {IDABORT, IDRETRY, IDIGNORE}; break;
    case MB_YESNOCANCEL: b = {IDYES, IDNO, IDCANCEL}; break;
    case MB_YESNO: b = {IDYES, IDNO}; break;
    case MB_RETRYCANCEL: b = {IDRETRY, IDCANCEL}; break;
    case MB_CANCELTRYCONTINUE: b = {IDCANCEL, IDTRYAGAIN, IDCONTINUE}; break;
    default: b = {IDOK}; break;
  }
  // Help goes last so that it does not shift the indexes of the other buttons.
  if (type & MB_HELP) b.push_back(IDHELP);
  return b;
}

// Yes/No and Abort/Retry/Ignore have no cancelling button, so 0 makes Escape and closing do
// nothing. A plain OK box has only one answer, and Escape gives it too.
int CancelOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OK: return IDOK;
    case MB_YESNO:
    case MB_ABORTRETRYIGNORE: return 0;
    default: return IDCANCEL;
  }
}

// Null until Show has stored the pointer. Messages sent while the window is being created arrive
// before that, so the callers test for null.
Box *BoxOf(HWND hwnd) { return reinterpret_cast<Box *>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)); }

void Finish(HWND box, int answer) {
  Box *b = BoxOf(box);
  // The first answer stands; a second key or click handled before the loop ends cannot change it.
  if (!b || b->done) return;
  b->answer = answer;
  // Only the flag is set here. Show sees it after the current message, leaves its loop and
  // destroys the window itself.
  b->done = true;
}

void Fill(HDC dc, const RECT &r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// Draws the circle as a polygon of 32 corners. The radius is size / 2 - 1, so a size of 32 gives
// 15 around (x + 16, y + 16) and the rightmost corner falls on x + 31, inside the icon's square.
void Disc(HDC dc, int x, int y, int size, COLORREF fill) {
  POINT points[32];
  for (int i = 0; i < 32; ++i) {
    const double a = i * 3.14159265358979 * 2 / 32;
    points[i] = POINT{x + size / 2 + static_cast<LONG>(std::lround(std::cos(a) * (size / 2 - 1))),
                      y + size / 2 + static_cast<LONG>(std::lround(std::sin(a) * (size / 2 - 1)))};
  }
  HBRUSH brush = CreateSolidBrush(fill);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
  Polygon(dc, points, 32);
  // A GDI object must not be deleted while it is selected, so the old ones go back in first.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

void Glyph(HDC dc, int x, int y, const char *text, COLORREF colour) {
  // A negative height asks for the height of the characters, without the internal leading of the
  // cell.
  HFONT font = CreateFontA(-22, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colour);
  RECT r{x, y, x + kIcon, y + kIcon};
  DrawTextA(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
  DeleteObject(font);
}

void DrawIcon(HDC dc, UINT type, int x, int y) {
  // The icon kinds are values within the mask and not single bits: MB_ICONEXCLAMATION has the bits
  // of both MB_ICONHAND and MB_ICONQUESTION. They must be compared whole, as the switch does.
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
      Disc(dc, x, y, kIcon, RGB(220, 30, 30));
      Glyph(dc, x, y, "X", RGB(255, 255, 255));
      break;
    case MB_ICONEXCLAMATION: {
      POINT t[3] = {{x + kIcon / 2, y + 1}, {x + kIcon - 1, y + kIcon - 2}, {x, y + kIcon - 2}};
      HBRUSH brush = CreateSolidBrush(RGB(250, 210, 30));
      HGDIOBJ old = SelectObject(dc, brush);
      Polygon(dc, t, 3);
      SelectObject(dc, old);
      DeleteObject(brush);
      // Three pixels lower, where the triangle is wide enough to hold the sign.
      Glyph(dc, x, y + 3, "!", RGB(0, 0, 0));
      break;
    }
    case MB_ICONQUESTION:
      Disc(dc, x, y, kIcon, RGB(40, 90, 210));
      Glyph(dc, x, y, "?", RGB(255, 255, 255));
      break;
    case MB_ICONASTERISK:
      Disc(dc, x, y, kIcon, RGB(40, 90, 210));
      Glyph(dc, x, y, "i", RGB(255, 255, 255));
      break;
    default: break;
  }
}

// A button keeps no state of its own: it reads the font from its parent box, reports a click with
// its control id through Finish and hands its keys to the box.
LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND box = GetParent(hwnd);
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT r;
      GetClientRect(hwnd, &r);
      // The whole face is filled here because WM_ERASEBKGND erases nothing and the class has no
      // background brush.
      Fill(dc, r, GetSysColor(COLOR_BTNFACE));
      const bool focused = GetFocus() == hwnd;
      HPEN dark = CreatePen(PS_SOLID, 1, RGB(0, 60, 116));
      // With the null brush RoundRect draws just the outline and leaves the face as filled.
      HGDIOBJ oldPen = SelectObject(dc, dark), oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
      RoundRect(dc, 0, 0, r.right, r.bottom, 5, 5);
      SelectObject(dc, oldPen);
      SelectObject(dc, oldBrush);
      DeleteObject(dark);
      if (Box *b = BoxOf(box)) SelectObject(dc, b->font);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
      char label[64];
      GetWindowTextA(hwnd, label, sizeof label);
      // DT_NOPREFIX is left out here, unlike for the message text, so that '&' becomes an
      // underline.
      DrawTextA(dc, label, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      if (focused) {
        RECT f{3, 3, r.right - 3, r.bottom - 3};
        DrawFocusRect(dc, &f);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_SETFOCUS:
    // The focus rectangle is part of the painting, so both the button losing the focus and the one
    // gaining it must be drawn again.
    case WM_KILLFOCUS: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_LBUTTONDOWN: SetFocus(hwnd); return 0;
    case WM_LBUTTONUP: {
      RECT r;
      GetClientRect(hwnd, &r);
      const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // A release answers only inside the button: with a width of 75, x = 74 counts and x = 75
      // does not.
      if (p.x >= 0 && p.y >= 0 && p.x < r.right && p.y < r.bottom) Finish(box, GetDlgCtrlID(hwnd));
      return 0;
    }
    case WM_KEYDOWN:
    case WM_CHAR:
      // The focus is on a button while the box is up, so keys arrive here first. BoxProc holds the
      // key handling for the whole box.
      return SendMessageA(box, message, wParam, lParam);
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

void MoveFocus(HWND box, int step) {
  Box *b = BoxOf(box);
  if (!b) return;
  const int count = static_cast<int>(b->buttons.size());
  // If none of the buttons has the focus, counting starts from the first.
  int at = 0;
  for (int i = 0; i < count; ++i)
    if (GetDlgItem(box, b->buttons[i]) == GetFocus()) at = i;
  // Adding count keeps the remainder from going negative: from button 0 of 3 with step -1, (0 - 1
  // + 3) % 3 = 2, the last one.
  SetFocus(GetDlgItem(box, b->buttons[(at + step + count) % count]));
}

LRESULT CALLBACK BoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Box *b = BoxOf(hwnd);
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (b) {
        if (b->type & MB_ICONMASK) DrawIcon(dc, b->type, kMargin, kMargin);
        HGDIOBJ old = SelectObject(dc, b->font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        RECT r = b->textRect;
        DrawTextA(dc, b->text.c_str(), -1, &r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
        SelectObject(dc, old);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_KEYDOWN:
      if (!b) break;
      if (wParam == VK_RETURN || wParam == VK_SPACE) {
        const int id = GetDlgCtrlID(GetFocus());
        // Without a focused control the id is 0, and the first button is taken instead.
        Finish(hwnd, id ? id : b->buttons.front());
      } else if (wParam == VK_ESCAPE && b->cancel) {
        Finish(hwnd, b->cancel);
      } else if (wParam == VK_TAB || wParam == VK_RIGHT) {
        // GetKeyState is negative while the key is held, so Shift+Tab goes backwards.
        MoveFocus(hwnd, (wParam == VK_TAB && GetKeyState(VK_SHIFT) < 0) ? -1 : 1);
      } else if (wParam == VK_LEFT) {
        MoveFocus(hwnd, -1);
      } else {
        // The underlined letters of the labels.
        for (int id : b->buttons) {
          const char *amp = std::strchr(Label(id), '&');
          // The key code of a letter is its capital in ASCII, so the label's letter is raised
          // before comparing: "(&Y)" matches wParam 'Y'.
          if (amp && std::toupper(static_cast<unsigned char>(amp[1])) == static_cast<int>(wParam)) Finish(hwnd, id);
        }
      }
      return 0;
    case WM_CLOSE:
      if (b && b->cancel) Finish(hwnd, b->cancel);
      // Returning without DefWindowProcA keeps the window alive, since the default handling would
      // destroy it. A box without a cancelling answer thus stays open.
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of wParam are used by the system and must be masked off before
      // comparing.
      if ((wParam & 0xFFF0) == SC_CLOSE) return SendMessageA(hwnd, WM_CLOSE, 0, 0);
      break;
    default: break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

void Register() {
  // The initializer of the static runs once, so later boxes do not register the classes again.
  static const bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = BoxProc;
    // A system colour is given as a class brush by its index plus one.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kBoxClass;
    RegisterClassA(&wc);
    wc.lpfnWndProc = ButtonProc;
    wc.hbrBackground = nullptr;
    wc.lpszClassName = kButtonClass;
    RegisterClassA(&wc);
    return true;
  }();
  (void)registered;
}

class X11MessageBox : public MessageBoxHandler {
 public:
  // Blocks until the box is answered and returns the button's id, or 0 if the window could not be
  // created. The font made here is used by all the windows of the box and is deleted only after
  // they are gone.
  int Show(HWND owner, const std::string &text, const std::string &caption, UINT type) override {
    Register();
    Box box;
    box.text = text;
    box.type = type;
    box.buttons = Buttons(type);
    box.cancel = CancelOf(type);
    box.font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");

    // Size: the text broken to at most 400 pixels, the icon beside it, the
    // buttons centred below.
    HDC measure = GetDC(nullptr);
    HGDIOBJ old = SelectObject(measure, box.font);
    RECT textRect{0, 0, 400, 0};
    // Measured with the same font and flags as BoxProc draws with; otherwise the lines could break
    // elsewhere and not fit the rectangle. DT_CALCRECT draws nothing and puts the needed size into
    // textRect.
    DrawTextA(measure, text.c_str(), -1, &textRect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(measure, old);
    ReleaseDC(nullptr, measure);
    const bool icon = (type & MB_ICONMASK) != 0;
    // 12 without an icon, 12 + 32 + 12 = 56 with one.
    const int textLeft = kMargin + (icon ? kIcon + kMargin : 0);
    const int textHeight = std::max<int>(textRect.bottom, icon ? kIcon : 0);
    // Text lower than the icon is centred beside it: a height of 12 starts at 12 + (32 - 12) / 2 =
    // 22. Taller text starts at the margin.
    box.textRect = RECT{textLeft, kMargin + (icon ? std::max<int>(0, (kIcon - textRect.bottom) / 2) : 0),
                        textLeft + textRect.right, kMargin + textHeight};
    const int count = static_cast<int>(box.buttons.size());
    const int buttonsWidth = count * kButtonWidth + (count - 1) * kGap;
    // The wider of text and button row decides. With an icon, text 100 wide and three buttons it
    // is max(156, 237) + 24 = 261.
    const int clientWidth = std::max(textLeft + static_cast<int>(textRect.right), buttonsWidth) + 2 * kMargin;
    const int clientHeight = kMargin + textHeight + kMargin + kButtonHeight + kMargin;
    RECT frame{0, 0, clientWidth, clientHeight};
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    // CreateWindowExA takes the outer size, so the frame and the caption are added to the client
    // size.
    const int cx = clientWidth + 2 * GetSystemMetrics(SM_CXDLGFRAME);
    const int cy = clientHeight + 2 * GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION);
    RECT area;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    // Centred on the owner's top window if that can be seen, else on the work area; a minimized
    // owner has no useful place on screen.
    if (owner && IsWindow(owner) && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(GetAncestor(owner, GA_ROOT), &area);
    const int x = area.left + (area.right - area.left - cx) / 2, y = area.top + (area.bottom - area.top - cy) / 2;
    (void)frame;

    // The owner may be a child window; the top window is the one to disable, as that blocks input
    // to everything in it.
    HWND ownerTop = owner && IsWindow(owner) ? GetAncestor(owner, GA_ROOT) : nullptr;
    HWND hwnd = CreateWindowExA(WS_EX_TOPMOST | WS_EX_DLGMODALFRAME, kBoxClass, caption.c_str(), style, x, y, cx, cy,
                                ownerTop, nullptr, nullptr, nullptr);
    if (!hwnd) {
      DeleteObject(box.font);
      return 0;
    }
    // Must come before ShowWindow, so that the first paint finds the text and the font.
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&box));
    int bx = (clientWidth - buttonsWidth) / 2;
    // MB_DEFBUTTON2 is 0x100, which gives index 1.
    const int index = static_cast<int>((type & MB_DEFMASK) >> 8);
    HWND defaultButton = nullptr;
    for (int i = 0; i < count; ++i) {
      // For a child window the menu argument carries the control id, which GetDlgItem and
      // GetDlgCtrlID use later.
      HWND b = CreateWindowExA(0, kButtonClass, Label(box.buttons[i]), WS_CHILD | WS_VISIBLE | WS_TABSTOP, bx,
                               clientHeight - kMargin - kButtonHeight, kButtonWidth, kButtonHeight, hwnd,
                               reinterpret_cast<HMENU>(static_cast<uintptr_t>(box.buttons[i])), nullptr, nullptr);
      if (i == index || (!defaultButton && i == count - 1)) defaultButton = b;
      bx += kButtonWidth + kGap;
    }
    // An index past the last button falls back to the first: MB_DEFBUTTON3 on a Yes/No box gives 2
    // >= 2, so Yes gets the focus.
    if (index >= count) defaultButton = GetDlgItem(hwnd, box.buttons.front());
    // Remembered so that an owner that was already disabled, say by an outer modal window, is not
    // enabled afterwards.
    const bool ownerEnabled = ownerTop && IsWindowEnabled(ownerTop);
    if (ownerEnabled) EnableWindow(ownerTop, FALSE);
    ShowWindow(hwnd, SW_SHOW);
    SetFocus(defaultButton);
    UpdateWindow(hwnd);

    // The box's own loop; a WM_QUIT ends it and goes on to the caller's.
    MSG msg;
    bool quit = false;
    int quitCode = 0;
    // The window test ends the loop if the box is destroyed from outside; the answer is then still
    // 0 unless one was given.
    while (!box.done && IsWindow(hwnd)) {
      // No window filter, so the thread's other windows and timers go on being served while the
      // box is up.
      const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
      if (got <= 0) {
        quit = got == 0;
        quitCode = static_cast<int>(msg.wParam);
        // Broken off without an answer, the box counts as cancelled, or as answered by its first
        // button if it has no cancelling one.
        if (!box.answer) box.answer = box.cancel ? box.cancel : box.buttons.front();
        break;
      }
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    // Enabled before the box is destroyed; otherwise the activation could pass to some other
    // window, as a disabled one cannot take it.
    if (ownerEnabled) EnableWindow(ownerTop, TRUE);
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    if (ownerTop && IsWindow(ownerTop)) SetActiveWindow(ownerTop);
    DeleteObject(box.font);
    if (quit) PostQuitMessage(quitCode);
    return box.answer;
  }

  void Beep(UINT) override { Bell(); }
};

}  // namespace

MessageBoxHandler &MessageBoxes() {
  // Never deleted, so the reference stays valid even while other statics are being destroyed at
  // exit.
  static X11MessageBox *boxes = new X11MessageBox;
  return *boxes;
}

}  // namespace platform::display::x11
