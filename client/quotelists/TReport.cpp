/*
 * Builds a quote list and keeps its grid painted. The constructor settles tabs, columns and
 * current block from the attributes and the pane data, then creates the controls and applies the
 * settings, which needs the grid to exist. All painting goes through PaintView, which gathers the
 * list's state into one record for the drawing functions. A timer advances a tick against which
 * each row's last change is aged, and a row whose marks have run out is drawn once more without
 * them. The row factor, selected-row flags and bid/ask enlargement are shared by all lists and
 * refreshed by MakeFonts.
 */
#include "quotelists/TReport.h"

#include <cstring>
#include <strings.h>

#include "foundation/ConfigureMgr.h"
#include "foundation/ThemeSettings.h"
#include "marketdata/BlockTables.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "netclient/NetMessages.h"
#include "netclient/RankingReply.h"
#include "quotelists/SortReply.h"
#include "quotelists/QuoteChangeTick.h"
#include "views/DefaultViewAttr.h"
#include "views/PaneRequests.h"
#include "views/ViewFactory.h"
#include "views/ViewFonts.h"
#include "views/ViewFrame.h"
#include "views/ViewMessages.h"
#include "views/ViewPage.h"

using vexon::controls::TMsgDrawGrid;
using vexon::controls::TVexoTabSet;

namespace {

// Shared by every quote list: the current row's height over the others'.
double g_rowFactor = 1.0;
// Shared by every quote list too: the selected-row flags and the bid/ask
// enlargement, taken from the settings whenever a list applies them (the
// display options have every list do so after a change), not per paint.
uint32_t g_selectedRowFlags = kSelectedRowBackground;
int g_bidAskZoom = 0;

// The charset field carries style bits here: 1 bold, 2 italic, 4 underline, 8 strikeout, so 5
// gives a bold underlined font. Callers pass a negative height, which CreateFontA takes as
// character height without the internal leading.
HFONT MakeFont(const FontEntry &entry, int height, const char *face) {
  const uint8_t style = entry.charset;  // the style bits
  return CreateFontA(height, 0, 0, 0, (style & 0x1) ? 700 : 400, (style & 0x2) ? 1 : 0, (style & 0x4) ? 1 : 0,
                     (style & 0x8) ? 1 : 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     FF_SWISS, face);
}

int TextHeight(HDC dc, HFONT font, const char *text) { return TextExtent(dc, text, font).cy; }

}  // namespace

double TReport::RowFactor() const { return g_rowFactor; }

