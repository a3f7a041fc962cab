/*
 * Runs a receive thread that takes datagrams from one loopback UDP socket, sorts them by their
 * four-byte tag and keeps the peer's lists for the GUI thread. Lists are stored under one lock,
 * and a posted window message then tells the main window to fetch copies through the Get
 * functions. The peer's identity lives in atomics instead, so the send functions need no lock.
 * Starting first stops any earlier link, and stopping joins the thread before the shared state is
 * cleared.
 */
#include "netclient/LocalLink.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "foundation/ConfigureMgr.h"
#include "foundation/FencedHeap.h"
#include "marketdata/MarketText.h"
#include "marketdata/StockLookup.h"
#include "netclient/MainWindowLink.h"
#include "platform/win/WinHandle.h"
#include "platform/win/WinProcess.h"
#include "platform/win/WinSock.h"
#include "platform/win/WinSync.h"
#include "platform/win/WinThread.h"
#include "platform/win/WinTime.h"
#include "platform/win/WinWindow.h"

namespace {

constexpr int kTagSize = 4;
constexpr int kMaxDatagram = 4096;
// Bounds each wait in recvfrom, so that KeepAlive also runs when nothing arrives.
constexpr DWORD kReceiveTimeoutMs = 500;
constexpr DWORD kCheckAfterMs = 3000;
// Must stay above kCheckAfterMs: the time between the two is the peer's chance to answer a "CHK|".
constexpr DWORD kForgetAfterMs = 15000;
constexpr int kBufferBytes = 65536;
constexpr int kListStep = 64;

// A list of the peer's records; visible only once it arrived whole.
struct RecordList {
  LinkPosition *records = nullptr;
  int capacity = 0;
  int visible = 0;
};

// The thread handle is touched only by StartLinkThread and StopLinkThread; the atomics are shared
// between the receive thread and the callers of the send functions.
struct LinkState {
  std::atomic<SOCKET> socket{INVALID_SOCKET};
  HANDLE thread = nullptr;
  std::atomic<bool> stopping{false};
  uint32_t processId = 0;
  // The peer: written by the receive thread, read by the senders; a sender
  // that reads port 0 sends nothing.
  std::atomic<uint32_t> peerId{0};
  std::atomic<uint32_t> peerAddress{0};  // network order
  std::atomic<uint16_t> peerPort{0};     // network order
  std::atomic<DWORD> lastHeard{0};
  // Under the lock.
  RecordList positions;
  RecordList orders;
  LinkSubscription *subscriptions = nullptr;
  int subscriptionCount = 0;
};

LinkState g_link;
CRITICAL_SECTION g_linkLock;
bool g_lockReady = false;

// Holds the link lock for a scope, so that early returns release it too. InitLinkLock must have
// run before.
class LinkLock {
 public:
  LinkLock() { EnterCriticalSection(&g_linkLock); }
  ~LinkLock() { LeaveCriticalSection(&g_linkLock); }
  LinkLock(const LinkLock &) = delete;
  LinkLock &operator=(const LinkLock &) = delete;
};

// Posts and does not wait, so it can be called under the lock, and while the GUI thread is joining
// the receive thread. For `what` 1 the data is a MemAlloc copy whose ownership passes with the
// message; when there is no window or the post fails, it is freed here.
void Notify(WPARAM what, LPARAM data = 0) {
  HWND window = GetMainWindowHandle();
  if (!window || !PostMessageA(window, WM_TRADE_DATA_CHANGED, what, data)) {
    if (what == 1) MemFree(reinterpret_cast<void *>(data));
  }
}

// `address` and `port` are in network order. True only when the whole datagram was taken; port 0
// means no peer and sends nothing.
bool SendTo(SOCKET s, const void *bytes, int length, uint32_t address, uint16_t port) {
  if (s == INVALID_SOCKET || port == 0) return false;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = port;
  to.sin_addr.s_addr = address;
  return sendto(s, static_cast<const char *>(bytes), length, 0, reinterpret_cast<const sockaddr *>(&to),
                sizeof to) == length;
}

// To the registered peer, always on the loopback address.
bool SendToPeer(const void *bytes, int length) {
  return SendTo(g_link.socket.load(), bytes, length, htonl(INADDR_LOOPBACK), g_link.peerPort.load());
}

// Sends the bare tag (4 bytes) or the tag followed by this process's id (8 bytes).
void SendTagged(SOCKET s, const char *tag, bool withProcessId, uint32_t address, uint16_t port) {
  char datagram[8];
  std::memcpy(datagram, tag, kTagSize);
  std::memcpy(datagram + kTagSize, &g_link.processId, sizeof g_link.processId);
  SendTo(s, datagram, withProcessId ? 8 : kTagSize, address, port);
}

// Does nothing without a peer, so the main window is told once per lost peer. The lists are hidden
// but their buffers stay for the next peer; the subscriptions are left as they are.
void ForgetPeer() {
  if (g_link.peerPort.load() == 0) return;
  g_link.peerId = 0;
  g_link.peerPort = 0;
  g_link.peerAddress = 0;
  g_link.lastHeard = 0;
  {
    LinkLock lock;
    g_link.positions.visible = 0;
    g_link.orders.visible = 0;
  }
  Notify(0);
}

// Assigning a fresh RecordList also resets capacity and visible, so no reader can index the freed
// buffer. Call it under the lock.
void FreeList(RecordList &list) {
  MemFree(list.records);
  list = RecordList{};
}

// One record of a list under the lock; the list shows when its last record
// arrived.
void StoreListRecord(RecordList &list, const LinkPosition &record, bool sortByOrderNumber) {
  LinkLock lock;
  int count = record.count;
  // A count of 0 is how the peer reports an empty list: there is no record to store, only the old
  // list to hide.
  if (count == 0) {
    list.visible = 0;
    Notify(0);
    return;
  }
  int index = record.index;
  // Record 0 starts a new list. The old one is hidden first, because its buffer is about to be
  // overwritten or replaced.
  if (index == 0) {
    list.visible = 0;
    if (count > list.capacity) {
      FreeList(list);
      // Rounds up to whole steps of 64, so that a slowly growing list is not reallocated each
      // time: 64 records get room for 64, 65 get 128.
      int capacity = (count + kListStep - 1) / kListStep * kListStep;
      list.records = static_cast<LinkPosition *>(MemAlloc(sizeof(LinkPosition) * static_cast<size_t>(capacity)));
      // After a failed allocation capacity stays 0, and the range check below then drops the
      // records.
      if (list.records) list.capacity = capacity;
    }
    if (list.records) std::memset(list.records, 0, sizeof(LinkPosition) * static_cast<size_t>(std::min(count, list.capacity)));
  }
  if (index >= count || index >= list.capacity) return;  // outside the list or the buffer: dropped
  std::memcpy(&list.records[index], &record, sizeof record);
  // Only the last record makes the list visible; until then readers see an empty one.
  if (index + 1 != count) return;
  list.visible = count;
  // Sorted in place before the lock is released, so readers never see the order of arrival. Orders
  // with equal numbers keep that order.
  if (sortByOrderNumber)
    std::stable_sort(list.records, list.records + count, [](const LinkPosition &a, const LinkPosition &b) {
      return LinkOrderNumber(a) < LinkOrderNumber(b);
    });
  Notify(0);
}

// Each datagram replaces the whole set, and one without a full item clears it. A trailing part of
// an item is ignored: 100 bytes hold two items of 44, and the last 12 are dropped.
void StoreSubscriptions(const char *body, int length) {
  int k = length / static_cast<int>(sizeof(LinkSubscription));
  LinkLock lock;
  g_link.subscriptionCount = 0;
  if (k > 0) {
    if (!g_link.subscriptions) {
      g_link.subscriptions =
          static_cast<LinkSubscription *>(MemAlloc(sizeof(LinkSubscription) * kMaxLinkSubscriptions));
      // The count is already 0 here, so readers find an empty set rather than a missing buffer.
      if (!g_link.subscriptions) return;
    }
    std::memset(g_link.subscriptions, 0, sizeof(LinkSubscription) * kMaxLinkSubscriptions);
    // A full datagram could carry 93 items ((4096 - 4) / 44); the table and the buffers of
    // GetLinkSubscriptions' callers have room for 64.
    int kept = std::min(k, kMaxLinkSubscriptions);
    std::memcpy(g_link.subscriptions, body, sizeof(LinkSubscription) * static_cast<size_t>(kept));
    g_link.subscriptionCount = kept;
  }
  Notify(2);
}

void HandleLogin(SOCKET s, const char *body, int length, const sockaddr_in &from) {
  if (length < 4) return;
  uint32_t id;
  std::memcpy(&id, body, sizeof id);
  // The first login wins. The port is stored after id and address, since a port other than 0 is
  // what marks the peer as registered.
  if (g_link.peerPort.load() == 0) {
    g_link.peerId = id;
    g_link.peerAddress = from.sin_addr.s_addr;
    g_link.peerPort = from.sin_port;
    g_link.lastHeard = GetTickCount();
    SendTagged(s, "ACP|", true, from.sin_addr.s_addr, from.sin_port);
    return;
  }
  // A repeated login of the same peer is confirmed again and counts as a sign of life. Any other
  // program is refused, and the registered peer stays.
  bool same = from.sin_port == g_link.peerPort.load() && from.sin_addr.s_addr == g_link.peerAddress.load() &&
              id == g_link.peerId.load();
  if (same) {
    g_link.lastHeard = GetTickCount();
    SendTagged(s, "ACP|", true, from.sin_addr.s_addr, from.sin_port);
  } else {
    SendTagged(s, "ERR|", false, from.sin_addr.s_addr, from.sin_port);
  }
}

// Needs at least kTagSize bytes, which LinkThread checks.
void HandleDatagram(SOCKET s, const char *datagram, int length, const sockaddr_in &from) {
  const char *body = datagram + kTagSize;
  int bodyLength = length - kTagSize;
  // Logins are handled ahead of the peer filter, so that a second program gets its "ERR|" answer
  // instead of silence.
  if (std::memcmp(datagram, "LOG|", kTagSize) == 0) {
    HandleLogin(s, body, bodyLength, from);
    return;
  }
  // Once a peer is registered, only the peer speaks.
  uint16_t peerPort = g_link.peerPort.load();
  if (peerPort != 0 && (from.sin_port != peerPort || from.sin_addr.s_addr != g_link.peerAddress.load())) return;
  if (std::memcmp(datagram, "ERR|", kTagSize) == 0) {
    ForgetPeer();
    return;
  }
  bool known = true;
  // Nothing to store: this tag only refreshes lastHeard below.
  if (std::memcmp(datagram, "ASR|", kTagSize) == 0) {
  } else if (std::memcmp(datagram, "POS|", kTagSize) == 0 || std::memcmp(datagram, "ODR|", kTagSize) == 0) {
    if (bodyLength >= static_cast<int>(sizeof(LinkPosition))) {
      LinkPosition record;
      std::memcpy(&record, body, sizeof record);
      bool orders = datagram[0] == 'O';
      StoreListRecord(orders ? g_link.orders : g_link.positions, record, orders);
    }
  } else if (std::memcmp(datagram, "SSB|", kTagSize) == 0) {
    StoreSubscriptions(body, bodyLength);
  } else if (std::memcmp(datagram, "COD|", kTagSize) == 0) {
    // Only a whole contract is shown; each goes to the main window as a copy
    // of its own, so a later one cannot change it under the reader.
    if (bodyLength >= static_cast<int>(sizeof(LinkContract))) {
      if (auto *copy = static_cast<LinkContract *>(MemAlloc(sizeof(LinkContract)))) {
        std::memcpy(copy, body, sizeof *copy);
        Notify(1, reinterpret_cast<LPARAM>(copy));
      }
    }
  } else {
    known = false;
  }
  // Unknown tags do not count as a sign of life, so they cannot keep a silent peer registered.
  if (known) g_link.lastHeard = GetTickCount();
}

// Runs after each receive or timeout. With the peer silent for 3,000 ms it sends "CHK|" on every
// pass, about twice a second when nothing else arrives; at 15,000 ms it drops the peer.
void KeepAlive(SOCKET s) {
  if (g_link.peerPort.load() == 0) return;
  // Unsigned subtraction stays right when the tick count wraps around to 0.
  DWORD silent = GetTickCount() - g_link.lastHeard.load();
  if (silent >= kForgetAfterMs) {
    ForgetPeer();
  } else if (silent >= kCheckAfterMs) {
    SendTagged(s, "CHK|", true, htonl(INADDR_LOOPBACK), g_link.peerPort.load());
  }
}

// The socket comes as the parameter, so the loop does not depend on g_link.socket, which
// StopLinkThread empties before closing.
DWORD WINAPI LinkThread(LPVOID parameter) {
  SOCKET s = static_cast<SOCKET>(reinterpret_cast<UINT_PTR>(parameter));
  char datagram[kMaxDatagram];
  while (!g_link.stopping.load()) {
    sockaddr_in from{};
    int fromLength = sizeof from;
    int n = recvfrom(s, datagram, sizeof datagram, 0, reinterpret_cast<sockaddr *>(&from), &fromLength);
    // Tested again because closing the socket is what ends the wait; the result of that receive
    // must not be handled.
    if (g_link.stopping.load()) break;
    if (n == SOCKET_ERROR && WSAGetLastError() == WSAEMSGSIZE) n = sizeof datagram;  // a longer one: its first part
    if (n >= kTagSize)
      HandleDatagram(s, datagram, n, from);
    else
      Sleep(0);
    KeepAlive(s);
  }
  return 0;
}

// Bound to the loopback address, so only programs on this machine can reach the port. If any
// option or the bind fails, for example because the port is taken, the socket is closed and
// INVALID_SOCKET returned.
SOCKET OpenLinkSocket(uint16_t port) {
  SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  if (s == INVALID_SOCKET) return s;
  int buffer = kBufferBytes;
  DWORD timeout = kReceiveTimeoutMs;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ready = setsockopt(s, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char *>(&buffer), sizeof buffer) == 0 &&
               setsockopt(s, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char *>(&buffer), sizeof buffer) == 0 &&
               setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char *>(&timeout), sizeof timeout) == 0 &&
               bind(s, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
  if (ready) return s;
  closesocket(s);
  return INVALID_SOCKET;
}

// Zeroes the whole field and copies at most size - 1 characters, so the text is always terminated:
// an 8-byte field keeps 7. A null text leaves the field empty.
void CopyText(char *field, size_t size, const char *text) {
  std::memset(field, 0, size);
  if (text) std::memcpy(field, text, strnlen(text, size - 1));
}

bool SameCode(const char (&field)[32], const char *code) {
  // An empty code matches nothing; otherwise an unused second code would match records whose code
  // is empty.
  if (!code || !*code) return false;
  // The field comes from the peer and may fill all 32 bytes without a NUL.
  size_t n = strnlen(field, sizeof field);
  if (std::strlen(code) != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (FoldAscii(field[i]) != FoldAscii(code[i])) return false;
  return true;
}

// Call it under the lock. A record that matches both codes is copied once; a null `out` gives 0.
int CopyMatching(const RecordList &list, const char *code, const char *secondCode, LinkPosition *out, int capacity) {
  int n = 0;
  for (int i = 0; i < list.visible && n < capacity && out; ++i)
    if (SameCode(list.records[i].code, code) || SameCode(list.records[i].code, secondCode))
      std::memcpy(&out[n++], &list.records[i], sizeof(LinkPosition));
  return n;
}

// The 0.1 makes up for binary fractions just below a whole number before the cast cuts them off:
// 99.9999 gives 100, while 99.5 still gives 99. NaN and negative sums give 0, and values too large
// for 32 bits stop at 0xFFFFFFFF, since casting them would be undefined.
uint32_t RoundedVolume(double volume) {
  double v = volume + 0.1;
  if (!(v > 0)) return 0;
  return v >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
}

}  // namespace

// Repeated calls do nothing. The flag is a plain bool, so the first call has to come before other
// threads use the link.
void InitLinkLock() {
  if (g_lockReady) return;
  InitializeCriticalSection(&g_linkLock);
  g_lockReady = true;
}

void DeleteLinkLock() {
  if (!g_lockReady) return;
  DeleteCriticalSection(&g_linkLock);
  g_lockReady = false;
}

bool StartLinkThread() {
  StopLinkThread();
  InitLinkLock();
  uint16_t port = static_cast<uint16_t>(
      ConfigureMgr::Instance()->ReadInt(7, "Parameter", "Linkport", kDefaultLinkPort));
  g_link.processId = GetCurrentProcessId();
  SOCKET s = OpenLinkSocket(port);
  if (s == INVALID_SOCKET) return true;  // the terminal works on without the link
  // Cleared before the thread is made; otherwise its loop would end at the first test.
  g_link.stopping = false;
  g_link.socket = s;
  g_link.thread = CreateThread(nullptr, 0, LinkThread, reinterpret_cast<LPVOID>(static_cast<UINT_PTR>(s)), 0, nullptr);
  if (g_link.thread) return true;
  g_link.socket = INVALID_SOCKET;
  closesocket(s);
  return false;
}

// The order matters: the flag is set before the close, so the woken thread leaves its loop, and
// the join comes before the clearing, so the thread cannot store anything afterwards.
void StopLinkThread() {
  InitLinkLock();
  g_link.stopping = true;
  // Taken out of the shared state first, so that senders find INVALID_SOCKET and not a closed
  // handle.
  SOCKET s = g_link.socket.exchange(INVALID_SOCKET);
  if (s != INVALID_SOCKET) {
    char tag[kTagSize] = {'E', 'R', 'R', '|'};
    SendTo(s, tag, kTagSize, htonl(INADDR_LOOPBACK), g_link.peerPort.load());
    closesocket(s);  // ends a receive that waits
  }
  if (g_link.thread) {
    WaitForSingleObject(g_link.thread, INFINITE);
    CloseHandle(g_link.thread);
    g_link.thread = nullptr;
  }
  g_link.peerId = 0;
  g_link.peerAddress = 0;
  g_link.peerPort = 0;
  g_link.lastHeard = 0;
  // Locked only after the join: the thread may need this lock to finish its last datagram, and
  // waiting for it with the lock held would never end.
  LinkLock lock;
  FreeList(g_link.positions);
  FreeList(g_link.orders);
  MemFree(g_link.subscriptions);
  g_link.subscriptions = nullptr;
  g_link.subscriptionCount = 0;
}

// Sends 66 bytes, the tag and the 62-byte contract. Codes too long for their fields (31 and 7
// characters) are cut.
bool SendLinkContract(const char *code, const char *secondCode, uint8_t firstByte, uint8_t secondByte,
                      int32_t firstValue, int32_t secondValue) {
  if (g_link.peerPort.load() == 0) return false;
  char datagram[kTagSize + sizeof(LinkContract)];
  std::memcpy(datagram, "COD|", kTagSize);
  LinkContract contract;
  std::memset(&contract, 0, sizeof contract);
  CopyText(contract.code, sizeof contract.code, code);
  CopyText(contract.secondCode, sizeof contract.secondCode, secondCode);
  contract.firstByte = firstByte;
  contract.secondByte = secondByte;
  contract.firstValue = firstValue;
  contract.secondValue = secondValue;
  std::memcpy(datagram + kTagSize, &contract, sizeof contract);
  return SendToPeer(datagram, sizeof datagram);
}

bool SendLinkQuote(const STKPTR &key, const STKREAL &real) {
  if (g_link.peerPort.load() == 0) return false;
  const STKEXINFO *trading = GetStockExInfo(key);
  if (!trading || trading->code[0] == '\0') return false;
  LinkQuote quote;
  // Zeroed first, so that the unused bytes go out as zeros and not as stack contents.
  std::memset(&quote, 0, sizeof quote);
  std::memcpy(quote.tag, "QTE|", kTagSize);
  quote.one = 1;
  quote.three = 3;
  CopyText(quote.code, sizeof quote.code, std::string(trading->code, strnlen(trading->code, sizeof trading->code)).c_str());
  quote.preClose = real.preClose;
  quote.preSettle = real.preSettle;
  quote.open = real.open;
  quote.high = real.high;
  quote.low = real.low;
  quote.last = real.last;
  quote.limitUp = real.limitUp;
  quote.limitDown = real.limitDown;
  quote.average = real.average;
  quote.averageAgain = real.average;
  quote.volume = RoundedVolume(real.volume);
  quote.openInterest = real.openInterest;
  quote.preOpenInterest = real.preOpenInterest;
  // The same 0.1 as in RoundedVolume, but the amount stays a double and is not limited.
  quote.amount = std::trunc(real.amount + 0.1);
  for (int i = 0; i < 5; ++i) {
    quote.bid[i] = real.bid[i];
    quote.ask[i] = real.ask[i];
  }
  quote.tail = -4096;
  // The tag is part of LinkQuote, so the 188-byte struct is the whole datagram.
  return SendToPeer(&quote, sizeof quote);
}

// Copies under the lock, so a set that arrives meanwhile cannot mix with the old one. A null
// destination reports 0, not the number held.
void GetLinkSubscriptions(LinkSubscription *destination, int *count) {
  InitLinkLock();
  LinkLock lock;
  int n = g_link.subscriptions ? g_link.subscriptionCount : 0;
  if (destination && n > 0) std::memcpy(destination, g_link.subscriptions, sizeof(LinkSubscription) * static_cast<size_t>(n));
  if (count) *count = destination ? n : 0;
}

// Both lists are copied under one lock, so neither can change between the two copies. The counts
// are the records copied, which a small capacity can keep below the number of matches.
void GetLinkPositionsAndOrders(const char *code, const char *secondCode, LinkPosition *positions,
                               int positionCapacity, int *positionCount, LinkPosition *orders, int orderCapacity,
                               int *orderCount) {
  InitLinkLock();
  LinkLock lock;
  int p = CopyMatching(g_link.positions, code, secondCode, positions, positionCapacity);
  int o = CopyMatching(g_link.orders, code, secondCode, orders, orderCapacity);
  if (positionCount) *positionCount = p;
  if (orderCount) *orderCount = o;
}
