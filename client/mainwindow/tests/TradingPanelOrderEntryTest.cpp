// The order panel on the main window as WinMain makes it, logged in to the
// test plug-in: a contract typed into the standard panel is shown in the
// active quote list and the active chart, and "买入" at "对手价" places a
// limit order at the ask through the plug-in; in keyboard order entry a
// digit presses its order button. (Named to run after the
// binding test: the stand-ins stay loaded once a test loaded them, and that
// test reads their first load.)
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "foundation/FencedHeap.h"
#include "mainwindow/tests/FrameFixture.h"
#include "marketdata/BlockTables.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "platform/testing/TempDir.h"
#include "platform/win/WinMessageBox.h"
#include "quotelists/TReport.h"
#include "trading/ContractTable.h"
#include "trading/TradeLists.h"
#include "trading/TraderApi.h"
#include "trading/TraderBinding.h"
#include "trading/TradingPanel.h"
#include "trading/TradingPrefs.h"
#include "views/TMultiViewChild.h"
#include "views/TMultiViewMain.h"
#include "views/ViewAttr.h"
#include "views/tests/PageGenerators.h"

using namespace frametest;
using platform::testing::TempDir;

namespace {

TMultiViewChild *PaneOfKind(TMultiViewMain *page, int kind) {
  for (int i = 0; page && i < page->PaneCount(); ++i)
    if (page->PaneAt(i)->Attr.kind == kind) return page->PaneAt(i);
  return nullptr;
}

class OrderEntryFrame : public ProgramFrame {
 public:
  void SetUp() override {
    ProgramFrame::SetUp();
    TempDir::Write("../cfg/Default.ppg", pagegen::TwoPanePage(16, "默认"));
    UseTestTraderSeat();
    // Held at the statement's confirmation: logged in, no contract list.
    TempDir::Write("TestTrader.ini", "[TestTrader]\r\nServer1=一号\r\nLoginState=10\r\n");
    journal_ = std::filesystem::absolute("../journal.txt").string();
    setenv("VEXON_TRADE_JOURNAL", journal_.c_str(), 1);
    Prefs = TradingPrefs{};
    OrderEntryMode = 0;
  }
  void TearDown() override {
    ProgramFrame::TearDown();
    ClearBlockTables(true);
    unsetenv("VEXON_TRADE_JOURNAL");
    TraderApi = TraderApiTable{};
    TradeLoggerApi = TradeLoggerApiTable{};
    MemFree(ContractTable);
    ContractTable = nullptr;
    ContractCount = 0;
    ContractNames.Clear();
    Prefs = TradingPrefs{};
    OrderEntryMode = 0;
  }
  TradingPanel *LogIn() {
    Start();
    TradingPanel *trading = frame_ ? frame_->Trading : nullptr;
    if (!trading) return nullptr;
    trading->AccountCombo->SetText("8001");
    trading->PasswordEdit->SetText("pw1234");
    trading->ThirdEdit->SetText(trading->VerifyCode());
    trading->XPButton5->Click();
    PumpUntil([&] { return TempDir::Read(journal_).find("post 9") != std::string::npos; });
    return trading;
  }
  std::string journal_;
};

TEST_F(OrderEntryFrame, TheContractShowsInTheActiveViewAndBuyPlacesALimitOrder) {
  TradingPanel *trading = LogIn();
  ASSERT_NE(trading, nullptr);
  // Two instruments of the first market that has them stand for the
  // contracts of the table.
  STKINFO *first = nullptr, *second = nullptr;
  for (int m = 0; m < MarketCount && !second; ++m)
    if (MarketDataList[m] && MarketDataList[m]->loadedCount >= 2)
      first = &MarketDataList[m]->stockInfo[0], second = &MarketDataList[m]->stockInfo[1];
  ASSERT_NE(second, nullptr);
  auto *table = static_cast<CContractInfo *>(MemAlloc(2 * sizeof(CContractInfo)));
  std::memset(static_cast<void *>(table), 0, 2 * sizeof(CContractInfo));
  const char *ids[] = {"IF2406", "c2409"};
  STKINFO *infos[] = {first, second};
  for (int i = 0; i < 2; ++i) {
    std::strcpy(table[i].ContractId, ids[i]);
    std::strcpy(table[i].ExchangeId, "DCE");
    table[i].DefaultVolume = 1;
    table[i].DefaultHedge = -1;
    table[i].PriceTick = 0.01;
    table[i].Key = static_cast<uint32_t>(STKPTR(infos[i]));
  }
  InstallContractTable(table, 2);
  OrderEntryMode = 0;
  Prefs.SyncContract = true;
  const STKPTR keyOf[] = {STKPTR(table[0].Key), STKPTR(table[1].Key)};

  // The quote list, then the chart, active: each is shown the contract.
  auto *contract = static_cast<TComboBox *>(trading->ComboBox1001);
  TMultiViewChild *list = PaneOfKind(Page(), kViewQuoteList);
  TMultiViewChild *chart = PaneOfKind(Page(), kViewKLine);
  ASSERT_NE(list, nullptr);
  ASSERT_NE(chart, nullptr);
  // The list shows the block that holds the contracts' instruments.
  auto *report = dynamic_cast<TReport *>(list);
  ASSERT_NE(report, nullptr);
  const int block = DefineMarketBlock("期货", keyOf[0].market);
  ASSERT_NE(FindBlockById(block), nullptr);
  ASSERT_TRUE(report->AddBlockTab(block, false));
  PumpUntil([] { return false; }, 50);
  struct Step {
    TMultiViewChild *view;
    int contract;
  } steps[] = {{list, 1}, {chart, 0}};
  for (const Step &s : steps) {
    SCOPED_TRACE(ids[s.contract]);
    s.view->Activate();
    PumpUntil([] { return false; }, 50);
    ASSERT_EQ(Page()->ActivePane(), s.view);
    contract->SetText(ids[s.contract]);
    contract->OnExit(contract);
    PumpUntil([] { return false; }, 50);
    EXPECT_EQ(static_cast<uint32_t>(trading->OrderContract), static_cast<uint32_t>(keyOf[s.contract]));
    // The list goes to the instrument's row, the chart shows it.
    STKPTR shown(255, 255, 0xFFFF);
    if (auto *report = dynamic_cast<TReport *>(s.view)) {
      if (report->CurrentRowIndex() >= 0) shown = report->RowInstrument(report->CurrentRowIndex());
    } else {
      shown = STKPTR(s.view->Attr.stock.market, s.view->Attr.stock.cls, s.view->Attr.stock.index);
    }
    EXPECT_EQ(+shown.index, +keyOf[s.contract].index);
    EXPECT_EQ(+shown.market, +keyOf[s.contract].market);
  }

  // "对手价" from the word list, "买入", the confirmation answered: a limit
  // buy at the ask.
  STKREAL &quote = MarketDataList[keyOf[0].market]->realData[keyOf[0].index];
  const double scale = first->priceScale ? first->priceScale : 1;
  quote.ask[0].price = static_cast<int32_t>(12.34 * scale + 0.5);
  quote.bid[0].price = static_cast<int32_t>(12.33 * scale + 0.5);
  trading->ListBoxPriceKind->SetItemIndex(0);
  trading->ListBoxPriceKind->OnClick(trading->ListBoxPriceKind);
  ASSERT_EQ(trading->XPEdit1002->Text(), "对手价");
  trading->XPEdit1001->SetText("1");
  platform::HeadlessMessageBoxes().Clear();
  platform::HeadlessMessageBoxes().QueueAnswer(IDYES);
  static_cast<TButton *>(trading->XPButton1032)->Click();
  ASSERT_EQ(platform::HeadlessMessageBoxes().Boxes().size(), 1u);
  EXPECT_EQ(platform::HeadlessMessageBoxes().Boxes()[0].caption, "确认");
  const std::string sent = TempDir::Read(journal_);
  EXPECT_NE(sent.find("OrderInsert contract=IF2406 exchange=DCE price=12.340000 volume=1 direction=0 offset=0 hedge=1 "
                      "kind=2 text=手工下单"),
            std::string::npos)
      << sent;

  // Keyboard order entry: the digit key on the button group presses its
  // order button ("1": 买订立).
  OrderEntryMode = 1;
  if (!frame_->TradePanel->Visible()) frame_->N37Click(nullptr);
  trading->SetLoginStep(12);
  trading->Panel7Resize();
  PumpUntil([] { return false; }, 50);
  trading->ComboBox1->SetText("IF2406");
  trading->OrderContract = keyOf[0];
  trading->XPEdit1->SetText("3");
  trading->XPEdit2->SetText("12.3");
  ASSERT_TRUE(trading->XPButton33->CanFocus()) << frame_->TradePanel->Visible() << trading->Panel7->Visible()
                                               << trading->Panel12->Visible() << trading->OwnerDrawPanel1->Visible();
  trading->XPButton33->SetFocus();
  ASSERT_EQ(GetFocus(), trading->XPButton33->Handle());
  platform::HeadlessMessageBoxes().Clear();
  platform::HeadlessMessageBoxes().QueueAnswer(IDYES);
  // Through the application's message loop, where its hook takes the key.
  PostMessageA(GetFocus(), WM_KEYDOWN, '1', 0);
  for (int i = 0; i < 5; ++i) Application->ProcessMessages();
  EXPECT_NE(TempDir::Read(journal_).find("OrderInsert contract=IF2406 exchange=DCE price=12.300000 volume=3 direction=0 "
                                         "offset=0 hedge=1 kind=2"),
            std::string::npos);
}

}  // namespace
