// The trading contract table rebuilt from the plug-in's contracts, the
// futures markets and the investor's "Consign.ini": its records byte for
// byte, the order, the contract boxes, the variety list, the keys of the
// positions and condition orders, and what leaves everything as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/FencedHeap.h"
#include "foundation/UserPath.h"
#include "trading/ContractTable.h"
#include "mainwindow/tests/FrameFixture.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockKeys.h"
#include "marketdata/TMarketData.h"
#include "marketdata/tests/MarketFixtures.h"
#include "platform/testing/TempDir.h"
#include "platform/vcl/tests/VclTestSupport.h"
#include "trading/TradeLists.h"
#include "trading/TraderApi.h"

using fixtures::IniText;
using fixtures::MakeMarket;
using fixtures::MakeStock;
using platform::testing::TempDir;

namespace {

// Global because the plug-in entry is a plain function pointer and cannot capture the fixture.
// SetUp puts "8001" here, and a test may change it before a Load.
std::string g_investor;

// Stands in for the plug-in's entry and ignores its first and last arguments. The investor buffer
// must hold 16 bytes: "8001" gives four characters and twelve zeros, while an id of 16 or more
// fills the buffer without a closing zero.
int32_t WINAPI FakeGetInvestor(char *, char *investor, char *) {
  std::memset(investor, 0, 16);
  std::memcpy(investor, g_investor.data(), g_investor.size() < 16 ? g_investor.size() : 16);
  return 0;
}

// The 0xAB filler is not zero, so the zero-padding checks on the finished record would fail if
// stray bytes of the field were copied along.
CVexoInstrumentField Instrument(const char *id, const char *exchange, double multiple, double tick) {
  CVexoInstrumentField field;
  std::memset(&field, 0xAB, sizeof field);  // the bytes around the fields are not the table's
  fixtures::CopyText(field.ContractID, id);
  fixtures::CopyText(field.ExchangeID, exchange);
  field.PointValue = multiple;
  field.PriceTick = tick;
  return field;
}

template <class T>
T WithContract(const char *id, uint32_t key) {
  // T must be a plain record, since it is cleared with memset. Everything but the contract id and
  // the key stays zero.
  T record;
  std::memset(&record, 0, sizeof record);
  fixtures::CopyText(record.ContractId, id);
  record.Key = key;
  return record;
}

// Works the expected key out from the address of the loaded stock record, so it is valid only
// after LoadMarkets. KeyOf(2, 1) is the second row of the third market, a1409.
uint32_t KeyOf(int market, int index) { return static_cast<uint32_t>(STKPTR(&MarketDataList[market]->stockInfo[index])); }

// The explicit size keeps zero bytes and padding in the string, so the tests can address the
// record by offset.
std::string Bytes(const CContractInfo &info) { return std::string(reinterpret_cast<const char *>(&info), sizeof info); }

// Copied rather than cast, because a position inside a string need not be aligned for a double.
// The eight bytes from offset must lie within the string.
double DoubleAt(const std::string &bytes, size_t offset) {
  double value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

std::vector<std::string> Items(TComboBox *box) {
  std::vector<std::string> items;
  for (int i = 0; i < box->Items()->Count(); ++i) items.push_back(box->Items()->Strings(i));
  return items;
}

// Each test first writes Consign.ini and adds instruments, then calls Load and looks at the global
// table, lists and boxes. Since these are globals, SetUp and TearDown must leave nothing behind
// for the next test.
class ContractTableTest : public vcltest::VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    // Joined with the investor id, this leads to the same folder that Consign writes to.
    std::strcpy(UserPath, "..\\user\\");
    // A stock market, then two futures markets; the contracts of ZC and DL
    // are found by their trading codes.
    TempDir::Write("../cfg/Trading.ini", IniText({"[Option]"}));
    fixtures::WriteNameTable("SH", {MakeStock(0, "600000", "F")});
    fixtures::WriteNameTable("ZC", {MakeStock(0, "SR1405", "A"), MakeStock(0, "SR1409", "B")});
    fixtures::WriteTradingCodes("ZC", {"SR1405", "SR1409"});
    fixtures::WriteNameTable("DL", {MakeStock(0, "a1405", "C"), MakeStock(0, "a1409", "D"), MakeStock(0, "b1405", "E")});
    fixtures::WriteTradingCodes("DL", {"a1405", "a1409", "b1405"});
    // The order here fixes the market numbers used throughout: SH is 0, ZC is 1 and DL is 2.
    fixtures::LoadMarkets({MakeMarket(1000, 0, "SH", 8, 4, 930, 1500, {{10, "A", {}}}),
                           MakeMarket(2400, 1, "ZC", 8, 4, 900, 1500, {{100, "A", {}}}),
                           MakeMarket(2500, 1, "DL", 8, 4, 900, 1500, {{100, "A", {}}})});
    // SH stays unregistered, so 600000 serves as a code that exists in a market but is no futures
    // contract.
    RegisterFuturesMarket(1);
    RegisterFuturesMarket(2);

    g_investor = "8001";
    TraderApi.GetInvestor = FakeGetInvestor;
    // The program's hooks must be saved before they are emptied: TearDown puts them back, and the
    // last test runs with them. With empty hooks the settings are keyed by the full contract id.
    programHooks_ = ContractHooks;
    ContractHooks = ContractTableHooks{};
    form_ = new TForm(Application);
    dealBox_ = new TComboBox(form_);
    dealBox_->SetParent(form_);
    fastBox_ = new TComboBox(form_);
    fastBox_->SetParent(form_);
  }

