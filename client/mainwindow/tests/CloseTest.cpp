// The close: the questions that may refuse it, the twenty steps, the eight
// [Parameter] keys in their order, no trading layout without an investor,
// and a reconnection still running stopped before the clients go.
#include <filesystem>
#include <sstream>

#include "foundation/ConfigureMgr.h"
#include "trading/ContractTable.h"
#include "mainwindow/tests/FrameFixture.h"
#include "marketdata/BlockTables.h"
#include "netclient/LoginHost.h"
#include "netclient/MainWindowLink.h"
#include "netclient/NetMessages.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Path.h"
#include "platform/win/WinMessageBox.h"

using namespace frametest;

namespace {

// Returns the names in the order the file holds them, unsorted and with repeats kept, so comparing
// the result with a vector also checks the order in which the keys were written. A line such as
// "WndPos=1,0" gives "WndPos"; a line without '=' gives nothing.
std::vector<std::string> SectionKeys(const std::string &text, const std::string &section) {
  std::vector<std::string> keys;
  std::istringstream in(text);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    // getline takes off the '\n' but leaves the '\r' of a Windows line end. With it left on,
    // "[Parameter]\r" would not equal the wanted header and the section would seem empty.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      // Another header ends the section, because the comparison then yields false.
      inside = line == "[" + section + "]";
      continue;
    }
    if (inside && line.find('=') != std::string::npos) keys.push_back(line.substr(0, line.find('=')));
  }
  return keys;
}

class Close : public LiveFrame {};

}  // namespace

