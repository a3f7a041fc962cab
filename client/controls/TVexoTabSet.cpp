/*
 * Computes the tab layout afresh for each use instead of storing rectangles: painting, hit-testing
 * and hot tracking all walk the tabs through ForEachLaidOut. That walk depends on first_ and
 * overflow_. OnPaint settles both before it draws, so a mouse message is judged by the state of
 * the last paint. Presses become a tab index or a negative scroll code, and Scroll moves first_
 * and repaints.
 */
#include "controls/TVexoTabSet.h"

#include "platform/win/WinPaint.h"

namespace vexon::controls {

TVexoTabSet::TVexoTabSet(TComponent *AOwner) : TTabSet(AOwner) {}

// The callback returns true to go on and false to stop. A tab that does not fit whole ends the
// walk, so it is neither drawn nor hit.
template <class Fn>
void TVexoTabSet::ForEachLaidOut(Fn fn) {
  const int usable = UsableWidth();
  int x = StartMargin();
  for (int i = first_ < 0 ? 0 : first_; i < Tabs()->Count(); ++i) {
    const int right = x + TabWidthOf(Tabs()->Strings(i));
    if (right > usable) return;
    if (!fn(i, x, right)) return;
    x = right;
  }
}

bool TVexoTabSet::GetItemRect(int index, RECT &rect) {
  // A tab scrolled off to the left has no rectangle; on a false return rect is left as it was.
  if (index < first_ || index >= Tabs()->Count()) return false;
  bool found = false;
  ForEachLaidOut([&](int i, int left, int right) {
    if (i != index) return true;
    rect = RECT{left, 0, right, ClientH()};
    found = true;
    return false;
  });
  return found;
}

int TVexoTabSet::ItemAtPosI(int x, int y, int *offset) {
  const int w = ClientW();
  if (x < StartMargin() || y < 0 || y >= ClientH()) return NoItem;
  int item = NoItem;
  ForEachLaidOut([&](int i, int, int right) {
    // The first tab whose right edge lies beyond x holds the point. If none does, offset is not
    // written.
    if (right <= x) return true;
    if (offset) *offset = right - x;
    item = i;
    return false;
  });
  if (item != NoItem) return item;
  if (!overflow_) return NoItem;
  // In a client area 200 wide, "<" starts at 172 and ">" at 186. Tabs cannot reach there, since
  // the usable width stops at 172.
  if (x >= w - ScrollButtonWidth) return ScrollRight;
  if (x >= w - 2 * ScrollButtonWidth) return ScrollLeft;
  return NoItem;
}

void TVexoTabSet::Scroll(int item) {
  // Other codes, NoItem among them, do nothing, so callers may pass any negative answer of
  // ItemAtPosI.
  if (item == ScrollLeft) {
    if (first_ > 0) {
      --first_;
      RepaintNow(handle_);
    }
  } else if (item == ScrollRight) {
    const int usable = UsableWidth();
    int x = StartMargin();
    for (int i = first_ < 0 ? 0 : first_; i < Tabs()->Count(); ++i) {
      x += TabWidthOf(Tabs()->Strings(i));
      // Moves on only while some tab still runs past the usable width, so scrolling stops once the
      // last tab is whole.
      if (x > usable) {
        ++first_;
        RepaintNow(handle_);
        return;
      }
    }
  }
}

void TVexoTabSet::WndProc(TMessage &message) {
  switch (message.Msg) {
    case WM_CREATE: OnCreate(); break;
    case WM_PAINT:
      if (!OnDrawBackGround) break;
      if (HandleAllocated()) {
        PAINTSTRUCT ps{};
        // BeginPaint also validates the window; without it Windows would keep sending WM_PAINT.
        if (HDC dc = BeginPaint(handle_, &ps)) {
          OnPaint(dc);
          EndPaint(handle_, &ps);
        }
      }
      message.Result = 0;
      return;
    case WM_ERASEBKGND: message.Result = 1; return;
    case WM_MOUSEMOVE: OnMouseMove(message.WParam, MouseX(message.LParam), MouseY(message.LParam)); break;
    case WM_LBUTTONDOWN:
      if (!OnLButtonDown) break;
      OnLButtonDownI(MouseX(message.LParam), MouseY(message.LParam));
      message.Result = 0;
      return;
    case WM_LBUTTONUP: OnLButtonUpI(MouseX(message.LParam), MouseY(message.LParam)); break;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(MouseX(message.LParam), MouseY(message.LParam)); break;
    case WM_MOUSELEAVE:
      OnMouseLeave();
      message.Result = 0;
      return;
    default: break;
  }
  TTabSet::WndProc(message);
}

bool TVexoTabSet::OnLButtonDownI(int x, int y) {
  if (!OnLButtonDown) return false;
  int offset = 0;
  const int item = ItemAtPosI(x, y, &offset);
  if (item >= 0) return OnLButtonDown(this, item, offset);
  Scroll(item);
  return false;
}

void TVexoTabSet::OnLButtonDblClk(int x, int y) {
  const int item = ItemAtPosI(x, y);
  // The second of two quick presses arrives as a double click, so it has to scroll too or fast
  // clicking would lose steps.
  if (item < 0) Scroll(item);
}

void TVexoTabSet::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && !OnLButtonDown) {
    const int item = ItemAtPosI(x, y);
    if (item >= 0) SetTabIndex(item);
  }
  TCustomControl::MouseDown(button, shift, x, y);
}

