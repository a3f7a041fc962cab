// One manual order from the standard panel against the test plug-in: the
// tick check, the price words, the offsets of the quote words, close today
// demoted, warehouse receipts, the confirmation, the arguments OrderInsert
// got, the refusals and the opening-trigger orders, the trade log.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "autoorders/tests/OrderEntryFixture.h"
#include "platform/win/WinInput.h"
#include "tradelists/TradingLists.h"

namespace {

using autoorders_test::OrderEntryFixture;

class ManualOrder : public OrderEntryFixture {
 protected:
  void SetUp() override {
    OrderEntryFixture::SetUp();
    // a1405: tick 0.2, one decimal.
    Entry(0).PriceTick = 0.2;
    Info(0).decimals = 1;
    Choose(0, "10.2");
    panel_->XPEdit1001->SetText("2");
    STKREAL &q = Quote(0);
    q.bid[0].price = 1000, q.ask[0].price = 1020, q.last = 1010, q.preClose = 990;
    q.limitUp = 1100, q.limitDown = 900;
  }
  int Place(bool buy = true, char offset = '0', int32_t volume = 0) {
    return PlaceManualOrder(*panel_, nullptr, buy, offset, volume);
  }
};

TEST_F(ManualOrder, TypedPricesOnTheTickGrid) {
  Prefs.ExpressOrder = true;
  struct Case {
    const char *price;
    int placed;
  } cases[] = {{"10.1", 0}, {"10.2", 1}, {"10.19999999", 1}, {"abc", 0}, {"inf", 0}, {"nan", 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.price);
    platform::HeadlessMessageBoxes().Clear();
    panel_->XPEdit1002->SetText(c.price);
    EXPECT_EQ(Place(), c.placed);
  }
  EXPECT_EQ(Inserts().size(), 2u);
  // The two refusals' texts, with the tick in the instrument's decimals.
  panel_->XPEdit1002->SetText("10.1");
  platform::HeadlessMessageBoxes().Clear();
  Place();
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"下单出错: 下单价格应为 0.2 的倍数。  "}));
  panel_->XPEdit1002->SetText("abc");
  platform::HeadlessMessageBoxes().Clear();
  Place();
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"下单出错: 请填入正确的下单价格。  "}));
  // A tick of 0 from the plug-in divides nothing: the price goes as typed.
  Entry(0).PriceTick = 0;
  panel_->XPEdit1002->SetText("10.13");
  EXPECT_EQ(Place(), 1);
  EXPECT_NE(Inserts().back().find("price=10.130000"), std::string::npos);
}

