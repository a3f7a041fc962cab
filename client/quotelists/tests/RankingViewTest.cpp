// The ranking view on a generated board: the chain of six requests answered
// by scripted reply files, the figures of each record layout, the panels'
// layout and painting with the test font, keys and clicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/FencedHeap.h"
#include "foundation/ThemeSettings.h"
#include "marketdata/BlockTables.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "marketdata/tests/MarketFixtures.h"
#include "netclient/MarketRights.h"
#include "netclient/NetMessages.h"
#include "netclient/QuoteNotify.h"
#include "netclient/RankingReply.h"
#include "platform/gdi/DrawRecorder.h"
#include "platform/gdi/TestFont.h"
#include "quotelists/RankingData.h"
#include "quotelists/RankingPaint.h"
#include "quotelists/SortRequest.h"
#include "quotelists/TRankingView.h"
#include "views/PaneRequests.h"
#include "views/tests/PaneFixture.h"

using platform::gdi::DrawRecord;
using platform::gdi::DrawRecorder;

namespace {

// These double as indexes into MarketDataList, so they must follow the order in which SetUp passes
// the two markets to LoadMarkets.
enum : uint8_t { kSse, kSzs };
constexpr int kBoardSize = 25;  // A shares of the fixture board

// Raw bytes in machine order, joined by the tests into reply records. The explicit length keeps
// zero bytes, which would otherwise end the string: I32(1000) is E8 03 00 00.
std::string I32(int32_t v) { return std::string(reinterpret_cast<const char *>(&v), 4); }
std::string F64(double v) { return std::string(reinterpret_cast<const char *>(&v), 8); }
std::string Pad() { return I32(0x5A5A5A5A); }  // bytes 0-3, not read

// One request as the link received it, its cookie split into type and serial. The view field is
// compared with PaneRequestToken of the view's request id, not with the view's address.
struct Sent {
  int type;
  int column;
  uint16_t serial;
  uint16_t block;
  void *view;
};
std::vector<Sent> SentRequests;
bool ClientUp = true;

// Puts the entry's number in the red byte, so a colour read from a painting names the palette
// entry it came from. SetUp stores Entry(n) at index n - 1: entries count from 1.
COLORREF Entry(int n) { return RGB(n, 7, 9); }

// Sets up two markets, three class boards, full rights and a link that records requests in place
// of a client. A test opens a view with Open, answers the recorded request with Reply, and
// compares what Names finds in a panel with Expected.
class RankTest : public panetest::PaneTest {
 public:
  // The order matters: name tables are written before LoadMarkets, and the boards are built after
  // it, because ClassBlock walks the loaded instruments.
  void SetUp() override {
    PaneTest::SetUp();
    using fixtures::ClassSpec;
    using fixtures::MakeMarket;
    using fixtures::MakeStock;
    std::vector<std::pair<uint16_t, uint16_t>> day = {{930, 1130}, {1300, 1500}};
    std::vector<STKINFO> sse;
    char code[8], name[8];
    for (int i = 0; i < kBoardSize; ++i) {
      std::snprintf(code, sizeof code, "6000%02d", i);
      std::snprintf(name, sizeof name, "S%02d", i);
      sse.push_back(MakeStock(0, code, name));
    }
    sse.push_back(MakeStock(1, "900901", "B1"));
    fixtures::WriteNameTable("sse", sse);
    std::vector<STKINFO> szs;
    for (int i = 0; i < 5; ++i) {
      std::snprintf(code, sizeof code, "00000%d", i);
      std::snprintf(name, sizeof name, "Z%d", i);
      szs.push_back(MakeStock(0, code, name));
    }
    fixtures::WriteNameTable("szs", szs);
    fixtures::LoadMarkets({MakeMarket(1000, 0, "sse", 8, 40, 930, 1500, {ClassSpec{1, "SHSE2", day}, ClassSpec{2, "SHSE3", day}}),
                           MakeMarket(1001, 0, "szs", 8, 40, 930, 1500, {ClassSpec{1, "SZSE2", day}})});
    ASSERT_EQ(MarketCount, 2);
    // Two sessions of two hours make 240 minutes a day; minute 59, counted from 0, means 60
    // minutes have passed. The type 4 figures divide by that 60.
    MarketDataList[kSse]->info.classes[0].minutesPerDay = 240;
    MarketDataList[kSse]->info.classes[0].currentMinute = 59;

    ClearBlockTables(true);
    shA_ = ClassBlock(kSse, 0, kBoardSize);
    shB_ = ClassBlock(kSse, 1, 1);
    szA_ = ClassBlock(kSzs, 0, 5);
    ASSERT_EQ(GetClassBlockId(1000, "SHSE2"), shA_);

    for (int i = 0; i < kBoardSize; ++i) {
      STKREAL &r = MarketDataList[kSse]->realData[i];
      r.preSettle = 1000;
      // 7 and 25 share no factor, so i * 7 % 25 takes each value from 0 to 24 once: prices run
      // from 880 to 1120 and no two members tie. Member 0 gets 880, a fall of 12 percent.
      r.last = 1000 + (i * 7 % kBoardSize - 12) * 10;  // distinct changes
    }
    // The last member has no price yet: type 1 fills it in.
    MarketDataList[kSse]->realData[kBoardSize - 1].last = 0;
    MarketDataList[kSse]->realData[kBoardSize - 1].preSettle = 0;

    std::memset(MarketRightsTable, 0, sizeof MarketRightsTable);
    MarketRightsTable[0] = MarketRight{1000, 0xFFFFFFFFu};
    MarketRightsTable[1] = MarketRight{1001, 0xFFFFFFFFu};

    std::filesystem::create_directories("../tmp");
    std::strcpy(TempFolderPath, "..\\tmp\\");
    SentRequests.clear();
    ClientUp = true;
    // The first callback says whether a client is there, the second takes the request. It owns the
    // list it is given and frees it; a null list is allowed.
    SetSortDataLink({[] { return ClientUp; },
                     [](uint32_t cookie, uint32_t column, uint16_t block, uint8_t *list, void *view, uint16_t) {
                       SentRequests.push_back({RankCookieType(cookie), static_cast<int>(column),
                                               RankCookieSerial(cookie), block, view});
                       if (list) MemFree(list);
                     }});
    for (int n = 1; n <= kThemeColorCount; ++n) ThemeColors[n - 1] = Entry(n);
  }
  void TearDown() override {
    SetSortDataLink({});
    SetRankingFrameLink({});
    TempFolderPath[0] = '\0';
    ClearBlockTables(true);
    ClearRights();
    PaneTest::TearDown();
  }

