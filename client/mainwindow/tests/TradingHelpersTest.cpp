// The trading lists' sort orders, the order status texts and whether an
// order is active, the time texts, the close-today question, the blank
// stripper and the shell's default action.
#include "mainwindow/TradingHelpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "foundation/UtilData.h"
#include "mainwindow/ContractTable.h"
#include "marketdata/tests/MarketFixtures.h"
#include "platform/testing/TempDir.h"
#include "trading/TradeCommon.h"
#include "trading/TradeRecords.h"
#include "trading/TraderApi.h"

using fixtures::CopyText;

namespace {

// Checks the trading helpers one by one on hand-made records. Trade and Order clear a record and
// fill in the few fields a case needs, and Sorted runs a comparator through qsort so that a whole
// resulting order can be compared. The helpers read process-wide state (the sort settings, the
// TraderApi table, PATH), so a test that changes any of it restores or clears it before it ends.
template <class T>
T Zeroed() {
  T record;
  std::memset(&record, 0, sizeof record);
  return record;
}

Trade_Lite Trade(const char *time, const char *id = "1") {
  auto trade = Zeroed<Trade_Lite>();
  CopyText(trade.TradeTime, time);
  CopyText(trade.TradeId, id);
  return trade;
}

CVexoOrderField Order(char status, char action, int32_t traded = 0, const char *ref = "") {
  auto order = Zeroed<CVexoOrderField>();
  order.OrderStatus = status;
  order.SubmitStatus = action;
  order.VolumeTraded = traded;
  CopyText(order.OrderRef, ref);
  return order;
}

// The records sorted with the comparator, as the trading lists sort them.
template <class T>
std::vector<T> Sorted(std::vector<T> records, int (*compare)(const void *, const void *)) {
  // qsort moves records as raw bytes and leaves equal ones in no fixed order, so T must be plain
  // data and the sorted cases avoid ties.
  std::qsort(records.data(), records.size(), sizeof(T), compare);
  return records;
}

// Saves the night sort's two settings and restores them in the destructor, which also runs when an
// assertion ends a test early.
class NightTrade : public ::testing::Test {
 protected:
  NightTrade() : resort_(ResortTrade), begin_(BeginMinute) {}
  ~NightTrade() override {
    ResortTrade = resort_;
    BeginMinute = begin_;
    IsWxbxgSystem = 0;
  }
  uint8_t resort_;
  int32_t begin_;
};

TEST_F(NightTrade, TradesOfTheNightSessionComeBeforeTheDayThatFollows) {
  const struct {
    uint8_t resort;
    std::vector<std::string> order;
  } cases[] = {
      {1, {"20:30:00", "21:00:00", "09:00:00"}},
      {0, {"09:00:00", "20:30:00", "21:00:00"}},
  };
  // 1200 minutes is 20:00. With ResortTrade 1, 20:30 (1230) and 21:00 (1260) lie past it and sort
  // before 09:00 (540); with 0 the clock alone decides.
  BeginMinute = 1200;
  for (const auto &c : cases) {
    ResortTrade = c.resort;
    std::vector<std::string> times;
    for (const Trade_Lite &t : Sorted<Trade_Lite>({Trade("21:00:00"), Trade("09:00:00"), Trade("20:30:00")}, CompareTradesByTime))
      times.emplace_back(t.TradeTime, strnlen(t.TradeTime, sizeof t.TradeTime));
    EXPECT_EQ(times, c.order) << "ResortTrade " << int(c.resort);
  }
  // Equal times go by trade id; a full time field needs no terminator.
  ResortTrade = 1;
  // Trade id "12" must follow "9", so ids count as numbers; as text '1' would come first.
  const Trade_Lite a = Trade("21:00:00", "12"), b = Trade("21:00:00", "9");
  EXPECT_GT(CompareTradesByTime(&a, &b), 0);
  Trade_Lite full = Trade("21:00:00", "1"), other = Trade("21:00:00", "1");
  std::memset(full.TradeTime, '9', sizeof full.TradeTime);
  std::memset(other.TradeTime, '9', sizeof other.TradeTime);
  EXPECT_EQ(CompareTradesByTime(&full, &other), 0);
}

TEST_F(NightTrade, OrderReferencesAreNumbersUnlessTheTradeSystemIsWXBXG) {
  auto refs = [](const std::vector<CVexoOrderField> &orders) {
    std::vector<std::string> out;
    for (const CVexoOrderField &o : Sorted(orders, CompareOrdersByRef)) out.emplace_back(o.OrderRef);
    return out;
  };
  const std::vector<CVexoOrderField> orders = {Order('3', '3', 0, "10"), Order('3', '3', 0, "9"),
                                               Order('3', '3', 0, " -1")};
  EXPECT_EQ(refs(orders), (std::vector<std::string>{" -1", "9", "10"}));
  // Twelve digits: their difference does not fit 32 bits.
  const std::vector<CVexoOrderField> wide = {Order('3', '3', 0, "300000000001"), Order('3', '3', 0, "1"),
                                             Order('3', '3', 0, "100000000000")};
  EXPECT_EQ(refs(wide), (std::vector<std::string>{"1", "100000000000", "300000000001"}));
  IsWxbxgSystem = 1;
  // Now compared as text: the blank sorts before '1' and '1' before '9', so "10" precedes "9".
  EXPECT_EQ(refs(orders), (std::vector<std::string>{" -1", "10", "9"}));
}

TEST(TradingSorts, PositionsTransfersAndContracts) {
  auto position = [](const char *id, int16_t first, int16_t second) {
    auto p = Zeroed<InvestorPosition_Lite>();
    CopyText(p.ContractId, id);
    // Each copy writes a 16-bit number at the field's address; SortWord1() and SortWord2() give
    // the pair back, so (2, 1) prints as "21".
    std::memcpy(&p.Direction, &first, sizeof first);
    std::memcpy(&p.DateKind, &second, sizeof second);
    return p;
  };
  std::vector<std::string> got;
  for (const auto &p : Sorted<InvestorPosition_Lite>({position("SR1409", 0, 0), position("a1405", 2, 1), position("A1405", 1, 5),
                               position("a1405", 2, 0)},
                              ComparePositions))
    got.push_back(std::string(p.ContractId) + " " + std::to_string(p.SortWord1()) + std::to_string(p.SortWord2()));
  // Letter case is ignored: by byte value 'S' precedes 'a', and SR1409 would not be last. Equal
  // ids go by the first word, then the second.
  EXPECT_EQ(got, (std::vector<std::string>{"A1405 15", "a1405 20", "a1405 21", "SR1409 00"}));

  auto transfer = [](const char *text) {
    auto t = Zeroed<CVexoTransferDetailField>();
    CopyText(t.ApplyTime, text);
    return t;
  };
  const auto x = transfer("abc"), y = transfer("ABD"), z = transfer("ABC");
  EXPECT_LT(CompareTransferDetails(&x, &y), 0);
  EXPECT_EQ(CompareTransferDetails(&x, &z), 0);

  // Market, then class, then instrument index: each as an unsigned number.
  auto contract = [](uint8_t market, uint8_t cls, uint16_t index) {
    auto c = Zeroed<CContractInfo>();
    // Market fills bits 0 to 7, class 8 to 15 and index 16 to 31. Comparing whole keys would let
    // the index decide: (2, 0, 1) is 65538 and (1, 3, 7) is 459521, yet market 1 must come first.
    c.Key = market | cls << 8 | static_cast<uint32_t>(index) << 16;
    return c;
  };
  std::vector<uint32_t> keys;
  for (const auto &c : Sorted<CContractInfo>({contract(2, 0, 1), contract(1, 200, 0), contract(1, 3, 40000), contract(1, 3, 7),
                               contract(0, 255, 65535)},
                              CompareContractsByKey))
    keys.push_back(c.Key);
  EXPECT_EQ(keys, (std::vector<uint32_t>{contract(0, 255, 65535).Key, contract(1, 3, 7).Key, contract(1, 3, 40000).Key,
                                         contract(1, 200, 0).Key, contract(2, 0, 1).Key}));
}

TEST(TimeTexts, MinutesAndTheShiftedFirstDigit) {
  // Text before the first digit is skipped and seconds are ignored: " t 7:5" gives 7 * 60 + 5 =
  // 425. A missing minute counts as 0, and so does a text without digits.
  const struct {
    const char *text;
    int minutes;
  } minutes[] = {
      {"20:15:03", 1215}, {"09:00:00", 540}, {" t 7:5", 425}, {"", 0}, {"abc", 0}, {"12", 720}, {"12:", 720},
  };
  for (const auto &c : minutes) EXPECT_EQ(TimeTextToMinutes(c.text), c.minutes) << c.text;

  // The amount is added to the first digit's byte and wraps at 256: '2' is 50, and 50 + 253 - 256
  // = 47, which is '/'. Without a digit the text stays as it is.
  const struct {
    const char *text;
    int amount;
    const char *shifted;
  } shifts[] = {
      {"21:00:00", 253, "/1:00:00"}, {" 09:30", 1, " 19:30"}, {"none", 5, "none"}, {"", 5, ""},
  };
  for (const auto &c : shifts) {
    char text[16];
    std::strcpy(text, c.text);
    ShiftTimeText(text, c.amount);
    EXPECT_STREQ(text, c.shifted) << c.text;
  }
}

TEST(OrderStatus, EveryRowOfTheTable) {
  const struct {
    char status, action;
    int32_t traded;
    const char *text;
    int active;
  } rows[] = {
      {'0', '9', 0, "已成交", 0},
      {'1', '1', 1, "部分成交，申请撤单", 1},
      {'1', '2', 1, "部分成交，申请修改", 1},
      {'1', '5', 1, "部分成交，拒绝撤单", 1},
      {'1', '6', 1, "部分成交，拒绝修改", 1},
      {'1', '0', 1, "部分成交", 1},
      {'2', '1', 1, "部分成交 (NQ)", 1},
      {'3', '0', 0, "正在申报", 1},
      {'3', '1', 0, "未成交，申请撤单", 1},
      {'3', '2', 0, "未成交，申请修改", 1},
      {'3', '3', 0, "已申报，未成交", 1},
      {'3', '5', 0, "未成交，拒绝撤单", 1},
      {'3', '6', 0, "未成交，拒绝修改", 1},
      {'3', '4', 0, "未成交 (Q)", 1},
      {'4', '4', 0, "拒绝申报", 0},
      {'4', '0', 0, "未成交 (NQ)", 1},
      {'5', '0', 0, "未成交，已撤单", 0},
      {'5', '0', 2, "部分成交，已撤单", 0},
      {'a', '0', 0, "正在申报", 1},
      {'p', '0', 0, "等待申报", 1},
      {'x', '0', 0, "未知", 1},
  };
  // The status picks the text and the action refines it. Status '5' also looks at the traded
  // volume: 0 is a plain cancel, 2 a partly filled one. An unknown status still counts as active.
  for (const auto &r : rows) {
    const CVexoOrderField order = Order(r.status, r.action, r.traded);
    char text[kOrderStatusTextSize];
    // Filled with 'Z' so that a text written without its terminator would fail the comparison.
    std::memset(text, 'Z', sizeof text);
    EXPECT_EQ(GetOrderStatusText(&order, text), text);
    EXPECT_STREQ(text, r.text) << r.status << r.action;
    EXPECT_EQ(IsOrderActive(&order), r.active) << r.status << r.action;
  }
}

// Answers 7 rather than 1 to show that NeedsCloseToday turns any such nonzero answer into 1.
int32_t WINAPI CloseTodayOnShfe(const char *exchange) { return std::strcmp(exchange, "SHFE") == 0 ? 7 : 0; }

TEST(CloseToday, OnlyTheBoundPlugInAnswers) {
  TraderApi.ProcessCloseToday = nullptr;
  EXPECT_EQ(NeedsCloseToday("SHFE"), 0);
  TraderApi.ProcessCloseToday = CloseTodayOnShfe;
  EXPECT_EQ(NeedsCloseToday("SHFE"), 1);
  EXPECT_EQ(NeedsCloseToday("DCE"), 0);
  TraderApi.ProcessCloseToday = nullptr;
}

TEST(StripBlanks, KeepsTheOtherCharactersInOrder) {
  EXPECT_STREQ(StripBlanks("  1 2.5 0  "), "12.50");
  EXPECT_STREQ(StripBlanks("白 糖"), "白糖");
  EXPECT_STREQ(StripBlanks("   "), "");
  EXPECT_STREQ(StripBlanks(nullptr), "");
  const std::string longText(2000, 'x');
  EXPECT_EQ(std::strlen(StripBlanks(longText.c_str())), 511u);
}

TEST(ShellRun, OpensOnlyWebAddressesAsOneArgument) {
  platform::testing::TempDir dir;
  const std::string opened = (dir.Root() / "opened.txt").string();
  const std::string bin = (dir.Root() / "path").string();
  // Stands in for the desktop's opener and appends its argument count and first argument to a
  // file, so the test can see how it was called.
  platform::testing::TempDir::Write(bin + "/xdg-open", "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" + opened + "'\n");
  chmod((bin + "/xdg-open").c_str(), 0755);
  const std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
  // With only this directory on PATH, a lookup of xdg-open finds the script and no real browser
  // starts.
  setenv("PATH", bin.c_str(), 1);
  platform::testing::TempDir::Write("../notice.txt", "a document of the installation tree");
  for (const char *path : {"calc.exe", "..\\tools\\x.exe", "file:///etc/passwd", "cmd /c del x", "", "..\\notice.txt"})
    ShellRun(path);
  ShellRun(nullptr);
  // The blank, ';' and "$(id)" would be split or expanded on a shell command line; the count 1 and
  // the unchanged text show a single argument.
  ShellRun("https://example.com/open?a=1 b;$(id)");
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The script runs in another process, so its file is polled, for at most ten seconds.
  while (text.empty() && std::chrono::steady_clock::now() < deadline) {
    text = platform::testing::TempDir::Read(opened);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  setenv("PATH", oldPath.c_str(), 1);
  EXPECT_EQ(text, "1|https://example.com/open?a=1 b;$(id)\n");
}

}  // namespace
