/*
 * Measures a text, places the window for it and paints it. Show goes through MeasureText, which
 * stores the text, the multi-line flag and the line height in the tool tip; Paint later draws from
 * these stored values. Measuring therefore also changes what the next paint shows. Both use the
 * one font made in the constructor.
 */
#include "controls/ToolTip.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "controls/WholeChars.h"
#include "platform/win/WinPaint.h"

namespace vexon::controls {

namespace {

// Calls `line` for each line of the text: every one ended by "\r\n", then
// the rest when it is not empty.
template <class Line>
void ForEachLine(std::string_view text, Line line) {
  size_t start = 0;
  // "a\r\n\r\nb" gives "a", an empty line and "b"; "a\r\n" gives "a" alone.
  for (size_t end; (end = text.find("\r\n", start)) != std::string_view::npos; start = end + 2)
    line(text.substr(start, end - start));
  if (start < text.size()) line(text.substr(start));
}

}  // namespace

EToolTip::EToolTip(HWND parent)
    : m_hFont(CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "宋体")) {
  Create(0, WS_CHILD, 0, 0, 0, 0, parent);
}

EToolTip::~EToolTip() {
  // The window goes first, since it paints with the font.
  Destroy();
  if (m_hFont) DeleteObject(m_hFont);
}

SIZE EToolTip::MeasureText(EToolTip *tip, const char *text) {
  if (!tip || !text || !*text) return SIZE{0, 0};
  // Looks through the whole text, not the cut copy. If the only line end lies past the cut,
  // ForEachLine still yields the one kept line.
  tip->m_bMultiLine = std::strstr(text, "\r\n") != nullptr;
  CopyWholeChars(tip->m_szText, sizeof tip->m_szText, text);
  HDC dc = ::GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, tip->m_hFont);
  auto extent = [dc](std::string_view line) {
    // An empty text has no height; a space gives the blank line its full one.
    if (line.empty()) line = " ";
    SIZE size{};
    GetTextExtentPoint32A(dc, line.data(), static_cast<int>(line.size()), &size);
    return size;
  };
  SIZE size{0, 0};
  if (!tip->m_bMultiLine) {
    size = extent(tip->m_szText);
    tip->m_nLineHeight = size.cy;
  } else {
    ForEachLine(tip->m_szText, [&](std::string_view line) {
      const SIZE s = extent(line);
      tip->m_nLineHeight = s.cy;
      size.cx = std::max(size.cx, s.cx);
      size.cy += s.cy;
    });
  }
  SelectObject(dc, old);
  ::ReleaseDC(nullptr, dc);
  // A text of 100 by 12 takes a window of 105 by 17: 3 pixels before the text and 2 after it.
  return SIZE{size.cx + kToolTipPad, size.cy + kToolTipPad};
}

BOOL EToolTip::Show(POINT point, const char *text, HWND newParent) {
  if (!text || !*text) {
    Hide();
    return FALSE;
  }
  if (!m_hWnd) return FALSE;
  if (newParent && newParent != GetParent(m_hWnd)) SetParent(m_hWnd, newParent);
  const SIZE size = MeasureText(this, text);
  // A new text may need the same size and place, and then moving the window alone would not redraw
  // it.
  InvalidateRect(m_hWnd, nullptr, FALSE);
  return SetWindowPos(m_hWnd, HWND_TOP, point.x, point.y, size.cx, size.cy, SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

void EToolTip::Hide() {
  if (m_hWnd) ShowWindow(m_hWnd, SW_HIDE);
}

void EToolTip::Paint(HDC dc) {
  SetBkMode(dc, TRANSPARENT);
  RECT client{0, 0, m_nWidth, m_nHeight};
  HBRUSH fill = CreateSolidBrush(kToolTipColor);
  FillRect(dc, &client, fill);
  DeleteObject(fill);
  FrameRect(dc, &client, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  HGDIOBJ old = SelectObject(dc, m_hFont);
  SetTextColor(dc, RGB(0, 0, 0));
  if (!m_bMultiLine) {
    TextOutA(dc, kToolTipTextOffset, kToolTipTextOffset, m_szText, static_cast<int>(std::strlen(m_szText)));
  } else {
    int k = 0;
    ForEachLine(m_szText, [&](std::string_view line) {
      // Empty lines count in k too: with a line height of 12 the lines start at 3, 15 and 27.
      TextOutA(dc, kToolTipTextOffset, kToolTipTextOffset + k++ * m_nLineHeight, line.data(),
               static_cast<int>(line.size()));
    });
  }
  SelectObject(dc, old);
}

LRESULT EToolTip::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      if (HDC dc = BeginPaint(m_hWnd, &ps)) {
        Paint(dc);
        EndPaint(m_hWnd, &ps);
      }
      return 0;
    }
    case WM_SETFOCUS:
      // wParam names the window that has just lost the focus, which gets it straight back.
      SetFocus(reinterpret_cast<HWND>(wParam));
      return 0;
    case WM_MOUSEMOVE:
      Hide();
      return EWnd::WindowProc(message, wParam, lParam);
    default: return EWnd::WindowProc(message, wParam, lParam);
  }
}

}  // namespace vexon::controls
