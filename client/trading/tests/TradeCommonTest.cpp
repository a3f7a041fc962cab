/*
 * Checks the small trading helpers that turn codes into words and records into rows: price
 * trimming, offset and hedge wording, contract names, lite trade and position records, and the two
 * shortcut lists. The helpers take their input from global flags, the TraderApi table and ini
 * files, so a test sets those first and then calls the helper. The fixture loads one market whose
 * two instruments give the contract keys, and puts the globals back after each test. The shortcut
 * tests go through files in the folder of investor 8001 and compare list and file after each load
 * or save.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/FencedHeap.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockKeys.h"
#include "marketdata/TMarketData.h"
#include "marketdata/tests/MarketFixtures.h"
#include "trading/Shortcuts.h"
#include "trading/TradeCommon.h"
#include "trading/TraderApi.h"
#include "trading/tests/TradingFixture.h"

namespace {

using fixtures::IniText;
using fixtures::MakeMarket;
using fixtures::MakeStock;
using trading_test::TempDir;

// Clears 16 bytes before the copy, so the caller's buffer must be at least that long. The other
// two arguments are left untouched.
int32_t WINAPI Investor8001(char *, char *investor, char *) {
  std::memset(investor, 0, 16);
  std::strcpy(investor, "8001");
  return 0;
}

// One futures market DL whose contracts have names; the investor 8001.
class TradeCommon : public trading_test::TradingFixture {
 protected:
  // The names and trading codes are written before the market is loaded, and the market is
  // registered last. Their order fixes the indexes used below: 0 is a1405, 1 is IF2406.
  void SetUp() override {
    TradingFixture::SetUp();
    fixtures::WriteNameTable("DL", {MakeStock(0, "a1405", "豆一1405"), MakeStock(0, "IF2406", "沪深 300")});
    fixtures::WriteTradingCodes("DL", {"a1405", "IF2406"});
    fixtures::LoadMarkets({MakeMarket(2500, 1, "DL", 8, 4, 900, 1500, {{100, "A", {}}})});
    RegisterFuturesMarket(0);
    TraderApi.GetInvestor = Investor8001;
    IsForlinkSystem = IsWxbxgSystem = CloseYesterdayWords = 0;
  }
  void TearDown() override {
    // The whole table is replaced, so no function a test put in it reaches the next test.
    TraderApi = TraderApiTable{};
    IsForlinkSystem = IsWxbxgSystem = CloseYesterdayWords = 0;
    OrderShortcuts.Clear();
    OptionShortcuts.Clear();
    // Pointer and count are reset together with the free; otherwise a later lookup would walk
    // freed memory.
    MemFree(ContractTable);
    ContractTable = nullptr;
    ContractCount = 0;
    TradingFixture::TearDown();
  }
  static void Twice(bool on) {
    // Writes the file anew on each call. The tests call a helper right after it, with no reload
    // step between.
    Shipped("usersetting.ini", std::string("[Parameter]\r\nSelectContractTwice=") + (on ? "1" : "0") + "\r\n");
  }
  // The zeroed struct and the copy of at most size - 1 characters keep ContractId terminated. The
  // default key is the one a row gets when its contract is unknown.
  static CContractInfo Contract(const char *id, uint32_t key = 0xFFFFFFFFu) {
    CContractInfo c;
    std::memset(&c, 0, sizeof c);
    std::strncpy(c.ContractId, id, sizeof c.ContractId - 1);
    c.Key = key;
    return c;
  }
  // The key comes from the address of the instrument's slot in the loaded market, so it has to be
  // computed after SetUp and not kept across tests.
  static uint32_t KeyOf(int index) { return static_cast<uint32_t>(STKPTR(&MarketDataList[0]->stockInfo[index])); }
  fixtures::MarketTableScope table_;
};

// Zeros go only behind a decimal point: "1200" stays whole. With two or three zeros the point goes
// too, "3.00" to "3", but a single zero leaves it, "7.0" to "7.", and so does a text without a
// whole part, ".00" to ".". A negative zero loses its sign.
TEST_F(TradeCommon, TrimPriceText) {
  struct {
    const char *in, *out;
  } cases[] = {{"12.500", "12.5"}, {"12.000", "12"}, {"-0.00", "0"}, {"-0.000", "0"},  {"7.0", "7."},
               {"1200", "1200"},   {"3.00", "3"},   {".00", "."},  {"10.10", "10.1"}, {"", ""}};
  for (const auto &c : cases) {
    char text[16] = {};
    std::strcpy(text, c.in);
    TrimPriceText(text);
    EXPECT_STREQ(text, c.out) << c.in;
  }
}

// All eight flag combinations. Either system flag changes the opening word and the today word; the
// older word depends on forlink alone. With the yesterday flag the closing word equals the older
// one, as in {1, 0, 1} where both are "平昨"; without it, wxbxg picks "平仓" over "转让". Flag '6' reads
// the same throughout.
TEST_F(TradeCommon, OffsetWordsFollowTheTradeSystemFlags) {
  struct {
    uint8_t forlink, wxbxg, yesterday;
    const char *open, *close, *today, *older, *todayFirst;
  } cases[] = {
      {0, 0, 0, "订立", "转让", "转今", "转昨", "转今优先"}, {0, 0, 1, "订立", "转昨", "转今", "转昨", "转今优先"},
      {1, 0, 0, "开仓", "转让", "平今", "平昨", "转今优先"}, {1, 0, 1, "开仓", "平昨", "平今", "平昨", "转今优先"},
      {0, 1, 0, "开仓", "平仓", "平今", "转昨", "转今优先"}, {0, 1, 1, "开仓", "转昨", "平今", "转昨", "转今优先"},
      {1, 1, 0, "开仓", "平仓", "平今", "平昨", "转今优先"}, {1, 1, 1, "开仓", "平昨", "平今", "平昨", "转今优先"},
  };
  for (const auto &c : cases) {
    IsForlinkSystem = c.forlink;
    IsWxbxgSystem = c.wxbxg;
    CloseYesterdayWords = c.yesterday;
    const std::string what = std::to_string(c.forlink) + std::to_string(c.wxbxg) + std::to_string(c.yesterday);
    EXPECT_STREQ(OffsetFlagName('0'), c.open) << what;
    EXPECT_STREQ(OffsetFlagName('2'), c.open) << what << " any other flag";
    EXPECT_STREQ(OffsetFlagName('1'), c.close) << what;
    EXPECT_STREQ(OffsetFlagName('3'), c.today) << what;
    EXPECT_STREQ(OffsetFlagName('4'), c.older) << what;
    EXPECT_STREQ(OffsetFlagName('6'), c.todayFirst) << what;
  }
}

// The setting matters only while wxbxg is off: the last two rows are equal. With both off, '2' is
// "套利" and its short form is one character behind two blanks.
TEST_F(TradeCommon, HedgeWordsFollowWxbxgAndShowDingjinCangdan) {
  struct {
    uint8_t wxbxg;
    const char *dingjin;
    const char *arbitrage, *arbitrageShort, *hedge, *hedgeShort, *other;
  } cases[] = {
      {0, "0", "套利", "  套", "保值", "  保", "投机"},
      {0, "1", "仓单", "仓单", "保值", "  保", "定金"},
      {1, "0", "仓单", "仓单", "保值", "  保", "订金"},
      {1, "1", "仓单", "仓单", "保值", "  保", "订金"},
  };
  for (const auto &c : cases) {
    IsWxbxgSystem = c.wxbxg;
    User("usersetting.ini", std::string("[Trade]\r\nShowDingjinCangdan=") + c.dingjin + "\r\n");
    const std::string what = std::to_string(c.wxbxg) + c.dingjin;
    EXPECT_STREQ(HedgeFlagName('2'), c.arbitrage) << what;
    EXPECT_STREQ(HedgeFlagShortName('2'), c.arbitrageShort) << what;
    EXPECT_STREQ(HedgeFlagName('3'), c.hedge) << what;
    EXPECT_STREQ(HedgeFlagShortName('3'), c.hedgeShort) << what;
    // An unknown flag falls to the last word, and there the long and the short name agree.
    for (char other : {'1', '0', 'x'}) {
      EXPECT_STREQ(HedgeFlagName(other), c.other) << what;
      EXPECT_STREQ(HedgeFlagShortName(other), c.other) << what;
    }
  }
}

// With the setting on, the name keeps the letters of the code and the instrument name without its
// digits: "IF2406" and "沪深 300" give "IF 沪深". The key loses its four digits only in codes of the
// usual length, so "IF24061" stays whole although its name is "IF". A thirteen-character code is
// named "其它".
TEST_F(TradeCommon, VarietyNamesAndSettingKeys) {
  struct {
    bool twice;
    const char *id;
    int instrument;  // -1: none
    const char *name, *key;
  } cases[] = {
      {false, "a1405", 0, "a1405 豆一1405", "a1405"},
      {true, "a1405", 0, "a  豆一", "a"},  // one letter: a second blank
      {true, "IF2406", 1, "IF 沪深", "IF"},
      {false, "IF2406", 1, "IF2406 沪深 300", "IF2406"},
      {true, "IF24061", -1, "IF", "IF24061"},  // seven characters: the key whole
      {false, "abcdefghijklm", 0, "其它", "abcdefghijklm"},
      {true, "a1405", -1, "a", "a"},  // no instrument: the code alone
  };
  for (const auto &c : cases) {
    Twice(c.twice);
    const CContractInfo contract = Contract(c.id, c.instrument < 0 ? 0xFFFFFFFFu : KeyOf(c.instrument));
    char name[32];
    // Filled with 'x' so that a missing terminator would show in the comparison.
    std::memset(name, 'x', sizeof name);
    FormatContractVarietyName(contract, name);
    EXPECT_STREQ(name, c.name) << c.id << " " << c.twice;
    EXPECT_STREQ(ContractSettingKey(contract), c.key) << c.id << " " << c.twice;
  }
}

TEST_F(TradeCommon, TradesPositionsAndTheContractLookup) {
  CVexoTradeField t;
  std::memset(&t, 0, sizeof t);
  std::strcpy(t.ContractID, "a1405");
  std::strcpy(t.OrderRef, "17");
  std::strcpy(t.TradeID, "T3");
  std::strcpy(t.OrderNumber, "N9");
  std::strcpy(t.TradeTime, "21:05:00");
  t.Direction = '1';
  t.OffsetFlag = '3';
  t.HedgeFlag = '2';
  t.TradePrice = 4000;
  t.Volume = 5;
  // Not zero on purpose: the lite record is cleared before the call, so a 0 there afterwards shows
  // that this value was not carried over.
  t.CloseProfit = 99;
  Trade_Lite lite;
  std::memset(&lite, 0, sizeof lite);
  MakeTradeLite(&lite, t);
  EXPECT_STREQ(lite.ContractId, "a1405");
  EXPECT_STREQ(lite.OrderRef, "17");
  EXPECT_STREQ(lite.TradeId, "T3");
  EXPECT_STREQ(lite.OrderNumber, "N9");
  EXPECT_STREQ(lite.TradeTime, "21:05:00");
  EXPECT_EQ(lite.Direction, '1');
  EXPECT_EQ(lite.OffsetFlag, '3');
  EXPECT_EQ(lite.HedgeFlag, '2');
  EXPECT_EQ(lite.Price, 4000);
  EXPECT_EQ(lite.Volume, 5);
  EXPECT_EQ(lite.CloseProfit, 0) << "not the trade event's";

  CVexoPositionField p;
  std::memset(&p, 'z', sizeof p);  // the contract fills its field
  // Copies no terminator, so the code runs on into the 'z' bytes. The row built from it has to end
  // its own text at index 31 and finds no such contract.
  std::memcpy(p.ContractID, "a1405", 5);
  p.PosDirection = '3';
  p.HedgeFlag = '1';
  p.Volume = 4;
  p.OpenAvgPrice = 10;
  p.HoldAvgPrice = 11;
  p.RefPrice = 1.5;
  std::strcpy(p.ExtraText, "20240603");
  std::strcpy(p.ExtraText2, "T77");
  p.ExtraInt = 2;
  p.ExtraAmount = 12.5;
  InvestorPosition_Lite row(p);
  EXPECT_EQ(row.ContractId[31], '\0');
  EXPECT_EQ(std::string(row.ContractId, 5), "a1405");
  // Ending the code after five characters makes it "a1405" again; a row built now gets the
  // instrument's key, while the earlier one keeps the unknown key.
  p.ContractID[5] = '\0';
  EXPECT_EQ(InvestorPosition_Lite(p).Key, KeyOf(0)) << "found by trading code";
  EXPECT_EQ(row.Key, 0xFFFFFFFFu) << "an unknown contract";
  EXPECT_EQ(row.Direction, '3');
  EXPECT_EQ(row.DateKind, 0);
  EXPECT_EQ(row.Volume, 4);
  EXPECT_EQ(row.FrozenVolume, 0);
  EXPECT_EQ(row.PassVolume, 0);
  EXPECT_EQ(row.OpenAvgPrice, 10);
  // The older averages start out equal to the position's own open and hold averages.
  EXPECT_EQ(row.OlderOpenAvgPrice, 10);
  EXPECT_EQ(row.HoldAvgPrice, 11);
  EXPECT_EQ(row.OlderHoldAvgPrice, 11);
  EXPECT_EQ(row.Stops, nullptr);
  EXPECT_STREQ(row.ExtraText, "20240603");
  EXPECT_STREQ(row.ExtraText2, "T77");
  // From here the fields change names: RefPrice becomes RefFactor, ExtraInt the TodayVolume and
  // ExtraAmount the TodayPrice.
  EXPECT_EQ(row.RefFactor, 1.5);
  EXPECT_EQ(row.TodayVolume, 2);
  EXPECT_EQ(row.TodayPrice, 12.5);

  // Has to come from MemAlloc, because TearDown gives it back with MemFree.
  ContractTable = static_cast<CContractInfo *>(MemAlloc(2 * sizeof(CContractInfo)));
  ContractTable[0] = Contract("SR1405");
  ContractTable[1] = Contract("a1405");
  ContractCount = 2;
  // The lookup ignores case but wants the whole code, so the prefix "a14" finds nothing.
  EXPECT_EQ(FindContractInfo("A1405"), &ContractTable[1]);
  EXPECT_EQ(FindContractInfo("a14"), nullptr);
}

TEST_F(TradeCommon, OrderShortcutsSkipAValueWithoutAContractAndSaveBack) {
  // Only sc1 and sc3 load: sc2 has no comma, sc4 nothing behind its comma, and sc6 follows a
  // missing sc5. The bad sc2 does not end the load.
  User("8001/Consign.ini", "[ShortCut]\r\nsc1=a,a1405\r\nsc2=bb\r\nsc3=c,IF2406\r\nsc4=d,\r\nsc6=e,x\r\n");
  LoadOrderShortcuts();
  ASSERT_EQ(OrderShortcuts.GetCount(), 2);
  EXPECT_STREQ(OrderShortcuts.GetAt(0).ShortCode, "a");
  EXPECT_STREQ(OrderShortcuts.GetAt(0).ContractId, "a1405");
  EXPECT_STREQ(OrderShortcuts.GetAt(1).ShortCode, "c");
  EXPECT_STREQ(OrderShortcuts.GetAt(1).ContractId, "IF2406");
  SaveOrderShortcuts();
  // Still two entries afterwards: a load replaces the list instead of adding to it.
  LoadOrderShortcuts();
  EXPECT_EQ(OrderShortcuts.GetCount(), 2);
  OrderShortcuts.Clear();
  // Saving an empty list must take the old keys out of the file, while the section heading stays.
  SaveOrderShortcuts();
  const std::string text = TempDir::Read("../user/8001/Consign.ini");
  EXPECT_NE(text.find("[ShortCut]"), std::string::npos) << text;
  EXPECT_EQ(text.find("sc"), std::string::npos) << text;
}

TEST_F(TradeCommon, OptionShortcutsStartWithTheNineDefaultsWrittenWithZeroPadding) {
  std::filesystem::create_directories("../user/8001");
  LoadOptionShortcuts();
  // The first load writes the defaults; this one reads them back and must not append.
  LoadOptionShortcuts();
  ASSERT_EQ(OptionShortcuts.GetCount(), 9) << "two loads, nine shortcuts";
  // Eight bytes a record: number, choice character, two padding bytes, then the amount as a
  // little-endian 32-bit integer. So 4, '2', 0, 0, 2, 0, 0, 0 is shortcut 4 with choice '2' and
  // amount 2.
  const char expected[] = {0, '1', 0, 0, 0, 0, 0, 0, 1, '3', 0, 0, 1, 0, 0, 0, 2, '1', 0, 0, 0, 0, 0, 0,
                           3, '3', 0, 0, 1, 0, 0, 0, 4, '2', 0, 0, 2, 0, 0, 0, 5, '1', 0, 0, 0, 0, 0, 0,
                           6, '2', 0, 0, 0, 0, 0, 0, 7, '3', 0, 0, 0, 0, 0, 0, 8, '4', 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(TempDir::Read("../user/8001/OptionShortcut.dat"), std::string(expected, sizeof expected));
  char choice = 0;
  int32_t amount = -1;
  FindOptionShortcut(4, &choice, &amount);
  EXPECT_EQ(choice, '2');
  EXPECT_EQ(amount, 2);
  // An unknown number sets the choice to 0, and the amount pointer may be null.
  FindOptionShortcut(9, &choice, nullptr);
  EXPECT_EQ(choice, 0);
  // Whatever the padding holds in memory, the file gets zeros.
  std::memset(OptionShortcuts.GetAt(0).padding, 0xCC, 2);
  // Number 9 is new, so a tenth record is appended and the file saved at once: 10 * 8 = 80 bytes,
  // with the new record at offset 72.
  SetOptionShortcut(9, '5', 7);
  const std::string bytes = TempDir::Read("../user/8001/OptionShortcut.dat");
  ASSERT_EQ(bytes.size(), 80u);
  EXPECT_EQ(bytes.substr(2, 2), std::string(2, '\0'));
  // Two literals, since in one the hex escape would take the 5 as a further digit.
  EXPECT_EQ(bytes.substr(72, 2), "\x09" "5");
  TempDir::Write("../user/8001/OptionShortcut.dat", bytes + "abc");  // a torn last record
  LoadOptionShortcuts();
  EXPECT_EQ(OptionShortcuts.GetCount(), 10);
}

// A file that is there but cannot be read is never written over: the
// defaults serve in memory, and a change is not saved.
TEST_F(TradeCommon, AnOptionShortcutFileThatFailsToReadIsNotWrittenOver) {
  // A name that is there but is no file one can read (a link to a folder
  // stands in for a file without read access, which root would read).
  std::filesystem::create_directories("../user/8001/elsewhere");
  // The target is relative to the link's own folder, so it names the folder just created.
  std::filesystem::create_directory_symlink("elsewhere", "../user/8001/OptionShortcut.dat");
  LoadOptionShortcuts();
  EXPECT_EQ(OptionShortcuts.GetCount(), 9);
  SetOptionShortcut(4, '3', 5);
  // 0 tells that nothing was saved; the link must still be there afterwards.
  EXPECT_EQ(SaveOptionShortcuts(), 0);
  EXPECT_TRUE(std::filesystem::is_symlink("../user/8001/OptionShortcut.dat"));
  // Removes the link itself, not the folder it points to.
  std::filesystem::remove("../user/8001/OptionShortcut.dat");
  LoadOptionShortcuts();  // gone now: the defaults are written
  EXPECT_EQ(TempDir::Read("../user/8001/OptionShortcut.dat").size(), 72u);
}

}  // namespace
