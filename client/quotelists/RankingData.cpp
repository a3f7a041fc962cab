/*
 * Turns the server's ranking replies into one figure per board member, then into panel rows, and
 * works out the grid's layout and selection moves. LoadRankMembers comes first, since a reply's
 * records carry over by position: record n belongs to key n. Keys already sorted would therefore
 * pair with the wrong records, and must be loaded again before the next reply is read.
 * ReadRankReply sets each figure through RankFigure, and MakeRankRow adds name, price and colour
 * flags from the market data.
 */
#include "quotelists/RankingData.h"

#include <cmath>
#include <cstring>

#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "platform/win/WinInput.h"
#include "quotelists/QuoteSort.h"
#include "quotelists/ReplyRecordBytes.h"
#include "views/QuoteColumns.h"

const RankBoard kRankBoards[6] = {{1000, "SHSE2"}, {1000, "SHSE3"}, {1000, "SHSE8"},
                                  {1001, "SZSE2"}, {1001, "SZSE3"}, {1001, "SZSE10"}};

const char *const kRankPanelTitles[kRankPanelCount] = {
    "今日涨幅排名▲", "5分钟涨幅排名▲", "今日委比排名▲", "今日跌幅排名▼",   "5分钟跌幅排名▼",
    "今日委比排名▼", "今日振幅排名▲",  "今日量比排名▲", "今日总金额排名▲"};

namespace {

// The chain runs 1, 6, 2, 3, 4, 5 and ends; the last number of a step is the column for the next
// request. Between them the steps fill each of the nine panels once.
const RankStep kSteps[] = {
    {1, 0, 3, 6, 21}, {6, 1, 4, 2, 20}, {2, 2, 5, 3, 12}, {3, 6, -1, 4, 13}, {4, 7, -1, 5, 8}, {5, 8, -1, 0, 0},
};

using replybytes::F64;
using replybytes::I32;

// The callers rule out a zero `before`; 1050 against 1000 gives 5.
double Change(double now, double before) { return (now - before) * 100.0 / before; }

// The first member stands for the whole board. When its record or market is not found both counts
// stay 0, which makes every volume ratio worked out from them 0.
RankMinutes MinutesOf(const STKPTR &first) {
  RankMinutes minutes;
  STKINFO *entry = GetStockInfo(first);
  if (!entry || first.market >= MarketCount || !MarketDataList[first.market]) return minutes;
  TMarketData *market = MarketDataList[first.market];
  if (const MKTCLASS *cls = market->GetClassInfo(entry)) minutes.perDay = cls->minutesPerDay;
  minutes.traded = market->ClassCurrentMinute(entry->cls);
  return minutes;
}

}  // namespace

int RankBoardBlockId(int board) {
  if (board < 0 || board >= 6) return -1;
  return GetClassBlockId(kRankBoards[board].marketId, kRankBoards[board].className);
}

bool IsRankBoardId(int blockId) {
  // A board that does not exist has id -1, so a negative id would otherwise match it.
  if (blockId < 0) return false;
  for (int b = 0; b < 6; ++b)
    if (RankBoardBlockId(b) == blockId) return true;
  return false;
}

bool RankPanelThreeDecimals(int panel) { return panel == 2 || panel == 5 || panel == 7; }

const RankStep *FindRankStep(int type) {
  for (const RankStep &step : kSteps)
    if (step.type == type) return &step;
  return nullptr;
}

// The figures start at byte 4 of a record. Type 3 has three 32-bit numbers after that, 4 + 12 = 16
// bytes; type 2 has two doubles, 4 + 16 = 20.
int RankRecordSize(int type) {
  switch (type) {
    case 1:
    case 6:
    case 5: return 12;
    case 2:
    case 4: return 20;
    case 3: return 16;
    default: return 0;
  }
}

double RankDefaultFigure(int type) {
  switch (type) {
    // Far below any real change, so the member goes last when the largest come first.
    case 1: return -kRankNoFigure;
    case 4: return 1.0;
    default: return 0.0;
  }
}

