// The indicator manager driven by clicks, menu items and scripted prompts:
// its views, groups, the change and delete rules with the messages to the
// main window, the save after closing, and the export files.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ConfigureMgr.h"
#include "foundation/UserPath.h"
#include "indicators/DesEnc.h"
#include "indicators/FormulaEngine.h"
#include "indicators/IndexExportFile.h"
#include "indicators/IndexPassword.h"
#include "indicators/TIndexEditorDlg.h"
#include "indicators/VxIndexEngine.h"
#include "indicators/VxIndexManager.h"
#include "netclient/LoginInfo.h"
#include "platform/gdi/TestFont.h"
#include "platform/testing/ModalScript.h"
#include "platform/testing/TempDir.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/DisplayInput.h"
#include "platform/win/WinMessageBox.h"
#include "views/FrameMessages.h"
#include "views/TIndexManagerDlg.h"
#include "views/TInputTextDlg.h"
#include "views/tests/PaneFixture.h"

namespace {

using Strings = std::vector<std::string>;
using Step = platform::testing::ModalScript::Step;

// Several rounds are run because handling one message can post another, such as a prompt closing
// and its caller then refreshing the views.
void Pump() {
  for (int i = 0; i < 4; ++i) Application->ProcessMessages();
}

// Clicks the middle of a control through the input path, so hit testing and enabling take part as
// they would for a user. Points are in the control's own client coordinates. A failed ASSERT
// returns from this function only; the calling test goes on.
void Press(TWinControl *c) {
  const POINT p{c->Width() / 2, c->Height() / 2};
  ASSERT_TRUE(platform::InjectMouse(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, p));
  ASSERT_TRUE(platform::InjectMouse(c->Handle(), WM_LBUTTONUP, 0, p));
  Pump();
}

using platform::testing::ShownForm;

// A prompt answered with `text`, or cancelled with null.
Step Type(const char *text, bool checked = true) {
  // The form is looked up when the step runs, not when it is made, since the prompt does not exist
  // until a command has opened it. Only the pointer is captured, so the text must outlive the
  // step; the tests pass literals.
  return [text, checked] {
    TInputTextDlg *d = ShownForm<TInputTextDlg>();
    ASSERT_NE(d, nullptr);
    if (!text) {
      Press(d->Button2);
      return;
    }
    // Box and text are set before the press because Button1 submits them. A text the dialog
    // refuses is followed by a new prompt, which takes the next step of the script.
    d->CheckBox1->SetChecked(checked);
    d->Edit1->SetText(text);
    Press(d->Button1);
  };
}

// Replaces the whole formula and confirms, leaving the editor's other fields as the dialog filled
// them.
Step EditFormula(const char *formula) {
  return [formula] {
    TIndexEditorDlg *d = ShownForm<TIndexEditorDlg>();
    ASSERT_NE(d, nullptr);
    d->RichEdit1->SetText(formula);
    Press(d->Button1);
  };
}

// The description is derived from the name, so a tree row can be foretold: "K" gives "K 说明K".
// Flags default to none, which makes an ordinary indicator that is neither system nor protected.
CVxIndex *Definition(const char *name, const char *formula, uint32_t flags = 0) {
  auto *index = new CVxIndex;
  SetIndexName(index->name, name);
  index->formula = formula;
  index->flags = flags;
  index->description = std::string("说明") + name;
  return index;
}

// The main window: what it received of WM_INDICATOR_CHANGED, and whether
// the library still held the indicator then.
class MainStandIn : public TForm {
 public:
  using TForm::TForm;
  // Name from the message, and whether FindIndex still found it while the message was being
  // handled.
  std::vector<std::pair<std::string, bool>> changed;

