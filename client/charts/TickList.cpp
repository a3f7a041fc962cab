// The tick list, page "笔" of the information panel: the day's ticks with
// their natures, filtered to big orders when a threshold is set, following
// the newest tick or frozen for browsing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "charts/ShownInstrument.h"
#include "charts/TDrawView.h"
#include "foundation/FencedHeap.h"
#include "marketdata/ReferMgr.h"
#include "foundation/ThemeSettings.h"
#include "charts/PriceVolumeDistribution.h"
#include "marketdata/DataAgent.h"
#include "platform/vcl/Grids.h"
#include "views/ViewFonts.h"
#include "views/ViewHelpers.h"

namespace {

// Theme colours are numbered from 1 while the array starts at 0, so Colour(21) reads
// ThemeColors[20].
COLORREF Colour(int number) { return ThemeColors[number - 1]; }

COLORREF SideColour(uint8_t side) { return side == 1 ? Colour(21) : side == 2 ? Colour(19) : Colour(20); }

SIZE Measure(HDC dc, HFONT font, const char *text) { return TextExtent(dc, text, font); }

// The seconds of a tick in the same minute as the one before.
HFONT SecondsFont() {
  // Created at the first call and shared by all later ones; callers must not delete it.
  static HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "宋体");
  return font;
}

// The nature indexes both tables directly, so their order must follow the values of TradeNature.
const char *NatureText(TradeNature nature, bool kind5) {
  static constexpr const char *kFutures[] = {"多换", "空换", "双开", "双平", "多开", "空开", "多平", "空平"};
  static constexpr const char *kKind5[] = {"多换", "空换", "双订", "双转", "多订", "空订", "多转", "空转"};
  return (kind5 ? kKind5 : kFutures)[nature];
}

// Futures and kind-5 markets show the change of open interest and the
// nature; every other instrument, and an index, time, price and volume.
bool HasInterestColumns(const ShownInstrument &s) { return !s.index && (s.marketKind == 1 || s.marketKind == 5); }

// The previous font is put back afterwards, but the text colour stays as set here.
void CellText(HDC dc, const RECT &cell, const char *text, HFONT font, COLORREF colour, int alignment, int x = 0) {
  HGDIOBJ old = SelectObject(dc, font);
  SetTextColor(dc, colour);
  TDrawView::DrawGridText(dc, cell, text, alignment, x);
  SelectObject(dc, old);
}

void Line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

// Minutes since midnight after the hour is moved to the reference zone: 9:31 gives 571. The hour
// is not wrapped at 24, so an hour of 25 still compares as later than 23.
int ClockMinutes(const CReferMgr *refer, int marketIndex, uint32_t time) {
  return refer->MarketHourToRefer(marketIndex, static_cast<int32_t>(TickHour(time))) * 60 +
         static_cast<int>(TickMinute(time));
}

}  // namespace

// The handlers capture this view, so the grid must raise no event once the view is gone.
void TDrawView::BindTickList() {
  TStringGrid *grid = StringGrid1;
  grid->OnDrawCell = [this](TObject *s, int c, int r, RECT rect, TGridDrawState st) {
    StringGrid1DrawCell(s, c, r, rect, st);
  };
  grid->OnSelectCell = [this](TObject *s, int c, int r, bool &can) { StringGrid1SelectCell(s, c, r, can); };
  grid->OnTopLeftChanged = [this](TObject *s) { StringGrid1TopLeftChanged(s); };
  grid->OnMouseDown = [this](TObject *s, TMouseButton b, TShiftState sh, int x, int y) {
    StringGrid1MouseDown(s, b, sh, x, y);
  };
  grid->OnDblClick = [this](TObject *s) { StringGrid1DblClick(s); };
}

// The whole day's subscription wins over the latest ticks, even while it has no data yet; the list
// is then empty. The pointer leads into the agent's data, not to a copy, and is null exactly when
// count is 0.
const TICKREC *TDrawView::TickListSeries(int &count) const {
  count = 0;
  const int slot = tickSlot != -1 ? tickSlot : latestTickSlot;
  const uint8_t *records = slot != -1 ? GetDataAgentData(slot, count) : nullptr;
  if (!records || count <= 0) {
    count = 0;
    return nullptr;
  }
  return reinterpret_cast<const TICKREC *>(records);
}

// Maps a grid row to an index in the tick series, -1 for the caption row and rows past the list.
// With 5 ticks shown, row 1 is position 4 when the newest is on top and position 0 otherwise.
// Under a big-order filter that position is looked up in the marks left by LoadTickList, so a
// changed threshold needs a reload before rows are mapped.
int TDrawView::TickAtRow(int row) const {
  const int n = tickListShown;
  if (row < 1 || row > n) return -1;
  const int shown = (Attr.uiFlags & 0x1) ? n - row : row - 1;
  return bigOrderVolume >= 2 ? tickRowMarks[shown] : shown;
}

