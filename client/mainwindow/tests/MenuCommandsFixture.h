// The menu and tool-button commands against a page of recording views: each
// view records what it is told, the page link what is saved, the palette
// what is pressed.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "drawing/LineToolPalette.h"
#include "mainwindow/TMFrame.h"
#include "platform/testing/TempDir.h"
#include "platform/win/WinMessageBox.h"
#include "views/PaneContent.h"
#include "views/RecordContext.h"
#include "views/TMultiViewMain.h"
#include "views/ViewCommands.h"
#include "views/ViewFactory.h"
#include "views/tests/PaneChain.h"
#include "views/tests/PaneFixture.h"

namespace menutest {

// Sets up a main window whose page is filled with views that only record, so a test can click a
// menu command and read back what it caused. Build makes the panes through the registered view
// factory; the views, the page link and the palette then append lines to one shared log or keep
// their state in public fields. The log is emptied after Build and again at teardown, so a test
// sees only its own commands. A second fixture adds outside programs: it redirects PATH and a log
// file to the temporary folder and waits for what the started processes write there.
inline std::vector<std::string> &Log() {
  static std::vector<std::string> log;
  return log;
}

// Gives the prefix of a view's log lines; a kind without a case reads "empty".
inline const char *KindName(int kind) {
  switch (kind) {
    case kViewIntraday: return "trend";
    case kViewKLine: return "kline";
    case kViewQuoteList: return "list";
    case kViewCompanyInfo: return "info";
    case kViewExchangeInfo: return "exch";
    case kViewOptionBoard: return "opt";
    default: return "empty";
  }
}

class RecordingView : public TMultiViewChild, public ChartCommands, public CChartPane, public ChartMenuCommands {
 public:
  RecordingView(CViewPage *page, const VIEW_ATTR_15 &attr, MVCDATA_16 *data, EArray<VIEW_ATTR_15> *history,
                MVNODE *node)
      : TMultiViewChild(page, data, history, node) {
    Attr = attr;
  }
  // The factory registered for all the kinds in kKinds; the kind in attr is what later tells the
  // views apart in the log.
  static TMultiViewChild *Make(CViewPage *page, const VIEW_ATTR_15 &attr, MVCDATA_16 *data,
                               EArray<VIEW_ATTR_15> *history, MVNODE *node) {
    return new RecordingView(page, attr, data, history, node);
  }
  // Records the code and the parameter but not the stock, and reports the notice as handled with
  // 1.
  int Notify(int code, STKPTR, int parameter, intptr_t) override {
    Say("notify " + std::to_string(code) + "," + std::to_string(parameter));
    return 1;
  }
  void OnActivate() override { Say("activate"); }
  void Reload() override { Say("reload"); }
  void ApplySettings() override { Say("settings"); }
  void Print() override { Say("print"); }
  // The handlers with empty bodies leave no trace in the log, so a test cannot tell from it
  // whether they were called.
  void ShowDataPage(int) override {}
  void ChangePeriod(int period) override { Say("period " + std::to_string(period)); }
  void RunCommand(ChartCommand) override {}
  bool AdjustChecked(ChartAdjust) override { return false; }
  void SelectAdjust(ChartAdjust) override {}
  void AddToBlock(int) override {}
  // Flips the same bit that PaneSetup::tick sets, so a command that reads the flag back sees the
  // new mode.
  void ToggleTickMode() override {
    Attr.flags ^= 0x8;
    Say("tick toggle");
  }
  void ChartKeyDown(WORD, bool) override {}
  void RefreshData() override { Say("refresh data"); }
  void RefreshQuoteBox() override { Say("quote box"); }
  void DeleteAllLines() override { Say("delete lines"); }
  void CheckDrawingTools(bool on) override { Say(on ? "drawing item on" : "drawing item off"); }
  void SetSpiralCalendar(bool on) override { Say(on ? "spiral on" : "spiral off"); }