  void TearDown() override {
    TraderApi = TraderApiTable{};
    ContractHooks = programHooks_;
    InstrumentFields.Clear();
    PositionList.Clear();
    ConditionOrders.Clear();
    ContractNames.Clear();
    // The count has to go back to 0 together with the table, because TableIds trusts it and one
    // test expects 0 when nothing was loaded.
    MemFree(ContractTable);
    ContractTable = nullptr;
    ContractCount = 0;
    VclTest::TearDown();
  }

  // Writes for investor 8001, whatever g_investor says at the time.
  static void Consign(std::initializer_list<const char *> lines) {
    TempDir::Write("../user/8001/Consign.ini", IniText(lines));
  }

  // The market is a position in MarketDataList, not a market code such as 2400.
  void Load(uint8_t market) { LoadConsignDefaults(market, dealBox_, fastBox_); }

  std::vector<std::string> TableIds() const {
    std::vector<std::string> ids;
    for (int i = 0; i < ContractCount; ++i) ids.push_back(ContractTable[i].ContractId);
    return ids;
  }

  // Members are destroyed in reverse order, so the market table's scope ends while the temporary
  // folder still exists.
  TempDir dir_;
  fixtures::MarketTableScope table_;
  ContractTableHooks programHooks_;
  TForm *form_ = nullptr;
  TComboBox *dealBox_ = nullptr;
  TComboBox *fastBox_ = nullptr;
};

TEST_F(ContractTableTest, RecordsHoldTheContractItsSettingsAndItsKeyAtTheirOffsets) {
  Consign({"[DefVol]", "a1409=5", "[DefCloseVol]", "a1409=2", "[DefaultHeage]", "a1409=1", "[AutoBuyStop]",
           "a1409=0,5,7", "[AutoSellStop]", "a1409=3,4,9"});
  InstrumentFields.Add(Instrument("a1409", "DCE", 10, 1.5));
  Load(2);
  ASSERT_EQ(ContractCount, 1);
  const std::string b = Bytes(ContractTable[0]);
  EXPECT_STREQ(b.c_str(), "a1409");
  // The id takes 32 bytes: five characters, then 27 zeros up to the exchange at offset 32.
  EXPECT_EQ(b.substr(5, 27), std::string(27, '\0'));
  EXPECT_STREQ(b.c_str() + 32, "DCE");
  EXPECT_EQ(DoubleAt(b, 40), 10.0);
  EXPECT_EQ(fixtures::U32At(b, 48), 5u);
  EXPECT_EQ(fixtures::U32At(b, 52), 2u);
  EXPECT_EQ(fixtures::U32At(b, 56), 1u);
  EXPECT_EQ(DoubleAt(b, 64), 1.5);
  // Buy stop "0,5,7": its switch is off, so its third number is 0.
  EXPECT_EQ(fixtures::U32At(b, 72), 0u);
  // Buy and sell values alternate: 72, 80 and 88 hold the three buy numbers, 76, 84 and 92 the
  // three sell numbers. The sell text "3,4,9" starts with a non-zero number, so its 9 is kept.
  EXPECT_EQ(fixtures::U32At(b, 76), 3u);
  EXPECT_EQ(fixtures::U32At(b, 80), 5u);
  EXPECT_EQ(fixtures::U32At(b, 84), 4u);
  EXPECT_EQ(fixtures::U32At(b, 88), 0u);
  EXPECT_EQ(fixtures::U32At(b, 92), 9u);
  EXPECT_EQ(fixtures::U32At(b, 96), KeyOf(2, 1));
  // The record goes to a file as it stands: its padding is zero.
  EXPECT_EQ(b.substr(60, 4), std::string(4, '\0'));
  EXPECT_EQ(b.substr(100, 4), std::string(4, '\0'));
}

