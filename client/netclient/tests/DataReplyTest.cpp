// The replies that fill the history-trend store, the trading codes, the
// bond files and the ranking hand-over: what they store, whom they tell, and
// that bad bodies leave no file behind.
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "foundation/FencedHeap.h"
#include "marketdata/DataFileRecords.h"
#include "marketdata/TMarketData.h"
#include "netclient/RankingReply.h"
#include "netclient/tests/InfoReplyFixture.h"

namespace {

using replytest::Bytes;
using replytest::InfoReplyTest;
using replytest::Slurp;

// Midnight, since the packed value stands for a day; it is also part of the day file's name.
constexpr PackedDateTime kDay = MakePackedDateTime(2024, 3, 18, 0, 0);

// 28 bytes in all: market id 2, code 21, day 4, variant 1. Both frames of a reply begin with it.
Bytes HistoryHead(const char *code = "600000") {
  Bytes b;
  b.U16(1000).Code(code).U32(kDay).U8(1);  // variant 1 at 27
  return b;
}

// A minute of the 36-byte form: its first word (0: no minute), two carried
// values, volume at 12, amount, split volume at 28.
void WireMinute(Bytes &b, int32_t price, double volume, double split) {
  // The amount is derived as ten times the volume, so a test only has to choose price, volume and
  // split.
  b.U32(static_cast<uint32_t>(price)).U32(0).U32(0).F64(volume).F64(volume * 10).F64(split);
}

TEST_F(InfoReplyTest, AHistoryTrendDayGoesIntoTheStoreAndIsToldAtOnce) {
  std::filesystem::create_directories("../data/sh/htrend");
  platform::testing::TempDir::Write("../data/sh/htrend/600000.ot4", "");
  // The name is the code followed directly by the packed day. The frames are gathered in this file
  // until the last one has come.
  const std::string dayFile = "../data/sh/htrend/600000" + std::to_string(kDay) + ".ot4";
  std::optional<std::pair<uint32_t, uint32_t>> told;
  // The two words are copied out while the message is being handled, so the test doesn't depend on
  // the record behind lParam living any longer. The reply type sits in the high word of wParam.
  wintest::CurrentHandler() = [&](HWND h, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
    if (h == main_ && m == WM_INFO_REPLY && w == 31u << 16) {
      const auto *record = reinterpret_cast<const uint32_t *>(l);
      told.emplace(record[0], record[1]);
    }
    return std::nullopt;
  };

  Ask(kReqHistoryTrend);
  Bytes first = HistoryHead();
  // These 20 bytes stand in the first frame only; the second goes straight from the head to its
  // minutes. 3333 comes back below as the previous close.
  first.U32(3333).U32(3344).Zeros(12);  // the day's own figures
  WireMinute(first, 1000, 10.0, 4.0);
  WireMinute(first, 0, 0.0, 0.0);  // an empty minute takes the one before
  // The arguments are reply type, frame index, number of frames and body. A result of 0 keeps the
  // link open.
  EXPECT_EQ(client_.Frame(31, 0, 2, first.s), 0);
  const std::string held = Slurp(dayFile.c_str());
  // A head of 49 bytes and two minutes of 52: the 36-byte wire form is widened before it is
  // stored.
  ASSERT_EQ(held.size(), 49u + 2 * 52);
  EXPECT_EQ(held.substr(49 + 52), held.substr(49, 52));
  double rest;
  // The stored minute has at byte 36 the rest of the volume after the split: 10 - 4 = 6. It is
  // copied out with memcpy because the position is not aligned for a double.
  std::memcpy(&rest, held.data() + 49 + 36, 8);
  EXPECT_DOUBLE_EQ(rest, 6.0);
  EXPECT_FALSE(told) << "told only on the last frame";

  Bytes second = HistoryHead();
  WireMinute(second, 1010, 5.0, 1.0);
  EXPECT_EQ(client_.Frame(31, 1, 2, second.s), 0);
  // The last frame moves the day into the store, so the day file is gone by the time the message
  // has been seen.
  EXPECT_FALSE(std::filesystem::exists(dayFile));
  ASSERT_TRUE(told);
  EXPECT_EQ(told->first, key_);
  EXPECT_EQ(told->second, kDay);
  EXPECT_EQ(InfoRequests.live, 0);

  std::vector<HTRENDREC> minutes(200);
  int count = static_cast<int>(minutes.size());
  int32_t reference = 0;
  HTRENDHEAD head{};
  ASSERT_TRUE(MarketDataList[0]->ReadHistoryTrend(0, kDay, minutes.data(), count, reference, &head));
  // The unary plus passes a copy of the value, so gtest's reference parameter does not bind to the
  // field of the record itself.
  EXPECT_EQ(+head.preClose, 3333);
  // Index 2 is the minute of the second frame. Indexes 0 and 1 came with the first, so the frames
  // were joined in order.
  EXPECT_EQ(+minutes[2].price, 1010);
}

TEST_F(InfoReplyTest, TradingCodesFillTheMarketAndReplaceTheirFile) {
  TMarketData *market = MarketDataList[0];
  Bytes reply;
  // After a head of 6 bytes the codes come in pairs, the market's own code and then its trading
  // code. "nosuch" is not in the market, so its "XX" has no place to go.
  reply.U16(1000).Zeros(4).Code("600000").Code("IF2406").Code("nosuch").Code("XX");
  // Without trading codes the market ignores the reply.
  Ask(kReqExtNameTable);
  EXPECT_EQ(client_.Frame(34, 0, 1, reply.s), 0);
  EXPECT_FALSE(std::filesystem::exists("../data/sh/nametble.vx"));

  // One entry per instrument the market has room for, because the entries are found by the
  // instrument's index. Zeroing makes an instrument without a trading code read as an empty
  // string.
  market->stockExInfo = static_cast<STKEXINFO *>(MemAlloc(sizeof(STKEXINFO) * market->capacity));
  std::memset(market->stockExInfo, 0, sizeof(STKEXINFO) * market->capacity);
  Ask(kReqExtNameTable);
  EXPECT_EQ(client_.Frame(34, 0, 2, reply.s), 0);
  EXPECT_FALSE(std::filesystem::exists("../data/sh/nametble.vx")) << "written on the last frame";
  // A body that ends after the head brings no pairs, yet as the last frame it still causes the
  // codes of the first one to be written.
  EXPECT_EQ(client_.Frame(34, 1, 2, reply.s.substr(0, 6)), 0);
  EXPECT_STREQ(market->stockExInfo[0].code, "IF2406");
  const std::string file = Slurp("../data/sh/nametble.vx");
  // The file is nothing but codes of 21 bytes, with no head. The comparison below stops at the
  // first zero byte and so looks at the first code alone.
  ASSERT_EQ(file.size(), 2u * 21);
  EXPECT_STREQ(file.c_str(), "IF2406");
  const auto told = Sent(WM_INFO_REPLY);
  // One message for the entire test: neither the ignored reply nor the first of the two frames
  // tells the window. It is sent under number 51, although the reply's type is 34.
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].wParam, 51u << 16);
  EXPECT_EQ(told[0].lParam, 0);
  EXPECT_EQ(InfoRequests.live, 0);
}