  // Walks the loaded instruments in index order and takes those of the class until count is
  // reached, so member i of shA_ is instrument i. The class comes from the instrument's own
  // record: the STKPTR used for the lookup carries 0 there.
  static int ClassBlock(uint8_t market, uint8_t cls, int count) {
    BLOCK *b = AllocBlock();
    b->kind = kBlockClass;
    b->market = market;
    b->cls = cls;
    for (int i = 0; i < MarketDataList[market]->loadedCount; ++i)
      if (GetStockInfo(STKPTR(market, 0, static_cast<uint16_t>(i)))->cls == cls && b->memberCount < count)
        AddBlockMember(b, STKPTR(market, cls, static_cast<uint16_t>(i)));
    return b->id;
  }

  // The view of a board as the page makes it, laid out at its first load.
  TInteSort *Open(int board, int width, int height) {
    VIEW_ATTR_15 attr{};
    attr.kind = kViewRanking;
    attr.tabCount = 1;
    attr.tabIds[0] = static_cast<uint16_t>(board);
    auto *view = new TInteSort(page_, &attr, nullptr, nullptr, nullptr);
    // The panels are laid out at the posted first-load message, so the bounds must be set before
    // Pump delivers it. The tests end the view with Close and another Pump, not with delete.
    view->SetBounds(0, 0, width, height);
    PostMessageA(view->Handle(), kPaneMsgFirstLoad, 0, 0);
    Pump();
    return view;
  }

  // A reply file of the records, handed to the view as the client does.
  static bool Reply(TInteSort *view, int type, uint16_t serial, const std::string &records, int number = 4321) {
    // The number is both the file's name and the message's wParam; the cookie in lParam ties the
    // reply to a type and a chain. SendMessageA returns after the view has handled it, so the
    // file's absence can be tested at once.
    const std::string path = "../tmp/" + std::to_string(number) + ".tmp";
    platform::testing::TempDir::Write(path, records);
    SendMessageA(view->Handle(), WM_SORT_REPLY, static_cast<WPARAM>(number), RankCookie(type, serial));
    return !std::filesystem::exists(path);  // deleted in every case
  }

  static std::vector<std::string> Names(const InteSortChild *panel) {
    std::vector<std::string> out;
    for (int i = 0; i < panel->Rows.GetCount(); ++i) out.push_back(panel->Rows.GetAt(i).name);
    return out;
  }

