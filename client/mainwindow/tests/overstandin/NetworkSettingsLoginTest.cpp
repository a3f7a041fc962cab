// The proxy settings as the network dialog saves them carry a login: the
// protected password reaches the proxy's user check in the clear.
#include "netclient/login/TQuoteNetworkDlg.h"
#include "platform/gdi/TestFont.h"
#include "platform/vcl/vcl.h"
#include "mainwindow/tests/overstandin/LoginFixture.h"

using logintest::LoginTest;
using logintest::Outcome;

namespace {

// Adds an application object and a test font to the login fixture, because the test drives a real
// dialog. The former Application is put back in TearDown, so that the next test finds the global
// as it was.
class NetworkSettingsLoginTest : public LoginTest {
 public:
  void SetUp() override {
    LoginTest::SetUp();
    saved_ = Application;
    Application = new TApplication(nullptr);
  }
  void TearDown() override {
    // The dialog has this application as its owner and the test does not delete it, so it goes
    // with the owner here.
    delete Application;
    Application = saved_;
    LoginTest::TearDown();
  }
  TApplication *saved_ = nullptr;
  platform::gdi::ScopedTestFont font_;
};

TEST_F(NetworkSettingsLoginTest, ASavedSocks5ProxyWithAPasswordCarriesTheLogin) {
  mdserver::ProxyServer proxy(mdserver::ProxyKind::kSocks5);
  ASSERT_TRUE(proxy.Start());
  proxy.RequireAuth("proxy", "secret");

  auto *dlg = new TQuoteNetworkDlg(Application);
  dlg->Show();
  dlg->CheckBox3->SetChecked(true);
  dlg->XPRadioButton3->SetChecked(true);
  dlg->Edit_proxy_add->SetText("127.0.0.1");
  dlg->Edit_proxy_port->SetText(std::to_string(proxy.Port()));
  dlg->CheckBox2->SetChecked(true);
  dlg->Edit_Proxy_user->SetText("proxy");
  dlg->Edit_Proxy_Pass->SetText("secret");
  dlg->XPButton2->Click();
  dlg->Close();
  // The stored text must be in protected form; otherwise the login below would pass without the
  // protection ever being undone.
  EXPECT_TRUE(platform::IsProtectedText(Read(kUserIni, "ProxyServer", "Password")));

  EXPECT_EQ(Login(), (Outcome{0, ""}));
  ASSERT_FALSE(proxy.Handshakes().empty());
  EXPECT_NE(proxy.Handshakes().back().find("secret"), std::string::npos);
  EXPECT_EQ(proxy.Tunnels(), std::vector<std::string>{"127.0.0.1:" + std::to_string(server_.Port())});
}

}  // namespace