// Builds a record that is known by market id and code and filled up with one letter, so the letter
// shows which version ended up in the file. The size must be at least 23, the length of id and
// code, or the subtraction wraps round.
std::string Bond(uint16_t marketId, const char *code, char fill, size_t size) {
  Bytes b;
  b.U16(marketId).Code(code);
  b.s.append(size - b.s.size(), fill);
  return b.s;
}

TEST_F(InfoReplyTest, BondRecordsReplaceTheirBondOrAreAdded) {
  // A broken tail is not kept.
  platform::testing::TempDir::Write("../cfg/BondsInfo.dat",
                                    Bond(1000, "B1", 'a', 117) + Bond(1000, "B2", 'a', 117) + "tail");
  // The records follow a head of 28 bytes and are 117 bytes long, the same as in the file.
  Bytes info;
  info.Zeros(28);
  info.s += Bond(1000, "B2", 'b', 117) + Bond(1001, "B1", 'b', 117);
  Ask(kReqBondInfo);
  EXPECT_EQ(client_.Frame(121, 0, 1, info.s), 0);
  // A bond is known by market and code together. 1000/B2 is replaced in its place, while 1001/B1
  // is added at the end and leaves 1000/B1 untouched despite the equal code.
  EXPECT_EQ(Slurp("../cfg/BondsInfo.dat"),
            Bond(1000, "B1", 'a', 117) + Bond(1000, "B2", 'b', 117) + Bond(1001, "B1", 'b', 117));
  EXPECT_FALSE(std::filesystem::exists("../cfg/BondValue.dat"));

  Bytes values;
  // This head has 24 bytes with the market id at byte 1, and the records that follow it are 59
  // bytes long.
  values.U8(1).U16(1000).Zeros(21);
  values.s += Bond(1000, "B1", 'v', 59);
  Ask(kReqBondValues);
  EXPECT_EQ(client_.Frame(123, 0, 1, values.s), 0);
  EXPECT_EQ(Slurp("../cfg/BondValue.dat"), Bond(1000, "B1", 'v', 59));
  // A futures market asks for its trading codes next.
  MarketDataList[0]->info.kind = 1;
  Ask(kReqBondValues);
  EXPECT_EQ(client_.Frame(123, 0, 1, values.s), 0);
  // The same record a second time replaces itself, so the file does not grow.
  EXPECT_EQ(Slurp("../cfg/BondValue.dat"), Bond(1000, "B1", 'v', 59));

  // Too short, or of an unknown market: nothing stored, nothing told.
  Ask(kReqBondInfo);
  // 27 and, below, 23 bytes are one less than the two heads need, which tests the limits
  // themselves.
  EXPECT_EQ(client_.Frame(121, 0, 1, info.s.substr(0, 27)), 0);
  Ask(kReqBondValues);
  EXPECT_EQ(client_.Frame(123, 0, 1, values.s.substr(0, 23)), 0);
  Bytes unknown;
  unknown.U8(1).U16(4242).Zeros(21);
  unknown.s += Bond(4242, "B9", 'x', 59);
  Ask(kReqBondValues);
  EXPECT_EQ(client_.Frame(123, 0, 1, unknown.s), 0);
  EXPECT_EQ(Slurp("../cfg/BondValue.dat"), Bond(1000, "B1", 'v', 59));
  // Refused replies complete their requests too; otherwise they would stay in the queue as if an
  // answer were still to come.
  EXPECT_EQ(InfoRequests.live, 0);

  std::vector<std::pair<WPARAM, LPARAM>> told;
  for (const auto &l : Sent(WM_INFO_REPLY)) told.emplace_back(l.wParam, l.lParam);
  // Six replies but two messages: the bond list, and the values for the market that isn't a
  // futures market. The futures round sends the next-request message instead, and the three
  // refused replies send neither.
  EXPECT_EQ(told, (std::vector<std::pair<WPARAM, LPARAM>>{{121u << 16, 0}, {51u << 16, 0}}));
  const auto next = Sent(WM_INFO_NEXT_REQUEST);
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0].wParam, 2u);
  EXPECT_FALSE(std::filesystem::exists("../cfg/BondsInfo.dat.new"));
}

}  // namespace

