// The real-time client's life, its frames and its socket event handlers.
#include "netclient/RealDataClnt.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "foundation/ConfigureMgr.h"
#include "foundation/FencedHeap.h"
#include "foundation/PackedDateTime.h"
#include "marketdata/MarketTable.h"
#include "netclient/LoginInfo.h"
#include "netclient/MainWindowLink.h"
#include "netclient/NetMessages.h"
#include "netclient/ProxyConnect.h"
#include "netclient/SocketTable.h"
#include "netclient/TNormalClnt.h"
#include "platform/win/WinProfile.h"
#include "platform/win/WinTime.h"
#include "platform/win/WinWindow.h"

// Runs the link to the quote server in both directions. OnReceive appends bytes to m_RecvBuf, and
// MakeFrame and MakeData cut them into frames, unpack compressed bodies and pass them to
// DispatchRecords, which calls HandleRecord for each record. Heartbeats and subscriptions are
// queued in m_SendBuf and leave through Flush, which OnSend calls again for what the socket did
// not take. m_Header and m_nHeaderPending carry a half-received frame from one receive to the
// next. A broken stream or a socket error ends in OnClose, which empties both buffers and tells
// the main window.
TRealDataClnt *pRealDataClnt = nullptr;
int32_t RealUnpackMethod = 0;

namespace {

// Copied bytewise because a field can sit at an unaligned offset, such as the session id at body +
// 2; the bytes go out in the machine's own order.
void PutU16(uint8_t *at, uint16_t v) { std::memcpy(at, &v, 2); }
void PutU32(uint8_t *at, uint32_t v) { std::memcpy(at, &v, 4); }

// The length counts the body alone, so callers subtract kFrameHeaderSize from their frame size and
// a heartbeat passes 0.
void PutHeader(uint8_t *at, uint8_t type, uint16_t length) {
  const InfoFrameHeader h{kFrameMarker, type, 1, 0, length, 0, 0, 0};
  std::memcpy(at, &h, sizeof h);
}

// A decoder that could not be allocated counts as a failed attempt, which lets UnpackRealBody go
// on to zlib. *decoded is written only on success.
bool TryLzw(LCompressLite *decoder, const uint8_t *body, int length, uint8_t *out, int capacity, int *decoded) {
  int32_t n = 0;
  if (!decoder || decoder->Decode(body, length, out, capacity, &n) != LCompressLite::kOk) return false;
  *decoded = n;
  return true;
}

bool TryZlib(InflateStream &inflater, const uint8_t *body, int length, uint8_t *out, int capacity, int *decoded) {
  // Goes in as the room in out and comes back as the decoded length.
  uLongf n = static_cast<uLongf>(capacity);
  if (inflater.Uncompress(out, &n, body, static_cast<uLong>(length)) != Z_OK) return false;
  *decoded = static_cast<int>(n);
  return true;
}

}  // namespace

// A count of 0 fails too, since no index is below it. The length must be checked here because
// MakeFrame and MakeData then wait for, and step over, that many bytes.
bool IsValidRealHeader(const InfoFrameHeader &h) {
  return (h.marker == kFrameMarker || h.marker == kSlowFrameMarker) && h.length <= kMaxFrameBody && h.index < h.count;
}

void BuildRealLoginFrame(uint8_t (&frame)[kRealLoginFrameSize], uint32_t sessionId, const char *userName) {
  std::memset(frame, 0, sizeof frame);
  PutHeader(frame, kRealLoginType, kRealLoginFrameSize - kFrameHeaderSize);
  uint8_t *body = frame + kFrameHeaderSize;
  PutU16(body, 1);
  PutU32(body + 2, sessionId);
  // At most 16 bytes of the name are sent, and a name of 16 or more goes out without a terminator.
  // A shorter or null name leaves the zeros of the memset.
  if (userName) std::memcpy(body + 6, userName, strnlen(userName, 16));
}

