// The application hook against plain controls: a main form with a chart
// stand-in, the trading area built of plain controls under the names the
// trading panel gives them, a host and a trading area that record what the
// hook asks, the built-in hot keys, and the hook installed as the
// application's message hook. Keys are injected as input and pumped
// through the application's loop.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/ConfigureMgr.h"
#include "foundation/HotKeys.h"
#include "foundation/UserPath.h"
#include "mainwindow/AppHook.h"
#include "views/FrameMessages.h"
#include "mainwindow/TMFrame.h"
#include "netclient/LoginHost.h"
#include "platform/testing/TempDir.h"
#include "platform/vcl/vcl.h"
#include "platform/win/WinInput.h"
#include "platform/win/WinPaint.h"
#include "platform/win/WinTime.h"
#include "views/TSmartKB.h"
#include "views/ViewFrame.h"

namespace hooktest {

// The main form: records the window commands that reach it.
class MainForm : public TForm {
 public:
  using TForm::TForm;
  // Points at the host's log, so that window commands and host calls stand in one list in the
  // order they came; null records nothing.
  std::vector<std::string> *log = nullptr;
  void WndProc(TMessage &message) override {
    // The low four bits of a WM_SYSCOMMAND parameter are used by the system, so they are masked
    // off before the command is recorded or compared.
    if (message.Msg == WM_SYSCOMMAND && log) log->push_back("syscommand " + std::to_string(message.WParam & 0xFFF0));
    if (message.Msg == WM_LINKED_SWITCH && log) log->push_back("linked " + std::to_string(message.LParam));
    // Commands other than close stop here after being recorded. Passed on, they could minimise or
    // move the form, or enter the system's menu loop, which would hold up the test's pump.
    if (message.Msg == WM_SYSCOMMAND && (message.WParam & 0xFFF0) != SC_CLOSE) {
      message.Result = 0;  // the form stays as it is
      return;
    }
    TForm::WndProc(message);
  }
};

// Answers the hook from public fields that a test sets beforehand, and writes the hook's requests
// to log as short texts. The defaults describe an unlocked program with an active view and no full
// screen.
class RecordingHost : public AppHookHost {
 public:
  std::vector<std::string> log;
  // The bare codes of ExecCommand, for tests that care about commands and not about the mixed log.
  std::vector<int> commands;
  HWND main = nullptr;
  TSmartKB *search = nullptr;
  bool locked = false, fullScreen = false, trendFirst = true, hasView = true;
  HookView view;
  std::vector<HWND> panes;
  uint32_t stamp = 0;
  VIEW_ATTR_15 chart;