  // The names of the members ordered by figure, ties in block order.
  static std::vector<std::string> Expected(std::vector<double> figures, bool descending, int n,
                                           const char *prefix = "S") {
    // Indexes are sorted, not figures, so a place can be turned back into a name: index 3 becomes
    // S03. n must not exceed the number of figures.
    std::vector<int> order(figures.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      return descending ? figures[a] > figures[b] : figures[a] < figures[b];
    });
    std::vector<std::string> out;
    char name[8];
    for (int i = 0; i < n; ++i) {
      std::snprintf(name, sizeof name, "%s%02d", prefix, order[i]);
      out.push_back(name);
    }
    return out;
  }

  int shA_ = -1, shB_ = -1, szA_ = -1;
  fixtures::MarketTableScope markets_;
  platform::gdi::ScopedTestFont font_;
};

}  // namespace

TEST(RankFigures, EachRecordLayout) {
  // Type 4 is minutes a day times the first value, over the second and the minutes passed: 240 *
  // 500 / 1000 / 60 = 2. A second value of 0.01 or of 100000000 gives 1 instead, while 0.02 is
  // still calculated, to 100000.
  RankMinutes minutes{240, 59};
  // Types 1 and 6 are the change on the last field, 100 / 1000 = 10 percent, but with a zero
  // reference type 1 gives -1e15, which sorts last among the gainers, and type 6 gives 0. Type 2
  // is the difference over the sum, 200 / 400 = 50 percent. Type 3 is the first minus the second
  // over the third, 150 / 1000 = 15 percent. Type 5 divides by 10000.
  struct Case {
    int type;
    std::string record;
    double figure;
  } cases[] = {
      {1, Pad() + I32(1100) + I32(1000), 10.0},
      {1, Pad() + I32(0) + I32(1000), -1e15},
      {1, Pad() + I32(1100) + I32(0), -1e15},
      {6, Pad() + I32(990) + I32(1000), -1.0},
      {6, Pad() + I32(990) + I32(0), 0.0},
      {2, Pad() + F64(300) + F64(100), 50.0},
      {2, Pad() + F64(0) + F64(0), 0.0},
      {3, Pad() + I32(1100) + I32(950) + I32(1000), 15.0},
      {3, Pad() + I32(1100) + I32(950) + I32(0), 0.0},
      {4, Pad() + F64(500) + F64(1000), 240 * 500.0 / 1000 / 60},
      {4, Pad() + F64(500) + F64(0.01), 1.0},
      {4, Pad() + F64(500) + F64(100000000.0), 1.0},
      {4, Pad() + F64(500) + F64(0.02), 240 * 500.0 / 0.02 / 60},
      {5, Pad() + F64(123456789.0), 12345.6789},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(c.record.size(), static_cast<size_t>(RankRecordSize(c.type))) << c.type;
    EXPECT_DOUBLE_EQ(RankFigure(c.type, reinterpret_cast<const uint8_t *>(c.record.data()), minutes), c.figure)
        << "type " << c.type;
  }
  EXPECT_EQ(RankRecordSize(7), 0);
  EXPECT_EQ(FindRankStep(7), nullptr);
}

TEST(RankLayout, FontHeightAndRows) {
  struct Case {
    int width, font;
  } cases[] = {{0, 15}, {600, 15}, {900, 23}, {960, 24}, {1200, 25}, {3000, 25}};
  for (const Case &c : cases) EXPECT_EQ(RankFontHeight(c.width), c.font) << c.width;
  // A third of 1209 is 403, which holds 31 lines of 13; one is the title, leaving 30. A height too
  // small for even that gives 0, not a negative count.
  EXPECT_EQ(RankRowsPerPanel(39 * 31, 13), 30);
  EXPECT_EQ(RankRowsPerPanel(10, 13), 0);
  // At least 20 places are sorted, more if more rows fit, but no more than the board has members:
  // 15 rows and 25 members give 20, 30 rows and 5 members give 5.
  EXPECT_EQ(RankSortPlaces(15, 25), 20);
  EXPECT_EQ(RankSortPlaces(30, 5), 5);
  EXPECT_EQ(RankSortPlaces(30, 40), 30);
  for (const char *title : kRankPanelTitles) EXPECT_LT(std::strlen(title), 20u) << "the 20-byte title field";
}

