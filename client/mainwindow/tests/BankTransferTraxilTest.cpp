// With this system's own plug-in the bank page lists no bank and sends
// nothing: its QueryBank gives no bank record.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/testing/TempDir.h"
#include "platform/win/windows.h"
#include "shared/TraderInterface.h"
#include "tradelists/BankTransfer.h"
#include "trading/TraderApi.h"

namespace {

int banksPosted = 0;

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_TRADE_EVENT) return DefWindowProcA(window, message, wParam, lParam);
  if ((wParam & 0xFFFF) == TEV_BANK && lParam) ++banksPosted;
  if (lParam) TraderApi.TraderDllFree(reinterpret_cast<void *>(lParam));
  return 0;
}

TEST(BankTransferTraxil, ThePluginListsNoBankAndNothingIsSent) {
  platform::testing::TempDir dir;
  // The plug-in's own exports, loaded from a copy of its own (libraries are
  // never unloaded, and the binding would keep the broker's stand-in loaded
  // for the tests after this one).
  std::filesystem::copy_file(VEXON_TRAXIL, "Traxil.so");
  HMODULE traxil = LoadLibraryA("Traxil.so");
  ASSERT_NE(traxil, nullptr);
  TraderApi = TraderApiTable{};
  TraderApi.QueryBank = reinterpret_cast<decltype(TraderApi.QueryBank)>(GetProcAddress(traxil, "QueryBank"));
  TraderApi.TraderDllFree = reinterpret_cast<decltype(TraderApi.TraderDllFree)>(GetProcAddress(traxil, "TraderDllFree"));
  ASSERT_NE(TraderApi.QueryBank, nullptr);
  WNDCLASSA wc{};
  wc.lpfnWndProc = HostProc;
  wc.lpszClassName = "TraxilBankHost";
  RegisterClassA(&wc);
  HWND host = CreateWindowExA(0, "TraxilBankHost", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  TraderApi.QueryBank();
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  EXPECT_EQ(banksPosted, 0);

  TForm form(nullptr);
  TTabControl *tabs = new TTabControl(&form);
  tabs->SetParent(&form);
  BankTransferPage page(tabs);
  page.XPTabControl3Change(tabs);
  EXPECT_TRUE(page.PanelBank->Visible());
  EXPECT_EQ(page.XPComboBoxBank->Items()->Count(), 0);
  page.XPEditBank1->SetText("111");
  page.XPPriceEditBank2->SetText("100");
  page.XPButtonBank1->Click();
  page.XPButtonBank3->Click();
  // Nothing went out: the notice is the floor's (none) and the edits are kept.
  EXPECT_EQ(page.LabelBankNotice->Caption(), "");
  EXPECT_EQ(page.XPEditBank1->Text(), "111");
  DestroyWindow(host);
  TraderApi = TraderApiTable{};
}

}  // namespace
