// Whether the far end of a loopback connection is a socket of this very
// process. A listener on 127.0.0.1 that only a library inside the program
// should reach uses it to turn away every other local program.
#pragma once

#include "platform/win/WinTypes.h"

namespace platform {

// True only for a connected TCP socket whose peer is on the loopback
// address and is held open by this process. Any doubt (not connected, not
// loopback, the kernel's tables unreadable) gives false.
bool SocketPeerIsThisProcess(UINT_PTR socket);

}  // namespace platform
