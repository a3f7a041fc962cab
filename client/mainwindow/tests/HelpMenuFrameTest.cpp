// The main window's help menu from shipped settings, and its two boxes
// opened modally from their items.
#include <cstring>
#include <functional>
#include <string>

#include "mainwindow/DataMenus.h"
#include "mainwindow/TAboutBox.h"
#include "mainwindow/tests/AppHookFixture.h"
#include "trading/TraderApi.h"
#include "platform/win/WinMessageBox.h"
#include "mainwindow/TMFrame.h"
#include "netclient/LoginInfo.h"
#include "mainwindow/Trighrbox.h"
#include "views/tests/PaneFixture.h"

namespace {

// Works on a frame that is only constructed: no login and no start-up steps run, and each test
// calls ApplyHelpSettings itself once its settings are in place. The frame is made after the base
// fixture's set-up and deleted before its tear-down.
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

  // Unlike the letters in HelpBoxesTest.cpp, every shown item gives the same 'x', separators
  // included.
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
    // Installed before the click, because Click does not return until the box is closed and this
    // handler is the only code of the test that runs meanwhile.
    Application->OnMessage = [&](MSG &msg, bool &) {
      TWinControl *control = TWinControl::FindControl(msg.hwnd);
      D *box = nullptr;
      // The message may be for a button or label window inside the box, so the search climbs from
      // the window's control through its parents until it meets a D.
      for (TWinControl *c = control; c && !box; c = c->Parent()) box = dynamic_cast<D *>(c);
      if (!box || ran) return;
      ran = true;
      check(box);
      // Setting the result ends the modal loop, which lets Click return. Without it the test would
      // wait here for ever.
      box->ModalResult = mrOk;
    };
    item->Click();
    // The handler refers to locals of this call, so it must be gone before the function returns.
    Application->OnMessage = nullptr;
    // False means that the click never brought up a box of type D, in which case `check` did not
    // run either.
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
    // A new frame for each case, because an item that an earlier case hid would stay hidden under
    // the next settings.
    delete frame_;
    frame_ = new TMFrame(Application);
    frame_->ApplyHelpSettings();
    ASSERT_EQ(frame_->HelpMenu->Count(), kHelpItemCount);
    EXPECT_EQ(frame_->HelpItems[kHelpHotkey], frame_->N47);
    EXPECT_EQ(frame_->HelpItems[kHelpOnlineSrv], frame_->OnlineServiceItem);
    // The second case shows reduced winning over the keys: the hot key and user information items
    // stay although both of their keys are 0. The third leaves only the about item, whose missing
    // key counts as 1, and no separator.
    EXPECT_EQ(Shown(), c.shown);
  }
}

TEST_F(HelpMenuFrame, TheBoxesOpenModallyWithHotKeysSuspended) {
  Shipped("usersetting.ini", "[UserInfo]\r\nname=\r\ncompany=Acme\r\n");
  frame_->ApplyHelpSettings();
  std::memcpy(frame_->AccountUser, "trader", 7);
  // User and date are filled in as after a login, so the disabled user label below comes from the
  // offline state and not from missing data.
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
  // The suspension lasts only as long as the box: 1 while it is shown, 0 again once Click has
  // returned.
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

// The step runs after the trading area is set up: the distributor's texts
// go on its contact page, whose two addresses open as links, and the
// settings choose the order panels' hedge boxes.
TEST_F(HelpMenuFrame, TheContactPageAndOrderPanelsTakeTheSettings) {
  const struct {
    // Extra lines for the [Trade] section. They are appended to the settings text, whose last
    // section is [Trade], so they need no heading of their own.
    const char *trade;
    bool wxbxg;
    bool hedgeShown, thirdShown;
    const char *thirdFirst;
  } cases[] = {
      {"", false, true, false, "订金"},
      {"OnlySpeculation=1\r\n", false, false, false, "订金"},
      {"", true, true, true, "订金"},
      {"ShowDingjinCangdan=1\r\n", false, true, true, "定金"},
  };
  // Static, because the opener below captures nothing. It is emptied in every round just before
  // the two clicks.
  static std::vector<std::string> opened;
  SetWebLinkOpener([](const std::string &link) {
    opened.push_back(link);
    return true;
  });
  for (const auto &c : cases) {
    SCOPED_TRACE(c.trade);
    Shipped("usersetting.ini", std::string("[UserInfo]\r\ncompany=Acme 期货\r\nCopyright=(C) Acme\r\n"
                                           "telephone=电话: 010-1\r\nWebSite=https://acme.example/\r\n"
                                           "[Trade]\r\nHelpURL=https://acme.example/help\r\n") +
                                   c.trade);
    IsWxbxgSystem = c.wxbxg ? 1 : 0;
    hooktest::PlainTradingArea area(frame_);
    // The area is known to the program only while ApplyHelpSettings runs. It is a local of this
    // round, so the pointer is taken back before the area goes out of scope.
    SetTradingArea(&area);
    frame_->ApplyHelpSettings();
    SetTradingArea(nullptr);
    EXPECT_EQ(area.LabelCompany->Caption(), "Acme 期货");
    EXPECT_EQ(area.LabelCopyright->Caption(), "(C) Acme");
    EXPECT_EQ(area.LabelTelephone->Caption(), "电话: 010-1");
    EXPECT_EQ(area.LabelWebSite->Caption(), "https://acme.example/");
    EXPECT_EQ(area.LabelHelpUrl->Caption(), "https://acme.example/help");
    EXPECT_EQ(area.LabelHelpUrl->Cursor, crHandPoint);
    EXPECT_EQ(area.LabelCompany->Cursor, crDefault);
    // OnlySpeculation hides the first two hedge boxes. The third follows its own rule and shows
    // for the wxbxg system or with ShowDingjinCangdan, which also changes its first text.
    EXPECT_EQ(area.ComboBoxHedge->Visible(), c.hedgeShown);
    EXPECT_EQ(area.ComboBoxHedge2->Visible(), c.hedgeShown);
    EXPECT_EQ(area.ComboBoxHedge3->Visible(), c.thirdShown);
    ASSERT_EQ(area.ComboBoxHedge3->Items()->Count(), 2);
    EXPECT_EQ(area.ComboBoxHedge3->Items()->Strings(0), c.thirdFirst);
    EXPECT_EQ(area.ComboBoxHedge3->Items()->Strings(1), "仓单");
    EXPECT_EQ(area.ComboBoxHedge3->ItemIndex(), 1);  // the choice made stays
    opened.clear();
    area.LabelWebSite->OnClick(area.LabelWebSite);
    area.LabelHelpUrl->OnClick(area.LabelHelpUrl);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://acme.example/", "https://acme.example/help"}));
  }
  IsWxbxgSystem = 0;
  // Also puts the desktop opener back for the last part, where its own rule has to refuse the
  // address.
  SetWebLinkOpener(nullptr);

  // A help address that is no web address leaves the program nothing to
  // start: the one error box.
  Shipped("usersetting.ini", "[Trade]\r\nHelpURL=..\\bin\\setup.exe\r\n");
  hooktest::PlainTradingArea area(frame_);
  SetTradingArea(&area);
  frame_->ApplyHelpSettings();
  SetTradingArea(nullptr);
  // Cleared after the settings are applied, so that the one box counted below comes from the
  // click.
  platform::HeadlessMessageBoxes().Clear();
  area.LabelHelpUrl->OnClick(area.LabelHelpUrl);
  const auto boxes = platform::HeadlessMessageBoxes().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "无法启动浏览器。  ");
}

}  // namespace