TReport::TReport(CViewPage *page, const VIEW_ATTR_15 *attr, MVCDATA_16 *data, EArray<VIEW_ATTR_15> *history,
                 MVNODE *node)
    : TChildView(page, attr, data, history, node) {
  selectFirst_ = 0;
  if (attr) Attr = *attr;
  else SetDefaultViewAttr(kReportViewKind, Attr);
  Attr.LoadUiFlags();
  // The pane's tabs and columns are the list's; a pane data that holds none
  // (a new page's pane) takes the attributes' instead of emptying them.
  if (Data && Data->tabCount > 0) {
    // The counts are capped before they are used, because the loops below index the fixed arrays
    // by them.
    Attr.tabCount = Data->tabCount > kMaxReportTabs ? kMaxReportTabs : Data->tabCount;
    std::memcpy(Attr.tabIds, Data->tabIds, sizeof Attr.tabIds);
    Attr.currentBlock = Data->currentBlock;
  }
  if (Data && Data->columnCount > 0) {
    Attr.columnCount = Data->columnCount > 128 ? 128 : Data->columnCount;
    std::memcpy(Attr.columns, Data->columns, sizeof Attr.columns);
    Attr.sortColumn = Data->sortColumn;
    Attr.fixedColumns = Data->fixedColumns;
  }
  if (Attr.tabCount > kMaxReportTabs) Attr.tabCount = kMaxReportTabs;
  bool current = false;
  // The tab ids are 16 bits wide and the current block is wider, so it is narrowed for the
  // comparison. A current block that is not among the tabs gives way to the first tab.
  for (uint32_t i = 0; i < Attr.tabCount; ++i) current |= Attr.tabIds[i] == static_cast<uint16_t>(Attr.currentBlock);
  if (!current && Attr.tabCount) Attr.currentBlock = Attr.tabIds[0];

  // The tab of the instrument: the current block's, another tab's, or a new one.
  const STKPTR key = KeyOf(Attr.stock);
  // Matches on market and index alone. An unknown block, or one without members, counts as not
  // holding the instrument.
  auto holds = [&](int id) {
    const BLOCK *b = FindBlockById(id);
    if (!b || !b->members) return false;
    for (int i = 0; i < b->memberCount; ++i)
      if (static_cast<uint16_t>(b->members[i].market) == key.market &&
          static_cast<uint16_t>(b->members[i].index) == key.index)
        return true;
    return false;
  };
  if (!holds(Attr.currentBlock)) {
    bool found = false;
    for (uint32_t i = 0; i < Attr.tabCount && !found; ++i)
      if (holds(Attr.tabIds[i])) {
        Attr.currentBlock = Attr.tabIds[i];
        found = true;
      }
    if (!found && GetStockInfo(key)) {
      // The new tab goes behind the others: with 3 tabs it takes place 3 and the count becomes 4.
      // When the tabs are full it replaces the last one and the count stays.
      const uint32_t at = Attr.tabCount >= kMaxReportTabs ? kMaxReportTabs - 1 : Attr.tabCount;
      const int id = FindBlockOfStock(key);
      Attr.tabIds[at] = static_cast<uint16_t>(id);
      Attr.tabCount = at + 1;
      Attr.currentBlock = id;
    }
  }
  // The page saves the pane data: it keeps the tabs the list opens with.
  if (Data) {
    Data->tabCount = Attr.tabCount;
    std::memcpy(Data->tabIds, Attr.tabIds, sizeof Data->tabIds);
    Data->currentBlock = Attr.currentBlock;
  }

  CViewFrame *frame = ViewFrame();
  gridLines_ = frame && frame->ReportGridding() ? 1 : 0;
  invertDisplay_ = ConfigureMgr::Instance()->ReadInt(4, "Parameter", "InvertDisplay", 0);

  SetBorderStyle(bsNone);
  ToolPanel = new TPanel(this);
  ToolPanel->SetParent(this);
  ToolPanel->SetAlign(alBottom);
  ToolPanel->SetHeight(22);
  Tabs = new TVexoTabSet(ToolPanel);
  Tabs->SetParent(ToolPanel);
  Tabs->SetAlign(alClient);
  Tabs->OnChange = [this](TObject *sender, int tab, bool &allow) { TabsChange(sender, tab, allow); };
  DrawGrid1 = new TMsgDrawGrid(this);
  DrawGrid1->ScrollBars = ssNone;  // the list's own bars scroll it
  DrawGrid1->SetParent(this);
  DrawGrid1->SetAlign(alClient);
  DrawGrid1->SetColCount(9);
  DrawGrid1->SetDefaultColWidth(80);
  DrawGrid1->SetDefaultRowHeight(20);
  DrawGrid1->SetFixedCols(0);
  DrawGrid1->DefaultDrawing = false;
  DrawGrid1->OnDrawCell = [this](TObject *s, int c, int r, RECT rect, TGridDrawState st) {
    DrawGrid1DrawCell(s, c, r, rect, st);
  };
  BuildInputControls();
  Timer1 = new TTimer(this);
  Timer1->SetInterval(100);
  Timer1->OnTimer = [this](TObject *sender) { Timer1Timer(sender); };
  OnClose = [this](TObject *sender, TCloseAction &action) { ReportFormClose(sender, action); };

  // Remembered across ApplySettings, which can set up the columns anew. It is put back only if
  // that column is still in the list, so the list never sorts by a column it does not hold.
  const uint32_t sortColumn = Attr.sortColumn;
  ApplySettings();
  if (sortColumn)
    for (uint32_t i = 0; i < Attr.columnCount; ++i)
      if (Attr.columns[i] == sortColumn) Attr.sortColumn = sortColumn;
  sortDirection_ = 1;
  sortRequest_ = 0;
  BuildCommands();
  UpdateHotKeyCaptions();
}

