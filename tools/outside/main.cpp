// vexon-outside: the stand-in for the outside programs the terminal starts
// (the update installer, the messenger, the configuration program, the
// online-support client, ...). The run tree holds it under their names. It
// appends how it was started to the file VEXON_OUTSIDE_LOG names: one line
// "start", one line "folder <its working folder>", one line per argument,
// one line "end". Started as the
// online-support client (the program "Kindlink.exe"), it stays until the
// terminal asks it to close with 1538 through the window bridge, and logs
// "took 1538". Started as the web order program ("Webdeal.exe"), it reads
// its standard input to the end and logs only the count of its bytes.
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win/WindowBridge.h"

namespace {

constexpr uint32_t kCloseOnlineSupport = 1538;

void Log(const std::string &text) {
  const char *path = std::getenv("VEXON_OUTSIDE_LOG");
  if (!path || !*path) return;
  const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  (void)!write(fd, text.data(), text.size());  // one write: lines of two starts do not mix
  close(fd);
}

bool IsNamed(const char *argv0, const char *name) {
  const char *slash = std::strrchr(argv0, '/');
  return strcasecmp(slash ? slash + 1 : argv0, name) == 0;
}
bool IsOnlineSupport(const char *argv0) { return IsNamed(argv0, "Kindlink.exe"); }

}  // namespace

int main(int argc, char **argv) {
  char folder[4096] = {};
  std::string record = "start\nfolder " + std::string(getcwd(folder, sizeof folder) ? folder : "") + "\n";
  for (int i = 0; i < argc; ++i) record += std::string(argv[i]) + "\n";
  // The web order program takes the trade password on its standard input:
  // only how many bytes came is logged, never the bytes.
  if (argc >= 1 && IsNamed(argv[0], "Webdeal.exe")) {
    char input[256];
    size_t total = 0;
    for (ssize_t n; (n = read(0, input, sizeof input)) > 0;) total += static_cast<size_t>(n);
    explicit_bzero(input, sizeof input);
    record += "input " + std::to_string(total) + " bytes\n";
  }
  Log(record + "end\n");
  if (argc < 1 || !IsOnlineSupport(argv[0])) return 0;

  platform::BridgeClient bridge{kCloseOnlineSupport};
  if (!bridge.Connect()) {
    Log("no bridge\n");
    return 1;
  }
  // Stays for the terminal's session, at most a day.
  platform::BridgeMessage m;
  if (bridge.Receive(&m, 24 * 3600 * 1000) && m.message == kCloseOnlineSupport) {
    Log("took 1538\n");
    return 0;
  }
  Log("bridge closed\n");
  return 0;
}
