// The two order failures over the logged-in test plug-in: a rejected order
// (event 6) and a refused cancel (event 7), each in its failure form and
// without a block, with what the trade log, the box and the focus get, and
// every block given back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win/WinMessageBox.h"
#include "shared/TradeFields.h"
#include "shared/TraderInterface.h"
#include "trading/TradeLists.h"
#include "trading/tests/TradeEventFixture.h"

namespace {

constexpr const char *kHint =
    "\r\n\r\n\r\n解决方法：\r\n1. 如持仓数量显示不正确，请在持仓列表中点击鼠标右键，选择“刷新”；\r\n"
    "2. 对于上海期货交易所商品，今仓请使用“转今”，昨仓请使用“转让”；\r\n"
    "3. 登录交易时，电信用户请选择电信站点，联通用户请选择联通站点。";

class OrderFailures : public trading_test::TradeEventFixture {
 public:
  void SetUp() override {
    TradeEventFixture::SetUp();
    LogIn();
    panel_->SetLoginStep(12);
    boxes().Clear();
    host_.calls.clear();
    host_.log.clear();
  }
  void TearDown() override {
    IsForlinkSystem = IsWxbxgSystem = 0;
    TradeEventFixture::TearDown();
  }
  static platform::HeadlessMessageBox &boxes() { return platform::HeadlessMessageBoxes(); }
  // The boxes shown, "<caption>|<icon>|<text>".
  static std::vector<std::string> Shown() {
    std::vector<std::string> out;
    for (const auto &b : boxes().Boxes()) {
      const UINT icon = b.type & 0xF0;
      out.push_back(b.caption + (icon == MB_ICONERROR ? "|error|" : icon == MB_ICONWARNING ? "|warning|" : "|other|") +
                    b.text);
    }
    boxes().Clear();
    return out;
  }
  int Calls(const std::string &call) const {
    int n = 0;
    for (const std::string &c : host_.calls) n += c == call;
    return n;
  }
  void Reset() {
    host_.calls.clear();
    host_.log.clear();
  }
};

TEST_F(OrderFailures, ARejectedOrderIsLoggedCutAndShownWithTheHintOfItsPhrase) {
  struct Case {
    const char *name, *text, *logged;
    bool hint;
  } cases[] = {
      {"plain", "资金不足", "资金不足", false},
      {"cut at the server's part", "报单被拒绝Server message: E1023", "报单被拒绝", false},
      {"a close above the lots", "平仓数量超过可转让数量", "平仓数量超过可转让数量", true},
      {"today's lots", "超过可转今数量，请检查", "超过可转今数量，请检查", true},
      {"the phrase only behind the cut", "拒绝Server message: 超过可平数量", "拒绝", false},
      {"the short phrase", "过转让", "过转让", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    InjectText(TEV_ORDER_REJECTED + TRADE_EVENT_FAILED, c.text);
    Pump();
    ASSERT_EQ(host_.log.size(), 1u);
    EXPECT_EQ(host_.log[0], std::string("3012 1||") + c.logged);
    EXPECT_EQ(Shown(), std::vector<std::string>{std::string("错误|warning|") + c.logged + (c.hint ? kHint : "")});
    EXPECT_EQ(Calls("ClickTradeArea"), 1);
  }
  // Without a block; and a success form, which is only given back.
  Reset();
  InjectNumber(TEV_ORDER_REJECTED + TRADE_EVENT_FAILED, 0);
  Pump();
  EXPECT_EQ(Shown(), std::vector<std::string>{"错误|error|系统内存不足。"});
  EXPECT_TRUE(host_.log.empty());
  Reset();
  InjectText(TEV_ORDER_REJECTED, "ok");
  Pump();
  EXPECT_TRUE(Shown().empty());
  EXPECT_TRUE(host_.calls.empty());
  // The focus goes back only to an area that shows.
  Reset();
  panel_->Panel7->SetVisible(false);
  InjectText(TEV_ORDER_REJECTED + TRADE_EVENT_FAILED, "资金不足");
  Pump();
  EXPECT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Calls("ClickTradeArea"), 0);
  EXPECT_EQ(BlocksOut(), 0);
  EXPECT_TRUE(PoolFaults().empty());
}

TEST_F(OrderFailures, ARefusedCancelIsLoggedAndShownUnlessATaskTookIt) {
  CVexoCancelErrorField record{};
  std::strcpy(record.OrderRef, "000012345678");
  std::strcpy(record.Message, "该委托已全部成交");
  Inject(TEV_CANCEL_FAILED + TRADE_EVENT_FAILED, &record, sizeof record);
  Pump();
  EXPECT_EQ(host_.log, std::vector<std::string>{"3014 1|12345678"});
  EXPECT_EQ(Shown(), std::vector<std::string>{"错误|error|该委托已全部成交"});
  EXPECT_EQ(Calls("OnTaskCancelFailed"), 1);
  EXPECT_EQ(Calls("ClickTradeArea"), 1);

  // FORLINK and WXBXG put the message at 32.
  Reset();
  IsWxbxgSystem = 1;
  char full[576] = {};
  std::strcpy(full, "20240603000000000017");
  std::strcpy(full + 32, "不可撤单");
  Inject(TEV_CANCEL_FAILED + TRADE_EVENT_FAILED, full, sizeof full);
  Pump();
  EXPECT_EQ(Shown(), std::vector<std::string>{"错误|error|不可撤单"});
  IsWxbxgSystem = 0;

  // An order task takes it: nothing is shown or logged.
  Reset();
  host_.taskTakesCancel = true;
  Inject(TEV_CANCEL_FAILED + TRADE_EVENT_FAILED, &record, sizeof record);
  Pump();
  EXPECT_TRUE(Shown().empty());
  EXPECT_TRUE(host_.log.empty());
  EXPECT_EQ(host_.calls, std::vector<std::string>{"OnTaskCancelFailed"});
  host_.taskTakesCancel = false;

  // The plug-in's lost connection comes as a plain text: shown whole.
  Reset();
  InjectText(TEV_CANCEL_FAILED + TRADE_EVENT_FAILED, "与服务器的连接已断开。");
  Pump();
  EXPECT_EQ(host_.log, std::vector<std::string>{"3014 1|与服务器的连接已断开。"});
  EXPECT_EQ(Shown(), std::vector<std::string>{"错误|error|与服务器的连接已断开。"});

  // Without a block.
  Reset();
  InjectNumber(TEV_CANCEL_FAILED + TRADE_EVENT_FAILED, 0);
  Pump();
  EXPECT_EQ(host_.log, std::vector<std::string>{"3014 1|系统内存不足"});
  EXPECT_EQ(Shown(), std::vector<std::string>{"错误|error|撤单出错，系统内存不足。"});
  EXPECT_EQ(Calls("ClickTradeArea"), 1);

  // The success form is only given back.
  Reset();
  Inject(TEV_CANCEL_FAILED, &record, sizeof record);
  Pump();
  EXPECT_TRUE(host_.calls.empty());
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(BlocksOut(), 0);
  EXPECT_TRUE(PoolFaults().empty());
}

}  // namespace