TEST_F(ManualOrder, PriceWordsTheirZeroMessagesAndOffsets) {
  Prefs.ExpressOrder = true;
  struct Case {
    const char *word;
    bool buy;
    int32_t bid, ask, last, up, down;
    bool lastClose;
    const char *sent;  // price=..., or the box
  } cases[] = {
      {"对手价", true, 1000, 1020, 1010, 1100, 900, false, "price=10.200000"},
      {"对手价", false, 1000, 1020, 1010, 1100, 900, false, "price=10.000000"},
      {"挂单价", true, 1000, 1020, 1010, 1100, 900, false, "price=10.000000"},
      {"最新价", true, 1000, 1020, 1010, 1100, 900, false, "price=10.100000"},
      {"涨停价", false, 1000, 1020, 1010, 1100, 900, false, "price=11.000000"},
      {"对手价", true, 1000, 0, 1010, 1100, 900, false, "卖一价为 0 ，请手工设定下单价格。"},
      {"对手价", false, 0, 1020, 1010, 1100, 900, false, "买一价为 0 ，请手工设定下单价格。"},
      {"挂单价", true, 0, 1020, 1010, 1100, 900, false, "买一价为 0 ，请手工设定下单价格。"},
      {"对手价", true, 0, 0, 1010, 1100, 900, true, "price=9.900000"},
      {"最新价", true, 1000, 1020, 0, 1100, 900, false, "最新价为 0 ，请手工设定下单价格。"},
      {"最新价", true, 1000, 1020, 0, 1100, 900, true, "price=9.900000"},
      {"涨停价", false, 1000, 1020, 1010, 0, 900, false, "涨停价为 0 ，请手工设定下单价格。"},
      {"跌停价", true, 1000, 1020, 1010, 1100, 0, false, "跌停价为 0 ，请手工设定下单价格。"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.word) + (c.buy ? " buy" : " sell"));
    STKREAL &q = Quote(0);
    q.bid[0].price = c.bid, q.ask[0].price = c.ask, q.last = c.last, q.limitUp = c.up, q.limitDown = c.down;
    Prefs.UseLastClose = c.lastClose;
    panel_->XPEdit1002->SetText(c.word);
    platform::HeadlessMessageBoxes().Clear();
    const size_t before = Inserts().size();
    const int placed = Place(c.buy);
    if (std::string(c.sent).rfind("price=", 0) == 0) {
      ASSERT_EQ(placed, 1);
      ASSERT_EQ(Inserts().size(), before + 1);
      EXPECT_NE(Inserts().back().find(c.sent), std::string::npos) << Inserts().back();
    } else {
      EXPECT_EQ(placed, 0);
      EXPECT_EQ(BoxTexts(), (std::vector<std::string>{std::string("下单出错: ") + c.sent}));
    }
  }
  // The manual offset and the adjustment only for the three quote words.
  Prefs.UseLastClose = false;
  Quote(0).bid[0].price = 1000, Quote(0).ask[0].price = 1020, Quote(0).limitUp = 1100;
  Prefs.ManualOffset = 1;
  Prefs.AutoAdjustPrice = 2;
  struct Shift {
    const char *price;
    bool buy;
    const char *sent;
  } shifts[] = {{"对手价", true, "price=10.800000"},
                {"挂单价", false, "price=9.600000"},
                {"涨停价", true, "price=11.000000"},
                {"10.4", true, "price=10.400000"}};
  for (const Shift &s : shifts) {
    SCOPED_TRACE(s.price);
    panel_->XPEdit1002->SetText(s.price);
    ASSERT_EQ(Place(s.buy), 1);
    EXPECT_NE(Inserts().back().find(s.sent), std::string::npos) << Inserts().back();
  }
}

TEST_F(ManualOrder, ConfirmationAndWhatOrderInsertGets) {
  // Yes: the question with the instrument's decimals, then the order with
  // its remark; the records 3011 and 3012.
  platform::HeadlessMessageBoxes().QueueAnswer(IDYES);
  ASSERT_EQ(Place(true, '0'), 1);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"确认: a1405 买入 订立 2手 价格: 10.2，确认吗？  "}));
  ASSERT_EQ(Inserts().size(), 1u);
  EXPECT_EQ(Inserts()[0], "contract=a1405 exchange=DCE price=10.200000 volume=2 direction=0 offset=0 hedge=1 kind=2 "
                          "text=手工下单");
  EXPECT_TRUE(Logged("3011|a1405|0|0|1|10.200|2|手动")) << ::testing::PrintToString(Log());
  EXPECT_TRUE(Logged("3012|0|1")) << ::testing::PrintToString(Log());
  // No: nothing sent, the record of the refusal.
  platform::HeadlessMessageBoxes().Clear();
  platform::HeadlessMessageBoxes().QueueAnswer(IDNO);
  EXPECT_EQ(Place(false, '1'), 0);
  EXPECT_EQ(Inserts().size(), 1u);
  EXPECT_TRUE(Logged("0|0|用户放弃下单"));
  // A market order: price 0, kind '1', "市价（任意价）"; an explicit volume
  // wins over the panel's.
  platform::HeadlessMessageBoxes().Clear();
  panel_->ComboBoxPriceType->SetItemIndex(1);
  ASSERT_EQ(Place(false, '1', 5), 1);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"确认: a1405 卖出 转让 5手 价格: 市价（任意价），确认吗？  "}));
  EXPECT_EQ(Inserts().back().rfind("contract=a1405 exchange=DCE price=0.000000 volume=5 direction=1 offset=1 hedge=1 kind=1 ", 0),
            0u);
  // An instrument missing from the market tables: two decimals.
  panel_->ComboBoxPriceType->SetItemIndex(0);
  platform::HeadlessMessageBoxes().Clear();
  Entry(2).Key = static_cast<uint32_t>(STKPTR(0, 0, 900));
  Entry(2).PriceTick = 1;
  panel_->ComboBox1001->SetText("c2409");
  panel_->XPEdit1002->SetText("2400");
  ASSERT_EQ(Place(true, '0'), 1);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"确认: c2409 买入 订立 2手 价格: 2400.00，确认吗？  "}));
  // "ExpressOrder": no question, the warning.
  platform::HeadlessMessageBoxes().Clear();
  Prefs.ExpressOrder = true;
  ASSERT_EQ(Place(true, '0'), 1);
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(panel_->Label1005->Caption(), "警告: 按下买入或卖出将直接下单");
}

