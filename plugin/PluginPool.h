// The plug-in's one pool: made by the login, dropped by the finalise. A
// block that reaches TraderDllFree after its pool was dropped, or from any
// other place, changes nothing: the finalised pool's addresses stay
// reserved until the library is unloaded, so no later pool can own them.
#pragma once

#include "plugin/MsgBufferPool.h"

namespace traxil {

// The plug-in's settings: 576 bytes, 1,024 blocks a chunk, two lanes. False
// when the memory is not there (the pool's box was shown); no pool then.
bool OpenPool();
// Every block still out goes with the pool.
void ClosePool();
// Null without a pool.
void *TakeBlock();
void GiveBack(void *block);
// The open pool, or null.
CMsgBufferPool *CurrentPool();
// Unload: the reserved addresses of finalised pools go back.
void ReleaseRetiredMemory();

// The pool's system seam from the services table; the layer attached.
PoolSystem PluginPoolSystem();

}  // namespace traxil
