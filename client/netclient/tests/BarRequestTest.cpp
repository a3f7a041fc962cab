// Bar and weight requests: what the local file holds and when it was last
// written decide whether, and from when or until when, the server is asked.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/ConfigureMgr.h"
#include "foundation/FencedHeap.h"
#include "foundation/UtilData.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/TMarketData.h"
#include "marketdata/tests/MarketFixtures.h"
#include "netclient/InfoRequestBody.h"
#include "netclient/InfoRequestQueue.h"
#include "netclient/MarketRights.h"
#include "netclient/TNormalClnt.h"
#include "platform/testing/TempDir.h"
#include "platform/win/WinFile.h"
#include "platform/win/WinHandle.h"
#include "platform/win/WinTime.h"

namespace {

using platform::testing::TempDir;

// A packed time in March 2024, the month the whole test plays in. Without hour and minute it is
// the key of a day bar.
PackedDateTime At(uint32_t day, uint32_t hour = 0, uint32_t minute = 0) {
  return MakePackedDateTime(2024, 3, day, hour, minute);
}

std::string Bars(const std::vector<PackedDateTime> &times) {
  std::string out;
  for (PackedDateTime t : times) {
    KLINEDATA k{};
    k.time = t;
    k.close = static_cast<int32_t>(t & 0xFFFF);
    out.append(reinterpret_cast<const char *>(&k), sizeof k);
  }
  return out;
}

// Only the times are compared, since they show which bars were cut. An incomplete record at the
// end is ignored.
std::vector<PackedDateTime> TimesIn(const std::string &path) {
  const std::string bytes = TempDir::Read(path);
  std::vector<PackedDateTime> out;
  for (size_t at = 0; at + sizeof(KLINEDATA) <= bytes.size(); at += sizeof(KLINEDATA)) {
    KLINEDATA k;
    std::memcpy(&k, bytes.data() + at, sizeof k);
    out.push_back(k.time);
  }
  return out;
}

// The last-write time, given in the market's time (eight hours east of GMT).
FILETIME Stamp(PackedDateTime marketTime) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(PackedYear(marketTime));
  st.wMonth = static_cast<WORD>(PackedMonth(marketTime));
  st.wDay = static_cast<WORD>(PackedDay(marketTime));
  st.wHour = static_cast<WORD>(PackedHour(marketTime));
  st.wMinute = static_cast<WORD>(PackedMinute(marketTime));
  FILETIME ft;
  // The weekday stays zero in st, which does no harm because SystemTimeToFileTime ignores it.
  EXPECT_TRUE(SystemTimeToFileTime(&st, &ft));
  ULARGE_INTEGER v{};
  v.u.LowPart = ft.dwLowDateTime;
  v.u.HighPart = ft.dwHighDateTime;
  // A FILETIME counts steps of 100 nanoseconds, so eight hours are 8 * 3600 * 10000000 of them.
  // 09:00 in the market becomes 01:00 GMT. The halves are joined first so that a borrow reaches
  // the high part.
  v.QuadPart -= 8ull * 3600 * 10000000;
  ft.dwLowDateTime = v.u.LowPart;
  ft.dwHighDateTime = v.u.HighPart;
  return ft;
}

// Dates an existing file; a missing one gives false. Call it after the content is written, because
// writing sets the time anew.
bool SetWritten(const std::string &hostPath, PackedDateTime marketTime) {
  std::string path = hostPath;
  for (char &c : path)
    if (c == '/') c = '\\';
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const FILETIME ft = Stamp(marketTime);
  const bool ok = SetFileTime(file, nullptr, nullptr, &ft);
  CloseHandle(file);
  return ok;
}

// Gives a zero time when the file cannot be opened, so it can also be called in the cases without
// a file.
FILETIME Written(const std::string &hostPath) {
  std::string path = hostPath;
  for (char &c : path)
    if (c == '/') c = '\\';
  FILETIME ft{};
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    GetFileTime(file, nullptr, nullptr, &ft);
    CloseHandle(file);
  }
  return ft;
}

class BarRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The second stock's code steps out of its folder. Tests reach it as index 1, and the ordinary
    // one as index 0.
    fixtures::WriteNameTable("sh", {fixtures::MakeStock(0, "600000", "A"), fixtures::MakeStock(0, "..\\x", "B")});
    fixtures::LoadMarkets({fixtures::MakeMarket(1000, 0, "sh", 8, 100, 930, 1500, {{1, "A", {{930, 1500}}}})});
    ASSERT_EQ(MarketCount, 1);
    market_ = MarketDataList[0];
    // This is the "now" of the tests: the 20th is today and the 19th yesterday, with the session
    // open since 9:30.
    market_->marketTime = CDateTime(2024, 3, 20, 10, 0, 0);  // a Wednesday
    ClearRights();
    MarketRightsTable[0].marketId = 1000;
    // All bits are set, so no request is held back for lack of rights unless a test clears them.
    MarketRightsTable[0].mask = 0xFFFFFFFF;
    // A request still pending would keep an equal one from being queued, so each test starts with
    // an empty queue.
    ClearRequestQueue();
    for (const char *d : {"day", "min1", "min5", "min60", "weight"}) std::filesystem::create_directories(Dir(d));
    savedMax_ = MaxRecords;
  }
  void TearDown() override {
    MaxRecords = savedMax_;
    ClearRights();
    std::memset(&InfoRequests, 0, sizeof InfoRequests);
    scope_.DeleteMarkets();
  }
  static std::string Dir(const char *folder) { return std::string("../data/sh/") + folder; }
  // The newest request, or null when none is live. The write index points past it, and the cast
  // makes the step back wrap: from 0 it goes to 255.
  const InfoRequest *Last() const {
    return InfoRequests.live ? &InfoRequests.entries[static_cast<uint8_t>(InfoRequests.write - 1)] : nullptr;
  }

  TempDir dir_;
  fixtures::MarketTableScope scope_;
  TMarketData *market_ = nullptr;
  int32_t savedMax_ = 0;
};

