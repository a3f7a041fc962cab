// The information server's replies as the asynchronous reader hands them
// over: what lands in which file, what the main window is told, and how bad
// heads are refused without a file being touched.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/FencedHeap.h"
#include "foundation/MarketClock.h"
#include "platform/win/WinFile.h"
#include "platform/win/WinHandle.h"
#include "platform/win/WinTime.h"
#include "marketdata/StockLookup.h"
#include "marketdata/tests/MarketFixtures.h"
#include "marketdata/HistoryRequests.h"
#include "netclient/InfoRequestQueue.h"
#include "netclient/LoginInfo.h"
#include "netclient/NetMessages.h"
#include "netclient/TNormalClnt.h"
#include "netclient/tests/InfoReplyFixture.h"
#include "netclient/tests/NetTestSupport.h"
#include "platform/testing/TempDir.h"

namespace {

using replytest::Bytes;
using replytest::InfoReplyTest;
using replytest::Slurp;

constexpr const char *kTrendFile = "../data/sh/trend/600000.tr4";

// The first frame has 50 head bytes, the 26 of TrendHead and 24 more; a later frame has just the
// 26. A record is 44 bytes on the wire and 56 in the file, after one 49-byte file head, so two
// records make 161 bytes.
TEST_F(InfoReplyTest, TrendHeadOnceThenRecordsAppended) {
  Ask(kReqTrend);
  Bytes first = TrendHead();
  first.Zeros(24);
  WireTrend(first, 1000, 500.0, 200.0f);
  Bytes second = TrendHead();
  WireTrend(second, 1010, 800.0, 300.0f);
  EXPECT_EQ(client_.Frame(10, 0, 2, first.s), 0);
  EXPECT_EQ(InfoRequests.live, 1) << "completed only by the last frame";
  EXPECT_EQ(client_.Frame(10, 1, 2, second.s), 0);
  EXPECT_EQ(InfoRequests.live, 0);

  const std::string file = Slurp(kTrendFile);
  ASSERT_EQ(file.size(), 49u + 2 * 56);
  // The variant byte stands at 25 in the wire head but at 24 in the file head.
  EXPECT_EQ(static_cast<uint8_t>(file[24]), 1);
  float outer;
  // Looks at the second record, which starts at 49 + 56. Its float at 36 is derived: the wire's
  // volume less its inner part.
  std::memcpy(&outer, file.data() + 49 + 56 + 36, 4);
  EXPECT_FLOAT_EQ(outer, 500.0f);  // 800 - 300
  uint32_t wireAt4;
  // The wire field at offset 4 of a record moves to offset 12 in the file; 77 is what WireTrend
  // puts there.
  std::memcpy(&wireAt4, file.data() + 49 + 12, 4);
  EXPECT_EQ(wireAt4, 77u);

  const auto told = Sent(WM_INFO_REPLY);
  ASSERT_EQ(told.size(), 2u);
  // The type is in the upper half and the progress in percent below it: frame 0 of 2 reports 50,
  // frame 1 reports 100.
  EXPECT_EQ(told[0].wParam, (10u << 16) | 50);
  EXPECT_EQ(told[1].wParam, (10u << 16) | 100);
  EXPECT_EQ(told[1].lParam, static_cast<LPARAM>(key_));

  // A new reply over a file with records replaces the last minute.
  Ask(kReqTrend);
  // The file holds two records and two more arrive. The first of them overwrites the old last one,
  // so 1 + 2 = 3 remain and the record at index 1 changes its price from 1010 to 1020.
  Bytes again = TrendHead();
  again.Zeros(24);
  WireTrend(again, 1020, 900.0, 100.0f);
  WireTrend(again, 1030, 950.0, 100.0f);
  EXPECT_EQ(client_.Frame(10, 0, 1, again.s), 0);
  const std::string replaced = Slurp(kTrendFile);
  ASSERT_EQ(replaced.size(), 49u + 3 * 56);
  int32_t price;
  std::memcpy(&price, replaced.data() + 49 + 56, 4);
  EXPECT_EQ(price, 1020);
}

TEST_F(InfoReplyTest, TickHistoryShortOfTheTotalAsksAgain) {
  std::vector<HistoryRequest> asked;
  // The recorder holds a reference to a local vector; TearDown takes it out again before the next
  // test.
  SetHistoryRequestRecorder([&](const HistoryRequest &r) { asked.push_back(r); });
  // The head states how many ticks exist in total, whatever number this reply brings. Each tick is
  // 21 bytes, the same size as in the file.
  auto reply = [](uint32_t total, int ticks) {
    Bytes b;
    b.U16(1000).Code("600000").U32(0).Zeros(2).U32(total);
    for (int i = 0; i < ticks; ++i) b.U32(930 + i).U8(1).U32(1000 + i).F64(100.0 * (i + 1)).U32(0);
    return b.s;
  };
  Ask(kReqTickHistory);
  EXPECT_EQ(client_.Frame(20, 0, 1, reply(4, 2)), 0);
  // Each reply completes its own request, so the follow-up needs a new one. The same two ticks
  // come again and are appended, not compared with those already stored: 28 + 4 * 21 = 112 bytes.
  Ask(kReqTickHistory);
  EXPECT_EQ(client_.Frame(20, 0, 1, reply(4, 2)), 0);

  EXPECT_EQ(Slurp("../data/sh/tick/600000.tk1").size(), 28u + 4 * 21);
  const auto told = Sent(WM_INFO_REPLY);
  ASSERT_EQ(told.size(), 2u);
  // After the first reply 2 of 4 ticks are stored: 50 percent, with bit 8 set because the total is
  // not reached. The second reply reaches 4 of 4, so it reports 100 without the bit.
  EXPECT_EQ(told[0].wParam, (20u << 16) | (1u << 8) | 50);
  EXPECT_EQ(told[1].wParam, (20u << 16) | 100);
  // Just the short reply asks for more; one that reaches the total must not, or the requests would
  // never end.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].kind, HistoryRequest::kTickHistory);
  EXPECT_EQ(InfoRequests.live, 0);

  // The real-time record takes the last tick's volume and price.
  STKREAL *real = GetStockRealData(STKPTR(key_));
  ASSERT_NE(real, nullptr);
  double volume;
  // The field sits at byte 50, which is not aligned for a double, so it is copied out. The last
  // tick of a reply has 100.0 * 2 = 200.
  std::memcpy(&volume, reinterpret_cast<uint8_t *>(real) + 50, 8);
  EXPECT_DOUBLE_EQ(volume, 200.0);
}

// Five old records are on disk and one arrives. Had the frame appended, the file would hold six; a
// size of 28 + 21 shows that frame 0 starts it afresh. No request was asked here, and the main
// window is told all the same.
TEST_F(InfoReplyTest, TicksReplaceTheFileOnTheFirstFrame) {
  platform::testing::TempDir::Write("../data/sh/tick/600000.nt2", std::string(28 + 21 * 5, 'x'));
  Bytes b;
  b.U16(1000).Code("600000").U32(0);
  b.U32(931).U8(2).U32(1000).F64(50.0).U32(0);
  EXPECT_EQ(client_.Frame(11, 0, 1, b.s), 0);
  EXPECT_EQ(Slurp("../data/sh/tick/600000.nt2").size(), 28u + 21);
  EXPECT_EQ(Sent(WM_INFO_REPLY).size(), 1u);
}

TEST_F(InfoReplyTest, BarsOfAFullPageSayOlderBarsMayFollow) {
  // Each frame carries one bar, dated by its day. The count in the head is the number requested,
  // not the number that came.
  auto reply = [](uint32_t requested, uint32_t day) {
    Bytes b;
    b.U8(8).U16(1000).Code("600000").U32(requested);
    b.U16(0).U32(MakePackedDateTime(2024, 3, day, 0, 0)).U32(1000 + day).Zeros(36);
    return b.s;
  };
  for (uint32_t requested : {200u, 500u}) {
    SCOPED_TRACE(requested);
    // Sent reads the log without emptying it, so the first round's messages would be counted again
    // in the second.
    wintest::Log().clear();
    Ask(kReqBars);
    EXPECT_EQ(client_.Frame(12, 0, 2, reply(requested, 4)), 0);
    EXPECT_EQ(client_.Frame(12, 1, 2, reply(requested, 5)), 0);
    EXPECT_EQ(InfoRequests.live, 0);
    const auto told = Sent(WM_INFO_REPLY);
    std::vector<WPARAM> details;
    for (const auto &l : told) details.push_back(l.wParam);
    // Bars put the progress in the second byte and the bar kind, 8, in the lowest, unlike trends,
    // which keep the progress in the lowest byte.
    std::vector<WPARAM> expected{12u << 16 | 50 << 8 | 8, 12u << 16 | 100 << 8 | 8};
    // The requested count in the reply decides about this extra message: both rounds bring two
    // bars, but only 500 adds the 255 that stands in the place of the progress.
    if (requested == 500) expected.push_back(12u << 16 | 255 << 8 | 8);
    EXPECT_EQ(details, expected);
  }
  // The second round brought the same two days again, and the file still holds two bars of 48
  // bytes, not four.
  EXPECT_EQ(Slurp("../data/sh/day/600000.da2").size(), 2u * 48);
}

TEST_F(InfoReplyTest, BadHeadsStoreNothingButComplete) {
  struct Case {
    const char *what;
    std::string body;
  };
  // Apart from the first body, which stops at 20 of the 26 head bytes, each has a full head and
  // room for one record (24 + 44 bytes), so the market or code named is the sole reason to refuse
  // it.
  const Case cases[] = {
      {"shorter than its head", TrendHead().s.substr(0, 20)},
      {"unknown market", TrendHead("600000", 4242).Zeros(24 + 44).s},
      {"code not in the name table", TrendHead("999999").Zeros(24 + 44).s},
      {"code that leaves its folder", TrendHead("..\\x").Zeros(24 + 44).s},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Ask(kReqTrend);
    ASSERT_EQ(InfoRequests.live, 1);
    EXPECT_EQ(client_.Frame(10, 0, 1, c.body), 0);
    // A refused reply must still release its request; otherwise its place in the queue would stay
    // taken although no further frame is due.
    EXPECT_EQ(InfoRequests.live, 0);
  }
  // Not even the folder may appear, so the head has to be checked before any path is created.
  EXPECT_FALSE(std::filesystem::exists("../data/sh/trend"));
  EXPECT_FALSE(std::filesystem::exists("../data/x.tr4"));
  EXPECT_TRUE(Sent(WM_INFO_REPLY).empty());

  // An unknown type closes the link; an empty body is ignored.
  Ask(kReqTrend);
  EXPECT_EQ(client_.Frame(77, 0, 1, "abc"), -1);
  EXPECT_EQ(client_.Frame(10, 0, 1, ""), 0);
  // Neither of the two frames completes the request: the unknown type fails with -1, and the empty
  // body returns 0 without touching the queue.
  EXPECT_EQ(InfoRequests.live, 1);
}

TEST_F(InfoReplyTest, NoticesAndRefusals) {
  Ask(kReqTrend);
  Bytes refusal;
  // The text begins at byte 3 and has no closing NUL in the body, so its end comes from the body
  // length.
  refusal.U16(0).U8(20);
  refusal.s += "busy";
  EXPECT_EQ(client_.Frame(2, 0, 1, refusal.s), 0);
  EXPECT_STREQ(client_.Message(), "busy");
  EXPECT_EQ(Sent(WM_SERVER_NOTICE).size(), 1u);
  EXPECT_EQ(InfoRequests.live, 0);

  // A disconnect notice for another session is ignored; this session's
  // closes the link and hands a 148-byte copy to the main window.
  LoginSessionId = 0x1234;
  Ask(kReqTrend);
  Bytes other;
  // Both notices start with the session id. This one is 4 + 144 = 148 bytes, the full size, so it
  // is the id alone that gets it ignored.
  other.U32(0x9999).Zeros(144);
  EXPECT_EQ(client_.Frame(52, 0, 1, other.s), 0);
  EXPECT_EQ(InfoRequests.live, 1);
  Bytes mine;
  mine.U32(0x1234);
  mine.s += "bye";
  EXPECT_EQ(client_.Frame(52, 0, 1, mine.s), -1);
  const auto state = Sent(WM_CONNECTION_STATE);
  ASSERT_EQ(state.size(), 1u);
  EXPECT_EQ(state[0].wParam, 2u);
  // The copy travels as a pointer in lParam and belongs to whoever takes the message; the test
  // stands in for the main window and frees it.
  auto *copy = reinterpret_cast<uint8_t *>(state[0].lParam);
  // The notice sent was just 7 bytes long, but the receiver gets the full 148, with the text ended
  // at byte 7.
  EXPECT_EQ(MemSize(copy), 148u);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(copy) + 4, 3), "bye");
  EXPECT_EQ(copy[7], 0);
  MemFree(copy);
  LoginSessionId = 0;
}

}  // namespace

