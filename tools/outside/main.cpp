// vexon-outside: the stand-in for the outside programs the terminal starts
// (the update installer, the messenger, the configuration program, the
// online-support client, ...). The run tree holds it under their names. It
// appends how it was started to the file VEXON_OUTSIDE_LOG names: one line
// "start", one line "folder <its working folder>", one line per argument,
// one line "end". Started as the
// online-support client (the program "Kindlink.exe"), it stays until the
// terminal asks it to close with 1538 through the window bridge, and logs
// "took 1538".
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

bool IsOnlineSupport(const char *argv0) {
  const char *slash = std::strrchr(argv0, '/');
  return strcasecmp(slash ? slash + 1 : argv0, "Kindlink.exe") == 0;
}

}  // namespace

int main(int argc, char **argv) {
  char folder[4096] = {};
  std::string record = "start\nfolder " + std::string(getcwd(folder, sizeof folder) ? folder : "") + "\n";
  for (int i = 0; i < argc; ++i) record += std::string(argv[i]) + "\n";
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