TEST_F(ContractTableTest, MissingSettingsGiveTheDefaultsAndTheHookNamesTheKey) {
  // The settings stand under "a", not "a1405", so the first Load finds none of them and the second
  // finds them through the hook.
  Consign({"[DefVol]", "a=7", "[AutoBuyStop]", "a=4"});
  InstrumentFields.Add(Instrument("a1405", "DCE", 10, 1));
  Load(2);
  ASSERT_EQ(ContractCount, 1);
  EXPECT_EQ(ContractTable[0].DefaultVolume, 1);
  EXPECT_EQ(ContractTable[0].DefaultCloseVolume, 0);
  EXPECT_EQ(ContractTable[0].DefaultHedge, 0);
  EXPECT_EQ(ContractTable[0].BuyStopLoss, 0u);
  EXPECT_EQ(ContractTable[0].SellTakeProfit, 0u);

  // Contracts chosen by variety keep their settings under the letters.
  ContractHooks.settingKey = [](const CContractInfo &) { return std::string("a"); };
  // A second Load replaces the table instead of adding to it, so the count stays 1.
  Load(2);
  ASSERT_EQ(ContractCount, 1);
  EXPECT_EQ(ContractTable[0].DefaultVolume, 7);
  EXPECT_EQ(ContractTable[0].BuyStopLoss, 4u);
  EXPECT_EQ(ContractTable[0].BuyTakeProfit, 0u);
}

// Reading stops at the first part that is not a number followed by a comma, and the rest become 0:
// "9,,3" gives 9, 0, 0. Leading blanks are skipped, and a number too large is held at UINT32_MAX
// while reading goes on. The 7 of "0,5,7" survives here, so the 0 in the record is not the
// parser's doing.
TEST_F(ContractTableTest, StopSettingsReadAsThreeNumbers) {
  const struct {
    const char *text;
    uint32_t numbers[3];
  } cases[] = {
      {"0,5,7", {0, 5, 7}},     {"1,2", {1, 2, 0}},       {"", {0, 0, 0}},
      {"x,1,2", {0, 0, 0}},     {"4;5,6", {4, 0, 0}},     {" 1, 2,3", {1, 2, 3}},
      {"9,,3", {9, 0, 0}},      {"99999999999,1,2", {UINT32_MAX, 1, 2}},
  };
  for (const auto &c : cases) {
    // Starts from sevens so that a number the parser fails to write shows up.
    uint32_t numbers[3] = {7, 7, 7};
    ParseStopSetting(c.text, numbers);
    EXPECT_EQ(std::vector<uint32_t>(numbers, numbers + 3), std::vector<uint32_t>(c.numbers, c.numbers + 3))
        << c.text;
  }
}