// The frame has one fixed size: 256 slots of 4 bytes fill the first 1024, then come the count and
// newKeys. Unused slots stay zero, and keys may be null when count is 0.
void BuildSubscribeFrame(uint8_t (&frame)[kSubscribeFrameSize], const STKMS *keys, int count, int16_t newKeys) {
  std::memset(frame, 0, sizeof frame);
  PutHeader(frame, kRealSubscribeType, kSubscribeFrameSize - kFrameHeaderSize);
  uint8_t *body = frame + kFrameHeaderSize;
  if (count < 0) count = 0;
  // With 300 keys the first 256 are sent and the count field says 256, so it agrees with the slots
  // that are filled.
  if (count > kMaxSubscribeKeys) count = kMaxSubscribeKeys;
  for (int i = 0; i < count; ++i) {
    PutU16(body + 4 * i, GetMarketId(keys[i].market & 0xFF));
    PutU16(body + 4 * i + 2, keys[i].index);
  }
  PutU16(body + 1024, static_cast<uint16_t>(count));
  PutU16(body + 1026, static_cast<uint16_t>(newKeys));
}

int UnpackRealBody(LCompressLite *decoder, InflateStream &inflater, const uint8_t *body, int length, uint8_t *out,
                   int capacity, const char **cause) {
  int n = 0;
  // The method that worked last goes first. Starting from 0, a zlib body fails as LZW, succeeds as
  // zlib and sets 2, so the next body goes straight to zlib. When both fail the method stays as it
  // was.
  if (RealUnpackMethod == 2) {
    if (TryZlib(inflater, body, length, out, capacity, &n)) return n;
    if (TryLzw(decoder, body, length, out, capacity, &n)) return RealUnpackMethod = 1, n;
    *cause = "解压失败3 (MakeData)";
    return -1;
  }
  if (TryLzw(decoder, body, length, out, capacity, &n)) return RealUnpackMethod = 1, n;
  if (TryZlib(inflater, body, length, out, capacity, &n)) return RealUnpackMethod = 2, n;
  *cause = RealUnpackMethod == 0 ? "解压失败1 (MakeData)" : "解压失败2 (MakeData)";
  return -1;
}

TRealDataClnt::TRealDataClnt() {
  // Idle time counts from here, so HeartbeatDue does not measure from tick 0 before the first send
  // or receive.
  m_nLastActivity = GetTickCount();
  m_pDecoder = new (std::nothrow) LCompressLite;
  ConfigureMgr *settings = ConfigureMgr::Instance();
  if (settings) {
    // Copying at most 20 characters leaves the last of the 21 bytes at its initial zero, so the
    // text is terminated; the same holds for the test code below.
    std::strncpy(m_szTraceCode, settings->ReadString(0, "Log", "Code", "").c_str(), 20);
    m_nTestMarket = static_cast<int16_t>(settings->ReadInt(0, "Log", "TestMarket", 7000));
    std::strncpy(m_szTestCode, settings->ReadString(0, "Log", "TestCode", "GOTZ").c_str(), 20);
  }
}

TRealDataClnt::~TRealDataClnt() {
  // A link still open is closed the ordinary way, so the main window gets its state message in
  // this case too.
  TRealDataClnt::OnClose(0);
  delete m_pSubscription;
  delete m_pDecoder;
  EnableSocketLocking();
}