void TDrawView::SubscribeAllTicks() {
  if (tickSlot != -1) return;
  tickSlot = SubscribeDataAgent(ShownInstrument(Attr).key, 1, 0, reinterpret_cast<intptr_t>(Handle()), 0);
}

void TDrawView::ScrollTickListToNewest() {
  TStringGrid *grid = StringGrid1;
  const int n = tickListShown;
  if (Attr.uiFlags & 0x1) {
    PlaceGridRows(grid, 1, 1);
    return;
  }
  const int rowHeight = std::max(1, grid->DefaultRowHeight());
  const int visible = std::max(1, grid->Height() / rowHeight);
  // The caption row takes one of the visible places, hence the extra 1. With 100 ticks and 20
  // visible rows the top row is 102 - 20 = 82, and rows 82 to 100 fill the 19 places below the
  // caption.
  PlaceGridRows(grid, n + 1 + (n >= 1 ? 1 : 0) - std::min(n + 1, visible), n);
}

// Lays out the columns, rebuilds the map from rows to ticks, sets the row count and then moves to
// the newest tick. While the user browses, the position is left alone unless force is set.
void TDrawView::LoadTickList(bool force) {
  TStringGrid *grid = StringGrid1;
  const ShownInstrument s(Attr);

  HDC dc = GetDC(Handle());
  const SIZE digit = Measure(dc, ViewFonts.font05, "0");
  const SIZE wide = Measure(dc, ViewFonts.font04, "芝");
  ReleaseDC(Handle(), dc);
  const int rowHeight = std::max(digit.cy, wide.cy) + 6;
  grid->Options |= goRowSelect;
  if (rowHeight != grid->DefaultRowHeight()) {
    grid->SetDefaultRowHeight(rowHeight);
    Panel1Resize(Panel1);
  }

  const int c = wide.cx, d = digit.cx;
  // Five digits hold a time such as 09:31, three wide characters a caption such as 交易所; one more
  // digit is the margin.
  const int timeWidth = std::max(3 * c, 5 * d) + d;
  if (!HasInterestColumns(s)) {
    grid->SetColCount(3);
    // The two other columns share what the time column leaves: a panel of 200 with a time column
    // of 60 gives 69 each. A panel that is too narrow gives 0, not a negative width.
    const int half = std::max(0, (Panel1->Width() - timeWidth - 2) / 2);
    grid->SetColWidths(0, timeWidth);
    grid->SetColWidths(1, half);
    grid->SetColWidths(2, half);
  } else {
    const bool kind5 = s.marketKind == 5;
    const int volume = std::max(2 * c, (kind5 ? 8 : 5) * d) + d;
    grid->SetColCount(5);
    grid->SetColWidths(0, timeWidth);
    grid->SetColWidths(1, std::max(2 * c, 9 * d) + d + 1);
    grid->SetColWidths(2, volume);
    // Kind 5 hides this column by zero width instead of dropping it, so the column numbers used in
    // drawing hold for both kinds.
    grid->SetColWidths(3, kind5 ? 0 : volume);
    grid->SetColWidths(4, 2 * c + d);
  }

  // A list of whole rows never scrolls sideways.
  grid->SetLeftCol(0);

  int count = 0;
  const TICKREC *ticks = TickListSeries(count);
  int n = count;
  if (bigOrderVolume >= 2) {
    n = 0;
    // The threshold is in displayed units and the ticks in raw volume: 50 with a volume unit of
    // 100 keeps ticks from 5000 up. A setting below 2 means no filter.
    const double threshold = static_cast<double>(bigOrderVolume) * static_cast<double>(s.volumeUnit);
    for (int i = 0; i < count; ++i) {
      if (ticks[i].volume < threshold) continue;
      if (n >= tickRowMarkCapacity) {
        // Doubling; without room the list shows the big orders found so far.
        const int grown = std::max(kTickRowMarkCount, tickRowMarkCapacity * 2);
        auto *bigger = static_cast<int32_t *>(MemAlloc(sizeof(int32_t) * static_cast<size_t>(grown)));
        if (!bigger) break;
        if (tickRowMarks) std::memcpy(bigger, tickRowMarks, sizeof(int32_t) * static_cast<size_t>(n));
        MemFree(tickRowMarks);
        tickRowMarks = bigger;
        tickRowMarkCapacity = grown;
      }
      // The marks are tick indices in ascending order; the time column relies on this to find the
      // tick shown before.
      tickRowMarks[n++] = i;
    }
  }
  tickListShown = n;

  // A VCL grid must have more rows than fixed rows, so the row count is raised before the caption
  // is fixed, and the caption is released before the count drops to 1.
  if (n >= 1) {
    grid->SetRowCount(n + 1);
    grid->SetFixedRows(1);
  } else {
    grid->SetFixedRows(0);
    grid->SetRowCount(1);
  }
  if (tickListBrowsing && !force) {
    grid->Invalidate();
    return;
  }
  ScrollTickListToNewest();
  grid->Invalidate();
}