 protected:
  void WndProc(TMessage &m) override {
    if (m.Msg == WM_INDICATOR_CHANGED) {
      const char *name = reinterpret_cast<const char *>(m.WParam);
      // The name is cut at 16 bytes in case the field is full and has no terminator. The lookup
      // has to happen here, inside the message, because a test that looked later could not tell a
      // notice given before a deletion from one given after it.
      changed.emplace_back(std::string(name, strnlen(name, 16)), IndexManager.FindIndex(name) != nullptr);
    }
    TForm::WndProc(m);
  }
};

class Manager : public ::testing::Test {
 protected:
  void SetUp() override {
    // The path is relative, so it resolves inside the test's temporary directory layout next to
    // ../cfg.
    std::strcpy(UserPath, "..\\user\\");
    Shipped("[Parameter]\n");
    ConfigureMgr::Instance()->Init();
    SetIndexEngine(&FormulaEngine());
    script_ = std::make_unique<platform::testing::ModalScript>();
    main_ = new MainStandIn(Application);
    main_->Show();
    frame_.window = main_->Handle();
    SetViewFrame(&frame_);
    // IndexManager is global, so whatever an earlier test left is dropped before the known six are
    // added.
    IndexManager.Clear();
    // The flags choose the rule each indicator stands for: K and TWR are system indicators of the
    // main chart, VOL and MACD system ones outside it, JZBD has no flag and MINE is protected by a
    // password. Counts such as three groups and six indicators in the tests rest on this table.
    IndexManager.AddIndex("主图", Definition("K", "K: C;", kIndexMainChart | kIndexSystem));
    IndexManager.AddIndex("主图", Definition("TWR", "T: C;", kIndexMainChart | kIndexSystem));
    IndexManager.AddIndex("副图", Definition("VOL", "VOL: V;", kIndexSystem));
    IndexManager.AddIndex("副图", Definition("MACD", "DIF: EMA(C,12)-EMA(C,26);", kIndexSystem));
    IndexManager.AddIndex("副图", Definition("JZBD", "J: C;"));
    IndexManager.AddIndex("自编", Definition("MINE", "M: C;", kIndexPassword));
    std::strcpy(IndexManager.FindIndex("MINE")->password, "Pw1");
    // The field holds the hashed form of "Pw1". The tests later get in with "pW1" and "PW1", so
    // the comparison must not depend on letter case.
    HashIndexPassword(IndexManager.FindIndex("MINE")->password);
    // Counts saves instead of writing the library to disk.
    IndexManager.SetSaveProc([this](CVxIndexManager &) { ++saved_; });
    platform::HeadlessMessageBoxes().Clear();
    platform::HeadlessDialogs().Clear();
    UserRightsBlock[2] = 0;
  }
  void TearDown() override {
    // The dialog goes first, while the frame, the script, the save procedure and the library it
    // may still use on closing are in place. The main window is not deleted here, as it was
    // created with Application as its owner.
    dlg_.reset();
    SetViewFrame(nullptr);
    script_.reset();
    IndexManager.SetSaveProc(nullptr);
    IndexManager.Clear();
    SetIndexEngine(nullptr);
    platform::HeadlessMessageBoxes().Clear();
    platform::HeadlessDialogs().Clear();
  }
  // Opens the dialog modeless and not in pick mode. The pointer stays owned by dlg_ and is dead
  // after dlg_.reset().
  TIndexManagerDlg *Open() {
    dlg_ = std::make_unique<TIndexManagerDlg>(Application, false);
    dlg_->Show();
    Pump();
    return dlg_.get();
  }
  // The click opens a modal loop in which the steps run: they start with
  // the first timer, which comes only after the click was taken.
  void PressInto(TWinControl *c, std::deque<Step> steps) {
    platform::testing::StartAtFirstTimer(*script_, dlg_->Handle(), std::move(steps));
    Press(c);
    Pump();
    // Steps left over mean that a prompt the test counted on never came up.
    EXPECT_TRUE(script_->Done());
  }
  // Runs the command directly, without the menu's own loop, while the script stands ready for the
  // dialogs it opens. With no steps given, the command is expected to show message boxes or file
  // dialogs at most.
  void Menu(TMenuItem *item, std::deque<Step> steps = {}) {
    script_->Run(dlg_->Handle(), std::move(steps), [item] { item->Click(); });
    Pump();
  }
  // A group matches by its whole text, an indicator by its name and the blank behind it, so "MINE"
  // does not catch the row "MINE2 说明MINE2". With several matches the last one stays selected; with
  // none the selection is unchanged.
  void Select(const char *name) {
    for (TTreeNode *n = dlg_->TreeView1->Items()->GetFirstNode(); n; n = n->GetNext())
      if (n->Text() == name || (n->Parent() && n->Text().rfind(std::string(name) + " ", 0) == 0))
        dlg_->TreeView1->SetSelected(n);
  }
  // Reading also empties the log, so each call returns the boxes shown since the previous one. A
  // test can call it just to drop a confirmation it does not check.
  Strings Texts() {
    Strings out;
    for (const auto &b : platform::HeadlessMessageBoxes().Boxes()) out.push_back(b.text);
    platform::HeadlessMessageBoxes().Clear();
    return out;
  }
  Strings GroupNames() {
    Strings out;
    for (const auto &g : IndexManager.Groups()) out.push_back(g.name);
    return out;
  }
  // The installation's settings, ending in [Parameter], with the export key.
  static void Shipped(const char *text) {
    // The key line is appended to the text, so the text must end in a newline with [Parameter] as
    // its last section. The whole file is replaced: calling this without IndexAdmin takes the
    // administrator's right away again.
    platform::testing::TempDir::Write("../cfg/Setting.ini", std::string(text) + "IndexExportKey=TESTKEY0EXPORT01\n");
  }

