// An order from the standard order panel end to end, as a trader places
// it: on the main window logged in through the built plug-in to the broker
// server stand-in, the contract typed into the contract box after a click
// into it and left by Tab, "对手价" chosen from the price field's list, "买入"
// pressed and the confirmation answered. The broker gets request 2001 at
// the quote's ask, fills it, and the order row, the trade row and the new
// position follow; the trade log holds the manual order's record.
#include <cstring>
#include <filesystem>
#include <string>

#include "mainwindow/tests/TraxilTradeFixture.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "platform/testing/TempDir.h"
#include "platform/win/DisplayInput.h"
#include "platform/win/WinCtlStd.h"
#include "trading/TradeCommon.h"
#include "trading/ContractTable.h"
#include "trading/TradingPrefs.h"

using namespace traxiltest;

namespace {

// A click in the middle of a window (at height y when given), as the
// pointer gives it.
void ClickOn(HWND window, int y = -1) {
  RECT r{};
  GetClientRect(window, &r);
  const POINT p{r.right / 2, y >= 0 ? y : r.bottom / 2};
  platform::InjectMouse(window, WM_MOUSEMOVE, 0, p);
  platform::InjectMouse(window, WM_LBUTTONDOWN, MK_LBUTTON, p);
  platform::InjectMouse(window, WM_LBUTTONUP, 0, p);
}

// A row of a list view holding `text` in one of its cells, or null.
TListItem *RowWith(TListView *list, const std::string &text) {
  for (int i = 0; i < list->Items()->Count(); ++i) {
    TListItem *row = list->Items()->Item(i);
    if (row->Caption() == text) return row;
    for (int c = 0; c < row->SubItems()->Count(); ++c)
      if (row->SubItems()->Strings(c) == text) return row;
  }
  return nullptr;
}

bool RowSays(TListItem *row, const std::string &text) {
  for (int c = 0; row && c < row->SubItems()->Count(); ++c)
    if (row->SubItems()->Strings(c) == text) return true;
  return false;
}

TEST_F(TraxilTrade, ABuyFromTheOrderPanelReachesTheBrokerAndTheListsFollowItsFill) {
  StartBroker();
  TMFrame *frame = LogIn();
  ASSERT_NE(frame, nullptr);
  TradingPanel *t = frame->Trading;
  ASSERT_GE(t->LoginStep(), 12) << "logged in, on the trade page";
  ASSERT_EQ(OrderEntryMode, 0) << "the standard panel";
  // The window shown and the trading area opened ("交易" of the menu), high
  // enough for the whole order panel.
  if (!frame->Visible()) frame->Show();
  if (!frame->TradePanel->Visible()) frame->TradeFirstItem->Click();
  frame->SetBounds(0, 0, 1280, 800);
  frame->TradePanel->SetHeight(300);
  t->Panel7Resize();
  PumpUntil([] { return false; }, 100);
  ASSERT_TRUE(frame->TradePanel->Visible());
  ASSERT_TRUE(t->Panel1012->Visible());

  // The copper contract's quote: ask 70020, bid 70010.
  const CContractInfo *entry = FindContractInfo("cu2409");
  ASSERT_NE(entry, nullptr);
  const STKPTR key(entry->Key);
  ASSERT_LT(+key.market, MarketCount);
  TMarketData *market = MarketDataList[key.market];
  ASSERT_NE(market, nullptr);
  ASSERT_LT(+key.index, market->loadedCount);
  const double scale = market->stockInfo[key.index].priceScale ? market->stockInfo[key.index].priceScale : 1;
  STKREAL &quote = market->realData[key.index];
  quote.ask[0].price = static_cast<int32_t>(70020 * scale + 0.5);
  quote.bid[0].price = static_cast<int32_t>(70010 * scale + 0.5);

  // The contract typed into the box after a click into it; Tab leaves it.
  auto *box = static_cast<TComboBox *>(t->ComboBox1001);
  const HWND edit = box->EditHandle();
  ASSERT_NE(edit, nullptr);
  ClickOn(edit);
  PumpUntil([] { return false; }, 50);
  ASSERT_EQ(GetFocus(), edit);
  platform::InjectText("cu2409");
  platform::InjectKey(WM_KEYDOWN, VK_TAB);
  platform::InjectKey(WM_KEYUP, VK_TAB);
  PumpUntil([] { return false; }, 100);
  EXPECT_NE(GetFocus(), edit) << "Tab moved on";
  EXPECT_EQ(box->Text(), "cu2409");
  EXPECT_EQ(static_cast<uint32_t>(t->OrderContract), static_cast<uint32_t>(key)) << "the box's exit took the contract";

  // "对手价" from the list that a click into the price field opens.
  ClickOn(t->XPEdit1002->Handle());
  PumpUntil([] { return false; }, 50);
  ASSERT_TRUE(t->ListBoxPriceKind->Visible());
  const int row = static_cast<int>(SendMessageA(t->ListBoxPriceKind->Handle(), LB_GETITEMHEIGHT, 0, 0));
  ClickOn(t->ListBoxPriceKind->Handle(), row / 2);
  PumpUntil([] { return false; }, 50);
  EXPECT_FALSE(t->ListBoxPriceKind->Visible());
  EXPECT_EQ(t->XPEdit1002->Text(), "对手价");
  EXPECT_EQ(t->XPEdit1001->Text(), "1");

  // "买入", yes to the confirmation.
  platform::HeadlessMessageBoxes().Clear();
  platform::HeadlessMessageBoxes().QueueAnswer(IDYES);
  events.clear();
  static_cast<TButton *>(t->XPButton1032)->Click();
  ASSERT_EQ(platform::HeadlessMessageBoxes().Boxes().size(), 1u);
  EXPECT_EQ(platform::HeadlessMessageBoxes().Boxes()[0].caption, "确认");
  EXPECT_NE(platform::HeadlessMessageBoxes().Boxes()[0].text.find("cu2409 买入 订立 1手 价格: 70020"), std::string::npos)
      << platform::HeadlessMessageBoxes().Boxes()[0].text;
  PumpUntil([] { return Count(21) > 0 && Count(22) > 0; }, 5000);
  PumpUntil([] { return false; }, 300);
  EXPECT_GE(Count(21), 1u);
  EXPECT_GE(Count(22), 1u);

  // The request as the broker took it: the contract, a buy to open, the ask.
  std::string request;
  for (const std::string &line : broker_->Journal())
    if (line.rfind("request <Send ID=\"2001\"", 0) == 0) request = line;
  for (const char *part : {" WareID=\"cu2409\"", " BuyOrSale=\"B\"", " OpenFlat=\"A\"", " OrderPrice=\"70020.000000\"",
                           " OrderNum=\"1\""})
    EXPECT_NE(request.find(part), std::string::npos) << part << " in " << request;

  // The lists: the order filled ("全部" shows it), its trade, a long of 1.
  std::string ref;
  for (int i = 0; i < OrderList.GetCount(); ++i)
    if (!std::strcmp(OrderList.GetAt(i).ContractID, "cu2409")) ref = OrderList.GetAt(i).OrderRef;
  ASSERT_FALSE(ref.empty());
  frame->Lists->XPPushRadioButton4->SetChecked(true);
  frame->OnOrderRadioClick(nullptr);
  EXPECT_TRUE(RowSays(OrderRow(frame, ref), "已成交")) << ref;
  ASSERT_EQ(TradeList.GetCount(), 1);
  EXPECT_STREQ(TradeList.GetAt(0).OrderRef, ref.c_str());
  EXPECT_EQ(TradeList.GetAt(0).Volume, 1);
  EXPECT_NE(RowWith(t->XPListView2, "cu2409"), nullptr) << "the trade row";
  EXPECT_EQ(PositionVolume("cu2409", '2'), 1);
  EXPECT_NE(RowWith(t->XPListView3, "cu2409"), nullptr) << "the position row";
  CloseFrame();

  // The manual order's record in the trade log's day file (the investor's,
  // of the trade date).
  std::string log;
  for (const auto &file : std::filesystem::recursive_directory_iterator("../user"))
    if (file.path().extension() == ".phl") log += platform::testing::TempDir::Read(file.path().string());
  EXPECT_NE(log.find("\n3011|cu2409|0|0|1|70020.000|"), std::string::npos);
  ExpectNoBlockOut();
}

}  // namespace