TEST(RankLayout, ArrowsWrapWithinRowsAndAcrossPanels) {
  // The last row of each panel, in a grid of three by three numbered row by row. Left and right
  // wrap within a grid row, 2 to 0; up and down go through a panel's rows first and then enter the
  // next panel at its near end, so up from {4, 0} reaches {1, 4}, and up from the top grid row
  // reaches the bottom one.
  const int last[9] = {4, 4, 4, 2, 2, 2, 0, 0, 0};
  struct Case {
    unsigned key;
    RankSelection from, to;
  } cases[] = {
      {VK_RIGHT, {2, 3}, {0, 3}}, {VK_RIGHT, {4, 1}, {5, 1}}, {VK_LEFT, {3, 2}, {5, 2}},
      {VK_UP, {4, 2}, {4, 1}},    {VK_UP, {4, 0}, {1, 4}},    {VK_UP, {1, 0}, {7, 0}},
      {VK_DOWN, {0, 3}, {0, 4}},  {VK_DOWN, {0, 4}, {3, 0}},  {VK_DOWN, {8, 0}, {2, 0}},
  };
  for (const Case &c : cases) {
    RankSelection s = c.from;
    ASSERT_TRUE(MoveRankSelection(c.key, last, s));
    EXPECT_EQ(s.panel, c.to.panel) << c.key << " from " << c.from.panel << "," << c.from.row;
    EXPECT_EQ(s.row, c.to.row) << c.key << " from " << c.from.panel << "," << c.from.row;
  }
  RankSelection s{0, 0};
  EXPECT_FALSE(MoveRankSelection(VK_RETURN, last, s));
}

TEST_F(RankTest, TheChainOfSixFillsTheNinePanels) {
  TInteSort *view = Open(shA_, 900, 39 * 16);  // 15 rows a panel, 20 sorted
  ASSERT_NE(view->Panel(8), nullptr);
  ASSERT_EQ(view->Shared().paint.rowsPerPanel, 15);
  ASSERT_EQ(SentRequests.size(), 1u) << "the first layout asks";
  EXPECT_EQ(SentRequests[0].type, 1);
  EXPECT_EQ(SentRequests[0].column, 11);
  EXPECT_EQ(SentRequests[0].block, shA_);
  EXPECT_EQ(SentRequests[0].view, PaneRequestToken(view->RequestId()));
  const uint16_t serial = SentRequests[0].serial;

  // Type 1: reply prices; the last member's real-time record is filled.
  std::string records;
  std::vector<double> change;
  // Member 24 has no price of its own, so the reply's 1300 gives it 30 percent and the top place,
  // above the 12 percent the others can reach at most. Member 3 has a zero reference here and
  // falls to the end, outside the 20 sorted places.
  for (int i = 0; i < kBoardSize; ++i) {
    const STKREAL &r = MarketDataList[kSse]->realData[i];
    const int32_t last = i == kBoardSize - 1 ? 1300 : r.last, reference = 1000;
    records += Pad() + I32(last) + I32(i == 3 ? 0 : reference);  // member 3: no reference
    change.push_back(i == 3 ? -1e15 : (last - reference) * 100.0 / reference);
  }
  ASSERT_TRUE(Reply(view, 1, serial, records));
  // Packed records: the fields are copied out before they are compared.
  EXPECT_EQ(int32_t{MarketDataList[kSse]->realData[kBoardSize - 1].last}, 1300);
  EXPECT_EQ(int32_t{MarketDataList[kSse]->realData[kBoardSize - 1].preSettle}, 1000);
  EXPECT_EQ(int32_t{MarketDataList[kSse]->realData[3].preSettle}, 1000) << "a price held stays";
  EXPECT_EQ(Names(view->Panel(0)), Expected(change, true, 20));
  EXPECT_EQ(view->Panel(0)->Rows.GetAt(0).name, std::string("S24"));
  // The second panel from the real-time records, ascending.
  std::vector<double> fromReal;
  // Read after the reply, so member 24's filled-in price counts. Member 3 has its own reference of
  // 1000 here and a gain of 9 percent; ordered by the reply's figure it would stand first.
  for (int i = 0; i < kBoardSize; ++i) {
    const STKREAL &r = MarketDataList[kSse]->realData[i];
    fromReal.push_back((r.last - r.preSettle) * 100.0 / r.preSettle);
  }
  EXPECT_EQ(Names(view->Panel(3)), Expected(fromReal, false, 20));
  ASSERT_EQ(SentRequests.size(), 2u);

  // Each later figure, with a made-up value per member, distinct.
  struct Step {
    // first is the panel with the largest on top, second the one with the smallest, or -1 where
    // the type fills one panel. The multipliers share no factor with 25, so each figure occurs
    // once. For type 2 and i = 1, 103 and 100 give 3 * 100 / 203.
    int type, column, first, second;
    std::string (*record)(int i);
    double (*figure)(int i);
  } steps[] = {
      {6, 21, 1, 4, [](int i) { return Pad() + I32(1000 + i * 13 % 25) + I32(1000); },
       [](int i) { return (i * 13 % 25) * 100.0 / 1000; }},
      {2, 20, 2, 5, [](int i) { return Pad() + F64(100 + i * 3 % 25) + F64(100); },
       [](int i) { return (i * 3 % 25) * 100.0 / (200 + i * 3 % 25); }},
      {3, 12, 6, -1, [](int i) { return Pad() + I32(1000 + i * 11 % 25) + I32(1000) + I32(1000); },
       [](int i) { return (i * 11 % 25) * 100.0 / 1000; }},
      {4, 13, 7, -1, [](int i) { return Pad() + F64(10 + i * 9 % 25) + F64(40); },
       [](int i) { return 240 * (10.0 + i * 9 % 25) / 40 / 60; }},
      {5, 8, 8, -1, [](int i) { return Pad() + F64((i * 17 % 25) * 1e4); },
       [](int i) { return (i * 17 % 25) * 1.0; }},
  };
  int previous = 1;
  for (const Step &s : steps) {
    // Checked before the reply is given: the next type is asked only when the one before has been
    // answered, in the order 1, 6, 2, 3, 4, 5.
    ASSERT_EQ(SentRequests.back().type, s.type) << "after " << previous;
    EXPECT_EQ(SentRequests.back().column, s.column);
    EXPECT_EQ(SentRequests.back().serial, serial);
    std::string data;
    std::vector<double> figures;
    for (int i = 0; i < kBoardSize; ++i) {
      data += s.record(i);
      figures.push_back(s.figure(i));
    }
    const size_t before = SentRequests.size();
    ASSERT_TRUE(Reply(view, s.type, serial, data));
    const std::vector<std::string> down = Expected(figures, true, 20);
    EXPECT_EQ(Names(view->Panel(s.first)), down) << "type " << s.type;
    EXPECT_DOUBLE_EQ(view->Panel(s.first)->Rows.GetAt(0).figure,
                     *std::max_element(figures.begin(), figures.end()));
    if (s.second >= 0) {
      // Ascending over the order the first sort left.
      EXPECT_EQ(Names(view->Panel(s.second)), Expected(figures, false, 20)) << "type " << s.type;
    }
    EXPECT_EQ(SentRequests.size(), s.type == 5 ? before : before + 1);
    previous = s.type;
  }

  // Colours: type 1 takes the price's, type 3 is up, types 4 and 5 no-data.
  const ISCI &top = view->Panel(0)->Rows.GetAt(0);
  EXPECT_EQ(top.flags, kRankPriceUp | kRankFigureUp);
  EXPECT_DOUBLE_EQ(top.price, 13.0);
  EXPECT_TRUE(view->Panel(6)->Rows.GetAt(0).flags & kRankFigureUp);
  EXPECT_TRUE(view->Panel(7)->Rows.GetAt(0).flags & kRankFigureNone);
  EXPECT_TRUE(view->Panel(8)->Rows.GetAt(0).flags & kRankFigureNone);
  // The 20th largest of 0 to 24 is 5, a figure of 0.5, still up; testing both bits shows it is not
  // marked flat as well.
  EXPECT_EQ(view->Panel(1)->Rows.GetAt(19).flags & (kRankFigureUp | kRankFigureFlat), kRankFigureUp);
  view->Close();
  Pump();
}