namespace {

// Globals, because the view callbacks set in SetUp capture nothing. SetUp clears both, so a test
// starts without a pane and without a redraw on record.
HWND FoundPane = nullptr;
void *RedrawnFor = nullptr;

class RankingReplyTest : public InfoReplyTest {
 public:
  void SetUp() override {
    InfoReplyTest::SetUp();
    std::filesystem::create_directories("../tmp");
    std::strcpy(TempFolderPath, "..\\tmp\\");
    FoundPane = nullptr;
    RedrawnFor = nullptr;
    RankingViews views;
    // Token 7 is the one pane that can be found. FoundPane is read at the time of the call, so a
    // test may create the window after SetUp.
    views.findPane = [](void *token) { return token == reinterpret_cast<void *>(7) ? FoundPane : nullptr; };
    views.redrawFastChange = [](void *token) { RedrawnFor = token; };
    SetRankingViews(views);
  }
  void TearDown() override {
    SetRankingViews(RankingViews{});
    TempFolderPath[0] = '\0';
    InfoReplyTest::TearDown();
  }
  // Queues the request whose fields decide where the reply goes: routing travels in the market
  // field, requester is a window or a token depending on it, and cookie comes back with the
  // message.
  void AskRanking(uint16_t routing, void *requester, uint32_t cookie) {
    InfoRequest r{};
    r.kind = kReqRanking;
    r.parameter = 3;
    r.market = routing;
    r.requester = requester;
    r.cookie = cookie;
    PostInfoRequest(r);
  }
  // The numbered files the replies left, by their number.
  static std::vector<std::string> HandedOver() {
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator("../tmp")) names.push_back(e.path().filename().string());
    return names;
  }
};

