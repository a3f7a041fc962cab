// Reaching the server: directly, through the relay ("green way"), or
// through a SOCKS4, SOCKS5 or HTTP CONNECT proxy, by the shared steps of
// ProxyConnect.h on this client's socket, message and receive buffer.
#include "netclient/ProxyConnect.h"
#include "netclient/TNormalClnt.h"

namespace {

ServerLink LinkOf(ESock &sock, char (&message)[256], uint8_t (&buffer)[kReceiveBufferSize], char (&reached)[254]) {
  return ServerLink{sock, message, sizeof message, buffer, kReceiveBufferSize, reached, sizeof reached};
}

}  // namespace

int TNormalClnt::Connect(const char *host, unsigned port, ULONG *resolved) {
  m_nRecvCount = 0;
  ServerLink link = LinkOf(*this, m_szMessage, m_RecvBuf, m_szReached);
  const int result = ConnectToServer(link, host, port, resolved);
  m_nRecvCount = 0;
  return result;
}

int TNormalClnt::PassRelay() {
  ServerLink link = LinkOf(*this, m_szMessage, m_RecvBuf, m_szReached);
  const int result = PassThroughRelay(link);
  m_nRecvCount = 0;
  return result;
}

int TNormalClnt::ConnectViaProxy(const char *target, unsigned port, int kind) {
  ServerLink link = LinkOf(*this, m_szMessage, m_RecvBuf, m_szReached);
  link.reached = nullptr;
  return ConnectThroughProxy(link, target, port, kind);
}
