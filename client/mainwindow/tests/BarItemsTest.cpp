// The status bar's hidden page-name panel, the trading button with the
// trading area's layout, and the option filter's item.
#include <cstring>
#include <string>

#include "analytics/TOptionFilterForm.h"
#include "foundation/ThemeSettings.h"
#include "views/FrameMessages.h"
#include "mainwindow/tests/MenuCommandsFixture.h"
#include "platform/gdi/DrawRecorder.h"
#include "platform/testing/TempDir.h"
#include "platform/vcl/ToolBar.h"
#include "platform/win/windows.h"
#include "trading/TraderApi.h"

using menutest::MenuCommandsTest;
using platform::gdi::DrawRecord;
using platform::gdi::DrawRecorder;
using platform::testing::TempDir;

namespace {

std::string Read(const char *file, const char *key) {
  char text[64] = {};
  GetPrivateProfileStringA("UI", key, "-", text, sizeof text, file);
  return text;
}

TEST_F(MenuCommandsTest, PageNamePanelStaysHiddenAndDrawsTheCurrentPageName) {
  ASSERT_NE(frame_->Panel3, nullptr);
  EXPECT_FALSE(frame_->Panel3->Visible());
  ThemeColors[53] = RGB(10, 20, 30);
  ThemeColors[51] = RGB(200, 100, 0);
  std::memcpy(frame_->CurrentPageName, "我的页面一", 11);
  DrawRecorder recorder;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 120, 30);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, 120, 30};
  {
    platform::gdi::ScopedDrawRecording recording(recorder);
    frame_->Panel3Draw(frame_->Panel3, dc, &all);
  }
  EXPECT_EQ(GetPixel(dc, 119, 29) & 0xFFFFFF, RGB(10, 20, 30));
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ASSERT_EQ(recorder.Texts().size(), 1u) << recorder.Dump();
  const DrawRecord *t = recorder.Texts()[0];
  EXPECT_EQ(t->text, "我的页面一");
  EXPECT_EQ(t->face, "Tahoma");
  EXPECT_EQ(t->fontHeight, 14);
  EXPECT_EQ(t->fontWeight, FW_BOLD);
  EXPECT_EQ(t->textColor, RGB(200, 100, 0));
  EXPECT_EQ(t->bkMode, TRANSPARENT);
  EXPECT_EQ(t->points[0].x, 2);
  EXPECT_EQ(t->points[0].y, -1);
}

// A click and a context pop-up both open the pages pop-up; the second
// marks its event handled. Escape ends each menu.
TEST_F(MenuCommandsTest, PageNamePanelOpensThePagesPopup) {
  static int popups;
  popups = 0;
  HWND frame = frame_->Handle();
  frame_->PopupMenu2->OnPopup = [frame](TObject *) {
    ++popups;
    PostMessageA(frame, WM_KEYDOWN, VK_ESCAPE, 0);
  };
  frame_->Panel3Click(frame_->Panel3);
  EXPECT_EQ(popups, 1);
  bool handled = false;
  frame_->Panel3ContextPopup(frame_->Panel3, POINT{3, 3}, handled);
  EXPECT_EQ(popups, 2);
  EXPECT_TRUE(handled);
}

int32_t WINAPI PluginInvestor(char *, char *investor, char *) {
  std::strcpy(investor, "plugin01");
  return 0;
}

