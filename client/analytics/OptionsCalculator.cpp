/*
 * Answers questions about an option by joining its static record from the OptionsDataCenter with
 * live quotes, the pricing settings and the underlying's past volatility. The plain getters read
 * the record directly, while the priced figures go through Compute, which gathers the inputs and
 * calls PriceOption only when they differ from those held for the key. Two caches serve this:
 * history_ by underlying and computed_ by option. Figures come back through an out parameter, with
 * false when they cannot be given.
 */
#include "analytics/OptionsCalculator.h"

#include "analytics/OptionsDataCenter.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "foundation/CommonCalculator.h"
#include "foundation/FencedHeap.h"
#include "marketdata/BondCalc.h"
#include "marketdata/MarketRecords.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "platform/win/WinTime.h"

namespace {

const OptionsData *DataOf(const STKPTR &key) {
  OptionsDataCenter *centre = OptionsDataCenter::Get();
  return centre ? centre->FindOptionsData(key) : nullptr;
}

// The cache key: the market in the low half and the index in the high half, so market 1000 with
// index 5 gives 328680.
uint32_t Slot(const STKPTR &key) { return key.market | static_cast<uint32_t>(key.index) << 16; }

// Raw prices are integers to be divided by this; a missing entry or a zero scale gives 1, so the
// division is always defined.
double Scale(const STKINFO *entry) { return entry && entry->priceScale ? entry->priceScale : 1.0; }

// The last trade, or the reference price before the first one.
double UnderlyingPrice(const STKINFO *entry) {
  const STKREAL *real = GetStockRealData(STKPTR(entry));
  int32_t raw = real ? CommonCalculator::ValidOrZero(real->last) : 0;
  if (raw <= 0) raw = CommonCalculator::ValidOrZero(GetReferencePrice(entry));
  return raw > 0 ? raw / Scale(entry) : 0;
}

// Only the option's own trade: without one there is no price.
double OptionPrice(const STKPTR &key, const STKINFO *entry) {
  const STKREAL *real = GetStockRealData(key);
  const int32_t raw = real ? CommonCalculator::ValidOrZero(real->last) : 0;
  return raw > 0 ? raw / Scale(entry) : 0;
}

constexpr uint32_t kHistoryRetrySeconds = 60;

}  // namespace

OptionsCalculator *OptionsCalculator::Get() {
  // The cast is unchecked and relies on code 1 naming this class in the CalcCenter.
  return static_cast<OptionsCalculator *>(CalcCenter::Instance()->GetCalculator(1));
}

void OptionsCalculator::ReloadSettings() {
  settings_ = ReadPricingSettings();
  settingsRead_ = true;
  // The volatilities held were computed over the former number of days. The computed figures can
  // stay, because rate, dividend and volatility are among the inputs Compute compares.
  history_.clear();
}

const PricingSettings &OptionsCalculator::Settings() {
  if (!settingsRead_) ReloadSettings();
  return settings_;
}

// True says only that the option has a record; the date in it may be zero, which Compute treats as
// no expiry.
bool OptionsCalculator::GetExpireDate(const STKPTR &key, PackedDateTime &out) {
  const OptionsData *data = DataOf(key);
  if (!data) return false;
  out = data->expireDate;
  return true;
}

// ReadOptionFile hands its records over with zero exercise start and end, so a true result does
// not promise a usable date here or in GetExerciseEndDate.
bool OptionsCalculator::GetExerciseStartDate(const STKPTR &key, PackedDateTime &out) {
  const OptionsData *data = DataOf(key);
  if (!data) return false;
  out = data->exerciseStart;
  return true;
}

bool OptionsCalculator::GetExerciseEndDate(const STKPTR &key, PackedDateTime &out) {
  const OptionsData *data = DataOf(key);
  if (!data) return false;
  out = data->exerciseEnd;
  return true;
}

bool OptionsCalculator::GetExerciseStyle(const STKPTR &key, int32_t &out) {
  const OptionsData *data = DataOf(key);
  if (!data || data->exerciseStyle < 0 || data->exerciseStyle > 2) return false;
  out = data->exerciseStyle;
  return true;
}

