/*
 * Keeps a list of tab captions and shows them as a row of tabs with at most one selected. An
 * accepted edit of the list reports to the owning set, which pulls the selected index back into
 * range and repaints. Hit-testing and painting both take their geometry from ItemRect, which adds
 * up measured text widths from the start margin, so a click lands on the tab that was drawn there.
 */
#include "platform/vcl/TabSet.h"

#include "platform/win/WinPaint.h"

// --- TTabSetTabs -----------------------------------------------------------

int TTabSetTabs::Add(const std::string &text) {
  tabs_.push_back(text);
  Changed();
  return Count() - 1;
}

void TTabSetTabs::Insert(int index, const std::string &text) {
  // An index equal to Count appends: with three tabs, 3 is accepted and 4 is ignored.
  if (index < 0 || index > Count()) return;
  tabs_.insert(tabs_.begin() + index, text);
  Changed();
}

void TTabSetTabs::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  tabs_.erase(tabs_.begin() + index);
  Changed();
}

void TTabSetTabs::Clear() {
  tabs_.clear();
  Changed();
}

void TTabSetTabs::SetStrings(int index, const std::string &text) {
  if (index < 0 || index >= Count()) return;
  tabs_[static_cast<size_t>(index)] = text;
  Changed();
}

int TTabSetTabs::IndexOf(const std::string &text) const {
  for (int i = 0; i < Count(); ++i)
    if (tabs_[static_cast<size_t>(i)] == text) return i;
  return -1;
}

void TTabSetTabs::Changed() { owner_->TabsChanged(); }

// --- TTabSet ---------------------------------------------------------------

TTabSet::TTabSet(TComponent *AOwner) : TCustomControl(AOwner) {
  width_ = 185;
  height_ = 21;
}

void TTabSet::TabsChanged() {
  // The selection stays on a tab that exists, without asking: the tab it
  // was on is gone.
  if (tabIndex_ >= tabs_.Count()) tabIndex_ = tabs_.Count() - 1;
  // With index 2 of three tabs, deleting one leaves index 1, and clearing the list leaves -1,
  // which means none.
  Invalidate();
}

void TTabSet::SetTabIndex(int index) {
  if (index < -1 || index >= tabs_.Count() || index == tabIndex_) return;
  bool allow = true;
  // The handler runs before tabIndex_ changes, so TabIndex() still gives the old tab there.
  if (OnChange) OnChange(this, index, allow);
  if (!allow) return;
  tabIndex_ = index;
  Invalidate();
}

void TTabSet::SetStartMargin(int v) {
  startMargin_ = v;
  Invalidate();
}

void TTabSet::SetEndMargin(int v) {
  endMargin_ = v;
  Invalidate();
}

int TTabSet::TabWidth(int index) const {
  TCanvas *canvas = const_cast<TCanvas *>(&canvas_);
  // Outside painting the canvas may have no device context, so the screen's is borrowed for
  // measuring. It must be detached from the canvas before it is released.
  const bool measuring = !canvas->Handle();
  HDC dc = nullptr;
  if (measuring) {
    dc = GetDC(nullptr);
    canvas->SetHandle(dc);
  }
  canvas->Font()->Assign(const_cast<TTabSet *>(this)->Font());
  // The 12 pixels are 6 on each side of the text; Paint starts the text at left + 6.
  const int w = canvas->TextWidth(tabs_.Strings(index)) + 12;
  if (measuring) {
    canvas->SetHandle(nullptr);
    ReleaseDC(nullptr, dc);
  }
  return w;
}

RECT TTabSet::ItemRect(int index) const {
  if (index < 0 || index >= tabs_.Count()) return RECT{};
  int x = startMargin_;
  for (int i = 0; i < index; ++i) x += TabWidth(i);
  const int right = x + TabWidth(index);
  // An empty rectangle marks a tab that does not fit whole. At width 185 and end margin 5, a tab
  // ending at 181 is left out. ItemAtPos and Paint stop at the first right edge of 0.
  if (right > width_ - endMargin_) return RECT{};  // not shown
  return RECT{x, 0, right, height_};
}

int TTabSet::ItemAtPos(POINT p) const {
  if (p.y < 0 || p.y >= height_) return -1;
  for (int i = 0; i < tabs_.Count(); ++i) {
    const RECT r = ItemRect(i);
    if (r.right == 0) break;
    if (p.x >= r.left && p.x < r.right) return i;
  }
  return -1;
}

void TTabSet::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) {
    const int i = ItemAtPos(POINT{x, y});
    if (i >= 0) SetTabIndex(i);
  }
  TCustomControl::MouseDown(button, shift, x, y);
}

void TTabSet::Paint() {
  const RECT client = ClientRect();
  canvas_.Brush()->SetColor(Color());
  canvas_.FillRect(client);
  canvas_.Pen()->SetColor(clBtnShadow);
  canvas_.MoveTo(0, 0);
  canvas_.LineTo(client.right, 0);
  canvas_.Font()->Assign(Font());
  for (int i = 0; i < tabs_.Count(); ++i) {
    const RECT r = ItemRect(i);
    if (r.right == 0) break;
    const bool selected = i == tabIndex_;
    canvas_.Brush()->SetColor(selected ? clWindow : Color());
    // The fill stops one row short, leaving the bottom row to the outline, and covers the top edge
    // line along the tab.
    canvas_.FillRect(RECT{r.left, 0, r.right, r.bottom - 1});
    canvas_.Pen()->SetColor(clBtnShadow);
    canvas_.MoveTo(r.left, 0);
    canvas_.LineTo(r.left, r.bottom - 1);
    canvas_.LineTo(r.right - 1, r.bottom - 1);
    // LineTo leaves out its end point, so -1 also paints row 0 for the selected tab, while 0 stops
    // at row 1.
    canvas_.LineTo(r.right - 1, selected ? -1 : 0);
    canvas_.Brush()->SetStyle(bsClear);
    const int th = canvas_.TextHeight(tabs_.Strings(i));
    canvas_.TextOut(r.left + 6, (r.bottom - th) / 2, tabs_.Strings(i));
    canvas_.Brush()->SetStyle(bsSolid);
  }
}
