// Temporary: a plain MakeDirPath until the file utilities land; it goes when
// they do.
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "foundation/FileUtil.h"
#include "platform/win/Path.h"

bool MakeDirPath(const char *path) {
  if (!path || !*path) return false;
  std::string host = platform::HostPath(path);
  for (size_t pos = 1; pos <= host.size(); ++pos) {
    if (pos < host.size() && host[pos] != '/') continue;
    std::string prefix = host.substr(0, pos);
    if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
