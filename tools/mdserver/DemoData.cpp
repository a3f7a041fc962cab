#include "tools/mdserver/DemoData.h"

#include <chrono>
#include <ctime>

#include "tools/mdserver/Frame.h"

namespace mdserver {
namespace {

std::string U16(uint16_t v) {
  std::string s;
  PutU16(s, v);
  return s;
}
std::string U32(uint32_t v) {
  std::string s;
  PutU32(s, v);
  return s;
}
std::string Field(const std::string &text, size_t size) {
  std::string f = text.substr(0, size);
  f.resize(size, '\0');
  return f;
}

constexpr uint8_t kSystemBlockKind = 2;  // a market's system blocks
constexpr uint32_t kFirstBlockId = 201;
// The feed's markets stay in their morning session: the clock starts here
// and runs on by itself, whatever the wall clock says.
constexpr uint32_t kSessionStart = 100000;  // hhmmss
constexpr uint8_t kStatusOpen = 2;

TableClass DemoClass(uint8_t code, const std::string &key) {
  TableClass c;
  c.code = code;
  c.text = "class " + key;
  c.key = key;
  c.sessions = {{0, 2359}};
  return c;
}

uint32_t Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<uint32_t>((local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday);
}

int32_t BasePrice(uint16_t market, uint16_t index) { return 1000 + market % 97 * 10 + index * 250; }

}  // namespace

void AddDemoBars(DataDesk &desk, const Universe &universe, int days) {
  const std::time_t now = std::time(nullptr);
  for (const UniverseMarket &m : universe.markets)
    for (size_t i = 0; i < m.codes.size(); ++i) {
      const int32_t base = BasePrice(m.id, static_cast<uint16_t>(i));
      std::vector<DeskBar> bars;
      for (int d = days; d >= 1; --d) {
        const std::time_t at = now - static_cast<std::time_t>(d) * 86400;
        std::tm local{};
        localtime_r(&at, &local);
        if (local.tm_wday == 0 || local.tm_wday == 6) continue;
        const uint32_t time = static_cast<uint32_t>(local.tm_year + 1900) << 20 |
                              static_cast<uint32_t>(local.tm_mon + 1) << 16 | static_cast<uint32_t>(local.tm_mday) << 11;
        // A slow wave, so the chart has a shape.
        const int32_t close = base + static_cast<int32_t>((d * 37 + static_cast<int>(i) * 11) % 61) - 30;
        bars.push_back(DeskBar{time, close, 1000.0 + (d % 13) * 100});
      }
      desk.SetBars(m.id, m.codes[i], std::move(bars));
    }
}

std::vector<std::string> DemoBlockNames() { return {"上证演示", "深证演示", "期货演示"}; }

StartupData DemoStartup(const Universe &universe, uint32_t version) {
  StartupData d;
  d.version = version;
  const std::vector<std::string> blockNames = DemoBlockNames();
  std::string index = std::string(1, static_cast<char>(kSystemBlockKind)) + std::string(8, '\x05');
  for (size_t m = 0; m < universe.markets.size(); ++m) {
    const UniverseMarket &um = universe.markets[m];
    TableMarket tm;
    tm.id = um.id;
    tm.kind = um.id >= 7000 ? 1 : 0;
    tm.name = blockNames[m % blockNames.size()];
    tm.folder = um.folder;
    tm.capacity = 100;
    tm.open = 0;
    tm.close = 2359;
    tm.classes = {DemoClass(tm.kind ? 100 : 10, tm.kind ? "F" : "A")};
    d.markets.push_back(tm);
    ServedNames &names = d.names[um.id];
    names.date = Today();
    names.time = kSessionStart;
    names.state = kStatusOpen;
    for (const std::string &code : um.codes)
      names.entries.push_back(NameEntryBytes(0, code, "演示" + code, 100));
    // The market's system block: all its instruments.
    const uint32_t id = kFirstBlockId + static_cast<uint32_t>(m);
    const std::string name = m < blockNames.size() ? blockNames[m] : um.folder;
    index += U32(id) + Field(name, 17) + U32(id * 10);
    std::string block = std::string(1, static_cast<char>(kSystemBlockKind)) + U32(id) +
                        U16(static_cast<uint16_t>(um.codes.size()));
    // Items: the market id, then the code.
    for (const std::string &code : um.codes) block += U16(um.id) + Field(code, 21);
    d.blocks[id] = block;
  }
  d.blockTypes = U32(1) + Field(std::string(1, static_cast<char>(kSystemBlockKind)) + "系统", 37);
  d.blockIndexes[kSystemBlockKind] = index;
  d.files["sysdnlst.ini"] = {"[SYSCFG]\r\n", 2024031508};
  return d;
}

void DemoFeed::Start(int tickMs) {
  if (thread_.joinable()) return;
  stop_ = false;
  const uint32_t date = Today();
  for (const UniverseMarket &m : universe_.markets) server_.SetClock(m.id, date, kSessionStart);
  thread_ = std::thread([this, tickMs] { Run(tickMs); });
}

void DemoFeed::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void DemoFeed::Run(int tickMs) {
  uint32_t step = 0, sinceClock = 0, elapsedMs = 0;
  const uint32_t date = Today();
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  bool statusSent = false;
  while (!stop_) {
    std::this_thread::sleep_for(std::chrono::milliseconds(tickMs));
    if (!server_.LoggedIn()) {
      statusSent = false;
      continue;
    }
    if (!statusSent) {
      for (const UniverseMarket &m : universe_.markets) server_.SetStatus(m.id, kStatusOpen);
      statusSent = true;
    }
    sinceClock += static_cast<uint32_t>(tickMs);
    elapsedMs += static_cast<uint32_t>(tickMs);
    if (sinceClock >= 1000) {
      server_.AdvanceClock(sinceClock / 1000);
      sinceClock %= 1000;
    }
    ++step;
    for (const auto &[market, index] : server_.LastSubscription().keys) {
      int32_t &price = last_[{market, index}];
      if (price == 0) price = BasePrice(market, index);
      price += static_cast<int32_t>(next() % 7) - 3;
      if (price < 100) price = 100;
      Quote5 q;
      uint32_t day = date, time = kSessionStart;
      AdvanceDateTime(day, time, elapsedMs / 1000);
      q.time = time;
      q.last = price;
      q.high = price + 5;
      q.low = price - 5;
      q.volume = 1000.0 * step;
      q.amount = q.volume * price;
      q.lastVolume = static_cast<float>(next() % 50 + 1);
      q.average = price;
      for (int l = 0; l < 5; ++l) {
        q.bids[l] = {price - 1 - l, 100u * static_cast<uint32_t>(l + 1)};
        q.asks[l] = {price + 1 + l, 100u * static_cast<uint32_t>(l + 1)};
      }
      server_.PushQuote(market, index, q);
    }
  }
}

}  // namespace mdserver
