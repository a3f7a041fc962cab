#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/win/WinDebug.h"

void OutputDebugStringA(LPCSTR text) {
  if (!text) return;
  const int saved = errno;  // a handler must not disturb the code it interrupted
  size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = write(STDERR_FILENO, text, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text += n;
    left -= static_cast<size_t>(n);
  }
  errno = saved;
}
