// A hostile script for the information client's frame reader: an answer
// that reaches the client in two writes cut at a chosen byte of the
// stream, so that a header (or part of one) arrives while the rest of its
// frame is still on the way. Scripted only: the data mode serves as before.
#pragma once

#include <cstddef>
#include <string>

#include "tools/mdserver/InfoServer.h"

namespace mdserver {

// The frames as one scripted reply, the first write ending after byte `at`
// of the stream (30 ms before the rest); a cut at 0 or past the end sends
// them whole.
Reply SplitReply(std::string frames, size_t at, bool close = false);

// The server's refusal notice (type 2), which completes whatever request
// is oldest in flight; with `text` empty the client shows nothing.
std::string RefusalFrame(const std::string &text = "");

}  // namespace mdserver
