// The information client's life, its asynchronous mode and its socket
// event handlers.
#include <cstring>
#include <new>

#include "netclient/InfoRequestBody.h"
#include "netclient/MainWindowLink.h"
#include "netclient/MarketRights.h"
#include "netclient/NetMessages.h"
#include "netclient/SocketTable.h"
#include "netclient/TNormalClnt.h"
#include "platform/win/WinWindow.h"

// The decoder stays null when memory is short. The rights tables are process-wide, so what an
// earlier login granted ends here.
TNormalClnt::TNormalClnt() {
  m_pDecoder = new (std::nothrow) LCompressLite;
  ClearRights();
}

TNormalClnt::~TNormalClnt() {
  // A client deleted while still open therefore also posts WM_CONNECTION_STATE.
  TNormalClnt::OnClose(0);
  delete m_pDecoder;
  m_pDecoder = nullptr;
  EnableSocketLocking();
}

void TNormalClnt::SetMessage(const char *text) {
  std::strncpy(m_szMessage, text ? text : "", sizeof m_szMessage - 1);
  m_szMessage[sizeof m_szMessage - 1] = '\0';
}

// Uses Close, not OnClose: no WM_CONNECTION_STATE is posted and the buffer counts stay as they
// are.
int TNormalClnt::Fail(const char *text, int result) {
  Close();
  SetMessage(text);
  return result;
}


void TNormalClnt::Trace(const char *cause) {}

void TNormalClnt::MapInstrumentListToIds(uint8_t *entries, int count) { ::MapInstrumentListToIds(entries, count); }

// Called again after sends and when a receive would block, not just once. If the events cannot be
// selected, the client is closed.
int TNormalClnt::StartAsync() {
  DisableSocketLocking();
  // Set before the first event can reach the GUI thread's handlers.
  m_bAsync = 1;
  if (!Select(FD_READ | FD_WRITE | FD_CLOSE)) {
    m_bAsync = 0;
    OnClose(0);
    return 0;
  }
  return 1;
}

// Sends what waits and moves the rest to the front: of 300 bytes with 200 taken, 100 remain. A
// socket that would block counts as success and keeps everything; false means a real error.
bool TNormalClnt::Flush() {
  if (m_nSendCount <= 0) return true;
  const int sent = Send(m_SendBuf, m_nSendCount, 0);
  if (sent < 0) return GetLastError() == WSAEWOULDBLOCK;
  std::memmove(m_SendBuf, m_SendBuf + sent, m_nSendCount - sent);
  m_nSendCount -= sent;
  return true;
}

int TNormalClnt::SendHeartbeat() {
  // A buffer without room for one more header means the server has stopped taking data, so the
  // connection is closed.
  if (m_nSendCount + kFrameHeaderSize > kSendBufferSize) {
    OnClose(0);
    return 0;
  }
  const InfoFrameHeader heartbeat = MakeRequestHeader(1, 0, 0);
  std::memcpy(m_SendBuf + m_nSendCount, &heartbeat, sizeof heartbeat);
  m_nSendCount += sizeof heartbeat;
  if (!Flush()) {
    OnClose(0);
    return 0;
  }
  if (m_bAsync) StartAsync();
  return 1;
}

// Returns the bytes sent now, which may include earlier frames; 0 when the socket would block and
// the frame waits; -1 when the connection is at fault; kRequestRefused when the request is. It
// leaves closing on -1 to the caller.
int TNormalClnt::SendRequest(InfoRequest &request) {
  const uint16_t sequence = m_nSequence++;  // also when the request is refused
  const uint8_t type = InfoRequestType(request.kind);
  if (!type) return kRequestRefused;
  const int room = kSendBufferSize - m_nSendCount - kFrameHeaderSize;
  if (room < 0) return -1;
  uint8_t *frame = m_SendBuf + m_nSendCount;
  // The body is built in place behind space for its header. m_nSendCount grows only once both are
  // ready, so a refused request leaves the waiting bytes untouched.
  const int length = BuildInfoRequestBody(request, frame + kFrameHeaderSize, room);
  if (length == -1) return kRequestRefused;
  if (length < 0) {
    // Too long even for an empty buffer is the request's fault; otherwise
    // the server has stopped taking what waits.
    uint8_t probe[kSendBufferSize];
    return m_nSendCount > 0 && BuildInfoRequestBody(request, probe, kSendBufferSize - kFrameHeaderSize) >= 0
               ? -1
               : kRequestRefused;
  }
  const InfoFrameHeader header = MakeRequestHeader(type, static_cast<uint16_t>(length), sequence);
  std::memcpy(frame, &header, sizeof header);
  m_nSendCount += kFrameHeaderSize + length;
  const int sent = Send(m_SendBuf, m_nSendCount, 0);
  if (sent < 0 && GetLastError() != WSAEWOULDBLOCK) return -1;
  if (sent > 0) {
    std::memmove(m_SendBuf, m_SendBuf + sent, m_nSendCount - sent);
    m_nSendCount -= sent;
  }
  if (m_bAsync) StartAsync();
  return sent < 0 ? 0 : sent;
}

void TNormalClnt::OnReceive(int error) {
  // Reads until the socket would block, analysing after each read. The condition is tested every
  // round because handling a frame may close the client.
  while (IsOpen()) {
    if (m_nRecvCount >= kReceiveBufferSize) {
      OnClose(0);  // full, and still no whole frame
      return;
    }
    const int n = Receive(m_RecvBuf + m_nRecvCount, kReceiveBufferSize - m_nRecvCount, 0);
    // Zero bytes means the peer has closed its side.
    if (n == 0) {
      OnClose(0);
      return;
    }
    if (n < 0) {
      if (GetLastError() == WSAEWOULDBLOCK) StartAsync();
      else OnClose(0);
      return;
    }
    m_nRecvCount += n;
    if (!AnalyzeInfoHead()) {
      OnClose(0);
      return;
    }
  }
}

void TNormalClnt::OnSend(int error) {
  if (!Flush()) {
    OnClose(0);
    return;
  }
  if (m_bAsync) StartAsync();
}

void TNormalClnt::OnClose(int error) {
  // Makes a repeated call harmless: one closing posts one message. The counts are reset so that no
  // partial frame is carried into a later connection.
  if (!IsOpen()) return;
  Close();
  m_nHeaderPending = 0;
  m_nRecvCount = 0;
  m_nSendCount = 0;
  m_nBodyLength = 0;
  if (HWND main = GetMainWindowHandle()) PostMessageA(main, WM_CONNECTION_STATE, 0, 0);
}
