// The test plug-in's pool of 576-byte blocks. It tracks every block it gave
// out and journals any block not returned exactly once: a second return, a
// block it never gave, and at the release every block still out.
#pragma once

#include <cstddef>

namespace testtrader {

// Null when the pool is released (before the login, after the finalise).
void *TakeBlock();
// Null is ignored.
void ReturnBlock(void *block);
void OpenPool();
// Journals the blocks still out, then frees all.
void ReleasePool();
size_t BlocksOut();

}  // namespace testtrader
