// The query page's "查询" by its tab's kind with each kind's checks, and the
// openable volume's interval per contract and its price by the word.
#include "tradelists/tests/TradingAreaFixture.h"

namespace {

using namespace areatest;

TEST_F(TradingAreaCommandsTest, TheQueryPagesKindsWithTheirChecks) {
  std::string items = "[chaxun]\r\n";
  const char *const kItems[] = {"资金状况", "结算单", "持仓明细", "历史成交", "交易统计", "出入金", "修改密码"};
  // The settings and the tabs get the same names in the same order, so tab index i stands for Item
  // i + 1. An index in the cases below thus picks its kind: 3 is "历史成交" and 5 is "出入金".
  for (int i = 0; i < 7; ++i) items += "Item" + std::to_string(i + 1) + "=" + kItems[i] + "\r\n";
  TempDir::Write("../cfg/usersetting.ini", items);
  SettleQueryPage page(panel_->XPTabControl2);
  for (const char *item : kItems) page.XPTabControl2->Tabs()->Add(item);
  commands_->Query = &page;
  // Static, so that the lambdas below can reach it without a capture and still convert to plain
  // function pointers. It outlives the test body and is therefore cleared at once.
  static std::vector<std::string> sent;
  sent.clear();
  TraderApi.GetTradeDate = [](char *date) -> int32_t {
    std::strcpy(date, "20240301");
    return 0;
  };
  TraderApi.QueryTradingAccount = [](const char *d, int32_t w) -> int32_t {
    sent.push_back(std::string("funds ") + d + " " + std::to_string(w));
    return 0;
  };
  TraderApi.QuerySettlementInfo = [](const char *d, int32_t kind, int32_t w) -> int32_t {
    sent.push_back(std::string("settle ") + d + " " + std::to_string(kind) + " " + std::to_string(w));
    return 0;
  };
  TraderApi.QueryTrade = [](const char *a, const char *b, int32_t w) -> int32_t {
    sent.push_back(std::string("trades ") + a + " " + b + " " + std::to_string(w));
    return 0;
  };
  TraderApi.QueryTradeStatistics = [](const char *a, const char *b) -> int32_t {
    sent.push_back(std::string("statistics ") + a + " " + b);
    return 0;
  };
  // Fails with 3, the number expected in brackets in the last case's message. It records nothing,
  // so that case expects no request in sent.
  TraderApi.QueryMoneyHistory = [](const char *, const char *) -> int32_t { return 3; };
  bool open = false;
  commands_->Link.anyExchangeOpen = [&open] { return open; };

  struct Case {
    int tab;
    bool open;
    const char *start, *end;
    const char *status;
    TColor color;
    const char *sent;  // the last request, or "" for none
  };
  // Funds go by the start date and the settlement by the end date. Past trades end no later than
  // the trade date, so 20240310 is sent as 20240301. A refusal sends nothing and is told in red,
  // whether it comes from an open session or from a start after the end.
  const Case cases[] = {
      {0, false, "20240229", "20240301", "正在查询资金状况...", clBlue, "funds 20240229 0"},
      {1, false, "20240229", "20240301", "正在查询结算单...", clBlue, "settle 20240301 1 0"},
      {3, true, "20240201", "20240229", "交易时段内不允许查询历史成交。", clRed, ""},
      {3, false, "20240229", "20240201", "查询失败，起始日期应小于等于结束日期。", clRed, ""},
      {3, false, "20240201", "20240310", "正在查询历史成交...", clBlue, "trades 20240201 20240301 0"},
      {4, true, "20240201", "20240229", "交易时段内不允许查询交易统计。", clRed, ""},
      {4, false, "20240201", "20240229", "正在查询交易统计...", clBlue, "statistics 20240201 20240229"},
      {5, false, "20240229", "20240201", "查询失败，起始日期应小于等于结束日期。", clRed, ""},
      {5, false, "20240201", "20240229", "查询出入金失败 (3) ", clRed, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.tab) + " " + c.status);
    // Moves the clock well on, so that a press is not judged by how soon it follows the one
    // before.
    now += 20000;
    sent.clear();
    open = c.open;
    page.XPTabControl2->SetTabIndex(c.tab);
    page.XPTabControl2Change(page.XPTabControl2);
    page.XPRadioButton6->SetChecked(true);
    // The dates go in after the tab's change handler has run, so nothing it does to the fields can
    // replace them.
    page.XPEdit3->SetText(c.start);
    page.XPEdit11->SetText(c.end);
    commands_->XPButton27Click();
    EXPECT_EQ(page.Label22->Caption(), c.status);
    EXPECT_EQ(page.Label22->Font()->Color(), c.color);
    EXPECT_EQ(sent.empty() ? "" : sent.back(), std::string(c.sent));
    // A date past the trade date is replaced in its field.
    if (std::string(c.sent).rfind("trades", 0) == 0) {
      EXPECT_EQ(page.XPEdit11->Text(), "20240301");
    }
  }
  // The password tab asks nothing.
  now += 20000;
  // A marker text: if the press wrote any status at all, it would be gone.
  page.Label22->SetCaption("kept");
  page.XPTabControl2->SetTabIndex(6);
  commands_->XPButton27Click();
  EXPECT_EQ(page.Label22->Caption(), "kept");
}

