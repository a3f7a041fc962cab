// The history and data requests of a running terminal against the
// stand-in's data desk, end to end: what each request asks, what the
// answer leaves in the local files and whom it tells.
#include <cstring>
#include <filesystem>
#include <thread>

#include "foundation/ConfigureMgr.h"
#include "foundation/FencedHeap.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/TMarketData.h"
#include "marketdata/tests/MarketFixtures.h"
#include "marketdata/HistoryRequests.h"
#include "netclient/InfoRequestQueue.h"
#include "netclient/RankingReply.h"
#include "platform/win/WinFile.h"
#include "platform/win/WinHandle.h"
#include "platform/win/WinTime.h"
#include "tools/mdserver/DataDesk.h"
#include "mainwindow/tests/overstandin/LoginFixture.h"

namespace {

using platform::testing::TempDir;

// Packed midnight of a day in March 2024. Bars, requests and files in these tests all use this one
// form, so dates are compared as plain numbers.
PackedDateTime Day(uint32_t d) { return MakePackedDateTime(2024, 3, d, 0, 0); }

// Builds a day file as bare KLINEDATA records, back to back with no head. Only time and close are
// set, and close is the day number, so a record can be recognised by either field; the rest stays
// zero.
std::string DayFile(const std::vector<uint32_t> &days) {
  std::string out;
  for (uint32_t d : days) {
    KLINEDATA k{};
    k.time = Day(d);
    k.close = static_cast<int32_t>(d);
    out.append(reinterpret_cast<const char *>(&k), sizeof k);
  }
  return out;
}

// Reads the days back in file order, without sorting, so a comparison also proves the order of the
// merge. Bytes after the last whole record are ignored. Each record is copied out with memcpy
// because the string's bytes need not be aligned for KLINEDATA.
std::vector<uint32_t> DaysIn(const std::string &path) {
  const std::string bytes = TempDir::Read(path);
  std::vector<uint32_t> out;
  for (size_t at = 0; at + sizeof(KLINEDATA) <= bytes.size(); at += sizeof(KLINEDATA)) {
    KLINEDATA k;
    std::memcpy(&k, bytes.data() + at, sizeof k);
    out.push_back(PackedDay(k.time));
  }
  return out;
}

// 16:00 in the market, eight hours east of GMT.
void WrittenOn(const char *path, uint32_t day) {
  SYSTEMTIME st{};
  st.wYear = 2024;
  st.wMonth = 3;
  st.wDay = static_cast<WORD>(day);
  st.wHour = 8;
  FILETIME ft;
  ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
  // OPEN_EXISTING makes the call fail when the file is not there, so the file has to be written
  // first. Writing it again afterwards would renew the time set here.
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &ft));
  CloseHandle(file);
}

