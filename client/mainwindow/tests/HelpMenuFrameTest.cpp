// The main window's help menu from shipped settings, and its two boxes
// opened modally from their items.
#include <cstring>
#include <functional>
#include <string>

#include "mainwindow/TAboutBox.h"
#include "mainwindow/TMFrame.h"
#include "netclient/LoginInfo.h"
#include "mainwindow/Trighrbox.h"
#include "views/tests/PaneFixture.h"

namespace {

class HelpMenuFrame : public panetest::PaneTest {
 public:
  void SetUp() override {
    PaneTest::SetUp();
    frame_ = new TMFrame(Application);
  }
  void TearDown() override {
    Application->OnMessage = nullptr;
    delete frame_;
    PaneTest::TearDown();
  }

  std::string Shown() const {
    std::string s;
    for (TMenuItem *item : frame_->HelpItems) s += item->Visible ? 'x' : '.';
    return s;
  }

  // Runs `check` on the first message for a box of type D inside its modal
  // loop, then closes it.
  template <class D>
  bool WhileShown(const std::function<void(D *)> &check, TMenuItem *item) {
    bool ran = false;
    Application->OnMessage = [&](MSG &msg, bool &) {
      TWinControl *control = TWinControl::FindControl(msg.hwnd);
      D *box = nullptr;
      for (TWinControl *c = control; c && !box; c = c->Parent()) box = dynamic_cast<D *>(c);
      if (!box || ran) return;
      ran = true;
      check(box);
      box->ModalResult = mrOk;
    };
    item->Click();
    Application->OnMessage = nullptr;
    return ran;
  }

  TMFrame *frame_ = nullptr;
};

TEST_F(HelpMenuFrame, ShippedSettingsLeaveTheirItems) {
  const struct {
    const char *settings;
    const char *shown;
  } cases[] = {
      {"", "x.xxxxxxxx"},
      {"[Parameter]\r\nOlInfoAndQk=1\r\n[Help]\r\nShowManual=0\r\nShowHotkey=0\r\nShowUserInfo=0\r\n", "..xx.x...."},
      {"[Help]\r\nShowManual=0\r\nShowHotkey=0\r\nShowDisclaimer=0\r\nShowUserInfo=0\r\nShowOnlineSrv=0\r\n"
       "ShowFeedback=0\r\n",
       ".........x"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.settings);
    Shipped("usersetting.ini", c.settings);
    delete frame_;
    frame_ = new TMFrame(Application);
    frame_->ApplyHelpSettings();
    ASSERT_EQ(frame_->HelpMenu->Count(), kHelpItemCount);
    EXPECT_EQ(frame_->HelpItems[kHelpHotkey], frame_->N47);
    EXPECT_EQ(frame_->HelpItems[kHelpOnlineSrv], frame_->OnlineServiceItem);
    EXPECT_EQ(Shown(), c.shown);
  }
}

TEST_F(HelpMenuFrame, TheBoxesOpenModallyWithHotKeysSuspended) {
  Shipped("usersetting.ini", "[UserInfo]\r\nname=\r\ncompany=Acme\r\n");
  frame_->ApplyHelpSettings();
  std::memcpy(frame_->AccountUser, "trader", 7);
  LoginAccountDate = 20260105;
  EXPECT_TRUE(WhileShown<TAboutBox>(
      [](TAboutBox *box) {
        EXPECT_EQ(HotKeysSuspended, 1);
        EXPECT_TRUE(box->TitleLabel->Caption().empty());  // no title is drawn
        EXPECT_EQ(box->CompanyLabel->Caption(), "Acme");
        // No client exists: offline.
        EXPECT_EQ(box->ServerLabel->Caption(), "未登录");
        EXPECT_FALSE(box->UserLabel->Enabled());
      },
      frame_->HelpItems[kHelpUserInfo]));
  EXPECT_EQ(HotKeysSuspended, 0);
  const uint32_t version = ProgramVersion;
  ProgramVersion = 50010115;
  EXPECT_TRUE(WhileShown<Trighrbox>(
      [](Trighrbox *box) {
        EXPECT_EQ(HotKeysSuspended, 1);
        EXPECT_EQ(box->Label10->Caption(), "5.1.115");
      },
      frame_->HelpItems[kHelpAbout]));
  EXPECT_EQ(HotKeysSuspended, 0);
  ProgramVersion = version;
  LoginAccountDate = 0;
}

}  // namespace
