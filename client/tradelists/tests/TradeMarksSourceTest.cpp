// The chart marks of the trading side: the two record layouts, the lists'
// records after the trade login (by instrument, short code, state and
// room) and the link peer's records before it, of which only whole ones
// are used.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>

#include "foundation/ConfigureMgr.h"
#include "foundation/FencedHeap.h"
#include "foundation/UserPath.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "marketdata/tests/MarketFixtures.h"
#include "netclient/tests/LinkPeer.h"
#include "platform/testing/TempDir.h"
#include "tradelists/TradeMarksSource.h"
#include "tradelists/tests/ListsFixture.h"
#include "trading/TradeLists.h"
#include "trading/TradingArea.h"

namespace {

// Reads four bytes at a fixed offset, so the tests check where a figure lies in the record and not
// just what its field is called. memcpy makes this valid at offsets that are not aligned for the
// type. Position marks and order marks share the LinkPosition type, so the same offset can mean
// different things: 52 is a position's volume but an order's direction.
int32_t At32(const LinkPosition &r, size_t offset) {
  int32_t v;
  std::memcpy(&v, reinterpret_cast<const uint8_t *>(&r) + offset, sizeof v);
  return v;
}
uint8_t At8(const LinkPosition &r, size_t offset) { return reinterpret_cast<const uint8_t *>(&r)[offset]; }

class PanelState : public TradingPanelLink {
 public:
  int step = 0;
  int LoginState() override { return step; }
  bool Locked() override { return false; }
  void Lock() override {}
  bool Folded() override { return false; }
  int OrderEntryMode() override { return 0; }
  HWND OrderPanel() override { return nullptr; }
  bool OrderAreaVisible() override { return true; }
  int AutoLockMinutes() override { return 0; }
  int FocusInputSeconds() override { return 0; }
  bool ExpressOrder() override { return false; }
};

TEST(TradeMarkRecords, PricesOrderReferencesAndTheTwoLayouts) {
  struct {
    double price;
    // The price is scaled by 1000 and cut, not rounded: 1.6 gives 1. The result -2499 for -2.5
    // fits a small positive nudge before the cut towards zero. Values that are not finite give 0,
    // as does 3e6, whose 3000000000 thousandths exceed an int32_t.
    int32_t want;
  } prices[] = {{0.5, 500}, {0.0016, 1}, {3500, 3500000}, {-2.5, -2499}, {NAN, 0}, {INFINITY, 0}, {3e6, 0}};
  for (const auto &c : prices) EXPECT_EQ(MarkThousandths(c.price), c.want) << c.price;

  struct {
    const char *text;
    // Leading blanks and a minus sign are accepted, and reading stops at the first character that
    // is no digit, so "12ab" is 12. A number above 2147483647 gives 0 instead of a wrapped value.
    int32_t want;
  } refs[] = {{"123", 123}, {"  -7", -7}, {"2147483647", 2147483647}, {"2147483648", 0},
              {"99999999999999999999", 0}, {"12ab", 12}, {"", 0}};
  for (const auto &c : refs) EXPECT_EQ(ParseOrderRef(c.text, std::strlen(c.text)), c.want) << c.text;
  char digits[32];
  std::memset(digits, '1', sizeof digits);  // no terminator in the field
  EXPECT_EQ(ParseOrderRef(digits, sizeof digits), 0);
  std::memset(digits, '0', sizeof digits);
  // With 31 zeros and a 9 in the last byte, the result 9 shows that the whole field is read. A
  // reader that looked for a terminator would run on into whatever follows the array.
  digits[31] = '9';
  EXPECT_EQ(ParseOrderRef(digits, sizeof digits), 9) << "read within the field only";

  // Direction '2' becomes side '0' in the mark and '3' becomes '1'. The volume 3 lands at offset
  // 52, and the price 0.5 at 56 as 500 thousandths.
  InvestorPosition_Lite row = lists_test::Position("SR405", '2', 3, 2, 0.5);
  const LinkPosition p = MakePositionMark(row, 10);
  EXPECT_EQ(sizeof p, 68u);
  EXPECT_EQ(At32(p, 0), 0);
  EXPECT_STREQ(p.code, "SR405");
  EXPECT_EQ(At8(p, 48), '0') << "long";
  EXPECT_EQ(At8(p, 49), 2) << "date kind";
  EXPECT_EQ(At32(p, 52), 3);
  EXPECT_EQ(At32(p, 56), 500);
  double point;
  // The double starts at offset 60, which is no multiple of 8, and ends the 68-byte record. It has
  // to be copied out and not read through a double pointer.
  std::memcpy(&point, reinterpret_cast<const uint8_t *>(&p) + 60, sizeof point);
  EXPECT_EQ(point, 10);
  row.Direction = '3';
  EXPECT_EQ(At8(MakePositionMark(row, 10), 48), '1') << "short";

  CVexoOrderField o = lists_test::Order("42", "SR405", '1', '3', 5, 2, '1');
  std::strcpy(o.ExchangeID, "CZCE");
  o.LimitPrice = 0.0016;
  const LinkPosition r = MakeOrderMark(o);
  EXPECT_EQ(At32(r, 0), 0);
  // All eight bytes are compared, so the padding behind the exchange's name must be zero too.
  EXPECT_EQ(std::memcmp(reinterpret_cast<const uint8_t *>(&r) + 4, "CZCE\0\0\0\0", 8), 0);
  EXPECT_EQ(At32(r, 12), 0);
  EXPECT_STREQ(r.code, "SR405");
  // The order reference arrives as the text "42" and is stored as a number. The limit price 0.0016
  // is stored at offset 64 as 1, by the same cut as in the price table above.
  EXPECT_EQ(At32(r, 48), 42);
  EXPECT_EQ(At8(r, 52), '1');
  EXPECT_EQ(At8(r, 53), '3');
  EXPECT_EQ(At8(r, 54) | At8(r, 55), 0);
  EXPECT_EQ(At32(r, 56), 5);
  EXPECT_EQ(At32(r, 60), 2);
  EXPECT_EQ(At32(r, 64), 1);
}

// A futures market of id 2201 with SR1405 (instrument 0) and CF405, and the
// contract table as the plug-in lists them: "SR405" and "CF405".
class TradeMarks : public controltest::ControlTest {
 protected:
  // The order matters: the markets must be loaded before the contract entries are filled, because
  // Key() takes the address of an instrument in MarketDataList[0].
  void SetUp() override {
    ControlTest::SetUp();
    std::strcpy(UserPath, "..\\user\\");
    ConfigureMgr::Instance()->Init();
    fixtures::WriteNameTable("ZZ", {fixtures::MakeStock(0, "SR1405", "SR1405", 1), fixtures::MakeStock(0, "CF405", "CF405", 1)});
    fixtures::WriteTradingCodes("ZZ", {"SR1405", "CF405"});
    fixtures::LoadMarkets({fixtures::MakeMarket(2201, 1, "ZZ", 8, 4, 900, 1500, {{100, "A", {}}})});
    RegisterFuturesMarket(0);
    // The table comes from MemAlloc and TearDown gives it back with MemFree, so the two must stay
    // paired. It is cleared by hand before only some of its fields are set.
    ContractTable = static_cast<CContractInfo *>(MemAlloc(sizeof(CContractInfo) * 2));
    ContractCount = 2;
    std::memset(ContractTable, 0, sizeof(CContractInfo) * 2);
    const char *ids[] = {"SR405", "CF405"};
    for (int i = 0; i < 2; ++i) {
      std::strcpy(ContractTable[i].ContractId, ids[i]);
      std::strcpy(ContractTable[i].ExchangeId, "CZCE");
      ContractTable[i].VolumeMultiple = 10;
      ContractTable[i].Key = Key(i);
    }
    panel_.step = 12;
    SetTradingPanelLink(&panel_);
  }
  void TearDown() override {
    // The global link points at panel_, a member of this fixture, so it must be withdrawn before
    // the fixture goes. The lists and the contract table are global as well and would carry over
    // into the next test.
    SetTradingPanelLink(nullptr);
    OrderList.Clear();
    PositionList.Clear();
    MemFree(ContractTable);
    ContractTable = nullptr;
    ContractCount = 0;
    ControlTest::TearDown();
  }
  // The 32-bit key that ties a contract entry and a position row to an instrument of the loaded
  // market. Index 0 is SR1405 and index 1 is CF405.
  static uint32_t Key(int i) { return static_cast<uint32_t>(STKPTR(&MarketDataList[0]->stockInfo[i])); }
  static STKPTR Instrument(int i) { return STKPTR(&MarketDataList[0]->stockInfo[i]); }

