// The terminal's tool tip: a small child window that shows one or more lines
// of text (lines end with "\r\n") at a point of its parent, pale yellow with
// a black frame. It never keeps the focus and hides as soon as the mouse
// moves over it. Its measurement also sizes other windows' hint boxes.
// GUI thread only.
#pragma once

#include "foundation/EWnd.h"

namespace vexon::controls {

constexpr COLORREF kToolTipColor = 0xE7FFFF;
constexpr int kToolTipTextSize = 1024;  // 1,023 characters kept
constexpr int kToolTipPad = 5;          // the window is the text's size plus this
constexpr int kToolTipTextOffset = 3;

class EToolTip : public EWnd {
 public:
  explicit EToolTip(HWND parent);
  ~EToolTip() override;

  // Shows the text at the point (re-parented first to a new parent when one
  // is given): the result of placing the window. An empty or null text
  // hides the tool tip instead.
  BOOL Show(POINT point, const char *text, HWND newParent = nullptr);
  void Hide();
  // Stores the text (at most 1,023 characters) and its multi-line flag in
  // the tool tip and returns the size the tool tip takes for it.
  static SIZE MeasureText(EToolTip *tip, const char *text);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  HFONT GetFont() const { return m_hFont; }
  const char *GetText() const { return m_szText; }
  bool IsMultiLine() const { return m_bMultiLine; }
  int GetLineHeight() const { return m_nLineHeight; }

 private:
  void Paint(HDC dc);

  HFONT m_hFont;
  bool m_bMultiLine = false;
  int m_nLineHeight = 0;
  char m_szText[kToolTipTextSize] = {};
};

}  // namespace vexon::controls