  HWND MainWindow() override { return main; }
  void ExecCommand(int code) override {
    commands.push_back(code);
    log.push_back("command " + std::to_string(code));
  }
  bool TradePanelLocked() override { return locked; }
  TSmartKB *SearchWindow() override { return search; }
  // Without a view v is left as the caller passed it, so its content counts only when the result
  // is true.
  bool ActiveView(HookView &v) override {
    if (hasView) v = view;
    return hasView;
  }
  int PaneCount() override { return static_cast<int>(panes.size()); }
  // The index must lie below PaneCount, which is the size of the same vector.
  HWND PaneWindow(int i) override { return panes[static_cast<size_t>(i)]; }
  void WheelScrolled(const HookView &, uint32_t s) override { stamp = s; }
  bool FullScreenChecked() override { return fullScreen; }
  void LeaveFullScreen() override { log.push_back("leave full screen"); }
  bool TrendFirst() override { return trendFirst; }
  void ShowInActiveView(const HookView &, const STKPTR &instrument, int block) override {
    log.push_back("notify 1 instrument " + std::to_string(instrument.index) + " block " + std::to_string(block));
  }
  void ShowChart(const VIEW_ATTR_15 &attr) override {
    chart = attr;
    log.push_back("chart " + std::to_string(attr.kind) + " instrument " + std::to_string(attr.stock.index));
  }
  void OpenPage(int index) override { log.push_back("page " + std::to_string(index)); }
  void SetIndicator(const char *name) override { log.push_back(std::string("indicator ") + name); }
};

// The trading area of plain controls, each under its name.
class PlainTradingArea : public TradingArea {
 public:
  // Builds parents before children, since each control is created with its parent as owner and
  // window parent. The controls therefore live as long as the main form, and this object only
  // points at them. Controls made by Make, MakePanel and MakeCombo are entered in byName; the
  // up-downs and the labels are not.
  explicit PlainTradingArea(TForm *main) {
    Panel7 = MakePanel(main, "Panel7", 0, 300, 800, 260);
    Panel11 = MakePanel(Panel7, "Panel11", 0, 0, 200, 250);
    XPComboBox1 = Make<TComboBox>(Panel11, "XPComboBox1");
    XPEdit5 = Make<TEdit>(Panel11, "XPEdit5");
    XPEditSK1 = Make<TEdit>(Panel11, "XPEditSK1");
    XPTreeView1 = Make<TTreeView>(Panel11, "XPTreeView1");
    // Added without a parent node, so the entries are all top-level and keep this order.
    for (const char *text : {"委托", "撤单", "成交", "持仓", "资金", "查询", "转账", "结算", "修改"})
      XPTreeView1->Items()->Add(nullptr, text);

    Panel12 = MakePanel(Panel7, "Panel12", 200, 0, 200, 250);
    ComboBox1 = Make<TComboBox>(Panel12, "ComboBox1");
    XPEdit1 = Make<TEdit>(Panel12, "XPEdit1");
    // It has no name of its own, so NameOf gives its panel's name for it.
    UpDown1 = MakeUpDown(Panel12);
    XPEdit2 = Make<TEdit>(Panel12, "XPEdit2");
    XPEdit6 = Make<TEdit>(Panel12, "XPEdit6");
    ComboBox5 = MakeCombo(Panel12, "ComboBox5", {"1.限价", "2.市价", "3.最优"});
    OwnerDrawPanel1 = MakePanel(Panel12, "OwnerDrawPanel1", 0, 150, 200, 100);
    XPButton33 = Make<TButton>(OwnerDrawPanel1, "XPButton33");
    XPButton34 = Make<TButton>(OwnerDrawPanel1, "XPButton34");
    XPButton37 = Make<TButton>(OwnerDrawPanel1, "XPButton37");
    XPButton32 = Make<TButton>(OwnerDrawPanel1, "XPButton32");
    XPButton2 = Make<TButton>(OwnerDrawPanel1, "XPButton2");
    XPButton35 = Make<TButton>(OwnerDrawPanel1, "XPButton35");
    XPButton38 = Make<TButton>(OwnerDrawPanel1, "XPButton38");
    XPButton39 = Make<TButton>(OwnerDrawPanel1, "XPButton39");
    XPButton58 = Make<TButton>(Panel12, "XPButton58");
    ComboBoxHedge = MakeCombo(Panel12, "ComboBoxHedge", {"投机", "保值"});

    Panel1012 = MakePanel(Panel7, "Panel1012", 400, 0, 200, 250);
    ComboBox1001 = Make<TComboBox>(Panel1012, "ComboBox1001");
    ComboBox1002 = MakeCombo(Panel1012, "ComboBox1002", {"1.订立", "2.转今", "3.转让"});
    XPEdit1001 = Make<TEdit>(Panel1012, "XPEdit1001");
    UpDown1001 = MakeUpDown(Panel1012);
    ComboBox1005 = MakeCombo(Panel1012, "ComboBox1005", {"限价", "市价"});
    XPEdit1002 = Make<TEdit>(Panel1012, "XPEdit1002");
    XPButton1032 = Make<TButton>(Panel1012, "XPButton1032");
    XPButton1033 = Make<TButton>(Panel1012, "XPButton1033");
    ComboBoxHedge2 = MakeCombo(Panel1012, "ComboBoxHedge2", {"投机", "保值"});
    ComboBoxHedge3 = MakeCombo(Panel1012, "ComboBoxHedge3", {"订金", "仓单"});
    // Starts with its second item chosen and hidden, unlike the other boxes, which MakeCombo
    // leaves without a choice.
    ComboBoxHedge3->SetItemIndex(1);
    ComboBoxHedge3->SetVisible(false);

    // The help and contact page.
    Panel25 = MakePanel(Panel7, "Panel25", 0, 0, 600, 250);
    // Goes through the addresses of the label members, so one loop can create and assign all five;
    // labels_ spaces them 20 pixels apart, at tops 10, 30, 50, 70 and 90.
    for (TLabel **label : {&LabelCompany, &LabelCopyright, &LabelTelephone, &LabelWebSite, &LabelHelpUrl}) {
      *label = new TLabel(Panel25);
      (*label)->SetParent(Panel25);
      (*label)->SetBounds(10, 10 + 20 * static_cast<int>(labels_++), 300, 14);
    }

    PanelF22 = MakePanel(Panel7, "PanelF22", 600, 0, 200, 250);
    XPComboBoxF1 = Make<TComboBox>(PanelF22, "XPComboBoxF1");
    XPComboBoxF9 = MakeCombo(PanelF22, "XPComboBoxF9", {"1.买入", "3.卖出"});
    XPComboBoxF10 = MakeCombo(PanelF22, "XPComboBoxF10", {"1.订立", "2.转今", "3.转让"});
    XPPriceEditF7 = Make<TEdit>(PanelF22, "XPPriceEditF7");
    XPEditF19 = Make<TEdit>(PanelF22, "XPEditF19");
    XPUpDownF13 = MakeUpDown(PanelF22);
    XPButtonF53 = Make<TButton>(PanelF22, "XPButtonF53");
    XPButtonF54 = Make<TButton>(PanelF22, "XPButtonF54");
    XPButtonF55 = Make<TButton>(PanelF22, "XPButtonF55");
    PanelF24 = MakePanel(PanelF22, "PanelF24", 0, 200, 200, 40);
    XPCheckBoxF4 = Make<TCheckBox>(PanelF22, "XPCheckBoxF4");

    // The quick-deal bar sits above the page, outside the trading area.
    PanelQuickDeal = MakePanel(main, "PanelQuickDeal", 0, 0, 800, 30);
    XPComboBox8 = Make<TComboBox>(PanelQuickDeal, "XPComboBox8");
    XPEdit12 = Make<TEdit>(PanelQuickDeal, "XPEdit12");
    XPUpDown1 = MakeUpDown(PanelQuickDeal);
    XPPriceEdit2 = Make<TEdit>(PanelQuickDeal, "XPPriceEdit2");
    XPButton42 = Make<TButton>(PanelQuickDeal, "XPButton42");
    XPButton45 = Make<TButton>(PanelQuickDeal, "XPButton45");
    XPButton47 = Make<TButton>(PanelQuickDeal, "XPButton47");
    XPButton43 = Make<TButton>(PanelQuickDeal, "XPButton43");
    XPButton44 = Make<TButton>(PanelQuickDeal, "XPButton44");
    XPButton46 = Make<TButton>(PanelQuickDeal, "XPButton46");
  }

