// The K-line chart's mouse tests: a chart of 400 x 300 with bars, the
// palette and its tool through the main window's stand-in, drawn objects
// that stand in for the drawing tools, a line property dialog that answers
// as told, and the items of every pop-up menu the chart tracks.
#pragma once

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "charts/tests/TTechFormFixture.h"
#include "drawing/TLine.h"
#include "views/FrameMessages.h"
#include "drawing/LineToolPalette.h"
#include "platform/win/DisplayInput.h"
#include "platform/win/WinMenu.h"

// Must stay in the global namespace beside RECT: GoogleTest's templates find it by
// argument-dependent lookup, which would not search mousefix.
inline bool operator==(const RECT &a, const RECT &b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline void PrintTo(const RECT &r, std::ostream *out) {
  *out << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}

namespace mousefix {

// A drawn object whose answers the test sets: `clicks` accepted presses
// complete it (drawing state 1), `refuse` refuses the first.
class StandInLine : public TLine {
 public:
  // Both counters run across all charts of a test. SetUp zeroes them, and a test that builds
  // several charts compares differences.
  explicit StandInLine(uint16_t kind) : TLine(kind) { ++Made(); }
  ~StandInLine() override { ++Destroyed(); }
  static int &Made() {
    static int n = 0;
    return n;
  }
  static int &Destroyed() {
    static int n = 0;
    return n;
  }

  // Right and bottom edges are exclusive, so the default hitArea of four zeros contains no point:
  // such a line fills a place in the table but cannot be picked.
  int HitTest(POINT p) const override {
    return p.x >= hitArea.left && p.x < hitArea.right && p.y >= hitArea.top && p.y < hitArea.bottom ? hitPart : -1;
  }
  // Works as a state machine: 0 is being drawn, 1 finished, 2 picked up. With clicks = 2 the first
  // press leaves state 0, the second makes it 1, the third picks the line up and the fourth is the
  // drop. The log of presses keeps growing through the states, so a line that starts finished has
  // its pick as entry 0 and its drop as entry 1.
  bool OnMouseDown(int x, int y, HDC) override {
    downs.push_back(POINT{x, y});
    if (refuse) return false;
    if (state == 0) {
      if (static_cast<int>(downs.size()) >= clicks) state = 1;
    } else if (state == 1) {
      // Picked: the chart has put the hit result in activePart.
      state = 2;
      editMode = activePart == 256 ? 2 : 1;
      dragX = x, dragY = y;
    } else if (dropCompletes) {
      state = 1;
      editMode = 0;
    }
    return true;
  }
  void OnMouseMove(int x, int y, HDC) override {
    moves.push_back(POINT{x, y});
    RECT clip{};
    // The clip has to be read inside the call: the chart frees the pointer before the mouse
    // message is done, so a test looking afterwards would find no confinement.
    GetClipCursor(&clip);
    clipsDuringMove.push_back(clip);
  }
  void DragTo(int x, int y) override { OnMouseMove(x, y, nullptr); }
  void TakeAnchors(const TLine &from, bool snap) override {
    TLine::TakeAnchors(from, snap);
    snaps.push_back(snap);
  }
  // Logs the request and leaves the line's anchors alone, so tests have to check anchorsSet and
  // not anchors.
  void SetAnchor(int i, uint32_t time, float value) override { anchorsSet.push_back({i, time, value}); }
  void SetColor(uint32_t c) override { color = c; }

  struct AnchorSet {
    int index;
    uint32_t time;
    float value;
  };
  RECT hitArea{};
  int hitPart = 256;
  int clicks = 2;
  bool refuse = false;
  bool dropCompletes = false;
  std::vector<POINT> downs, moves;
  std::vector<RECT> clipsDuringMove;
  std::vector<bool> snaps;
  std::vector<AnchorSet> anchorsSet;
  uint32_t color = 0;
};

inline StandInLine *MakeStandIn(int kind) { return new StandInLine(static_cast<uint16_t>(kind)); }

class Palette : public LineToolPalette {
 public:
  void SetBounds(int, int, int) override {}
  bool Shown() const override { return shown; }
  void SetShown(bool on) override { shown = on; }
  // The range check matters because the frame's tool number is -1 when none is chosen, which would
  // index before the array.
  bool ButtonDown(int tool) const override { return tool >= 0 && tool < 30 && down[tool]; }
  void SetButtonDown(int tool, bool on) override {
    if (tool >= 0 && tool < 30) down[tool] = on;
  }
  void ReleaseToolButton(int tool) override { SetButtonDown(tool, false); }
  bool AutoSnap() const override { return autoSnap; }
  bool shown = false;
  bool autoSnap = true;
  bool down[30] = {};
};

// The main window's stand-in with the palette.
class PaletteFrame : public panetest::FrameStandIn {
 public:
  LineToolPalette *DrawingPalette() override { return made ? &palette : nullptr; }
  int DrawingTool() override { return tool; }
  void SetDrawingTool(int t) override { tool = t; }
  // Sets what a pick in the open palette leaves behind: palette present and shown, tool number
  // stored, button down. A button chosen earlier is not released.
  void Choose(int t) {
    made = palette.shown = true;
    tool = t;
    palette.SetButtonDown(t, true);
  }
  Palette palette;
  bool made = false;
  int tool = -1;
};

class LineDialog : public TLinePropertyDlg {
 public:
  bool ShowModal(const STKINFO *, HWND, const TLine &, LineProperties &out) override {
    suspendedWhileShown = frame && frame->hotKeysSuspended && frame->dialogShowing;
    ++shown;
    // Written even when ok is false, so a chart that ignored the return value would apply the
    // answer and fail the cancel test.
    out = answer;
    return ok;
  }
  LineProperties answer;
  bool ok = true;
  int shown = 0;
  bool suspendedWhileShown = false;
  panetest::FrameStandIn *frame = nullptr;
};

// The chart with the zone dialog's entry recorded.
class MouseChart : public techfix::TestTechForm {
 public:
  using TestTechForm::TestTechForm;
  void OpenZoneStatistics(int first, int last) override { zones.push_back({first, last}); }
  // Counts the call and still runs the real save, which is why Chart removes the stored file
  // first.
  void SaveLines() override {
    ++lineSaves;
    TestTechForm::SaveLines();
  }
  std::vector<std::pair<int, int>> zones;
  int lineSaves = 0;
};

// One tracked pop-up menu: its items' texts and states.
struct MenuItem {
  std::string text;
  UINT state;
};

class MouseTest : public techfix::TechFormTest {
 protected:
  void SetUp() override {
    TechFormTest::SetUp();
    frame_.Log.clear();
    palette_.window = main_->Handle();
    SetViewFrame(&palette_);
    dialog_.frame = &palette_;
    TLinePropertyDlg::Installed() = &dialog_;
    TTechForm::LineMaker = [](int kind) -> TLine * { return MakeStandIn(kind); };
    StandInLine::Made() = StandInLine::Destroyed() = 0;
    // WM_INITMENUPOPUP is sent straight to a window and passes a WH_CALLWNDPROC hook, while the
    // rebuild message is posted and shows up in WH_GETMESSAGE, so one hook could not record both.
    hook_ = SetWindowsHookExA(WH_CALLWNDPROC, &RecordMenu, nullptr, GetCurrentThreadId());
    postHook_ = SetWindowsHookExA(WH_GETMESSAGE, &RecordPosted, nullptr, GetCurrentThreadId());
    Rebuilds() = 0;
    Menus().clear();
    PendingKeys().clear();
  }
  // The globals are pointed away from palette_ and dialog_, which die with the fixture, before the
  // base class closes the charts.
  void TearDown() override {
    UnhookWindowsHookEx(hook_);
    UnhookWindowsHookEx(postHook_);
    ClipCursor(nullptr);
    TLinePropertyDlg::Installed() = nullptr;
    TTechForm::LineMaker = CreateLineByKind;
    SetViewFrame(&frame_);
    TechFormTest::TearDown();
  }

  // A chart of the panes' indicators with `bars` day bars, loaded.
  MouseChart *Chart(std::vector<const char *> panes, uint32_t bars = 100,
                    STKPTR shown = drawfix::Key(drawfix::kFut, 0)) {
    // Each chart starts without the lines an earlier one stored.
    std::remove("../user/linerec.dat");
    VIEW_ATTR_15 attr;
    attr.kind = kViewKLine;
    attr.stock = drawfix::Bytes(shown);
    attr.period = kPeriodDay;
    MVCDATA_16 *data = PaneData(panes);
    data->infoPanel = 0;
    slots_.emplace_back();
    auto *chart = new MouseChart(page_, attr, data, &series_, &slots_.back());
    techCharts_.push_back(chart);
    chart->SetParent(page_);
    chart->SetBounds(0, 0, 400, 300);
    chart->Show();
    // The load subscribes the quote, the latest ticks, then the bars.
    const int barSlot = slots_.back().nextSlot + 2;
    // The bars must be in place before Reload asks for them, so their slot is worked out ahead:
    // with nextSlot at 5 the quote takes 5, the ticks 6 and the bars 7. The check after Reload
    // catches a changed subscription order.
    if (bars) FillBars(barSlot, bars);
    chart->Reload();
    EXPECT_EQ(chart->barSlot, barSlot);
    Pump();
    return chart;
  }

  // The keys waiting go in after the mouse message, for the menu it opens.
  static void Mouse(TTechForm *chart, UINT message, POINT at, WPARAM keys = 0) {
    // Message and keys are queued together and pumped once: a menu opened by the message runs its
    // own loop inside Pump and takes the keys from there. Pumping before the keys went in would
    // leave that loop waiting.
    ASSERT_TRUE(platform::InjectMouse(chart->Handle(), message, keys, at));
    for (int vk : PendingKeys()) platform::InjectKey(WM_KEYDOWN, vk);
    PendingKeys().clear();
    Pump();
  }
  static std::vector<int> &PendingKeys() {
    static std::vector<int> keys;
    return keys;
  }
  void Click(TTechForm *chart, POINT at) {
    Mouse(chart, WM_LBUTTONDOWN, at, MK_LBUTTON);
    Mouse(chart, WM_LBUTTONUP, at);
    // Two clicks at one place are not a double click.
    clock_.Advance(1000);
  }
  void Drag(TTechForm *chart, POINT from, std::vector<POINT> through) {
    // Mouse sends the waiting keys along with the next message, so they are set aside during press
    // and moves and put back for the release, where the range menu opens.
    const std::vector<int> keys = PendingKeys();
    PendingKeys().clear();
    Mouse(chart, WM_LBUTTONDOWN, from, MK_LBUTTON);
    for (POINT p : through) Mouse(chart, WM_MOUSEMOVE, p, MK_LBUTTON);
    PendingKeys() = keys;
    Mouse(chart, WM_LBUTTONUP, through.empty() ? from : through.back());
    clock_.Advance(1000);
  }
  static RECT ScreenRect(TTechForm *chart, RECT r) {
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ClientToScreen(chart->Handle(), &a);
    ClientToScreen(chart->Handle(), &b);
    return RECT{a.x, a.y, b.x, b.y};
  }
  static RECT Clip() {
    RECT r{};
    GetClipCursor(&r);
    return r;
  }
  static bool Unclipped() {
    const RECT r = Clip();
    return r.left == 0 && r.top == 0 && r.right == GetSystemMetrics(SM_CXSCREEN) &&
           r.bottom == GetSystemMetrics(SM_CYSCREEN);
  }
  // Keys waiting for the next menu loop.
  static void Keys(std::initializer_list<int> keys) { PendingKeys().assign(keys.begin(), keys.end()); }
  // A stand-in line added as if drawn, hit inside `area`.
  StandInLine *AddLine(TTechForm *chart, int kind, RECT area, int part = 256) {
    // Skips the drawing clicks and writes the chart's table directly. Nothing checks the bound
    // here, so the caller must keep lineCount below kMaxDrawnLines.
    auto *line = MakeStandIn(kind);
    line->hitArea = area;
    line->hitPart = part;
    line->state = 1;
    line->context.pane = chart->PanePlot(0);
    chart->lines[chart->lineCount++] = line;
    // An index equal to lineCount lies past the last line and means that no line is being edited.
    chart->editLine = static_cast<int32_t>(chart->lineCount);
    return line;
  }

  // The clock stands still between the two clicks, so the second press counts as a double click.
  void DoubleClick(TTechForm *chart, POINT at) {
    Mouse(chart, WM_LBUTTONDOWN, at, MK_LBUTTON);
    Mouse(chart, WM_LBUTTONUP, at);
    Mouse(chart, WM_LBUTTONDOWN, at, MK_LBUTTON);
    Mouse(chart, WM_LBUTTONUP, at);
    clock_.Advance(1000);
  }
  static std::vector<std::string> Texts(const std::vector<MenuItem> &items) {
    std::vector<std::string> out;
    for (const MenuItem &i : items) out.push_back(i.text);
    return out;
  }

  static std::vector<std::vector<MenuItem>> &Menus() {
    static std::vector<std::vector<MenuItem>> menus;
    return menus;
  }
  static LRESULT CALLBACK RecordMenu(int code, WPARAM wParam, LPARAM lParam) {
    const auto *m = reinterpret_cast<const CWPSTRUCT *>(lParam);
    if (code >= 0 && m && m->message == WM_INITMENUPOPUP) {
      HMENU menu = reinterpret_cast<HMENU>(m->wParam);
      std::vector<MenuItem> items;
      for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[128] = {};
        GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        items.push_back({text, GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION)});
      }
      Menus().push_back(items);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }

  // Message 2626 taken off the queue by the pumps.
  static int &Rebuilds() {
    static int n = 0;
    return n;
  }
  static LRESULT CALLBACK RecordPosted(int code, WPARAM wParam, LPARAM lParam) {
    const auto *m = reinterpret_cast<const MSG *>(lParam);
    // Counting on PM_REMOVE alone keeps a message from being counted twice when it is first peeked
    // and left in the queue.
    if (code >= 0 && wParam == PM_REMOVE && m && m->message == WM_REBUILD_SUBSCRIPTIONS) ++Rebuilds();
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }

  PaletteFrame palette_;
  LineDialog dialog_;
  HHOOK hook_ = nullptr, postHook_ = nullptr;
};

}  // namespace mousefix