TEST_F(ManualOrder, CloseTodayAndWarehouseReceipts) {
  Prefs.ExpressOrder = true;
  Scenario("ProcessCloseDay=0\r\n");
  ASSERT_EQ(Place(false, '3'), 1);
  EXPECT_NE(Inserts().back().find("offset=1"), std::string::npos);
  EXPECT_TRUE(Logged("0|0|市场DCE无需使用转今，以转让代替"));
  EXPECT_TRUE(Logged("3011|a1405|1|3|1|")) << "the record keeps the offset asked for";
  IsWxbxgSystem = 1;
  HedgeCharacter = '2';
  struct Case {
    bool buy;
    char offset;
    const char *box;
  } cases[] = {{true, '0', "下单出错: 仓单不能买开仓。"}, {false, '1', "下单出错: 仓单不能卖平仓或卖平今。"},
               {false, '3', "下单出错: 仓单不能卖平仓或卖平今。"}};
  for (const Case &c : cases) {
    platform::HeadlessMessageBoxes().Clear();
    EXPECT_EQ(Place(c.buy, c.offset), 0);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{c.box}));
  }
  EXPECT_EQ(Inserts().size(), 1u);
  EXPECT_EQ(Place(true, '1'), 1) << "a buy that closes passes";
  IsWxbxgSystem = 0;
}

TEST_F(ManualOrder, RefusalsAdviceAndOpeningTriggerOrders) {
  Prefs.ExpressOrder = true;
  // Plain refusal: the text as given, cut at "Server message:".
  Script(5, "资金不足Server message: 61");
  EXPECT_EQ(Place(), 0);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"错误: 资金不足"}));
  EXPECT_TRUE(Logged("3012|1||资金不足")) << ::testing::PrintToString(Log());
  // The plug-in left the remark: no box.
  platform::HeadlessMessageBoxes().Clear();
  Script(5, nullptr);
  EXPECT_EQ(Place(), 0);
  EXPECT_TRUE(BoxTexts().empty());
  // A refused close gets the advice.
  platform::HeadlessMessageBoxes().Clear();
  Script(5, "超过可平数量");
  EXPECT_EQ(Place(false, '1'), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text.rfind("超过可平数量\n\n\n解决方法：\n1. ", 0), 0u) << Boxes()[0].text;
  // A closed market, by "Autopending1": 2 never, 0 asked (no, yes), 1 at
  // once; the stored order holds the split's volume.
  struct Case {
    int autopending;
    int answer;  // 0 none asked
    int placed;
  } cases[] = {{2, 0, 0}, {0, IDNO, 0}, {0, IDYES, 1}, {1, 0, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.autopending);
    platform::HeadlessMessageBoxes().Clear();
    Prefs.Autopending1 = c.autopending;
    if (c.answer) platform::HeadlessMessageBoxes().QueueAnswer(c.answer);
    OrderList.Clear();
    Script(5, "合约不是交易时间");
    EXPECT_EQ(Place(true, '3', 3), c.placed);
    EXPECT_EQ(Boxes().size(), c.answer ? 1u : c.autopending == 2 ? 1u : 0u);
    if (c.answer) {
      EXPECT_NE(Boxes()[0].text.find("\n\n是否将该委托保存，待开盘后自动发出？"), std::string::npos);
    }
    ASSERT_EQ(OrderList.GetCount(), c.placed);
    if (!c.placed) continue;
    const CVexoOrderField &o = OrderList.GetAt(0);
    EXPECT_EQ(o.OrderStatus, 'p');
    EXPECT_EQ(o.Volume, 3);
    EXPECT_EQ(o.OffsetFlag, '3');
    EXPECT_STREQ(o.Remark, "开盘后自动申报");
    EXPECT_STREQ(o.ContractID, "a1405");
    EXPECT_EQ(o.PriceKind, '2');
    EXPECT_EQ(std::strlen(o.InsertTime), 8u);
    EXPECT_TRUE(Logged(std::string("3008|0|手动|") + o.OrderRef + "|a1405|10.200|0|3|1|3"));
  }
  OrderList.Clear();
}

