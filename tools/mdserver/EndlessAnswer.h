// A hostile answer for the scripted mode: the same frames sent again and
// again, as a server that never says its answer is over. The client must
// stop reading on its own; the stand-in gives up at the cap or when the
// client stops taking bytes, and tells how many went out.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

namespace mdserver {

class EndlessAnswer {
 public:
  // `frames`: the bytes of one round, sent as they are.
  explicit EndlessAnswer(std::string frames, size_t cap = 64u << 20) : frames_(std::move(frames)), cap_(cap) {}
  // Sends rounds until the cap or a failed write; false after a failed write.
  bool Send(int fd);
  size_t Sent() const { return sent_.load(); }
  size_t Cap() const { return cap_; }

 private:
  const std::string frames_;
  const size_t cap_;
  std::atomic<size_t> sent_{0};
};

}  // namespace mdserver
