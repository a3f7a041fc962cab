// The bank page with the test plug-in listing two banks: the list of event
// 23 fills the bank box as the trade-event handler does, a transfer goes to
// the chosen bank with the account of the trade system, and its result
// (event 26) comes back; the journal never holds a password.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win/WinMessageBox.h"
#include "platform/win/windows.h"
#include "shared/TraderInterface.h"
#include "tradelists/BankTransfer.h"
#include "trading/TraderApi.h"
#include "trading/TraderBinding.h"
#include "trading/tests/TradingFixture.h"

namespace {

using platform::testing::TempDir;

// The page HostProc fills, or null while there is none. The page is a local of the test, so
// TearDown resets this before the plug-in is finalized: an event arriving then must not reach a
// page that is gone.
BankTransferPage *openPage = nullptr;

// What the trade-event handler does with the bank events while the page
// exists.
LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The low 16 bits of wParam hold the event code and lParam holds the event's block, which may be
  // null.
  if (message != WM_TRADE_EVENT) return DefWindowProcA(window, message, wParam, lParam);
  void *block = reinterpret_cast<void *>(lParam);
  const uint32_t code = wParam & 0xFFFF;
  if (openPage && code == TEV_BANK && block) {
    const auto *bank = static_cast<const CVexoTransferBankField *>(block);
    openPage->Banks.Add(*bank);
    // The name is added to the box in the same step as the record to Banks, so a box index picks
    // the matching record.
    openPage->XPComboBoxBank->Items()->Add(std::string(bank->BankName, strnlen(bank->BankName, sizeof bank->BankName)));
  } else if (code == TEV_BANK_TO_FUTURE && !block) {
    MessageBoxA(window, "转帐（银行转期货）成功。", "提示", MB_OK);
  }
  // Blocks go back through the plug-in's own free function, for each event code, including those
  // not handled above.
  if (block) TraderApi.TraderDllFree(block);
  return 0;
}

class BankTransferPlugin : public trading_test::TradingFixture {
 protected:
  void SetUp() override {
    TradingFixture::SetUp();
    Install("Orbkernel.so", "Orbkernel.so");
    Install("TestTrader.so", "Traxil.so");
    WNDCLASSA wc{};
    wc.lpfnWndProc = HostProc;
    wc.lpszClassName = "BankHost";
    RegisterClassA(&wc);
    host_ = CreateWindowExA(0, "BankHost", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    openPage = nullptr;
    if (TraderApi.TradeFinalize) TraderApi.TradeFinalize();
    TraderApi = TraderApiTable{};
    DestroyWindow(host_);
    TradingFixture::TearDown();
  }
  void Pump() {
    MSG m;
    // Stops after 200 empty polls in total; a message found in between does not reset the count.
    for (int idle = 0; idle < 200;) {
      if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
      else ++idle;
    }
  }
  HWND host_ = nullptr;
};

TEST_F(BankTransferPlugin, TwoBanksATransferAndItsResult) {
  TempDir::Write("TestTrader.ini",
                 "[TestTrader]\r\nKind=1\r\n[Banks]\r\n1=0102,工商银行,6222000011112222\r\n"
                 "2=0105,建设银行,6227000033334444\r\n");
  TraderApi = TraderApiTable{};
  ASSERT_EQ(BindTraderDll(nullptr, -1), 1);
  ASSERT_EQ(TraderApi.TradeInitialize(host_, WM_TRADE_EVENT, 0, "8001", "pw", "", ""), 0);
  TForm form(nullptr);
  TTabControl *tabs = new TTabControl(&form);
  tabs->SetParent(&form);
  BankTransferPage page(tabs);
  openPage = &page;
  Pump();
  ASSERT_NE(TraderApi.QueryBank, nullptr);
  // The 0 only tells that the request was taken. The banks arrive as messages, so the box is
  // counted after the next Pump.
  ASSERT_EQ(TraderApi.QueryBank(), 0);
  Pump();
  ASSERT_EQ(page.XPComboBoxBank->Items()->Count(), 2);
  EXPECT_EQ(page.XPComboBoxBank->Items()->Strings(1), "建设银行");

  platform::HeadlessMessageBoxes().Clear();
  page.XPTabControl3Change(tabs);
  page.XPComboBoxBank->SetItemIndex(1);
  page.XPEditBank1->SetText("funds-secret");
  page.XPEditBank2->SetText("bank-secret");
  page.XPPriceEditBank2->SetText("1500");
  page.XPButtonBank1->Click();
  // Checked before pumping: the click leaves the "in progress" notice, and the result box appears
  // only once event 26 is dispatched.
  EXPECT_EQ(page.LabelBankNotice->Caption(), "正在执行转帐（银行转交易中心）...");
  Pump();
  ASSERT_EQ(platform::HeadlessMessageBoxes().Boxes().size(), 1u);
  EXPECT_EQ(platform::HeadlessMessageBoxes().Boxes()[0].text, "转帐（银行转期货）成功。");
  bool transferred = false;
  for (const std::string &line : Journal()) {
    // The second bank's name and account show that index 1 reached the plug-in, with "1500"
    // written to two decimals.
    transferred |= line == "TestTrader transfer 26 建设银行|6227000033334444|1500.00";
    EXPECT_EQ(line.find("secret"), std::string::npos) << line;
  }
  EXPECT_TRUE(transferred);
}

}  // namespace