TEST_F(ContractTableTest, TheTableIsSortedByKeyAndFillsBothBoxesWithoutUnknownContracts) {
  Consign({});
  std::vector<std::string> log;
  // Both hooks note a count as they run, which proves the order: the table is complete before the
  // settings are logged, and the box is filled before the shortcuts load.
  ContractHooks.logAutoStopSettings = [&] { log.push_back("log " + std::to_string(ContractCount)); };
  ContractHooks.loadOrderShortcuts = [&] { log.push_back("shortcuts " + std::to_string(dealBox_->Items()->Count())); };
  // This entry must be gone afterwards, as the box is refilled and not extended.
  dealBox_->Items()->Add("old");
  for (const char *id : {"b1405", "XX999", "SR1409", "a1405", "SR1405", "600000"})
    InstrumentFields.Add(Instrument(id, "X", 1, 1));
  // Loading for ZC still lists the DL contracts, since the table covers both registered futures
  // markets. Of six instruments, XX999 is in no market and 600000 only in the stock market, which
  // leaves four.
  Load(1);
  const std::vector<std::string> sorted = {"SR1405", "SR1409", "a1405", "b1405"};
  EXPECT_EQ(TableIds(), sorted);
  EXPECT_EQ(Items(dealBox_), sorted);
  EXPECT_EQ(Items(fastBox_), sorted);
  EXPECT_EQ(log, (std::vector<std::string>{"log 4", "shortcuts 4"}));
}

TEST_F(ContractTableTest, VarietiesListTheirFirstAndLastContracts) {
  Consign({});
  for (const char *id : {"a1405", "a1409", "b1405"}) InstrumentFields.Add(Instrument(id, "DCE", 1, 1));
  Load(2);
  ASSERT_EQ(ContractNames.GetCount(), 2);
  const ContractNameList &a = ContractNames.GetAt(0), &b = ContractNames.GetAt(1);
  EXPECT_STREQ(a.Name, "a");
  // First and Last are inclusive positions in ContractTable: a covers 0 to 1, b only 2.
  EXPECT_EQ(a.First, 0);
  EXPECT_EQ(a.Last, 1);
  EXPECT_STREQ(b.Name, "b");
  EXPECT_EQ(b.First, 2);
  EXPECT_EQ(b.Last, 2);

  // One variety only, named by the trading session.
  ContractHooks.varietyName = [](const CContractInfo &) { return std::string("白糖"); };
  Load(2);
  // Contracts are grouped by the name the hook returns, so one name for all three merges them into
  // a single entry ending at 2.
  ASSERT_EQ(ContractNames.GetCount(), 1);
  EXPECT_STREQ(ContractNames.GetAt(0).Name, "白糖");
  EXPECT_EQ(ContractNames.GetAt(0).Last, 2);
}

TEST_F(ContractTableTest, KeysOfPositionsAndConditionOrdersAreLookedUpAgain) {
  Consign({});
  InstrumentFields.Add(Instrument("SR1409", "CZCE", 10, 1));
  PositionList.Add(WithContract<InvestorPosition_Lite>("SR1409", 0xDEAD));
  PositionList.Add(WithContract<InvestorPosition_Lite>("XX999", 0xBEEF));
  // b1405 is not among the instruments and so not in the table, yet its key is renewed: the lookup
  // goes through the futures markets. A contract not found there keeps its old key.
  ConditionOrders.Add(WithContract<ConditionOrder>("b1405", 0xDEAD));
  ConditionOrders.Add(WithContract<ConditionOrder>("600000", 0xBEEF));
  Load(1);
  EXPECT_EQ(PositionList.GetAt(0).Key, KeyOf(1, 1));
  EXPECT_EQ(PositionList.GetAt(1).Key, 0xBEEFu);
  EXPECT_EQ(ConditionOrders.GetAt(0).Key, KeyOf(2, 2));
  EXPECT_EQ(ConditionOrders.GetAt(1).Key, 0xBEEFu) << "a stock is no futures contract";
}

TEST_F(ContractTableTest, WithoutAnInvestorOrForAStockMarketNothingChanges) {
  Consign({"[DefVol]", "SR1405=3"});
  InstrumentFields.Add(Instrument("SR1405", "CZCE", 10, 1));
  PositionList.Add(WithContract<InvestorPosition_Lite>("SR1405", 0xDEAD));
  // Each case spoils one condition and leaves the others good, so a failure points to a single
  // check.
  const struct {
    const char *what;
    bool bound;
    const char *investor;
    uint8_t market;
  } cases[] = {
      {"no plug-in", false, "8001", 1},
      {"nobody logged in", true, "", 1},
      {"a stock market", true, "8001", 0},
      {"a market that is not there", true, "8001", 9},
      {"an investor id that is no folder name", true, "..\\8001", 1},
  };
  for (const auto &c : cases) {
    // Refilled for each case, so that no case is judged by what an earlier one left in the box.
    dealBox_->Items()->Clear();
    dealBox_->Items()->Add("kept");
    TraderApi.GetInvestor = c.bound ? FakeGetInvestor : nullptr;
    g_investor = c.investor;
    Load(c.market);
    EXPECT_EQ(ContractCount, 0) << c.what;
    EXPECT_EQ(Items(dealBox_), std::vector<std::string>{"kept"}) << c.what;
    EXPECT_EQ(PositionList.GetAt(0).Key, 0xDEADu) << c.what;
  }
  // The same instrument and settings now load, which shows that the cases above were stopped by
  // their inputs and not by the data.
  TraderApi.GetInvestor = FakeGetInvestor;
  g_investor = "8001";
  Load(1);
  ASSERT_EQ(ContractCount, 1);
  EXPECT_EQ(ContractTable[0].DefaultVolume, 3);
}

}  // namespace

