// The network settings dialog: reading and saving the server list and the
// proxy settings, the enabling rules of the proxy fields, and editing the
// list through the add form and the removal question.
#include <filesystem>
#include <string>

#include "netclient/SavedPassword.h"
#include "netclient/login/TForm_AddSrv.h"
#include "netclient/login/TQuoteNetworkDlg.h"
#include "netclient/login/tests/DialogFixture.h"
#include "platform/display/Display.h"

using dialogtest::DialogTest;

namespace {

// Opens the dialog on ini files that each test writes first. The keys have to be there before
// Open, because FormCreate reads them while the dialog is being made.
class QuoteNetworkDlgTest : public DialogTest {
 public:
  // Writes one server under the key number i. Port and network are left out, so the dialog has to
  // supply their defaults.
  void AddServer(int i, const char *name, const char *address, const char *relay = "") {
    const std::string n = std::to_string(i);
    Write(kServerIni, "RIGHT", ("svraddr" + n).c_str(), address);
    Write(kServerIni, "RIGHT", ("company" + n).c_str(), name);
    // A relay needs its address and port; the login key gets the same address.
    if (relay[0]) {
      Write(kServerIni, "RIGHT", ("GC" + n).c_str(), relay);
      Write(kServerIni, "RIGHT", ("GCPort" + n).c_str(), "8000");
      Write(kServerIni, "RIGHT", ("login" + n).c_str(), relay);
    }
  }
  TQuoteNetworkDlg *Open(int selected = 0) {
    auto *dlg = new TQuoteNetworkDlg(Application);
    // Before Show, since FormShow is what applies the selection.
    dlg->SetSelectedServer(selected);
    dlg->Show();
    Pump();
    return dlg;
  }
  // Saves with OK as the button does and closes.
  static void Save(TQuoteNetworkDlg *dlg) {
    // The dialog is not modal here, so the click saves and sets ModalResult without closing it.
    // Close then runs FormClose, which sees mrOk and writes the speeds.
    dlg->XPButton2->Click();
    dlg->Close();
  }
  // Fills and confirms the add form the dialog shows.
  std::function<void()> Fill(TQuoteNetworkDlg *dlg, const char *name, const char *address, const char *port,
                             bool netcom) {
    // The step runs later, inside the modal loop, so it captures by value. The texts are captured
    // as pointers and must live until the step has run.
    return [=] {
      TForm_AddSrv *form = Shown<TForm_AddSrv>(dlg);
      ASSERT_NE(form, nullptr);
      // The counter is 1 while the add form is open, and the tests expect it back at 0 afterwards.
      EXPECT_EQ(ModalDialogOpen, 1);
      form->Edit_Co->SetText(name);
      form->Edit_IP->SetText(address);
      form->Edit1->SetText(port);
      (netcom ? form->RadioButton2 : form->RadioButton1)->SetChecked(true);
      // With an empty name or address this click leaves the form open, so a following step finds
      // the same form again.
      form->Button1->Click();
    };
  }
  static std::vector<std::string> Lines(TQuoteNetworkDlg *dlg) {
    std::vector<std::string> lines;
    for (int i = 0; i < dlg->ListBox1->Items()->Count(); ++i) lines.push_back(dlg->ListBox1->Items()->Strings(i));
    return lines;
  }
};

std::filesystem::path BesideTheProgram(const char *name) {
  std::error_code ec;
  // The link /proc/self/exe names the running program on Linux. If it cannot be read, the plain
  // name is used, relative to the current directory.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path(name) : exe.parent_path() / name;
}

TEST_F(QuoteNetworkDlgTest, ReadsTheListSpeedsAndProxySettings) {
  AddServer(0, "北京电信", "10.0.0.1");
  AddServer(1, "上海网通", "10.0.0.2", "10.0.9.9");
  AddServer(3, "不读", "10.0.0.4");  // after the gap at 2
  Write(kServerIni, "RIGHT", "Speed0", "30");
  // 2000 is shown as a failed test and not as a time, as the second line below expects.
  Write(kServerIni, "RIGHT", "Speed1", "2000");
  Write(kServerIni, "RIGHT", "Speed3", "45");
  // The dialog does not use this key; it is here to check that saving the list leaves it alone.
  Write(kServerIni, "RIGHT", "lastindex", "1");
  Write(kUserIni, "ProxyServer", "UseProxy", "1");
  Write(kUserIni, "ProxyServer", "Address", "proxy.example");
  Write(kUserIni, "ProxyServer", "UserName", "bob");
  Write(kUserIni, "ProxyServer", "Password", "clear-from-old");  // an older installation's
  Write(kUserIni, "ProxyServer", "GreenWay", "1");
  TQuoteNetworkDlg *dlg = Open(1);

  EXPECT_EQ(Lines(dlg), (std::vector<std::string>{"北京电信" + std::string(16, ' ') + "30ms  很快",
                                                   "上海网通" + std::string(18, ' ') + "测试失败"}));
  EXPECT_EQ(dlg->ListBox1->ItemIndex(), 1);
  // One relay among the two servers is enough to show the box.
  EXPECT_TRUE(dlg->XPCheckBox1->Visible());
  EXPECT_TRUE(dlg->XPCheckBox1->Checked());
  EXPECT_TRUE(dlg->CheckBox3->Checked());
  // UseProxy 1 stands for SOCKS 5.
  EXPECT_TRUE(dlg->XPRadioButton3->Checked());
  EXPECT_EQ(dlg->Edit_proxy_add->Text(), "proxy.example");
  EXPECT_EQ(dlg->Edit_proxy_port->Text(), "1080");  // missing
  EXPECT_TRUE(dlg->CheckBox2->Checked());           // missing: checked
  EXPECT_TRUE(dlg->Edit_Proxy_Pass->Enabled());
  EXPECT_EQ(dlg->Edit_Proxy_Pass->Text(), "clear-from-old");

  Save(dlg);
  const std::string stored = Read(kUserIni, "ProxyServer", "Password");
  // The saved value must no longer contain the clear text, yet ReadSavedPassword must still return
  // it.
  EXPECT_EQ(stored.find("clear-from-old"), std::string::npos);
  EXPECT_EQ(ReadSavedPassword("ProxyServer", "Password", kUserIni), "clear-from-old");
  EXPECT_EQ(Read(kUserIni, "ProxyServer", "UseProxy"), "1");
  // Port and CertUser were missing from the file; saving writes out the defaults that the dialog
  // showed.
  EXPECT_EQ(Read(kUserIni, "ProxyServer", "Port"), "1080");
  EXPECT_EQ(Read(kUserIni, "ProxyServer", "CertUser"), "1");
  // The list is written whole, the entry past the gap is gone, the relay
  // entry keeps its keys and the speeds are written at the close.
  EXPECT_EQ(Read(kServerIni, "RIGHT", "svraddr3"), "");
  EXPECT_EQ(Read(kServerIni, "RIGHT", "Speed3"), "");
  EXPECT_EQ(Read(kServerIni, "RIGHT", "lastindex"), "1");  // the last server used stays
  EXPECT_EQ(Read(kServerIni, "RIGHT", "GC1"), "10.0.9.9");
  EXPECT_EQ(Read(kServerIni, "RIGHT", "GCPort1"), "8000");
  // AddServer wrote neither port nor network, so these are the defaults, now stored in the file.
  EXPECT_EQ(Read(kServerIni, "RIGHT", "svrport0"), "13792");
  EXPECT_EQ(Read(kServerIni, "RIGHT", "Network0"), "1");
  EXPECT_EQ(Read(kServerIni, "RIGHT", "Speed0"), "30");
  EXPECT_EQ(dlg->GetSelectedServer(), 1);
}

// Walks through the switches in the order a user might. SetChecked has to run the OnClick
// handlers, or the enabled states would not follow.
TEST_F(QuoteNetworkDlgTest, ProxyFieldsFollowTheirSwitches) {
  TQuoteNetworkDlg *dlg = Open();
  EXPECT_FALSE(dlg->XPCheckBox1->Visible());  // no server with a relay
  EXPECT_FALSE(dlg->CheckBox2->Enabled());
  EXPECT_FALSE(dlg->Edit_proxy_add->Enabled());
  EXPECT_FALSE(dlg->Edit_Proxy_user->Enabled());

  dlg->CheckBox3->SetChecked(true);
  EXPECT_TRUE(dlg->XPRadioButton2->Checked());  // HTTP when none was chosen
  EXPECT_TRUE(dlg->Edit_proxy_add->Enabled());
  EXPECT_TRUE(dlg->CheckBox2->Enabled());
  // Ticked because CertUser is missing and counts as 1; the password field is therefore enabled as
  // soon as the proxy is on.
  EXPECT_TRUE(dlg->CheckBox2->Checked());
  EXPECT_TRUE(dlg->Edit_Proxy_Pass->Enabled());

  dlg->XPRadioButton4->SetChecked(true);  // SOCKS 4 carries no password
  EXPECT_FALSE(dlg->CheckBox2->Checked());
  EXPECT_FALSE(dlg->CheckBox2->Enabled());
  EXPECT_FALSE(dlg->Edit_Proxy_user->Enabled());
  EXPECT_FALSE(dlg->Edit_Proxy_Pass->Enabled());

  // Leaving SOCKS 4 frees the box without ticking it, so the user name stays disabled until the
  // box is ticked by hand.
  dlg->XPRadioButton3->SetChecked(true);
  EXPECT_TRUE(dlg->CheckBox2->Enabled());
  EXPECT_FALSE(dlg->Edit_Proxy_user->Enabled());  // still cleared
  dlg->CheckBox2->SetChecked(true);
  EXPECT_TRUE(dlg->Edit_Proxy_user->Enabled());

  dlg->CheckBox3->SetChecked(false);
  // The box is still ticked but disabled, and the user name has to follow the disabled state.
  EXPECT_FALSE(dlg->CheckBox2->Enabled());
  EXPECT_FALSE(dlg->Edit_Proxy_user->Enabled());
  EXPECT_FALSE(dlg->XPRadioButton3->Enabled());
}

TEST_F(QuoteNetworkDlgTest, SavingWithoutAProxyKeepsItsSettingsAndProtectsAnOldPassword) {
  // 3 stands for HTTP, so the first radio button must be chosen.
  Write(kUserIni, "ProxyServer", "UseProxy", "3");
  Write(kUserIni, "ProxyServer", "Address", "proxy.example");
  Write(kUserIni, "ProxyServer", "Port", "8080");
  Write(kUserIni, "ProxyServer", "UserName", "bob");
  Write(kUserIni, "ProxyServer", "Password", "clear-from-old");
  TQuoteNetworkDlg *dlg = Open();
  EXPECT_TRUE(dlg->XPRadioButton2->Checked());
  // Sends the save down the branch without a proxy, which writes UseProxy and touches the password
  // just when it is in the clear.
  dlg->CheckBox3->SetChecked(false);
  Save(dlg);
  EXPECT_EQ(Read(kUserIni, "ProxyServer", "UseProxy"), "0");
  // Written whether the proxy is on or off, so the key appears although the test never set it.
  EXPECT_EQ(Read(kUserIni, "ProxyServer", "GreenWay"), "0");
  EXPECT_EQ(Read(kUserIni, "ProxyServer", "Address"), "proxy.example");
  EXPECT_EQ(Read(kUserIni, "ProxyServer", "Port"), "8080");
  EXPECT_EQ(Read(kUserIni, "ProxyServer", "UserName"), "bob");
  EXPECT_TRUE(platform::IsProtectedText(Read(kUserIni, "ProxyServer", "Password")));
  EXPECT_EQ(ReadSavedPassword("ProxyServer", "Password", kUserIni), "clear-from-old");
}

TEST_F(QuoteNetworkDlgTest, ProxyTextsAreCutAndThePortIsANumber) {
  TQuoteNetworkDlg *dlg = Open();
  dlg->CheckBox3->SetChecked(true);
  dlg->XPRadioButton4->SetChecked(true);
  // Longer than the 127 characters that are kept.
  dlg->Edit_proxy_add->SetText(std::string(200, 'a'));
  // Not a number, so PortOfText gives 0.
  dlg->Edit_proxy_port->SetText("x1");
  Save(dlg);
  EXPECT_EQ(Read(kUserIni, "ProxyServer", "UseProxy"), "2");
  EXPECT_EQ(Read(kUserIni, "ProxyServer", "Address"), std::string(127, 'a'));
  EXPECT_EQ(Read(kUserIni, "ProxyServer", "Port"), "0");
  // Choosing SOCKS 4 removed the tick that a missing CertUser would have given.
  EXPECT_EQ(Read(kUserIni, "ProxyServer", "CertUser"), "0");
  EXPECT_EQ(Read(kUserIni, "ProxyServer", "Password"), "");
}

// Runs add, change, remove and save on one dialog, each part building on the list the one before
// has left. The modal forms are answered by scripted steps.
TEST_F(QuoteNetworkDlgTest, AddChangeAndRemoveServers) {
  AddServer(0, "北京电信", "10.0.0.1");
  AddServer(1, "上海网通", "10.0.0.2", "10.0.9.9");
  TQuoteNetworkDlg *dlg = Open(1);
  HWND h = dlg->Handle();

  // An empty name or address keeps the add form open with its message.
  Scripted(h,
           {Fill(dlg, "", "10.0.0.3", "13792", false), Fill(dlg, "广州", "", "13792", false),
            [&] { Shown<TForm_AddSrv>(dlg)->Button2->Click(); }},
           [&] { dlg->N2Click(nullptr); });
  const auto boxes = platform::HeadlessMessageBoxes().Boxes();
  // One message for each of the two refused attempts; the third step cancels the form, so the list
  // stays at two.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "服务器名称不能为空。  ");
  EXPECT_EQ(boxes[1].text, "服务器地址不能为空。  ");
  EXPECT_EQ(boxes[0].caption, "错误");
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR | MB_TOPMOST));
  EXPECT_EQ(dlg->Servers().size(), 2u);
  EXPECT_EQ(ModalDialogOpen, 0);

  // Added before the selected relay entry, without its relay or login.
  const std::string longAddress(100, 'h');
  // Row 1 is still selected after the cancelled add, so the new server takes index 1 and the relay
  // entry moves to 2.
  Scripted(h, {Fill(dlg, "广州网通", longAddress.c_str(), "9000", true)}, [&] { dlg->N2Click(nullptr); });
  ASSERT_EQ(dlg->Servers().size(), 3u);
  const ServerEntry &added = dlg->Servers()[1];
  EXPECT_STREQ(added.name, "广州网通");
  // The address field keeps 63 of the 100 characters.
  EXPECT_EQ(std::string(added.address), std::string(63, 'h'));
  EXPECT_EQ(added.port, 9000);
  EXPECT_EQ(added.network, 2);
  EXPECT_EQ(added.relayAddress[0], '\0');
  EXPECT_EQ(added.loginAddress[0], '\0');
  EXPECT_EQ(added.relayPort, 0);
  EXPECT_EQ(dlg->ListBox1->ItemIndex(), 1);
  // A server not tested yet shows its name alone.
  EXPECT_EQ(dlg->ListBox1->Items()->Strings(1), "广州网通");

  // Changed: the form comes filled in; the relay of the entry is kept.
  dlg->ListBox1->SetItemIndex(2);
  // Both steps work on the same form: the first only looks at what it was filled with, the second
  // changes it and confirms.
  Scripted(h,
           {[&] {
              TForm_AddSrv *form = Shown<TForm_AddSrv>(dlg);
              ASSERT_NE(form, nullptr);
              EXPECT_EQ(form->Caption(), "修改服务器");
              EXPECT_EQ(form->Edit_Co->Text(), "上海网通");
              EXPECT_EQ(form->Edit_IP->Text(), "10.0.0.2");
              // The ini file has no port for this server, so the form shows the default.
              EXPECT_EQ(form->Edit1->Text(), "13792");
              EXPECT_TRUE(form->RadioButton1->Checked());
            },
            Fill(dlg, "上海电信", "10.0.0.20", "13793", false)},
           [&] { dlg->XPButton1Click(nullptr); });
  EXPECT_STREQ(dlg->Servers()[2].name, "上海电信");
  // The form has no relay field, so the change must leave the stored relay address as it was.
  EXPECT_STREQ(dlg->Servers()[2].relayAddress, "10.0.9.9");
  EXPECT_EQ(dlg->Servers()[2].port, 13793);

  // Removed after a yes; a no keeps it. The last row removed selects the first.
  platform::HeadlessMessageBoxes().Clear();
  // The answer is queued before the call, because N3Click needs it while it runs.
  platform::HeadlessMessageBoxes().QueueAnswer(IDNO);
  dlg->N3Click(nullptr);
  EXPECT_EQ(dlg->Servers().size(), 3u);
  platform::HeadlessMessageBoxes().QueueAnswer(IDYES);
  // Row 2 is still selected after the "no". It is the last of three, so its removal takes the
  // selection to row 0.
  dlg->N3Click(nullptr);
  ASSERT_EQ(dlg->Servers().size(), 2u);
  EXPECT_EQ(dlg->ListBox1->ItemIndex(), 0);
  // The boxes were cleared above, so the first one is the removal question and not an error of the
  // add form.
  EXPECT_EQ(platform::HeadlessMessageBoxes().Boxes()[0].text, "删除选中的服务器？  ");
  EXPECT_EQ(platform::HeadlessMessageBoxes().Boxes()[0].caption, "提示");
  EXPECT_FALSE(dlg->XPCheckBox1->Visible());  // the relay entry is gone

  Save(dlg);
  // Read back from the file, so this checks what was saved and not the dialog's own copy.
  EXPECT_EQ(ReadServerList().size(), 2u);
  EXPECT_EQ(Read(kServerIni, "RIGHT", "company1"), "广州网通");
  EXPECT_EQ(Read(kServerIni, "RIGHT", "Network1"), "2");
  EXPECT_EQ(Read(kServerIni, "RIGHT", "svrport1"), "9000");
  // The added server was never tested, and its speed is saved as 0.
  EXPECT_EQ(Read(kServerIni, "RIGHT", "Speed1"), "0");
  // Two servers are left, numbered 0 and 1, so number 2 must not exist.
  EXPECT_EQ(Read(kServerIni, "RIGHT", "company2"), "");
}

