/*
 * Paints a row of buttons into an off-screen bitmap and copies that to the window whenever it must
 * be painted. The table of kinds drives everything: widths give the layout and hit test, glyphs
 * the picture, and ActionOf the message to post. Mouse moves change the lit button and redraw the
 * bitmap, while a press activates the pane before its message is posted. The strip's width is
 * fixed at construction, so later changes of kind must keep it.
 */
#include "views/TMVCmdBox.h"

#include <algorithm>

#include "foundation/ThemeSettings.h"
#include "platform/win/WinInput.h"
#include "platform/win/WinPaint.h"
#include "views/CmdBoxGlyphs.h"
#include "views/TMultiViewChild.h"
#include "views/ViewMessages.h"

namespace {

// The message of a button kind, and whether it goes to the pane (else to
// the page).
struct KindAction {
  UINT message;
  bool toPane;
};

KindAction ActionOf(int kind) {
  switch (kind) {
    case 0: return {kPaneMsgClose, false};
    case 1: return {kPaneMsgZoom, false};
    case 2: return {kPaneMsgRestore, false};
    case 3: return {kPaneMsgSplitHorizontal, false};
    case 4: return {kPaneMsgSplitVertical, false};
    case 5: return {kPaneMsgPreviousItem, false};
    case 6: return {kPaneMsgNextItem, false};
    case 7: return {kPaneMsgChartCommand, true};
    case 8: return {kPaneMsgChartMenu, true};
    // Message 0 is WM_NULL, which does nothing, so an unknown kind is harmless when posted.
    default: return {0, false};
  }
}

}  // namespace

TMVCmdBox::TMVCmdBox(TMultiViewChild *pane, const int *kinds, int count) : pane_(pane) {
  // kinds_ has room for eight; a negative count gives an empty strip.
  count_ = std::clamp(count, 0, 8);
  for (int i = 0; i < count_; ++i) kinds_[i] = kinds[i];
  height_ = 14;
  width_ = 0;
  for (int i = 0; i < count_; ++i) width_ += CmdBoxButtonWidth(kinds_[i]);

  UpdateColors();
  HDC screen = ::GetDC(nullptr);
  // Made from the screen DC because a fresh memory DC would give a monochrome bitmap. An empty
  // strip has width 0, hence the minimum of 1.
  bitmap_ = CreateCompatibleBitmap(screen, std::max(width_ - 1, 1), height_);
  ::ReleaseDC(nullptr, screen);
  Draw();

  HWND parent = pane_ ? pane_->Handle() : nullptr;
  Create(0, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent);
  if (parent) {
    RECT client{};
    GetClientRect(parent, &client);
    // The window is created with no size; MoveTo gives it one. With a client width of 400 and a
    // strip width of 17 it spans 380 to 396.
    MoveTo(client.right - width_ - 3, client.top + 3);
  }
}

TMVCmdBox::~TMVCmdBox() {
  if (bitmap_) DeleteObject(bitmap_);
  bitmap_ = nullptr;
  Destroy();
}

void TMVCmdBox::UpdateColors() {
  background_ = ThemeColors[0];
  // The weights add up to 1000, so the result runs from 0 to 255000. A grey of 127 gives 127000
  // and takes the light blue; 128 gives 128000 and takes the dark one.
  const uint32_t luminance = GetRValue(background_) * 299u + GetGValue(background_) * 587u + GetBValue(background_) * 114u;
  buttonColor_ = luminance < 127001 ? 0xFFBF7F : 0x875F0B;
}

