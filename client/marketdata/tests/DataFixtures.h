// Generators of the local data files, made from the packed record types;
// each checks a few fields at literal byte offsets of what it wrote. Also a
// recorder of the history requests and a headless subscriber window.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "MarketFixtures.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/HistoryRequests.h"
#include "platform/testing/TempDir.h"
#include "platform/win/WinWindow.h"

namespace fixtures {

// Copies the record's memory as it stands, so T must be trivially copyable. Bytes left unset would
// reach the file too, which is why the record builders below clear a record before they fill it.
template <class T>
std::string Bytes(const T &record) {
  return std::string(reinterpret_cast<const char *>(&record), sizeof(record));
}

// memcpy reads the value at whatever alignment the offset has, which a cast to a double pointer
// would not allow. The caller makes sure that offset + 8 lies within bytes.
inline double F64At(const std::string &bytes, size_t offset) {
  double value;
  std::memcpy(&value, bytes.data() + offset, sizeof(value));
  return value;
}

// Hours past 23 are handed on as given; the tests use 34 for a night session and 24 or 48 for
// stale files.
inline FILEDATETIME FileTime(int year, int month, int day, int hour = 0, int minute = 0) {
  return ToFileDateTime(CDateTime(year, month, day, hour, minute, 0));
}

inline std::string DataPath(const char *folder, const char *sub, const std::string &name) {
  return std::string("../data/") + folder + "/" + sub + "/" + name;
}

inline TICKREC Tick(uint32_t time, uint8_t direction, int32_t price, double volume, uint32_t interest = 0) {
  TICKREC t;
  std::memset(&t, 0, sizeof(t));
  t.time = time;
  t.direction = direction;
  t.price = price;
  t.volume = volume;
  t.openInterest = interest;
  return t;
}

// A ".tk1" or ".nt2" file.
inline void WriteTickFile(const char *folder, const std::string &name, const FILEDATETIME &begun, uint32_t total,
                          const std::vector<TICKREC> &ticks) {
  // The head takes 28 bytes, with total at byte 24, and packed ticks follow: direction at byte 4
  // of a tick, price at 5, volume at 9. total is written as given and not derived from the number
  // of ticks.
  TICKHEAD head{begun, total};
  std::string image = Bytes(head);
  for (const TICKREC &t : ticks) image += Bytes(t);
  EXPECT_EQ(U32At(image, 8), static_cast<uint32_t>(begun.hour));
  EXPECT_EQ(U32At(image, 24), total);
  if (!ticks.empty()) {
    EXPECT_EQ(static_cast<uint8_t>(image[28 + 4]), +ticks[0].direction);
    EXPECT_EQ(U32At(image, 28 + 5), static_cast<uint32_t>(+ticks[0].price));
    EXPECT_EQ(F64At(image, 28 + 9), +ticks[0].volume);
  }
  platform::testing::TempDir::Write(DataPath(folder, "tick", name), image);
}

inline TRENDHEAD TrendHead(const FILEDATETIME &begun, int32_t preClose, int32_t preSettle) {
  TRENDHEAD head;
  std::memset(&head, 0, sizeof(head));
  head.begun = begun;
  head.preClose = preClose;
  head.preSettle = preSettle;
  return head;
}

// One price fills price, open, high, low and average, so the minute shows no price movement.
inline TRENDDATA Minute(int32_t price, double volume, double amount, uint32_t interest = 0) {
  TRENDDATA r;
  std::memset(&r, 0, sizeof(r));
  r.price = r.open = r.high = r.low = r.average = price;
  r.volume = volume;
  r.amount = amount;
  r.openInterest = interest;
  return r;
}

inline void WriteTrendFile(const char *folder, const char *code, const TRENDHEAD &head,
                           const std::vector<TRENDDATA> &records) {
  // The head is written as the caller made it: updateCount is not set from the number of records.
  std::string image = Bytes(head);
  for (const TRENDDATA &r : records) image += Bytes(r);
  EXPECT_EQ(U32At(image, 25), static_cast<uint32_t>(+head.preClose));
  EXPECT_EQ(U32At(image, 29), static_cast<uint32_t>(+head.preSettle));
  EXPECT_EQ(U32At(image, 45), +head.updateCount);
  if (!records.empty()) {
    EXPECT_EQ(U32At(image, 49), static_cast<uint32_t>(+records[0].price));
    EXPECT_EQ(F64At(image, 49 + 4), +records[0].volume);
    EXPECT_EQ(F64At(image, 49 + 16), +records[0].amount);
  }
  platform::testing::TempDir::Write(DataPath(folder, "trend", std::string(code) + ".tr4"), image);
}

// Takes the prices as open, high, low, close, whereas in the file close comes before open, at
// bytes 4 and 8. settle stays 0 unless the test sets it.
inline KLINEDATA Bar(PackedDateTime time, int32_t open, int32_t high, int32_t low, int32_t close, double volume,
                     float amount = 0, int32_t interest = 0) {
  KLINEDATA b;
  std::memset(&b, 0, sizeof(b));
  b.time = time;
  b.open = open;
  b.high = high;
  b.low = low;
  b.close = close;
  b.volume = volume;
  b.amount = amount;
  b.openInterest = interest;
  return b;
}

// Bars have no head in front, so the first record starts at byte 0.
inline std::string BarsImage(const std::vector<KLINEDATA> &bars) {
  std::string image;
  for (const KLINEDATA &b : bars) image += Bytes(b);
  if (!bars.empty()) {
    EXPECT_EQ(U32At(image, 0), +bars[0].time);
    EXPECT_EQ(U32At(image, 4), static_cast<uint32_t>(+bars[0].close));
    EXPECT_EQ(U32At(image, 8), static_cast<uint32_t>(+bars[0].open));
    EXPECT_EQ(F64At(image, 20), +bars[0].volume);
  }
  return image;
}

// sub: "min1"/".m12", "min5"/".mi2", "min60"/".hr2", "day"/".da2".
inline void WriteBarFile(const char *folder, const char *sub, const std::string &name,
                         const std::vector<KLINEDATA> &bars) {
  platform::testing::TempDir::Write(DataPath(folder, sub, name), BarsImage(bars));
}

inline HTRENDHEAD DayHead(int year, int month, int day, int32_t preClose, int32_t preSettle) {
  HTRENDHEAD head;
  std::memset(&head, 0, sizeof(head));
  head.day = FileTime(year, month, day);
  head.preClose = preClose;
  head.preSettle = preSettle;
  return head;
}

// amount follows from the other two: 2.0 at 4000 gives 8000. Both carry fields start out equal, so
// a test that finds them different afterwards knows which one the reader changed.
inline HTRENDREC DayMinute(int32_t price, double volume, int32_t carry = 0) {
  HTRENDREC r;
  std::memset(&r, 0, sizeof(r));
  r.price = price;
  r.carry4 = carry;
  r.carry8 = carry;
  r.volume = volume;
  r.amount = volume * price;
  r.openInterest = 7;
  r.restVolume = volume;
  return r;
}

// The same layout serves as a one-day file and as a block of the store: a 49-byte head, then 52
// bytes per record.
inline std::string DayBlock(const HTRENDHEAD &head, const std::vector<HTRENDREC> &records) {
  std::string image = Bytes(head);
  for (const HTRENDREC &r : records) image += Bytes(r);
  EXPECT_EQ(U32At(image, 20), static_cast<uint32_t>(FromFileDateTime(head.day).year));
  EXPECT_EQ(U32At(image, 25), static_cast<uint32_t>(+head.preClose));
  if (!records.empty()) {
    EXPECT_EQ(U32At(image, 49), static_cast<uint32_t>(+records[0].price));
    EXPECT_EQ(F64At(image, 49 + 12), +records[0].volume);
    EXPECT_EQ(U32At(image, 49 + 28), +records[0].openInterest);
  }
  return image;
}

// Market 0: futures market "SQ" (id 2000) open 09:00-15:00 in UTC+8.
// Class 0 trades 09:00-11:30 and 13:30-15:00 (240 minutes), class 1 adds
// 21:00-23:00 (360). Instruments: 0 "cu1005" (class 0, scale 100, contract
// size 5), 1 "al1005" (class 1). The clock stands at Wednesday 10 March
// 2010 09:32, the market open.
inline TMarketData *LoadFuturesMarket() {
  // The name table and trading codes have to be on disk before LoadMarkets, which creates the
  // market object and loads its tables at once.
  STKINFO cu = MakeStock(0, "cu1005", "cu");
  cu.contractSize = 5;
  STKINFO al = MakeStock(1, "al1005", "al");
  WriteNameTable("SQ", {cu, al});
  WriteTradingCodes("SQ", {"cu1005", "al1005"});
  LoadMarkets({MakeMarket(2000, 1, "SQ", 8, 4, 900, 1500,
                          {{100, "A", {{900, 1130}, {1330, 1500}}}, {100, "B", {{900, 1130}, {1330, 1500}, {2100, 2300}}}})});
  TMarketData *m = MarketDataList[0];
  // A failed assertion inside LoadMarkets returns only from that function, so the slot can still
  // be null here.
  if (!m) return nullptr;
  m->SetMarketTime(CDateTime(2010, 3, 10, 9, 32, 0));
  m->tradeDayDate = CDateTime(2010, 3, 10);
  m->marketState = 2;
  return m;
}

// Collects history requests for as long as it lives. The recorder holds a pointer to this object,
// so copying is forbidden, and the destructor removes the recorder before the vector is gone.
struct RequestLog {
  std::vector<HistoryRequest> requests;
  RequestLog() {
    SetHistoryRequestRecorder([this](const HistoryRequest &r) { requests.push_back(r); });
  }
  ~RequestLog() { SetHistoryRequestRecorder(nullptr); }
  RequestLog(const RequestLog &) = delete;
  RequestLog &operator=(const RequestLog &) = delete;
  int Count(HistoryRequest::Kind kind) const {
    int n = 0;
    for (const HistoryRequest &r : requests) n += r.kind == kind;
    return n;
  }
};

struct Received {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Received &o) const {
    return window == o.window && message == o.message && wParam == o.wParam && lParam == o.lParam;
  }
};

