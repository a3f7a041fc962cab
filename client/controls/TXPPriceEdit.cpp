/*
 * Judges typed characters before the base edit sees them and redraws the border after the base has
 * painted it. A refused WM_CHAR ends in WndProc with result 0.
 */
#include "controls/TXPPriceEdit.h"

#include "controls/StyledLook.h"
#include "platform/win/WinCtlStd.h"
#include "platform/win/WinPaint.h"

namespace vexon::controls {

bool TXPPriceEdit::AcceptsChar(unsigned char c, const std::string &text, DWORD selStart, DWORD selEnd) {
  if ((c >= '0' && c <= '9') || c == 8) return true;
  if (c == '.') return text.find('.') == std::string::npos;
  // A minus needs the caret at 0 and nothing selected: with the two characters of "12" selected (0
  // to 2) it is refused.
  if (c == '-') return selStart == 0 && selEnd == 0;
  return false;
}

void TXPPriceEdit::WndProc(TMessage &message) {
  if (message.Msg == WM_CHAR && HandleAllocated()) {
    const auto c = static_cast<unsigned char>(message.WParam);
    std::string text;
    // The text is fetched only for a point and the selection only for a minus, since AcceptsChar
    // reads neither for other characters.
    if (c == '.') {
      // The whole text, however long: a point anywhere in it refuses another.
      const int n = GetWindowTextLengthA(handle_);
      text.assign(static_cast<size_t>(n > 0 ? n : 0) + 1, '\0');
      const int got = GetWindowTextA(handle_, text.data(), static_cast<int>(text.size()));
      text.resize(static_cast<size_t>(got > 0 ? got : 0));
    }
    DWORD start = 0, end = 0;
    if (c == '-') SendMessageA(handle_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    if (!AcceptsChar(c, text, start, end)) {
      message.Result = 0;
      return;
    }
  }
  TEdit::WndProc(message);
  if (message.Msg == WM_NCPAINT) PaintFrame();
}

void TXPPriceEdit::PaintFrame() {
  if (!HandleAllocated()) return;
  HDC dc = GetWindowDC(handle_);
  if (!dc) return;
  RECT window{};
  GetWindowRect(handle_, &window);
  // A window DC has its origin at the window's own corner, so the screen rectangle is moved to (0,
  // 0).
  RECT r{0, 0, window.right - window.left, window.bottom - window.top};
  HBRUSH outer = CreateSolidBrush(palette::FlatFrame);
  FrameRect(dc, &r, outer);
  DeleteObject(outer);
  r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  HBRUSH inner = CreateSolidBrush(ColorToRGB(Color()));
  FrameRect(dc, &r, inner);
  DeleteObject(inner);
  ReleaseDC(handle_, dc);
}

}  // namespace vexon::controls
