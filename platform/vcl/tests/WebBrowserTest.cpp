// The browser stand-in: what it shows and what it hands to the shell.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/testing/TempDir.h"
#include "platform/vcl/WebBrowser.h"
#include "platform/vcl/tests/VclTestSupport.h"

using namespace vcltest;
using platform::testing::TempDir;

namespace {

// While a test runs, PATH holds only the folder with the recording script, so no real browser can
// be found through it.
class WebBrowserTest : public VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    // A desktop opener that writes down what it was given.
    opened_ = (dir_.Root() / "opened.txt").string();
    const std::string bin = (dir_.Root() / "path").string();
    // Each run appends one line, the argument count and the first argument, so an extra argument
    // would show in the count. The script can run under the reduced PATH because /bin/sh is named
    // in full and printf is built into the usual shells.
    TempDir::Write(bin + "/xdg-open", "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" + opened_ + "'\n");
    chmod((bin + "/xdg-open").c_str(), 0755);
    // getenv gives null for an unset variable, and a std::string must not be built from null.
    oldPath_ = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", bin.c_str(), 1);
    form_ = new TForm(Application);
    browser_ = new TCppWebBrowser(form_);
    browser_->SetParent(form_);
    form_->Show();
    Pump();
  }
  void TearDown() override {
    setenv("PATH", oldPath_.c_str(), 1);
    VclTest::TearDown();
  }
  // The opener is a separate process, so this polls in real time, not on the manual clock: 2000
  // tries of 5 ms, about 10 seconds. On timeout it returns what is there and leaves the failure to
  // the caller's comparison.
  std::string Opened(size_t lines) {
    std::string text;
    for (int i = 0; i < 2000; ++i) {
      text = TempDir::Read(opened_);
      if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= lines) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return text;
  }

  TempDir dir_;
  std::string opened_, oldPath_;
  TForm *form_ = nullptr;
  TCppWebBrowser *browser_ = nullptr;
};

TEST_F(WebBrowserTest, ALocalPageShowsItsTitleAndIsNotHandedOn) {
  TempDir::Write("toji.html", "<html><HEAD><Title>交易成交报告</TITLE></head></html>");
  browser_->Navigate(".\\toji.html");
  EXPECT_EQ(browser_->LocationURL(), ".\\toji.html");
  EXPECT_EQ(browser_->LocationName(), "交易成交报告");
  EXPECT_FALSE(browser_->OpenInSystemBrowser());
  browser_->Navigate("file:///etc/passwd");
  EXPECT_FALSE(browser_->OpenInSystemBrowser());
  EXPECT_EQ(browser_->LocationName(), "file:///etc/passwd");
  // The script creates this file on its first run, so its absence shows that nothing was opened.
  EXPECT_FALSE(TempDir::Exists(opened_));
}

TEST_F(WebBrowserTest, AClickOpensTheWebAddressAloneInTheSystemBrowser) {
  browser_->Navigate("https://example.com/login", "userid=1&passwd=secret",
                     "Content-Type: application/x-www-form-urlencoded\r\n");
  EXPECT_TRUE(browser_->Posted());
  EXPECT_EQ(browser_->LocationName(), "https://example.com/login");
  platform::InjectMouse(browser_->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, POINT{10, 10});
  platform::InjectMouse(browser_->Handle(), WM_LBUTTONUP, 0, POINT{10, 10});
  Pump();
  EXPECT_EQ(Opened(1), "1|https://example.com/login\n");
}

}  // namespace