int TRealDataClnt::ConnectAndLogin(const char *userName) {
  if (!Create(SOCK_STREAM, 0, AF_INET)) return 0;
  char host[64] = {};
  GetPrivateProfileStringA("Server", "dsAddr", "", host, sizeof host, ".\\server.ini");
  const unsigned port = GetPrivateProfileIntA("Server", "Port2", 13793, ".\\server.ini");
  // Relay and proxy as the information client reaches its server; the
  // receive buffer lends itself to their answers.
  ServerLink link{*this, m_szMessage, sizeof m_szMessage, m_RecvBuf, kReceiveBufferSize};
  const int reached = ConnectToServer(link, host, port, nullptr);
  // The connection set-up used m_RecvBuf for its own answers; OnReceive must start filling it from
  // the beginning.
  m_nRecvCount = 0;
  if (reached != 0) return 0;
  uint8_t frame[kRealLoginFrameSize];
  BuildRealLoginFrame(frame, LoginSessionId, userName);
  // The login goes out directly, ahead of anything queued, and must leave in one piece: a short
  // send is a failure. Socket events are asked for only after that.
  if (Send(frame, sizeof frame, 0) < kRealLoginFrameSize || !Select(FD_READ | FD_WRITE | FD_CLOSE)) {
    // Close rather than OnClose: the caller learns of the failure from the 0, and no state message
    // is posted.
    Close();
    return 0;
  }
  TraceRealDataClient("已连接 (ConnectAndLogin)");
  m_nLastActivity = GetTickCount();
  return 1;
}

// If 600 of 1040 queued bytes are taken, the other 440 move to the front and wait for the next
// call. Would-block leaves the queue whole and still returns true.
bool TRealDataClnt::Flush() {
  if (m_nSendCount <= 0) return true;
  const int sent = Send(m_SendBuf, m_nSendCount, 0);
  m_nLastActivity = GetTickCount();
  if (sent < 0) return GetLastError() == WSAEWOULDBLOCK;
  std::memmove(m_SendBuf, m_SendBuf + sent, m_nSendCount - sent);
  m_nSendCount -= sent;
  return true;
}

int TRealDataClnt::SendHeartbeat() {
  // A queue without room even for a bare header means the server has stopped taking data, so the
  // link is given up.
  if (m_nSendCount > kSendBufferSize - kFrameHeaderSize) {
    OnClose(0);
    return 0;
  }
  // Appended behind the queued bytes, so a heartbeat cannot land in the middle of a subscription
  // that is only partly sent.
  PutHeader(m_SendBuf + m_nSendCount, kRealHeartbeatType, 0);
  m_nSendCount += kFrameHeaderSize;
  if (!Flush()) {
    OnClose(0);
    return 0;
  }
  Select(FD_READ | FD_WRITE | FD_CLOSE);
  return 1;
}

int TRealDataClnt::Subscribe(EArray<STKMS> *keys, int16_t newKeys) {
  if (m_nSendCount > kSendBufferSize - kSubscribeFrameSize) {
    // The list belongs to this client from the call on, so it is freed even when nothing is sent.
    delete keys;
    OnClose(0);
    return -1;
  }
  uint8_t frame[kSubscribeFrameSize];
  // A null list sends a frame with count 0.
  const int count = keys ? keys->GetCount() : 0;
  BuildSubscribeFrame(frame, keys ? keys->GetItems() : nullptr, count, newKeys);
  delete m_pSubscription;
  m_pSubscription = keys;
  std::memcpy(m_SendBuf + m_nSendCount, frame, sizeof frame);
  m_nSendCount += kSubscribeFrameSize;
  if (!Flush()) {
    OnClose(0);
    return -1;
  }
  Select(FD_READ | FD_WRITE | FD_CLOSE);
  return 0;
}

void TRealDataClnt::OnReceive(int error) {
  // There must be room left: a receive of zero bytes would return 0 and look like the server
  // closing the link.
  while (m_nRecvCount < kReceiveBufferSize) {
    const int n = Receive(m_RecvBuf + m_nRecvCount, kReceiveBufferSize - m_nRecvCount, 0);
    m_nLastActivity = GetTickCount();
    if (n == 0) {
      OnClose(0);
      return;
    }
    if (n < 0) {
      if (GetLastError() == WSAEWOULDBLOCK) Select(FD_READ | FD_WRITE | FD_CLOSE);
      else OnClose(0);
      return;
    }
    m_nRecvCount += n;
    // The handler may already have closed the link; OnClose then returns at once, so no second
    // message is posted.
    if (!MakeFrame()) {
      OnClose(0);
      return;
    }
  }
  OnClose(0);  // full, and still no whole frame
}

