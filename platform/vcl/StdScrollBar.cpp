// The scroll bar over the standard "ScrollBar" class.
#include <algorithm>

#include "platform/vcl/StdCtrls.h"
#include "platform/win/WinCtlStd.h"

// Keeps the range, page size and position of a scroll bar in fields and copies them to the window
// with SendInfo, after each change and for each new window. User actions arrive in Dispatch as
// scroll codes, become a proposed position, pass through OnScroll and are then stored.
TScrollBar::TScrollBar(TComponent *AOwner) : TStdWinControl(AOwner, platform::ScrollBarWindowProc) {
  SetTabStop(true);
  width_ = 121;
  height_ = 17;
}

void TScrollBar::CreateParams(TCreateParams &params) {
  TStdWinControl::CreateParams(params);
  params.WinClassName = "TScrollBar";
  params.Style |= kind_ == sbVertical ? SBS_VERT : SBS_HORZ;
}

void TScrollBar::HandleCreated() {
  TStdWinControl::HandleCreated();
  SendInfo();
}

void TScrollBar::SendInfo() {
  if (!handle_) return;
  // SIF_ALL sends everything together, so the window does not judge a new position by an old
  // range.
  SCROLLINFO si{sizeof si, SIF_ALL, min_, max_, static_cast<UINT>(pageSize_), position_, 0};
  SendMessageA(handle_, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&si));
}

void TScrollBar::SetKind(TScrollBarKind k) {
  if (k == kind_) return;
  kind_ = k;
  // Width and height change places: 121 by 17 becomes 17 by 121.
  SetBounds(Left(), Top(), Height(), Width());  // a bar turned on its side
  RecreateWnd();
}

void TScrollBar::SetParams(int position, int min, int max) {
  // A reversed range is ignored whole, position included.
  if (max < min) return;
  const int old = position_;
  min_ = min;
  max_ = max;
  position_ = std::clamp(position, min_, TopPosition());
  SendInfo();
  // A new range alone raises no event unless it moves the position.
  if (position_ != old && OnChange) OnChange(this);
}

void TScrollBar::SetPageSize(int v) {
  // The page covers at most the whole range: 0 to 100 allows 101.
  pageSize_ = std::clamp(v, 0, max_ - min_ + 1);
  position_ = std::clamp(position_, min_, TopPosition());
  SendInfo();
}

void TScrollBar::Scroll(TScrollCode code, int &scrollPos) {
  if (OnScroll) OnScroll(this, code, scrollPos);
}

void TScrollBar::Dispatch(TMessage &message) {
  if (message.Msg != CN_HSCROLL && message.Msg != CN_VSCROLL) {
    TStdWinControl::Dispatch(message);
    return;
  }
  int pos = position_;
  TScrollCode code = scEndScroll;
  switch (LOWORD(message.WParam)) {
    case SB_LINEUP: code = scLineUp; pos -= SmallChange; break;
    case SB_LINEDOWN: code = scLineDown; pos += SmallChange; break;
    case SB_PAGEUP: code = scPageUp; pos -= LargeChange; break;
    case SB_PAGEDOWN: code = scPageDown; pos += LargeChange; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
      code = LOWORD(message.WParam) == SB_THUMBTRACK ? scTrack : scPosition;
      // The full track position, not the 16 bits of the message.
      SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
      pos = SendMessageA(handle_, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&si)) ? si.nTrackPos
                                                                                         : HIWORD(message.WParam);
      break;
    }
    case SB_TOP: code = scTop; pos = min_; break;
    case SB_BOTTOM: code = scBottom; pos = max_; break;
    default: break;
  }
  // A page up of 10 from position 2 gives -8, brought back to a min_ of 0.
  pos = std::clamp(pos, min_, TopPosition());
  // pos goes by reference, so OnScroll can change it before it is stored.
  Scroll(code, pos);
  SetPosition(pos);
  message.Result = 0;
}