// Paints the background first, so a cell that has nothing to show, or whose tick is no longer
// there, is still cleared.
void TDrawView::StringGrid1DrawCell(TObject *, int col, int row, RECT rect, uint8_t) {
  TStringGrid *grid = StringGrid1;
  HDC dc = grid->Canvas()->Handle();
  HBRUSH fill = CreateSolidBrush(Colour(1));
  FillRect(dc, &rect, fill);
  DeleteObject(fill);
  if (Panel1->Height() <= quoteBoxHeight) return;
  SetBkMode(dc, TRANSPARENT);

  const ShownInstrument s(Attr);
  const bool interest = HasInterestColumns(s);
  const bool kind5 = s.marketKind == 5;
  const int marketIndex = s.info ? s.info->market : 0;
  CReferMgr *refer = CReferMgr::Instance();
  char text[64] = "";

  if (row == 0) {
    const char *caption = nullptr;
    switch (col) {
      case 0: {
        // The zone name 交易所 stands for the exchange's own time, so the caption then names the zone
        // of this instrument's market.
        const char *zone = refer->GetReferName(refer->GetCurrent());
        if (std::strcmp(zone, "交易所") == 0) {
          refer->GetMarketZoneName(marketIndex, text, sizeof text);
          text[sizeof text - 1] = 0;
        } else {
          std::snprintf(text, sizeof text, "%s", zone);
        }
        CellText(dc, rect, text, ViewFonts.font04, Colour(55), 1);
        break;
      }
      case 1: caption = "价格"; break;
      case 2:
        if (!s.index) caption = bigOrderVolume >= 2 ? "√大单" : kind5 ? "现量" : "现手";
        break;
      case 3:
        if (interest) caption = kind5 ? "订差" : "仓差";
        break;
      case 4:
        if (interest) caption = "性质";
        break;
      default: break;
    }
    if (caption) CellText(dc, rect, caption, ViewFonts.font04, Colour(55), 2);
    return;
  }

  int count = 0;
  const TICKREC *ticks = TickListSeries(count);
  const int at = TickAtRow(row);
  // The row map dates from the last load while the series is fetched anew here, so an index may
  // lie past a series that has since become shorter.
  if (!ticks || at < 0 || at >= count) return;
  const TICKREC &tick = ticks[at];

  switch (col) {
    case 0: {
      const bool newestTop = Attr.uiFlags & 0x1;
      // The earliest tick in view is on the bottom row when the newest is on top, otherwise on the
      // top row. That row carries the full time, so the seconds beside it can always be placed in
      // a minute.
      const int lastVisible = std::min(grid->TopRow() + std::max(1, grid->VisibleRowCount()) - 1, grid->RowCount() - 1);
      const int firstInView = newestTop ? lastVisible : grid->TopRow();
      const int shown = newestTop ? tickListShown - row : row - 1;
      const int minutes = ClockMinutes(refer, marketIndex, tick.time);
      // Position 0 has no tick before it; settling it here also keeps shown - 1 from indexing
      // below the marks.
      bool whole = row == firstInView || shown == 0;
      if (!whole) {
        const int before = bigOrderVolume >= 2 ? tickRowMarks[shown - 1] : shown - 1;
        // Only a later minute than that of the tick shown before is written out: 09:31:05 followed
        // by 09:31:20 reads 09:31 and then :20.
        whole = minutes > ClockMinutes(refer, marketIndex, ticks[before].time);
      }
      if (whole) {
        // A night hour after midnight is read on the clock.
        std::snprintf(text, sizeof text, "%02d:%02d", minutes / 60 % 24, minutes % 60);
        CellText(dc, rect, text, ViewFonts.font05, Colour(31), 1);
      } else {
        std::snprintf(text, sizeof text, ":%02d", static_cast<int>(TickSecond(tick.time)));
        CellText(dc, rect, text, SecondsFont(), Colour(31), 2, -9);
      }
      break;
    }
    case 1: {
      const double factor = displayConverted ? displayFactor : 1.0;
      const int decimals = std::clamp(displayConverted ? displayDecimals : s.decimals, 0, 9);
      char format[16];
      // Builds the format for the price: 2 decimals give "%.2f".
      std::snprintf(format, sizeof format, "%%.%df", decimals);
      std::snprintf(text, sizeof text, format, tick.price * factor / s.priceUnit);
      // The colour compares the raw price with the reference price, so converting the displayed
      // figure does not change it.
      CellText(dc, rect, text, ViewFonts.font05, GetPriceColor(tick.price, GetReferencePrice(s.info)), 2);
      break;
    }
    case 2:
      if (s.index) break;
      std::snprintf(text, sizeof text, "%.0f", tick.volume / static_cast<double>(s.volumeUnit));
      CellText(dc, rect, text, ViewFonts.font05, SideColour(tick.direction), 2);
      break;
    case 3:
    case 4: {
      if (!interest) break;
      // The latest ticks begin anywhere in the day: their first has no
      // tick before it to compare with.
      if (at == 0 && tickSlot == -1) break;
      const STKREAL *real = GetStockRealData(s.key);
      // The comparison is with the tick just before in the day, even under a big-order filter,
      // where the row above may be a much older tick. The day's first tick is compared with the
      // previous open interest, or with 0 when there is no quote.
      const double before = at > 0 ? ticks[at - 1].openInterest : real ? real->preOpenInterest : 0;
      const double change = static_cast<double>(tick.openInterest) - before;
      if (col == 3) {
        std::snprintf(text, sizeof text, "%+.0f", change);
        CellText(dc, rect, text, ViewFonts.font05, Colour(33), 2);
      } else {
        const auto lots = static_cast<int64_t>(std::trunc(tick.volume / static_cast<double>(s.volumeUnit)));
        const TradeNature nature = ClassifyTrade(static_cast<int64_t>(change), lots, tick.direction);
        CellText(dc, rect, NatureText(nature, kind5), ViewFonts.font04, SideColour(tick.direction), 2);
      }
      break;
    }
    default: break;
  }

  // Frames the browsed row two pixels thick. Each cell draws its top and bottom edges, but only
  // the outer columns draw a side, so the cells join into one frame.
  if (tickListBrowsing && row == grid->Row()) {
    HPEN pen = CreatePen(PS_SOLID, 1, Colour(33));
    HGDIOBJ old = SelectObject(dc, pen);
    for (int i = 0; i < 2; ++i) {
      Line(dc, rect.left, rect.top + i, rect.right, rect.top + i);
      Line(dc, rect.left, rect.bottom - 1 - i, rect.right, rect.bottom - 1 - i);
      if (col == 0) Line(dc, rect.left + i, rect.top, rect.left + i, rect.bottom);
      if (col == grid->ColCount() - 1) Line(dc, rect.right - 1 - i, rect.top, rect.right - 1 - i, rect.bottom);
    }
    // The pen must leave the device context before it is deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
  }
}