void TRealDataClnt::OnSend(int error) {
  if (!Flush()) {
    OnClose(0);
    return;
  }
  Select(FD_READ | FD_WRITE | FD_CLOSE);
}

void TRealDataClnt::OnClose(int error) {
  if (!IsOpen()) return;
  TraceRealDataClient("网络断开 (OnClose)");
  Close();
  // Left set, it would make the next connection's first bytes count as the body of an old frame.
  m_nHeaderPending = 0;
  m_nRecvCount = 0;
  m_nSendCount = 0;
  HWND main = GetMainWindowHandle();
  // Posted, not sent, so the main window acts only after the receive or send now running has
  // returned.
  if (main) PostMessageA(main, WM_CONNECTION_STATE, 0, 1);
}

bool TRealDataClnt::HeartbeatDue() const { return TickElapsed(m_nLastActivity, GetTickCount(), kRealHeartbeatIdle); }

void TRealDataClnt::RequestSlowNetworkNotice() {
  bool client;
  {
    ClientsLock lock;
    client = pNormalClnt != nullptr;
  }
  if (client) TNormalClnt::RequestSlowNetworkNotice();
}

void TRealDataClnt::RequestPushedMessages() { TNormalClnt::RequestPushedMessages(false); }

int32_t TRealDataClnt::NetworkBlockedDate() {
  ConfigureMgr *settings = ConfigureMgr::Instance();
  return settings ? settings->ReadInt(0, "Parameter", "Networkblocked", 0) : 0;
}

void TRealDataClnt::SlowNetworkRule(const char *where) {
  char text[64];
  std::snprintf(text, sizeof text, "收到网速慢通知 (%s)", where);
  TraceRealDataClient(text);
  m_nSlowNetwork = 1;
  uint32_t now = GetTickCount();
  // 0 in m_nLastSlowRequest means no request yet, so a tick count of exactly 0 is stored as 1.
  if (now == 0) now = 1;
  if (m_nLastSlowRequest != 0 && !TickElapsed(m_nLastSlowRequest, now, kSlowNoticeInterval)) return;
  // Set before the date check, so a request held back by the setting also starts the 45 minutes.
  m_nLastSlowRequest = now;
  SYSTEMTIME today;
  GetLocalTime(&today);
  const int32_t date = today.wYear * 10000 + today.wMonth * 100 + today.wDay;
  // The setting blocks requests up to and including its day; unset it reads 0, which any date
  // exceeds.
  if (date > NetworkBlockedDate()) {
    std::snprintf(text, sizeof text, "申请网速慢通知 (%s)", where);
    TraceRealDataClient(text);
    RequestSlowNetworkNotice();
  }
}

bool TRealDataClnt::TakeHeader(const uint8_t *bytes, const char *where) {
  // m_Header is overwritten even when the header proves invalid, so after false the callers must
  // give up the stream.
  std::memcpy(&m_Header, bytes, kFrameHeaderSize);
  if (!IsValidRealHeader(m_Header)) {
    char text[64];
    std::snprintf(text, sizeof text, "收到错误的包头 (%s)", where);
    TraceRealDataClient(text);
    return false;
  }
  // The slow state follows the latest header: one ordinary frame clears it.
  if (m_Header.marker == kSlowFrameMarker) SlowNetworkRule(where);
  else m_nSlowNetwork = 0;
  return true;
}