  // Members are destroyed in reverse order, so the directory, declared first, outlasts everything
  // that may still have files in it.
  platform::testing::TempDir dir_;
  platform::gdi::ScopedTestFont font_;
  std::unique_ptr<platform::testing::ModalScript> script_;
  MainStandIn *main_ = nullptr;
  panetest::FrameStandIn frame_;
  std::unique_ptr<TIndexManagerDlg> dlg_;
  int saved_ = 0;
};

TEST_F(Manager, TheThreeViewsShowTheLibrary) {
  TIndexManagerDlg *d = Open();
  EXPECT_EQ(d->Caption(), "指标管理");
  EXPECT_EQ(d->ClientWidth(), 407);
  // The count covers nodes of both levels, three groups and six indicators.
  EXPECT_EQ(d->TreeView1->Items()->Count(), 3 + 6);
  EXPECT_EQ(d->TreeView1->Items()->GetFirstNode()->Item(0)->Text(), "K 说明K");
  EXPECT_EQ(d->ListBox1->Items()->Count(), 6);
  EXPECT_EQ(d->ListBox2->Items()->Count(), 2);  // JZBD and MINE
  EXPECT_TRUE(d->TreeView1->Visible());
  d->TabControl1->SetTabIndex(2);
  // Setting the tab from code does not raise the change event, so the handler that switches the
  // views is called by hand.
  d->TabControl1Change(d->TabControl1);
  EXPECT_TRUE(d->ListBox2->Visible());
  EXPECT_FALSE(d->TreeView1->Visible());
}

// In pick mode a double click on an indicator focuses "确定" and posts Enter,
// which picks it; on a group node it leaves the dialog open (the Escape
// typed behind it then cancels).
TEST_F(Manager, ADoubleClickInPickModePicksThroughEnter) {
  struct Case {
    int tab;
    const char *row;
    const char *picked;
  } cases[] = {{1, "MACD", "MACD"}, {2, "MINE", "MINE"}, {0, "VOL", "VOL"}, {0, "副图", ""}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.row);
    dlg_ = std::make_unique<TIndexManagerDlg>(Application, true);
    TIndexManagerDlg *d = dlg_.get();
    bool focusedOk = false;
    // Focus may move on before ShowModal returns, so entering the button is recorded at the moment
    // it happens.
    d->Button8->OnEnter = [&](TObject *) { focusedOk = true; };
    // Neither mrOk nor mrCancel, so a ShowModal that never returned a result cannot pass for one.
    int result = -1;
    script_->Run(d->Handle(), {[&] {
                   d->TabControl1->SetTabIndex(c.tab);
                   d->TabControl1Change(d->TabControl1);
                   TWinControl *view = d->TreeView1;
                   POINT p{};
                   if (c.tab == 0) {
                     // Indicator rows have to be expanded before they can be hit.
                     d->TreeView1->FullExpand();
                     // The tree is probed downwards every two pixels until the node under the
                     // point starts with the wanted text. If none does, the point ends up at the
                     // bottom edge and the checks on the result fail.
                     for (p = {40, 1}; p.y < d->TreeView1->Height(); p.y += 2)
                       if (TTreeNode *n = d->TreeView1->GetNodeAt(p.x, p.y);
                           n && n->Text().rfind(c.row, 0) == 0)
                         break;
                   } else {
                     auto *list = c.tab == 1 ? d->ListBox1 : d->ListBox2;
                     view = list;
                     for (int i = 0; i < list->Items()->Count(); ++i)
                       if (list->Items()->Strings(i).rfind(c.row, 0) == 0) {
                         // Ten pixels in from the left and halfway down the row, clear of the
                         // borders to its neighbours.
                         const RECT r = list->ItemRect(i);
                         p = {r.left + 10, (r.top + r.bottom) / 2};
                       }
                   }
                   // Two quick press and release pairs at one point make the double click. No
                   // double-click message is injected, so its recognition is tested as well.
                   for (int i = 0; i < 2; ++i) {
                     ASSERT_TRUE(platform::InjectMouse(view->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, p));
                     ASSERT_TRUE(platform::InjectMouse(view->Handle(), WM_LBUTTONUP, 0, p));
                   }
                   // Where a row is picked, the dialog must have closed through Enter before this
                   // key counts, otherwise the result would be mrCancel. On the group row it is
                   // what ends the modal loop.
                   platform::InjectKey(WM_KEYDOWN, VK_ESCAPE);
                 }},
                 [&] { result = d->ShowModal(); });
    Pump();
    EXPECT_EQ(result, *c.picked ? mrOk : mrCancel);
    EXPECT_EQ(std::string(d->PickedName, strnlen(d->PickedName, 16)), c.picked);
    EXPECT_EQ(focusedOk, *c.picked != 0);
    EXPECT_TRUE(Texts().empty());
    dlg_.reset();
  }
}

