// The information panel's tab strip: its drawing by pixels and the page
// each tab shows ("笔" the tick list, "价" the price-volume box, "资" the
// bond or option page, "权" the option list).
#include <cstring>
#include <string>

#include "charts/TDrawView.h"
#include "foundation/ThemeSettings.h"
#include "marketdata/DataAgent.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Grids.h"

namespace {

STKPTR ShownKey(const VIEW_ATTR_15 &attr) { return STKPTR(attr.stock.market, attr.stock.cls, attr.stock.index); }

void Line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

// A caption cut to `limit` bytes without splitting a double-byte character.
std::string CutCaption(const std::string &caption, size_t limit) {
  size_t n = 0;
  while (n < caption.size()) {
    // A byte from 0x81 up is taken as the first half of a two-byte character, unless it is the
    // last byte. With a limit of 31, sixteen such characters (32 bytes) are cut to fifteen, 30
    // bytes.
    const size_t step = static_cast<unsigned char>(caption[n]) >= 0x81 && n + 1 < caption.size() ? 2 : 1;
    if (n + step > limit) break;
    n += step;
  }
  return caption.substr(0, n);
}

// Compares as many bytes as the given character takes up, so the caption must be in the same
// encoding as the literals here.
bool Starts(const std::string &caption, const char *character) {
  return caption.compare(0, std::strlen(character), character) == 0;
}

}  // namespace

// Connects the events of the tab strip, the option grid and the paint box to the view's methods.
// The lambdas hold a bare this, so the view has to outlive the last event of these controls.
void TDrawView::PlugInfoPages() {
  TabChooser->OnDrawBackGround = [this](TObject *s, HDC dc, RECT *r) { TabChooserDrawBackGround(s, dc, r); };
  TabChooser->OnDrawItem = [this](TObject *s, HDC dc, RECT *r, const std::string &caption, bool selected, bool hot) {
    TabChooserDrawItem(s, dc, r, caption, selected, hot);
  };
  TabChooser->OnLButtonDown = [this](TObject *s, int item, int offset) { return TabChooserLButtonDown(s, item, offset); };
  TabChooser->OnChange = [this](TObject *s, int tab, bool &allow) { TabChooserChange(s, tab, allow); };
  StringGrid2->OnDrawCell = [this](TObject *s, int col, int row, RECT rect, TGridDrawState state) {
    StringGrid2DrawCell(s, col, row, rect, state);
  };
  StringGrid2->OnMouseDown = [this](TObject *s, TMouseButton b, TShiftState sh, int x, int y) {
    StringGrid2MouseDown(s, b, sh, x, y);
  };
  StringGrid2->OnDblClick = [this](TObject *s) { StringGrid2DblClick(s); };
  StringGrid2->OnSelectCell = [this](TObject *s, int col, int row, bool &can) { StringGrid2SelectCell(s, col, row, can); };
  StringGrid2->OnTopLeftChanged = [this](TObject *s) { StringGrid2TopLeftChanged(s); };
  PaintBox1->OnPaint = [this](TObject *s) { PaintBox1Paint(s); };
}

// Fills the strip and draws the line along its top edge. It has to run before the tabs are drawn,
// since the selected tab erases its part of that line.
void TDrawView::TabChooserDrawBackGround(TObject *, HDC dc, RECT *rect) {
  HBRUSH fill = CreateSolidBrush(ThemeColors[0]);
  FillRect(dc, rect, fill);
  DeleteObject(fill);
  HPEN pen = CreatePen(PS_SOLID, 1, ThemeColors[13]);
  HGDIOBJ old = SelectObject(dc, pen);
  Line(dc, rect->left, rect->top, rect->right, rect->top);
  SelectObject(dc, old);
  DeleteObject(pen);
}