void TVexoTabSet::OnMouseMove(WPARAM keys, int x, int y) {
  if (!HandleAllocated()) return;
  hover_.Begin(handle_);
  const int item = ItemAtPosI(x, y);
  // While the pointer stays on the same item nothing is repainted.
  if (item == hot_) return;
  const int w = ClientW(), h = ClientH();
  ForEachLaidOut([&](int i, int left, int right) {
    // Only the tab that loses the highlight and the one that gains it are invalidated.
    if (i == hot_ || i == item) {
      const RECT r{left - 1, 0, right, h};
      InvalidateRect(handle_, &r, FALSE);
    }
    return true;
  });
  if (hot_ == ScrollLeft || item == ScrollLeft) {
    const RECT r{w - 2 * ScrollButtonWidth, 0, w - ScrollButtonWidth, h};
    InvalidateRect(handle_, &r, FALSE);
  }
  if (hot_ == ScrollRight || item == ScrollRight) {
    const RECT r{w - ScrollButtonWidth, 0, w, h};
    InvalidateRect(handle_, &r, FALSE);
  }
  // Set before UpdateWindow, which paints at once and reads hot_ in OnPaint.
  hot_ = item;
  UpdateWindow(handle_);
}

void TVexoTabSet::OnMouseLeave() {
  hover_.End();
  if (hot_ == NoItem) return;
  hot_ = NoItem;
  RepaintNow(handle_);
}

void TVexoTabSet::OnPaint(HDC dc) {
  const int w = ClientW(), h = ClientH(), count = Tabs()->Count();
  // Whether the tabs from the first one run past the width.
  int x = StartMargin();
  for (int i = 0; i < count; ++i) x += TabWidthOf(Tabs()->Strings(i));
  // Compared with the full width, because the scroll buttons take room only once there is an
  // overflow.
  overflow_ = x > w ? 1 : 0;

  if (!overflow_) {
    first_ = 0;
  } else if (first_ > 0) {
    // Room to spare after a widening: bring earlier tabs back while all
    // the tabs from the first visible one still fit.
    const int usable = w - 2 * ScrollButtonWidth;
    int rest = StartMargin();
    for (int i = first_; i < count; ++i) rest += TabWidthOf(Tabs()->Strings(i));
    if (rest <= usable) {
      // With 172 usable, a rest of 100 and earlier tabs 48 wide, one comes back (148); a second
      // would need 196, so the loop stops.
      while (first_ > 0 && rest + TabWidthOf(Tabs()->Strings(first_ - 1)) <= usable) {
        rest += TabWidthOf(Tabs()->Strings(first_ - 1));
        --first_;
      }
    }
  }

  RECT all{0, 0, w, h};
  OnDrawBackGround(this, dc, &all);
  if (!OnDrawItem) return;

  // Tab widths come from the caption's byte count, not from this font, so another size here would
  // not change TabWidthOf.
  HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, FF_SWISS, "宋体");
  HGDIOBJ oldFont = SelectObject(dc, font);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  ForEachLaidOut([&](int i, int left, int right) {
    RECT r{left, 0, right, h};
    OnDrawItem(this, dc, &r, Tabs()->Strings(i), i == TabIndex(), i == hot_);
    return true;
  });
  if (overflow_) {
    // The scroll buttons are drawn by the same handler as the tabs, told apart by their caption
    // and never selected.
    RECT left{w - 2 * ScrollButtonWidth, 0, w - ScrollButtonWidth, h};
    OnDrawItem(this, dc, &left, "<", false, hot_ == ScrollLeft);
    RECT right{w - ScrollButtonWidth, 0, w, h};
    OnDrawItem(this, dc, &right, ">", false, hot_ == ScrollRight);
  }
  SetBkMode(dc, oldMode);
  // The old font goes back first, as a font must not be deleted while it is selected into a
  // context.
  SelectObject(dc, oldFont);
  DeleteObject(font);
}

}  // namespace vexon::controls