double RankFigure(int type, const uint8_t *r, const RankMinutes &minutes) {
  switch (type) {
    case 1: {
      const int32_t last = I32(r + 4), reference = I32(r + 8);
      return last != 0 && reference != 0 ? Change(last, reference) : -kRankNoFigure;
    }
    case 6: {
      const int32_t last = I32(r + 4), earlier = I32(r + 8);
      return earlier != 0 ? Change(last, earlier) : 0.0;
    }
    case 2: {
      const double bid = F64(r + 4), ask = F64(r + 12);
      // Bid 300 and ask 100 give 200 * 100 / 400 = 50; with both 0 the figure is 0.
      return bid + ask != 0 ? (bid - ask) * 100.0 / (bid + ask) : 0.0;
    }
    case 3: {
      const int32_t high = I32(r + 4), low = I32(r + 8), reference = I32(r + 12);
      // The cast makes the subtraction a double one, which cannot overflow 32 bits.
      return reference != 0 ? (static_cast<double>(high) - low) * 100.0 / reference : 0.0;
    }
    case 4: {
      const double volume = F64(r + 4), average = F64(r + 12);
      // Written as a negated range so that a NaN average also gives 1.
      if (!(average > 0.01 && average < 100000000.0)) return 1.0;
      // Today's volume per minute against the average day's. With 240 minutes a day, volume 1200,
      // average 2400 and 59 minutes traded: 240 * 1200 / 2400 / 60 = 2. The + 1 keeps the divisor
      // above 0 at minute 0.
      return minutes.perDay * volume / average / (minutes.traded + 1);
    }
    case 5: return F64(r + 4) * 0.0001;
    default: return 0.0;
  }
}

bool LoadRankMembers(const BLOCK *block, RankMembers &members) {
  // Cleared before the checks, so a failed load leaves no members of an earlier board.
  members.keys.clear();
  members.values.clear();
  if (!block || !block->members || block->memberCount <= 0) return false;
  const int count = block->memberCount < kMaxRankMembers ? block->memberCount : kMaxRankMembers;
  const uint8_t market = static_cast<uint8_t>(block->members[0].market);
  members.keys.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const BLKSTKPTR &m = block->members[i];
    members.keys.push_back(STKPTR(market, m.cls, static_cast<uint16_t>(m.index)));
  }
  members.values.assign(members.keys.size(), 0.0);
  return true;
}

bool ReadRankReply(int type, const uint8_t *data, size_t size, RankMembers &members) {
  const int recordSize = RankRecordSize(type);
  if (recordSize == 0 || members.keys.empty()) return false;
  members.values.assign(members.keys.size(), RankDefaultFigure(type));
  const RankMinutes minutes = type == 4 ? MinutesOf(members.keys[0]) : RankMinutes{};
  size_t at = 0;
  for (int i = 0; i < members.Count(); ++i, at += static_cast<size_t>(recordSize)) {
    // A partial record at the end is ignored: 30 bytes of type 1 serve two members, and the third
    // keeps -1e15.
    if (!data || at + static_cast<size_t>(recordSize) > size) break;
    const uint8_t *record = data + at;
    members.values[static_cast<size_t>(i)] = RankFigure(type, record, minutes);
    if (type != 1) continue;
    // The view's own prices stay; only those still missing are taken.
    if (STKREAL *real = GetStockRealData(members.keys[static_cast<size_t>(i)])) {
      // RecomputeChangeFromRealData reads these same two fields, so the type 1 reply has to be
      // read before it for the filled prices to count.
      if (real->last == 0) real->last = I32(record + 4);
      if (real->preSettle == 0) real->preSettle = I32(record + 8);
    }
  }
  return true;
}

void RecomputeChangeFromRealData(RankMembers &members) {
  for (int i = 0; i < members.Count(); ++i) {
    const STKREAL *real = GetStockRealData(members.keys[static_cast<size_t>(i)]);
    // The sign is opposite to the type 1 default: with the smallest first, +1e15 puts the member
    // last.
    double figure = kRankNoFigure;
    if (real && real->last != 0 && real->preSettle != 0) figure = Change(real->last, real->preSettle);
    members.values[static_cast<size_t>(i)] = figure;
  }
}