bool OptionsCalculator::GetExerciseRatio(const STKPTR &key, int32_t &out) {
  const OptionsData *data = DataOf(key);
  // Zero is what an option file without a ratio leaves, so it counts as not known.
  if (!data || data->exerciseRatio <= 0) return false;
  out = data->exerciseRatio;
  return true;
}

int32_t OptionsCalculator::GetStrikePrice(const STKPTR &key) {
  const OptionsData *data = DataOf(key);
  // The strike is in raw price units, not divided by the scale; 0 stands for no record.
  return data ? data->strike : 0;
}

bool OptionsCalculator::IsOption(const STKPTR &key) {
  OptionsDataCenter *centre = OptionsDataCenter::Get();
  // An instrument with a recorded underlying counts even when it has no options data.
  return centre && (centre->FindOptionsData(key) || centre->GetUnderlyingRecord(key));
}

bool OptionsCalculator::HasOptions(const STKPTR &key) {
  OptionsDataCenter *centre = OptionsDataCenter::Get();
  return centre && centre->HasOptions(key);
}

STKINFO *OptionsCalculator::GetUnderlyingRecord(const STKPTR &key) {
  OptionsDataCenter *centre = OptionsDataCenter::Get();
  return centre ? centre->GetUnderlyingRecord(key) : nullptr;
}

std::string OptionsCalculator::GetShortName(const STKPTR &key) {
  const STKINFO *entry = GetStockInfo(key);
  // The name may fill its field with no terminator, so its length is bounded by the field.
  return entry ? std::string(entry->name, strnlen(entry->name, sizeof entry->name)) : std::string();
}

bool OptionsCalculator::UnderlyingVolatility(const STKPTR &underlying, double &out) {
  History &h = history_[Slot(underlying)];
  const PackedDateTime today = LocalToday();
  const uint32_t now = GetTickCount() / 1000;
  // A day's value once read; a failed read is tried again a minute on, as
  // the day bars may arrive with a chart.
  const bool fresh = h.readAt && h.day == today && (h.valid || now - h.readAt < kHistoryRetrySeconds);
  if (!fresh) {
    h = History{};
    // Zero marks an entry that was never read, so a reading in second 0 is stored as 1.
    h.readAt = now ? now : 1;
    h.day = today;
    const STKINFO *entry = GetStockInfo(underlying);
    TMarketData *market = entry ? GetMarketData(underlying.market) : nullptr;
    KLINEDATA *bars = nullptr;
    int count = 0;
    const std::string code(entry ? std::string(entry->code, strnlen(entry->code, sizeof entry->code)) : "");
    if (market && market->ReadBars(bars, code.c_str(), count, kBarKindDay, 0) && bars && count > 0) {
      std::vector<double> closes;
      closes.reserve(static_cast<size_t>(count));
      // The closes stay unscaled: the log returns use ratios, in which a common scale cancels.
      for (int i = 0; i < count; ++i) closes.push_back(bars[i].close);
      h.valid = HistoricalVolatility(closes.data(), count, Settings().volatilityDays, h.value);
    }
    // The bars are this method's to free, also when the read failed or gave no bars.
    if (bars) MemFree(bars);
  }
  out = h.value;
  return h.valid;
}