 protected:
  // Records key presses before the base class handles them, so the key comes ahead of anything it
  // sets off. Bit 24 of LParam marks an extended key: a left arrow, code 37, on a K-line view
  // gives "kline key 37 extended".
  void WndProc(TMessage &message) override {
    if (message.Msg == WM_KEYDOWN)
      Say("key " + std::to_string(message.WParam) + ((message.LParam >> 24) & 1 ? " extended" : ""));
    TMultiViewChild::WndProc(message);
  }

 private:
  // The kind is read at the time of the call, giving lines such as "kline period 5".
  void Say(const std::string &what) { Log().push_back(std::string(KindName(Attr.kind)) + " " + what); }
};

// The main window's page: the test's page window, its path unless the test
// gives one, and what was saved.
class MenuPage : public FramePage {
 public:
  explicit MenuPage(TMultiViewMain *window) : window_(window) {}
  // The link reports no panes of its own; the views are reached through Window().
  int PaneCount() override { return 0; }
  FrameView *Pane(int) override { return nullptr; }
  FrameView *ActivePane() override { return nullptr; }
  std::string PagePath() override { return pathGiven ? path : window_->Path(); }
  bool HasEmptyPane() override { return emptyPane; }
  // Modes are kept here and not in the log, so Build does not clear them.
  void SavePage(int mode) override { saves.push_back(mode); }
  TMultiViewMain *Window() const override { return window_; }
  void NewPage() override { ++newPages; }
  void OpenPage(const std::string &opened, int) override { Log().push_back("open " + opened); }
  // A separate flag, so that a test can also give an empty path.
  bool pathGiven = false;
  std::string path;
  bool emptyPane = false;
  std::vector<int> saves;
  int newPages = 0;

 private:
  TMultiViewMain *window_;
};

class RecordingPalette : public LineToolPalette {
 public:
  void SetBounds(int left, int top, int width) override {
    Log().push_back("palette at " + std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(width));
  }
  bool Shown() const override { return shown; }
  void SetShown(bool on) override { shown = on; }
  bool ButtonDown(int tool) const override { return down[tool]; }
  void SetButtonDown(int tool, bool on) override { down[tool] = on; }
  // Numbers outside 0 to 29 are ignored, as down has 30 entries.
  void ReleaseToolButton(int tool) override {
    if (tool >= 0 && tool < 30) down[tool] = false;
  }
  bool shown = false;
  bool down[30] = {};
};

struct PaneSetup {
  int kind;
  bool linked = false;
  bool tick = false;
};

// One list for both registering and withdrawing, so no recording factory stays behind for other
// tests.
constexpr int kKinds[] = {kViewIntraday,     kViewKLine,      kViewQuoteList, kViewCompanyInfo,
                          kViewExchangeInfo, kViewOptionBoard};

class MenuCommandsTest : public panetest::PaneTest {
 public:
  void SetUp() override {
    PaneTest::SetUp();
    for (int kind : kKinds) RegisterViewKind(kind, &RecordingView::Make);
    // The list of boxes is shared by the whole process, so boxes from earlier tests are dropped.
    platform::HeadlessMessageBoxes().Clear();
    frame_ = new TMFrame(Application);
    window_ = new TMultiViewMain(main_, kPageEmptyPane, "");
    window_->Show();
    link_ = new MenuPage(window_);
    frame_->PageWindow = link_;
    // palette_ stays null until a command first asks for the tool box, and TearDown does not
    // delete it.
    frame_->Commands.makeLineToolBox = [this](TMFrame *) {
      palette_ = new RecordingPalette;
      return palette_;
    };
    frame_->Commands.buildPagesMenu = [](int selected) { Log().push_back("pages menu " + std::to_string(selected)); };
  }
  void TearDown() override {
    // The frame must not keep a pointer to the link deleted next, and the link goes before the
    // window it points to.
    frame_->PageWindow = nullptr;
    delete link_;
    delete window_;
    delete frame_;
    for (int kind : kKinds) RegisterViewKind(kind, nullptr);
    // Cleared after the deletions, so lines written while the views go away do not reach the next
    // test.
    Log().clear();
    PaneTest::TearDown();
  }

