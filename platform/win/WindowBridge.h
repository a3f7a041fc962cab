// The window bridge. Outside programs that the terminal starts and gives
// its main window's handle to (the configuration program, the messenger,
// the online-support client) reach the main window only through it: a Unix
// socket "bridge-<process id>" in the user's private runtime folder
// (owner-only), where each side checks that the other runs as the same
// user. It carries integer-parameter window messages only: in, the display
// options notice the configuration program posts (2128, for the window it
// was given); out, what the terminal posts to an outside program's windows
// (1538 at shutdown). A pointer never crosses it.
#pragma once

#include <initializer_list>
#include <string>

#include "platform/win/BridgeFrame.h"
#include "platform/win/WinTypes.h"

// Opens the bridge for the main window: accepted messages are posted to it.
// False when the socket cannot be made (or a bridge is already open).
bool StartWindowBridge(HWND mainWindow);
void StopWindowBridge();
// Posts the message to every connected outside program whose program file
// is `program` (a Windows path, as CreateProcessA was given it); the number
// of programs reached.
int PostToBridgeClients(LPCSTR program, UINT message, WPARAM wParam, LPARAM lParam);

namespace platform {

// The socket of the terminal process `pid`.
std::string BridgeSocketPath(long pid);

// The outside programs' side.
class BridgeClient {
 public:
  // `accepted`: the messages this program takes from the terminal.
  explicit BridgeClient(std::initializer_list<uint32_t> accepted) : reader_(accepted) {}
  ~BridgeClient();
  BridgeClient(const BridgeClient &) = delete;
  BridgeClient &operator=(const BridgeClient &) = delete;

  // Connects to the bridge of terminal process `pid` (0: the process that
  // started this one); false when there is none or it is another user's.
  bool Connect(long pid = 0);
  // Posts a message to the window `window` of the terminal.
  bool Post(uint64_t window, uint32_t message, uint64_t wParam, int64_t lParam);
  // Waits up to timeoutMs for a message; false on time-out, a closed
  // bridge or a bad frame.
  bool Receive(BridgeMessage *message, int timeoutMs);

 private:
  int fd_ = -1;
  BridgeReader reader_;
  std::vector<BridgeMessage> pending_;
};

}  // namespace platform
