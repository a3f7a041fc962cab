// The K-line chart's bar data grid (one bar per row under a header row) and
// the small commands of its context menu: the information panel, the
// drawing-tool box and the main axis mode.
#include <cstdio>
#include <cstring>
#include <string>

#include "charts/OverlappedStock.h"
#include "charts/TTechForm.h"
#include "foundation/PackedDateTime.h"
#include "marketdata/ReferMgr.h"
#include "foundation/ThemeSettings.h"
#include "indicators/VxIndex.h"
#include "indicators/VxIndexManager.h"
#include "controls/MenuItems.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Grids.h"
#include "views/ViewFrame.h"

namespace {

// The columns' header texts.
constexpr const char *kGridHeaders[7] = {"时间", "开", "高", "低", "收", "成交量", "成交额(万)"};

// The theme's colours by their numbers from 1.
COLORREF Theme(int number) { return ThemeColors[number - 1]; }

// Gives 0 when the market has no data, and FormatGridCell then shows the amount in units of ten
// thousand.
int MarketKind(uint8_t market) {
  const TMarketData *m = GetMarketData(market);
  return m ? m->info.kind : 0;
}

}  // namespace

// Prepares the grid but leaves it hidden. The handlers capture this form, so the grid must not
// outlive it.
void TTechForm::SetUpBarGrid() {
  DrawGrid1->SetColCount(7);
  // The header row plus one, because a grid needs more rows than it has fixed ones. Leaving the
  // grid with Esc goes back to this count.
  DrawGrid1->SetRowCount(2);
  DrawGrid1->SetFixedRows(1);
  DrawGrid1->SetFixedCols(0);
  DrawGrid1->SetDefaultColWidth(82);
  DrawGrid1->SetColor(clBlack);
  DrawGrid1->SetParentFont(false);
  DrawGrid1->Font()->SetName("Tahoma");
  DrawGrid1->Font()->SetHeight(-12);
  DrawGrid1->Font()->SetColor(clWhite);
  DrawGrid1->Options = goFixedHorzLine | goHorzLine | goColSizing | goRowSelect;
  // The grid paints no cell contents itself, so DrawGrid1DrawCell has to draw background,
  // selection and text.
  DrawGrid1->DefaultDrawing = false;
  DrawGrid1->SetAlign(alClient);
  DrawGrid1->SetPopupMenu(PopupMenu1);
  DrawGrid1->SetVisible(false);
  DrawGrid1->OnDrawCell = [this](TObject *s, int c, int r, RECT rect, TGridDrawState st) {
    DrawGrid1DrawCell(s, c, r, rect, st);
  };
  DrawGrid1->OnMouseDown = [this](TObject *s, TMouseButton b, TShiftState sh, int x, int y) {
    DrawGrid1MouseDown(s, b, sh, x, y);
  };
}

// Returns string literals, which the caller must not free. The last column's title depends on the
// market kind, and a column outside 0 to 6 gives an empty text.
const char *TTechForm::GridHeader(int column) const {
  if (column < 0 || column > 6) return "";
  if (column == 6) {
    const int kind = MarketKind(Attr.stock.market);
    if (kind == 1 || kind == 4) return "持仓量";
    if (kind == 5) return "订货量";
  }
  return kGridHeaders[column];
}

