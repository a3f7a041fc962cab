// The data mode of vexon-mdserver for a demo run: the start-up transfers of
// the small universe (market table, name tables, the system blocks the run
// tree's "SysBlocks" names) and a feed that keeps the markets open by its
// own clock and moves every subscribed quote several times a second.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tools/mdserver/DataDesk.h"
#include "tools/mdserver/RealServer.h"
#include "tools/mdserver/StartupData.h"
#include "tools/mdserver/Universe.h"

namespace mdserver {

// The blocks served, one per market, in the universe's order: the names the
// run tree's "SysBlocks" lists (GBK).
std::vector<std::string> DemoBlockNames();
// The start-up data of the universe; `version` is the program version the
// server reports (the run tree's "version.txt" holds the same).
StartupData DemoStartup(const Universe &universe, uint32_t version);

// Day bars of every instrument up to yesterday, around the prices the feed
// starts from, for the charts' history requests.
void AddDemoBars(DataDesk &desk, const Universe &universe, int days = 120);

class DemoFeed {
 public:
  DemoFeed(RealServer &server, Universe universe) : server_(server), universe_(std::move(universe)) {}
  ~DemoFeed() { Stop(); }
  // Every `tickMs`: quotes for what is subscribed; every second the clock.
  void Start(int tickMs = 250);
  void Stop();

 private:
  void Run(int tickMs);
  RealServer &server_;
  const Universe universe_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::map<std::pair<uint16_t, uint16_t>, int32_t> last_;  // the feed thread's own
};

}  // namespace mdserver
