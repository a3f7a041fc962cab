// The block tab strip under the grid: its painting in the skin's tab
// colours, a press on a tab, and the tab cursor of Left and Right.
#include "controls/SkinMenu.h"
#include "marketdata/BlockTables.h"
#include "quotelists/TReport.h"

using namespace vexon::controls;

namespace {

// The channel-wise step from `top` towards `bottom`, `step` of `span`
// along; a span without room keeps the top colour.
COLORREF Shade(COLORREF top, COLORREF bottom, int step, int span) {
  if (span <= 0) return top;
  auto channel = [&](int t, int b) { return t - (t - b) * step / span; };
  return RGB(channel(GetRValue(top), GetRValue(bottom)), channel(GetGValue(top), GetGValue(bottom)),
             channel(GetBValue(top), GetBValue(bottom)));
}

// A pen line: from (x0, y0) up to, not including, (x1, y1).
void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF color) {
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
  SelectObject(dc, old);
  DeleteObject(pen);
}

void DrawCentred(HDC dc, const std::string &text, RECT rect) {
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rect,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

// A column of pixels from y0 to y1, both included.
void Column(HDC dc, int x, int y0, int y1, COLORREF color) {
  for (int y = y0; y <= y1; ++y) SetPixel(dc, x, y, color);
}

}  // namespace

int TReport::TabsMeasureTab(int index) {
  if (index < 0 || index >= Tabs->Tabs()->Count()) return 0;
  return vexon::controls::TVexoTabSet::TabWidthOf(Tabs->Tabs()->Strings(index));
}

void TReport::TabsDrawBackGround(TObject *, HDC dc, RECT *rect) {
  if (!dc || !rect) return;
  const int span = rect->bottom - rect->top - 1;
  for (int y = rect->top; y < rect->bottom; ++y)
    Line(dc, rect->left, y, rect->right, y, Shade(g_clrTabSetLight, g_clrTabSet, y - rect->top, span));
}

void TReport::TabsDrawItem(TObject *, HDC dc, RECT *rect, const std::string &text, bool selected, bool hot) {
  if (!dc || !rect) return;
  const std::string caption = text.substr(0, 31);
  const bool scroll = caption == "<" || caption == ">";
  RECT r = *rect;
  COLORREF ink;
  if (selected || hot) {
    const int span = r.bottom - r.top - 3;
    for (int y = r.top; y <= r.bottom - 3; ++y)
      Line(dc, scroll ? r.left : r.left - 1, y, r.right, y, Shade(g_clrTabSetHotLight, g_clrTabSetHot, y - r.top, span));
    ink = g_clrTabSetHotCaption;
  } else {
    ink = g_clrTabSetCaption;
    if (!scroll) Line(dc, r.right - 1, r.top + 6, r.right - 1, r.bottom - 6, g_clrTabSetCol);
  }
  const COLORREF oldInk = SetTextColor(dc, ink);
  if (!caption.empty() && caption[0] == '^') {
    r.right -= 6;
    DrawCentred(dc, caption.substr(1), r);
    // The triangle that offers the group's sub-blocks.
    Column(dc, r.right - 6, r.top + 9, r.top + 9, ink);
    for (int x = r.right - 7; x <= r.right - 5; ++x) Column(dc, x, r.top + 10, r.top + 10, ink);
    for (int x = r.right - 8; x <= r.right - 4; ++x) Column(dc, x, r.top + 11, r.top + 11, ink);
  } else if (scroll) {
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2 - 1;
    const int side = caption == "<" ? 1 : -1;  // from the point towards the wide end
    for (int k = 0; k < 4; ++k) Column(dc, cx + side * (k - 2), cy - k, cy + k, ink);
  } else {
    DrawCentred(dc, caption, r);
  }
  SetTextColor(dc, oldInk);
}

bool TReport::TabsLButtonDown(TObject *, int index, int offset) {
  Activate();
  if (index == Tabs->TabIndex()) {
    const BLOCKTYPE *category = currentBlock_ && currentBlock_->category >= 0 &&
                                        currentBlock_->category < BlockTypeCount
                                    ? &BlockTypeTable[currentBlock_->category]
                                    : nullptr;
    if (currentBlock_ && currentBlock_->members && category && category->kind == kCategoryBlockType) {
      bool allow = true;
      TabsChange(Tabs, index, allow);
    }
    return true;
  }
  if (index < 0 || index >= Tabs->Tabs()->Count()) return true;
  const std::string &caption = Tabs->Tabs()->Strings(index);
  // Away from the triangle the sub-block loads without the pop-up.
  if (!caption.empty() && caption[0] == '^' && offset > 16) Tabs->SetTabIndex(-1);
  Tabs->SetTabIndex(index);
  return true;
}

void TReport::MoveTabCursor(int step) {
  const int count = Tabs->Tabs()->Count();
  if (count == 0) return;
  int i = Tabs->TabIndex() + step;
  if (i < 0) i = 0;
  if (i >= count) i = count - 1;
  auto change = Tabs->OnChange;
  Tabs->OnChange = nullptr;
  Tabs->SetTabIndex(i);
  Tabs->OnChange = change;
  tabCursorColor_ = Tabs->TabIndex() == currentTab_ ? clBtnFace : clTeal;
  Tabs->Invalidate();
}

void TReport::RestoreTabCursor() {
  if (Tabs->TabIndex() != currentTab_ && currentTab_ < Tabs->Tabs()->Count()) {
    auto change = Tabs->OnChange;
    Tabs->OnChange = nullptr;
    Tabs->SetTabIndex(currentTab_);
    Tabs->OnChange = change;
  }
  tabCursorColor_ = clBtnFace;
}

void TReport::LoadTabUnderCursor() {
  bool allow = true;
  TabsChange(Tabs, Tabs->TabIndex(), allow);
}