  // Both arrays start zeroed, so the number of records written can be read back from them:
  // counting stops at the first record without a positive volume. The volume lies at 52 in a
  // position mark and at 56 in an order mark, hence the offset parameter.
  struct Marks {
    LinkPosition positions[4] = {}, orders[4] = {};
    int Count(const LinkPosition (&records)[4], size_t volumeAt) const {
      int n = 0;
      while (n < 4 && At32(records[n], volumeAt) > 0) ++n;
      return n;
    }
    int Positions() const { return Count(positions, 52); }
    int Orders() const { return Count(orders, 56); }
  };
  static Marks Ask(const char *code, const char *shortCode, const STKPTR &instrument) {
    Marks m;
    GetContractTradeMarks(code, shortCode, m.positions, 4, m.orders, 4, instrument);
    return m;
  }

  platform::testing::TempDir dir_;
  fixtures::MarketTableScope table_;
  PanelState panel_;
};

TEST_F(TradeMarks, TheListsGiveTheInstrumentsPositionsAndWorkingOrders) {
  // The foreign position stands first in the list, so a lookup that ignored the key would return
  // its volume 9 as the first record.
  InvestorPosition_Lite other = lists_test::Position("CF405", '2', 9);
  other.Key = Key(1);
  PositionList.Add(other);
  // The volumes 1 to 6 number the rows, which lets the checks below tell list order from the
  // volumes alone. The first price, 5000, appears as 5000000 thousandths.
  for (int i = 0; i < 6; ++i) {
    InvestorPosition_Lite row = lists_test::Position("SR405", i % 2 ? '3' : '2', i + 1, 0, 5000 + i);
    row.Key = Key(0);
    PositionList.Add(row);
  }
  OrderList.Add(lists_test::Order("1", "SR405", '0', '0', 2, 0, '3'));   // working
  OrderList.Add(lists_test::Order("2", "SR405", '0', '0', 2, 2, '0'));   // filled
  OrderList.Add(lists_test::Order("3", "sr405", '1', '1', 4, 0, '5'));   // cancelled
  OrderList.Add(lists_test::Order("4", "sr405", '1', '1', 4, 1, '1'));   // partly filled, working
  OrderList.Add(lists_test::Order("5", "CF405", '1', '1', 4, 0, '3'));   // another contract
  OrderList.Add(lists_test::Order("6", "SR1405", '1', '0', 7, 0, '3'));  // the trading code itself

  // References 1, 4 and 6 remain. States '3' and '1' count as working while '0' and '5' do not;
  // "sr405" matches without regard to case, and an order under the chart's own code SR1405 counts
  // as well.
  Marks m = Ask("SR1405", "SR405", Instrument(0));
  ASSERT_EQ(m.Positions(), 4) << "six positions, four records";
  for (int i = 0; i < 4; ++i) EXPECT_EQ(At32(m.positions[i], 52), i + 1) << "list order";
  EXPECT_EQ(At32(m.positions[0], 56), 5000000);
  ASSERT_EQ(m.Orders(), 3);
  EXPECT_EQ(At32(m.orders[0], 48), 1);
  EXPECT_EQ(At32(m.orders[1], 48), 4);
  EXPECT_EQ(At32(m.orders[1], 60), 1) << "its traded volume";
  EXPECT_EQ(At32(m.orders[2], 48), 6);

  // The table's entry must be the chart's instrument; no entry, no records.
  m = Ask("SR1405", "SR405", Instrument(1));
  EXPECT_EQ(m.Positions() + m.Orders(), 0);
  m = Ask("SR1405", "", Instrument(0));
  EXPECT_EQ(m.Positions() + m.Orders(), 0) << "SR1405 is not in the table";

  // Smaller room is kept.
  LinkPosition one[4] = {}, none[4] = {};
  // The arrays have four elements although the stated room is 1 and 0, so a record written past
  // the room shows up as a volume in an element that must stay zero.
  GetContractTradeMarks("SR1405", "SR405", one, 1, none, 0, Instrument(0));
  EXPECT_EQ(At32(one[1], 52), 0);
  EXPECT_EQ(At32(none[0], 56), 0);
}

TEST_F(TradeMarks, BeforeTheTradeLoginOnlyThePeersWholeRecordsAreUsed) {
  WSADATA data;
  ASSERT_EQ(WSAStartup(0x0202, &data), 0);
  const uint16_t port = linktest::FreeUdpPort();
  // The port has to be in the settings before the link thread starts, and the lock has to exist
  // before the thread does.
  platform::testing::TempDir::Write("../user/usersetting.ini", "[Parameter]\r\nLinkport=" + std::to_string(port) + "\r\n");
  InitLinkLock();
  ASSERT_TRUE(StartLinkThread());
  linktest::UdpPeer peer;
  peer.SendTo(port, std::string("LOG|") + linktest::Bytes(uint32_t{9}));
  ASSERT_EQ(peer.Receive().substr(0, 4), "ACP|");

  // Builds a raw position record with its volume at detail + 4, which is offset 52 of the record.
  // The code is clipped to the field, so a text of 32 characters fills it and leaves no
  // terminator.
  auto record = [](uint16_t count, uint16_t index, const char *code, int32_t volume) {
    LinkPosition r;
    std::memset(&r, 0, sizeof r);
    r.count = count;
    r.index = index;
    std::memcpy(r.code, code, std::min(std::strlen(code), sizeof r.code));
    std::memcpy(r.detail + 4, &volume, 4);
    return r;
  };
  char longCode[33];
  std::memset(longCode, 'S', 32);
  longCode[32] = 0;
  // Our own lists hold a position too: before the login they are not asked.
  InvestorPosition_Lite own = lists_test::Position("SR405", '2', 1);
  own.Key = Key(0);
  PositionList.Add(own);
  // The volumes 1 to 7 identify the records again. Five of them carry SR405 in either case: 1, 3,
  // 5, 6 and 7.
  const LinkPosition sent[] = {record(7, 0, "SR405", 1), record(7, 1, longCode, 2), record(7, 2, "sr405", 3),
                               record(7, 3, "CF405", 4), record(7, 4, "SR405", 5), record(7, 5, "SR405", 6),
                               record(7, 6, "SR405", 7)};
  for (const LinkPosition &r : sent) peer.SendTo(port, std::string("POS|") + linktest::Bytes(r));
  LinkPosition probe[8];
  int p = 0, o = 0;
  // Waits at most two seconds (400 times 5 ms) and stops at the first count that is not zero. The
  // check for exactly five therefore also requires the group of seven to become visible as a
  // whole, not record by record.
  for (int i = 0; i < 400 && p == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    GetLinkPositionsAndOrders("SR405", "", probe, 8, &p, probe, 0, &o);
  }
  ASSERT_EQ(p, 5);

  panel_.step = 0;
  // The long code is asked for on purpose, so record 2 would match if its field were read. Passing
  // over it must not use up one of the four places: 1, 3, 5 and 6 are returned, and only 7 finds
  // no room.
  Marks m = Ask(longCode, "SR405", Instrument(0));
  ASSERT_EQ(m.Positions(), 4) << "the unterminated code is passed over, and its room goes to the next";
  const int32_t want[] = {1, 3, 5, 6};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(At32(m.positions[i], 52), want[i]);
  SetTradingPanelLink(nullptr);
  m = Ask("SR1405", "SR405", Instrument(0));
  EXPECT_EQ(m.Positions(), 4) << "no trading panel: the peer's";

  // The thread uses sockets, so it is stopped before Winsock is shut down.
  StopLinkThread();
  WSACleanup();
}

}  // namespace