TEST_F(RankingReplyTest, AWindowOrAPaneGetsAFileOfItsOwn) {
  HWND window = Create(WS_POPUP);
  FoundPane = Create(WS_POPUP);
  struct Case {
    const char *what;
    uint16_t routing;
    void *requester;
    HWND told;  // null: nobody
  };
  const Case cases[] = {
      {"routing 2, the window", 2, window, window},
      {"routing 0, the pane of that token", 0, reinterpret_cast<void *>(7), FoundPane},
      {"routing 0, no such pane", 0, reinterpret_cast<void *>(8), nullptr},
  };
  // A new cookie for each case, 41 to 43, so a message from an earlier request can't pass for the
  // current one.
  uint32_t cookie = 40;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // An empty folder and an empty log let the counts below speak for this case alone.
    std::filesystem::remove_all("../tmp");
    std::filesystem::create_directories("../tmp");
    wintest::Log().clear();
    AskRanking(c.routing, c.requester, ++cookie);
    EXPECT_EQ(client_.Frame(101, 0, 2, "xAB"), 0);
    // The first byte of each frame is not data: "xAB" and "yCD" are joined to "ABCD".
    EXPECT_EQ(client_.Frame(101, 1, 2, "yCD"), 0);
    EXPECT_EQ(InfoRequests.live, 0);
    const auto files = HandedOver();
    // Holds for the case without a pane as well: the file is made even though nobody is told of
    // it.
    ASSERT_EQ(files.size(), 1u) << "sortdata.tmp is gone, the data is in a file of its own";
    EXPECT_EQ(Slurp(("../tmp/" + files[0]).c_str()), "ABCD");
    Pump();
    const auto got = c.told ? Last(c.told, WM_SORT_REPLY) : std::nullopt;
    EXPECT_EQ(got.has_value(), c.told != nullptr);
    if (got) {
      // The message carries the file's number, so with wParam 5 the receiver would open "5.tmp".
      EXPECT_EQ(std::to_string(got->wParam) + ".tmp", files[0]);
      EXPECT_EQ(got->lParam, static_cast<LPARAM>(cookie));
    }
  }

  // A window that is gone keeps its file and is told nothing.
  std::filesystem::remove_all("../tmp");
  std::filesystem::create_directories("../tmp");
  DestroyWindow(window);
  wintest::Log().clear();
  AskRanking(2, window, 1);
  EXPECT_EQ(client_.Frame(101, 0, 1, "xAB"), 0);
  EXPECT_EQ(HandedOver().size(), 1u);
  Pump();
  EXPECT_EQ(Got(window, WM_SORT_REPLY), 0);
}

TEST_F(RankingReplyTest, AQuoteListGetsTheFastChangeOfEachInstrument) {
  Bytes data;
  data.U8(0);
  data.U16(1000).U16(0).U32(110).U32(100);  // +10 %
  // Entry 1 holds 3.0 beforehand, so reading 0 afterwards proves that the missing base was handled
  // by writing 0 and not by skipping the entry.
  data.U16(1000).U16(1).U32(5).U32(0);      // no base: 0
  data.U16(4242).U16(0).U32(1).U32(1);      // unknown market
  data.U16(1000).U16(99).U32(1).U32(1);     // beyond the table
  MarketDataList[0]->realData[1].fastChange = 3.0f;
  AskRanking(1, reinterpret_cast<void *>(9), 1);
  EXPECT_EQ(client_.Frame(101, 0, 1, data.s), 0);
  // (110 - 100) / 100 gives 10 percent; the field holds percent, not a fraction.
  EXPECT_FLOAT_EQ(MarketDataList[0]->realData[0].fastChange, 10.0f);
  EXPECT_FLOAT_EQ(MarketDataList[0]->realData[1].fastChange, 0.0f);
  // With routing 1 the requester is a token for the redraw callback, and the data goes into the
  // market's table, so no file is handed over.
  EXPECT_EQ(RedrawnFor, reinterpret_cast<void *>(9));
  EXPECT_TRUE(HandedOver().empty());
  EXPECT_EQ(InfoRequests.live, 0);
}

}  // namespace

