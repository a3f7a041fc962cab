/*
 * Grows the bars of one instrument from a generator seeded by the run's seed, the market id and a
 * code. MakeDemoSeries goes from the oldest day to the newest, taking a day's reference price from
 * the day before: older days are drawn as single bars, the last five minute by minute and then
 * folded into day bars. Today's minutes follow, and what the generator yields next becomes the
 * state the live walk goes on from. The order of the random draws is part of the result, so a draw
 * added, dropped or moved changes the bars after it.
 */
#include "tools/mdserver/DemoHistory.h"

#include <algorithm>
#include <cmath>

#include "tools/mdserver/DemoCalendar.h"

namespace mdserver {

uint64_t DemoRandom::Next() {  // splitmix64
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The top 53 bits fill a double's mantissa exactly, so the largest result is 1 - 2^-53 and 1
// itself cannot come out.
double DemoRandom::Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

double DemoRandom::Normal() {
  double sum = 0;
  for (int i = 0; i < 4; ++i) sum += Uniform();
  return (sum - 2.0) * 1.7320508075688772;  // four uniforms have a variance of 1/3
}

// Year from bit 20, month from 16, day from 11, hour from 6, minute below, so packed times compare
// in time order. Whole days in `minute` move the date: 20240315 with 1500 gives 16 March, 01:00.
// `minute` must not be negative, as the remainder would wrap in the casts.
uint32_t PackedOf(uint32_t ymd, int minute) {
  const uint32_t date = AddDays(ymd, minute / 1440);
  minute %= 1440;
  return date / 10000 << 20 | date / 100 % 100 << 16 | date % 100 << 11 | static_cast<uint32_t>(minute / 60) << 6 |
         static_cast<uint32_t>(minute % 60);
}

double DemoDaySigma(const DemoMarketDef &market, const DemoInstrument &ins) {
  return ins.isIndex ? 0.011 : market.kind ? 0.013 : 0.019;
}

uint32_t DemoMinuteKey(const DemoMarketDef &market, const TableClass &cls, uint32_t tradingDay, int index) {
  // The night's minutes after midnight fall on the next calendar day, the
  // day's on the trading day.
  const int clock = ClockMinuteOf(cls, index) + 1;
  // With sessions from 21:00, index 0 ends at 1261, which is 21:01 on the evening's date; index
  // 179 ends at 1440 and becomes 00:00 of the date after it.
  if (!market.night || clock < 1440) return PackedOf(market.night ? NightSessionDate(tradingDay) : tradingDay, clock);
  // Clock minutes up to 1800 (06:00) count as night, later ones as day: the 09:00 minute has clock
  // 1981 and becomes 09:01 on the trading day. The two dates differ when the evening is not the
  // calendar day just before the trading day.
  if (clock <= 1440 + 6 * 60) return PackedOf(AddDays(NightSessionDate(tradingDay), 1), clock - 1440);
  return PackedOf(tradingDay, clock - 1440);
}

namespace {

// Hashes a text such as "1000/600010" byte by byte, so the same code in two markets walks
// differently. The cast keeps bytes above 127 from being sign-extended where char is signed.
uint64_t SeedOf(uint64_t seed, uint16_t market, const std::string &code) {
  uint64_t h = 1469598103934665603ull ^ seed;
  for (char c : std::to_string(market) + "/" + code) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return h;
}

// One instrument's walk. `random` and `oi` carry over from call to call, so days and minutes have
// to be made in time order; the references must outlive the walk.
struct Walk {
  const DemoMarketDef &market;
  const DemoInstrument &ins;
  const TableClass &cls;
  DemoRandom random;
  double sigma;  // a day's deviation of the log price
  double oi;

  // Nearest tick, but never below one tick, which keeps the logarithms and divisions by a price
  // defined.
  int32_t Round(double price) const {
    const int32_t t = ins.tick;
    const int32_t p = static_cast<int32_t>(std::lround(price / t)) * t;
    return std::max(p, t);
  }
  // The limits around a reference price, on the tick.
  std::pair<int32_t, int32_t> Limits(int32_t reference) const {
    // A pair of zeros means no limits; Clamp tests the upper one. Otherwise the upper limit rounds
    // down and the lower one up, so both stay inside the percentage: 1236 at 10 percent with tick
    // 1 gives 1359 and 1113.
    if (ins.isIndex) return {0, 0};
    const int32_t t = ins.tick;
    const int32_t up = static_cast<int32_t>(reference * (100.0 + ins.limitPercent) / 100.0 / t) * t;
    const int32_t down = static_cast<int32_t>(std::ceil(reference * (100.0 - ins.limitPercent) / 100.0 / t)) * t;
    return {down, up};
  }
  int32_t Clamp(int32_t p, std::pair<int32_t, int32_t> limits) const {
    return limits.second ? std::clamp(p, limits.first, limits.second) : p;
  }
  // The price is brought from price units to shown units first: one contract of size 5 at 72450,
  // scale 1, comes to 362250.
  double Amount(double volume, double price) const {
    if (ins.isIndex) return volume * kIndexAmountPerVolume;
    return volume * price / ins.priceScale * ins.contractSize;
  }
  double Lot() const { return ins.isIndex ? 1 : ins.volumeUnit > 1 ? ins.volumeUnit : 1; }
  // Scatters around `mean` by a factor of roughly 0.3 to 3.4, then rounds to whole lots, with one
  // lot as the least.
  double Volume(double mean) {
    const double v = mean * std::exp(0.35 * random.Normal());
    return std::max(Lot(), std::round(v / Lot()) * Lot());
  }
  uint32_t NextInterest(double change) {
    // Futures and options have open positions; shares and funds none.
    if (!market.kind && !ins.option) return 0;
    // The running value stays a double within 60 to 140 percent of the instrument's own figure;
    // only the returned copy is cut to a whole number, so small changes are not lost.
    oi = std::clamp(oi * std::exp(change), ins.openInterest * 0.6, ins.openInterest * 1.4);
    return static_cast<uint32_t>(oi);
  }

  // A day bar alone, from its reference price towards the target.
  DemoBar Day(int32_t reference, double target) {
    const auto limits = Limits(reference);
    // Closes 3 percent of the log distance to the target in a day: from 1000 towards 1100 that is
    // a drift of about 0.3 percent, well below a day's random move.
    const double pull = 0.03 * std::log(target / reference);
    DemoBar b;
    b.open = Clamp(Round(reference * std::exp(0.25 * sigma * random.Normal())), limits);
    b.close = Clamp(Round(reference * std::exp(pull + sigma * random.Normal())), limits);
    b.high = Clamp(Round(std::max(b.open, b.close) * std::exp(std::fabs(random.Normal()) * sigma * 0.4)), limits);
    b.low = Clamp(Round(std::min(b.open, b.close) * std::exp(-std::fabs(random.Normal()) * sigma * 0.4)), limits);
    b.high = std::max({b.high, b.open, b.close});
    b.low = std::min({b.low, b.open, b.close});
    // The day's move in deviations drives the volume: a close one deviation from the reference
    // trades about 1.1 times the usual volume, an unchanged one 0.7 times.
    const double move = std::fabs(std::log(static_cast<double>(b.close) / reference)) / sigma;
    b.volume = Volume(ins.dailyVolume * (0.7 + 0.4 * move));
    b.amount = Amount(b.volume, (b.open + b.high + b.low + b.close) / 4.0);
    b.openInterest = NextInterest(0.03 * random.Normal());
    b.settle = market.kind ? Round((b.open + b.high + b.low + 2.0 * b.close) / 5) : b.close;
    return b;
  }

  uint32_t MinuteKey(uint32_t tradingDay, int index) const { return DemoMinuteKey(market, cls, tradingDay, index); }

  // A day's first `count` minutes from its open.
  std::vector<DemoBar> Minutes(uint32_t tradingDay, int32_t reference, int32_t open, double target, int count) {
    const int perDay = ClassMinutesPerDay(cls);
    const auto limits = Limits(reference);
    // A minute takes three random steps, so dividing by the root of 3 * perDay makes a full day's
    // variance come to sigma squared. With 240 minutes that is 720 steps.
    const double drift = 0.03 * std::log(target / reference) / perDay, step = sigma / std::sqrt(3.0 * perDay);
    std::vector<DemoBar> out;
    // Kept unrounded between steps; moves smaller than a tick would otherwise vanish in the
    // rounding.
    double price = open;
    for (int i = 0; i < count && i < perDay; ++i) {
      DemoBar m;
      m.time = MinuteKey(tradingDay, i);
      m.open = i == 0 ? open : out.back().close;
      m.high = m.low = m.open;
      for (int s = 0; s < 3; ++s) {
        price = std::clamp(price * std::exp(drift / 3 + step * random.Normal()), 0.5 * reference, 2.0 * reference);
        const int32_t p = Clamp(Round(price), limits);
        m.high = std::max(m.high, p);
        m.low = std::min(m.low, p);
        m.close = p;
      }
      // The factor is about 1.6 at both ends of the day and 0.6 in the middle; the first minute
      // gets 2 more, about 3.6.
      const double x = (i + 0.5) / perDay;  // busy at the open and the close
      m.volume = Volume(ins.dailyVolume / perDay * (0.6 + 4 * (x - 0.5) * (x - 0.5) + (i == 0 ? 2 : 0)));
      m.amount = Amount(m.volume, (m.open + m.high + m.low + m.close) / 4.0);
      m.openInterest = NextInterest(0.002 * random.Normal());
      out.push_back(m);
    }
    return out;
  }
};

// `minutes` must not be empty. Futures settle at the volume-weighted mean of the minutes' closes,
// on the tick; with no volume, or outside futures, the close stands in.
DemoBar DayOfMinutes(const std::vector<DemoBar> &minutes, uint32_t time, bool futures, int32_t tick) {
  DemoBar d;
  d.time = time;
  d.open = minutes.front().open;
  d.close = minutes.back().close;
  d.high = d.open;
  d.low = d.open;
  double weighted = 0;
  for (const DemoBar &m : minutes) {
    d.high = std::max(d.high, m.high);
    d.low = std::min(d.low, m.low);
    d.volume += m.volume;
    d.amount += m.amount;
    weighted += m.volume * m.close;
  }
  d.openInterest = minutes.back().openInterest;
  d.settle = futures && d.volume > 0 ? static_cast<int32_t>(std::lround(weighted / d.volume / tick)) * tick : d.close;
  return d;
}

// The stock with a dividend and a bonus share.
constexpr const char *kExRightsCode = "600045";

}  // namespace

int32_t DemoStep(DemoRandom &random, const DemoInstrument &ins, int32_t price, int32_t base, int32_t low,
                 int32_t high, double sigma) {
  // One tick at a time, as often as the walk's deviation asks (a little
  // livelier, so that a demo shows moves), a gentle pull home keeping a
  // long run believable.
  const double ticks = 3 * price * sigma / ins.tick;
  const double often = std::clamp(ticks * ticks, ins.fast ? 0.3 : 0.1, 0.8);
  int32_t next = price;
  if (random.Uniform() < often) {
    // The chance of a homeward step grows with the distance from `base`, 4 percent at 2 percent
    // away, up to 10 percent. At `base` it is zero. Both prices must be positive.
    const bool home = random.Uniform() < std::min(0.1, 2 * std::fabs(std::log(static_cast<double>(price) / base)));
    const bool up = home ? price < base : random.Uniform() < 0.5;
    next += up ? ins.tick : -ins.tick;
  }
  if (high) next = std::clamp(next, low, high);
  return std::max(next, ins.tick);
}

DemoSeries MakeDemoSeries(const DemoMarketDef &market, const DemoInstrument &ins, uint32_t tradingDay, int begun,
                          uint64_t seed) {
  // A class index past the end falls back to the last class; the market needs at least one, or the
  // size minus one would wrap.
  const TableClass &cls = market.classes[std::min<size_t>(ins.cls, market.classes.size() - 1)];
  const double sigma = DemoDaySigma(market, ins);
  // Instruments with the same walkCode in a market get the same seed, so a main contract and its
  // near month draw the same numbers.
  Walk walk{market, ins, cls, DemoRandom(SeedOf(seed, market.id, ins.walkCode.empty() ? ins.code : ins.walkCode)),
            sigma, static_cast<double>(ins.openInterest)};
  DemoSeries s;
  const std::vector<uint32_t> dates = TradingDaysUpTo(PrevTradingDay(tradingDay), kDemoHistoryDays);
  const bool exStock = market.id == 1000 && ins.code == kExRightsCode;
  DemoExRights ex;
  if (exStock) {
    ex.date = dates[dates.size() - 60];
    ex.bonus = 20000;   // 2 shares per 10
    ex.dividend = 300;  // 3.00 per 10 shares
    ex.totalShares = 1200000;
    ex.tradableShares = 960000;
    s.exRights.push_back(ex);
  }
  // Before the event the stock stood at what its shares were worth then.
  auto target = [&](uint32_t date) {
    // For a base of 918 the target before the event is (918 * 12 + 300) / 10 = 1131.6. The
    // reference on the event day undoes this: 1132 becomes (11320 - 300) / 12, rounded to 918, so
    // the drop is not taken for a market move.
    const double base = ins.basePrice;
    return exStock && date < ex.date ? (base * (10.0 + ex.bonus / 10000.0) + ex.dividend) / 10.0 : base;
  };
  int32_t close = walk.Round(target(dates.front()) * std::exp(0.05 * walk.random.Normal()));
  int32_t settle = close;
  for (size_t k = 0; k < dates.size(); ++k) {
    // Futures measure a day from the last settlement, the others from the last close.
    int32_t reference = market.kind ? settle : close;
    if (exStock && dates[k] == ex.date)
      reference = walk.Round((10.0 * reference - ex.dividend) / (10.0 + ex.bonus / 10000.0));
    DemoBar bar;
    const size_t recent = dates.size() - kDemoMinuteDays;
    if (k >= recent) {
      const auto limits = walk.Limits(reference);
      const int32_t open = walk.Clamp(walk.Round(reference * std::exp(0.25 * sigma * walk.random.Normal())), limits);
      std::vector<DemoBar> minutes = walk.Minutes(dates[k], reference, open, target(dates[k]), 1 << 20);
      bar = DayOfMinutes(minutes, PackedOf(dates[k], 0), market.kind != 0, ins.tick);
      s.recentDates.push_back(dates[k]);
      s.recentMinutes.push_back(std::move(minutes));
    } else {
      bar = walk.Day(reference, target(dates[k]));
      bar.time = PackedOf(dates[k], 0);
    }
    s.days.push_back(bar);
    close = bar.close;
    settle = bar.settle;
  }
  for (size_t k = s.days.size() - kDemoMinuteDays; k < s.days.size(); ++k) s.averageVolume += s.days[k].volume;
  s.averageVolume /= kDemoMinuteDays;

  s.prevClose = close;
  s.prevSettle = settle;
  s.prevOpenInterest = s.days.back().openInterest;
  const int32_t reference = market.kind ? settle : close;
  const auto limits = walk.Limits(reference);
  s.limitDown = limits.first;
  s.limitUp = limits.second;
  // Drawn even when no minute has begun, so today's open does not depend on the clock.
  s.open = walk.Clamp(walk.Round(reference * std::exp(0.25 * sigma * walk.random.Normal())), limits);
  if (begun > 0) s.today = walk.Minutes(tradingDay, reference, s.open, target(tradingDay), begun);
  // Taken after today's minutes, so the live walk does not replay their draws.
  s.walkState = walk.random.Next();
  return s;
}

}  // namespace mdserver
