/*
 * Turns a sort reply file into an ordered quote list. ReceiveSortReply finds the file and drops
 * outdated replies, ApplySortReply reads it and loads the rows, and ComputeSortReplyKeys decodes
 * one key per row before the rows are sorted and the hidden ones removed. Record i belongs to row
 * i, so decoding must come before anything reorders or removes rows. RecordKey reads at fixed
 * offsets that SortReplyRecordSize has to cover, so a new column needs a case in both. Some
 * columns also write into the shared real-time and options data.
 */
#include "quotelists/SortReply.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/CommonCalculator.h"
#include "analytics/OptionsDataCenter.h"
#include "foundation/FileUtil.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "netclient/RankingReply.h"
#include "platform/win/WinFile.h"
#include "platform/win/WinProfile.h"
#include "quotelists/HiddenCodes.h"
#include "quotelists/QuoteSort.h"
#include "quotelists/ReplyRecordBytes.h"
#include "quotelists/SortRequest.h"
#include "views/ColumnFigures.h"

namespace {

// An index record is read like a member's: two 32-bit values, at bytes 4 and 8.
constexpr int kHeaderRecord = 12;
constexpr double kTinyFigure = 2.220446e-16;
constexpr int kOptionBytesAt = 104;

using replybytes::F64;
using replybytes::I32;
uint16_t U16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

int32_t VZ(int32_t v) { return CommonCalculator::ValidOrZero(v); }

// The change of a market's index that column 14 subtracts.
double IndexChange(const uint8_t *record) {
  // Converting to double before subtracting avoids integer overflow. With a = 3030 and b = 3000
  // the change is 1.0 percent; a zero on either side counts as no change.
  const int32_t a = I32(record + 4), b = I32(record + 8);
  return a != 0 && b != 0 ? (static_cast<double>(a) - b) * 100.0 / b : 0.0;
}

// What a record's key is worked out from.
struct Member {
  STKPTR key;
  const STKINFO *entry;
  TMarketData *market;
  double d;  // price divisor
};

// Percentage change from b to a: 1050 against 1000 gives 5. On false, out is left untouched, so a
// caller must set its own fallback.
bool Percent(int32_t a, int32_t b, double &out) {
  if (a == 0 || b == 0 || VZ(b) == 0) return false;
  out = (static_cast<double>(VZ(a)) - VZ(b)) * 100.0 / VZ(b);
  return true;
}

// Class code 102 has its yield solved from the price; any other class, or none found, takes
// CalcYieldToday. It always returns true and sets out.
bool BondYield(const Member &m, const uint8_t *bond, double price, double &out) {
  ColumnFigures *figures = GetColumnFigures();
  const MKTCLASS *cls = m.market->GetClassInfo(m.entry);
  out = cls && cls->code == 102 ? figures->SolveYield(bond, price) : figures->CalcYieldToday(bond, price);
  return true;
}

// Columns 66 to 73 compare the bond with its future and return before the price divisor matters;
// 62, 64 and 65 need the price itself.
bool BondKey(const Member &m, int column, int32_t a, int32_t b, double &out) {
  ColumnFigures *figures = GetColumnFigures();
  const uint8_t *bond = figures->GetBondData(m.key);
  if (!bond || (a == 0 && b == 0)) return false;
  if (column >= 66) {
    // The buffer is zeroed and one byte longer than the field, so the pattern is terminated even
    // when it fills the field completely.
    char pattern[kBondDataInterestAt - kBondDataPatternAt + 1] = {};
    const char *text = reinterpret_cast<const char *>(bond + kBondDataPatternAt);
    std::memcpy(pattern, text, strnlen(text, sizeof pattern - 1));
    const STKPTR future = figures->FindFutureByPattern(pattern);
    return column <= 69 ? NetBasisSortKey(m.key, future, a, b, out) : ImpliedRepoSortKey(m.key, future, a, b, out);
  }
  if (m.d == 0) return false;
  // The second value stands in when the first is zero: a = 0, b = 10050 and a divisor of 100 give
  // 100.5.
  const double p = VZ(a != 0 ? a : b) / m.d;
  if (column == 62) return BondYield(m, bond, p, out);
  if (column == 64) {
    out = p + F64(bond + kBondDataInterestAt);
    return true;
  }
  // Column 65 is what remains: the yield at the current price less the yield at the second value's
  // price, times 10000. Yields of 3.05 and 3.00 give 500.
  double now, before;
  BondYield(m, bond, p, now);
  BondYield(m, bond, VZ(b) / m.d, before);
  out = (now - before) * 10000;
  return true;
}

// Columns 75, 82, 83 and 87 carry the last price and the previous
// settlement, which the option figures are worked out from.
bool OptionKey(const Member &m, int column, const uint8_t *record, double &out) {
  const int32_t last = I32(record + 4), settle = I32(record + 8);
  if (last == 0 && settle == 0) return false;
  // The prices are stored first because the figures below are asked for by instrument key alone. A
  // zero leaves the stored price as it was.
  if (STKREAL *real = GetStockRealData(m.key)) {
    if (last != 0) real->last = last;
    if (settle != 0) real->preSettle = settle;
  }
  ColumnFigures *figures = GetColumnFigures();
  switch (column) {
    case 75:
      // Only a positive time value makes a key; zero or less leaves the row with the empty one.
      return figures->GetTimeValue(m.key, out) && out > 0;
    case 82:
      return figures->GetLeverage(m.key, out);
    case 83:
      return figures->GetPremiumRate(m.key, out);
    default:
      // Column 87 has 8 more bytes after its two prices, which makes its record 20 bytes long.
      // They must be stored before the leverage is asked for.
      OptionsDataCenter::Get()->SetOptionsDataBytes(m.key, record + 12, kOptionBytesAt, 8);
      return figures->GetRealLeverage(m.key, out);
  }
}

double TaxRate(const STKINFO &entry) {
  // The code may fill its field without a terminator, hence the extra zero byte.
  char code[sizeof entry.code + 1] = {};
  std::memcpy(code, entry.code, strnlen(entry.code, sizeof entry.code));
  char text[64];
  // An instrument without an entry gets "1", which leaves its price unchanged in the
  // multiplication.
  GetPrivateProfileStringA("TAXRATE", code, "1", text, sizeof text, "..\\cfg\\CustomColumn.ini");
  return std::strtod(text, nullptr);
}

// The key of one member's whole record; false leaves the empty key.
bool RecordKey(const Member &m, int column, const uint8_t *r, size_t length, const double header[2], double &out) {
  // An 8-byte record holds one value after its key.
  const int32_t a = I32(r + 4), b = length >= 12 ? I32(r + 8) : 0;
  const double d = m.d;
  switch (column) {
    case 2: case 3: case 4: case 5: case 6: case 25: case 26: case 27: case 45: case 60:
      if (d == 0 || a == 0) return false;
      out = VZ(a) / d;
      return true;
    case 7: case 24: case 28: case 29: {
      // The value is divided by the contract multiplier, a missing multiplier counting as 1: 5000
      // with a multiplier of 10 gives 500.
      const uint16_t unit = m.entry->volumeMultiplier;
      out = F64(r + 4) / (unit == 0 ? 1 : unit);
      return true;
    }
    case 8:
      out = F64(r + 4);
      return true;
    case 10:
      if (a == 0 || d == 0) return false;
      out = (static_cast<double>(VZ(a)) - VZ(b)) / d;
      return true;
    case 11:
      if (a == 0 || b == 0) return false;
      out = (static_cast<double>(VZ(a)) - VZ(b)) * 100.0 / b;
      return true;
    case 14: {
      // Only markets 1000 and 1001 have an index record, and id - 1000 selects it. A member up 3.0
      // percent while its index is up 1.0 gets 2.0; members of other markets get 0 and sort
      // between the gains and the losses.
      const uint16_t id = m.market->marketId;
      if (id != 1000 && id != 1001) {
        out = 0;
        return true;
      }
      if (!Percent(a, b, out)) return false;
      out -= header[id - 1000];
      return true;
    }
    case 21:
      // Without usable prices this column ranks as zero instead of keeping the empty key, just as
      // StoreFastChange stores 0 for it.
      if (!Percent(a, b, out)) out = 0;
      return true;
    case 30: {
      const uint8_t kind = m.market->info.kind;
      if (kind != 1 && kind != 4 && kind != 5) return false;
      out = static_cast<double>(a) - b;
      return true;
    }
    case 12: {
      // The difference of the first two values as a percentage of the third: 1080, 1020 and 1000
      // give 6.
      const int32_t reference = I32(r + 12);
      if (a == 0 || b == 0 || reference == 0 || VZ(reference) == 0) return false;
      out = (static_cast<double>(VZ(a)) - VZ(b)) * 100.0 / VZ(reference);
      return true;
    }
    case 13: {
      const double x = F64(r + 4), y = F64(r + 12);
      const MKTCLASS *cls = m.market->GetClassInfo(m.entry);
      // Written as a negated range so that a NaN is refused too, along with a divisor near zero.
      if (!cls || !(y > 0.01 && y < 1e8)) return false;
      // Scales x to a whole trading day. With x = 6000, 240 minutes a day, y = 1000 and
      // currentMinute 59, the key is 6000 * 240 / 1000 / 60 = 24. The + 1 keeps minute 0 from
      // dividing by zero.
      out = x * cls->minutesPerDay / y / (cls->currentMinute + 1);
      return true;
    }
    case 20: {
      const double x = F64(r + 4), y = F64(r + 12);
      if (x + y == 0) return false;
      // The balance of two amounts, from -100 to 100 when neither is negative: 300 against 100
      // gives 50.
      out = (x - y) * 100.0 / (x + y);
      return true;
    }
    case 59: case 61:
      out = a;
      return true;
    case 62: case 64: case 65: case 66: case 67: case 68: case 69: case 70: case 71: case 72: case 73:
      return BondKey(m, column, a, b, out);
    case 75: case 82: case 83: case 87:
      return OptionKey(m, column, r, out);
    case 84: case 85: case 86:
      // The value is in the record, but it counts only for an instrument that has options data.
      if (!OptionsDataCenter::Get()->FindOptionsData(m.key)) return false;
      out = F64(r + 4);
      return true;
    case 88: case 89:
      if (d == 0 || a == 0) return false;
      out = VZ(a) / d * TaxRate(*m.entry);
      return true;
    default:
      return false;
  }
}

// Column 21's value goes to the instrument the record itself names.
void StoreFastChange(const uint8_t *r) {
  // The market is looked up by the id in the record, and 255 means there is none. The row at the
  // same position plays no part here.
  const uint8_t market = GetMarketIndex(U16(r));
  if (market == 255) return;
  STKREAL *real = GetStockRealData(STKPTR(market, 0, U16(r + 2)));
  if (!real) return;
  double change;
  real->fastChange = Percent(I32(r + 4), I32(r + 8), change) ? static_cast<float>(change) : 0.0f;
}

// Reads at most `most` bytes and trims the buffer to what really arrived. Only a failed open
// returns false: an empty or short file is accepted, and the members it doesn't reach keep the
// empty key.
bool ReadReply(const char *path, size_t most, std::vector<uint8_t> &bytes) {
  const int32_t file = FileOpen(path, "rb");
  if (file == -1) return false;
  const int64_t size = FileSize(file);
  size_t want = size > 0 ? static_cast<size_t>(size) : 0;
  if (want > most) want = most;
  bytes.resize(want);
  const uint32_t got = want ? FileRead(file, bytes.data(), 1, static_cast<uint32_t>(want)) : 0;
  bytes.resize(got);
  FileClose(file);
  return true;
}

}  // namespace