// One log for the whole process, shared by the windows that use RecordingProc and kept between
// tests, so a test that counts messages has to clear it first.
inline std::vector<Received> &ReceivedMessages() {
  static std::vector<Received> log;
  return log;
}

// A hidden window that records every private message it receives; a test
// may hook a reaction to it.
inline std::function<void(HWND, UINT, WPARAM, LPARAM)> &OnReceived() {
  // Empty until a test sets it, and then in force for later tests too unless it is reset.
  static std::function<void(HWND, UINT, WPARAM, LPARAM)> hook;
  return hook;
}

inline LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages below WM_USER, such as those of creation and destruction, need the default handling.
  if (message >= WM_USER) {
    // Recorded before the hook runs, so the hook finds its own message at the end of the log.
    ReceivedMessages().push_back({hwnd, message, wParam, lParam});
    if (OnReceived()) OnReceived()(hwnd, message, wParam, lParam);
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

inline HWND MakeSubscriberWindow() {
  static bool registered = false;
  // A class name can be registered only once in a process, so later calls go straight to making a
  // window.
  if (!registered) {
    WNDCLASSA wc;
    std::memset(&wc, 0, sizeof(wc));
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = "DataAgentSubscriber";
    RegisterClassA(&wc);
    registered = true;
  }
  // Without WS_VISIBLE the window stays hidden but still receives messages. Destroying it is left
  // to the caller.
  return CreateWindowExA(0, "DataAgentSubscriber", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace fixtures