TEST_F(RankTest, StaleForeignAndShortRepliesAreReadSafely) {
  TInteSort *view = Open(shA_, 900, 39 * 31);
  ASSERT_EQ(SentRequests.size(), 1u);
  const uint16_t old = SentRequests[0].serial;

  // A new chain while the first runs: the first's late reply is dropped.
  view->Notify(8, STKPTR(0, 0, 0), 1, 0);
  ASSERT_EQ(SentRequests.size(), 2u);
  EXPECT_NE(SentRequests[1].serial, old);
  std::string records;
  for (int i = 0; i < kBoardSize; ++i) records += Pad() + I32(1000 + i) + I32(1000);
  EXPECT_TRUE(Reply(view, 1, old, records));
  EXPECT_EQ(view->Panel(0)->Rows.GetCount(), 0);
  EXPECT_EQ(SentRequests.size(), 2u) << "no second chain";

  // Type 7 is no figure: ignored, its file deleted.
  EXPECT_TRUE(Reply(view, 7, SentRequests[1].serial, records));
  EXPECT_EQ(SentRequests.size(), 2u);

  // A short reply: the members without a record keep the default.
  const uint16_t now = SentRequests[1].serial;
  // A type 5 record takes 12 bytes, so the 8 left over are no whole record and count for nothing.
  // Member 0 gets 5e4 / 10000 = 5, the others 0. Type 5 is accepted although type 1 is what was
  // asked, and being the last it asks nothing.
  EXPECT_TRUE(Reply(view, 5, now, Pad() + F64(5e4) + Pad() + I32(1)));
  ASSERT_EQ(view->Panel(8)->Rows.GetCount(), kBoardSize);
  EXPECT_EQ(view->Panel(8)->Rows.GetAt(0).name, std::string("S00"));
  EXPECT_DOUBLE_EQ(view->Panel(8)->Rows.GetAt(0).figure, 5.0);
  EXPECT_DOUBLE_EQ(view->Panel(8)->Rows.GetAt(1).figure, 0.0);
  // A missing file: nothing shown, the chain stops.
  SendMessageA(view->Handle(), WM_SORT_REPLY, 999, RankCookie(1, now));
  EXPECT_EQ(view->Panel(0)->Rows.GetCount(), 0);
  EXPECT_EQ(SentRequests.size(), 2u);

  // Another board: only one of the six switches; the old chain's replies go.
  view->Notify(1, STKPTR(0, 0, 0), shB_ + 100, 0);
  EXPECT_EQ(view->Board(), shA_);
  view->Notify(1, STKPTR(0, 0, 0), szA_, 0);
  EXPECT_EQ(view->Board(), szA_);
  ASSERT_EQ(SentRequests.size(), 3u);
  EXPECT_EQ(SentRequests[2].block, szA_);
  EXPECT_TRUE(Reply(view, 1, now, records));
  EXPECT_EQ(view->Panel(0)->Rows.GetCount(), 0);
  EXPECT_EQ(SentRequests.size(), 3u) << "read against the old board's members, it would ask again";

  // A board of 5 fills 5 rows though 30 fit.
  std::string five;
  for (int i = 0; i < 5; ++i) five += Pad() + I32(1000 + i) + I32(1000);
  EXPECT_TRUE(Reply(view, 1, SentRequests[2].serial, five));
  EXPECT_EQ(Names(view->Panel(0)), (std::vector<std::string>{"Z4", "Z3", "Z2", "Z1", "Z0"}));
  ASSERT_EQ(SentRequests.size(), 4u);
  EXPECT_EQ(SentRequests[3].type, 6);

  // Without a client or without the right, nothing is asked.
  ClientUp = false;
  // The client is back before the mask is cleared, so each refusal has a single cause. Entry 1 is
  // market 1001, the one of the board now open.
  view->Notify(8, STKPTR(0, 0, 0), 1, 0);
  ClientUp = true;
  MarketRightsTable[1].mask = 0;
  view->Notify(8, STKPTR(0, 0, 0), 1, 0);
  EXPECT_EQ(SentRequests.size(), 4u);
  view->Close();
  Pump();
}