TEST_F(QuoteNetworkDlgTest, AThirtyThirdServerCannotBeAdded) {
  // Numbers 0 to 31 fill the list without a gap, since a missing number would end the reading
  // early.
  for (int i = 0; i < kMaxServers; ++i) AddServer(i, ("站" + std::to_string(i)).c_str(), "10.0.0.1");
  TQuoteNetworkDlg *dlg = Open();
  ASSERT_EQ(dlg->Servers().size(), 32u);
  dlg->N2Click(nullptr);  // would wait for a form that is never shown
  EXPECT_EQ(dlg->Servers().size(), 32u);
  EXPECT_EQ(ModalDialogOpen, 0);
}

TEST_F(QuoteNetworkDlgTest, ScreenshotOfTheDialog) {
  // The picture is drawn without the test font as the default.
  platform::gdi::SetTestFontDefault(false);  // restored by the fixture
  AddServer(0, "北京电信", "10.0.0.1");
  AddServer(1, "上海网通", "10.0.0.2", "10.0.9.9");
  AddServer(2, "广州电信", "10.0.0.3");
  // 30, 120 and 2000 give the picture two measured times and a failed test.
  Write(kServerIni, "RIGHT", "Speed0", "30");
  Write(kServerIni, "RIGHT", "Speed1", "120");
  Write(kServerIni, "RIGHT", "Speed2", "2000");
  Write(kUserIni, "ProxyServer", "UseProxy", "1");
  Write(kUserIni, "ProxyServer", "Address", "proxy.example");
  Write(kUserIni, "ProxyServer", "UserName", "bob");
  // Stored in the protected form, unlike the clear passwords in the tests above.
  Write(kUserIni, "ProxyServer", "Password", Protected("secret"));
  TQuoteNetworkDlg *dlg = Open(0);
  Pump();
  const std::filesystem::path path = BesideTheProgram("network_settings.png");
  // A picture left by an earlier run is removed, so the size check below cannot pass on an old
  // file.
  std::filesystem::remove(path);
  ASSERT_TRUE(platform::display::SaveWindowScreenshot(dlg->Handle(), path.string()));
  // Checks only that a file of some size was written; the picture's content is not compared.
  EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

}  // namespace
