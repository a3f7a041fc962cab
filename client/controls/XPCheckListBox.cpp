/*
 * Gives a check list box a thin flat frame. CreateParams reduces the window's borders to a static
 * edge, and WndProc paints a ring over that edge each time the non-client area is drawn.
 */
#include "controls/XPCheckListBox.h"

#include "controls/StyledLook.h"
#include "platform/win/WinPaint.h"

namespace vexon::controls {

void TXPCheckListBox::CreateParams(TCreateParams &params) {
  // The base fills in its styles first; clearing border bits before it ran could let it set them
  // again.
  TCheckListBox::CreateParams(params);
  params.Style &= ~WS_BORDER;
  params.ExStyle &= ~(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE);
  params.ExStyle |= WS_EX_STATICEDGE;
}

void TXPCheckListBox::WndProc(TMessage &message) {
  TCheckListBox::WndProc(message);
  if (message.Msg != WM_NCPAINT || !handle_) return;
  // The ring goes over the outer pixels of the static edge.
  HDC dc = GetWindowDC(handle_);
  if (!dc) return;
  RECT r{};
  GetWindowRect(handle_, &r);
  // A window context has its origin at the window's own corner, so screen coordinates are reduced
  // to a size: left 100 and right 300 give 0 to 200.
  RECT frame{0, 0, r.right - r.left, r.bottom - r.top};
  HBRUSH brush = CreateSolidBrush(palette::FlatFrame);
  FrameRect(dc, &frame, brush);
  DeleteObject(brush);
  ReleaseDC(handle_, dc);
}

}  // namespace vexon::controls