namespace {

// Bodies shorter than their heads: nothing written, the request completed.
TEST_F(InfoReplyTest, ShortBodiesOfTheDataRepliesStoreNothing) {
  const std::pair<uint8_t, uint8_t> cases[] = {{31, kReqHistoryTrend}, {34, kReqExtNameTable}};
  for (auto [type, kind] : cases) {
    SCOPED_TRACE(+type);
    Ask(kind);
    // Five bytes end in the middle of the code, short of the 28-byte head of type 31 and of the
    // 6-byte head of type 34.
    EXPECT_EQ(client_.Frame(type, 0, 1, HistoryHead().s.substr(0, 5)), 0);
    EXPECT_EQ(InfoRequests.live, 0);
  }
  // Not even the folder may be created for a body that is refused.
  EXPECT_FALSE(std::filesystem::exists("../data/sh/htrend"));
  EXPECT_FALSE(std::filesystem::exists("../data/sh/nametble.vx"));
}

}  // namespace

namespace {

// Random bodies of every length for every reply type, with a known market
// id and code where the heads keep them so that the stores are reached:
// nothing is read past a body (the sanitizer build checks), only an unknown
// type or this session's notice ends the link, and no file appears outside
// the run folder's data, settings and temporary folders.
TEST_F(InfoReplyTest, RandomBodiesNeverReachPastTheirEnd) {
  std::filesystem::create_directories("../tmp");
  // Ranking replies write to this folder, so it has to be set before type 101 has its turn.
  std::strcpy(TempFolderPath, "..\\tmp\\");
  LoginSessionId = 0x5EC0DE;
  struct Type {
    uint8_t type;
    int idAt, codeAt;  // -1: none
  };
  const Type types[] = {{2, -1, -1},  {10, 0, 2},  {11, 0, 2},   {12, 1, 3},   {18, 0, 6},
                        {20, 0, 2},   {30, -1, -1}, {31, 0, 2},  {34, 0, -1},  {51, 6, -1},
                        {52, -1, -1}, {101, -1, -1}, {120, -1, -1}, {121, -1, -1}, {123, 1, -1}};
  // The fixed seed gives the same bodies on each run, so a failure can be repeated.
  std::mt19937 random(11);
  for (const Type &t : types) {
    SCOPED_TRACE(+t.type);
    // Takes the lengths 1 to 16 one by one, where most heads end, and then wider steps: 18, 20 and
    // so on up to 400.
    for (int length = 1; length <= 400; length += 1 + length / 16) {
      for (int frame = 0; frame < 2; ++frame) {
        std::string body(static_cast<size_t>(length), '\0');
        for (char &c : body) c = static_cast<char>(random());
        // The two bytes are 1000 with the low byte first, the id of the fixture's market. The
        // length check keeps replace() inside the body.
        if (t.idAt >= 0 && length >= t.idAt + 2) body.replace(static_cast<size_t>(t.idAt), 2, "\xE8\x03", 2);
        if (t.codeAt >= 0 && length >= t.codeAt + 7) body.replace(static_cast<size_t>(t.codeAt), 7, "600000\0", 7);
        // About half of these bodies get a kind of 1 to 3 and a count that fits: 400 bytes hold
        // (400 - 12) / 234 = 1 entry. The others keep random counts, which may claim far more than
        // the body holds.
        if (t.type == 120 && length >= 12 && random() % 2) {
          body[0] = static_cast<char>(1 + random() % 3);
          body[1] = 0;
          const uint32_t count = static_cast<uint32_t>((length - 12) / 234);
          std::memcpy(&body[8], &count, 4);
        }
        // A new request for each frame, since the frame before may have completed the last one.
        Ask(kReqTrend);
        EXPECT_EQ(client_.Frame(t.type, static_cast<uint8_t>(frame), 2, body), 0) << length;
      }
    }
  }
  EXPECT_EQ(client_.Frame(99, 0, 1, "z"), -1);
  // What the main window would free.
  Pump();
  // The queue is emptied first, so that blocks in posted messages are in the log by now and are
  // freed as well.
  for (const auto &l : wintest::Log())
    if ((l.message == WM_INFO_NEXT_REQUEST || l.message == WM_CONNECTION_STATE) && l.lParam)
      MemFree(reinterpret_cast<void *>(l.lParam));
  for (const auto &e : std::filesystem::recursive_directory_iterator("..")) {
    const std::string p = std::filesystem::relative(e.path(), "..").generic_string();
    const std::string top = p.substr(0, p.find('/'));
    EXPECT_TRUE(top == "data" || top == "cfg" || top == "tmp" || top == "user" || top == "keys" ||
                top == std::filesystem::current_path().filename().string())
        << p;
  }
  // Both are globals and would otherwise carry over into the tests that run next.
  LoginSessionId = 0;
  TempFolderPath[0] = '\0';
}

}  // namespace
