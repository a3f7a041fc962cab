/*
 * Repeats one block of bytes on a socket; the cap is checked between whole rounds, so the total
 * can pass it by less than one round.
 */
#include "tools/mdserver/EndlessAnswer.h"

#include "tools/mdserver/Net.h"

namespace mdserver {

bool EndlessAnswer::Send(int fd) {
  if (frames_.empty()) return true;
  while (sent_.load() < cap_) {
    if (!net::WriteAll(fd, frames_.data(), frames_.size())) return false;
    sent_ += frames_.size();
  }
  return true;
}

}  // namespace mdserver