// Remembers in Tag how far the selected row lies below the top row, so that
// StringGrid1TopLeftChanged can keep the selection at the same height on screen. With 20 visible
// rows and one caption row the offset is held to 0 to 18.
void TDrawView::StringGrid1SelectCell(TObject *, int, int row, bool &) {
  TStringGrid *grid = StringGrid1;
  const int rowHeight = std::max(1, grid->DefaultRowHeight());
  const int page = std::min(std::max(1, grid->Height() / rowHeight), grid->RowCount()) - grid->FixedRows();
  int offset = row - grid->TopRow();
  if (offset >= page) offset = page - 1;
  grid->Tag = std::max(0, offset);
}

void TDrawView::StringGrid1TopLeftChanged(TObject *) {
  if (!tickListBrowsing) return;
  TStringGrid *grid = StringGrid1;
  // Held inside the rows in view too: a row below them would scroll the
  // grid again and walk the list to its end.
  const int inView = grid->TopRow() + std::max(1, grid->VisibleRowCount()) - 1;
  // With Tag 3, scrolling the top row to 40 selects row 43.
  grid->SetRow(std::min({grid->TopRow() + static_cast<int>(grid->Tag), inView, grid->RowCount() - 1}));
}

void TDrawView::StringGrid1MouseDown(TObject *, TMouseButton button, TShiftState, int x, int y) {
  Activate();
  if (button == mbRight) {
    const POINT screen = StringGrid1->ClientToScreen(POINT{x, y});
    PopupContextMenu(screen.x, screen.y);
    return;
  }
  // An index has no volume column, so its caption cell has no big-order filter to offer.
  if (button != mbLeft || ShownInstrument(Attr).index) return;
  int col = -1, row = -1;
  StringGrid1->MouseToCell(x, y, col, row);
  if (row == 0 && col == 2) dadantiquClick(StringGrid1);
}

// Switches between following and browsing. Leaving browsing jumps back to the newest tick;
// entering it asks for the whole day if only the latest ticks are held.
void TDrawView::StringGrid1DblClick(TObject *) {
  tickListBrowsing = !tickListBrowsing;
  if (!tickListBrowsing) {
    ScrollTickListToNewest();
  } else if (tickSlot == -1) {
    // The whole day to browse instead of the latest ticks.
    SubscribeAllTicks();
    // Browsing is already on here, so without force the reload would keep a position that belonged
    // to the former series.
    LoadTickList(true);
  }
  StringGrid1->Invalidate();
}
