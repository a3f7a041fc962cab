/*
 * Packs finished frames into a scripted reply, cutting them once if the offset falls strictly
 * inside the bytes.
 */
#include "tools/mdserver/SplitReply.h"

#include <utility>

namespace mdserver {

Reply SplitReply(std::string frames, size_t at, bool close) {
  Reply reply{std::move(frames), {}, close};
  if (at > 0 && at < reply.bytes.size()) reply.cuts.push_back(at);
  return reply;
}

std::string RefusalFrame(const std::string &text) { return FrameBytes(kTypeRefusal, RefusalBody(text)); }

}  // namespace mdserver
