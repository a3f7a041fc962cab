// Both speed-test forms against stand-ins that answer the server-time echo
// after a set delay: the fastest server is selected and its speed stored,
// and the forms' timers end a test that runs too long.
#include <memory>

#include "netclient/login/TQuoteNetworkDlg.h"
#include "netclient/login/TSrvSpdTestDlg.h"
#include "platform/gdi/TestFont.h"
#include "platform/vcl/vcl.h"
#include "platform/win/WinTime.h"
#include "mainwindow/tests/overstandin/LoginFixture.h"

using logintest::LoginTest;

namespace {

class SpeedTestDialogsTest : public LoginTest {
 public:
  void SetUp() override {
    LoginTest::SetUp();
    saved_ = Application;
    Application = new TApplication(nullptr);
    Write(kServerIni, "SpeedTest", "SpeedTestCount", "3");
    Write(kServerIni, "SpeedTest", "TestInterval", "20");
  }
  void TearDown() override {
    delete Application;  // stops the tests of the forms it owns
    Application = saved_;
    for (auto &s : servers_) s->Stop();
    LoginTest::TearDown();
  }
  // A listed server answering after `delayMs`; -1: nothing listens.
  void AddServer(const char *name, int delayMs) {
    const int i = count_++;
    uint16_t port = DeadPort();
    if (delayMs >= 0) {
      servers_.push_back(std::make_unique<mdserver::InfoServer>());
      ASSERT_TRUE(servers_.back()->Start());
      servers_.back()->AnswerServerTime(delayMs);
      port = servers_.back()->Port();
    }
    Write(kServerIni, "RIGHT", ("svraddr" + std::to_string(i)).c_str(), "127.0.0.1");
    Write(kServerIni, "RIGHT", ("company" + std::to_string(i)).c_str(), name);
    Write(kServerIni, "RIGHT", ("svrport" + std::to_string(i)).c_str(), std::to_string(port));
  }
  template <typename Form>
  Form *Open(int selected) {
    auto *form = new Form(Application);
    form->SetSelectedServer(selected);
    form->Show();
    Pump();
    return form;
  }
  static std::string Line(TListBox *list, int i) { return list->Items()->Strings(i); }
  static bool EndsWith(const std::string &s, const std::string &end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
  }

