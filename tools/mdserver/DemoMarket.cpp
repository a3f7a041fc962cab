/*
 * Builds the demo's markets from small seed tables and offers the arithmetic between clock time
 * and trading minutes. Seed prices in shown units become whole price units here, and the random
 * walks hover around them. A session's hours run past 24 where a trading day opens the evening
 * before, so its minutes keep rising through midnight. The history relies on ClockMinuteOf and
 * ClassMinutesPerDay agreeing on the same session lists.
 */
#include "tools/mdserver/DemoMarket.h"

#include "tools/mdserver/DemoOptions.h"

#include <algorithm>
#include <cstdio>

namespace mdserver {
namespace {

TableClass Class(uint8_t code, const std::string &text, const std::string &key,
                 std::vector<std::pair<uint16_t, uint16_t>> sessions) {
  TableClass c;
  c.code = code;
  c.text = text;
  c.key = key;
  c.sessions = std::move(sessions);
  return c;
}

// Pairs of hhmm, the start included and the end not, in time order, because a minute's index is
// found by walking them in turn. These two make 120 + 120 = 240 trading minutes.
const std::vector<std::pair<uint16_t, uint16_t>> kStockSessions = {{930, 1130}, {1300, 1500}};
// 21:00-01:00, 09:00-10:15, 10:30-11:30, 13:30-15:00, written against the
// evening on which the trading day opens.
const std::vector<std::pair<uint16_t, uint16_t>> kNightSessions = {{2100, 2500}, {3300, 3415}, {3430, 3530}, {3730, 3900}};

struct StockSeed {
  const char *code, *name;
  double price;      // yuan
  double volume;     // shares a day, millions
  bool fast;
};

DemoInstrument Stock(const StockSeed &s, int limit) {
  DemoInstrument i;
  i.code = s.code;
  i.name = s.name;
  i.cls = 0;
  // The cast cuts off, so the half makes it round: 12.36 * 100 may come out just under 1236 in
  // binary and would otherwise lose a unit.
  i.basePrice = static_cast<int32_t>(s.price * 100 + 0.5);
  i.volumeUnit = 100;  // shown in lots of 100 shares
  i.limitPercent = limit;
  i.dailyVolume = s.volume * 1e6;
  i.fast = s.fast;
  return i;
}

// Belongs to class 1, so the market's class list must hold the index class second. The limit
// percentage keeps its default, but the walk sets no limits for an index.
DemoInstrument Index(const char *code, const char *name, double points, double volume) {
  DemoInstrument i;
  i.code = code;
  i.name = name;
  i.cls = 1;
  i.basePrice = static_cast<int32_t>(points * 100 + 0.5);
  i.volumeUnit = 100;
  i.dailyVolume = volume * 1e6;
  i.isIndex = true;
  return i;
}

// The yymm of the month `ahead` months after the trading day's.
std::string ContractMonth(uint32_t tradingDay, int ahead) {
  // A month past December rolls into the next year: from November 2024, one ahead is 2412 and two
  // ahead 2501.
  int year = static_cast<int>(tradingDay / 10000), month = static_cast<int>(tradingDay / 100 % 100) + ahead;
  while (month > 12) month -= 12, ++year;
  char text[24];
  std::snprintf(text, sizeof text, "%02d%02d", year % 100, month);
  return text;
}

// One product's figures, shared out by AddProduct over its three instruments.
struct FuturesSeed {
  const char *product, *name;
  double price;  // shown units
  int tick;      // price units
  uint16_t size;
  int limit;
  double volume;  // contracts a day
  uint32_t openInterest;
  bool fast;
};

// A product's main contract and its next two months.
void AddProduct(std::vector<DemoInstrument> &out, const FuturesSeed &f, uint32_t scale, uint8_t decimals,
                uint32_t tradingDay) {
  // The months follow the trading day, so contract codes change when the trading day enters a new
  // month.
  const std::string near = ContractMonth(tradingDay, 1), far = ContractMonth(tradingDay, 2);
  const std::string product = f.product;
  // `share` is the part of the product's volume and open interest that the instrument gets;
  // `premium` is added to the base price in price units.
  auto make = [&](const std::string &code, const std::string &name, const std::string &trading, double share,
                  int32_t premium) {
    DemoInstrument i;
    i.code = code;
    i.name = name;
    i.cls = 0;
    i.decimals = decimals;
    i.priceScale = scale;
    i.tick = f.tick;
    i.contractSize = f.size;
    // Whole-number division puts the base on the tick: 3915.6 at scale 10 gives 39156, and the
    // later month with its premium of six ticks of 2 gives 39168.
    i.basePrice = (static_cast<int32_t>(f.price * scale + 0.5) + premium) / f.tick * f.tick;
    i.limitPercent = f.limit;
    i.dailyVolume = f.volume * share;
    i.openInterest = static_cast<uint32_t>(f.openInterest * share);
    i.tradingCode = trading;
    i.walkCode = product + near;  // the main contract is the near month
    // The main contract and the near month pass the 0.8 mark; the later month, with 0.2, does not
    // move at every quote even in a fast product.
    i.fast = f.fast && share >= 0.8;
    out.push_back(i);
  };
  // The main contract has no trading code of its own, and shares base price and walk with the near
  // month.
  make(product + "888", std::string(f.name) + "主连", "", 1.0, 0);
  make(product + near, f.name + near, product + near, 0.8, 0);
  make(product + far, f.name + far, product + far, 0.2, 6 * f.tick);
  // Replaces the near month's code that `make` has just set, so the later month walks by itself.
  // It has to follow that call directly, as it changes the last instrument added.
  out.back().walkCode = product + far;
}

}  // namespace

std::vector<DemoMarketDef> DemoMarkets(uint32_t tradingDay) {
  // Sized before the references below are taken, so they stay valid while the markets are filled.
  // None of them is used after the vector is handed to AddDemoDerivativeMarkets.
  std::vector<DemoMarketDef> markets(4);

  DemoMarketDef &east = markets[0];
  east.id = 1000;
  east.name = "东港证券交易所";
  east.folder = "sh";
  east.blockName = "东港A股";
  east.classes = {Class(1, "A股", "A", kStockSessions), Class(10, "指数", "ZS", kStockSessions)};
  static const StockSeed kEast[] = {
      {"600010", "华辰科技", 12.36, 42, true},  {"600018", "远帆股份", 7.85, 28, false},
      {"600023", "青岚能源", 4.62, 65, false},  {"600031", "北辰重工", 15.20, 33, false},
      {"600045", "汇通银行", 9.18, 80, false},  {"600057", "云岭医药", 28.40, 12, false},
      {"600062", "金禾食品", 36.75, 9, false},  {"600078", "海映传媒", 5.33, 47, true},
      {"600086", "星桥电子", 21.90, 25, false}, {"600093", "松原化工", 11.04, 18, false},
      {"600105", "瑞和地产", 6.27, 55, false},  {"600117", "天衡证券", 17.66, 38, false},
      {"600128", "澄江航运", 8.49, 21, false},  {"600136", "嘉木家居", 24.10, 7, false},
      {"600149", "恒岳钢铁", 3.96, 72, false},  {"600152", "明川汽车", 42.80, 15, true},
      {"600168", "宁和保险", 33.15, 19, false}, {"600173", "蓝湾水务", 6.88, 14, false},
      {"600185", "启明软件", 56.20, 11, false}, {"600191", "丰泽农业", 9.74, 23, false},
      {"600207", "长岭电力", 5.91, 36, false},  {"600216", "东岚酒业", 168.50, 3, false},
  };
  for (const StockSeed &s : kEast) east.instruments.push_back(Stock(s, 10));
  east.instruments.push_back(Index("000001", "东港综指", 3286.45, 2800));
  east.instruments.push_back(Index("000016", "东港50", 2714.30, 600));
  east.instruments.push_back(Index("000300", "金桥300", 3912.80, 1200));

  DemoMarketDef &south = markets[1];
  south.id = 1001;
  south.name = "南湾证券交易所";
  south.folder = "sz";
  south.blockName = "南湾A股";
  // Copies the class list, so the first market's classes must be set before this.
  south.classes = east.classes;
  static const StockSeed kSouth[] = {
      {"000012", "南湾科创", 14.22, 30, false}, {"000025", "鹏远物流", 8.16, 26, false},
      {"000038", "粤晴电器", 31.60, 17, false}, {"000049", "深蓝通信", 10.55, 44, true},
      {"000061", "岭南药业", 19.88, 13, false}, {"002015", "凯川材料", 7.42, 29, false},
      {"002033", "泓景光电", 23.35, 21, false}, {"300018", "芯源微电", 48.90, 16, true},
      {"300027", "联拓数据", 26.70, 24, false}, {"300041", "绿能新材", 17.05, 19, false},
  };
  // Codes that begin with 3 get a 20 percent daily limit, the other stocks here 10.
  for (const StockSeed &s : kSouth) south.instruments.push_back(Stock(s, s.code[0] == '3' ? 20 : 10));
  south.instruments.push_back(Index("399001", "南湾成指", 10486.20, 3600));
  south.instruments.push_back(Index("399006", "创新指数", 2138.65, 900));

  DemoMarketDef &goods = markets[2];
  goods.id = 2100;
  // Kind 1 makes the history measure days from the settlement price and give the instruments open
  // positions.
  goods.kind = 1;
  goods.name = "北岭商品交易所";
  goods.folder = "blce";
  goods.blockName = "商品期货";
  goods.open = 2100;
  // 39 hours is 15:00 on the day after the evening's opening.
  goods.close = 3900;
  goods.night = true;
  goods.classes = {Class(100, "期货", "F", kNightSessions)};
  static const FuturesSeed kGoods[] = {
      {"cu", "铜", 72450, 10, 5, 6, 120000, 180000, true},
      {"al", "铝", 19235, 5, 5, 6, 150000, 260000, false},
      {"zn", "锌", 23610, 5, 5, 6, 90000, 110000, false},
      {"rb", "螺纹", 3528, 1, 10, 6, 900000, 1600000, true},
  };
  // Scale 1 and no decimals: a price unit is a whole shown unit here.
  for (const FuturesSeed &f : kGoods) AddProduct(goods.instruments, f, 1, 0, tradingDay);

  DemoMarketDef &index = markets[3];
  index.id = 2300;
  index.kind = 1;
  index.name = "金桥金融期货";
  index.folder = "jqff";
  index.blockName = "股指期货";
  index.classes = {Class(100, "股指期货", "IF", kStockSessions)};
  static const FuturesSeed kIndex[] = {
      {"IF", "金桥", 3915.6, 2, 300, 10, 60000, 150000, true},
      {"IH", "东港50", 2716.2, 2, 300, 10, 25000, 60000, false},
  };
  // Scale 10 and one decimal: a tick of 2 price units is 0.2 points.
  for (const FuturesSeed &f : kIndex) AddProduct(index.instruments, f, 10, 1, tradingDay);
  AddDemoDerivativeMarkets(markets, tradingDay);
  return markets;
}

Universe DemoUniverse(const std::vector<DemoMarketDef> &markets) {
  Universe u;
  for (const DemoMarketDef &m : markets) {
    UniverseMarket um{m.id, m.folder, 0, {}};
    // Class 0 takes the highest bit, so two classes give 0xC0000000. The bound of 32 keeps the
    // shift inside the word.
    for (size_t c = 0; c < m.classes.size() && c < 32; ++c) um.rights |= 0x80000000u >> c;
    for (const DemoInstrument &i : m.instruments) um.codes.push_back(i.code);
    u.markets.push_back(std::move(um));
  }
  return u;
}

// Hours past 24 pass through unchanged: 2500 gives 1500, an hour after midnight.
int HhmmMinutes(uint16_t hhmm) { return hhmm / 100 * 60 + hhmm % 100; }

int ClassMinutesPerDay(const TableClass &c) {
  int total = 0;
  for (const auto &[start, end] : c.sessions) total += HhmmMinutes(end) - HhmmMinutes(start);
  return total;
}

// Counts the minute under way as begun: with a 09:30 start, clock 570 gives 1. In the midday break
// the count rests at 120, and 13:00 makes it 121. For night sessions the clock must be on the same
// scale, with 09:00 as 1980.
int MinutesBegun(const TableClass &c, int clockMinute) {
  int begun = 0;
  for (const auto &[start, end] : c.sessions) {
    const int s = HhmmMinutes(start), e = HhmmMinutes(end);
    begun += std::clamp(clockMinute - s + 1, 0, e - s);
  }
  return begun;
}

// Turns a trading minute's index, counted from 0, into the clock minute at which it starts: with
// the stock sessions, index 120 skips the break and gives 780, 13:00. An index past the end gives
// the last session's close, and a class without sessions gives 0.
int ClockMinuteOf(const TableClass &c, int sessionMinute) {
  for (const auto &[start, end] : c.sessions) {
    const int s = HhmmMinutes(start), e = HhmmMinutes(end);
    if (sessionMinute < e - s) return s + sessionMinute;
    sessionMinute -= e - s;
  }
  return c.sessions.empty() ? 0 : HhmmMinutes(c.sessions.back().second);
}

}  // namespace mdserver
