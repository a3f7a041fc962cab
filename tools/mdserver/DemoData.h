// The data mode of vexon-mdserver for a demo run: the start-up transfers of
// the demo market (market table with its classes and sessions, name tables
// with units and trading codes, the system blocks the run tree's
// "SysBlocks" names) and a feed that carries the trading day on from its
// clock (DemoToday.h) and moves the subscribed quotes four times a second.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tools/mdserver/DataDesk.h"
#include "tools/mdserver/DemoToday.h"
#include "tools/mdserver/RealServer.h"
#include "tools/mdserver/StartupData.h"

namespace mdserver {

// The blocks served, one per market, in the markets' order: the names the
// run tree's "SysBlocks" lists (GBK).
std::vector<std::string> DemoBlockNames();
// The start-up data of the demo market at its clock; `version` is the
// program version the server reports (the run tree's "version.txt" holds
// the same).
StartupData DemoStartup(const DemoToday &today, uint32_t version);

// A control line's command: "price <code> <price>" makes the instrument's
// next quote trade there; "lower <code> <price>" takes it down one tick a
// quote until its ask is below that price (DemoToday::Lower). The answer:
// "ok", or what was wrong.
std::string DemoControlAnswer(DemoToday &today, const std::string &line);

class DemoFeed {
 public:
  // `desk` (may be null) takes the ranking values every second.
  DemoFeed(RealServer &server, DemoToday &today, DataDesk *desk = nullptr)
      : server_(server), today_(today), desk_(desk) {}
  ~DemoFeed() { Stop(); }
  // Every `tickMs`: the day moves on, quotes go out for what is subscribed;
  // every second the clock.
  void Start(int tickMs = 250);
  void Stop();

 private:
  void Run(int tickMs);
  RealServer &server_;
  DemoToday &today_;
  DataDesk *desk_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace mdserver