TEST_F(RankTest, LayoutWithTheTestFont) {
  DrawRecorder recorder;
  TInteSort *view = nullptr;
  {
    platform::gdi::ScopedDrawRecording recording(recorder);
    view = Open(shA_, 900, 39 * 31);
  }
  EXPECT_EQ(view->FontHeight(), 23);
  const RankPaint &paint = view->Shared().paint;
  EXPECT_EQ(paint.rowHeight, 13);
  EXPECT_EQ(paint.nameWidth, 4 * 12 + 4) << "measured on the four wide characters";
  EXPECT_EQ(paint.rowsPerPanel, 30);
  LOGFONTA font{};
  ASSERT_TRUE(GetObjectA(paint.font, sizeof font, &font));
  EXPECT_EQ(font.lfHeight, 23);
  EXPECT_EQ(font.lfWeight, 100);
  EXPECT_STREQ(font.lfFaceName, "Arial");
  EXPECT_EQ(font.lfPitchAndFamily & 0xF0, FF_SWISS);
  for (int i = 0; i < 9; ++i) {
    RECT r{};
    GetWindowRect(view->Panel(i)->GetHandle(), &r);
    RECT origin{};
    // GetWindowRect gives screen coordinates, so the panels are measured from panel 0. Widths are
    // 900 / 3 = 300, heights 1209 / 3 = 403, with no gap between panels.
    GetWindowRect(view->Panel(0)->GetHandle(), &origin);
    EXPECT_EQ(r.left - origin.left, 300 * (i % 3)) << i;
    EXPECT_EQ(r.top - origin.top, 403 * (i / 3)) << i;
    EXPECT_EQ(view->Panel(i)->GetClientWidth(), 300);
    EXPECT_EQ(view->Panel(i)->GetClientHeight(), 403);
  }
  const DrawRecord *title = recorder.FindText("今日总金额排名▲");
  ASSERT_NE(title, nullptr) << recorder.Dump();
  EXPECT_EQ(title->textColor, Entry(17) ^ 0xFFFFFF);
  view->Close();
  Pump();
}

