#include "foundation/FileAside.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

std::string MoveFileAside(const std::string &hostPath, int secondNumber) {
  for (int n = 0; n < 10000; ++n) {
    const std::string aside = hostPath + ".bad" + (n == 0 ? std::string() : std::to_string(secondNumber + n - 1));
    int moved = renameat2(AT_FDCWD, hostPath.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE);
    if (moved != 0 && errno == EINVAL) {
      // A file system without that rename: a second name, then the first one gone.
      moved = link(hostPath.c_str(), aside.c_str());
      if (moved == 0) unlink(hostPath.c_str());
    }
    if (moved == 0) return aside;
    if (errno != EEXIST) return {};
  }
  return {};
}