void TMVCmdBox::MoveTo(int x, int y) {
  if (m_hWnd) SetWindowPos(m_hWnd, nullptr, x, y, width_ - 1, height_, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void TMVCmdBox::Refresh() {
  Draw();
  if (m_hWnd) Redraw();
}

// Changes the table only; Refresh must follow for the new glyph to appear.
void TMVCmdBox::SetKind(int index, int kind) {
  // Only a kind of the same width: the bitmap keeps its size.
  if (index < 0 || index >= count_ || CmdBoxButtonWidth(kind) != CmdBoxButtonWidth(kinds_[index])) return;
  kinds_[index] = kind;
}

// Each button owns its left edge but not its right: with two widths of 17, x = 16 is button 0, 17
// is button 1 and 34 is none.
int TMVCmdBox::ButtonAt(int x) const {
  if (x < 0) return -1;
  int right = 0;
  for (int i = 0; i < count_; ++i) {
    right += CmdBoxButtonWidth(kinds_[i]);
    if (x < right) return i;
  }
  return -1;
}

void TMVCmdBox::Draw() {
  if (!bitmap_) return;
  HDC screen = ::GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  ::ReleaseDC(nullptr, screen);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap_);
  RECT all{0, 0, width_, height_};
  HBRUSH fill = CreateSolidBrush(background_);
  FillRect(dc, &all, fill);
  DeleteObject(fill);

  HBRUSH buttonBrush = CreateSolidBrush(buttonColor_);
  HBRUSH hoverBrush = CreateSolidBrush(hoverColor_);
  HPEN buttonPen = CreatePen(PS_SOLID, 1, buttonColor_);
  HPEN hoverPen = CreatePen(PS_SOLID, 1, hoverColor_);
  HGDIOBJ oldPen = SelectObject(dc, buttonPen);
  int x0 = 0;
  for (int i = 0; i < count_; ++i) {
    const int kind = kinds_[i];
    const bool hovered = i == hover_;
    SelectObject(dc, hovered ? hoverPen : buttonPen);
    const CmdBoxGlyph glyph = CmdBoxGlyphOf(kind);
    for (int s = 0; s < glyph.count; ++s) {
      const CmdBoxStroke &stroke = glyph.strokes[s];
      MoveToEx(dc, x0 + stroke.points[0][0], stroke.points[0][1], nullptr);
      for (int p = 1; p < stroke.count; ++p) LineTo(dc, x0 + stroke.points[p][0], stroke.points[p][1]);
    }
    // These two kinds go without the border; the others get a 16 by 14 frame over their strokes.
    if (kind != -1 && kind != 8) {
      RECT frame{x0, 0, x0 + 16, 14};
      FrameRect(dc, &frame, hovered ? hoverBrush : buttonBrush);
    }
    x0 += CmdBoxButtonWidth(kind);
  }
  // Pens must leave the DC before they are deleted, and the bitmap too: it can be selected into
  // only one DC at a time, and WM_PAINT selects it again.
  SelectObject(dc, oldPen);
  DeleteObject(buttonPen);
  DeleteObject(hoverPen);
  DeleteObject(buttonBrush);
  DeleteObject(hoverBrush);
  SelectObject(dc, oldBitmap);
  DeleteDC(dc);
}

void TMVCmdBox::Click(int x) {
  // Activating may rebuild the pane's strip: nothing of this one is used
  // after it unless it is still the pane's.
  TMultiViewChild *pane = pane_;
  if (!pane) return;
  const int index = ButtonAt(x);
  const int kind = index >= 0 ? kinds_[index] : -1;
  int left = 0;
  for (int i = 0; i < index; ++i) left += CmdBoxButtonWidth(kinds_[i]);
  // Lower-left corner of the button, where the chart menu is to open. Converted to screen
  // coordinates now, while the window certainly exists.
  POINT corner{left, 14};
  if (m_hWnd) ClientToScreen(m_hWnd, &corner);
  pane->Activate();
  // A press beside the buttons still activates the pane, but sends nothing.
  if (index < 0 || kind == -1) return;
  const KindAction action = ActionOf(kind);
  if (action.toPane) {
    const LPARAM at = kind == 8 ? MAKELPARAM(static_cast<WORD>(corner.x), static_cast<WORD>(corner.y)) : 0;
    if (pane->HandleAllocated()) PostMessageA(pane->Handle(), action.message, 0, at);
  } else if (HWND page = pane->PageWindow()) {
    // Posted, not sent, so the page acts after this call has returned, even if it then closes the
    // pane. lParam tells it which pane is meant.
    PostMessageA(page, action.message, 0, reinterpret_cast<LPARAM>(pane));
  }
}

LRESULT TMVCmdBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(m_hWnd, &ps);
      HDC source = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(source, bitmap_);
      BitBlt(dc, 0, 0, width_ - 1, height_, source, 0, 0, SRCCOPY);
      SelectObject(source, old);
      DeleteDC(source);
      EndPaint(m_hWnd, &ps);
      return 0;
    }
    case WM_MOUSEMOVE: {
      // TrackMouseEvent reports one leave and then ends, so it is armed again on the first move
      // after each leave.
      if (!tracking_) {
        tracking_ = true;
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, HOVER_DEFAULT};
        TrackMouseEvent(&track);
      }
      const int index = ButtonAt(GET_X_LPARAM(lParam));
      // Redrawing only when the button changes avoids rebuilding the bitmap at every mouse move.
      if (index != hover_) {
        hover_ = index;
        Refresh();
      }
      break;
    }
    case WM_LBUTTONDOWN:
    // A quick second press arrives as a double click and counts as a click of its own.
    case WM_LBUTTONDBLCLK: {
      const int x = GET_X_LPARAM(lParam);
      // Kept in a local because the object may be gone after Click and its members unreadable.
      HWND self = m_hWnd;
      Click(x);
      // The click may have closed the pane and with it this strip.
      if (!IsWindow(self)) return 0;
      break;
    }
    case WM_MOUSELEAVE:
      tracking_ = false;
      hover_ = -1;
      Refresh();
      break;
    default: break;
  }
  return EWnd::WindowProc(message, wParam, lParam);
}