  std::vector<std::unique_ptr<mdserver::InfoServer>> servers_;
  int count_ = 0;
  TApplication *saved_ = nullptr;
  platform::gdi::ScopedTestFont font_;
};

TEST_F(SpeedTestDialogsTest, TheTestFormSelectsTheFastestAndStoresTheSpeeds) {
  AddServer("北京电信", 120);
  AddServer("上海网通", -1);
  AddServer("广州电信", 30);
  auto *dlg = Open<TSrvSpdTestDlg>(1);  // the test starts with the form
  EXPECT_TRUE(dlg->Testing());
  EXPECT_EQ(Line(dlg->ListBox1, 0), "北京电信" + std::string(27, ' ') + "  正在测试");
  EXPECT_EQ(dlg->XPButton1->Caption(), "确定(16)");
  EXPECT_FALSE(dlg->XPButton1->Enabled());
  EXPECT_FALSE(dlg->XPButton2->Enabled());

  ASSERT_TRUE(PumpUntil([&] { return !dlg->Testing(); }, 8000));
  EXPECT_EQ(dlg->ListBox1->ItemIndex(), 2);
  EXPECT_TRUE(EndsWith(Line(dlg->ListBox1, 0), "ms    较慢")) << Line(dlg->ListBox1, 0);
  EXPECT_EQ(Line(dlg->ListBox1, 1), "上海网通" + std::string(27, ' ') + "  测试失败");
  EXPECT_TRUE(EndsWith(Line(dlg->ListBox1, 2), "ms    很快")) << Line(dlg->ListBox1, 2);
  EXPECT_EQ(dlg->XPButton1->Caption(), "确定");
  EXPECT_TRUE(dlg->XPButton1->Enabled());
  EXPECT_TRUE(dlg->XPButton2->Enabled());

  dlg->ModalResult = mrOk;
  dlg->Close();
  EXPECT_EQ(dlg->GetSelectedServer(), 2);
  const std::vector<ServerEntry> stored = ReadServerList();
  EXPECT_GE(stored[0].speed, 120);
  EXPECT_LT(stored[0].speed, 2000);
  EXPECT_EQ(stored[1].speed, 2000);
  EXPECT_GE(stored[2].speed, 30);
  EXPECT_LT(stored[2].speed, 100);
}

TEST_F(SpeedTestDialogsTest, TheNetworkDialogTestsOnItsButton) {
  AddServer("北京电信", 120);
  AddServer("广州电信", 30);
  auto *dlg = Open<TQuoteNetworkDlg>(0);
  EXPECT_FALSE(dlg->Testing());
  dlg->XPButton4->Click();
  EXPECT_EQ(dlg->XPButton4->Caption(), "停止");
  EXPECT_EQ(Line(dlg->ListBox1, 1), "广州电信" + std::string(18, ' ') + "正在测试");
  ASSERT_TRUE(PumpUntil([&] { return !dlg->Testing(); }, 8000));
  EXPECT_EQ(dlg->XPButton4->Caption(), "测速");
  EXPECT_EQ(dlg->ListBox1->ItemIndex(), 1);
  EXPECT_TRUE(EndsWith(Line(dlg->ListBox1, 0), "ms  较慢")) << Line(dlg->ListBox1, 0);

  // Cancel keeps the stored speeds; OK writes them.
  dlg->ModalResult = mrCancel;
  dlg->Close();
  EXPECT_EQ(Read(kServerIni, "RIGHT", "Speed1"), "");
  dlg->Show();
  dlg->XPButton2->Click();
  dlg->Close();
  EXPECT_EQ(ReadServerList()[1].speed, dlg->Servers()[1].speed);
  EXPECT_GE(ReadServerList()[1].speed, 30);
  EXPECT_EQ(dlg->GetSelectedServer(), 1);
}

TEST_F(SpeedTestDialogsTest, AResultPostedBeforeAStopNeverCountsInTheNextTest) {
  Write(kServerIni, "SpeedTest", "TestInterval", "60000");
  AddServer("北京电信", 0);  // pauses a minute after its first answer
  AddServer("上海网通", -1);
  auto *dlg = Open<TQuoteNetworkDlg>(0);
  dlg->XPButton4->Click();
  MSG msg;
  auto waiting = [&] {
    return PeekMessageA(&msg, dlg->Handle(), WM_SPEED_TEST_RESULT, WM_SPEED_TEST_RESULT, PM_NOREMOVE) != 0;
  };
  for (int i = 0; i < 300 && !waiting(); ++i) Sleep(10);
  ASSERT_TRUE(waiting());  // the failure of the server that is down, not yet handled
  dlg->XPButton4->Click();
  EXPECT_FALSE(dlg->Testing());
  EXPECT_FALSE(waiting());
}

// Virtual time drives the forms' timers; the servers pause a minute after
// their first answer, so no test ends by itself.
class SpeedTestTimersTest : public SpeedTestDialogsTest {
 public:
  void SetUp() override {
    SpeedTestDialogsTest::SetUp();
    Write(kServerIni, "SpeedTest", "TestInterval", "60000");
    Write(kServerIni, "SpeedTest", "TestTimeout", "3");
    AddServer("北京电信", 0);
    AddServer("广州电信", 0);
  }
  void Tick(uint64_t ms) {
    clock_.Advance(ms);
    Pump();
  }
  platform::ManualClock clock_{100000};
  platform::ScopedClock useClock_{clock_};
};

TEST_F(SpeedTestTimersTest, TheTestFormCountsDownAndStopsAtZero) {
  auto *dlg = Open<TSrvSpdTestDlg>(0);
  EXPECT_EQ(dlg->XPButton1->Caption(), "确定(3)");
  Tick(1000);
  EXPECT_EQ(dlg->XPButton1->Caption(), "确定(2)");
  Tick(1000);
  EXPECT_EQ(dlg->XPButton1->Caption(), "确定(1)");
  EXPECT_FALSE(dlg->XPButton1->Enabled());
  EXPECT_TRUE(dlg->Testing());
  Tick(1000);
  EXPECT_FALSE(dlg->Testing());
  EXPECT_EQ(dlg->XPButton1->Caption(), "确定");
  EXPECT_TRUE(dlg->XPButton1->Enabled());
  EXPECT_TRUE(dlg->XPButton2->Enabled());

  dlg->XPButton2->Click();  // a new test after the timer ended one
  EXPECT_TRUE(dlg->Testing());
  EXPECT_EQ(dlg->XPButton1->Caption(), "确定(3)");
  dlg->ModalResult = mrOk;
  dlg->Close();  // in the middle of the servers' pause
  EXPECT_FALSE(dlg->Testing());
  // Servers still under test store nothing.
  EXPECT_EQ(Read(kServerIni, "RIGHT", "Speed0"), "");
}

TEST_F(SpeedTestTimersTest, TheNetworkDialogEndsATestAfterItsTimeOut) {
  auto *dlg = Open<TQuoteNetworkDlg>(0);
  dlg->XPButton4->Click();
  Tick(2900);
  EXPECT_TRUE(dlg->Testing());
  Tick(200);
  EXPECT_FALSE(dlg->Testing());
  EXPECT_EQ(dlg->XPButton4->Caption(), "测速");
  dlg->XPButton4->Click();
  EXPECT_TRUE(dlg->Testing());
  dlg->XPButton4->Click();  // a click while testing stops
  EXPECT_FALSE(dlg->Testing());
  dlg->XPButton4->Click();
  dlg->Close();
  EXPECT_FALSE(dlg->Testing());
}

}  // namespace
