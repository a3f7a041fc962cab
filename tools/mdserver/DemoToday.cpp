/*
 * Runs the demo's trading day in memory and serves it as records, answers and bars. The
 * constructor generates each instrument's series up to the starting clock and replays it into a
 * Live state; Step then trades all instruments once per call and returns the records of the keys
 * asked for. Answer, AddHistory and Rank read that same state, while Steer and Lower only leave a
 * target for the next trade. markets_, startClocks_ and live_ run in parallel by index. Methods
 * that touch live_ from outside take mutex_; helpers such as Find, Trade and QuoteRecord expect it
 * to be held.
 */
#include "tools/mdserver/DemoToday.h"

#include "tools/mdserver/DemoOptions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/mdserver/DemoCalendar.h"
#include "tools/mdserver/RealServer.h"

namespace mdserver {
namespace {


// An index past the end falls back to the last class. The market needs at least one class, or the
// size minus one wraps round.
const TableClass &ClassOf(const DemoMarketDef &m, const DemoInstrument &i) {
  return m.classes[std::min<size_t>(i.cls, m.classes.size() - 1)];
}

// The end is exclusive: with a session of 930 to 1130, minute 9:30 is in and 11:30 is out.
bool InSession(const TableClass &c, int minute) {
  for (const auto &[start, end] : c.sessions)
    if (minute >= HhmmMinutes(start) && minute < HhmmMinutes(end)) return true;
  return false;
}

// A packed tick time (second, minute, hour 0-47, day, month) of a clock.
uint32_t TickTime(uint32_t date, int seconds) {
  // Six bits each for second, minute and hour, then five for the day and the month above them; the
  // year isn't kept. 20240315 at 34215 seconds packs 15, 30, 9, 15 and 3. The hour isn't reduced
  // by 24, so a time past midnight stays on its starting date.
  return static_cast<uint32_t>(seconds % 60) | static_cast<uint32_t>(seconds / 60 % 60) << 6 |
         static_cast<uint32_t>(seconds / 3600) << 12 | (date % 100) << 18 | (date / 100 % 100) << 23;
}

// Frames of records behind a head, `per` records a frame; the first frame
// may carry a block of its own between the two.
std::vector<std::string> Frames(uint8_t type, const Frame &request, const std::string &head,
                                const std::vector<std::string> &records, size_t per, const std::string &first = "") {
  // Rounded up, so 241 records at 180 a frame make 2. No records still make one frame, which
  // carries the head as the reply. Count and index travel as single bytes, hence the bound of 255;
  // records beyond that many frames aren't sent.
  const size_t count = std::clamp<size_t>((records.size() + per - 1) / per, 1, 255);
  std::vector<std::string> frames;
  for (size_t f = 0; f < count; ++f) {
    std::string body = head + (f == 0 ? first : std::string());
    for (size_t r = f * per; r < records.size() && r < (f + 1) * per; ++r) body += records[r];
    frames.push_back(FrameBytes(type, body, request.sequence, static_cast<uint8_t>(count), static_cast<uint8_t>(f)));
  }
  return frames;
}

// Bars of `size` one-minute bars each, within one day.
std::vector<DeskBar> Grouped(const std::vector<DemoBar> &minutes, size_t size) {
  std::vector<DeskBar> out;
  // A last group may be short: 33 minutes by 5 give six full bars and one of 3. `size` has to be
  // above zero or the loop wouldn't advance.
  for (size_t at = 0; at < minutes.size(); at += size) {
    DeskBar b{0, 0, 0};
    b.open = minutes[at].open;
    b.high = minutes[at].high;
    b.low = minutes[at].low;
    // Summed in double and narrowed once at the end, so that the small amounts aren't lost to
    // float rounding on the way.
    double amount = 0;
    for (size_t i = at; i < minutes.size() && i < at + size; ++i) {
      // Overwritten on each pass, so the bar ends with the time, close and open interest of its
      // last minute.
      b.time = minutes[i].time;
      b.close = minutes[i].close;
      b.high = std::max(b.high, minutes[i].high);
      b.low = std::min(b.low, minutes[i].low);
      b.volume += minutes[i].volume;
      amount += minutes[i].amount;
      b.openInterest = static_cast<int32_t>(minutes[i].openInterest);
    }
    b.amount = static_cast<float>(amount);
    out.push_back(b);
  }
  return out;
}

DeskBar DeskOf(const DemoBar &d) {
  DeskBar b{d.time, d.close, d.volume};
  b.open = d.open;
  b.high = d.high;
  b.low = d.low;
  b.openInterest = static_cast<int32_t>(d.openInterest);
  b.amount = static_cast<float>(d.amount);
  b.settle = d.settle;
  return b;
}

// Nine fields of four bytes. AddHistory joins these records without a separator, so the length has
// to stay fixed and unused fields are written as zeros.
std::string WeightBytes(const DemoExRights &e) {
  std::string r;
  PutU32(r, PackedOf(e.date, 0));
  PutU32(r, e.bonus);
  PutU32(r, 0);  // rights issue
  PutU32(r, 0);  // its price
  PutU32(r, e.dividend);
  PutU32(r, 0);  // transfer
  PutU32(r, e.totalShares);
  PutU32(r, e.tradableShares);
  PutU32(r, 0);
  return r;
}

}  // namespace

DemoToday::DemoToday(std::vector<DemoMarketDef> markets, DemoInstant start, uint64_t seed)
    : markets_(std::move(markets)), start_(start) {
  for (const DemoMarketDef &m : markets_) {
    const DemoMarketClock clock = DemoClockOf(m, start_);
    startClocks_.push_back(clock);
    // Added before its instruments are made, so that an option can find an underlying in its own
    // market. The reference stays good because live_ next grows only when the following market
    // begins.
    std::vector<Live> &lives = live_.emplace_back();
    for (const DemoInstrument &ins : m.instruments) {
      Live l;
      const TableClass &cls = ClassOf(m, ins);
      // Generates the past and the minutes of today already begun, so a server started at midday
      // has its morning.
      l.series = MakeDemoSeries(m, ins, clock.tradingDay, MinutesBegun(cls, clock.Minute()), seed);
      if (ins.option)  // its underlying's market comes before its own, the underlying before it
        for (size_t um = 0; um < live_.size(); ++um)
          for (size_t ui = 0; ui < live_[um].size() && ui < markets_[um].instruments.size(); ++ui)
            if (markets_[um].id == ins.option->underlyingMarket && markets_[um].instruments[ui].code == ins.option->underlyingCode)
              PriceDemoOptionSeries(l.series, ins, live_[um][ui].series);
      // Picks up the random walk where the generated series left it, so the live prices carry on
      // from it.
      l.random = DemoRandom(l.series.walkState);
      // The open is the starting point, which also holds when no minute has begun yet; the loop
      // below brings it up to date bar by bar.
      l.last = l.high = l.low = l.series.open;
      l.openInterest = l.series.prevOpenInterest;
      // One tick a minute, at its middle (the minute in progress: by now).
      for (size_t k = 0; k < l.series.today.size(); ++k) {
        const DemoBar &b = l.series.today[k];
        l.high = std::max(l.high, b.high);
        l.low = std::min(l.low, b.low);
        l.volume += b.volume;
        l.amount += b.amount;
        l.last = b.close;
        // A bar without open interest leaves the last known figure standing.
        l.openInterest = b.openInterest ? b.openInterest : l.openInterest;
        // Goes through the session table, so the breaks are left out: the k-th trading minute
        // isn't simply the opening time plus k.
        const int minuteStart = ClockMinuteOf(cls, static_cast<int>(k)) * 60;
        // A finished minute gets its 30th second. In the running one the clock limits it: at
        // 09:45:10 the tick is at 10 seconds, not 30, so no tick lies in the future. The inner max
        // keeps it from falling before its minute.
        const int at = std::min(minuteStart + 30, std::max(minuteStart, clock.seconds));
        // 1 is up, 2 is down and 3 is unchanged; the first bar has nothing to compare with and
        // gets 3.
        const uint8_t direction = k && b.close > l.series.today[k - 1].close ? 1 : k && b.close < l.series.today[k - 1].close ? 2 : 3;
        l.ticks.push_back({TickTime(clock.date, at), direction, b.close, l.volume, l.openInterest,
                           static_cast<float>(l.amount)});
      }
      l.lastVolume = l.series.today.empty() ? 0 : l.series.today.back().volume / 30;
      lives.push_back(std::move(l));
    }
  }
}

// Parts of a second are dropped: 1999 ms counts as 1. Only the seconds advance, never the date, so
// after midnight they run past 86400.
DemoMarketClock DemoToday::ClockOf(size_t market, uint32_t elapsedMs) const {
  DemoMarketClock c = startClocks_[market];
  c.seconds += static_cast<int>(elapsedMs / 1000);
  return c;
}

// A definition and its state share the same two indices, so a match in markets_ leads straight to
// live_. Null when the market or the code isn't known.
const DemoToday::Live *DemoToday::Find(uint16_t marketId, const std::string &code) const {
  for (size_t m = 0; m < markets_.size(); ++m)
    if (markets_[m].id == marketId)
      for (size_t i = 0; i < markets_[m].instruments.size(); ++i)
        if (markets_[m].instruments[i].code == code) return &live_[m][i];
  return nullptr;
}

DemoToday::Live *DemoToday::Find(uint16_t marketId, const std::string &code) {
  return const_cast<Live *>(static_cast<const DemoToday *>(this)->Find(marketId, code));
}

const DemoSeries *DemoToday::Series(uint16_t marketId, const std::string &code) const {
  std::lock_guard lock(mutex_);
  const Live *l = Find(marketId, code);
  return l ? &l->series : nullptr;
}

void DemoToday::AddHistory(DataDesk &desk) const {
  std::lock_guard lock(mutex_);
  for (size_t m = 0; m < markets_.size(); ++m)
    for (size_t i = 0; i < markets_[m].instruments.size(); ++i) {
      const DemoMarketDef &market = markets_[m];
      const std::string &code = market.instruments[i].code;
      const DemoSeries &s = live_[m][i].series;
      std::vector<DeskBar> days, ones, fives, sixties;
      for (const DemoBar &d : s.days) days.push_back(DeskOf(d));
      for (size_t k = 0; k < s.recentMinutes.size(); ++k) {
        const std::vector<DemoBar> &minutes = s.recentMinutes[k];
        for (const DemoBar &b : minutes) ones.push_back(DeskOf(b));
        for (const DeskBar &b : Grouped(minutes, 5)) fives.push_back(b);
        for (const DeskBar &b : Grouped(minutes, 60)) sixties.push_back(b);
        // The day's minute trend: the open before the first minute.
        const size_t d = s.days.size() - s.recentMinutes.size() + k;
        // `d` is this day's place among all days. The first day has no predecessor, so its own
        // open stands in for the previous close and settlement.
        DeskDay day;
        day.preClose = d ? s.days[d - 1].close : s.days[d].open;
        day.preSettle = d ? s.days[d - 1].settle : s.days[d].open;
        // An entry without volume, so a day of 240 minutes has 241 points, the layout Trend uses
        // for today. The 0.48 below is the same seller's share as there.
        day.minutes.push_back({s.days[d].open, 0, 0, 0});
        for (const DemoBar &b : minutes) day.minutes.push_back({b.close, b.volume, b.volume * 0.48, b.amount});
        desk.SetDay(market.id, code, PackedOf(s.recentDates[k], 0), std::move(day));
      }
      // The last argument tells the desk the kind of bar: 8 for days, 1 for one minute, 4 for five
      // and 7 for sixty.
      desk.SetBars(market.id, code, std::move(days), 8);
      desk.SetBars(market.id, code, std::move(ones), 1);
      desk.SetBars(market.id, code, std::move(fives), 4);
      desk.SetBars(market.id, code, std::move(sixties), 7);
      std::string weights;
      for (const DemoExRights &e : s.exRights) weights += WeightBytes(e);
      if (!weights.empty()) desk.SetWeights(market.id, code, weights);
    }
}

std::vector<std::string> DemoToday::Answer(const Frame &request) const {
  // Held while the frames are built, so one answer shows a single moment of the day. Trend and
  // Ticks rely on it and don't lock.
  std::lock_guard lock(mutex_);
  switch (request.type) {
    case kTypeTrend: return Trend(request);
    case kTypeTicks: return Ticks(request, false);
    case kTypeTickHistory: return Ticks(request, true);
    default: return {};
  }
}

// Request: market id, code (21), the first record wanted at 23. Head: those
// 25 bytes and the variant; the first frame carries the day's 24 bytes of
// figures. Record 0 is the open before the first minute, record k the
// running totals to the end of minute k - 1.
std::vector<std::string> DemoToday::Trend(const Frame &request) const {
  if (request.body.size() < 25) return {};
  const std::string head = request.body.substr(0, 25) + "\x01";
  const Live *l = Find(GetU16(request.body, 0), TextField(request.body, 2, 21));
  // An instrument not found is still answered, with one frame of the head alone. A body too short
  // to hold the request gets no frame at all.
  if (!l) return {FrameBytes(kTypeTrend, head, request.sequence)};
  const DemoSeries &s = l->series;
  std::string figures;
  PutRaw<int32_t>(figures, s.prevClose);
  PutRaw<int32_t>(figures, s.prevSettle);
  PutRaw<uint32_t>(figures, s.prevOpenInterest);
  PutRaw<float>(figures, static_cast<float>(l->volume * 0.48));  // seller-initiated
  PutRaw<float>(figures, static_cast<float>(l->volume * 0.52));  // buyer-initiated
  // The updates the average was made of (as many as the feed sends in a
  // minute, for every minute so far), so that the live ones carry it on.
  PutRaw<uint32_t>(figures, static_cast<uint32_t>(s.today.size() * 240));
  const DemoInstrument *ins = nullptr;
  for (const DemoMarketDef &m : markets_)
    for (const DemoInstrument &i : m.instruments)
      if (m.id == GetU16(request.body, 0) && i.code == TextField(request.body, 2, 21)) ins = &i;
  const bool index = ins && ins->isIndex;
  std::vector<std::string> records;
  // Running sums over the day. They have to start at record 0 even if the client wants later ones,
  // which is why `from` is tested only after the adding.
  double volume = 0, amount = 0, prices = 0;
  const size_t from = GetU16(request.body, 23);
  for (size_t k = 0; k <= s.today.size(); ++k) {
    int32_t price = s.open, open = s.open, high = s.open, low = s.open;
    uint32_t oi = s.prevOpenInterest;
    if (k > 0) {
      const DemoBar &b = s.today[k - 1];
      price = b.close;
      open = b.open;
      high = b.high;
      low = b.low;
      oi = b.openInterest;
      volume += b.volume;
      amount += b.amount;
      prices += b.close;
    }
    // An index has no real turnover price, so its average is the mean of the closes so far. Others
    // divide amount by volume: 395000 for 100000 units at scale 1000 and contract size 1 gives
    // 3950. Before any volume the price itself is used.
    int32_t average = price;
    if (k > 0 && index) average = static_cast<int32_t>(prices / k);
    else if (volume > 0 && ins) average = static_cast<int32_t>(amount * ins->priceScale / (volume * ins->contractSize));
    if (k < from) continue;
    std::string r;
    // 44 bytes in a fixed order; a change of order or type here changes the format the client
    // reads.
    PutRaw<int32_t>(r, price);
    PutRaw<uint32_t>(r, oi);
    PutRaw<double>(r, volume);
    PutRaw<double>(r, amount);
    PutRaw<int32_t>(r, open);
    PutRaw<int32_t>(r, high);
    PutRaw<int32_t>(r, low);
    PutRaw<float>(r, static_cast<float>(volume * 0.48));
    PutRaw<int32_t>(r, average);
    records.push_back(r);
  }
  return Frames(kTypeTrend, request, head, records, 180, figures);
}

// Tick history (type 20). Request: market id, code (21), ticks held at 23,
// the most wanted at 27; head: those 29 bytes and the day's tick count.
// Newest ticks (type 11): market id, code, the count wanted at 23.
std::vector<std::string> DemoToday::Ticks(const Frame &request, bool history) const {
  const size_t headSize = history ? 29 : 27;
  if (request.body.size() < headSize) return {};
  const Live *l = Find(GetU16(request.body, 0), TextField(request.body, 2, 21));
  const size_t total = l ? l->ticks.size() : 0;
  std::string head = request.body.substr(0, headSize);
  if (history) PutU32(head, static_cast<uint32_t>(total));
  // History goes forward from what the client holds: 480 held of 500 with 100 wanted gives ticks
  // 480 to 499. The newest count back from the end: 50 wanted gives 450 to 499. Both are clamped
  // to the total, so a client that holds everything gets an empty list.
  size_t from = std::min<size_t>(GetU32(request.body, 23), total), to = total;
  if (history) to = std::min(total, from + std::clamp<size_t>(GetU16(request.body, 27), 1, 2000));
  else from = total - std::min<size_t>(total, GetU32(request.body, 23));
  std::vector<std::string> records;
  bool stock = false;
  // Decides the last field: amount for a market of kind 0, open interest otherwise. Both take four
  // bytes, so the record is 21 bytes either way.
  for (const DemoMarketDef &m : markets_) stock |= m.id == GetU16(request.body, 0) && m.kind == 0;
  for (size_t k = from; k < to; ++k) {
    // Reached only with an instrument found: without one the total is 0 and the range is empty.
    const Tick &t = l->ticks[k];
    std::string r;
    PutRaw<uint32_t>(r, t.time);
    r += static_cast<char>(t.direction);
    PutRaw<int32_t>(r, t.price);
    PutRaw<double>(r, t.volume);
    if (stock) PutRaw<float>(r, t.amount); else PutRaw<uint32_t>(r, t.openInterest);
    records.push_back(r);
  }
  return Frames(history ? kTypeTickHistory : kTypeTicks, request, head, records, 380);
}

// Stores the day's running totals, not the single trade's, so it has to follow their update. Step
// tells from the number of ticks whether an instrument has traded.
void DemoToday::AddTick(size_t market, Live &l, const DemoMarketClock &clock, uint8_t direction) {
  (void)market;
  l.ticks.push_back({TickTime(clock.date, clock.seconds), direction, l.last, l.volume, l.openInterest,
                     static_cast<float>(l.amount)});
}

void DemoToday::Trade(size_t market, size_t index, const DemoMarketClock &clock, bool force) {
  const DemoMarketDef &m = markets_[market];
  const DemoInstrument &ins = m.instruments[index];
  Live &l = live_[market][index];
  const TableClass &cls = ClassOf(m, ins);
  const int minute = clock.Minute();
  // A target set outside the session isn't lost: it waits here until trading resumes.
  if (!InSession(cls, minute)) return;
  // An instrument that isn't fast trades in roughly three steps of ten. A pending target forces
  // the trade, so that it shows at once.
  if (!force && !ins.fast && l.random.Uniform() > 0.3) return;
  DemoSeries &s = l.series;
  const size_t begun = static_cast<size_t>(MinutesBegun(cls, minute));
  // Minutes that passed without a trade are filled with flat bars at the last price, so today's
  // bars stay without gaps and their index remains the trading minute.
  while (s.today.size() < begun) {  // a minute begins at its first trade
    DemoBar b;
    b.time = DemoMinuteKey(m, cls, clock.tradingDay, static_cast<int>(s.today.size()));
    b.open = b.high = b.low = b.close = l.last;
    b.openInterest = l.openInterest;
    s.today.push_back(b);
  }
  if (s.today.empty()) return;
  const int32_t before = l.last;
  // A day's deviation spread over the feed's steps (four a second).
  const double sigma = DemoDaySigma(m, ins) / std::sqrt(ClassMinutesPerDay(cls) * 240.0);
  const int32_t floor = s.limitDown ? s.limitDown : ins.tick;
  // With tick 5, a target of 102400 and a last price of 102410, the price falls 5 a step to
  // 102390; its ask of 102395 is then below the target and the price holds. This branch goes
  // before a steered price.
  if (l.below)  // one tick a step while the ask is not below the price
    l.last = l.last + ins.tick >= l.below ? std::max(l.last - ins.tick, floor) : l.last;
  else
    l.last = l.steer ? std::clamp(l.steer, floor, s.limitUp ? s.limitUp : INT32_MAX)
                     : DemoStep(l.random, ins, l.last, ins.basePrice, s.limitDown, s.limitUp, sigma);
  // A steered price counts for one trade, after which the walk goes on from it; `below` stays in
  // force.
  l.steer = 0;
  // Replaces whatever was chosen above. Step goes through the markets in order with the underlying
  // first, so the option follows the price of this same step.
  if (ins.option)
    if (const Live *u = Find(ins.option->underlyingMarket, ins.option->underlyingCode))
      l.last = DemoOptionPrice(ins, u->last, clock.date);
  const double lot = ins.isIndex ? 1 : std::max<double>(1, ins.volumeUnit);
  // Divided by 0.3 for the slower instruments, so that fewer trades still add up to the daily
  // volume. For the fund, 6e8 over 240 minutes and 240 steps is about 10417 a step.
  const double perStep = ins.dailyVolume / ClassMinutesPerDay(cls) / 240 / (ins.fast ? 1 : 0.3);
  // Scatters around that figure by a lognormal factor and rounds to whole lots, at least one: with
  // a draw of 0 and lots of 100, 10417 becomes 10400.
  const double volume = std::max(lot, std::round(perStep * std::exp(0.6 * l.random.Normal()) / lot) * lot);
  const double amount = ins.isIndex ? volume * kIndexAmountPerVolume : volume * l.last / ins.priceScale * ins.contractSize;
  l.volume += volume;
  l.amount += amount;
  l.lastVolume = volume;
  // Changes by between -0.48 and +0.52 of the volume, so it tends slightly upward. Held at zero
  // before the cast, since a negative number wouldn't fit the unsigned field.
  if (m.kind || ins.option) l.openInterest = static_cast<uint32_t>(std::max(0.0, l.openInterest + std::round(volume * (l.random.Uniform() - 0.48))));
  l.high = std::max(l.high, l.last);
  l.low = std::min(l.low, l.last);
  DemoBar &b = s.today.back();
  b.close = l.last;
  b.high = std::max(b.high, l.last);
  b.low = std::min(b.low, l.last);
  b.volume += volume;
  b.amount += amount;
  b.openInterest = l.openInterest;
  // Compared after an option's repricing, so the direction fits the price that was recorded.
  AddTick(market, l, clock, l.last > before ? 1 : l.last < before ? 2 : 3);
}

std::string DemoToday::QuoteRecord(size_t market, size_t index, const DemoMarketClock &clock) const {
  const DemoMarketDef &m = markets_[market];
  const DemoInstrument &ins = m.instruments[index];
  const Live &l = live_[market][index];
  Quote5 q;
  q.time = clock.Hhmmss();
  q.high = l.high;
  q.low = l.low;
  q.last = l.last;
  q.volume = l.volume;
  q.openInterest = l.openInterest;
  q.amount = l.amount;
  q.lastVolume = static_cast<float>(l.lastVolume);
  // An index, or a day without volume yet, shows the last price as its average, which also avoids
  // a division by zero.
  q.average = l.volume > 0 && !ins.isIndex
                  ? static_cast<int32_t>(l.amount * ins.priceScale / (l.volume * ins.contractSize))
                  : l.last;
  if (!ins.isIndex) {
    // A book around the last price: the spread one tick, volumes by the
    // instrument's turnover, the same for the same price in one second.
    const double lot = std::max<double>(1, ins.volumeUnit);
    for (int k = 0; k < 5; ++k) {
      // The best bid is the last price itself and the best ask one tick above: at 102450 with tick
      // 5 the bids run down to 102430 and the asks from 102455 to 102475. Levels beyond a limit
      // price stay empty.
      const int32_t bid = l.last - k * ins.tick, ask = l.last + (k + 1) * ins.tick;
      auto depth = [&](int32_t price) {
        // Unsigned arithmetic, so the products may wrap without harm: only the scatter matters.
        // The remainder gives 1 to 97 lots before scaling by turnover.
        const uint32_t h = static_cast<uint32_t>(price) * 2654435761u ^ static_cast<uint32_t>(clock.seconds) * 40503u;
        return static_cast<uint32_t>(lot * (1 + h % 97) * std::max(1.0, ins.dailyVolume / 4e6 / lot));
      };
      if (!l.series.limitDown || bid >= l.series.limitDown) q.bids[k] = {bid, depth(bid)};
      if (!l.series.limitUp || ask <= l.series.limitUp) q.asks[k] = {ask, depth(ask)};
    }
  }
  return Quote5RecordBytes(m.id, ins.code, q);
}

// The day's fixed prices (record type 11): the previous close, settlement
// and open interest, the open, the settlement (none yet), the limits, the
// code and the average daily volume.
std::string DemoToday::FixedRecord(size_t market, size_t index) const {
  const DemoMarketDef &m = markets_[market];
  const DemoSeries &s = live_[market][index].series;
  std::string b;
  PutU16(b, m.id);
  PutRaw<int32_t>(b, s.prevClose);
  PutRaw<int32_t>(b, m.kind ? s.prevSettle : 0);
  PutRaw<uint32_t>(b, s.prevOpenInterest);
  // Zero until the first minute has begun, since the generated open isn't a traded price before
  // that.
  PutRaw<int32_t>(b, s.today.empty() ? 0 : s.open);
  PutRaw<int32_t>(b, 0);
  PutRaw<int32_t>(b, 0);
  PutRaw<int32_t>(b, s.limitUp);
  PutRaw<int32_t>(b, s.limitDown);
  b += ZeroField(m.instruments[index].code, 21);
  PutRaw<double>(b, s.averageVolume);
  // The fields above take 63 bytes; zeros fill the record to its fixed length.
  b.resize(71, '\0');
  return RecordBytes(11, b);
}

std::string DemoToday::Step(uint32_t elapsedMs, const std::vector<std::pair<uint16_t, uint16_t>> &keys,
                            std::vector<std::pair<uint16_t, uint16_t>> &fixedSent) {
  // One call is one step of trading whatever elapsedMs says; that only sets the clock. The
  // deviation and volume per step count on four calls a second.
  std::lock_guard lock(mutex_);
  std::vector<std::vector<int32_t>> before(markets_.size());
  for (size_t m = 0; m < markets_.size(); ++m) {
    const DemoMarketClock clock = ClockOf(m, elapsedMs);
    for (size_t i = 0; i < markets_[m].instruments.size(); ++i) {
      const Live &l = live_[m][i];
      // Taken before the trade, so that a grown count means a change to send.
      before[m].push_back(static_cast<int32_t>(l.ticks.size()));
      // All instruments trade, not only those asked for, so the day is the same whatever a client
      // watches.
      Trade(m, i, clock, l.steer != 0 || l.below != 0);
    }
  }
  std::string records;
  for (const auto &[id, index] : keys) {
    size_t m = 0;
    while (m < markets_.size() && markets_[m].id != id) ++m;
    if (m == markets_.size() || index >= markets_[m].instruments.size()) continue;
    // `fixedSent` belongs to the caller and remembers what was sent. A new key gets its fixed
    // prices first and then a quote even without a trade, so it doesn't stay blank; later only
    // changes are sent.
    const bool fresh = std::find(fixedSent.begin(), fixedSent.end(), std::make_pair(id, index)) == fixedSent.end();
    if (fresh) {
      records += FixedRecord(m, index);
      fixedSent.emplace_back(id, index);
    }
    if (fresh || static_cast<int32_t>(live_[m][index].ticks.size()) != before[m][index])
      records += QuoteRecord(m, index, ClockOf(m, elapsedMs));
  }
  return records;
}

// Needs no lock: it reads only the markets and starting clocks, which trading leaves alone.
std::string DemoToday::ClockRecords(uint32_t elapsedMs) const {
  std::string records;
  for (size_t m = 0; m < markets_.size(); ++m) {
    const DemoMarketClock c = ClockOf(m, elapsedMs);
    records += ClockRecordBytes(markets_[m].id, c.date, c.Hhmmss());
  }
  return records;
}

std::string DemoToday::StatusRecords(uint32_t elapsedMs) const {
  std::string records;
  for (size_t m = 0; m < markets_.size(); ++m) {
    const DemoMarketClock c = ClockOf(m, elapsedMs);
    records += StatusRecordBytes(markets_[m].id, 2, c.date, c.Hhmmss());
  }
  return records;
}

void DemoToday::Rank(DataDesk &desk) const {
  std::lock_guard lock(mutex_);
  for (size_t m = 0; m < markets_.size(); ++m)
    for (size_t i = 0; i < markets_[m].instruments.size(); ++i) {
      const Live &l = live_[m][i];
      const std::vector<DemoBar> &today = l.series.today;
      // The close five bars before the current one: with 10 bars it is index 4 against 9. With
      // fewer than six bars the day's open is used.
      const int32_t base = today.size() > 5 ? today[today.size() - 6].close : l.series.open;
      desk.SetRank(markets_[m].id, static_cast<uint16_t>(i), l.last, base);
    }
}

bool DemoToday::Steer(const std::string &code, double price) {
  std::lock_guard lock(mutex_);
  for (size_t m = 0; m < markets_.size(); ++m)
    for (size_t i = 0; i < markets_[m].instruments.size(); ++i) {
      const DemoInstrument &ins = markets_[m].instruments[i];
      // Written as !(price > 0) so that a NaN is turned away too, which price <= 0 would let
      // through.
      if (ins.code != code || !(price > 0) || price > 1e7) continue;
      // Rounded to a whole tick: 102.452 at scale 1000 and tick 5 gives 20490 ticks, so 102450. At
      // least one tick is stored, because 0 means no target. Trade later holds it within the day's
      // limits.
      const int32_t units = static_cast<int32_t>(std::lround(price * ins.priceScale / ins.tick)) * ins.tick;
      live_[m][i].steer = std::max(units, ins.tick);
      return true;
    }
  return false;
}

bool DemoToday::Lower(const std::string &code, double price) {
  std::lock_guard lock(mutex_);
  for (size_t m = 0; m < markets_.size(); ++m)
    for (size_t i = 0; i < markets_[m].instruments.size(); ++i) {
      const DemoInstrument &ins = markets_[m].instruments[i];
      // The trading code is accepted as well. An empty code is refused, since it could match an
      // instrument that has no trading code.
      if (code.empty() || (ins.code != code && ins.tradingCode != code) || !(price > 0) || price > 1e7) continue;
      const int32_t units = static_cast<int32_t>(std::lround(price * ins.priceScale / ins.tick)) * ins.tick;
      live_[m][i].below = std::max(units, ins.tick);
      // True means the target was stored; the price moves only with the following steps, one tick
      // at a time.
      return true;
    }
  return false;
}

}  // namespace mdserver