TEST_F(BarRequestTest, FilesDecideWhetherAndFromWhenBarsAreAsked) {
  struct Case {
    const char *what;
    int period, n, reload;
    const char *file;
    std::vector<PackedDateTime> bars;  // none: no file
    PackedDateTime written;
    int asked;  // -1 none, else the bar kind asked for
    // The expected value1 and value2 of the request: the time to ask from and the time to ask up
    // to. Zero means no bound on that side.
    uint32_t start, end;
    std::vector<PackedDateTime> left;
  };
  // Of this file the bars of the 19th are cut, as that day may have been incomplete when it was
  // written. The last bar kept is 14:59 on the 18th, so the request starts one minute later, at
  // 15:00.
  const std::vector<PackedDateTime> twoDays = {At(18, 14, 58), At(18, 14, 59), At(19, 9, 31), At(19, 9, 32)};
  // A stale day file loses its last five bars. Of seven, the 8th and 11th stay and the request
  // starts on the 12th; of three, none stays and everything is asked. A reload cuts nothing and
  // asks for older bars, ending one step before the first: 10:00 gives 9:59 for minute bars, the
  // 18th gives the 17th for day bars.
  const Case cases[] = {
      {"no file: everything", 1, 0, 0, "min1/600000.m12", {}, 0, 1, 0, 0, {}},
      {"one-minute file of yesterday: its last day again", 1, 0, 0, "min1/600000.m12", twoDays, At(19, 10), 1,
       At(18, 15, 0), 0, {At(18, 14, 58), At(18, 14, 59)}},
      {"day file of 3 bars of yesterday: emptied, everything", 8, 0, 0, "day/600000.da2",
       {At(15), At(18), At(19)}, At(19, 16), 8, 0, 0, {}},
      {"day file of 7 bars of yesterday: from after the 5 cut", 12, 1, 0, "day/600000.da2",
       {At(8), At(11), At(12), At(13), At(14), At(15), At(18)}, At(19, 16), 8, At(12), 0, {At(8), At(11)}},
      {"five-minute file written today, behind the trading day: nothing", 4, 0, 0, "min5/600000.mi2",
       {At(18, 10, 0)}, At(20, 9, 0), -1, 0, 0, {At(18, 10, 0)}},
      {"sixty minutes, reload: older bars up to the first minus one", 3, 120, 1, "min60/600000.hr2",
       {At(19, 10, 0), At(20, 9, 0)}, At(20, 9, 30), 7, 0, At(19, 9, 59), {At(19, 10, 0), At(20, 9, 0)}},
      {"a week asks the day file, reload: the day before the first", 9, 0, 1, "day/600000.da2",
       {At(18), At(19)}, At(20, 9), 8, 0, At(17), {At(18), At(19)}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ClearRequestQueue();
    // Several cases use the same file name, so the folders are emptied to keep a file of an
    // earlier case from deciding this one.
    for (const char *d : {"day", "min1", "min5", "min60"}) {
      std::filesystem::remove_all(Dir(d));
      std::filesystem::create_directories(Dir(d));
    }
    const std::string path = "../data/sh/" + std::string(c.file);
    if (!c.bars.empty()) {
      TempDir::Write(path, Bars(c.bars));
      ASSERT_TRUE(SetWritten(path, c.written));
    }
    // Read before the request, because a cut rewrites the file and would otherwise leave it dated
    // now.
    const FILETIME before = Written(path);
    // The requester is just a marker value that is compared below and not followed as a pointer.
    TNormalClnt::RequestBars(0, 0, 0, c.period, c.n, c.reload, reinterpret_cast<void *>(5));
    if (c.asked < 0) {
      EXPECT_EQ(InfoRequests.live, 0);
    } else {
      ASSERT_EQ(InfoRequests.live, 1);
      EXPECT_EQ(Last()->kind, kReqBars);
      // The kind asked for can differ from the period: 12 and 9 are both built from day bars and
      // ask for kind 8, and period 3 with 120 minutes asks for kind 7.
      EXPECT_EQ(Last()->parameter, static_cast<uintptr_t>(c.asked));
      EXPECT_EQ(Last()->value1, c.start);
      EXPECT_EQ(Last()->value2, c.end);
      EXPECT_EQ(Last()->requester, reinterpret_cast<void *>(5));
    }
    if (!c.bars.empty()) {
      // The file is cut when the request is made, before a reply has come, so the result can be
      // checked right away.
      EXPECT_EQ(TimesIn(path), c.left);
      const FILETIME after = Written(path);
      EXPECT_EQ(after.dwLowDateTime, before.dwLowDateTime) << "the last-write time is put back";
      EXPECT_EQ(after.dwHighDateTime, before.dwHighDateTime);
    }
  }

  // Asked again while pending: nothing more.
  TNormalClnt::RequestBars(0, 0, 0, 9, 0, 1, reinterpret_cast<void *>(6));
  EXPECT_EQ(InfoRequests.live, 1);
}

TEST_F(BarRequestTest, ReloadStopsAtMaxRecordsAndRebuildAsksFromTheLastBar) {
  const std::string path = "../data/sh/day/600000.da2";
  TempDir::Write(path, Bars({At(18), At(19)}));
  ASSERT_TRUE(SetWritten(path, At(20, 9)));
  // The file already holds two bars, so at this limit a reload has no room for older ones.
  MaxRecords = 2;
  TNormalClnt::RequestBars(0, 0, 0, 8, 0, 1, nullptr);
  EXPECT_EQ(InfoRequests.live, 0);

  // Rebuild asks for what follows the last bar even for a file of today.
  TNormalClnt::RequestBars(0, 0, 1, 8, 0, 0, nullptr);
  ASSERT_EQ(InfoRequests.live, 1);
  // The last bar is of the 19th, so the request starts on the 20th. Without the rebuild argument a
  // file written today would not be asked for at all.
  EXPECT_EQ(Last()->value1, At(20));

  // An intraday key at the end of a day rolls over to the next day.
  uint32_t start = 1, end = 1;
  const std::string minutes = "../data/sh/min1/600000.m12";
  TempDir::Write(minutes, Bars({At(19, 23, 59)}));
  EXPECT_TRUE(TNormalClnt::PrepareBarRequest(kReqBars, STKPTR(0, 0, 0), "..\\data\\sh\\min1\\600000.m12", start,
                                             end, 0));
  // One minute after 23:59 on the 19th is 00:00 on the 20th; the carry has to reach the day.
  EXPECT_EQ(start, At(20, 0, 0));
  EXPECT_EQ(end, 0u);
}

TEST_F(BarRequestTest, ACodeThatWouldLeaveItsFolderTouchesNoFile) {
  // "..\x" would name "..\data\sh\x.m12" and "..\data\sh\x.wgt".
  const std::string bars = Bars({At(18, 10, 0), At(19, 10, 0)});
  TempDir::Write("../data/sh/x.m12", bars);
  // Dated yesterday, both files are in the state in which a bar file is cut and a weight file
  // deleted. That they stay as they are shows that the code's path was refused, not that the files
  // were found fresh.
  ASSERT_TRUE(SetWritten("../data/sh/x.m12", At(19, 16)));
  TempDir::Write("../data/sh/x.wgt", "w");
  ASSERT_TRUE(SetWritten("../data/sh/x.wgt", At(19, 16)));
  TNormalClnt::RequestBars(0, 1, 0, 1, 0, 0, nullptr);
  TNormalClnt::RequestWeights(0, 1, nullptr);
  TNormalClnt::RequestTickHistory(0, 1, nullptr);
  EXPECT_EQ(InfoRequests.live, 0);
  EXPECT_EQ(TempDir::Read("../data/sh/x.m12"), bars);
  EXPECT_TRUE(std::filesystem::exists("../data/sh/x.wgt"));
}

TEST_F(BarRequestTest, NothingWithoutTheRightToTheClass) {
  // There are no local files here, which would otherwise lead to a request from both calls, so
  // only the missing right can keep the queue empty.
  ClearRights();
  TNormalClnt::RequestBars(0, 0, 0, 1, 0, 0, nullptr);
  TNormalClnt::RequestWeights(0, 0, nullptr);
  EXPECT_EQ(InfoRequests.live, 0);
}

TEST_F(BarRequestTest, WeightsAreAskedOncePerTradingDay) {
  const std::string path = "../data/sh/weight/600000.wgt";
  struct Case {
    const char *what;
    PackedDateTime written;  // 0: no file
    bool asked;
  };
  // The market's clock says 10:00 on the 20th. A file of 9:45 belongs to today's session and is
  // kept. One of 8:00 was written before the 9:30 open and counts for the trading day before, so
  // it is as stale as one of yesterday.
  const Case cases[] = {
      {"no file", 0, true},
      {"written today in the session", At(20, 9, 45), false},
      {"written today before the open: the day before", At(20, 8, 0), true},
      {"written yesterday", At(19, 16, 0), true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, so the count below is that of this case alone and a weight request of
    // the case before is no longer pending.
    std::memset(&InfoRequests, 0, sizeof InfoRequests);
    std::filesystem::remove(path);
    if (c.written) {
      TempDir::Write(path, "w");
      ASSERT_TRUE(SetWritten(path, c.written));
    }
    TNormalClnt::RequestWeights(0, 0, nullptr);
    EXPECT_EQ(InfoRequests.live, c.asked ? 1 : 0);
    if (c.asked) {
      EXPECT_EQ(Last()->kind, kReqWeights);
    }
    // Only a fresh file is left. A stale one goes as soon as the request is made, and without a
    // file there is still none.
    EXPECT_EQ(std::filesystem::exists(path), c.written && !c.asked) << "a stale file is deleted";
  }
}

TEST_F(BarRequestTest, RankingNameTableAndBondRequests) {
  // The list comes from MemAlloc, and the test does not touch it again once it has been handed to
  // the request.
  auto *list = static_cast<uint8_t *>(MemAlloc(8));
  std::memset(list, 0, 8);
  // The arguments return in the request's fields: 9 as the cookie, 3 as the parameter and the
  // marker 4 as the requester.
  TNormalClnt::RequestSortData(9, 3, 2, list, reinterpret_cast<void *>(4), 2);
  ASSERT_EQ(InfoRequests.live, 1);
  const InfoRequest *r = Last();
  EXPECT_EQ(r->kind, kReqRanking);
  EXPECT_EQ(r->parameter, 3u);
  EXPECT_EQ(r->market, 2);
  EXPECT_EQ(r->w3, 2);
  EXPECT_EQ(r->cookie, 9u);
  EXPECT_EQ(r->requester, reinterpret_cast<void *>(4));

  TNormalClnt::RequestExtNameTable(0);
  // The earlier requests stay queued, and Last looks just behind the write index, so it sees the
  // newest.
  EXPECT_EQ(Last()->kind, kReqExtNameTable);
  TNormalClnt::RequestBondValues(0);
  EXPECT_EQ(Last()->kind, kReqBondValues);
  EXPECT_EQ(Last()->mode, 2);
  // The count is compared before and after, not with zero, because the requests made above are
  // still live.
  const int32_t live = InfoRequests.live;
  ConfigureMgr::Instance()->WriteInt(4, "Parameter", "EnableBonds", 0);
  TNormalClnt::RequestBondValues(0);
  EXPECT_EQ(InfoRequests.live, live);
  // Switched on again, since the settings object is shared and would carry the change into later
  // tests.
  ConfigureMgr::Instance()->WriteInt(4, "Parameter", "EnableBonds", 1);

  REQTIME t;
  MakeRequestTime(t, At(20, 9, 30));
  // EXPECT_EQ takes its arguments by reference, which a packed field cannot be bound to; the unary
  // plus makes a temporary copy.
  EXPECT_EQ(+t.zero, 0);  // a packed record: read by value
  EXPECT_EQ(+t.time, At(20, 9, 30));
  ClearRequestTime(t);
  EXPECT_EQ(+t.time, 0u);
}

}  // namespace