ISCI MakeRankRow(const STKPTR &key, double figure, int type) {
  ISCI row;
  // Leaves the name empty and the flags 0 when no record is found below.
  std::memset(&row, 0, sizeof row);
  if (const STKINFO *entry = GetStockInfo(key)) {
    std::memcpy(row.name, entry->name, sizeof row.name - 1);
    row.name[sizeof row.name - 1] = '\0';
  }
  row.instrument = static_cast<uint32_t>(key);
  double price = 0;
  if (GetColumnValue(key, 6, &price)) {
    row.price = price;
    if (const STKREAL *real = GetStockRealData(key)) {
      // A price below the previous settlement gets no flag at all, and so does one without a
      // real-time record.
      if (real->last > real->preSettle)
        row.flags |= kRankPriceUp;
      else if (real->last == real->preSettle)
        row.flags |= kRankPriceFlat;
    }
  } else {
    row.price = 0;
    row.flags |= kRankPriceNone;
  }
  row.figure = figure;
  switch (type) {
    case 1:
      // The figure takes over the price's flags, so both show the same direction; a fall again
      // sets none.
      if (row.flags & kRankPriceUp) row.flags |= kRankFigureUp;
      if (row.flags & kRankPriceFlat) row.flags |= kRankFigureFlat;
      if (row.flags & kRankPriceNone) row.flags |= kRankFigureNone;
      break;
    case 6:
    case 2: {
      // Compared in thousandths, as the figure is shown.
      const double scaled = figure * 1000;
      // Converting a double outside the 64-bit range is undefined, so such a figure counts as 0.
      // The cast drops the fraction: 0.0004 gives 0 and is flat, while -0.5 gives -500 and sets no
      // flag.
      const int64_t whole = std::isfinite(scaled) && std::fabs(scaled) < 9e18 ? static_cast<int64_t>(scaled) : 0;
      if (whole > 0) row.flags |= kRankFigureUp;
      if (whole == 0) row.flags |= kRankFigureFlat;
      break;
    }
    case 3: row.flags |= kRankFigureUp; break;
    default: row.flags |= kRankFigureNone; break;
  }
  return row;
}

int RankSortPlaces(int rowsPerPanel, int memberCount) {
  // With 12 rows per panel, 3000 members give 20 places and 8 members give 8.
  int n = rowsPerPanel < kMinRankRows ? kMinRankRows : rowsPerPanel;
  return n < memberCount ? n : memberCount;
}

int RankFontHeight(int clientWidth) {
  // The division by 3 drops its remainder before the rounding: width 900 gives 296 / 13, rounded
  // to 23. Results are held between 15 and 25.
  const int height = static_cast<int>(std::lround((clientWidth / 3 - 4) / 13.0));
  return height < 15 ? 15 : height > 25 ? 25 : height;
}

int RankRowsPerPanel(int clientHeight, int rowHeight) {
  if (rowHeight <= 0) return 0;
  // Three panels stand one above the other, each giving up one row height. Height 900 with rows of
  // 20 leaves 840 / 60 = 14 rows.
  const int rows = (clientHeight - 3 * rowHeight) / (3 * rowHeight);
  return rows > 0 ? rows : 0;
}

bool MoveRankSelection(unsigned key, const int *lastRow, RankSelection &s) {
  const int gridRow = s.panel / 3, column = s.panel % 3;
  switch (key) {
    // Adding 2 modulo 3 steps back without going negative: from column 0 to column 2 of the same
    // grid row. The row number is kept.
    case VK_LEFT: s.panel = gridRow * 3 + (column + 2) % 3; return true;
    case VK_RIGHT: s.panel = gridRow * 3 + (column + 1) % 3; return true;
    case VK_UP:
      if (s.row > 0) {
        --s.row;
      } else {
        s.panel = (gridRow + 2) % 3 * 3 + column;
        // The panel must change first, since the last row is the new panel's. From panel 1, row 0,
        // the selection wraps to the bottom of panel 7.
        s.row = lastRow[s.panel];
      }
      return true;
    case VK_DOWN:
      if (s.row < lastRow[s.panel]) {
        ++s.row;
      } else {
        // Past the last row it enters the panel below at its top; from panel 7 it wraps to panel
        // 1.
        s.panel = (gridRow + 1) % 3 * 3 + column;
        s.row = 0;
      }
      return true;
    default: return false;
  }
}