// Fills text and a colour that indexes ThemeColors from 0. Returns false with an empty text for a
// cell without a bar or column, so size must be at least 1.
bool TTechForm::FormatGridCell(int column, int row, char *text, size_t size, int &colour) const {
  text[0] = 0;
  colour = 30;
  if (row == 0) {
    std::snprintf(text, size, "%s", GridHeader(column));
    colour = 21;
    return true;
  }
  const KLINEDATA *bars = barCache.bars();
  // Row 0 is the header, so row 1 shows bar 0, the oldest.
  const int b = row - 1;
  if (!bars || b < 0 || static_cast<uint32_t>(b) >= barCache.barCount() || column < 0 || column > 6) return false;
  const KLINEDATA &bar = bars[b];
  const STKPTR key(Attr.stock.market, Attr.stock.cls, Attr.stock.index);
  const STKINFO *entry = GetStockInfo(key);
  const double unit = entry && entry->priceScale ? entry->priceScale : 1.0;
  char priceFormat[16];
  // Builds the price format at run time: the doubled percent sign leaves a single one, so 2
  // decimals give "%-8.2f", left-aligned in 8 characters. An unknown instrument gets 2 decimals.
  std::snprintf(priceFormat, sizeof priceFormat, "%%-8.%df", entry ? entry->decimals : 2);
  const int kind = MarketKind(Attr.stock.market);
  switch (column) {
    case 0: {
      // Day-based periods print the bar's own date, shorter ones the time converted by CReferMgr.
      // The 02 is a minimum width, so a four-digit year prints in full.
      if (Attr.period >= kPeriodDay && Attr.period <= kPeriodAnyDay) {
        std::snprintf(text, size, "%02u-%02u-%02u", PackedYear(bar.time), PackedMonth(bar.time), PackedDay(bar.time));
      } else {
        const PackedDateTime t = CReferMgr::Instance()->MarketToRefer(key.market, bar.time);
        std::snprintf(text, size, "%02u-%02u %02u:%02u", PackedMonth(t), PackedDay(t), PackedHour(t),
                      PackedMinute(t));
      }
      return true;
    }
    case 1: case 2: case 3: case 4: {
      const int32_t value = column == 1 ? bar.open : column == 2 ? bar.high : column == 3 ? bar.low : bar.close;
      std::snprintf(text, size, priceFormat, value / unit);
      // Each price is coloured against the close of the bar before. The first bar has none and
      // takes the unchanged colour.
      colour = b == 0 ? kColorUnchanged : PriceColorIndex(value, bars[b - 1].close);
      return true;
    }
    case 5: std::snprintf(text, size, "%8.0f", bar.volume); return true;
    default:
      // Kinds 1, 4 and 5 show the open interest even when it is 0, other kinds except 0 and 6 just
      // when it is positive. Failing that they show the plain amount, while kinds 0 and 6 show it
      // in units of ten thousand: 1234567 gives 123.46.
      if (kind == 1 || kind == 4 || kind == 5 || (kind != 0 && kind != 6 && bar.openInterest > 0))
        std::snprintf(text, size, "%u", static_cast<uint32_t>(bar.openInterest));
      else if (kind != 0 && kind != 6)
        std::snprintf(text, size, "%8.0f", static_cast<double>(bar.amount));
      else
        std::snprintf(text, size, "%8.2f", static_cast<double>(bar.amount) * 0.0001);
      return true;
  }
}

// Paints the whole cell, background first and then the text from FormatGridCell. A cell without a
// bar keeps its plain background.
void TTechForm::DrawGrid1DrawCell(TObject *, int column, int row, RECT rect, uint8_t) {
  HDC dc = DrawGrid1->Canvas()->Handle();
  if (!dc) return;
  int background = 17;
  // The current row wins over the header and the stripes. Even rows get 63, odd rows keep 17.
  if (row == DrawGrid1->Row()) background = 64;
  else if (row == 0) background = 34;
  else if (row % 2 == 0) background = 63;
  // FillRect leaves out the right edge of its rectangle, so the extra 1 paints one more pixel
  // column beside the cell.
  const RECT fill{rect.left, rect.top, rect.right + 1, rect.bottom};
  HBRUSH brush = CreateSolidBrush(Theme(background));
  FillRect(dc, &fill, brush);
  // The brush is made anew for each cell, so without this every repaint would use up GDI handles.
  DeleteObject(brush);
  char text[64];
  int colour = 0;
  if (!FormatGridCell(column, row, text, sizeof text, colour)) return;
  SetBkMode(dc, TRANSPARENT);
  // This colour counts from 0, while Theme() counts from 1: Theme(17) is ThemeColors[16].
  SetTextColor(dc, ThemeColors[colour]);
  DrawCellText(dc, rect, text, column == 0 ? 0 : 2, 0);
}

// Any button activates the chart, but just the right one opens the menu. The position is converted
// because the popup takes screen coordinates.
void TTechForm::DrawGrid1MouseDown(TObject *, TMouseButton button, TShiftState, int x, int y) {
  Activate();
  if (button != mbRight) return;
  POINT p{x, y};
  ::ClientToScreen(DrawGrid1->Handle(), &p);
  PopupContextMenu(p.x, p.y);
}