namespace {

// Builds a 12-byte head and 234 bytes per message, the id first. countField replaces the true
// count when it is not negative, which lets a test send a head that disagrees with its body.
std::string Messages(uint16_t mode, const std::vector<uint32_t> &ids, int countField = -1) {
  Bytes b;
  b.U16(mode).Zeros(6).U32(countField < 0 ? static_cast<uint32_t>(ids.size()) : static_cast<uint32_t>(countField));
  for (uint32_t id : ids) b.U32(id).Zeros(230);
  return b.s;
}

std::vector<uint32_t> HeldIds(const char *path) {
  const std::string bytes = platform::testing::TempDir::Read(path);
  std::vector<uint32_t> ids;
  // Steps by whole records; a remainder shorter than 234 bytes yields no id.
  for (size_t at = 0; at + 234 <= bytes.size(); at += 234) {
    uint32_t id;
    std::memcpy(&id, bytes.data() + at, 4);
    ids.push_back(id);
  }
  return ids;
}

TEST_F(InfoReplyTest, SystemMessagesKeepOnlyWhatIsNew) {
  Ask(kReqSystemMessages);
  EXPECT_EQ(client_.Frame(120, 0, 1, Messages(2, {5, 6})), 0);
  EXPECT_EQ(HeldIds("RTMSG.TMP"), (std::vector<uint32_t>{5, 6}));
  Ask(kReqSystemMessages);
  // New means above the last id held, not merely absent: with 5 and 6 stored, 4 is dropped
  // although it was never held. The file then holds 7 and 8 alone, since each batch replaces the
  // one before.
  EXPECT_EQ(client_.Frame(120, 0, 1, Messages(3, {4, 6, 7, 8})), 0);
  EXPECT_EQ(HeldIds("RTMSG.TMP"), (std::vector<uint32_t>{7, 8}));
  // Nothing newer: nothing stored, nothing told.
  Ask(kReqSystemMessages);
  EXPECT_EQ(client_.Frame(120, 0, 1, Messages(2, {8})), 0);
  EXPECT_EQ(HeldIds("RTMSG.TMP"), (std::vector<uint32_t>{7, 8}));

  // A count that does not match the length, or an unknown mode, stores
  // nothing but still completes.
  Ask(kReqSystemMessages);
  EXPECT_EQ(client_.Frame(120, 0, 1, Messages(1, {1, 2}, 3)), 0);
  Ask(kReqSystemMessages);
  EXPECT_EQ(client_.Frame(120, 0, 1, Messages(4, {1})), 0);
  EXPECT_FALSE(std::filesystem::exists("SYSMSG.TMP"));
  Ask(kReqSystemMessages);
  EXPECT_EQ(client_.Frame(120, 0, 1, Messages(1, {1, 2})), 0);
  EXPECT_EQ(HeldIds("SYSMSG.TMP"), (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(InfoRequests.live, 0);

  std::vector<WPARAM> told;
  for (const auto &l : Sent(WM_INFO_REPLY)) told.push_back(l.wParam);
  // The low half is the mode. Six replies came, but only the three that stored something are
  // reported.
  EXPECT_EQ(told, (std::vector<WPARAM>{120u << 16 | 2, 120u << 16 | 3, 120u << 16 | 1}));
  EXPECT_FALSE(std::filesystem::exists("RTMSG.TMP.new"));
}

TEST_F(InfoReplyTest, MessagesNeverWriteThroughALink) {
  platform::testing::TempDir::Write("../elsewhere", "keep");
  // The target is made absolute because a relative one would be resolved from the folder of the
  // link.
  std::filesystem::create_symlink(std::filesystem::absolute("../elsewhere"), "SYSMSG.TMP");
  // The .new name is linked too, so that neither the work file nor the final name can lead the
  // write to the outside file.
  std::filesystem::create_symlink(std::filesystem::absolute("../elsewhere"), "SYSMSG.TMP.new");
  Ask(kReqSystemMessages);
  EXPECT_EQ(client_.Frame(120, 0, 1, Messages(1, {1})), 0);
  EXPECT_EQ(platform::testing::TempDir::Read("../elsewhere"), "keep");
  EXPECT_EQ(HeldIds("SYSMSG.TMP"), (std::vector<uint32_t>{1}));
  EXPECT_FALSE(std::filesystem::is_symlink("SYSMSG.TMP"));
}

TEST_F(InfoReplyTest, PasswordChangedIsTold) {
  Ask(kReqPassword);
  // The content of the body plays no part in the text shown, but it has one byte because empty
  // bodies are ignored.
  EXPECT_EQ(client_.Frame(30, 0, 1, "x"), 0);
  EXPECT_STREQ(client_.Message(), "用户密码修改成功，下次登录时请使用新密码。  ");
  EXPECT_EQ(Sent(WM_SERVER_NOTICE).size(), 1u);
  EXPECT_EQ(InfoRequests.live, 0);
}

}  // namespace

namespace {

// Builds a 14-byte head and 52 bytes per instrument. Codes follow the position in the whole table,
// so NamePart(2, 2, 5) carries 700002 and 700003.
std::string NamePart(uint16_t start, uint16_t count, uint16_t total) {
  Bytes b;
  b.U32(0x11223344).U16(7).U16(1000).U16(start).U16(count).U16(total);
  for (int i = 0; i < count; ++i) {
    STKINFO e = fixtures::MakeStock(0, ("70000" + std::to_string(start + i)).c_str(), "N");
    b.s.append(reinterpret_cast<const char *>(&e), 52);
  }
  return b.s;
}

TEST_F(InfoReplyTest, ANameTableInPartsReplacesTheTableOnlyWhenComplete) {
  const std::string before = Slurp("../data/sh/nametbl.vx");
  for (uint16_t start : {0, 2}) {
    Ask(kReqNameTable);
    // Each part completes its own request, and the table on disk must stay as it was: 0 + 2 and 2
    // + 2 are both short of 5.
    EXPECT_EQ(client_.Frame(51, 0, 1, NamePart(start, 2, 5)), 0);
    EXPECT_EQ(Slurp("../data/sh/nametbl.vx"), before);
  }
  const auto next = Sent(WM_INFO_NEXT_REQUEST);
  ASSERT_EQ(next.size(), 2u);
  EXPECT_EQ(next[1].wParam, 1u);  // market 0, next part
  auto *head = reinterpret_cast<uint8_t *>(next[1].lParam);
  EXPECT_EQ(MemSize(head), 14u);
  // The start field follows 4 + 2 + 2 bytes of head, hence index 8. The next part would begin at 2
  // + 2 = 4.
  EXPECT_EQ(head[8], 2);  // the start of the part it answers
  // Every follow-up message owns its head. The log keeps the old pointers, so these messages must
  // not be read through again after this.
  for (const auto &n : next) MemFree(reinterpret_cast<void *>(n.lParam));

  Ask(kReqNameTable);
  // 4 + 1 reaches the total of 5, which is what lets the gathered table take the place of the old
  // one.
  EXPECT_EQ(client_.Frame(51, 0, 1, NamePart(4, 1, 5)), 0);
  EXPECT_EQ(Slurp("../data/sh/nametbl.vx").size(), 5u * sizeof(STKINFO));
  EXPECT_FALSE(std::filesystem::exists("../data/sh/codetemp.vx"));
  EXPECT_EQ(MarketDataList[0]->loadedCount, 5);
  ASSERT_NE(FindStockByCode("700004", 0), nullptr);
  const uint16_t index = FindStockByCode("700004", 0)->index;  // a packed record
  EXPECT_EQ(index, 4);
  const auto done = Sent(WM_INFO_REPLY);
  // Three parts give one message, sent when the table is replaced.
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].wParam, 51u << 16);
  EXPECT_EQ(InfoRequests.live, 0);
}

// A served code that would lead out of the market's folder is no
// instrument of the table that arrives: the rest close up.
TEST_F(InfoReplyTest, ANameTableLeavesOutCodesThatLeaveTheirFolder) {
  std::string part = NamePart(0, 3, 3);
  STKINFO bad = fixtures::MakeStock(0, "..\\..\\..\\cfg\\x", "N");
  // Overwrites the second of three entries, so that a gap in the middle has to be closed.
  part.replace(14 + 52, 52, reinterpret_cast<const char *>(&bad), 52);
  Ask(kReqNameTable);
  EXPECT_EQ(client_.Frame(51, 0, 1, part), 0);
  ASSERT_EQ(MarketDataList[0]->loadedCount, 2);
  EXPECT_STREQ(MarketDataList[0]->stockInfo[1].code, "700002");
  // The entry came as number 2 and is renumbered to its new position. The unary plus makes a
  // temporary, because EXPECT_EQ takes references and a packed field cannot be bound to one.
  EXPECT_EQ(+MarketDataList[0]->stockInfo[1].index, 1);
  EXPECT_EQ(FindStockByCode("..\\..\\..\\cfg\\x", 0), nullptr);
  for (const auto &n : Sent(WM_INFO_NEXT_REQUEST)) MemFree(reinterpret_cast<void *>(n.lParam));
}

// A part whose head counts more instruments than its frames carried would
// let a short table pass for whole: it is dropped and nothing replaced.
TEST_F(InfoReplyTest, ANameTablePartShortOfItsCountIsDropped) {
  const std::string before = Slurp("../data/sh/nametbl.vx");
  std::string part = NamePart(0, 3, 3);
  part.resize(part.size() - 52);  // the head says 3, two came
  Ask(kReqNameTable);
  EXPECT_EQ(client_.Frame(51, 0, 1, part), 0);
  EXPECT_EQ(Slurp("../data/sh/nametbl.vx"), before);
  EXPECT_FALSE(std::filesystem::exists("../data/sh/codetemp.vx"));
  EXPECT_TRUE(Sent(WM_INFO_REPLY).empty());
  // No follow-up is posted either: going on from a part with a gap would leave the gap in the
  // table.
  EXPECT_TRUE(Sent(WM_INFO_NEXT_REQUEST).empty());
}

}  // namespace

