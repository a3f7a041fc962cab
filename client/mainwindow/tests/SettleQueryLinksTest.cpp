// Web pages from the trading area open through the notice links' opener,
// whatever "ForceIE" says; anything but a web address opens nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ConfigureMgr.h"
#include "mainwindow/SettleQueryLinks.h"
#include "mainwindow/TradingHelpersProcs.h"
#include "platform/testing/TempDir.h"
#include "platform/win/WinMessageBox.h"

namespace {

// Global because the opener is a plain function pointer and cannot carry state of its own.
std::vector<std::string> opened;
void Record(HWND, const char *address) { opened.push_back(address); }

TEST(OpenWebPage, TheDesktopsBrowserTakesTheAddressWhateverForceIESays) {
  platform::testing::TempDir dir;
  SetNoticeLinkOpener(Record);
  platform::HeadlessMessageBoxes().Clear();
  for (const char *force : {"0", "1"}) {
    platform::testing::TempDir::Write("../cfg/usersetting.ini", std::string("[Parameter]\r\nForceIE=") + force + "\r\n");
    // The settings are read again after each write, so both values of the switch are really in
    // force when the page is opened.
    ConfigureMgr::Instance()->Init();
    opened.clear();
    EXPECT_TRUE(OpenWebPage(nullptr, "https://example.org/tradeweb/hq/zjjs.jsp?firmID=8001")) << force;
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/tradeweb/hq/zjjs.jsp?firmID=8001"}) << force;
  }
  EXPECT_TRUE(platform::HeadlessMessageBoxes().Boxes().empty());
  opened.clear();
  // A file address, a local path, a web scheme without a host and an empty text must each return
  // false, reach no opener and show one message box, which makes the four counted below.
  for (const char *other : {"file:///etc/passwd", "C:\\Windows\\notepad.exe", "http://", ""}) {
    EXPECT_FALSE(OpenWebPage(nullptr, other)) << other;
  }
  EXPECT_TRUE(opened.empty());
  ASSERT_EQ(platform::HeadlessMessageBoxes().Boxes().size(), 4u);
  const platform::HeadlessMessageBox::Shown box = platform::HeadlessMessageBoxes().Boxes()[0];
  EXPECT_EQ(box.text, "无法启动浏览器。  ");
  EXPECT_EQ(box.caption, "错误");
  EXPECT_EQ(box.type, static_cast<UINT>(MB_ICONERROR | MB_TOPMOST));
  // The opener is global, so it is taken out again and later tests do not record into this list.
  SetNoticeLinkOpener(nullptr);
}

}  // namespace