// Each record starts with 4 bytes of market id and index. 8 bytes leave room for one 32-bit value,
// 12 for two of them or one double, 16 for three 32-bit values, and 20 for two doubles or, in
// column 87, two prices and 8 further bytes.
int SortReplyRecordSize(int column) {
  switch (SortRequestColumn(column)) {
    case 2: case 3: case 4: case 5: case 6: case 25: case 26: case 27: case 45: case 60:
    case 59: case 61: case 88: case 89:
      return 8;
    case 7: case 24: case 28: case 29: case 8: case 10: case 11: case 14: case 21: case 30:
    case 62: case 64: case 65: case 66: case 67: case 68: case 69: case 70: case 71: case 72: case 73:
    case 75: case 82: case 83: case 84: case 85: case 86:
      return 12;
    case 12:
      return 16;
    case 13: case 20: case 87:
      return 20;
    default:
      return 0;
  }
}

int SortReplyHeaderSize(int column) { return SortRequestColumn(column) == 14 ? 2 * kHeaderRecord : 0; }

void ComputeSortReplyKeys(const uint8_t *data, size_t size, int column, const QuoteRow *rows, double *keys, int count,
                          int direction) {
  const double empty = EmptySortKey(direction);
  // Every key is filled first, so an early return or a skipped record below still leaves a
  // sortable value.
  for (int i = 0; i < count; ++i) keys[i] = empty;
  const int asked = SortRequestColumn(column);
  const size_t record = static_cast<size_t>(SortReplyRecordSize(asked));
  size_t at = static_cast<size_t>(SortReplyHeaderSize(asked));
  // The size < at test also protects the unsigned subtraction size - at in the loop from wrapping
  // round.
  if (record == 0 || !data || size < at) return;
  double header[2] = {0, 0};
  if (at) {
    header[0] = IndexChange(data);
    header[1] = IndexChange(data + kHeaderRecord);
  }
  // Only whole records are read: 40 bytes of 12-byte records serve three rows, and the fourth
  // keeps the empty key.
  for (int i = 0; i < count && size - at >= record; ++i, at += record) {
    const uint8_t *r = data + at;
    // Comes before the checks on the row, so the change is stored even when the record is skipped
    // for sorting.
    if (asked == 21) StoreFastChange(r);
    const QuoteRow &row = rows[i];
    // A record counts only for the member it names.
    if (row.market >= MarketCount || U16(r) != GetMarketId(row.market) || U16(r + 2) != row.index) continue;
    Member m{RowKey(row), nullptr, MarketDataList[row.market], 0};
    m.entry = GetStockInfo(m.key);
    if (!m.entry || !m.market) continue;
    m.d = m.entry->priceScale;
    double key;
    // A NaN must not become a key, as it compares false with everything and would upset the sort.
    if (RecordKey(m, asked, r, record, header, key) && std::isfinite(key)) keys[i] = key;
  }
}