TEST_F(RankTest, PanelPainting) {
  RankPaint paint{nullptr, 3, 13, 52};
  ISCI rows[4] = {};
  std::strcpy(rows[0].name, "S01");
  rows[0].price = 12.5;
  rows[0].figure = 3.14159;
  rows[0].flags = kRankPriceUp | kRankFigureUp;
  std::strcpy(rows[1].name, "S02");
  rows[1].figure = 1e15;
  rows[1].flags = kRankPriceNone | kRankFigureNone;
  std::strcpy(rows[2].name, "S03");
  rows[2].price = 10;
  rows[2].figure = 1e13;  // wider than its room
  rows[2].flags = kRankPriceFlat | kRankFigureFlat;
  std::strcpy(rows[3].name, "S04");  // beyond the rows a panel shows

  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made from the screen's context: a bitmap compatible with a fresh memory context would be
  // monochrome and the pixel colours would be lost.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 100);
  HGDIOBJ old = SelectObject(dc, bitmap);
  struct Case {
    int panel;
    const char *figure;
  } cases[] = {{0, "3.14"}, {2, "3.142"}, {5, "3.142"}, {7, "3.142"}, {8, "3.14"}};
  for (const Case &c : cases) {
    DrawRecorder recorder;
    platform::gdi::AttachRecorder(dc, &recorder);
    PaintRankPanel(dc, paint, RankPanelImage{c.panel, kRankPanelTitles[c.panel], rows, 4, 1, 200, 100});
    // Detached before the checks: the recorder dies with this pass while dc goes on to the next.
    platform::gdi::AttachRecorder(dc, nullptr);
    const DrawRecord *figure = recorder.FindText(c.figure);
    ASSERT_NE(figure, nullptr) << c.panel << "\n" << recorder.Dump();
    if (c.panel != 0) continue;
    // Rest 148: price to 52 + 58, figure to 196, its room 89.
    EXPECT_EQ(figure->rect.left, 110);
    EXPECT_EQ(figure->rect.right, 196);
    // The title's 13 plus a gap of 2 puts the first row at 15 and the selected second row at 28.
    // Its frame below runs from (2, 28) to (197, 39), and (198, 40) lies just outside.
    EXPECT_EQ(figure->rect.top, 15);
    EXPECT_EQ(figure->textColor, Entry(21));
    const DrawRecord *name = recorder.FindText("S01");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->rect.left, 0);
    EXPECT_EQ(name->rect.right, 52);
    EXPECT_EQ(name->textColor, Entry(47));
    const DrawRecord *price = recorder.FindText("12.50");
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->rect.left, 52);
    EXPECT_EQ(price->rect.right, 110);
    EXPECT_EQ(price->textColor, Entry(21));
    std::vector<const DrawRecord *> dashes;
    for (const DrawRecord *t : recorder.Texts())
      if (t->text == "---") dashes.push_back(t);
    ASSERT_EQ(dashes.size(), 2u) << "no price, no figure";
    EXPECT_EQ(dashes[0]->textColor, Entry(48));
    const DrawRecord *star = recorder.FindText("*");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->textColor, Entry(20));
    EXPECT_EQ(recorder.FindText("S04"), nullptr);
    // The selected row's frame, by its pixels.
    EXPECT_EQ(GetPixel(dc, 2, 28), Entry(26));
    EXPECT_EQ(GetPixel(dc, 197, 39), Entry(26));
    EXPECT_EQ(GetPixel(dc, 100, 39), Entry(26));
    EXPECT_NE(GetPixel(dc, 198, 40), Entry(26));
    EXPECT_EQ(GetPixel(dc, 0, 13), Entry(17) ^ 0xFFFFFF) << "the line under the title";
  }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