bool TRealDataClnt::MakeFrame() {
  // The header was taken earlier and its bytes are gone, so the buffer starts with the body.
  // MakeData sets the flag anew for whatever follows.
  if (m_nHeaderPending) {
    if (m_nRecvCount < m_Header.length) return true;
    const int used = MakeData(m_RecvBuf, m_nRecvCount);
    if (used < 0 || used > m_nRecvCount) return false;
    std::memmove(m_RecvBuf, m_RecvBuf + used, m_nRecvCount - used);
    m_nRecvCount -= used;
    return true;
  }
  if (m_nRecvCount < kFrameHeaderSize) return true;
  if (!TakeHeader(m_RecvBuf, "MakeFrame")) return false;
  const int rest = m_nRecvCount - kFrameHeaderSize;
  if (rest < m_Header.length) {
    // Only the body bytes stay. With 30 of 100 received, the count becomes 30 and the next calls
    // return until it reaches 100.
    std::memmove(m_RecvBuf, m_RecvBuf + kFrameHeaderSize, rest);
    m_nRecvCount = rest;
    m_nHeaderPending = 1;
    return true;
  }
  const int used = MakeData(m_RecvBuf + kFrameHeaderSize, rest);
  if (used < 0 || used > rest) return false;
  const int done = kFrameHeaderSize + used;
  std::memmove(m_RecvBuf, m_RecvBuf + done, m_nRecvCount - done);
  m_nRecvCount -= done;
  return true;
}

// Needs a valid m_Header and its whole body at bytes. Returns the bytes used up, including the
// header of a following frame whose body is incomplete: with 250 bytes, a body of 100 and then a
// frame of 200, it returns 100 plus one header and sets the flag.
int TRealDataClnt::MakeData(uint8_t *bytes, int count) {
  // Remembered so that a client that never had a link is not taken for one that was just closed.
  const bool open = IsOpen();
  int used = 0;
  for (;;) {
    const uint8_t *body = bytes + used;
    int length = m_Header.length;
    if (m_Header.flags & kFrameCompressed) {
      const char *cause = "";
      length = UnpackRealBody(m_pDecoder, m_Inflater, body, length, m_Unpack, kUnpackAreaSize, &cause);
      if (length < 0) {
        TraceRealDataClient(cause);
        return -1;
      }
      body = m_Unpack;
    }
    // A handler may have closed the link, which empties the buffer under us.
    if (DispatchRecords(body, length) < 0 || (open && !IsOpen())) return -1;
    // Steps by the length on the wire, not by the unpacked length.
    used += m_Header.length;
    if (count - used < kFrameHeaderSize) {
      m_nHeaderPending = 0;
      return used;
    }
    if (!TakeHeader(bytes + used, "MakeData")) return -1;
    used += kFrameHeaderSize;
    if (count - used < m_Header.length) {
      m_nHeaderPending = 1;
      return used;
    }
  }
}

int TRealDataClnt::DispatchRecords(const uint8_t *body, int length) {
  if (m_Header.type == kRealLogoffType) {
    uint32_t session = 0;
    if (length >= 4) std::memcpy(&session, body, 4);
    // A notice for another session is passed over and the link stays up.
    if (length < 4 || session != LoginSessionId) return 0;
    // The notice may be shorter than its full size: the rest is zero and
    // the text always ends within it.
    auto *copy = static_cast<uint8_t *>(MemAlloc(kLogoffNoticeSize));
    if (copy) {
      std::memset(copy, 0, kLogoffNoticeSize);
      std::memcpy(copy, body, length < kLogoffNoticeSize ? length : kLogoffNoticeSize);
      copy[kLogoffNoticeSize - 1] = 0;
    }
    HWND main = GetMainWindowHandle();
    // The main window takes over the block with the message; lParam is 0 if the allocation failed.
    // Without a window the block is freed here.
    if (main) PostMessageA(main, WM_CONNECTION_STATE, 2, reinterpret_cast<LPARAM>(copy));
    else MemFree(copy);
    // Makes MakeData and MakeFrame fail, so OnReceive closes the link; that closing message is
    // posted after this one.
    return -1;
  }
  // Other frame types are stepped over; a result that is not negative keeps the stream going.
  if (m_Header.type != 8 && m_Header.type != 100) return length;
  if (length <= 0) return 0;
  // Records after a handler closed the link are not for this connection.
  const bool open = IsOpen();
  WalkRecords(body, length, [this, open](int type, const uint8_t *record, int size) {
    if (!open || IsOpen()) HandleRecord(type, record, size);
  });
  return length;
}
