/*
 * Builds the option, bond and treasury-future markets of the demo and prices the options from
 * their underlyings with a closed-form model. AddDemoDerivativeMarkets extends the market list
 * first; AddDemoDerivativeStartup then reads that list back for the option files and the contract
 * months, so it has to run second. DemoOptionPrice is the one way to an option's price: it serves
 * the listing, the live trades and, through PriceDemoOptionSeries, the history, which keeps them
 * consistent. The table kBonds feeds the bond market, the conversion factors and the bond records
 * alike.
 */
#include "tools/mdserver/DemoOptions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "tools/mdserver/DemoCalendar.h"
#include "tools/mdserver/DemoHistory.h"
#include "tools/mdserver/Frame.h"

namespace mdserver {
namespace {

const std::vector<std::pair<uint16_t, uint16_t>> kStockSessions = {{930, 1130}, {1300, 1500}};

TableClass Class(uint8_t code, const char *text, const char *key, std::vector<std::pair<uint16_t, uint16_t>> s) {
  TableClass c;
  c.code = code;
  c.text = text;
  c.key = key;
  c.sessions = std::move(s);
  return c;
}

// The standard normal distribution function by way of erfc, which stays accurate far out in the
// tails: N(0) is 0.5, N(1.96) about 0.975.
double N(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

// Black-Scholes (on a future: Black's), at 2 % a year; an American option
// is worth at least its exercise.
double ModelValue(const DemoOptionTerms &t, double s, double k, double years) {
  const double intrinsic = std::max(t.call ? s - k : k - s, 0.0);
  // Has to come before d1: at no time left the division by sqrt(years) breaks down, and at a price
  // of zero the logarithm does. An expired option is thus worth its exercise value only.
  if (years <= 0 || s <= 0) return intrinsic;
  // With q equal to r on a future the drift r - q vanishes and both legs are discounted alike,
  // which turns the one formula into Black's.
  const double r = 0.02, v = t.volatility, q = t.onFuture ? r : 0.0;
  // At s = k = 3.95, v = 0.18 and 0.1 years on the fund: v * sqrt(years) is 0.057, d1 about 0.067,
  // d2 about 0.010, and the call comes to about 0.094.
  const double d1 = (std::log(s / k) + (r - q + v * v / 2) * years) / (v * std::sqrt(years)), d2 = d1 - v * std::sqrt(years);
  const double value = t.call ? s * std::exp(-q * years) * N(d1) - k * std::exp(-r * years) * N(d2)
                              : k * std::exp(-r * years) * N(-d2) - s * std::exp(-q * years) * N(-d1);
  return t.american ? std::max(value, intrinsic) : value;
}

// The fourth Wednesday of the month `ahead` months after the day's.
uint32_t FourthWednesday(uint32_t day, int ahead) {
  // The month may run past 12 and is folded into the next years below: 20241105 with ahead 2 gives
  // month 13, so January 2025.
  int y = static_cast<int>(day / 10000), m = static_cast<int>(day / 100 % 100) + ahead;
  while (m > 12) m -= 12, ++y;
  // Walks from the first of the month to its first Wednesday, then adds three weeks. March 2024
  // begins on a Friday, so the first is the 6th and the result the 27th. The result can lie before
  // `day` when ahead is 0; the caller has to sort that out.
  uint32_t d = static_cast<uint32_t>(y * 10000 + m * 100 + 1);
  while (Weekday(d) != 3) d = AddDays(d, 1);
  return AddDays(d, 21);
}

// The yymm of the quarterly month `ahead` quarters on from the day's.
int QuarterMonth(uint32_t day, int ahead, int &year) {
  year = static_cast<int>(day / 10000);
  // Integer division rounds the month up to the end of its quarter: 1 to 3 give 3, 4 gives 6.
  // November with ahead 1 gives 12 + 3 = 15, folded to March of the next year, which is why the
  // year goes out through a reference.
  int m = (static_cast<int>(day / 100 % 100) + 2) / 3 * 3 + 3 * ahead;
  while (m > 12) m -= 12, ++year;
  return m;
}

std::string Bytes(const void *p, size_t n) { return std::string(static_cast<const char *>(p), n); }
// Exactly `size` bytes whatever the text: a longer one is cut, a shorter one filled with zeros.
// The fixed-width records depend on it. A text that fills the field has no closing zero.
std::string Field(const std::string &text, size_t size) {
  std::string f = text.substr(0, size);
  f.resize(size, '\0');
  return f;
}
// The float's four bytes as they lie in memory, so in the byte order of the host.
std::string F32(float v) { return Bytes(&v, 4); }

// One bond's terms. The coupon dates aren't stored: ConversionFactor counts them back from the
// maturity month in steps of 12 / perYear, so perYear has to divide 12.
struct BondSeed {
  const char *code, *name;
  uint32_t issue, maturity;
  float coupon;  // percent
  uint8_t perYear;
  double price;
};
const BondSeed kBonds[] = {
    {"019741", "国债2401", 20240315, 20340315, 2.40f, 1, 100.90},
    {"019715", "国债2315", 20230725, 20280725, 2.67f, 1, 100.95},
    {"019708", "国债2208", 20220515, 20320515, 2.80f, 2, 102.80},
};

constexpr uint16_t kFundMarket = 1003, kFuturesOptionMarket = 2101, kBondMarket = 1004, kTreasuryMarket = 2301;

// The conversion factor of a bond into the future delivered in (year,
// month): its price per 1 of face at the notional 3 %, counted from the
// delivery month, with the accrued coupon taken off.
double ConversionFactor(const BondSeed &b, int year, int month) {
  // The rate per coupon period is r / f and the coupon per period c / f. Dates are counted in
  // whole months since year 0, which makes their differences plain subtractions; the day of the
  // month plays no part.
  const double r = 0.03, c = b.coupon / 100.0, f = b.perYear;
  const int step = 12 / b.perYear;
  const int deliveryMonths = year * 12 + month;
  // Starts at maturity and steps back one coupon at a time while the earlier one is still in or
  // after the delivery month, so `next` ends as the first coupon from delivery on. A bond that
  // matures before delivery has none and gets factor 0.
  int next = static_cast<int>(b.maturity / 10000) * 12 + static_cast<int>(b.maturity / 100 % 100);
  int n = 0;
  while (next - step >= deliveryMonths) next -= step, ++n;
  if (next < deliveryMonths) return 0;
  ++n;  // the coupons still to come, the next one included
  // The 2.80 % half-yearly bond of May 2032 delivered in June 2024: 95 months lie between, 15
  // steps of 6 leave x = 5, and n is 16. The sum is discounted over 5/6 of a period, then the
  // accrued 1/6 of a coupon goes off, giving about 0.986.
  const double x = next - deliveryMonths;  // months to the next coupon
  return 1 / std::pow(1 + r / f, x * f / 12) * (c / f + c / r + (1 - c / r) / std::pow(1 + r / f, n - 1)) -
         c / f * (1 - x * f / 12);
}

// Where the underlying closed (a future: settled) the day before, which
// the strikes are listed around.
int32_t LastReference(const DemoMarketDef &market, const DemoInstrument &underlying, uint32_t tradingDay) {
  // No minute of the day itself is asked for (the 0), since only the previous day's prices are
  // read. The series follows from the seed, so the strikes centre on the close of a day simulated
  // with kDemoSeed.
  const DemoSeries s = MakeDemoSeries(market, underlying, tradingDay, 0, kDemoSeed);
  return market.kind ? s.prevSettle : s.prevClose;
}

void AddOptions(DemoMarketDef &market, uint8_t cls, const DemoInstrument &underlying, int32_t reference,
                uint16_t underlyingMarket, bool onFuture, bool american, const std::vector<uint32_t> &expiries,
                int32_t strikeStep, uint32_t optionScale, uint8_t decimals, const std::string &prefix,
                const std::string &namePrefix, uint32_t today) {
  // Brings the reference from the underlying's scale to the option's and rounds it to a listed
  // strike: 3962 at scale 1000 is 39620 at scale 10000, which is 39.62 steps of 1000, so 40000.
  // The nine strikes then run from 36000 to 44000.
  const int32_t atm = static_cast<int32_t>(std::lround(static_cast<double>(reference) / underlying.priceScale *
                                                       optionScale / strikeStep)) * strikeStep;
  // Runs on over expiries, calls and puts, so codes stay unique within one call: the first expiry
  // has its calls at 001 to 009 and its puts at 010 to 018, the second goes on from 019.
  int serial = 1;
  for (size_t e = 0; e < expiries.size(); ++e)
    for (bool call : {true, false})
      for (int k = -4; k <= 4; ++k) {
        // Made anew in each pass, because the strike, side, expiry and volatility differ from
        // contract to contract.
        auto terms = std::make_shared<DemoOptionTerms>();
        // Market and code are the key by which the running day finds the underlying's live price.
        // Its scale is kept as well, so that DemoOptionPrice can do without the underlying's
        // definition.
        terms->underlyingMarket = underlyingMarket;
        terms->underlyingCode = underlying.code;
        terms->underlyingScale = underlying.priceScale;
        terms->call = call;
        terms->american = american;
        terms->onFuture = onFuture;
        terms->strike = atm + k * strikeStep;
        terms->expiry = expiries[e];
        // 0.18 at the middle strike, rising to 0.228 four strikes away on either side.
        terms->volatility = 0.18 + 0.012 * std::abs(k);  // a smile
        DemoInstrument i;
        char code[24], name[32];
        std::snprintf(code, sizeof code, "%s%03d", prefix.c_str(), serial++);
        // The strike in the name is in thousandths: 40000 at scale 10000 is divided by 10 and
        // reads 4000. At scale 1 the quotient would be 0, so max() makes it 1 and the strike is
        // written whole.
        std::snprintf(name, sizeof name, "%s%s%u月%d", namePrefix.c_str(), call ? "购" : "沽", expiries[e] / 100 % 100,
                      static_cast<int>(terms->strike / std::max<uint32_t>(1, optionScale / 1000)));
        i.code = code;
        i.name = name;
        i.cls = cls;
        i.decimals = decimals;
        i.priceScale = optionScale;
        i.tick = 1;
        i.limitPercent = 100;
        i.dailyVolume = 20000;
        i.openInterest = onFuture ? 8000 : 60000;
        i.option = terms;
        market.instruments.push_back(i);
        // Priced last, because DemoOptionPrice reads the terms, scale and tick from the
        // instrument. The price combines the previous day's reference with today's time to expiry.
        market.instruments.back().basePrice = DemoOptionPrice(market.instruments.back(), reference, today);
      }
}

}  // namespace

// Takes both prices to plain money by their own scales, values them, then returns to the option's
// units rounded to a whole tick: 0.0936 at scale 10000 gives 936. `option.option` has to be set.
// Past expiry the time is held at 0, and a worthless option still costs one tick.
int32_t DemoOptionPrice(const DemoInstrument &option, int32_t underlying, uint32_t date) {
  const DemoOptionTerms &t = *option.option;
  const double years = std::max(0, DayNumber(t.expiry) - DayNumber(date)) / 365.0;
  const double s = static_cast<double>(underlying) / t.underlyingScale, k = static_cast<double>(t.strike) / option.priceScale;
  const double value = ModelValue(t, s, k, years);
  return std::max<int32_t>(option.tick, static_cast<int32_t>(std::lround(value * option.priceScale / option.tick)) * option.tick);
}

void AddDemoDerivativeMarkets(std::vector<DemoMarketDef> &markets, uint32_t tradingDay) {
  const DemoInstrument *copper = nullptr;
  const DemoMarketDef *copperMarket = nullptr;
  for (const DemoMarketDef &m : markets)
    for (const DemoInstrument &i : m.instruments)
      // The far month: its options never expire within the days shown.
      if (m.id == 2100 && i.code.rfind("cu", 0) == 0 && i.code.find("888") == std::string::npos &&
          (!copper || i.code > copper->code)) {
        // Points into `markets`, as copperMarket does, so both hold only until the list grows at
        // the end of this function. The latest contract wins by comparing codes as text, which
        // works for codes of the form cu + yymm.
        copper = &i;
        copperMarket = &m;
      }
  const DemoInstrument copperNear = copper ? *copper : DemoInstrument{};

  DemoMarketDef fund;
  fund.id = kFundMarket;
  fund.name = "东港期权";
  fund.folder = "sho";
  fund.blockName = "ETF期权";
  fund.classes = {Class(3, "基金", "E", kStockSessions), Class(111, "ETF期权", "OP", kStockSessions)};
  // A local copy serves as the underlying below. A reference to the fund market's own element
  // would dangle as soon as AddOptions appends to that vector.
  DemoInstrument etf;
  etf.code = "510300";
  etf.name = "泽川ETF";
  etf.cls = 0;
  etf.decimals = 3;
  etf.priceScale = 1000;
  etf.basePrice = 3950;
  etf.volumeUnit = 100;
  etf.dailyVolume = 6e8;
  etf.fast = true;
  fund.instruments.push_back(etf);
  std::vector<uint32_t> expiries;
  // Takes the next two expiries at least three days off; an earlier or past one is passed over. On
  // 20240325 the 27th of March is two days away, so April 24 and May 22 are taken.
  for (int ahead = 0; expiries.size() < 2; ++ahead) {
    const uint32_t e = FourthWednesday(tradingDay, ahead);
    if (DayNumber(e) - DayNumber(tradingDay) >= 3) expiries.push_back(e);
  }
  AddOptions(fund, 1, etf, LastReference(fund, etf, tradingDay), kFundMarket, false, false, expiries, 1000, 10000, 4,
             "10008", "泽川", tradingDay);

  DemoMarketDef goods;
  goods.id = kFuturesOptionMarket;
  goods.kind = 1;
  goods.name = "北岭商品期权";
  goods.folder = "blco";
  goods.blockName = "商品期权";
  goods.open = 900;
  goods.close = 1500;
  goods.classes = {Class(110, "期货期权", "OP", {{900, 1015}, {1030, 1130}, {1330, 1500}})};
  if (copper) {
    // The copper option expires five trading days before its future's month.
    const uint32_t month = static_cast<uint32_t>(2000 + std::stoi(copper->code.substr(2, 2))) * 10000 +
                           static_cast<uint32_t>(std::stoi(copper->code.substr(4, 2))) * 100 + 1;
    uint32_t expiry = AddDays(month, -1);
    for (int n = 0; n < 5; expiry = AddDays(expiry, -1))
      if (IsDemoTradingDay(expiry)) ++n;
    // AddOptions numbers these contracts like the fund's; the loop after it replaces the serial
    // codes, so the start-up files carry the final form. Scale 1 keeps strikes and prices in whole
    // units.
    AddOptions(goods, 0, copperNear, LastReference(*copperMarket, copperNear, tradingDay), 2100, true, true, {expiry},
               1000, 1, 0, copper->code, copper->code, tradingDay);
    // The exchange's form: the future's code, C or P, the strike.
    for (DemoInstrument &o : goods.instruments)
      o.code = copper->code + (o.option->call ? "C" : "P") + std::to_string(o.option->strike);
  }

  DemoMarketDef bonds;
  bonds.id = kBondMarket;
  bonds.name = "东港债券";
  bonds.folder = "shbd";
  bonds.blockName = "国债";
  bonds.classes = {Class(202, "国债", "GZ", kStockSessions)};
  for (const BondSeed &b : kBonds) {
    DemoInstrument i;
    i.code = b.code;
    i.name = b.name;
    i.decimals = 3;
    i.priceScale = 1000;
    // Rounded, not cut, because a product such as 100.95 * 1000 may come out just below the whole
    // number.
    i.basePrice = static_cast<int32_t>(std::lround(b.price * 1000));
    i.dailyVolume = 2e5;
    i.limitPercent = 10;
    bonds.instruments.push_back(i);
  }

  DemoMarketDef treasury;
  treasury.id = kTreasuryMarket;
  treasury.kind = 1;
  treasury.name = "金桥国债期货";
  treasury.folder = "jqtf";
  treasury.blockName = "国债期货";
  treasury.close = 1515;
  treasury.classes = {Class(102, "国债期货", "TF", {{930, 1130}, {1300, 1515}})};
  for (int ahead = 0; ahead < 2; ++ahead) {
    int year = 0;
    // In a quarterly month the nearest contract is passed over: March 2024 lists 2406 and 2409,
    // and so does May. December moves on to March and June of the next year.
    const int month = QuarterMonth(tradingDay, ahead + (tradingDay / 100 % 100 % 3 == 0 ? 1 : 0), year);
    DemoInstrument i;
    char code[16], name[24];
    std::snprintf(code, sizeof code, "TF%02d%02d", year % 100, month);
    std::snprintf(name, sizeof name, "五债%02d%02d", year % 100, month);
    // Two letters, then yymm: AddDemoDerivativeStartup reads the year and month back from these
    // positions.
    i.code = i.tradingCode = code;
    i.name = name;
    i.decimals = 3;
    i.priceScale = 1000;
    i.tick = 5;
    i.contractSize = 10000;
    i.basePrice = 102450 + 60 * ahead;
    i.limitPercent = 2;
    i.dailyVolume = 60000 * (ahead ? 0.2 : 1);
    i.openInterest = 120000;
    treasury.instruments.push_back(i);
  }
  // Goes through pointers because the elements of an initializer list are const and couldn't be
  // moved from. Appending at the end also keeps the copper future's market ahead of its options,
  // an order DemoToday relies on.
  for (DemoMarketDef *m : {&fund, &goods, &bonds, &treasury}) markets.push_back(std::move(*m));
}

void AddDemoDerivativeStartup(StartupData &d, const std::vector<DemoMarketDef> &markets) {
  std::string list = "[SYSCFG]\r\n";
  int key = 1;
  for (const DemoMarketDef &m : markets) {
    std::string xml = "<?xml version=\"1.0\"?>\r\n<options>\r\n";
    for (const DemoInstrument &i : m.instruments) {
      if (!i.option) continue;
      const DemoOptionTerms &t = *i.option;
      char line[320];
      std::snprintf(line, sizeof line,
                    "  <option code=\"%s\" underlyingMarket=\"%u\" underlying=\"%s\" kind=\"%d\" type=\"%s\" "
                    "strike=\"%d\" expire=\"%u\" style=\"%d\" ratio=\"%d\"/>\r\n",
                    i.code.c_str(), t.underlyingMarket, t.underlyingCode.c_str(), t.onFuture ? 110 : 111,
                    t.call ? "C" : "P", t.strike, t.expiry, t.american ? 1 : 0, t.onFuture ? 5 : 10000);
      xml += line;
    }
    // A market without options gets no file and uses up no number, so the keys in the list run o1,
    // o2 without gaps.
    if (xml.find("<option ") == std::string::npos) continue;
    const std::string name = m.folder + "_option.xml";
    d.files[name] = {xml + "</options>\r\n", 2024031508};
    list += "o" + std::to_string(key++) + "=" + name + "\r\n";
  }
  // Written even when no market has options; the list then holds its heading alone.
  d.files["sysdnlst.ini"] = {list, 2024031508};

  // The treasury futures' contract months.
  std::vector<std::pair<int, int>> deliveries;
  for (const DemoMarketDef &m : markets)
    if (m.id == kTreasuryMarket)
      for (const DemoInstrument &i : m.instruments)
        deliveries.emplace_back(2000 + std::stoi(i.code.substr(2, 2)), std::stoi(i.code.substr(4, 2)));
  for (const BondSeed &b : kBonds) {
    std::string info;
    PutU16(info, kBondMarket);
    info += Field(b.code, 21) + std::string(64, '\0');
    PutU32(info, b.issue);
    PutU32(info, b.issue);
    PutU32(info, b.maturity);
    // The term in years comes from the yyyymmdd difference: 20340315 - 20240315 = 100000, so 10.
    // This is exact here because each bond matures on the month and day of its issue.
    info += F32(static_cast<float>((b.maturity - b.issue) / 10000)) + F32(100.0f) + F32(100.0f) + F32(b.coupon);
    info += std::string(1, '\2') + std::string(1, static_cast<char>(b.perYear));
    d.bondsInfo.push_back(info);
    std::string value;
    PutU16(value, kBondMarket);
    value += Field(b.code, 21) + std::string(8, '\0') + F32(0) + F32(0) + F32(0);
    // One slot per quarterly month: March 0, June 1, September 2, December 3, in millionths, so
    // 0.986 is stored as 986000. A month without a contract stays 0. The index holds only for
    // months divisible by 3, which QuarterMonth provides.
    int32_t factors[4] = {};
    for (const auto &[year, month] : deliveries) factors[month / 3 - 1] = static_cast<int32_t>(std::lround(ConversionFactor(b, year, month) * 1e6));
    value += Bytes(factors, sizeof factors);
    d.names[kBondMarket].bondValues.push_back(value);
  }
}

namespace {

// Year from bit 20 up, month in four bits from 16, day in five bits from 11; the time of day in
// the low 11 bits is dropped.
uint32_t YmdOf(uint32_t packed) { return (packed >> 20) * 10000 + (packed >> 16 & 0xF) * 100 + (packed >> 11 & 0x1F); }

// Each bar at the model's prices of the underlying's bar of its time (its
// open, high, low and close; a put's high at the underlying's low), or of
// the last close before it where the underlying has no such bar.
void PriceBars(std::vector<DemoBar> &bars, const DemoInstrument &ins, const std::vector<DemoBar> &underlying,
               int32_t &carried) {
  // Both lists have to be in time order, since `u` only moves forward and the two are walked once
  // together. `carried` goes in as the price before the first bar and comes out as the
  // underlying's latest close.
  size_t u = 0;
  for (DemoBar &b : bars) {
    while (u < underlying.size() && underlying[u].time < b.time) carried = underlying[u++].close;
    const DemoBar *same = u < underlying.size() && underlying[u].time == b.time ? &underlying[u] : nullptr;
    if (same) carried = same->close;
    // Zero stands for no price known yet; such a bar keeps the figures it came with.
    if (!carried) continue;
    const uint32_t day = YmdOf(b.time);
    auto at = [&](int32_t price) { return DemoOptionPrice(ins, price, day); };
    b.open = at(same ? same->open : carried);
    b.close = at(carried);
    // A put falls as its underlying rises, so x is its low and y its high. Taking the extremes of
    // all four prices serves calls and puts without telling them apart.
    const int32_t x = at(same ? same->high : carried), y = at(same ? same->low : carried);
    b.high = std::max({b.open, b.close, x, y});
    b.low = std::min({b.open, b.close, x, y});
  }
}

}  // namespace

void PriceDemoOptionSeries(DemoSeries &option, const DemoInstrument &ins, const DemoSeries &underlying) {
  int32_t carried = underlying.days.empty() ? 0 : underlying.days.front().close;
  PriceBars(option.days, ins, underlying.days, carried);
  for (size_t d = 0; d < option.recentMinutes.size() && d < underlying.recentMinutes.size(); ++d) {
    // Each day gets its own copy, so one day's last minute doesn't run into another's. Days are
    // paired by index, so both series have to cover the same recent days.
    int32_t day = carried;
    PriceBars(option.recentMinutes[d], ins, underlying.recentMinutes[d], day);
  }
  carried = underlying.prevClose ? underlying.prevClose : carried;
  PriceBars(option.today, ins, underlying.today, carried);
  // The last days are their minutes'.
  for (size_t d = 0; d < option.recentMinutes.size() && d < option.days.size(); ++d) {
    const std::vector<DemoBar> &minutes = option.recentMinutes[d];
    if (minutes.empty()) continue;
    // The recent minutes belong to the last days: with 60 days and 5 of minutes, d = 0 is day 55.
    // There have to be at least as many days as lists of minutes. Volumes stay as they were.
    DemoBar &day = option.days[option.days.size() - option.recentMinutes.size() + d];
    day.open = minutes.front().open;
    day.close = minutes.back().close;
    day.high = day.low = day.open;
    for (const DemoBar &m : minutes) day.high = std::max(day.high, m.high), day.low = std::min(day.low, m.low);
  }
  // Only now, after the last day has taken its close from its minutes.
  if (!option.days.empty()) option.prevClose = option.prevSettle = option.days.back().close;
  option.open = option.today.empty() ? option.prevClose : option.today.front().open;
  // Room enough that the model's price seldom meets it: 936 and 950 give 1900. The lower limit of
  // 0 is read elsewhere as none.
  option.limitUp = std::max(option.prevClose, option.open) * 2;
  option.limitDown = 0;
}

}  // namespace mdserver
