// Orbkernel.so: the stand-in for the outside library "Orbkernel.dll" that the
// binding loads before the trading plug-in. It exports nothing; it only
// journals that it was loaded.
#include "tools/testtrader/Journal.h"

namespace {
struct Loaded {
  Loaded() { standin::Journal("Orbkernel", "load"); }
} loaded;
}  // namespace