// Draws one tab's frame lines and then its caption. Pen, text colour and background mode are put
// back at the end, so the next drawing starts from the same DC state.
void TDrawView::TabChooserDrawItem(TObject *, HDC dc, RECT *rect, const std::string &caption, bool selected,
                                   bool hot) {
  const int l = rect->left, t = rect->top, r = rect->right, b = rect->bottom;
  HPEN frame = CreatePen(PS_SOLID, 1, ThemeColors[13]);
  if (selected) {
    // The selected tab opens into the page above it.
    HPEN erase = CreatePen(PS_SOLID, 1, ThemeColors[0]);
    HGDIOBJ old = SelectObject(dc, erase);
    // Painted in the background colour over the strip's top line. LineTo leaves out its end point,
    // so this covers l - 1 to r + 1.
    Line(dc, l - 1, t, r + 2, t);
    SelectObject(dc, frame);
    Line(dc, r, t + 2, r, b - 2);
    // A tab at the strip's left edge, l = 0, starts its bottom line one pixel further left than
    // the others; the lower left corner pixel below shifts with it.
    Line(dc, l == 0 ? l + 1 : l + 2, b - 1, r - 1, b - 1);
    SelectObject(dc, old);
    DeleteObject(erase);
    const COLORREF c = ThemeColors[13];
    // Single pixels round off the corners: the two at t + 1 lead into the strip's top line, the
    // two at b - 2 into the tab's bottom line.
    SetPixel(dc, r + 1, t + 1, c);
    SetPixel(dc, r - 1, b - 2, c);
    SetPixel(dc, l == 0 ? l : l + 1, b - 2, c);
    SetPixel(dc, l - 1, t + 1, c);
  } else {
    HGDIOBJ old = SelectObject(dc, frame);
    // An unselected tab gets just a separator on its right, 2 pixels short of the top and bottom.
    Line(dc, r, t + 2, r, b - 2);
    SelectObject(dc, old);
  }
  DeleteObject(frame);
  const std::string text = CutCaption(caption, 31);
  // The caption of a selected or hot tab sits one pixel higher than the others.
  const int down = selected || hot ? 2 : 3;
  RECT box{rect->left, rect->top + down, rect->right, rect->bottom + down};
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColor = SetTextColor(dc, ThemeColors[29]);
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
}

void TDrawView::TabChooserMeasureTab(const std::string &caption, int &width) {
  width = vexon::controls::TVexoTabSet::TabWidthOf(caption);
}

// A click on the tab already shown only activates the view; the index is not set again.
bool TDrawView::TabChooserLButtonDown(TObject *, int item, int) {
  Activate();
  if (item != TabChooser->TabIndex()) TabChooser->SetTabIndex(item);
  return true;
}

// Picks the page by the first character of the new tab's caption; a caption that matches none gets
// the tick list. Every branch sets the visibility of all five controls, because any page may have
// been showing before. A page added here needs its control hidden in the other branches too.
void TDrawView::TabChooserChange(TObject *, int newTab, bool &) {
  // An index outside the tabs leaves the page and the browsing state as they are.
  if (newTab < 0 || newTab >= TabChooser->Tabs()->Count()) return;
  const std::string &caption = TabChooser->Tabs()->Strings(newTab);
  // Cleared for every tab, so that moving to another page also ends browsing in the tick list.
  tickListBrowsing = false;
  if (Starts(caption, "价")) {
    // The box takes the panel's height less the tab strip: 400 and 20 give 380.
    PriceVolume->SetHeight(Panel1->Height() - TabChooser->Height());
    PriceVolume->Show();
    MsgPage->Hide();
    // The box counts every tick of the day: subscribed once, kept until close.
    if (tickSlot == -1) tickSlot = SubscribeDataAgent(ShownKey(Attr), 1, 0, reinterpret_cast<intptr_t>(Handle()), 0);
    pvCursorLevel = -1;
    PriceVolume->Invalidate();
    StringGrid1->Hide();
    PaintBox1->Hide();
    StringGrid2->Hide();
  } else if (Starts(caption, "资")) {
    PriceVolume->Hide();
    StringGrid1->Hide();
    MsgPage->Show();
    PaintBox1->Show();
    StringGrid2->Hide();
  } else if (Starts(caption, "权")) {
    PriceVolume->Hide();
    StringGrid1->Hide();
    PaintBox1->Hide();
    MsgPage->Show();
    StringGrid2->Show();
    LayoutOptionList();
  } else {
    PriceVolume->Hide();
    MsgPage->Show();
    // Browsing ended above: the list goes back to the newest tick.
    LoadTickList(false);
    StringGrid1->Show();
    PaintBox1->Hide();
    StringGrid2->Hide();
  }
}