  // The page of the panes side by side, the first active.
  void Build(const std::vector<PaneSetup> &panes) {
    RecordContext &context = DefaultRecordContext();
    std::vector<std::unique_ptr<PaneNode>> leaves;
    for (size_t i = 0; i < panes.size(); ++i) {
      auto leaf = std::make_unique<PaneNode>();
      leaf->pane = std::make_unique<PaneRecords>(context);
      VIEW_ATTR_15 &attr = leaf->pane->attr;
      attr.kind = static_cast<int16_t>(panes[i].kind);
      // The panes all show the same stock, so log lines differ by kind and not by stock.
      attr.stock = KeyBytes{0, 0, 1};
      attr.flags = panes[i].tick ? 0x8 : 0;
      leaf->pane->data.linked = panes[i].linked;
      leaves.push_back(std::move(leaf));
    }
    window_->ShowPaneTree(panetest::SideBySide(std::move(leaves)));
    Pump();
    // Creating and activating the views writes lines too; these are dropped once the messages have
    // been handled.
    Log().clear();
  }
  TMultiViewChild *Pane(int i) { return window_->PaneAt(i); }
  // Turns a box into "caption|text", so a test can compare a plain list, in the order the boxes
  // appeared.
  std::vector<std::string> Boxes() {
    std::vector<std::string> t;
    for (const auto &b : platform::HeadlessMessageBoxes().Boxes()) t.push_back(b.caption + "|" + b.text);
    return t;
  }

  TMFrame *frame_ = nullptr;
  TMultiViewMain *window_ = nullptr;
  MenuPage *link_ = nullptr;
  RecordingPalette *palette_ = nullptr;
};

// The menu commands that start outside programs and open addresses: the
// recording stand-in logs each start, a recording desktop opener on PATH
// how many arguments it got and the first.
class OutsideProgramsTest : public MenuCommandsTest {
 public:
  void SetUp() override {
    MenuCommandsTest::SetUp();
    namespace fs = std::filesystem;
    using platform::testing::TempDir;
    // The working folder is "bin", so its parent is the root of the test's tree. The path is made
    // absolute because the started programs may run in another folder.
    root_ = fs::canonical("..").string();
    if (const char *path = getenv("PATH")) oldPath_ = path;
    // Appends the number of arguments and the first one, so an address passed whole gives a line
    // starting with "1|".
    TempDir::Write("../opener/xdg-open", "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" + root_ + "/opened.txt'\n");
    chmod("../opener/xdg-open", 0755);
    // PATH is replaced, not extended, so the desktop's own opener cannot be found and no real
    // browser starts.
    setenv("PATH", (root_ + "/opener").c_str(), 1);
    setenv("VEXON_OUTSIDE_LOG", (root_ + "/outside.log").c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", oldPath_.c_str(), 1);
    unsetenv("VEXON_OUTSIDE_LOG");
    MenuCommandsTest::TearDown();
  }
  // The stand-in program copied to the path.
  static void Install(const std::string &path) {
    namespace fs = std::filesystem;
    // A bare file name has no parent path, and creating an empty one would fail.
    if (fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path());
    // Copying throws when the target exists, so a path can be installed only once in a test.
    fs::copy_file(VEXON_OUTSIDE, path);
  }
  // Waits until the file holds `count` of the marker.
  static std::string WaitFor(const std::string &file, const std::string &marker, size_t count) {
    std::string text;
    // Started programs run on their own, so the file is polled for up to 2000 * 5 ms, about ten
    // seconds. On a timeout the text so far is returned and the caller's comparison shows what is
    // lacking.
    for (int i = 0; i < 2000; ++i) {
      text = platform::testing::TempDir::Read(file);
      size_t n = 0;
      for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) ++n;
      if (n >= count) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return text;
  }
  std::string root_, oldPath_;
};

}  // namespace menutest