  // Gives null for an unknown name, which Focus turns into a test failure.
  TWinControl *Named(const std::string &name) const {
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
  }
  // The name of the control that holds the window (the inner edit of a
  // combo box counts as the box).
  std::string NameOf(HWND window) const {
    // Each level is compared with all names before going up to the parent, so the innermost named
    // control wins: an edit in Panel11 gives its own name, not the panel's. HandleAllocated is
    // asked first so that the lookup does not create a window for a control that has none.
    for (HWND h = window; h; h = GetParent(h))
      for (const auto &[name, control] : byName)
        if (control->HandleAllocated() && control->Handle() == h) return name;
    // "?" stands for a window with no named control above it, the empty text for no window at all.
    return window ? "?" : "";
  }

  // Starts in keyboard order entry; tests change these fields to steer the answers below.
  int mode = 1;
  bool autoHide = true, docked = false;
  std::vector<std::string> log;
  // The answer given to a tree selection about to change; set to false it refuses the move, and
  // the attempt is still logged.
  bool allowChange = true;

  int OrderEntryMode() override { return mode; }
  bool FloatUIAutoHide() override { return autoHide; }
  bool DockedAtBottom() override { return docked; }
  void OnOrderCancelAllClick() override { log.push_back("cancel all"); }
  void ComboBox5Change() override { log.push_back("ComboBox5Change"); }
  void ComboBox1005Change() override { log.push_back("ComboBox1005Change"); }
  void ApplyOffsetSelection() override { log.push_back("ApplyOffsetSelection"); }
  // The sender's name goes into the entry because one handler serves several buttons, and a test
  // must be able to tell which one was meant.
  void XPButton32Click(TObject *sender) override { log.push_back("press " + SenderName(sender)); }
  void XPButton39Click() override { log.push_back("query openable"); }
  void XPButton128Click(TObject *sender) override { log.push_back("condition order " + SenderName(sender)); }
  void XPButton5Click() override { log.push_back("login"); }
  void XPUpDown3ChangingEx(TUpDownDirection d, int delta) override { Step("3", d, delta); }
  void XPUpDown1003ChangingEx(TUpDownDirection d, int delta) override { Step("1003", d, delta); }
  void XPUpDownF12ChangingEx(TUpDownDirection d, int delta) override { Step("F12", d, delta); }
  void XPTreeView1Changing(TTreeView *, TTreeNode *node, bool &allow) override {
    log.push_back("changing " + node->Text());
    allow = allowChange;
  }
  void XPTreeView1Change(TTreeView *, TTreeNode *node) override { log.push_back("change " + node->Text()); }
  void OnTradeHideClick() override { log.push_back("hide trading area"); }