// Also reached after ReportFormClose. DeleteFonts nulls what it deletes, so the second call finds
// nothing left to do.
TReport::~TReport() {
  RevokeDropTarget();
  DeleteFonts();
}

void TReport::ReportFormClose(TObject *sender, TCloseAction &action) {
  // Stopped first, so that no tick repaints a row with fonts that are about to be deleted.
  if (Timer1) Timer1->SetEnabled(false);
  RevokeDropTarget();
  DeleteFonts();
  ChildViewClose(sender, action);
}

void TReport::DeleteFonts() {
  for (HFONT *f : {&nameFont_, &numberFont_, &titleFont_, &enlargedFont_}) {
    if (*f) DeleteObject(*f);
    *f = nullptr;
  }
}

void TReport::MakeFonts() {
  DeleteFonts();
  // Zoom step 1 is the theme's own size, and each further step adds one: size 14 at step 3 gives
  // height -16.
  const int zoom = Attr.zoomStep < 1 ? 1 : Attr.zoomStep;
  const FontEntry &f12 = ThemeFonts[11], &f13 = ThemeFonts[12], &f14 = ThemeFonts[13];
  nameFont_ = MakeFont(f12, -(f12.size + zoom - 1), f12.face);
  numberFont_ = MakeFont(f13, -(f13.size + zoom - 1), f13.face);
  titleFont_ = MakeFont(f14, -(f14.size + zoom - 1), f14.face);
  const int enlarge = ConfigureMgr::Instance()->ReadInt(3, "UI", "BSZoom2", 0);
  g_bidAskZoom = enlarge;
  g_selectedRowFlags = static_cast<uint32_t>(ConfigureMgr::Instance()->ReadInt(3, "UI", "SelectedRowParam", 1));
  // System and Fixedsys are bitmap fonts that scale badly, so the enlarged figures use Arial
  // instead, three units larger.
  const bool system = strcasecmp(f13.face, "System") == 0 || strcasecmp(f13.face, "Fixedsys") == 0;
  const int r = system ? 1 : 0;
  // With size 14, zoom step 1 and enlargement 4 the height is 18, or 21 when Arial stands in. A
  // negative enlargement counts as 0.
  enlargedFont_ = MakeFont(f13, -(f13.size + zoom + (enlarge > 0 ? enlarge : 0) + 3 * r - 1), system ? "Arial" : f13.face);
  // Without enlargement the current row is as high as the others. The reset also clears the factor
  // left by an earlier setting.
  g_rowFactor = 1.0;
  if (enlarge > 0) {
    HDC dc = GetDC(Handle());
    int others = TextHeight(dc, nameFont_, "字");
    if (int h = TextHeight(dc, titleFont_, "字"); h > others) others = h;
    if (int h = TextHeight(dc, numberFont_, "8"); h > others) others = h;
    // The tallest of the three normal fonts sets the ordinary row. With an enlarged height of 30
    // and 20 for the others, the factor is 38 / 26, about 1.46.
    g_rowFactor = static_cast<double>(TextHeight(dc, enlargedFont_, "8") + 8) / (others + 6);
    ReleaseDC(Handle(), dc);
  }
}

void TReport::ApplySettings() {
  // Fonts come first, because MakeFonts works out the row factor that sets the current row's
  // height below.
  MakeFonts();
  if (currentBlock_) ApplyColumnScheme();
  SetColor(ThemeColors[16]);
  DrawGrid1->SetColor(ThemeColors[16]);
  DrawGrid1->Invalidate();
  // Row 0 holds the titles and keeps its height, so only a data row inside the grid is stretched.
  if (DrawGrid1->Row() >= 1 && DrawGrid1->Row() < DrawGrid1->RowCount())
    DrawGrid1->SetRowHeights(DrawGrid1->Row(), static_cast<int>(DrawGrid1->DefaultRowHeight() * g_rowFactor));
  TMultiViewChild::ApplySettings();
}

