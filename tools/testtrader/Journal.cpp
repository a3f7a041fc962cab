#include "tools/testtrader/Journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace standin {

void Journal(const char *library, const std::string &line) {
  const char *path = std::getenv("VEXON_TRADE_JOURNAL");
  if (!path || !*path) return;
  const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::string record = std::string(library) + " " + line + "\n";
  (void)!write(fd, record.data(), record.size());  // one write: lines of two libraries do not mix
  close(fd);
}

}  // namespace standin
