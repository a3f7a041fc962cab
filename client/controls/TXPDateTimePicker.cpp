/*
 * Wraps a plain edit window in a framed field. The field creates the edit when its own window is
 * created, replaces the edit's window procedure with a character filter, and passes on keys and
 * focus. The edit and its font live as long as the field's window and are released on WM_DESTROY.
 */
#include "controls/TXPDateTimePicker.h"

#include "controls/FlatFrame.h"
#include "platform/win/WinCtlStd.h"

namespace vexon::controls {
namespace {

// The procedure the edit windows had before EditProcNew.
WNDPROC g_oldEditProc = nullptr;

}  // namespace

TXPDateTimePicker::TXPDateTimePicker(TComponent *AOwner) : TCustomControl(AOwner) {
  width_ = 100;
  height_ = 21;
}

void TXPDateTimePicker::CreateParams(TCreateParams &params) {
  TCustomControl::CreateParams(params);
  params.WinClassName = "TXPDateTimePicker";
  flat::ApplyStyles(params);
  params.Style |= WS_TABSTOP;
}

void TXPDateTimePicker::WndProc(TMessage &message) {
  if (message.Msg == WM_KEYDOWN || message.Msg == WM_KEYUP) {
    // The edit's answer becomes the field's answer, and the base class does not see these keys.
    message.Result = edit_ ? SendMessageA(edit_, message.Msg, message.WParam, message.LParam) : 0;
    return;
  }
  TCustomControl::WndProc(message);
  if (!HandleAllocated()) return;
  switch (message.Msg) {
    case WM_CREATE: CreateEdit(); break;
    case WM_DESTROY: DestroyEdit(); break;
    case WM_SETFOCUS:
      if (edit_) {
        // Selects the whole text before the focus moves, so that typing replaces the old date.
        SendMessageA(edit_, EM_SETSEL, 0, -1);
        ::SetFocus(edit_);
      }
      break;
    case WM_NCPAINT: flat::PaintFrame(handle_); break;
    default: break;
  }
}

void TXPDateTimePicker::CreateEdit() {
  platform::RegisterStandardControls();
  RECT rc{};
  GetClientRect(handle_, &rc);
  // In a client area of 100 by 21 the edit is 88 by 17 at (2, 2), leaving 10 pixels free on the
  // right and 2 below.
  edit_ = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 2, 2, rc.right - 12, rc.bottom - 4,
                          handle_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(EditId)), nullptr, nullptr);
  if (!edit_) return;
  // Must follow the creation of the edit, as the old procedure is read from the live window.
  g_oldEditProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TXPDateTimePicker::EditProcNew)));
  const uint8_t style = Font()->Style();
  font_ = CreateFontA(Font()->Height(), 0, 0, 0, (style & fsBold) ? FW_BOLD : FW_NORMAL, (style & fsItalic) != 0,
                      (style & fsUnderline) != 0, (style & fsStrikeOut) != 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, Font()->Name().c_str());
  SendMessageA(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
}

void TXPDateTimePicker::DestroyEdit() {
  // The edit goes before the font it draws with. Clearing both handles makes a second call
  // harmless.
  if (edit_) DestroyWindow(edit_);
  edit_ = nullptr;
  if (font_) DeleteObject(font_);
  font_ = nullptr;
}

LRESULT CALLBACK TXPDateTimePicker::EditProcNew(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CHAR) {
    if (wParam == 44 || wParam == 45 || wParam == 46 || wParam == 47 || wParam == 92) wParam = '-';
    else if (wParam != 8 && (wParam < '0' || wParam > '9')) return 0;
  }
  // The stored procedure is still null if a message arrives before the first replacement has
  // returned.
  return g_oldEditProc ? CallWindowProcA(g_oldEditProc, hwnd, message, wParam, lParam)
                       : DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace vexon::controls