bool ApplySortReply(const char *path, const BLOCK *block, int column, int direction, QuoteRowBuffer &rows) {
  if (!block || !block->members || block->memberCount <= 0 || !rows.Ready()) return false;
  const int count = block->memberCount < kMaxQuoteRows ? block->memberCount : kMaxQuoteRows;
  // Caps the read at what the members can use: column 14 with 100 members takes 24 + 100 * 12 =
  // 1224 bytes.
  const size_t most = static_cast<size_t>(SortReplyHeaderSize(column)) +
                      static_cast<size_t>(count) * static_cast<size_t>(SortReplyRecordSize(column));
  std::vector<uint8_t> bytes;
  if (!path || !ReadReply(path, most, bytes)) return false;
  // Loading overwrites the rows, so it waits until the file has been read; every failure above
  // leaves the old list standing.
  rows.LoadBlock(*block);
  ComputeSortReplyKeys(bytes.data(), bytes.size(), column, rows.Rows(), rows.Keys(), rows.Count(), direction);
  ShellSortRows(rows.Rows(), rows.Keys(), rows.Count(), direction);
  RemoveHiddenRows(rows, *block);
  return true;
}

bool SortReplyPath(uint16_t number, char *out, size_t size) {
  if (!TempFolderPath[0]) FillTempFolderPath();
  // Only the private temporary folder: never a folder of the current one.
  if (!TempFolderPath[0] || !out || size == 0) return false;
  // The number follows the folder directly, with no separator added. snprintf returns the length
  // it needed, so a path cut short by the buffer is reported as false and never used as another
  // file's name.
  const int n = std::snprintf(out, size, "%s%u.tmp", TempFolderPath, static_cast<unsigned>(number));
  return n > 0 && static_cast<size_t>(n) < size;
}