// Takes a record number counted from 0, not a grid row. Out of range it returns false and leaves
// the output as it was.
bool TReport::GetPaintRow(int record, QuotePaintRow &out) const {
  if (record < 0 || record >= rows_.Count()) return false;
  const QuoteRow &r = rows_.Rows()[record];
  out.market = r.market;
  out.cls = r.cls;
  out.index = r.index;
  out.changeTick = r.changeTick;
  out.changeFlags = r.changeFlags;
  return true;
}

// Collects what one paint needs. The context stays the caller's to release, and the record points
// into this list, so it should be used at once and not kept.
QuoteListView TReport::PaintView(HDC dc) const {
  QuoteListView v;
  v.dc = dc;
  v.columnIds = columnIds_;
  v.columnWidths = columnWidths_;
  v.columnCount = DrawGrid1->ColCount();
  v.fixedColumns = DrawGrid1->FixedCols();
  v.leftColumn = DrawGrid1->LeftCol();
  v.visibleColumns = DrawGrid1->VisibleColCount();
  v.fixedRows = DrawGrid1->FixedRows();
  v.topRow = DrawGrid1->TopRow();
  v.visibleRows = DrawGrid1->VisibleRowCount();
  v.currentRow = DrawGrid1->Row();
  v.defaultRowHeight = DrawGrid1->DefaultRowHeight();
  v.rowFactor = g_rowFactor;
  v.width = DrawGrid1->ClientWidth();
  v.lineWidth = DrawGrid1->GridLineWidth();
  v.rows = this;
  v.rowCount = DrawGrid1->RowCount();
  v.tick = tick_;
  v.sortColumn = static_cast<int>(Attr.sortColumn);
  v.sortDirection = sortDirection_;
  // Without a current block the market is -1.
  v.blockMarket = currentBlock_ ? currentBlock_->market : -1;
  v.gridLines = gridLines_ != 0;
  v.invertDisplay = invertDisplay_ != 0;
  v.selectedRowFlags = g_selectedRowFlags;
  v.bidAskZoom = g_bidAskZoom;
  v.nameFont = nameFont_;
  v.numberFont = numberFont_;
  v.titleFont = titleFont_;
  v.enlargedFont = enlargedFont_;
  // The pens stay with the list between paints. Apply is not a const method, which is why this
  // const method needs the cast.
  const_cast<QuoteListPens &>(pens_).Apply(v);
  return v;
}

void TReport::DrawGrid1DrawCell(TObject *, int col, int row, RECT rect, TGridDrawState) {
  const QuoteListView v = PaintView(DrawGrid1->Canvas()->Handle());
  DrawQuoteCell(v, col, row, rect);
}

void TReport::RedrawRow(int row, bool onlyVisible) {
  if (!DrawGrid1->HandleAllocated()) return;
  // A quote for a row out of sight paints nothing: ask nothing of the
  // context or the settings for it.
  if (onlyVisible) {
    const int top = DrawGrid1->TopRow();
    // The row just past the fully visible ones is let through, as it may be partly in sight: with
    // top row 1 and 20 visible rows, rows 1 to 21 are painted.
    if (row < top || row > top + DrawGrid1->VisibleRowCount()) return;
  }
  HDC dc = GetDC(DrawGrid1->Handle());
  RedrawQuoteRow(PaintView(dc), row, onlyVisible);
  ReleaseDC(DrawGrid1->Handle(), dc);
}

void TReport::RedrawFastChangeColumn() {
  if (!DrawGrid1->HandleAllocated()) return;
  HDC dc = GetDC(DrawGrid1->Handle());
  RedrawQuoteColumn(PaintView(dc), 21);
  ReleaseDC(DrawGrid1->Handle(), dc);
}

// Takes a grid row, where row 1 is record 0 because the titles fill row 0. The answer has a side
// effect: once a change has aged out, its marks are cleared.
bool TReport::IsChangeFresh(int row) {
  if (row < 1 || row > rows_.Count()) return false;
  // The leading :: calls the free function; without it the name would find this method.
  if (::IsChangeFresh(tick_, rows_.At(row - 1).changeTick)) return true;
  rows_.ClearChange(row - 1);
  return false;
}

