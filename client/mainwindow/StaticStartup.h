// The process-wide objects that exist before the main window, made in one
// fixed order and undone in the reverse order at exit: the block table, the
// data-agent table, the foundation's own objects (the market clock, the
// exchange time zones, the trading days and the settings object, whose
// constructor does the start-up work), the window map, the news index, the
// skinned menus, the socket lock, the local link's lock, the indicator
// manager and the buffer pools. The program holds one StaticStartup for its
// whole run; nothing after the settings object is used by its work.
#pragma once

#include "foundation/UtilData.h"

// The environment of the running program: its own file name and the real
// clock check, which the foundation cannot reach by itself.
StartupEnvironment ProgramEnvironment();

// One object of another part: made at start, undone at exit (either may be null).
struct StartupStep {
  void (*construct)() = nullptr;
  void (*destroy)() = nullptr;
};

// The objects whose owners make them elsewhere (some are plain globals
// today); each hook runs at its place in the order.
struct StaticObjectHooks {
  StartupStep dataAgentTable;
  StartupStep windowMap;
  StartupStep skinnedMenus;
  StartupStep indicatorManager;
  StartupStep bufferPools;
};

class StaticStartup {
 public:
  explicit StaticStartup(const StartupEnvironment &environment = ProgramEnvironment(),
                         const StaticObjectHooks &hooks = {});
  ~StaticStartup();
  StaticStartup(const StaticStartup &) = delete;
  StaticStartup &operator=(const StaticStartup &) = delete;

 private:
  StaticObjectHooks hooks_;
  TUtilData *utilData_;
};