// Runs a logged-in asynchronous client against a server whose requests are answered by desk_.
// Market index 0 is id 1000 with three instruments, index 1 is id 1001, and index 2 is id 7000
// with two. Tests pass the index, while the wire carries the id.
class DataRequestTest : public logintest::LoginTest {
 public:
  void SetUp() override {
    LoginTest::SetUp();
    using fixtures::MakeMarket;
    using fixtures::MakeStock;
    fixtures::WriteNameTable("sh",
                             {MakeStock(0, "600000", "A"), MakeStock(0, "600036", "B"), MakeStock(0, "000001", "C")});
    fixtures::WriteNameTable("shfe", {MakeStock(0, "cu2406", "D"), MakeStock(0, "al2406", "E")});
    fixtures::LoadMarkets({MakeMarket(1000, 0, "sh", 8, 100, 930, 1500, {{1, "A", {{930, 1130}}}}),
                           MakeMarket(1001, 0, "sz", 8, 100, 930, 1500, {{1, "A", {{930, 1130}}}}),
                           MakeMarket(7000, 1, "shfe", 8, 100, 900, 1500, {{100, "F", {{900, 1130}}}})});
    ASSERT_EQ(MarketCount, 3);
    // Every market stands at 10:00 on 20 March, which makes a file written on the 19th yesterday's
    // file.
    for (int m = 0; m < MarketCount; ++m) MarketDataList[m]->marketTime = CDateTime(2024, 3, 20, 10, 0, 0);
    std::filesystem::create_directories("../tmp");
    std::strcpy(TempFolderPath, "..\\tmp\\");
    server_.SetDataAnswerer([this](const mdserver::Frame &f) { return desk_.Answer(f); });
    // An ASSERT inside the lambda leaves only the lambda, not SetUp, so IsAsync is checked again
    // after the join. The join also ends the worker's use of client_ before this thread touches
    // it.
    std::thread worker([this] {
      ASSERT_EQ(client_.ConnectAndLogin(nullptr), 0);
      ASSERT_EQ(client_.StartAsync(), 1);
    });
    worker.join();
    ASSERT_TRUE(client_.IsAsync());
    // The static request functions take no client argument, so the global has to point at the
    // logged-in client before a test asks for anything. The queue is then cleared so that Idle
    // starts from zero.
    pNormalClnt = &client_;
    ClearRequestQueue();
  }
  // The global is cleared first, because client_ is destroyed after TearDown and must not stay
  // reachable through it. Zeroing the queue keeps requests left by a failed test out of the next
  // one.
  void TearDown() override {
    pNormalClnt = nullptr;
    std::memset(&InfoRequests, 0, sizeof InfoRequests);
    TempFolderPath[0] = '\0';
    fixtures::MarketTableScope::DeleteMarkets();
    LoginTest::TearDown();
  }
  // The last request of that type the stand-in received.
  mdserver::Frame LastRequest(uint8_t type) const {
    // Without a match this stays a default frame, so callers check the body size before reading
    // fields at fixed offsets.
    mdserver::Frame last;
    for (const auto &r : server_.Received())
      if (r.frame.type == type) last = r.frame;
    return last;
  }
  // Collects the notices to the main window in the order they were logged. The high word is the
  // frame type, as in 12 << 16 for bars, and the low word holds details such as the bar kind 8.
  // Clearing the log starts a new count.
  std::vector<WPARAM> Replies() const {
    std::vector<WPARAM> out;
    for (const auto &l : wintest::Log())
      if (l.hwnd == main_ && l.message == WM_INFO_REPLY) out.push_back(l.wParam);
    return out;
  }
  bool Idle() const { return InfoRequests.live == 0; }

  mdserver::DataDesk desk_;
  TNormalClnt client_;
};