namespace {

TEST_F(InfoReplyTest, WeightsAppendAndAreDatedByTheMarketClock) {
  // The clock is shared by the whole process, so it is put back at the end.
  const PackedDateTime savedClock = MarketClock;
  MarketClock = MakePackedDateTime(2024, 3, 20, 9, 45);
  Bytes head;
  head.U16(1000).U32(0).Code("600000");
  Ask(kReqWeights);
  // The 27-byte head comes with each frame and is stripped from each, so the file holds just the
  // joined payloads.
  EXPECT_EQ(client_.Frame(18, 0, 2, head.s + "abc"), 0);
  EXPECT_EQ(client_.Frame(18, 1, 2, head.s + "de"), 0);
  EXPECT_EQ(Slurp("../data/sh/weight/600000.wgt"), "abcde");
  EXPECT_EQ(InfoRequests.live, 0);
  const auto told = Sent(WM_INFO_REPLY);
  // Two frames give one message, with no progress in its low half, unlike trends and bars.
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].wParam, 18u << 16);

  HANDLE file = CreateFileA("..\\data\\sh\\weight\\600000.wgt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  FILETIME ft;
  ASSERT_TRUE(GetFileTime(file, nullptr, nullptr, &ft));
  CloseHandle(file);
  SYSTEMTIME st;
  // This conversion applies no time zone, so the market clock's 9:45 must have been stored as it
  // stands.
  ASSERT_TRUE(FileTimeToSystemTime(&ft, &st));
  EXPECT_EQ(st.wDay, 20);
  EXPECT_EQ(st.wHour, 9);
  EXPECT_EQ(st.wMinute, 45);
  MarketClock = savedClock;
}

}  // namespace