  // Plain pointers that own nothing: they are valid until the main form is destroyed.
  std::map<std::string, TWinControl *> byName;

 private:
  template <class T>
  T *Make(TWinControl *parent, const std::string &name) {
    T *control = new T(parent);
    control->SetParent(parent);
    // Spreads the controls in rows by a counter shared by all panels. The fourth control has next_
    // = 183, so x = 183 % 180 = 3 and y = 1 * 22 = 22. The remainders keep the corner within 180
    // by 240 pixels.
    control->SetBounds(next_ % 180, (next_ / 180) * 22 % 240, 60, 20);
    next_ += 61;
    byName[name] = control;
    return control;
  }
  TWinControl *MakePanel(TWinControl *parent, const std::string &name, int x, int y, int w, int h) {
    TPanel *panel = new TPanel(parent);
    panel->SetParent(parent);
    panel->SetBounds(x, y, w, h);
    byName[name] = panel;
    return panel;
  }
  TComboBox *MakeCombo(TWinControl *parent, const std::string &name, std::initializer_list<const char *> items) {
    TComboBox *box = Make<TComboBox>(parent, name);
    // A drop-down list takes no free text, so its value is one of the items or nothing; the index
    // is set to -1 after filling so that the box starts with no choice.
    box->SetStyle(csDropDownList);
    for (const char *item : items) box->Items()->Add(item);
    box->SetItemIndex(-1);
    return box;
  }
  // Counts from 1 to 100 in steps of 1.
  TUpDown *MakeUpDown(TWinControl *parent) {
    TUpDown *upDown = new TUpDown(parent);
    upDown->SetParent(parent);
    upDown->SetMin(1);
    upDown->SetMax(100);
    upDown->SetIncrement(1);
    return upDown;
  }
  // Compares by address: a sender outside byName gives "?", and a null one gives "none".
  std::string SenderName(TObject *sender) const {
    for (const auto &[name, control] : byName)
      if (control == sender) return name;
    return sender ? "?" : "none";
  }
  // Shared by the three price steppers, so the entries differ only in the stepper's name: "price 3
  // up 1" or "price F12 down 1".
  void Step(const char *which, TUpDownDirection d, int delta) {
    log.push_back(std::string("price ") + which + (d == updUp ? " up " : " down ") + std::to_string(delta));
  }
  int next_ = 0;
  size_t labels_ = 0;
};

// While the search window is open the hot keys rest, as the main window
// keeps them.
class FlagFrame : public CViewFrame {
 public:
  // No window of its own; apart from the two flag setters below, the overrides do nothing.
  HWND FrameWindow() override { return nullptr; }
  void UpdatePeriodButtons(bool, int) override {}
  void SetDrawingToolItemVisible(bool) override {}
  void AdaptLineToolBox(bool) override {}
  void SetOrderContract(const STKPTR &, int) override {}
  void ReleaseViewButtons() override {}
  void ReleasePeriodButton(int) override {}
  void NotifyViews(int, const STKPTR &, int, intptr_t) override {}
  // Keeps the global flag at 0 or 1, as the fixture tests it against 1 when the search window
  // opens.
  void SetHotKeysSuspended(bool on) override { HotKeysSuspended = on ? 1 : 0; }
  void SetDialogShowing(bool on) override { ModalDialogOpen = on ? 1 : 0; }
};

// Each test gets its own Application, main form, trading area and hook, while the globals they
// replace are saved in SetUp and put back in TearDown. A test sets host_, area_ or the search
// answers, injects keys with Press and Hold, and then reads host_.log, area_->log, keys_ or seen_.
class HookTest : public ::testing::Test {
 protected:
  // Time comes from a manual clock starting at 100000, so it moves only when a test moves it. The
  // clock is declared before the scope object that uses it and so outlives it.
  HookTest() : clock_(100000), useClock_(clock_) {}