// The focus after a price message: a press and release one pixel inside the
// panel's top-left corner, the cursor put back.
TEST_F(ManualOrder, TheFocusGoesBackToThePanelAfterAMessage) {
  host_.form->Show();
  panel_->Panel7->SetVisible(true);
  panel_->Panel1012->SetVisible(true);
  panel_->Panel1012->SetBounds(10, 10, 280, 230);
  Pump();
  SetCursorPos(500, 290);
  panel_->XPEdit1002->SetText("10.1");
  EXPECT_EQ(Place(), 0);
  RECT r{};
  GetWindowRect(panel_->Panel1012->Handle(), &r);
  // The press and the release, where they were sent.
  std::vector<std::string> clicks;
  MSG m;
  while (PeekMessageA(&m, nullptr, WM_LBUTTONDOWN, WM_LBUTTONUP, PM_REMOVE)) {
    POINT at{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
    ClientToScreen(m.hwnd, &at);
    clicks.push_back(std::to_string(m.message) + "@" + std::to_string(at.x - r.left) + "," + std::to_string(at.y - r.top));
  }
  EXPECT_EQ(clicks, (std::vector<std::string>{std::to_string(WM_LBUTTONDOWN) + "@1,1", std::to_string(WM_LBUTTONUP) + "@1,1"}));
  POINT now{};
  GetCursorPos(&now);
  EXPECT_EQ(now.x, 500);
  EXPECT_EQ(now.y, 290);
  EXPECT_EQ(panel_->Panel1012->Tag, static_cast<intptr_t>(reinterpret_cast<uintptr_t>(panel_->XPEdit1002->Handle())));
}

}  // namespace

namespace {

// What OrderInsert got in its two buffers.
std::string g_remark;
int32_t WINAPI CapturingInsert(const char *, const char *, double, int32_t, char, char, char, char, char *reference,
                               char *text) {
  g_remark.assign(text, 1024);
  std::memset(reference, 'r', 47);
  reference[47] = 0;
  return 0;
}

// Positions shown one line per holding: the holding last chosen goes with
// the order, as a 32-bit 0, its open date and its open trade number; not
// when the automatic split opens.
TEST_F(ManualOrder, TheHoldingOfTheDetailedPositionsGoesWithTheOrder) {
  Prefs.ExpressOrder = true;
  TradingLists lists(OrderList, TradeList, PositionList);
  lists.DetailMode = true;
  std::strcpy(lists.OpenDate, "20240531");
  std::strcpy(lists.OpenTradeNumber, "T-77");
  TraderApi.OrderInsert = CapturingInsert;
  ASSERT_EQ(PlaceManualOrder(*panel_, &lists, false, '1', 0), 1);
  std::string want(1024, '\0');
  want.replace(4, 8, "20240531");
  want.replace(36, 4, "T-77");
  EXPECT_EQ(g_remark, want);
  EXPECT_TRUE(Logged("3012|0|" + std::string(47, 'r'))) << "the reference read within its 48 bytes";
  panel_->XPCheckBox2->SetChecked(true);
  panel_->ComboBoxOffset->SetItemIndex(0);
  ASSERT_EQ(PlaceManualOrder(*panel_, &lists, true, '0', 0), 1);
  EXPECT_EQ(g_remark.substr(0, 9), std::string("手工下单") + '\0');
  lists.DetailMode = false;
  panel_->XPCheckBox2->SetChecked(false);
  ASSERT_EQ(PlaceManualOrder(*panel_, &lists, false, '1', 0), 1);
  EXPECT_EQ(g_remark.substr(0, 9), std::string("手工下单") + '\0');
}

}  // namespace