// The trading button's toggle. Shown: the area and, docked, the lower
// splitter. Hidden: the layout goes into the investor's "Consign.ini"
// (the plug-in's investor for the button, else the caller's record, cut
// at 15 bytes), nothing for an empty or unusable id.
TEST_F(MenuCommandsTest, TradingButtonShowsAndHidesTheTradingArea) {
  struct Case {
    const char *name;
    bool docked;
    const char *investor;  // null: the plug-in's
    const char *folder;    // where the layout goes, null for nowhere
  } cases[] = {
      {"docked, the plug-in's investor", true, nullptr, "plugin01"},
      {"floating, the caller's record", false, "caller01", "caller01"},
      {"a record without its end", true, "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNO"},
      {"no investor", true, "", nullptr},
      {"an id that is no plain name", true, "..\\x", nullptr},
  };
  frame_->Commands.tradingBound = [] { return true; };
  TraderApi.GetInvestor = &PluginInvestor;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    if (c.folder) TempDir::Write(std::string("../user/") + c.folder + "/keep.txt", "");
    frame_->TradeLayout.docked = c.docked;
    frame_->TradeLayout.collapseTag = 1;
    frame_->TradeFirstItem->Checked = false;
    frame_->ExecCommand(48);
    EXPECT_TRUE(frame_->TradeFirstItem->Checked);
    EXPECT_TRUE(frame_->ToolButton17->Down());
    EXPECT_TRUE(frame_->TradePanel->Visible());
    EXPECT_EQ(frame_->LowerSplitter->Visible(), c.docked);
    if (c.investor) {
      char record[32] = {};
      std::strncpy(record, c.investor, sizeof record - 1);
      frame_->ToolButton17Click(nullptr, record);
    } else {
      frame_->ToolButton17->Click();
    }
    EXPECT_FALSE(frame_->TradeFirstItem->Checked);
    EXPECT_FALSE(frame_->ToolButton17->Down());
    EXPECT_FALSE(frame_->TradePanel->Visible());
    EXPECT_FALSE(frame_->LowerSplitter->Visible());
    if (!c.folder) continue;
    const std::string file = std::string("..\\user\\") + c.folder + "\\Consign.ini";
    EXPECT_EQ(Read(file.c_str(), "HideTradePanel"), "1");
    EXPECT_EQ(Read(file.c_str(), "WndHeight") != "-", c.docked);
    EXPECT_EQ(Read(file.c_str(), "FloatPos") != "-", !c.docked);
  }
  TraderApi.GetInvestor = nullptr;
}

int32_t WINAPI PluginLogin(HWND, UINT, int32_t, const char *, const char *, const char *, const char *) { return 0; }

// 2129 and the deferred open run the trading button only with a bound
// plug-in; without one they leave the trading area hidden.
TEST_F(MenuCommandsTest, OpeningTheTradingPanelNeedsABoundPlugin) {
  frame_->Commands.tradingBound = nullptr;
  frame_->Hooks.tradeButton = nullptr;
  for (bool bound : {false, true}) {
    SCOPED_TRACE(bound);
    TraderApi.TradeInitialize = bound ? &PluginLogin : nullptr;
    EXPECT_EQ(frame_->TradingBound(), bound);
    frame_->TradeFirstItem->Checked = false;
    frame_->TradePanel->SetVisible(false);
    SendMessageA(frame_->Handle(), WM_OPEN_TRADE_PANEL, 0, 0);
    EXPECT_EQ(frame_->TradeFirstItem->Checked, bound);
    EXPECT_EQ(frame_->TradePanel->Visible(), bound);
  }
  TraderApi.TradeInitialize = nullptr;
}

TEST_F(MenuCommandsTest, TradingButtonWithoutAPluginTogglesNothing) {
  frame_->Commands.tradingBound = nullptr;
  TraderApi.TradeInitialize = nullptr;
  frame_->TradeFirstItem->Checked = false;
  frame_->TradeFirstItem->Click();
  EXPECT_FALSE(frame_->TradeFirstItem->Checked);
  EXPECT_FALSE(frame_->TradePanel->Visible());
}

// One option filter window: a kept one is shown again, any other gives way
// to a new one; the menu item and the tool button do the same.
TEST_F(MenuCommandsTest, OptionFilterItemKeepsAKeptWindowAndRenewsAnother) {
  EXPECT_EQ(frame_->OptionFilterForm, nullptr);
  frame_->OptionFiltItem->Click();
  TOptionFilterForm *first = frame_->OptionFilterForm;
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->Visible());
  EXPECT_EQ(first->Owner(), frame_);
  first->Keep = true;
  first->Tag = 7;
  first->Close();
  EXPECT_FALSE(first->Visible());
  frame_->OptionFiltButton->Click();
  ASSERT_EQ(frame_->OptionFilterForm, first);
  EXPECT_TRUE(first->Visible());
  first->Keep = false;
  frame_->OptionFiltItem->Click();
  ASSERT_NE(frame_->OptionFilterForm, nullptr);
  EXPECT_EQ(frame_->OptionFilterForm->Tag, 0) << "a new window";
  EXPECT_TRUE(frame_->OptionFilterForm->Visible());
}

}  // namespace