  void SetUp() override {
    std::strcpy(UserPath, "..\\user\\");
    ConfigureMgr::Instance()->Init();
    // Copied before LoadHotKeys changes the shared table; TearDown copies it back.
    std::memcpy(savedKeys_, HotKeyTable, sizeof savedKeys_);
    LoadHotKeys();
    saved_ = Application;
    Application = new TApplication(nullptr);
    main_ = new MainForm(Application);
    main_->log = &host_.log;
    main_->SetBorderStyle(bsNone);
    main_->SetBounds(100, 50, 800, 600);
    main_->Show();
    chart_ = new TPanel(main_);
    chart_->SetParent(main_);
    chart_->SetBounds(0, 40, 800, 250);
    area_ = new PlainTradingArea(main_);
    // Lets Focus and FocusName treat the chart like the trading controls, although it lies outside
    // the trading area.
    area_->byName["chart"] = chart_;
    search_ = new TSmartKB(main_);
    host_.main = main_->Handle();
    host_.search = search_;
    host_.view.kind = 0x1002;
    // The view the hook is told of is the chart's window, so a focused chart and the active view
    // agree.
    host_.view.window = chart_->Handle();
    SetTradingArea(area_);
    SetViewFrame(&flags_);
    hook_ = new AppHook(host_);
    // Stands between the application's loop and the hook, so each message pumped is first given to
    // the hook and then recorded as the hook left it.
    Application->OnMessage = [this](MSG &msg, bool &handled) {
      // Taken before the call, because the hook may change wParam; later lookups need the key that
      // was really pressed.
      const WORD original = static_cast<WORD>(msg.wParam);
      hook_->Message(msg, handled);
      const Seen seen{msg.hwnd, msg.message, static_cast<WORD>(msg.wParam), handled, original, msg.lParam};
      // Key-downs go to a list of their own, so that Swallowed can search them apart from the
      // other messages.
      if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) keys_.push_back(seen);
      if (msg.message == WM_CHAR || msg.message == WM_SYSCOMMAND || msg.message == WM_NCMOUSEMOVE ||
          msg.message == WM_MOUSEWHEEL || msg.message == WM_KEYUP || msg.message == WM_LBUTTONDOWN)
        seen_.push_back(seen);
    };
    // The search window, when it opens, is answered with these; by default
    // it is closed at once.
    search_->OnShow = [this](TObject *) {
      ++searchOpens_;
      shownAt_ = RECT{search_->Left(), search_->Top(), search_->Left() + search_->Width(),
                      search_->Top() + search_->Height()};
      // Notes whether the hot keys were already at rest at the moment the window showed, which
      // could not be told after it closed.
      shownWhileSuspended_ = HotKeysSuspended == 1;
      // Runs before the answers are posted, so a test's callback can still change searchChars_ and
      // searchKeys_.
      if (onSearchShown_) onSearchShown_();
      HWND edit = search_->Edit1->Handle();
      // Posted, not sent, so the characters wait until messages are pumped with the window open.
      // They come before the keys, so a text can be followed by a closing key. The cast stops a
      // character above 127 from being sign-extended.
      for (char c : searchChars_) PostMessageA(edit, WM_CHAR, static_cast<uint8_t>(c), 0);
      for (WORD k : searchKeys_) PostMessageA(edit, WM_KEYDOWN, k, 0);
    };
    // Tests start with the chart focused and both message lists empty.
    Focus("chart");
  }
  void TearDown() override {
    // Injected key state belongs to the whole desktop, so a modifier left down by a test that
    // stopped early would change the keys of the next one.
    for (int vk : {VK_CONTROL, VK_MENU, VK_SHIFT}) keybd_event(static_cast<BYTE>(vk), 0, KEYEVENTF_KEYUP, 0);
    Pump();
    // Cleared before the hook is deleted, since the handler calls through hook_.
    Application->OnMessage = nullptr;
    SetTradingArea(nullptr);
    delete area_;  // its controls go with the main form
    SetViewFrame(nullptr);
    OpenSelStockDlg = nullptr;
    HotKeysSuspended = 0;
    delete hook_;
    // Takes the main form with it, and through the form the chart, the search window and the
    // trading controls.
    delete Application;
    Application = saved_;
    MSG msg;
    // Empties the thread's queue so that the next test does not receive leftovers. PeekMessage
    // does not remove WM_PAINT while the window still has an area to paint, so that area is
    // validated; the limit keeps the loop finite if messages go on arriving.
    for (int n = 0; n < 10000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++n)
      if (msg.message == WM_PAINT) ValidateRect(msg.hwnd, nullptr);
    std::memcpy(HotKeyTable, savedKeys_, sizeof savedKeys_);
  }

