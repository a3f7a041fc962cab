#include "marketdata/ContractExpiry.h"

#include <cstring>

#include "foundation/CDateTime.h"
#include "marketdata/WorkdayMgr.h"
#include "marketdata/MarketTable.h"
#include "marketdata/MarketText.h"
#include "marketdata/TMarketData.h"

namespace {

constexpr int kFriday = 5;
// A step bound far beyond any real calendar: a damaged one must not hang us.
constexpr int kMaxSteps = 3660;

class ExpiryCounter {
 public:
  ExpiryCounter(uint16_t marketId, const CDateTime &first)
      : market_(GetMarketIndex(marketId)), d_(first), workdays_(CWorkdayMgr::Instance()) {}

  const CDateTime &Date() const { return d_; }

  // Day n of the month, or the next trading day after it.
  void DayOfMonth(int n) {
    d_.day = n;
    ForwardToTradingDay();
  }

  // Back n - 1 months, then k trading days back from there.
  void TradingDaysBack(int n, int k) {
    for (int i = 1; i < n; ++i) d_.PrevMonth();
    for (int i = 0; i < k; ++i) {
      d_.PrevDay();
      for (int s = 0; s < kMaxSteps && !IsTrading(); ++s) d_.PrevDay();
    }
  }

  // The n-th trading day of the month.
  void NthTradingDay(int n) {
    d_.PrevDay();
    CountForward(n, [this] { return IsTrading(); });
  }

  // The n-th weekday k of the month, or the next trading day after it.
  void NthWeekday(int n, int k) {
    d_.PrevDay();
    CountForward(n, [this, k] { return d_.Weekday() == k; });
    ForwardToTradingDay();
  }

  // The k-th trading day of the month n months back.
  void TradingDayOfEarlierMonth(int n, int k) {
    for (int i = 0; i < n; ++i) d_.PrevMonth();
    d_.PrevDay();
    CountForward(k, [this] { return IsTrading(); });
  }

 private:
  bool IsTrading() const { return workdays_->IsTradeDay(market_, d_); }

  void ForwardToTradingDay() {
    for (int s = 0; s < kMaxSteps && !IsTrading(); ++s) d_.NextDay();
  }

  template <class Test>
  void CountForward(int n, Test counts) {
    for (int counted = 0, s = 0; counted < n && s < kMaxSteps; ++s) {
      d_.NextDay();
      if (counts()) ++counted;
    }
  }

  int market_;
  CDateTime d_;
  const CWorkdayMgr *workdays_;
};

// The number of the two characters at p, as far as they are digits.
int TwoDigits(const char *p) {
  int value = 0;
  for (int i = 0; i < 2 && p[i] >= '0' && p[i] <= '9'; ++i) value = value * 10 + (p[i] - '0');
  return value;
}

bool HasPrefix(const char *code, const char *prefix) {
  return FoldAscii(code[0]) == prefix[0] && FoldAscii(code[1]) == prefix[1];
}

}  // namespace

PackedDateTime GetContractExpiry(uint16_t marketId, const char *code, bool isOption) {
  if (!code) return 0;
  const char *digit = code;
  while (*digit && (*digit < '0' || *digit > '9')) ++digit;
  if (!*digit || digit - code >= 3) return 0;
  // The two characters after the year may be missing: a short code reads as month 0.
  int year = 2000 + TwoDigits(digit);
  int month = digit[1] ? TwoDigits(digit + 2) : 0;
  CDateTime first(year, month, 1);

  bool exchange2000 = marketId == 2000 || marketId == 2001;
  bool exchange2100 = marketId == 2100 || marketId == 2101;
  bool exchange2200 = marketId == 2200 || marketId == 2201;
  bool exchange2300 = marketId == 2300 || marketId == 2301;
  if (!exchange2000 && !exchange2100 && !exchange2200 && !exchange2300) return first.ToPacked();
  if (!first.IsValid()) return first.ToPacked();

  ExpiryCounter counter(marketId, first);
  if (exchange2000) {
    if (isOption)
      counter.TradingDaysBack(1, 5);
    else if (HasPrefix(code, "FU"))
      counter.TradingDaysBack(1, 1);
    else
      counter.DayOfMonth(15);
  } else if (exchange2100) {
    if (isOption)
      counter.TradingDayOfEarlierMonth(1, 15);
    else
      counter.NthTradingDay(10);
  } else if (exchange2200) {
    if (isOption)
      counter.TradingDaysBack(2, 1);
    else
      counter.NthTradingDay(HasPrefix(code, "TC") ? 5 : 10);
  } else {
    int n = 0;
    if (isOption ? HasPrefix(code, "IO") || HasPrefix(code, "HO") : HasPrefix(code, "IF") || HasPrefix(code, "IH"))
      n = 3;
    else if (!isOption && HasPrefix(code, "TF"))
      n = 2;
    counter.NthWeekday(n, kFriday);
  }
  return counter.Date().ToPacked();
}

bool IsFuturesClass(const STKINFO *entry) {
  if (!entry || entry->market >= MarketCount) return false;
  TMarketData *market = MarketDataList[entry->market];
  const MKTCLASS *cls = market ? market->GetClassInfo(entry) : nullptr;
  if (!cls) return false;
  int code = cls->code;
  return (code >= 100 && code <= 199 && code != 130) || code == 204;
}

int32_t GetBarReferencePrice(const KLINEDATA *bar, const STKINFO *entry) {
  if (!entry || !bar) return 0;
  int32_t close = bar->close, settle = bar->settle;
  if (IsFuturesClass(entry)) return settle != 0 ? settle : close;
  return close != 0 ? close : settle;
}
