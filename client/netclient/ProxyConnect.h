// Reaching a market-data server on a blocking socket, the way the user's
// settings say: directly, through the relay ("green way"), or through a
// SOCKS4, SOCKS5 or HTTP CONNECT proxy. The information client and the
// real-time client both connect with it.
//
// Results: 0 connected (past the relay when it is used), 2 connection
// failed, 3 proxy unreachable, 4 authentication failed (proxy or relay).
// On a failure the socket is closed and the message holds the reason.
#pragma once

#include <cstddef>
#include <cstdint>

#include "netclient/ESock.h"

struct ServerLink {
  ESock &sock;
  char *message;          // the failure text goes here
  size_t messageSize;
  uint8_t *scratch;       // takes the proxy's and the relay's answers
  int scratchSize;
  char *reached = nullptr;  // when given: the host the connection went to
  size_t reachedSize = 0;
};

// The whole connection to (host, port), relay and proxy as set.
int ConnectToServer(ServerLink &link, const char *host, unsigned port, ULONG *resolved);
// The proxy handshake of `kind` (1 SOCKS5, 2 SOCKS4, other HTTP CONNECT) to the target.
int ConnectThroughProxy(ServerLink &link, const char *target, unsigned port, int kind);
// Asks the relay for its tunnel on a standing connection.
int PassThroughRelay(ServerLink &link);