  static void Pump() { Application->ProcessMessages(); }
  void Focus(const std::string &name) {
    TWinControl *c = area_->Named(name);
    // A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_NE(c, nullptr) << name;
    ::SetFocus(c->Handle());
    Pump();
    // Forgets what the focus change itself produced, so a test sees only the messages of its own
    // input.
    keys_.clear();
    seen_.clear();
  }
  std::string FocusName() const { return area_->NameOf(GetFocus()); }
  // A key pressed and let go, through the queue and the hook.
  void Press(WORD vk) {
    // Goes through the system's input and so reaches the window that has the focus, unlike the
    // posted answers of the search window. Both halves are queued before the pump runs.
    keybd_event(static_cast<BYTE>(vk), 0, 0, 0);
    keybd_event(static_cast<BYTE>(vk), 0, KEYEVENTF_KEYUP, 0);
    Pump();
  }
  // For modifiers: Hold(VK_CONTROL, true), Press of the key, then Hold(VK_CONTROL, false).
  void Hold(WORD vk, bool down) {
    keybd_event(static_cast<BYTE>(vk), 0, down ? 0 : KEYEVENTF_KEYUP, 0);
    Pump();
  }
  // What the hook left of the last key-down of `vk`: true when swallowed.
  bool Swallowed(WORD vk) const {
    // Searched from the newest and by the original key, since a swallowed key may have been set to
    // zero. Either sign counts: the message marked handled, or its key zeroed.
    for (auto it = keys_.rbegin(); it != keys_.rend(); ++it)
      if (it->original == vk) return it->handled || it->key == 0;
    // A key that never arrived fails the test, so the false below is not taken for a key let
    // through.
    ADD_FAILURE() << "no key-down of " << vk;
    return false;
  }
  // The messages of a number the hook saw, in order.
  std::vector<WORD> SeenKeys(UINT message, HWND hwnd = nullptr) const {
    std::vector<WORD> out;
    for (const Seen &s : seen_)
      if (s.message == message && (!hwnd || s.hwnd == hwnd)) out.push_back(s.key);
    return out;
  }

  struct Seen {
    HWND hwnd;
    UINT message;
    // Only the low word of wParam, after the hook; for WM_MOUSEWHEEL that holds the key flags and
    // not the distance, which is in the high word.
    WORD key;
    bool handled;
    WORD original;
    LPARAM lParam;
  };

  platform::testing::TempDir dir_;
  platform::ManualClock clock_;
  platform::ScopedClock useClock_;
  TApplication *saved_ = nullptr;
  MainForm *main_ = nullptr;
  TPanel *chart_ = nullptr;
  PlainTradingArea *area_ = nullptr;
  TSmartKB *search_ = nullptr;
  RecordingHost host_;
  FlagFrame flags_;
  AppHook *hook_ = nullptr;
  std::vector<Seen> keys_, seen_;
  int searchOpens_ = 0;
  RECT shownAt_{};
  bool shownWhileSuspended_ = false;
  std::function<void()> onSearchShown_;
  std::string searchChars_;
  // Escape closes the search window by default; a test that replaces it must supply some other way
  // for the window to close.
  std::vector<WORD> searchKeys_{VK_ESCAPE};
  HotKeyEntry savedKeys_[kHotKeyTableSize];
};

}  // namespace hooktest