TEST_F(TradingAreaCommandsTest, TheOpenableVolumeHasItsIntervalPerContractAndItsPriceByTheWord) {
  ASSERT_NE(FindContractInfo("c2409"), nullptr);
  OrderEntryMode = 0;
  auto *offset = static_cast<TComboBox *>(panel_->ComboBox1002);
  // Looked up by the word for '0', so the test doesn't depend on the order of the box's entries.
  // IndexOf gives -1 for a missing word, which the next line catches.
  offset->SetItemIndex(offset->Items()->IndexOf(OffsetFlagName('0')));
  ASSERT_GE(offset->ItemIndex(), 0);
  panel_->ComboBox1001->SetText("c2409");
  panel_->XPEdit1002->SetText("3200");
  // Counts over the whole journal, so expected numbers grow through the test. The space after the
  // contract keeps a longer code with the same beginning from matching.
  auto asked = [this](const std::string &contract) {
    int n = 0;
    for (const std::string &l : Journal())
      n += l.rfind("TestTrader QueryMaxOrderVolume contract=" + contract + " ", 0) == 0;
    return n;
  };
  commands_->RequestMaxVolume(panel_->XPButtonMaxVolume, '0');
  EXPECT_EQ(asked("c2409"), 1);
  EXPECT_TRUE(Has("TestTrader QueryMaxOrderVolume contract=c2409 exchange=DCE price=3200.000000 direction=0 offset=0 hedge=1"));
  EXPECT_EQ(panel_->Label1005->Caption(), "正在查询可开数量...");
  // One second later is inside the ten seconds the message names. The count stays at 1, so
  // capitals don't make it another contract.
  now += 1000;
  panel_->ComboBox1001->SetText("C2409");  // the same contract, in capitals
  commands_->RequestMaxVolume(panel_->XPButtonMaxVolume, '0');
  EXPECT_EQ(asked("c2409"), 1);
  EXPECT_EQ(panel_->Label1005->Caption(), "两次查询之间应间隔 10 秒。");
  EXPECT_EQ(panel_->Label1005->Font()->Color(), clRed);
  // Another contract goes at once; the sell answer's follow-up has no sender.
  panel_->ComboBox1001->SetText("a1405");
  commands_->RequestMaxVolume(panel_->XPButtonMaxVolume, '0');
  EXPECT_EQ(asked("a1405"), 1);
  // The clock hasn't moved since the last request for a1405, yet this one goes out: without a
  // sender the interval doesn't hold it back.
  commands_->RequestMaxVolume(nullptr, '1');
  EXPECT_EQ(asked("a1405"), 2);

  // The price word: the quote's price through the divisor; none at all refused.
  const CContractInfo *entry = FindContractInfo("c2409");
  const STKPTR key(entry->Key);
  TMarketData *market = MarketDataList[key.market];
  STKREAL &real = market->realData[key.index];
  // A scale of 0 would divide by zero, so 1 stands in. With a scale of 100, for example, the ask
  // of 321500 is expected as 3215.000000.
  const double divisor = market->stockInfo[key.index].priceScale ? market->stockInfo[key.index].priceScale : 1;
  // Direction '0' buys, so "对手价" takes the first ask. With limitUp at 0, "涨停价" finds no price of
  // its own further down and depends on whether preClose may be used.
  real.ask[0].price = 321500;
  real.limitUp = 0;
  real.preClose = 300000;
  panel_->ComboBox1001->SetText("c2409");
  panel_->XPEdit1002->SetText("对手价");
  commands_->RequestMaxVolume(nullptr, '0');
  char line[160];
  std::snprintf(line, sizeof line, "TestTrader QueryMaxOrderVolume contract=c2409 exchange=DCE price=%f direction=0", 321500 / divisor);
  bool found = false;
  for (const std::string &l : Journal()) found = found || l.rfind(line, 0) == 0;
  EXPECT_TRUE(found) << line;
  // Taken after the request at the ask, so the two checks below measure just what "涨停价" adds:
  // nothing at first, then one request once UseLastClose is set.
  const int before = asked("c2409");
  panel_->XPEdit1002->SetText("涨停价");
  commands_->RequestMaxVolume(nullptr, '0');
  EXPECT_EQ(asked("c2409"), before) << "no limit price and no previous close taken";
  EXPECT_EQ(panel_->Label1005->Caption(), "请填入正确的价格。");
  Prefs.UseLastClose = true;
  commands_->RequestMaxVolume(nullptr, '0');
  EXPECT_EQ(asked("c2409"), before + 1) << "the previous close";
  // WXBXG asks with every argument empty.
  IsWxbxgSystem = 1;
  // The panel still holds c2409 and "涨停价", but neither reaches the request. The journal shows the
  // zero characters as #0.
  commands_->RequestMaxVolume(nullptr, '0');
  EXPECT_TRUE(Has("TestTrader QueryMaxOrderVolume contract= exchange= price=0.000000 direction=#0 offset=#0 hedge=#0"));
}

}  // namespace