TEST_F(RankTest, KeysAndClicks) {
  TInteSort *view = Open(shA_, 900, 39 * 6);  // 5 rows a panel
  std::string records;
  for (int i = 0; i < kBoardSize; ++i) records += Pad() + I32(1000 + i) + I32(1000);
  // Only type 1 is answered, so panels 0 and 3 have rows and the others stay empty for the checks
  // below.
  ASSERT_TRUE(Reply(view, 1, SentRequests[0].serial, records));
  ASSERT_EQ(view->Panel(0)->Rows.GetCount(), 20);
  ASSERT_EQ(view->Panel(0)->LastRow(), 4);
  HWND hwnd = view->Handle();
  auto key = [&](unsigned k) { SendMessageA(hwnd, WM_KEYDOWN, k, 0); };

  key(VK_LEFT);
  EXPECT_EQ(view->SelectedPanel(), 2);
  EXPECT_EQ(view->Panel(0)->SelectedRow, -1);
  key(VK_RIGHT);
  key(VK_UP);
  EXPECT_EQ(view->SelectedPanel(), 6);
  EXPECT_EQ(view->Panel(6)->SelectedRow, 0) << "an empty panel's last row is 0";
  key(VK_DOWN);
  EXPECT_EQ(view->SelectedPanel(), 0);
  for (int i = 0; i < 4; ++i) key(VK_DOWN);
  EXPECT_EQ(view->Panel(0)->SelectedRow, 4);
  key(VK_DOWN);
  EXPECT_EQ(view->SelectedPanel(), 3);

  // A click on panel 0's third row takes the selection there.
  SendMessageA(view->Panel(0)->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 13 * 3 + 2 + 1));
  EXPECT_EQ(view->SelectedPanel(), 0);
  EXPECT_EQ(view->Panel(0)->SelectedRow, 2);
  EXPECT_EQ(view->Panel(3)->SelectedRow, -1);
  SendMessageA(view->Panel(0)->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 400));
  EXPECT_EQ(view->Panel(0)->SelectedRow, 4) << "beyond the last row";
  SendMessageA(view->Panel(0)->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 3));
  EXPECT_EQ(view->Panel(0)->SelectedRow, 0) << "the title row";

  // Enter (and a double click) opens a K-line chart, or an intraday chart
  // when the main window prefers it.
  Posted(frame_.window, WM_QUOTE_NOTIFY, WM_QUOTE_NOTIFY);
  key(VK_RETURN);
  std::vector<MSG> open = Posted(frame_.window, WM_QUOTE_NOTIFY, WM_QUOTE_NOTIFY);
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0].wParam, 0u);
  // The message is posted, so lParam has to point at something that outlives the key handler: the
  // view's own OpenChartAttr, which the next opening overwrites.
  const auto *attr = reinterpret_cast<const VIEW_ATTR_15 *>(open[0].lParam);
  ASSERT_EQ(attr, &view->OpenChartAttr);
  EXPECT_EQ(attr->kind, kViewKLine);
  EXPECT_EQ(attr->stock.index, 24) << "the top gainer";
  EXPECT_EQ(attr->currentBlock, shA_);
  SetRankingFrameLink({[] { return true; }, nullptr});
  SendMessageA(view->Panel(0)->GetHandle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 3));
  open = Posted(frame_.window, WM_QUOTE_NOTIFY, WM_QUOTE_NOTIFY);
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(view->OpenChartAttr.kind, kViewIntraday);

  // An empty panel's row opens nothing.
  key(VK_UP);
  ASSERT_EQ(view->SelectedPanel(), 6);
  key(VK_RETURN);
  EXPECT_TRUE(Posted(frame_.window, WM_QUOTE_NOTIFY, WM_QUOTE_NOTIFY).empty());

  // Escape goes back.
  Posted(page_->Handle(), kPaneMsgGoBack, kPaneMsgGoBack);
  key(VK_ESCAPE);
  std::vector<MSG> back = Posted(page_->Handle(), kPaneMsgGoBack, kPaneMsgGoBack);
  ASSERT_EQ(back.size(), 1u);
  // The cast to the base comes first, as the base part may lie at another address and that pointer
  // is what the message carries.
  EXPECT_EQ(back[0].lParam, reinterpret_cast<LPARAM>(static_cast<TMultiViewChild *>(view)));

  // The linked item: checked as the view is, unchecking the main window's.
  static int unchecked;
  unchecked = 0;
  SetRankingFrameLink({nullptr, [] { ++unchecked; }});
  view->Linked = false;
  view->NISS1->Click();
  EXPECT_TRUE(view->Linked);
  EXPECT_EQ(unchecked, 0);
  view->NISS1->Click();
  EXPECT_FALSE(view->Linked);
  EXPECT_EQ(unchecked, 1);
  view->Close();
  Pump();
}

TEST_F(RankTest, AViewWithoutItsBoardHasNoPanelsUntilOneIsChosen) {
  // 999 is no block id: the view opens without panels or a request, and the keys sent to it must
  // find nothing to act on.
  TInteSort *view = Open(999, 900, 39 * 6);
  EXPECT_EQ(view->Panel(0), nullptr);
  EXPECT_TRUE(SentRequests.empty());
  SendMessageA(view->Handle(), WM_KEYDOWN, VK_DOWN, 0);
  SendMessageA(view->Handle(), WM_KEYDOWN, VK_RETURN, 0);
  // The panels are made only now, from the bounds set at opening: 900 / 3 = 300.
  view->Notify(1, STKPTR(0, 0, 0), shA_, 0);
  ASSERT_NE(view->Panel(8), nullptr);
  EXPECT_EQ(view->Panel(8)->GetClientWidth(), 300);
  ASSERT_FALSE(SentRequests.empty());
  EXPECT_EQ(SentRequests.back().block, shA_);
  view->Close();
  Pump();
}