SortReplyResult ReceiveSortReply(uintptr_t wordParam, intptr_t longParam, int32_t requestNumber, const BLOCK *block,
                                 int column, int direction, QuoteRowBuffer &rows) {
  char path[300];
  if (!SortReplyPath(static_cast<uint16_t>(wordParam & 0xFFFF), path, sizeof path)) return SortReplyResult::Unreadable;
  // A reply counts as stale until its number matches, and a stale one never touches the rows.
  SortReplyResult result = SortReplyResult::Stale;
  if (static_cast<int32_t>(longParam) == requestNumber)
    result = ApplySortReply(path, block, column, direction, rows) ? SortReplyResult::Applied
                                                                   : SortReplyResult::Unreadable;
  // ReadReply has closed the file by now, and its contents are no longer needed.
  DeleteFileA(path);
  return result;
}

bool NetBasisSortKey(const STKPTR &bond, const STKPTR &future, int32_t a, int32_t b, double &key) {
  key = GetColumnFigures()->CalcNetBasis(bond, future, a, b);
  // A NaN fails this comparison as well and so gives no key.
  return std::fabs(key) >= kTinyFigure;
}

bool ImpliedRepoSortKey(const STKPTR &bond, const STKPTR &future, int32_t a, int32_t b, double &key) {
  key = GetColumnFigures()->CalcImpliedRepoRate(bond, future, a, b);
  return std::fabs(key) >= kTinyFigure;
}