namespace {

// The main window rebuilds the table for the market of a name-table reply.
class ContractTableFrame : public frametest::FrameTest {};

TEST_F(ContractTableFrame, ANameTableReplyRebuildsTheTableAndTheDealBox) {
  std::strcpy(UserPath, "..\\user\\");
  TempDir::Write("../cfg/Trading.ini", IniText({"[Option]"}));
  fixtures::WriteNameTable("ZC", {MakeStock(0, "SR1405", "A")});
  fixtures::WriteTradingCodes("ZC", {"SR1405"});
  fixtures::MarketTableScope table;
  fixtures::LoadMarkets({MakeMarket(2400, 1, "ZC", 8, 4, 900, 1500, {{100, "A", {}}})});
  RegisterFuturesMarket(0);
  g_investor = "8001";
  TraderApi.GetInvestor = FakeGetInvestor;
  InstrumentFields.Add(Instrument("SR1405", "CZCE", 10, 1));

  frame_ = new TMFrame(Application);
  auto *box = new TComboBox(frame_);
  box->SetParent(frame_);
  // The box must be in place before the message is sent, because the handler fills it.
  frame_->XPComboBox8 = box;
  // SendMessageA returns only after the window has handled the message, so the results can be
  // checked at once.
  SendMessageA(frame_->Handle(), WM_INFO_REPLY, 51u << 16, 0);
  EXPECT_EQ(ContractCount, 1);
  EXPECT_EQ(Items(box), std::vector<std::string>{"SR1405"});

  // This test runs on the main window's fixture, so it does by hand the clean-up that
  // ContractTableTest has in TearDown.
  TraderApi = TraderApiTable{};
  InstrumentFields.Clear();
  MemFree(ContractTable);
  ContractTable = nullptr;
  ContractCount = 0;
}

}  // namespace

TEST_F(ContractTableTest, TheProgramsHooksKeyTheSettingsNameTheVarietiesAndReadTheShortcuts) {
  // Undoes the emptying in SetUp, so the program's own hooks are under test.
  ContractHooks = programHooks_;
  TempDir::Write("../cfg/usersetting.ini", IniText({"[Parameter]", "SelectContractTwice=1"}));
  // With SelectContractTwice=1 the volume is looked up under the letters: a1405 and a1409 both get
  // 3, and b1405 falls back to 1. The shortcut's contract is the part after the comma.
  Consign({"[DefVol]", "a=3", "[ShortCut]", "sc1=x,a1405"});
  for (const char *id : {"a1405", "a1409", "b1405"}) InstrumentFields.Add(Instrument(id, "DCE", 1, 1));
  Load(2);
  ASSERT_EQ(ContractCount, 3);
  EXPECT_EQ(ContractTable[0].DefaultVolume, 3);
  EXPECT_EQ(ContractTable[1].DefaultVolume, 3) << "both contracts of the key a";
  EXPECT_EQ(ContractTable[2].DefaultVolume, 1);
  ASSERT_GE(ContractNames.GetCount(), 1);
  // The program's name joins the letters with "C", the stock name of a1405, the variety's first
  // contract.
  EXPECT_STREQ(ContractNames.GetAt(0).Name, "a  C");
  ASSERT_EQ(OrderShortcuts.GetCount(), 1);
  EXPECT_STREQ(OrderShortcuts.GetAt(0).ContractId, "a1405");
  // TearDown does not clear this list, so the test does.
  OrderShortcuts.Clear();
}
