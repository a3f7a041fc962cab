/*
 * Packs the day's markets into the start-up tables, applies typed price commands to the day, and
 * runs the thread that feeds a logged-in client. On each tick the thread advances the day by the
 * time elapsed since it began, then pushes the resulting records in stream frames. Start and Stop
 * control it through stop_ and the thread handle, and Start has no effect until an earlier run has
 * been joined.
 */
#include "tools/mdserver/DemoData.h"

#include <chrono>
#include <cstdlib>
#include <sstream>

#include "tools/mdserver/DemoOptions.h"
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
// Cuts or zero-pads to exactly the given size; a text that fills the field has no closing zero.
std::string Field(const std::string &text, size_t size) {
  std::string f = text.substr(0, size);
  f.resize(size, '\0');
  return f;
}

constexpr uint8_t kSystemBlockKind = 2;  // a market's system blocks
constexpr uint32_t kFirstBlockId = 201;
constexpr uint8_t kStatusOpen = 2;

// Stream frames of whole records, none longer than a frame's usual size.
std::vector<std::string> StreamFrames(const std::string &records) {
  // A record is a two-byte head, whose bits from 6 up give the length of the rest, and that rest:
  // a head of 1280 means 20 more bytes, 22 in all. The cut comes before the record that would pass
  // 8000, so with 7990 bytes gathered and 22 to come, a frame of 7990 goes out.
  std::vector<std::string> frames;
  size_t from = 0, at = 0;
  while (at + 2 <= records.size()) {
    const size_t next = at + 2 + (GetU16(records, at) >> 6);
    if (next - from > 8000 && at > from) {
      frames.push_back(StreamFrameBytes(records.substr(from, at - from)));
      from = at;
    }
    at = next;
  }
  if (at > from) frames.push_back(StreamFrameBytes(records.substr(from, at - from)));
  return frames;
}

}  // namespace

std::vector<std::string> DemoBlockNames() {
  std::vector<std::string> names;
  for (const DemoMarketDef &m : DemoMarkets(20240315)) names.push_back(m.blockName);
  return names;
}

StartupData DemoStartup(const DemoToday &today, uint32_t version) {
  StartupData d;
  d.version = version;
  std::string index = std::string(1, static_cast<char>(kSystemBlockKind)) + std::string(8, '\x05');
  const std::vector<DemoMarketDef> &markets = today.Markets();
  for (size_t m = 0; m < markets.size(); ++m) {
    const DemoMarketDef &dm = markets[m];
    TableMarket tm;
    tm.id = dm.id;
    tm.kind = dm.kind;
    tm.name = dm.name;
    tm.folder = dm.folder;
    tm.timeZone = 8;
    // Twice the instruments but at least 100: 30 give 100, 80 give 160.
    tm.capacity = static_cast<uint16_t>(std::max<size_t>(100, dm.instruments.size() * 2));
    tm.open = dm.open;
    tm.close = dm.close;
    tm.classes = dm.classes;
    d.markets.push_back(tm);
    ServedNames &names = d.names[dm.id];
    // The date is the one the market writes, not its trading day, and so fits a night market's
    // hours past 24.
    const DemoMarketClock clock = today.ClockOf(m);
    names.date = clock.date;
    names.time = clock.Hhmmss();
    names.state = kStatusOpen;
    for (const DemoInstrument &i : dm.instruments) {
      names.entries.push_back(
          NameEntryBytes(i.cls, i.code, i.name, i.priceScale, i.decimals, i.contractSize, i.volumeUnit));
      if (!i.tradingCode.empty()) names.tradingCodes.emplace_back(i.code, i.tradingCode);
    }
    // The market's system block: all its instruments.
    const uint32_t id = kFirstBlockId + static_cast<uint32_t>(m);
    index += U32(id) + Field(dm.blockName, 17) + U32(id * 10);
    std::string block = std::string(1, static_cast<char>(kSystemBlockKind)) + U32(id) +
                        U16(static_cast<uint16_t>(dm.instruments.size()));
    // Items: the market id, then the code.
    for (const DemoInstrument &i : dm.instruments) block += U16(dm.id) + Field(i.code, 21);
    d.blocks[id] = block;
  }
  d.blockTypes = U32(1) + Field(std::string(1, static_cast<char>(kSystemBlockKind)) + "系统", 37);
  d.blockIndexes[kSystemBlockKind] = index;
  d.files["sysdnlst.ini"] = {"[SYSCFG]\r\n", 2024031508};
  AddDemoDerivativeStartup(d, markets);
  return d;
}

std::string DemoControlAnswer(DemoToday &today, const std::string &line) {
  std::istringstream words(line);
  std::string command, code, price;
  words >> command >> code >> price;
  if ((command != "price" && command != "lower") || code.empty() || price.empty())
    return "usage: price <code> <price> | lower <code> <price>";
  char *end = nullptr;
  const double value = std::strtod(price.c_str(), &end);
  // strtod stops at the first character it cannot use, so anything left over, as in "12.5x", is
  // refused.
  if (!end || *end) return "not a price: " + price;
  const bool done = command == "price" ? today.Steer(code, value) : today.Lower(code, value);
  return done ? "ok" : "no such instrument or price: " + code + " " + price;
}

void DemoFeed::Start(int tickMs) {
  if (thread_.joinable()) return;
  // Cleared before the thread exists, or a restarted Run would see the old stop and leave at once.
  stop_ = false;
  thread_ = std::thread([this, tickMs] { Run(tickMs); });
}

void DemoFeed::Stop() {
  stop_ = true;
  // Waits for the pass under way, including its sleep, so this can take about a tick. It must not
  // be called from the feed thread, which cannot join itself.
  if (thread_.joinable()) thread_.join();
}

void DemoFeed::Run(int tickMs) {
  const auto start = std::chrono::steady_clock::now();
  uint32_t lastSecond = 0;
  bool loggedIn = false;
  std::vector<std::pair<uint16_t, uint16_t>> fixedSent;
  while (!stop_) {
    std::this_thread::sleep_for(std::chrono::milliseconds(tickMs));
    const uint32_t elapsedMs = static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    // The day goes on whether or not anyone looks.
    const std::vector<std::pair<uint16_t, uint16_t>> keys =
        server_.LoggedIn() ? server_.LastSubscription().keys : std::vector<std::pair<uint16_t, uint16_t>>{};
    // Step works on a copy, which is kept only if the client is still logged in afterwards. A
    // logout empties fixedSent, so the next login starts with nothing marked as sent.
    std::vector<std::pair<uint16_t, uint16_t>> sent = fixedSent;
    const std::string records = today_.Step(elapsedMs, keys, sent);
    if (!server_.LoggedIn()) {
      loggedIn = false;
      fixedSent.clear();
      continue;
    }
    if (!loggedIn) {
      // Goes out once per login, ahead of the clock and the first records.
      server_.Push(StreamFrameBytes(today_.StatusRecords(elapsedMs)));
      loggedIn = true;
    }
    fixedSent = std::move(sent);
    // Limits the clock and the rankings to once a second: with 250 ms ticks, about every fourth
    // pass.
    if (elapsedMs / 1000 != lastSecond) {
      lastSecond = elapsedMs / 1000;
      server_.Push(StreamFrameBytes(today_.ClockRecords(elapsedMs)));
      if (desk_) today_.Rank(*desk_);
    }
    for (const std::string &frame : StreamFrames(records)) server_.Push(frame);
  }
}

}  // namespace mdserver
