// Any bytes as a recalled day: a trend-file header, a class code, a record
// count and the history-trend records, through the conversion, the closing
// of the gaps and the increments. However damaged the records, the count is
// cut to one day, nothing is written past the day's buffer, the totals
// after the gaps are closed are finite and never fall, and no increment is
// negative.
//
// Input: 49 bytes of header, a byte of class code, two bytes of count
// (little-endian, signed), then the records (a partial one is dropped).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "charts/TrendIncrements.h"
#include "intraday/HistoryTrendLoad.h"
#include "marketdata/DataFileRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < sizeof(TRENDHEAD) + 3) return 0;
  TRENDHEAD head;
  std::memcpy(&head, data, sizeof head);
  const int classCode = data[sizeof head];
  int16_t count;
  std::memcpy(&count, data + sizeof head + 1, sizeof count);
  const uint8_t *body = data + sizeof head + 3;
  const size_t available = (size - sizeof head - 3) / sizeof(HTRENDREC);

  std::vector<HTRENDREC> history(kHistoryTrendRecords);
  std::memset(history.data(), 0, history.size() * sizeof(HTRENDREC));
  const size_t held = available < history.size() ? available : history.size();
  std::memcpy(history.data(), body, held * sizeof(HTRENDREC));

  int n = count;
  if (n < 0) n = 0;
  if (n > kHistoryTrendRecords) n = kHistoryTrendRecords;
  // One record beyond the day, to see that nothing lands there.
  std::vector<TRENDDATA> minutes(kHistoryTrendRecords + 1);
  std::memset(minutes.data(), 0xA5, minutes.size() * sizeof(TRENDDATA));
  ConvertHistoryTrend(history.data(), n, minutes.data());
  FillHistoryGaps(classCode, minutes.data(), n, head);
  for (int i = 0; i < n; ++i) {
    const TRENDDATA &r = minutes[i];
    if (!std::isfinite(r.volume) || !std::isfinite(r.amount)) std::abort();
    if (i > 0 && (r.volume < minutes[i - 1].volume || r.amount < minutes[i - 1].amount)) std::abort();
    if (r.average == 0 && r.price != 0 && (i == 0 || minutes[i - 1].average != 0)) std::abort();
  }
  std::vector<TRENDDATA> day(kHistoryTrendRecords + 1);
  std::memset(day.data(), 0xA5, day.size() * sizeof(TRENDDATA));
  CopyTrendAsIncrements(STKPTR(0, 0, 0), minutes.data(), n, day.data());
  for (int i = 1; i < n; ++i)
    if (!(day[i].volume >= 0) || !(day[i].amount >= 0)) std::abort();
  const auto *tail = reinterpret_cast<const uint8_t *>(&minutes[kHistoryTrendRecords]);
  const auto *dayTail = reinterpret_cast<const uint8_t *>(&day[kHistoryTrendRecords]);
  for (size_t i = 0; i < sizeof(TRENDDATA); ++i)
    if (tail[i] != 0xA5 || dayTail[i] != 0xA5) std::abort();
  return 0;
}