// Brings checks and visibility up to date each time the menu opens, rebuilds the indicator submenu
// and passes on to the base class last.
void TTechForm::PopupMenu1Popup(TObject *sender) {
  const bool grid = DrawGrid1->Visible();
  Nanaly->Visible = !grid;
  N6->Visible = !grid;
  if (!grid) {
    // The order must follow the period numbers: period 1 checks N16 and period 14 checks N2401.
    // The range test below keeps other periods from indexing past the array.
    TMenuItem *const byPeriod[] = {N16, N31, N22, N51, N151, N301, N601, N12, N13, N14, N17, N21, N1201, N2401};
    if (Attr.period >= 1 && Attr.period <= 14) byPeriod[Attr.period - 1]->Checked = true;
  }
  // The arbitrage leg is no overlay: its chart has no overlay axis.
  D1->Visible = overlays != nullptr && !InArbitrage();
  // D1 being visible implies that overlays is not null, so the mode can be read here.
  if (D1->Visible) {
    R1->Checked = overlays->mode != 0;
    R2->Checked = overlays->mode == 0;
  }
  CViewFrame *frame = ViewFrame();
  NLine->Checked = frame && frame->DrawingToolBoxShown();
  P1->Visible = !InArbitrage();
  ShowEraseIdx();
  BuildIndicatorList();
  TDrawView::PopupMenu1Popup(sender);
}

void TTechForm::ShowEraseIdx() {
  // The first selected indicator, panes in order, each along its chain;
  // the main pane's first indicator cannot be deleted.
  EraseIdx->Visible = false;
  for (int p = 0; p < PaneCount(); ++p)
    for (const CVxIndex *c = paneIndex[p]; c; c = c->next)
      if (c->selected) {
        // The search ends at the first selected indicator even if that one cannot be deleted, so a
        // selected main indicator keeps the item hidden whatever else is selected.
        EraseIdx->Visible = !(p == 0 && c == paneIndex[0]);
        return;
      }
}

// Replaces everything behind the submenu's last separator, one item per group with its indicators
// below. Fixed items must therefore stand before that separator.
void TTechForm::BuildIndicatorList() {
  // Without a separator this stays -1 and all items are removed.
  int separator = -1;
  for (int i = 0; i < Nanaly->Count(); ++i)
    if (Nanaly->Items(i)->IsLine()) separator = i;
  while (Nanaly->Count() > separator + 1) delete Nanaly->Items(separator + 1);
  for (const CVxIndexManager::Group &group : IndexManager.Groups()) {
    TMenuItem *groupItem = AddMenuItem(this, Nanaly, group.name.c_str());
    for (const CVxIndex *index : group.indexes) {
      // The name filled to 16 characters, then the description.
      std::string caption(index->name, strnlen(index->name, sizeof index->name));
      caption.resize(16, ' ');
      // With 16 characters for the name and at most 111 for the description, a caption has no more
      // than 127 characters.
      caption += index->description.substr(0, 111);
      TMenuItem *item = AddMenuItem(this, groupItem, caption.c_str());
      item->OnClick = [this](TObject *s) { RefreshIndex(s); };
    }
  }
}

// After the base class has handled the click, adjusts the chart to the width that Panel1 leaves.
// If the plot already has that width, nothing is rebuilt or painted.
void TTechForm::N5Click(TObject *sender) {
  TDrawView::N5Click(sender);
  const int panel = Panel1->Visible() ? Panel1->Width() : 0;
  if (plotRect.right - plotRect.left == ClientWidth() - panel) return;
  RebuildPlotRect();
  for (int i = 0; i < PaneCount(); ++i) {
    // Just the sides change here, so the panes keep their heights.
    paneRect[i].left = plotRect.left;
    paneRect[i].right = plotRect.right;
  }
  // The picture must have the new plot size before PaintChart draws into it.
  offscreen.Create(nullptr, plotRect.right, plotRect.bottom);
  PlaceDataWindow();
  PaintChart();
}

void TTechForm::NLineClick(TObject *) {
  if (CViewFrame *frame = ViewFrame()) frame->ToggleDrawingToolBox();
}

void TTechForm::V1Click(TObject *sender) {
  const auto *item = dynamic_cast<TMenuItem *>(sender);
  const int tag = item ? static_cast<int>(item->Tag) : 0;
  // Tag 1 picks P1 and tag 2 picks L1. Any other tag, or a sender that is no menu item, picks V1,
  // so exactly one of the three ends up checked.
  TMenuItem *chosen = tag == 1 ? P1 : tag == 2 ? L1 : V1;
  for (TMenuItem *i : {V1, P1, L1}) i->Checked = i == chosen;
  PaintChart();
  UpdateScreen(true);
}