bool TReport::IsFieldChanged(int columnId, int row) {
  if (row < 1 || row > rows_.Count()) return false;
  const QuoteRow &r = rows_.At(row - 1);
  // The column's flag is tested first, so asking about an unmarked column does not age the row.
  return (r.changeFlags & ChangeFlagOfColumn(columnId)) != 0 && IsChangeFresh(row);
}

void TReport::Timer1Timer(TObject *) {
  tick_ = NextChangeTick(tick_);
  const int top = DrawGrid1->TopRow();
  // One more than the visible count, to take in a row partly shown at the bottom.
  int n = DrawGrid1->VisibleRowCount() + 1;
  if (n > DrawGrid1->RowCount()) n = DrawGrid1->RowCount();
  for (int row = top; row < top + n; ++row) {
    if (row < 1 || row > rows_.Count()) continue;
    // IsChangeFresh clears the marks as it reports them stale, so the redraw shows the row without
    // them. Rows scrolled out of sight are not aged here; they wait until they are shown or asked
    // about.
    if (rows_.At(row - 1).changeFlags != 0 && !IsChangeFresh(row)) RedrawRow(row, false);
  }
}

void TReport::SelectGridRow(int row) {
  const int old = DrawGrid1->Row();
  // The row being left gets its normal height back first. Its number is checked because the grid
  // may have fewer rows by now.
  if (old >= 0 && old < DrawGrid1->RowCount()) DrawGrid1->SetRowHeights(old, DrawGrid1->DefaultRowHeight());
  DrawGrid1->SetRow(row);
  // The fraction is dropped: a default height of 20 at factor 1.46 gives 29.
  DrawGrid1->SetRowHeights(row, static_cast<int>(DrawGrid1->DefaultRowHeight() * g_rowFactor));
}

void TReport::SyncFrameInstrument() {
  if (CViewFrame *frame = ViewFrame()) frame->SetOrderContract(KeyOf(Attr.stock), 1);
}

void TReport::UpdateCycleButtons() { TMultiViewChild::UpdateCycleButtons(); }

void TReport::WndProc(TMessage &message) {
  switch (message.Msg) {
    case WM_SORT_REPLY:
      ApplySortReply(message.WParam, message.LParam);
      return;
    case WM_SORT_BY_COLUMN:
      // A sort asked for by message starts in direction 1, whatever direction the list had before.
      selectFirst_ = 1;
      sortDirection_ = 1;
      Attr.sortColumn = static_cast<uint32_t>(message.WParam);
      ++sortRequest_;
      SortRows(1);
      return;
    case WM_DROP_INSTRUMENT:
      Activate();
      // The drop point arrives as two signed 16-bit halves. The casts keep negative positions
      // negative: 0xFFFF becomes -1, not 65535.
      message.Result = DropInstrument(static_cast<uint32_t>(message.WParam),
                                      static_cast<int16_t>(message.LParam & 0xFFFF),
                                      static_cast<int16_t>((message.LParam >> 16) & 0xFFFF));
      return;
    default:
      TChildView::WndProc(message);
  }
}

namespace {

// The token is a pane's request id, not a pointer, so a list closed in the meantime is looked up
// and not found instead of being called. The cast also passes over panes of another kind.
void RedrawFastChangeOf(void *token) {
  const intptr_t id = reinterpret_cast<intptr_t>(token);
  // A pointer can hold more than 32 bits, so ids that would change in the narrowing are refused.
  if (id <= 0 || id > INT32_MAX) return;
  if (auto *view = dynamic_cast<TReport *>(FindPaneByRequestId(static_cast<int32_t>(id)))) view->RedrawFastChangeColumn();
}

}  // namespace

TMultiViewChild *MakeReport(CViewPage *page, const VIEW_ATTR_15 &attr, MVCDATA_16 *data,
                            EArray<VIEW_ATTR_15> *history, MVNODE *node) {
  return new TReport(page, &attr, data, history, node);
}

void InstallReportHooks() {
  RegisterViewKind(kReportViewKind, MakeReport);
  // The current hooks are copied and set back with one changed, so the others stay installed.
  RankingViews views = GetRankingViews();
  views.redrawFastChange = RedrawFastChangeOf;
  SetRankingViews(views);
}