// Null means that the option cannot be priced. Otherwise the pointer leads into computed_, where a
// later call for the same key may overwrite the entry, so the getters copy their figure out at
// once.
const OptionsCalculator::Computed *OptionsCalculator::Compute(const STKPTR &key) {
  const OptionsData *data = DataOf(key);
  const STKINFO *entry = GetStockInfo(key);
  const STKINFO *under = GetUnderlyingRecord(key);
  if (!data || !entry || !under || data->callPut == 0 || data->strike <= 0) return nullptr;
  const int32_t days = CountBondDays(LocalToday(), data->expireDate);
  if (days < 0) return nullptr;  // expired, or no expiry
  // Read before UnderlyingVolatility is called: the first read clears history_, and that method
  // holds a reference into it.
  const PricingSettings &s = Settings();
  Computed now;
  now.hasVolatility = UnderlyingVolatility(STKPTR(under), now.volatility);
  OptionInputs &in = now.inputs;
  in.call = data->callPut < 0;
  // Any style but 0 is priced as American, Bermudan included.
  in.american = data->exerciseStyle != 0;
  in.onFuture = data->kindCode == 110;
  in.underlying = UnderlyingPrice(under);
  // The strike goes by the option's own scale and the underlying's price by that of its own entry,
  // which may differ; both must end in the same unit.
  in.strike = data->strike / Scale(entry);
  // On its expiry day an option still trades the day out.
  in.years = (days > 0 ? days : 1) / 365.0;
  in.rate = s.rate;
  in.dividend = s.dividend;
  in.price = OptionPrice(key, entry);
  in.volatility = now.hasVolatility ? now.volatility : 0;
  if (!(in.underlying > 0)) return nullptr;

  Computed &held = computed_[Slot(key)];
  // Quotes are asked for far more often than they change, so equal inputs reuse the held figures.
  // An entry without an intrinsic value is new or failed before, and is computed again.
  if (!(held.inputs == in) || held.hasVolatility != now.hasVolatility || !held.figures.hasIntrinsic) {
    now.figures = PricedOption{};
    PriceOption(in, now.figures);
    held = now;
  }
  return held.figures.hasIntrinsic ? &held : nullptr;
}

bool OptionsCalculator::GetIntrinsicValue(const STKPTR &key, double &out) {
  // No flag is tested here, as Compute returns null when there is no intrinsic value.
  const Computed *c = Compute(key);
  if (!c) return false;
  out = c->figures.intrinsic;
  return true;
}

// The member pointers choose which flag guards which figure, so each getter below is one line;
// scale turns a fraction into percent where 100 is passed, 0.25 becoming 25.
bool OptionsCalculator::Figure(const STKPTR &key, bool PricedOption::*given, double PricedOption::*value,
                               double scale, double &out) {
  const Computed *c = Compute(key);
  if (!c || !(c->figures.*given)) return false;
  out = c->figures.*value * scale;
  return true;
}

using F = PricedOption;
bool OptionsCalculator::GetTimeValue(const STKPTR &k, double &out) {
  return Figure(k, &F::hasPriceFigures, &F::timeValue, 1, out);
}
bool OptionsCalculator::GetPremiumRate(const STKPTR &k, double &out) {
  return Figure(k, &F::hasPriceFigures, &F::premiumRate, 1, out);
}
bool OptionsCalculator::GetLeverage(const STKPTR &k, double &out) {
  return Figure(k, &F::hasPriceFigures, &F::leverage, 1, out);
}
bool OptionsCalculator::GetImpliedVolatility(const STKPTR &k, double &out) {
  return Figure(k, &F::hasImplied, &F::implied, 100, out);
}
bool OptionsCalculator::GetDelta(const STKPTR &k, double &out) { return Figure(k, &F::hasGreeks, &F::delta, 1, out); }
bool OptionsCalculator::GetGamma(const STKPTR &k, double &out) { return Figure(k, &F::hasGreeks, &F::gamma, 1, out); }
bool OptionsCalculator::GetRho(const STKPTR &k, double &out) { return Figure(k, &F::hasGreeks, &F::rho, 1, out); }
bool OptionsCalculator::GetTheta(const STKPTR &k, double &out) { return Figure(k, &F::hasGreeks, &F::theta, 1, out); }
bool OptionsCalculator::GetVega(const STKPTR &k, double &out) { return Figure(k, &F::hasGreeks, &F::vega, 1, out); }

bool OptionsCalculator::GetRealLeverage(const STKPTR &key, double &out) {
  const Computed *c = Compute(key);
  // PriceOption sets this figure only when it has both greeks and a price; with either missing it
  // would be a meaningless 0.
  if (!c || !c->figures.hasGreeks || !c->figures.hasPriceFigures) return false;
  out = c->figures.realLeverage;
  return true;
}

// This is the underlying's volatility, in percent, and it is given only for an option that Compute
// can price.
bool OptionsCalculator::GetHistoricalVolatility(const STKPTR &key, double &out) {
  const Computed *c = Compute(key);
  if (!c || !c->hasVolatility) return false;
  out = c->volatility * 100;
  return true;
}