TEST_F(Close, TheDefaultPageAsksToSaveWithCancelAsDefault) {
  auto &boxes = platform::HeadlessMessageBoxes();
  struct Case {
    const char *name;
    std::string path;
    int answer;  // 0: the default button
    bool emptyPane;
    bool can;
    int saves;
  };
  // The third path reaches the same default page through its file name in another folder and
  // letter case. There Yes is answered with an empty pane, and the close is refused with nothing
  // saved.
  const Case cases[] = {
      {"no path, default", "", 0, false, false, 0},
      {"Default, yes", "Default", IDYES, false, true, 1},
      {"shipped default, yes with an empty pane", "..\\CFG\\default.PPG", IDYES, true, false, 0},
      {"no", "", IDNO, false, true, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    boxes.Clear();
    // With nothing queued the box answers with its default button. For the first case that is the
    // third button, Cancel, so the close is refused.
    if (c.answer) boxes.QueueAnswer(c.answer);
    page_->path = c.path;
    page_->emptyPane = c.emptyPane;
    page_->saves.clear();
    bool can = true;
    frame_->FormCloseQuery(frame_, can);
    EXPECT_EQ(can, c.can);
    EXPECT_EQ(static_cast<int>(page_->saves.size()), c.saves);
    ASSERT_FALSE(boxes.Boxes().empty());
    // Yes with an empty pane may bring up further boxes, so the wording and buttons are checked on
    // the first one alone.
    const auto first = boxes.Boxes()[0];
    EXPECT_EQ(first.text, "对默认页面所作的修改不会被保存，是否另存当前页面？  ");
    // The lowest four bits of a message box type select the button set, and the bits under 0xF00
    // select the default button.
    EXPECT_EQ(first.type & 0xF, MB_YESNOCANCEL);
    EXPECT_EQ(first.type & 0xF00, MB_DEFBUTTON3);
    for (const auto &b : boxes.Boxes()) EXPECT_NE(b.text, "退出金融投资分析系统？") << "never the exit question";
  }
  // A named page: the exit question (No by default), or none at all.
  page_->path = "..\\user\\vxpage3.ppg";
  boxes.Clear();
  bool can = true;
  frame_->FormCloseQuery(frame_, can);
  EXPECT_FALSE(can);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  // The profile read trims a default's trailing blanks, as Windows does.
  EXPECT_EQ(boxes.Boxes()[0].text, "退出金融投资分析系统？");
  // The variable still holds false from the refused close above, so the true expected next must
  // have been written by FormCloseQuery itself.
  ConfigureMgr::Instance()->WriteInt(7, "UI", "ShowExitHint", 0);
  boxes.Clear();
  frame_->FormCloseQuery(frame_, can);
  EXPECT_TRUE(can);
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(Close, TwentyStepsTheEightKeysAndNoTradingLayout) {
  frame_->FullScreen = 1;
  frame_->QuoteRowColumns = 3;
  BLOCK *block = AllocBlock();
  ASSERT_NE(block, nullptr);
  std::strcpy(block->name, "行排");
  frame_->QuoteRowBlock = block;
  frame_->QuoteRowBlockId = block->id;
  CloseFrame();
  std::vector<int> steps;
  // The expected list is 1 to 15 followed by 17 to 20: nineteen entries in rising order.
  for (int i = 1; i <= 20; ++i)
    if (i != 16) steps.push_back(i);
  EXPECT_EQ(frame_->CloseSteps, steps);
  // The work of the steps that said so.
  EXPECT_EQ(frame_->SmartKB, nullptr) << "11";
  EXPECT_EQ(ContractTable, nullptr) << "7";
  EXPECT_FALSE(Application->OnHint) << "17";
  std::string text;
  ASSERT_TRUE(platform::ReadWholeFile(platform::HostPath(ConfigureMgr::Instance()->GetUserPath(0)), text));
  std::vector<std::string> ours;
  for (const std::string &k : SectionKeys(text, "Parameter"))
    if (k != "DownEach") ours.push_back(k);  // the login's own
  // Comparing whole vectors fails on a missing key, an extra key or a changed order alike.
  EXPECT_EQ(ours, (std::vector<std::string>{"TickFirst", "TrendFirst", "Directbysell",
                                                                       "LastTheme", "QuoteBoard", "QuoteCol",
                                                                       "QuoteBlock", "WndPos"}));
  EXPECT_EQ(ConfigureMgr::Instance()->ReadString(0, "Parameter", "WndPos", "").substr(0, 2), "1,");
  // The fallback of 0 differs from the 3 set above, so a key that was not written cannot pass.
  EXPECT_EQ(ConfigureMgr::Instance()->ReadInt(0, "Parameter", "QuoteCol", 0), 3);
  EXPECT_EQ(ConfigureMgr::Instance()->ReadString(0, "Parameter", "QuoteBlock", ""), "行排");
  EXPECT_FALSE(std::filesystem::exists(platform::HostPath(ConfigureMgr::Instance()->InUserFolder("Consign.ini"))))
      << "no investor, no trading layout";
  EXPECT_EQ(frame_->GetNetClientState(), 0);
  EXPECT_EQ(frame_->PageWindow, nullptr);
  EXPECT_EQ(Alarm, nullptr);
  EXPECT_EQ(GetMainWindowHandle(), nullptr);
  EXPECT_EQ(GetLoginHost(), nullptr);
  // The frame has let go of its page by now, so the fixture's own pointers are cleared and nothing
  // later can follow them.
  page_ = nullptr;
  view_ = nullptr;
}

TEST_F(Close, ARunningReconnectionIsStoppedBeforeTheClientsGo) {
  Write(kServerIni, "Server", "Port", std::to_string(silent_.Port()));
  // The timer is switched off and its handler called by hand, so the reconnection starts once and
  // at a known point.
  frame_->Timer1->SetEnabled(false);
  SendMessageA(frame_->Handle(), WM_CONNECTION_STATE, 0, 0);
  frame_->Timer1Timer(frame_->Timer1);
  ASSERT_NE(frame_->ReLogin, nullptr);
  CloseFrame();
  EXPECT_EQ(frame_->ReLogin, nullptr);
  // Nothing is swapped in afterwards.
  PumpUntil([] { return false; }, 200);
  EXPECT_EQ(frame_->GetNetClientState(), 0);
  page_ = nullptr;
  view_ = nullptr;
}

class ClosePage : public Close {
 public:
  // The log is a local vector that the page writes through a pointer, because the page's own
  // record cannot be read once the close has taken the page away. The result holds one number for
  // each save, so {2} means a single save called with 2.
  std::vector<int> SavesOnClose(bool autoSave) {
    std::vector<int> saves;
    page_->saveLog = &saves;
    frame_->AutoSavePageItem->Checked = autoSave;
    CloseFrame();
    EXPECT_EQ(frame_->PageWindow, nullptr);
    return saves;
  }
};

TEST_F(ClosePage, SavedSilentlyWhenAutomaticSavingIsChecked) { EXPECT_EQ(SavesOnClose(true), std::vector<int>{2}); }

TEST_F(ClosePage, NotSavedWhenAutomaticSavingIsClear) { EXPECT_TRUE(SavesOnClose(false).empty()); }
