// The account library behind the relay or a proxy: the library is pointed
// at the local relay (LocalRelay.h), and the terminal carries the one line
// it sends there to the login server over its own connection
// (TNormalClnt::Connect, which applies the relay or the proxy) and reads
// the answer line. Shared by the login's account step and the password
// change of the main window; each shows the failures with its own texts.
#pragma once

#include <functional>

#include "platform/win/WinTypes.h"

constexpr int kRelayReplySize = 512;

// How the account library reaches the login server.
struct ForwardRoute {
  bool relay = false;  // the green way: GreenWay with a relay address and port
  bool proxy = false;  // UseProxy
  bool Forwarding() const { return relay || proxy; }
};
// From the user's "Server.ini" and ".\SERVER.INI"; a missing "GCPort" is
// taken as `relayPortDefault`.
ForwardRoute ReadForwardRoute(UINT relayPortDefault);
// "LoginServer" (at most 15 characters) and "LoginPort" of ".\SERVER.INI".
void ReadLoginServer(char (&address)[16], int &port);

// Outcomes of the forwarding: 0, a failure stage of the relay (1 to 6,
// LocalRelayStage), or a step of carrying the line.
enum ForwardFailure : int {
  kForwardDone = 0,
  kForwardNoSocket = 7,      // the carrying connection's socket
  kForwardNoConnection = 8,  // the login server (or relay, or proxy) not reached
  kForwardShortSend = 9,     // the line not sent whole
  kForwardNoReply = 10,      // the answer failed, ended or ran out of time before its line end
  kForwardBadReply = 11,     // an answer line without a decimal result
};

// Runs the exchange. `callLibrary` gets the relay's address and port and
// calls the library, whose result is not used. The answer's result and
// text (ReadRelayReply) are left in `result` and `text`. Every wait ends
// within the relay's bounds (RelayOptions().waitMs for the library's
// connection, for its line and for the server's answer).
int ForwardLibraryLine(const ForwardRoute &route, UINT relayPortDefault,
                       const std::function<void(const char *address, int port)> &callLibrary, int &result,
                       char (&text)[kRelayReplySize]);