// The desk has days 1 to 19 and the file has 5 to 16. The first request drops 12 to 16 and asks
// from day 12 on, which gives 5 to 19. The second asks for what ends at day 4, the day before the
// file's first bar, and completes 1 to 19.
TEST_F(DataRequestTest, BarsAreFetchedNewerThenOlderAndMergedIntoTheDayFile) {
  std::vector<mdserver::DeskBar> bars;
  for (uint32_t d = 1; d <= 19; ++d) bars.push_back({Day(d), static_cast<int32_t>(100 + d), 1000.0});
  desk_.SetBars(1000, "600000", bars);
  // Four records to a frame make the answer arrive in parts: days 12 to 19 are eight bars and so
  // two frames, which fits the notices with 50 and 100 before the closing 255.
  desk_.SetRecordsPerFrame(4);
  const char *path = "..\\data\\sh\\day\\600000.da2";
  TempDir::Write("../data/sh/day/600000.da2", DayFile({5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
  WrittenOn(path, 19);

  // Written yesterday: its last five bars go, newer ones come, up to 500.
  RequestBars(0, 0, 0, 8, 0, 0, 3);  // as a data agent asks
  ASSERT_TRUE(PumpUntil([&] { return Idle() && Replies().size() == 3; }));
  mdserver::Frame asked = LastRequest(12);
  // The last field read starts at 36 and has four bytes, so a body of 40 covers all the reads
  // below.
  ASSERT_EQ(asked.body.size(), 40u);
  EXPECT_EQ(asked.body[0], 8);
  EXPECT_EQ(mdserver::GetU32(asked.body, 24), 500u);
  EXPECT_EQ(mdserver::GetU32(asked.body, 30), Day(12));
  EXPECT_EQ(mdserver::GetU32(asked.body, 36), 0u);
  EXPECT_EQ(DaysIn("../data/sh/day/600000.da2"),
            (std::vector<uint32_t>{5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
  EXPECT_EQ(Replies(), (std::vector<WPARAM>{12u << 16 | 50 << 8 | 8, 12u << 16 | 100 << 8 | 8,
                                            12u << 16 | 255 << 8 | 8}));

  // Written today now: with the reload flag the older bars are asked for.
  wintest::Log().clear();
  // The log was cleared above, so the wait counts only this round. Days 1 to 4 fit in one frame,
  // and a single notice is expected.
  RequestBars(0, 0, 0, 8, 0, 1, 3);
  ASSERT_TRUE(PumpUntil([&] { return Idle() && Replies().size() == 1; }));
  asked = LastRequest(12);
  EXPECT_EQ(mdserver::GetU32(asked.body, 24), 200u);
  EXPECT_EQ(mdserver::GetU32(asked.body, 30), 0u);
  EXPECT_EQ(mdserver::GetU32(asked.body, 36), Day(4));
  EXPECT_EQ(DaysIn("../data/sh/day/600000.da2").size(), 19u);
  EXPECT_EQ(DaysIn("../data/sh/day/600000.da2").front(), 1u);
}

TEST_F(DataRequestTest, ADayOfHistoryTrendWeightsAndTradingCodes) {
  mdserver::DeskDay day;
  day.preClose = 3333;
  day.minutes = {{1000, 10, 2}, {1001, 20, 4}, {1002, 30, 6}};
  desk_.SetDay(1000, "600000", Day(18), day);
  desk_.SetWeights(1000, "600000", std::string(2500, 'w'));
  // Two records to a frame split the three minutes over two frames, so the client has to join them
  // before the day is complete.
  desk_.SetRecordsPerFrame(2);
  TempDir::Write("../data/sh/htrend/600000.ot4", "");

  // The request names 14:05, while the desk holds the day under midnight; the two have to meet on
  // the date alone.
  TNormalClnt::RequestHistoryTrend(0, 0, MakePackedDateTime(2024, 3, 18, 14, 5), nullptr);
  TNormalClnt::RequestWeights(0, 0, nullptr);
  if (!MarketDataList[2]->stockExInfo) {
    MarketDataList[2]->stockExInfo = static_cast<STKEXINFO *>(MemAlloc(sizeof(STKEXINFO) * 100));
    // Zeroed, so that a code the reply does not fill in reads as an empty string.
    std::memset(MarketDataList[2]->stockExInfo, 0, sizeof(STKEXINFO) * 100);
  }
  TNormalClnt::RequestExtNameTable(2);
  ASSERT_TRUE(PumpUntil([&] { return Idle() && Replies().size() == 3; }));

  std::vector<HTRENDREC> minutes(200);
  int count = static_cast<int>(minutes.size());
  int32_t reference = 0;
  HTRENDHEAD head{};
  ASSERT_TRUE(MarketDataList[0]->ReadHistoryTrend(0, Day(18), minutes.data(), count, reference, &head));
  // The unary plus hands the macro a copy of the value instead of a reference to the field, which
  // also works for fields of packed records.
  EXPECT_EQ(+head.preClose, 3333);
  EXPECT_EQ(+minutes[2].price, 1002);
  EXPECT_FALSE(std::filesystem::exists("../data/sh/htrend/600000" + std::to_string(Day(18)) + ".ot4"));
  EXPECT_EQ(TempDir::Read("../data/sh/weight/600000.wgt"), std::string(2500, 'w'));
  EXPECT_STREQ(MarketDataList[2]->stockExInfo[1].code, "Xal2406");
  // Two instruments in this market, with 21 bytes for each.
  EXPECT_EQ(TempDir::Read("../data/shfe/nametble.vx").size(), 2u * 21);
  EXPECT_EQ(Replies(), (std::vector<WPARAM>{31u << 16, 18u << 16, 51u << 16}));
}

TEST_F(DataRequestTest, RankingsGoToTheirWindowOrIntoTheQuoteList) {
  HWND window = Create(WS_POPUP);
  // The list is allocated with MemAlloc and not freed here after it is passed on; the second
  // request gets a list of its own.
  auto *list = static_cast<uint8_t *>(MemAlloc(8));
  const uint16_t entries[4] = {0, 0, 0, 2};  // market index 0: instruments 0 and 2
  std::memcpy(list, entries, sizeof entries);
  TNormalClnt::RequestSortData(77, 3, 2, list, window, 2);
  ASSERT_TRUE(PumpUntil([&] { return Got(window, WM_SORT_REPLY) == 1; }));
  const mdserver::Frame asked = LastRequest(101);
  // Nine bytes of head, then two pairs of 16-bit numbers. The first market stands at 9 and the
  // second instrument at 15, where index 0 has become id 1000 and instrument 2 is unchanged.
  ASSERT_EQ(asked.body.size(), 9u + 8);
  EXPECT_EQ(mdserver::GetU16(asked.body, 9), 1000);  // the market id on the wire
  EXPECT_EQ(mdserver::GetU16(asked.body, 15), 2);
  const auto told = Last(window, WM_SORT_REPLY);
  EXPECT_EQ(told->lParam, 77);
  // The notice brings back the request's number 77 in lParam, and wParam is the name of the file
  // in the temp folder that holds the result.
  EXPECT_EQ(TempDir::Read("../tmp/" + std::to_string(told->wParam) + ".tmp").size(), 24u);

  desk_.SetRank(1000, 1, 120, 100);
  list = static_cast<uint8_t *>(MemAlloc(4));
  const uint16_t one[2] = {0, 1};
  std::memcpy(list, one, sizeof one);
  TNormalClnt::RequestSortData(78, 3, 1, list, nullptr, 1);
  // With no window to tell, the quote itself is watched. 120 against 100 is a change of 20
  // percent, so the value leaves zero when the answer is in.
  ASSERT_TRUE(PumpUntil([&] { return Idle() && MarketDataList[0]->realData[1].fastChange != 0.0f; }));
  EXPECT_FLOAT_EQ(MarketDataList[0]->realData[1].fastChange, 20.0f);
}

TEST_F(DataRequestTest, BondsMessagesAndThePasswordChange) {
  desk_.AddBond(1000, "019547", 'a');
  desk_.AddBond(7000, "T2406", 'b');
  desk_.AddMessage(2, 1, "一");
  desk_.AddMessage(2, 2, "二");
  ConfigureMgr::Instance()->WriteInt(4, "Parameter", "EnableWebMsg", 1);

  InfoRequest info{};
  info.kind = kReqBondInfo;
  info.mode = 1;
  PostInfoRequest(info);
  TNormalClnt::RequestBondValues(0);
  TNormalClnt::RequestPushedMessages(true);
  ASSERT_TRUE(PumpUntil([&] { return Idle() && Replies().size() == 3; }));
  EXPECT_EQ(TempDir::Read("../cfg/BondsInfo.dat"), mdserver::DataDesk::BondRecord(1000, "019547", 'a', 117) +
                                                       mdserver::DataDesk::BondRecord(7000, "T2406", 'b', 117));
  // Only the record of market 1000 is expected, since the values were asked for market index 0;
  // the bond of market 7000 stays out.
  EXPECT_EQ(TempDir::Read("../cfg/BondValue.dat"), mdserver::DataDesk::BondRecord(1000, "019547", 'a', 59));
  EXPECT_EQ(TempDir::Read("RTMSG.TMP").size(), 2u * 234);

  // Only what came after the last message held is asked for.
  desk_.AddMessage(2, 3, "三");
  TNormalClnt::RequestPushedMessages(false);
  ASSERT_TRUE(PumpUntil([&] { return Idle() && Replies().size() == 4; }));
  mdserver::Frame asked = LastRequest(120);
  EXPECT_EQ(mdserver::GetU16(asked.body, 2), 2);
  EXPECT_EQ(mdserver::GetU32(asked.body, 4), 2u);
  const std::string held = TempDir::Read("RTMSG.TMP");
  // One record of 234 bytes means that the new message replaced the two held before and was not
  // added to them.
  ASSERT_EQ(held.size(), 234u);
  EXPECT_EQ(mdserver::GetU32(held, 0), 3u);
  EXPECT_EQ(Replies(), (std::vector<WPARAM>{121u << 16, 51u << 16, 120u << 16 | 2, 120u << 16 | 2}));
  ConfigureMgr::Instance()->WriteInt(4, "Parameter", "EnableWebMsg", 0);

  TNormalClnt::RequestPasswordChange("abcdefghijkl");
  ASSERT_TRUE(PumpUntil([&] { return Got(main_, WM_SERVER_NOTICE) == 1; }));
  asked = LastRequest(30);
  ASSERT_EQ(asked.body.size(), 40u);
  EXPECT_EQ(asked.body.substr(0, 6), std::string("alice\0", 6));
  EXPECT_EQ(asked.body.substr(16, 5), std::string("pw-1\0", 5));
  // The new password has twelve letters and its field twelve bytes, from 28 to 40. The last letter
  // is dropped to keep the terminating zero, so "abcdefghijkl" goes out as "abcdefghijk".
  EXPECT_EQ(asked.body.substr(28, 12), std::string("abcdefghijk\0", 12));
  EXPECT_STREQ(client_.Message(), "用户密码修改成功，下次登录时请使用新密码。  ");
}

TEST_F(DataRequestTest, BadServerDataIsRefusedOrEndsTheLink) {
  // A bar reply shorter than its head stores nothing and keeps the link.
  server_.Queue(mdserver::FrameBytes(12, std::string(20, '\x08')));
  TNormalClnt::RequestBars(0, 0, 0, 8, 0, 0, nullptr);
  // A refused reply still has to finish its request; otherwise live would stay above zero and this
  // wait would time out.
  ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
  EXPECT_FALSE(std::filesystem::exists("../data/sh/day/600000.da2"));
  EXPECT_TRUE(client_.IsOpen());

  // A message count that does not match the length: nothing stored.
  std::string messages;
  // The head is twelve bytes: a 16-bit 1, zeros up to offset 8, then the count 2. Two messages
  // would need 468 bytes, but only 234 follow.
  mdserver::PutU16(messages, 1);
  messages.resize(8, '\0');
  mdserver::PutU32(messages, 2);
  messages += std::string(234, 'm');
  server_.Queue(mdserver::FrameBytes(120, messages));
  ConfigureMgr::Instance()->WriteInt(4, "Parameter", "EnableWebMsg", 1);
  TNormalClnt::RequestStartupMessages();
  ConfigureMgr::Instance()->WriteInt(4, "Parameter", "EnableWebMsg", 0);
  ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
  EXPECT_FALSE(std::filesystem::exists("SYSMSG.TMP"));

  // An unknown type ends the link.
  server_.Queue(mdserver::FrameBytes(77, "??"));
  TNormalClnt::RequestExtNameTable(0);
  ASSERT_TRUE(PumpUntil([&] { return Got(main_, WM_CONNECTION_STATE, 0) == 1; }));
  EXPECT_FALSE(client_.IsOpen());
  // None of the three bad answers may have been announced to the main window as data.
  EXPECT_TRUE(Replies().empty());
}

}  // namespace
