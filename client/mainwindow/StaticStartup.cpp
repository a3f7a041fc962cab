#include "mainwindow/StaticStartup.h"

#include "foundation/MarketClock.h"
#include "marketdata/ReferMgr.h"
#include "marketdata/WorkdayMgr.h"
#include "marketdata/BlockTables.h"
#include "marketdata/NewsIndex.h"
#include "netclient/ClockCheck.h"
#include "netclient/LocalLink.h"
#include "netclient/SocketTable.h"

namespace {

void Construct(const StartupStep &step) {
  if (step.construct) step.construct();
}

void Destroy(const StartupStep &step) {
  if (step.destroy) step.destroy();
}

}  // namespace

StartupEnvironment ProgramEnvironment() {
  StartupEnvironment environment;
  environment.startClockCheck = StartTimeCheckThread;
  return environment;
}

StaticStartup::StaticStartup(const StartupEnvironment &environment, const StaticObjectHooks &hooks)
    : hooks_(hooks), utilData_(nullptr) {
  InitBlockTables();
  Construct(hooks_.dataAgentTable);
  MarketClock = 0;
  CReferMgr::Instance();
  CWorkdayMgr::Instance();
  utilData_ = new TUtilData(environment);
  Construct(hooks_.windowMap);
  CreateNewsIndex();
  Construct(hooks_.skinnedMenus);
  SocketLock();
  InitLinkLock();
  Construct(hooks_.indicatorManager);
  Construct(hooks_.bufferPools);
}

StaticStartup::~StaticStartup() {
  Destroy(hooks_.bufferPools);
  Destroy(hooks_.indicatorManager);
  StopLinkThread();  // normally stopped by the main window already; the lock must outlive the thread
  DeleteLinkLock();  // the socket lock lives on to the end of the process
  Destroy(hooks_.skinnedMenus);
  DestroyNewsIndex();
  Destroy(hooks_.windowMap);
  // The time-zone and trading-day objects live until the process ends,
  // after this one.
  delete utilData_;
  Destroy(hooks_.dataAgentTable);
}