// The pop-up menu the dialog's menu bar opened, and a click on its item
// `g_item` once its loop runs.
HMENU g_popup = nullptr;
// Zero-based position in the popup, so 1 is the second item.
UINT g_item = 0;
Strings g_popupItems;
// A window-procedure hook sees sent messages before their window does. WM_INITMENUPOPUP carries
// the popup's handle in wParam, which is the moment to keep it for ClickPopupItem and to note the
// captions. Captions add up over several popups, so the test clears them each round.
LRESULT CALLBACK WatchPopups(int code, WPARAM wParam, LPARAM lParam) {
  const auto *cwp = reinterpret_cast<const CWPSTRUCT *>(lParam);
  if (cwp->message == WM_INITMENUPOPUP) {
    g_popup = reinterpret_cast<HMENU>(cwp->wParam);
    for (int i = 0; i < GetMenuItemCount(g_popup); ++i) {
      char text[32] = {};
      GetMenuStringA(g_popup, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      g_popupItems.push_back(text);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
// The open menu runs a loop of its own and the test's code is stuck behind it, so the click on the
// item has to come from a timer which that loop dispatches.
void ClickPopupItem(HWND h, UINT, UINT_PTR id, DWORD) {
  // Makes the timer fire once; a second click could land on something else after the menu has
  // closed.
  KillTimer(h, id);
  RECT r{};
  if (!g_popup || !GetMenuItemRect(nullptr, g_popup, g_item, &r)) return;
  // The item's rectangle is in screen coordinates, hence InjectMouseAt without a window.
  const POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  platform::InjectMouseAt(nullptr, WM_LBUTTONDOWN, MK_LBUTTON, p);
  platform::InjectMouseAt(nullptr, WM_LBUTTONUP, 0, p);
}

// The bar above the client area shows "分组管理" and "导入导出": a click on
// the second, or Alt+P, opens its menu, and a click on "导出(&O)", or its
// letter, runs what the item's Click() runs.
TEST_F(Manager, TheMenuBarOpensItsMenusWhoseItemsRunTheirCommands) {
  TIndexManagerDlg *d = Open();
  EXPECT_EQ(d->ClientHeight(), 365);
  // With nothing selected the export only shows a refusal. That box is the trace by which the
  // mouse and keyboard rounds prove that they reached the same command.
  d->O1->Click();
  const Strings byClick = Texts();
  ASSERT_EQ(byClick, Strings{"请先选中要导出的分组或指标。  "});
  // Set after the last ASSERT of the test body, so no early return can leave the hook installed.
  HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, WatchPopups, nullptr, 0);
  for (bool byMouse : {true, false}) {
    SCOPED_TRACE(byMouse);
    g_popup = nullptr;
    g_popupItems.clear();
    if (byMouse) {
      // The bar's strip lies right above the client area; "导入导出" is its
      // second caption, past the 80 pixels of the first.
      POINT p{120, -GetSystemMetrics(SM_CYMENU) / 2};
      // The point is in client coordinates with a negative y, as the bar lies above the client
      // area: a bar 20 pixels high gives y = -10, its middle.
      ClientToScreen(d->Handle(), &p);
      g_item = 1;
      // The timer is started before the press, because the press leads into the menu's loop and
      // nothing after it here would run in time.
      SetTimer(d->Handle(), 0x55, 10, ClickPopupItem);
      platform::InjectMouseAt(nullptr, WM_LBUTTONDOWN, MK_LBUTTON, p);
      platform::InjectMouseAt(nullptr, WM_LBUTTONUP, 0, p);
    } else {
      // Alt is held around P, pressed first and released last. The "o" then picks the item by its
      // underlined letter.
      for (int vk : {VK_MENU, int{'P'}}) platform::InjectKeyEvent(vk, true, false);
      for (int vk : {int{'P'}, VK_MENU}) platform::InjectKeyEvent(vk, false, false);
      platform::InjectText("o");
    }
    Pump();
    // An exact match also shows that one popup opened in this round, as a second one would have
    // added its captions.
    EXPECT_EQ(g_popupItems, (Strings{"导入(&I)", "导出(&O)"}));
    EXPECT_EQ(Texts(), byClick);
  }
  UnhookWindowsHookEx(hook);
}

TEST_F(Manager, GroupsAreMadeRefusedAsDuplicatesAndDeletedIntoOther) {
  TIndexManagerDlg *d = Open();
  // The first name exists already, so a box is shown and the prompt comes again for the second
  // step.
  Menu(d->C1, {Type("副图"), Type("新组")});
  EXPECT_EQ(Texts(), Strings{"同名的指标分组已经存在。  "});
  EXPECT_EQ(GroupNames(), (Strings{"主图", "副图", "自编", "新组"}));
  EXPECT_EQ(d->TreeView1->Selected()->Text(), "新组");

  Select("自编");
  platform::HeadlessMessageBoxes().QueueAnswer(IDYES);
  Menu(d->D1);
  // "自编" goes, and "其它" is created at the end of the list to take in MINE.
  EXPECT_EQ(GroupNames(), (Strings{"主图", "副图", "新组", "其它"}));
  ASSERT_EQ(IndexManager.FindGroup("其它")->indexes.size(), 1u);
  EXPECT_STREQ(IndexManager.FindGroup("其它")->indexes[0]->name, "MINE");
  Texts();
  // "其它" goes only empty, and only for the administrator.
  Select("其它");
  Menu(d->D1);
  // Now the administrator is set but the group still holds MINE, so the second refusal comes from
  // the other condition. The two boxes read the same.
  Shipped("[Parameter]\nIndexAdmin=1\n");
  Menu(d->D1);
  EXPECT_EQ(Texts(), (Strings{"分组“其它”不可删除。  ", "分组“其它”不可删除。  "}));
  EXPECT_EQ(IndexManager.FindGroup("其它")->indexes.size(), 1u);
  EXPECT_TRUE(d->Modified);
}

TEST_F(Manager, ChangesFollowTheRulesAndAreAnnouncedAfterwards) {
  TIndexManagerDlg *d = Open();
  // K and TWR are barred as system indicators of the main chart. MACD is a system indicator too
  // but not in this list: it may be changed after a confirmation.
  struct Refusal {
    const char *name;
    const char *box;
  } refusals[] = {{"K", "指标 K 不可修改。  "}, {"TWR", "指标 TWR 不可修改。  "},
                  {"JZBD", "您没有使用此指标的权限。  "}};
  for (const Refusal &r : refusals) {
    Select(r.name);
    Press(d->Button4);
    EXPECT_EQ(Texts(), Strings{r.box}) << r.name;
  }
  // A system indicator asks first; "否" ends.
  Select("MACD");
  platform::HeadlessMessageBoxes().QueueAnswer(IDNO);
  Press(d->Button4);
  EXPECT_EQ(Texts(), Strings{"确定要修改系统指标吗？指标修改后不可恢复，并且修改的内容有可能在软件更新时被覆盖。  "});
  platform::HeadlessMessageBoxes().QueueAnswer(IDYES);
  // The queued yes answers the confirmation, so the editor is the first form the script meets.
  PressInto(d->Button4, {EditFormula("DIF: EMA(C,5);")});
  EXPECT_EQ(IndexManager.FindIndex("MACD")->formula, "DIF: EMA(C,5);");
  // The password is asked until it is right.
  Select("MINE");
  // One click leads through three forms: the refused password, the prompt again with the right one
  // in different case, then the editor.
  PressInto(d->Button4, {Type("wrong"), Type("pW1"), EditFormula("M: O;")});
  EXPECT_EQ(IndexManager.FindIndex("MINE")->formula, "M: O;");
  Pump();
  // Two notices, in the order of the changes. The refusals and the "否" on MACD have sent none.
  ASSERT_EQ(main_->changed.size(), 2u);
  EXPECT_EQ(main_->changed[0].first, "MACD");
  EXPECT_EQ(main_->changed[1].first, "MINE");
  // The save runs once the caller leaves the library's lock.
  EnterCriticalSection(&IndexManager.lock);
  dlg_.reset();
  // Gives a save that ignored the lock time to show itself; the counter must still be zero.
  Sleep(50);
  EXPECT_EQ(saved_, 0);
  LeaveCriticalSection(&IndexManager.lock);
  // The save comes from outside this thread's flow, so it is polled for, up to 200 times 5 ms or
  // about one second.
  for (int i = 0; i < 200 && saved_ == 0; ++i) Sleep(5);
  EXPECT_EQ(saved_, 1);
}

TEST_F(Manager, DeletionsAreAnnouncedWhileTheIndicatorStillExists) {
  TIndexManagerDlg *d = Open();
  for (const char *name : {"K", "VOL"}) {
    Select(name);
    platform::HeadlessMessageBoxes().QueueAnswer(IDYES);
    Press(d->Button5);
  }
  // The question comes before the rule is applied: even an indicator that cannot be deleted is
  // asked about first and refused after the yes.
  EXPECT_EQ(Texts(), (Strings{"确实要删除指标 K 吗？  ", "指标 K 不可删除。  ", "确实要删除指标 VOL 吗？  ",
                              "指标 VOL 不可删除。  "}));
  // TWR, which may not be changed, may still be deleted.
  Select("TWR");
  platform::HeadlessMessageBoxes().QueueAnswer(IDYES);
  Press(d->Button5);
  EXPECT_EQ(IndexManager.FindIndex("TWR"), nullptr);
  ASSERT_EQ(main_->changed.size(), 1u);
  // The true says that the library still held TWR when the notice arrived, while the lookup above
  // shows it gone afterwards. Receivers can therefore still use the indicator during the message.
  EXPECT_EQ(main_->changed[0], (std::pair<std::string, bool>{"TWR", true}));
  EXPECT_EQ(d->ListBox1->Items()->Count(), 5);
}

TEST_F(Manager, ANewIndicatorFromTheFullViewGoesIntoOther) {
  for (bool admin : {false, true}) {
    SCOPED_TRACE(admin);
    // Only the shipped file names the administrator.
    platform::testing::TempDir::Write("../user/Setting.ini", "[Parameter]\nIndexAdmin=1\n");
    Shipped(admin ? "[Parameter]\nIndexAdmin=1\n" : "[Parameter]\n");
    TIndexManagerDlg *d = Open();
    // The full list has no selected group to put a new indicator into, which is why it falls to
    // "其它".
    d->TabControl1->SetTabIndex(1);
    d->TabControl1Change(d->TabControl1);
    const char *name = admin ? "NEW2" : "NEW1";
    PressInto(d->Button3, {[name] {
      TIndexEditorDlg *e = ShownForm<TIndexEditorDlg>();
      ASSERT_NE(e, nullptr);
      e->Edit1->SetText(name);
      e->CheckBox1->SetChecked(true);
      e->CheckBox1Click(e->CheckBox1);
      e->Edit3->SetText("x");
      e->RichEdit1->SetText("N: C;");
      Press(e->Button1);
    }});
    const CVxIndexManager::Group *other = IndexManager.FindGroup("其它");
    ASSERT_NE(other, nullptr);
    // The second round finds the library as the first left it, so NEW2 is appended behind NEW1 in
    // the same group.
    EXPECT_STREQ(other->indexes.back()->name, name);
    // The mask leaves just these two flags, so the check also demands that the other one is
    // absent: an administrator's indicator becomes a system one without password protection.
    EXPECT_EQ(other->indexes.back()->flags & (kIndexPassword | kIndexSystem),
              admin ? kIndexSystem : kIndexPassword);
    EXPECT_EQ(GroupNames().back(), "其它");
    EXPECT_TRUE(main_->changed.empty());
    dlg_.reset();
  }
}

// Uses EXPECT because ASSERT cannot return from a function with a result. After a failure the
// caller gets whatever was read, and its own checks fail too.
std::string Plain(const std::string &path) {
  std::string bytes, plain;
  EXPECT_TRUE(platform::ReadWholeFile(path, bytes)) << path;
  EXPECT_TRUE(CDesEnc(IndexExportKey().c_str()).Decrypt(bytes, plain));
  return plain;
}

// A group exported and imported back gives the same records; answering
// cancel at the second of three that exist, after a yes, imports one.
TEST_F(Manager, AnExportedGroupImportsBackAsTheSameRecords) {
  TIndexManagerDlg *d = Open();
  Select("副图");
  // Given without an extension; the file is then read as "sub.vio".
  platform::HeadlessDialogs().QueueFileName("sub");
  Menu(d->O1);
  EXPECT_EQ(Texts(), Strings{"共导出 3 个指标。  "});
  EXPECT_EQ(platform::HeadlessDialogs().FileRequests().at(0).title, "指标导出");
  const std::string plain = Plain("sub.vio");
  // The length is passed because the header contains zero bytes, at which a plain literal would
  // end: eight letters, then 1, 0, 0, 0.
  EXPECT_EQ(plain.substr(0, 12), std::string("ViOutprt\1\0\0\0", 12));
  std::string enciphered;
  ASSERT_TRUE(platform::ReadWholeFile("sub.vio", enciphered));
  std::vector<IndexImportRecord> records;
  int skipped = -1;
  ASSERT_EQ(ReadIndexExport(enciphered, records, skipped), IndexImportStatus::kRead);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(skipped, 0);
  const CVxIndexManager::Group &sub = *IndexManager.FindGroup("副图");
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(records[i].group, "副图");
    EXPECT_STREQ(records[i].index->name, sub.indexes[i]->name);
    EXPECT_EQ(records[i].index->formula, sub.indexes[i]->formula);
    EXPECT_EQ(records[i].index->description, sub.indexes[i]->description);
  }
  // VOL is never overwritten by an import and is not asked about.
  IndexManager.FindIndex("MACD")->formula = "CHANGED: C;";
  // Two answers serve three records: VOL takes none, MACD gets the yes and JZBD the cancel, so one
  // indicator is imported.
  for (int answer : {IDYES, IDCANCEL}) platform::HeadlessMessageBoxes().QueueAnswer(answer);
  platform::HeadlessDialogs().QueueFileName("sub.vio");
  Menu(d->I1);
  EXPECT_EQ(Texts(), (Strings{"指标 MACD 已存在，是否覆盖？  ", "指标 JZBD 已存在，是否覆盖？  ",
                              "共导入 1 个指标。  "}));
  EXPECT_EQ(IndexManager.FindIndex("MACD")->formula, "DIF: EMA(C,12)-EMA(C,26);");
  // Flag 8 comes only to the administrator's imports.
  EXPECT_EQ(IndexManager.FindIndex("MACD")->flags & kIndexSystem, 0u);
}

TEST_F(Manager, DamagedOrForeignFilesImportNothing) {
  TIndexManagerDlg *d = Open();
  const CDesEnc cipher(IndexExportKey().c_str());
  std::string header("ViOutprt\1\0\0\0", 12);
  // The cases go from a readable header with cut data, which counts as zero imported, over a wrong
  // signature and a version of 2, to bytes that were never enciphered. The last has a group's
  // worth of data before the cut, and still nothing may be added.
  struct Case {
    std::string file;
    const char *box;
  } cases[] = {
      {cipher.Encrypt(header + "\1"), "共导入 0 个指标。  "},
      {cipher.Encrypt("VxIndex\1\0\0\0"), "指标导出文件格式不正确。  "},
      {cipher.Encrypt(std::string("ViOutprt\2\0\0\0", 12)), "指标导出文件版本太新，无法识别。请下载使用最新版本的行情软件。  "},
      {"not enciphered at all", "导入时出现错误，可能是文件格式不正确。  "},
      {cipher.Encrypt(header + std::string(1, '\0') + std::string(32, 'G') + "\1" + std::string(20, 'x')),
       "共导入 0 个指标。  "},
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(platform::WriteFileAtomic("in.vio", c.file));
    platform::HeadlessDialogs().QueueFileName("in.vio");
    Menu(d->I1);
    EXPECT_EQ(Texts(), Strings{c.box});
  }
  // The groups are still the fixture's three, so no damaged file left an empty group behind.
  EXPECT_EQ(IndexManager.Groups().size(), 3u);
}

// A record that does not compile is skipped and reported; a protected
// indicator is overwritten only with its password.
TEST_F(Manager, ImportsSkipWhatDoesNotCompileAndAskForThePassword) {
  IndexExportWriter writer;
  // The group is written first; the records after it belong to it.
  writer.Group("自编");
  CVxIndex bad, mine;
  SetIndexName(bad.name, "BAD");
  bad.formula = "X: NOSUCH(;";
  SetIndexName(mine.name, "MINE");
  mine.formula = "M: H;";
  // Set in the file on purpose: the last check shows that an import without the administrator's
  // right drops it.
  mine.flags = kIndexSystem;
  writer.Index(bad, "");
  writer.Index(mine, "");
  ASSERT_TRUE(platform::WriteFileAtomic("in.vio", writer.Enciphered()));
  TIndexManagerDlg *d = Open();
  platform::HeadlessMessageBoxes().QueueAnswer(IDYES);
  platform::HeadlessDialogs().QueueFileName("in.vio");
  // After the yes to overwriting, a wrong password brings the prompt again and cancelling it keeps
  // the old formula. BAD was skipped without a question.
  Menu(d->I1, {Type("nope"), Type(nullptr)});
  EXPECT_EQ(IndexManager.FindIndex("MINE")->formula, "M: C;");
  EXPECT_EQ(Texts(), (Strings{"指标 MINE 已存在，是否覆盖？  ",
                              "共导入 0 个指标。  \r\n另有 1 个指标的公式有误，未导入。  "}));
  platform::HeadlessMessageBoxes().QueueAnswer(IDYES);
  platform::HeadlessDialogs().QueueFileName("in.vio");
  Menu(d->I1, {Type("PW1")});
  EXPECT_EQ(IndexManager.FindIndex("MINE")->formula, "M: H;");
  EXPECT_EQ(IndexManager.FindIndex("MINE")->flags & kIndexSystem, 0u);
}

// Two protected indicators with one password: one prompt while "所有加密指标
// 均使用此密码" stays checked, two when cleared; the password typed goes
// into the record.
TEST_F(Manager, TheExportPasswordIsAskedOnceOrTwice) {
  auto *second = Definition("MINE2", "N: C;", kIndexPassword);
  // Differs from MINE's password in case only, so one typed password fits both.
  std::strcpy(second->password, "pw1");
  IndexManager.AddIndex("自编", second);
  TIndexManagerDlg *d = Open();
  Select("自编");
  for (bool checked : {true, false}) {
    SCOPED_TRACE(checked);
    // "a.VIO" keeps its extension in capitals, while "b" becomes "b.vio".
    platform::HeadlessDialogs().QueueFileName(checked ? "a.VIO" : "b");
    // The first text is refused and asked again. With the box cleared, the second indicator needs
    // a third prompt.
    std::deque<Step> steps = {Type("bad", checked), Type("PW1", checked)};
    if (!checked) steps.push_back(Type("pw1", checked));
    Menu(d->O1, steps);
    EXPECT_EQ(Texts(), Strings{"共导出 2 个指标。  "});
    const std::string plain = Plain(checked ? "a.VIO" : "b.vio");
    // Finds the password in the typed spelling, not in the hashed form the library keeps for MINE.
    EXPECT_NE(plain.find("PW1"), std::string::npos);
  }
}

TEST_F(Manager, TheChosenFileGoesWhenNothingWasExported) {
  ASSERT_TRUE(platform::WriteFileAtomic("old.vio", "old"));
  TIndexManagerDlg *d = Open();
  Select("MINE");
  platform::HeadlessMessageBoxes().QueueAnswer(IDYES);
  platform::HeadlessDialogs().QueueFileName("old.vio");
  // Cancelling the password leaves the single selected indicator out, so the export ends with
  // nothing written.
  Menu(d->O1, {Type(nullptr)});
  const Strings texts = Texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].rfind("文件 ", 0), 0u);
  EXPECT_NE(texts[0].find("\\old.vio 已存在，覆盖吗？  "), std::string::npos);
  EXPECT_EQ(texts[1], "没有导出任何指标。  ");
  std::string bytes;
  // The old content is gone too: the yes to overwriting gave the file up, and an empty export does
  // not leave one behind.
  EXPECT_FALSE(platform::ReadWholeFile("old.vio", bytes));
}

}  // namespace
