// The display options dialog driven as a user drives it, from each of its
// callers: clicks on pages, boxes, tabs and buttons, typed numbers, and
// what "确定", "取消" and the settings that act at once leave behind.
#include <gtest/gtest.h>

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ConfigureMgr.h"
#include "marketdata/DetailItems.h"
#include "foundation/UtilData.h"
#include "views/FrameMessages.h"
#include "foundation/ProgramFolder.h"
#include "platform/display/Display.h"
#include "platform/gdi/TestFont.h"
#include "platform/testing/ModalScript.h"
#include "platform/win/DisplayInput.h"
#include "platform/win/WinCtlCommon.h"
#include "platform/win/WinMessageBox.h"
#include "quotelists/TQuoteOptionDlg.h"
#include "quotelists/TReportCommands.h"
#include "quotelists/tests/ReportFixture.h"
#include "views/ViewFonts.h"
#include "quotelists/QuoteOptions.h"

using platform::testing::TempDir;
using vexon::controls::TXPCheckBox;
using Strings = std::vector<std::string>;

namespace {

// Read during static initialisation, before a test runs, so the screenshots go to the folder the
// program was started from.
const std::filesystem::path g_buildFolder = std::filesystem::current_path();

// One recorded message. The defaulted comparison lets whole vectors of them be compared, including
// their order.
struct Got {
  UINT msg;
  WPARAM w;
  LPARAM l;
  bool operator==(const Got &) const = default;
};

// The main window: what the dialog posts and the list sends to it.
class MainRecorder : public TForm {
 public:
  explicit MainRecorder(TComponent *owner) : TForm(owner) {}
  void WndProc(TMessage &m) override {
    // Just these two messages are kept, so others that reach the window do not disturb the exact
    // comparisons. Each one is still passed on to the form.
    if (m.Msg == WM_DISPLAY_OPTIONS_CHANGED || m.Msg == WM_REFRESH_ALL_VIEWS) Messages.push_back({m.Msg, m.WParam, m.LParam});
    TForm::WndProc(m);
  }
  // The option messages alone, in order of arrival, without the refreshes between them.
  std::vector<Got> Options() const {
    std::vector<Got> out;
    for (const Got &g : Messages)
      if (g.msg == WM_DISPLAY_OPTIONS_CHANGED) out.push_back(g);
    return out;
  }
  std::vector<Got> Messages;
};

// The indicator library: K main chart, MA and BOLL overlays, VOL and MACD
// sub-chart indicators.
bool Library(const char *name, uint32_t &flags) {
  // The flags tell the kinds apart: 2 for a main chart, 1 for an overlay, 0 for a sub-chart
  // indicator. The long name has 15 letters; a test types 19 letters that begin with them and
  // expects the name to be found.
  struct Entry {
    const char *name;
    uint32_t flags;
  } const library[] = {{"K", 2}, {"MA", 1}, {"BOLL", 1}, {"VOL", 0}, {"MACD", 0}, {"ABCDEFGHIJKLMNO", 2}};
  for (const Entry &e : library)
    if (strcasecmp(e.name, name) == 0) {
      flags = e.flags;
      return true;
    }
  return false;
}

// What the instrument picker returns. The class 255 stands for a cancelled pick.
STKPTR g_pick(255, 255, 0xFFFF);
bool Pick(TComponent *, STKPTR &picked) {
  picked = g_pick;
  return g_pick.cls != 255;
}

// The kind of each view that was asked to refresh, in call order. The host takes plain functions
// here, so their results are kept in globals that SetUp clears.
std::vector<int16_t> g_refreshed;
void RecordRefresh(TMultiViewChild &view) { g_refreshed.push_back(view.Attr.kind); }

struct Started {
  std::string path;
  Strings arguments;
};
std::vector<Started> g_started;
// The answer of the fake program starter, which notes the call whether or not it reports success.
bool g_startSucceeds = true;
bool RecordStart(const std::string &path, const std::vector<std::string> &arguments) {
  g_started.push_back({path, arguments});
  return g_startSucceeds;
}

POINT Center(const RECT &r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

class QuoteOptionDlgTest : public reportfix::ReportTest {
 protected:
  void SetUp() override {
    // The base goes first, because the recorder is created with main_ as its owner.
    ReportTest::SetUp();
    recorder_ = new MainRecorder(main_);
    // From here the recorder is the frame's window, so that what the dialog posts to the main
    // window arrives in Messages.
    frame_.window = recorder_->Handle();
    QuoteOptionHost host;
    host.findIndicator = Library;
    host.pickInstrument = Pick;
    host.refreshChartPanels = RecordRefresh;
    SetQuoteOptionHost(host);
    SetProgramStarter(RecordStart);
    // Globals outlive a test, so each one starts with empty records, a starter that succeeds and a
    // cancelled picker.
    g_started.clear();
    g_refreshed.clear();
    g_startSucceeds = true;
    g_pick = STKPTR(255, 255, 0xFFFF);
    script_ = std::make_unique<platform::testing::ModalScript>(Application);
  }
  void TearDown() override {
    // The hosts and the starter are global. They are taken back before the base fixture ends, and
    // so is the script.
    SetProgramStarter(nullptr);
    SetQuoteOptionHost({});
    SetReportCommandHost({});
    script_.reset();
    ReportTest::TearDown();
  }

  TQuoteOptionDlg *OpenDlg(int page, bool list, int kind, STKPTR stock = STKPTR(255, 255, 0xFFFF)) {
    // Shown without a modal loop, so the test goes on at once and reads ModalResult itself. The
    // caller deletes the dialog.
    auto *dlg = new TQuoteOptionDlg(Application);
    dlg->Instrument = stock;
    // Page, instrument and list mode are set before LoadSettings and Show.
    dlg->ActivePage = page_;
    dlg->SelectPage(page);
    dlg->ShowPageList(list, kind);
    dlg->LoadSettings(0);
    dlg->Show();
    Pump();
    return dlg;
  }

  static void Click(TWinControl *c, POINT p) {
    // An ASSERT in a void helper leaves just the helper. The test itself goes on, so a lost click
    // is reported here and then again by the checks after it.
    ASSERT_TRUE(platform::InjectMouse(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, p));
    ASSERT_TRUE(platform::InjectMouse(c->Handle(), WM_LBUTTONUP, 0, p));
    // Runs the message loop, so that the effects of the click are there when the helper returns.
    Pump();
  }
  static void Press(TWinControl *c) { Click(c, {c->Width() / 2, c->Height() / 2}); }
  static void ClickItem(TListBox *list, int index) { Click(list, Center(list->ItemRect(index))); }
  // Hits the check box six pixels from the row's left edge. ClickItem takes the middle of the row,
  // which selects it and leaves the check as it is.
  static void ClickBox(TListBox *list, int index) {
    const RECT r = list->ItemRect(index);
    Click(list, {r.left + 6, (r.top + r.bottom) / 2});
  }
  static void ClickTab(TTabControl *tabs, int index) {
    // The control is asked for the tab's rectangle, since the width of a tab depends on its
    // caption.
    RECT r{};
    ASSERT_TRUE(SendMessageA(tabs->Handle(), TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)));
    Click(tabs, Center(r));
  }
  static void Key(int vk, bool extended = false) {
    platform::InjectKeyEvent(vk, true, extended);
    platform::InjectKeyEvent(vk, false, extended);
    Pump();
  }
  static void TypeOver(TWinControl *edit, const char *text) {
    // The click gives the field the focus. End followed by Shift and Home selects the whole text,
    // so the typed characters replace it.
    Press(edit);
    Key(VK_END, true);
    platform::InjectKeyEvent(VK_SHIFT, true, false);
    Key(VK_HOME, true);
    // Shift has to be released before the text is typed, or it would count as held for whatever
    // follows.
    platform::InjectKeyEvent(VK_SHIFT, false, false);
    platform::InjectText(text);
    Pump();
  }
  static Strings Items(TListBox *list) {
    Strings items;
    for (int i = 0; i < list->Items()->Count(); ++i) items.push_back(list->Items()->Strings(i));
    return items;
  }
  static std::vector<int> Ids(const uint8_t *list) {
    std::vector<int> ids;
    // A list ends at its first zero or, when full, at kDetailItemCount without any zero.
    for (int i = 0; i < kDetailItemCount && list[i]; ++i) ids.push_back(list[i]);
    return ids;
  }
  // The callers choose a default that differs from the expected value where they need to tell a
  // stored value from a missing one.
  static int Ui(const char *key, int defaultValue) { return Cfg().ReadInt(3, "UI", key, defaultValue); }
  static int Colour(const char *key, int defaultValue) { return Cfg().ReadInt(1, "Parameter", key, defaultValue); }
  static ConfigureMgr &Cfg() { return *ConfigureMgr::Instance(); }
  static std::string UserFile(const char *name) {
    // A missing file reads as empty. Looking into the user's file directly shows what was really
    // stored, where a read through Cfg can also be answered by the shipped copy.
    return std::filesystem::exists(std::string("../user/") + name) ? TempDir::Read(std::string("../user/") + name) : "";
  }
  static std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const auto &b : platform::HeadlessMessageBoxes().Boxes()) texts.push_back(b.text);
    return texts;
  }

  // Runs `steps` one by one inside the modal loop `action` opens.
  void Scripted(HWND window, std::deque<std::function<void()>> steps, const std::function<void()> &action) {
    script_->Run(window, std::move(steps), action);
  }

  platform::gdi::ScopedTestFont font_;
  MainRecorder *recorder_ = nullptr;
  std::unique_ptr<platform::testing::ModalScript> script_;
};

}  // namespace

// The flag word into the boxes (four of them checked when their bit is
// clear), the two radio groups, and back: every box and radio clicked,
// then "确定" stores exactly their bits and keeps the others.
TEST_F(QuoteOptionDlgTest, FlagsIntoTheBoxesAndBack) {
  // The bits 0x8 and 0x80 lead to centre 2 and wheel 1, the bits 0x2 and 0x100 to centre 1 and
  // wheel 2. In 0x77FF all four are set, and the second pair wins.
  struct Look {
    uint32_t flags;
    bool set;  // the plain boxes checked, the inverted ones clear
    int centre, wheel;
  } const looks[] = {{0, false, 0, 0}, {0x77FF, true, 1, 2}, {0x88, false, 2, 1}};
  for (const Look &l : looks) {
    Cfg().WriteInt(3, "UI", "Property", static_cast<int32_t>(l.flags));
    TQuoteOptionDlg *dlg = OpenDlg(TQuoteOptionDlg::kChartsPage, true, 0);
    // 0x88 contains radio bits alone, so the boxes look as they do for 0.
    const bool plain = l.set && l.flags != 0x88;
    for (TXPCheckBox *box : {dlg->InfoLeftBox, dlg->TicksBottomUpBox, dlg->NoAxisBox, dlg->AxisRightBox, dlg->RedGreenBox})
      EXPECT_EQ(box->Checked(), plain) << std::hex << l.flags << " " << box->Caption();
    for (TXPCheckBox *box : {dlg->EnterCycleBox, dlg->OrderLinesBox, dlg->TickAverageBox, dlg->RaisedInterestBox})
      EXPECT_EQ(box->Checked(), !plain) << std::hex << l.flags << " " << box->Caption();
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(dlg->CentreRadios[i]->Checked(), i == l.centre) << std::hex << l.flags << " " << i;
      EXPECT_EQ(dlg->WheelRadios[i]->Checked(), i == l.wheel) << std::hex << l.flags << " " << i;
    }
    delete dlg;
  }

  // The inverted boxes start checked here, and a click clears the box and sets its bit. The bits
  // 0x8000 and 0x800 belong to nothing that is clicked and have to come back unchanged.
  Cfg().WriteInt(3, "UI", "Property", 0x8800);
  TQuoteOptionDlg *dlg = OpenDlg(TQuoteOptionDlg::kChartsPage, true, 0);
  for (TXPCheckBox *box : {dlg->InfoLeftBox, dlg->TicksBottomUpBox, dlg->EnterCycleBox, dlg->OrderLinesBox,
                           dlg->TodayMinutesBox, dlg->NoAxisBox, dlg->AxisRightBox, dlg->TickAverageBox,
                           dlg->RedGreenBox, dlg->RaisedInterestBox})
    Press(box);
  Press(dlg->CentreRadios[2]);
  // The wheel radios are on another page, which has to be shown before a click can reach them.
  ClickItem(dlg->XPListBox1, TQuoteOptionDlg::kQuotesPage);
  Press(dlg->WheelRadios[1]);
  Press(dlg->XPButton1);
  EXPECT_EQ(dlg->ModalResult, mrOk);
  EXPECT_EQ(static_cast<uint32_t>(Ui("Property", 0)),
            0x8800u | 0x4 | 0x1 | 0x200 | 0x4000 | 0x10 | 0x20 | 0x40 | 0x400 | 0x1000 | 0x2000 | 0x8 | 0x80);
  EXPECT_EQ(Ui("TodayMinOnly", 0), 1);
  delete dlg;

  // Mode 3 and the wheel's next instrument replace their neighbours.
  dlg = OpenDlg(TQuoteOptionDlg::kChartsPage, true, 0);
  Press(dlg->CentreRadios[1]);
  ClickItem(dlg->XPListBox1, TQuoteOptionDlg::kQuotesPage);
  Press(dlg->WheelRadios[2]);
  Press(dlg->XPButton1);
  const uint32_t flags = static_cast<uint32_t>(Ui("Property", 0));
  // The mask covers the two bits of each radio group: 0x8 and 0x80 from the first round are gone,
  // 0x2 and 0x100 are set.
  EXPECT_EQ(flags & 0x18A, 0x102u);
  delete dlg;
}

// "确定" stores in its order and stops at the first failed check with its
// message, the dialog staying open and what was stored before it kept.
TEST_F(QuoteOptionDlgTest, ConfirmStopsAtTheFirstFailedCheck) {
  // The shipped copy answers when the user's file has no value, so an indicator list that was not
  // stored reads as "K,MA".
  Shipped("defui.ini", "[UI]\r\nMainGraph=K,MA\r\nSubGraph=VOL,MACD\r\n");
  // The typed lists, the expected message or null for success, and which of the two lists is
  // stored before the check that fails.
  struct Case {
    const char *main, *sub, *message;
    bool mainStored, subStored;
  } const cases[] = {
      {",MA", "VOL", "主图指标不能为空。  ", false, false},
      {"MA", "VOL", "MA 不是主图指标。  ", false, false},
      {"K,MA,KDJ", "VOL", "主图叠加指标 KDJ 不存在。  ", false, false},
      {"K,BOLL", "RSI", "副图指标 RSI 不存在。  ", true, false},
      {"K,BOLL", "VOL,K", "K 不是副图指标。  ", true, false},
      {"ABCDEFGHIJKLMNOPQRS,MA", "", nullptr, true, true},
  };
  for (const Case &c : cases) {
    TempDir::Write("../cfg/usersetting.ini", "[IECore]\r\nHighesthVersion=1\r\n");
    // Both user files are removed, so that nothing stored by the case before can pass for a result
    // of this one.
    std::filesystem::remove("../user/defui.ini");
    std::filesystem::remove("../user/clrfont.ini");
    platform::HeadlessMessageBoxes().Clear();
    TQuoteOptionDlg *dlg = OpenDlg(TQuoteOptionDlg::kLayoutPage, true, 0);
    EXPECT_TRUE(dlg->XPCheckBoxF1->Checked());
    // The box starts checked from the 1 in the file, so the click turns it into a 0.
    Press(dlg->XPCheckBoxF1);
    dlg->MainGraphEdit->SetText(c.main);
    dlg->SubGraphEdit->SetText(c.sub);
    dlg->ZoomCombo->SetItemIndex(20);
    // Stores in this order: browser setting, main list, sub-chart list, zoom. "RSI" fails at the
    // third step, so "K,BOLL" is already stored while the zoom stays at its default of 16.
    Press(dlg->XPButton1);
    const auto boxes = platform::HeadlessMessageBoxes().Boxes();
    // After a failed check the result stays mrNone, which keeps the dialog open.
    EXPECT_EQ(dlg->ModalResult, c.message ? mrNone : mrOk) << c.main;
    if (c.message) {
      ASSERT_EQ(boxes.size(), 1u) << c.main;
      EXPECT_EQ(boxes[0].text, c.message);
      EXPECT_EQ(boxes[0].caption, "错误");
      EXPECT_EQ(boxes[0].owner, dlg->Handle());
      EXPECT_EQ(boxes[0].type & (MB_ICONERROR | MB_TOPMOST), MB_ICONERROR | MB_TOPMOST);
    } else {
      EXPECT_TRUE(boxes.empty());
    }
    // The browser setting comes first and stays.
    EXPECT_NE(TempDir::Read("../cfg/usersetting.ini").find("HighesthVersion=0"), std::string::npos) << c.main;
    EXPECT_EQ(Cfg().ReadString(3, "UI", "MainGraph", ""), c.mainStored ? std::string(c.main) : "K,MA") << c.main;
    const std::string user = UserFile("defui.ini");
    // Looked up in the user's file, because a read through Cfg would also find the shipped list.
    EXPECT_EQ(user.find("SubGraph=") != std::string::npos, c.subStored) << c.main;
    EXPECT_EQ(Colour("ZoomLevel", 16), c.message ? 16 : 20) << c.main;
    delete dlg;
  }
  // The empty sub-chart list is stored as empty.
  EXPECT_NE(UserFile("defui.ini").find("SubGraph=\r\n"), std::string::npos);
}

// Opened from an intraday chart: the K-line group is hidden and nothing of
// it is touched; one tab, the instrument's own kind; the indicator fields
// are not there, so a stored bad list does not stop "确定".
TEST_F(QuoteOptionDlgTest, FromAnIntradayChartTheKLineGroupIsLeftAlone) {
  // The values differ from the defaults used in the reads below, so an unwanted store of the
  // hidden group would show.
  Cfg().WriteInt(3, "UI", "Property", 0x70);
  Cfg().WriteInt(3, "UI", "TodayMinOnly", 1);
  // This list has no main chart and would be refused if it were checked.
  Cfg().WriteString(3, "UI", "MainGraph", ",MA");
  Cfg().WriteInt(1, "Parameter", "ZoomLevel", 5);
  Cfg().WriteInt(1, "Parameter", "KLineMode", 0);
  Cfg().WriteInt(1, "Parameter", "AntiAlias", 0);
  const std::string colours = UserFile("clrfont.ini");
  TQuoteOptionDlg *dlg = OpenDlg(TQuoteOptionDlg::kChartsPage, false, kViewIntraday, reportfix::Key(reportfix::kSse, 5));
  EXPECT_FALSE(dlg->KLineGroup->Visible());
  EXPECT_TRUE(dlg->TrendGroup->Visible());
  EXPECT_FALSE(dlg->XPListBox1->Visible());
  EXPECT_FALSE(dlg->MainGraphEdit->Visible());
  // Without the page list the panel moves to the left edge at 8, the buttons keep their distance
  // to it, and the width is 8 + 460 + 10.
  EXPECT_EQ(dlg->Panels[2]->Left(), 8);
  EXPECT_EQ(dlg->XPButton1->Left(), 8 + 286);
  EXPECT_EQ(dlg->XPButton2->Left(), 8 + 365);
  EXPECT_TRUE(dlg->XPButton2->Visible());
  EXPECT_EQ(dlg->Width(), 8 + 460 + 10);
  ASSERT_EQ(dlg->XPTabControl1->Tabs()->Count(), 1);
  EXPECT_EQ(dlg->XPTabControl1->Tabs()->Strings(0), "股票");
  Press(dlg->RedGreenBox);
  dlg->TickZoomCombo->SetItemIndex(5);
  Press(dlg->XPButton1);
  EXPECT_EQ(dlg->ModalResult, mrOk);
  // The dialog posts its message, so it arrives when the loop runs again.
  Pump();
  // A single message with 5, where the call from a quote list leads to four.
  EXPECT_EQ(recorder_->Options(), (std::vector<Got>{{WM_DISPLAY_OPTIONS_CHANGED, 0, 5}}));
  EXPECT_EQ(Colour("TickZoomLevel", 3), 5);
  EXPECT_EQ(Colour("ZoomLevel", 16), 5);
  EXPECT_EQ(Colour("KLineMode", 1), 0);
  EXPECT_EQ(Colour("AntiAlias", 1), 0);
  EXPECT_EQ(Ui("TodayMinOnly", 0), 1);
  EXPECT_EQ(Cfg().ReadString(3, "UI", "MainGraph", ""), ",MA");
  // The three bits set before survive, and the clicked box adds 0x1000.
  EXPECT_EQ(static_cast<uint32_t>(Ui("Property", 0)) & 0x1070, 0x1070u);
  EXPECT_NE(colours, UserFile("clrfont.ini"));  // TickZoomLevel only
  delete dlg;

  // From a K-line chart the other group goes.
  dlg = OpenDlg(TQuoteOptionDlg::kChartsPage, false, kViewKLine, reportfix::Key(reportfix::kSse, 5));
  EXPECT_TRUE(dlg->KLineGroup->Visible());
  EXPECT_FALSE(dlg->TrendGroup->Visible());
  delete dlg;
}

// The quote list's "属性(&O)": only its page, no "取消", the chart settings
// stored as loaded with the four posts, and unselected bar widths stored as
// their defaults.
TEST_F(QuoteOptionDlgTest, FromAQuoteList) {
  Open({sector_}, sector_, reportfix::Key(reportfix::kSse, 3));
  // Both levels are outside what the combo boxes offer. They load as no selection and are stored
  // as 16 and 3.
  Cfg().WriteInt(1, "Parameter", "ZoomLevel", 40);
  Cfg().WriteInt(1, "Parameter", "TickZoomLevel", -2);
  TempDir::Write("../cfg/usersetting.ini", "[IECore]\r\nHighesthVersion=1\r\n");
  // The lambda given to the host captures nothing, so what it needs has to be static.
  static TQuoteOptionDlg *shown;
  static platform::testing::ModalScript *script;
  static std::deque<platform::testing::ModalScript::Step> steps;
  script = script_.get();
  ReportCommandHost host;
  host.showModal = [](TForm &form) {
    shown = dynamic_cast<TQuoteOptionDlg *>(&form);
    // The script is started before ShowModal, which does not return until the dialog closes. The
    // steps then run inside its loop.
    script->Start(form.Handle(), std::move(steps));
    return form.ShowModal();
  };
  SetReportCommandHost(host);
  InstallReportDisplayOptions();
  ASSERT_EQ(GetReportCommandHost().displayOptions, &ShowReportDisplayOptions);
  // Filled in before O1Click, since the host moves the steps into the script as soon as the menu
  // command opens the dialog.
  steps = {[&] {
    TQuoteOptionDlg *dlg = shown;
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->SelectedPage(), TQuoteOptionDlg::kQuotesPage);
    EXPECT_TRUE(dlg->Panels[1]->Visible());
    EXPECT_FALSE(dlg->Panels[0]->Visible());
    EXPECT_FALSE(dlg->XPListBox1->Visible());
    EXPECT_FALSE(dlg->XPButton2->Visible());
    // With "取消" gone, the remaining button takes the place at 365.
    EXPECT_EQ(dlg->XPButton1->Left(), 8 + 365);
    EXPECT_TRUE(frame_.dialogShowing);
    EXPECT_EQ(dlg->ZoomCombo->ItemIndex(), -1);
    dlg->XPCheckBoxF1->SetChecked(false);  // on a page not shown: not stored
    Press(dlg->XPButton1);
  }};
  view_->O1Click(nullptr);
  // Shows that the step really ran. Without it a dialog that was not opened would leave the checks
  // inside unvisited.
  EXPECT_TRUE(script_->Done());
  Pump();
  // The order of the four posts is part of the check, and their numbers do not ascend.
  EXPECT_EQ(recorder_->Options(), (std::vector<Got>{{WM_DISPLAY_OPTIONS_CHANGED, 0, 3},
                                                    {WM_DISPLAY_OPTIONS_CHANGED, 0, 5},
                                                    {WM_DISPLAY_OPTIONS_CHANGED, 0, 2},
                                                    {WM_DISPLAY_OPTIONS_CHANGED, 0, 4}}));
  EXPECT_NE(std::find(recorder_->Messages.begin(), recorder_->Messages.end(), Got{WM_REFRESH_ALL_VIEWS, 0, 0}),
            recorder_->Messages.end());
  // The default of -5 fits neither result, so both levels were really written.
  EXPECT_EQ(Colour("ZoomLevel", -5), 16);
  EXPECT_EQ(Colour("TickZoomLevel", -5), 3);
  EXPECT_EQ(TempDir::Read("../cfg/usersetting.ini"), "[IECore]\r\nHighesthVersion=1\r\n");
  EXPECT_FALSE(frame_.dialogShowing);
}

// The selected-row settings and both enlargements act at once, on the
// page's quote lists and charts, and stay after "取消".
TEST_F(QuoteOptionDlgTest, SettingsThatActAtOnceStayAfterCancel) {
  Open({sector_}, sector_, reportfix::Key(reportfix::kSse, 3));
  // A chart beside the quote list on the same page, so that the refresh has a view to find.
  auto *chart = page_->NewPane(RECT{0, 0, 50, 50});
  chart->Attr.kind = kViewKLine;
  Pump();
  // Globals with known starting values: 1 is the first selected-row box alone, and 1.0 is an
  // unscaled quote box.
  SelectedRowParam = 1;
  QuoteBoxScale = 1.0;
  // A local object, because ShowModal returns before the test ends and the settings are checked
  // after it.
  TQuoteOptionDlg dlg(Application);
  dlg.ActivePage = page_;
  dlg.SelectPage(TQuoteOptionDlg::kLayoutPage);
  dlg.ShowPageList(true, 0);
  dlg.LoadSettings(0);
  int result = 0;
  Scripted(dlg.Handle(),
           {[&] {
              ClickItem(dlg.XPListBox1, TQuoteOptionDlg::kQuotesPage);
              EXPECT_TRUE(dlg.XPButton2->Visible());
              EXPECT_TRUE(dlg.XPCheckBoxF13->Checked());
              Press(dlg.XPCheckBoxF14);
              // The second box adds its bit 2 to the 1 already there. The global, the stored
              // setting and the painted view all have to show the 3 before the dialog is closed.
              EXPECT_EQ(SelectedRowParam, 3);
              EXPECT_EQ(Ui("SelectedRowParam", 0), 3);
              EXPECT_EQ(view_->PaintView(nullptr).selectedRowFlags, 3u);
              // 150 is above the range and is cut to 100 in the field itself. At 100 the quote
              // boxes are drawn at twice their size.
              TypeOver(dlg.XPEditF3, "150");
              EXPECT_EQ(dlg.XPEditF3->Text(), "100");
              EXPECT_EQ(Ui("BSZoom2", 0), 100);
              EXPECT_EQ(QuoteBoxScale, 2.0);
              EXPECT_EQ(view_->PaintView(nullptr).bidAskZoom, 100);
              ClickItem(dlg.XPListBox1, TQuoteOptionDlg::kChartsPage);
              TypeOver(dlg.XPEditF4, "0");
              EXPECT_EQ(Ui("BSZoom1", 6), 0);
              // At 0 the enlarged list font is the normal font itself, not a copy. Any code that
              // frees the fonts has to allow for the shared handle.
              EXPECT_EQ(ViewFonts.zoomedList, ViewFonts.font05);
              TypeOver(dlg.XPEditF4, "9");
              EXPECT_EQ(Ui("BSZoom1", 6), 9);
              EXPECT_NE(ViewFonts.zoomedList, ViewFonts.font05);
              Press(dlg.XPButton2);
            }},
           [&] { result = dlg.ShowModal(); });
  EXPECT_EQ(result, mrCancel);
  EXPECT_FALSE(g_refreshed.empty());
  // The page holds a quote list as well, yet just the chart is passed to the panel refresh.
  for (int16_t kind : g_refreshed) EXPECT_EQ(kind, kViewKLine);
  EXPECT_EQ(Ui("SelectedRowParam", 0), 3);
  EXPECT_EQ(Ui("BSZoom2", 0), 100);
  EXPECT_EQ(Ui("BSZoom1", 6), 9);
  EXPECT_EQ(SelectedRowParam, 3);
  // "取消" posts no option message; the changes above took effect without one.
  EXPECT_TRUE(recorder_->Options().empty());
}

// "恢复为初始值" loads the shipped copy into the controls; of it only the
// settings that act at once reach the settings before "确定".
TEST_F(QuoteOptionDlgTest, RestoringTheShippedValues) {
  // Each shipped value differs from the one stored below it, so the button's effect shows in each
  // control.
  Shipped("defui.ini", "[UI]\r\nSelectedRowParam=1\r\nBSZoom2=0\r\nMainGraph=K,MA\r\nDefCycle=8\r\n");
  Cfg().WriteInt(3, "UI", "SelectedRowParam", 7);
  Cfg().WriteInt(3, "UI", "BSZoom2", 5);
  Cfg().WriteString(3, "UI", "MainGraph", "K,BOLL");
  Cfg().WriteInt(3, "UI", "DefCycle", 4);
  TQuoteOptionDlg *dlg = OpenDlg(TQuoteOptionDlg::kQuotesPage, true, 0);
  // 7 has the bits 1, 2 and 4 set, so this box is checked; the shipped 1 clears it again.
  EXPECT_TRUE(dlg->XPCheckBoxF15->Checked());
  EXPECT_EQ(dlg->XPEditF3->Text(), "5");
  EXPECT_EQ(dlg->MainGraphEdit->Text(), "K,BOLL");
  // The combo box works with positions: the stored 4 stands at position 6, and the shipped 8 at
  // position 0.
  EXPECT_EQ(dlg->CycleCombo->ItemIndex(), 6);
  Press(dlg->XPButton5);
  EXPECT_FALSE(dlg->XPCheckBoxF15->Checked());
  EXPECT_EQ(dlg->XPEditF3->Text(), "0");
  EXPECT_EQ(dlg->MainGraphEdit->Text(), "K,MA");
  EXPECT_EQ(dlg->CycleCombo->ItemIndex(), 0);
  EXPECT_EQ(Ui("SelectedRowParam", 0), 1);
  EXPECT_EQ(Ui("BSZoom2", -1), 0);
  // The field already shows the shipped list while the stored one is still the old; the click on
  // "确定" below brings them together.
  EXPECT_EQ(Cfg().ReadString(3, "UI", "MainGraph", ""), "K,BOLL");
  Press(dlg->XPButton1);
  EXPECT_EQ(Cfg().ReadString(3, "UI", "MainGraph", ""), "K,MA");
  EXPECT_EQ(Ui("DefCycle", 0), 8);
  delete dlg;
}

// Nine tabs in their order; a tab's list is its stored ids checked, with
// the tab's captions, then the rest offered unchecked; checks and moves
// stay with the tab left, and "确定" stores all nine.
TEST_F(QuoteOptionDlgTest, DataItemTabs) {
  // The key ends in the tab's number, so these are the lists of tabs 0 and 6. The id 22 drops out
  // on loading: three rows are checked, and 2, 11, 1 is what gets stored.
  Cfg().WriteString(3, "UI", "DetailItem30", "2,11,22,1");
  Cfg().WriteString(3, "UI", "DetailItem36", "1,4");
  TQuoteOptionDlg *dlg = OpenDlg(TQuoteOptionDlg::kChartsPage, true, 0);
  EXPECT_EQ((Strings{dlg->XPTabControl1->Tabs()->Strings(0), dlg->XPTabControl1->Tabs()->Strings(4),
                     dlg->XPTabControl1->Tabs()->Strings(8)}),
            (Strings{"期货", "港股", "国债期货"}));
  ASSERT_EQ(dlg->XPTabControl1->Tabs()->Count(), 9);
  Strings items = Items(dlg->DataItemList);
  ASSERT_EQ(items.size(), 40u);
  EXPECT_EQ(Strings(items.begin(), items.begin() + 6), (Strings{"结算", "持仓", "最新", "涨跌", "昨结", "幅度"}));
  EXPECT_EQ(items.back(), "金额");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(dlg->DataItemList->Checked(i), i < 3) << i;

  ClickTab(dlg->XPTabControl1, 6);
  items = Items(dlg->DataItemList);
  EXPECT_EQ(Strings(items.begin(), items.begin() + 4), (Strings{"现价", "前均", "均价", "涨跌"}));
  // Captions belong to the tab: id 2 is "均价" here and "结算" on the first tab.
  ClickBox(dlg->DataItemList, 2);  // 均价 checked
  EXPECT_TRUE(dlg->DataItemList->Checked(2));
  ClickItem(dlg->DataItemList, 2);
  Press(dlg->XPButton3);
  items = Items(dlg->DataItemList);
  EXPECT_EQ(Strings(items.begin(), items.begin() + 3), (Strings{"现价", "均价", "前均"}));
  EXPECT_TRUE(dlg->DataItemList->Checked(1));
  // The selection moves with the row, so the next press acts on the same item without another
  // click.
  EXPECT_TRUE(dlg->DataItemList->Selected(1));
  Press(dlg->XPButton4);
  Press(dlg->XPButton4);
  items = Items(dlg->DataItemList);
  EXPECT_EQ(Strings(items.begin(), items.begin() + 4), (Strings{"现价", "前均", "涨跌", "均价"}));
  // Leaving the tab hands its order to the dialog's own lists. "涨跌" now stands between the checked
  // rows but is unchecked, so the ids are 1, 4, 2.
  ClickTab(dlg->XPTabControl1, 0);
  EXPECT_EQ(Ids(dlg->DataItems(6)), (std::vector<int>{1, 4, 2}));
  Press(dlg->XPButton1);
  uint8_t list[kDetailItemCount];
  // Read back through the loader, which shows that the stored text is understood again.
  LoadDetailItemsByKind(6, list, 0);
  EXPECT_EQ(Ids(list), (std::vector<int>{1, 4, 2}));
  LoadDetailItemsByKind(0, list, 0);
  EXPECT_EQ(Ids(list), (std::vector<int>{2, 11, 1}));
  delete dlg;
}

// Stock1 of three fields and a code the market lacks leave their rows
// empty and stored as they were; a held row and a picked one are stored
// with the name typed, cut to its four bytes.
TEST_F(QuoteOptionDlgTest, StatusBarRows) {
  // A full row has four fields: short name, market id, code and the choice of amount. This one
  // lacks the fourth.
  Cfg().WriteString(0, "StatusBar", "Stock1", "沪,1000,610005");
  Cfg().WriteString(0, "StatusBar", "Stock2", "深,1000,610007,1");
  TQuoteOptionDlg *dlg = OpenDlg(TQuoteOptionDlg::kStatusBarPage, true, 0);
  const std::string market = GetMarketData(reportfix::kSse)->info.name;
  const auto &rows = dlg->Rows;
  EXPECT_EQ(rows[0].name->Text(), "");
  EXPECT_EQ(rows[0].stock->Text(), "");
  EXPECT_FALSE(rows[0].amount->Enabled());
  EXPECT_EQ(rows[1].name->Text(), "深");
  EXPECT_EQ(rows[1].stock->Text(), market + "/股");
  EXPECT_TRUE(rows[1].amount->Enabled());
  EXPECT_EQ(rows[1].amount->ItemIndex(), 1);
  // Nothing is stored for the third row. It shows a default name and holds no instrument, so its
  // amount box is disabled.
  EXPECT_EQ(rows[2].name->Text(), "300");
  EXPECT_FALSE(rows[2].amount->Enabled());

  TypeOver(rows[1].name, "ABCDEF");
  EXPECT_EQ(rows[1].name->Text(), "ABCD");
  Press(rows[2].select);  // the picker cancelled
  // A cancelled pick leaves the row as it was.
  EXPECT_FALSE(rows[2].held);
  g_pick = reportfix::Key(reportfix::kSse, 9);
  Press(rows[0].select);
  EXPECT_TRUE(rows[0].held);
  EXPECT_TRUE(rows[0].amount->Enabled());
  Press(dlg->XPButton1);
  // The name stays empty, yet the row is stored, because it now holds an instrument.
  EXPECT_EQ(Cfg().ReadString(0, "StatusBar", "Stock1", ""), ",1000," + Code(9) + ",0");
  EXPECT_EQ(Cfg().ReadString(0, "StatusBar", "Stock2", ""), "ABCD,1000," + Code(7) + ",1");
  // The default comes back, so a row without an instrument writes no key, not even an empty one.
  EXPECT_EQ(Cfg().ReadString(0, "StatusBar", "Stock3", "none"), "none");
  delete dlg;

  // A comma would make five fields of the row, which the next start drops:
  // refused, nothing stored, the dialog open.
  dlg = OpenDlg(TQuoteOptionDlg::kStatusBarPage, true, 0);
  platform::HeadlessMessageBoxes().Clear();
  TypeOver(dlg->Rows[1].name, "A,B");
  Press(dlg->XPButton1);
  EXPECT_EQ(dlg->ModalResult, mrNone);
  const auto boxes = platform::HeadlessMessageBoxes().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "状态栏简称不能含有逗号。  ");
  // The value from the first round is still there, so the check runs before the row is written.
  EXPECT_EQ(Cfg().ReadString(0, "StatusBar", "Stock2", ""), "ABCD,1000," + Code(7) + ",1");
  delete dlg;
}

// The skins of the chosen layout; a layout without any stores Skin -1.
TEST_F(QuoteOptionDlgTest, SkinListOfTheLayout) {
  // The folders are named by layout and skin number. Numbers 0 and 1 are listed, and 3 is left out
  // because 2 is missing before it.
  TempDir::Write("skin/1/0/skin.ini", "[GENERAL]\r\nNAME=蓝天\r\n");
  TempDir::Write("skin/1/1/skin.ini", "[GENERAL]\r\nNAME=灰色经典外观名称超过三十一个字节的部分不要\r\n");
  TempDir::Write("skin/1/3/skin.ini", "[GENERAL]\r\nNAME=不连续\r\n");
  TQuoteOptionDlg *dlg = OpenDlg(TQuoteOptionDlg::kLayoutPage, true, 0);
  EXPECT_EQ(dlg->XPComboBox4->ItemIndex(), 1);
  ASSERT_EQ(dlg->XPComboBox5->Items()->Count(), 2);
  EXPECT_EQ(dlg->XPComboBox5->Items()->Strings(1).size(), 31u);
  EXPECT_EQ(dlg->XPComboBox5->ItemIndex(), 1);
  dlg->XPComboBox4->SetItemIndex(0);
  // The index is set from code, so the handler that refills the skin list is called by hand.
  dlg->XPComboBox4Change(dlg->XPComboBox4);
  EXPECT_EQ(dlg->XPComboBox5->Items()->Count(), 0);
  Press(dlg->XPButton1);
  // The default of 5 is neither -1 nor 0, so both values were really stored.
  EXPECT_EQ(Ui("Skin", 5), -1);
  EXPECT_EQ(Ui("Layout", 5), 0);
  delete dlg;

  // A damaged layout number is the default layout.
  Cfg().WriteInt(3, "UI", "Layout", 7);
  dlg = OpenDlg(TQuoteOptionDlg::kLayoutPage, true, 0);
  EXPECT_EQ(dlg->XPComboBox4->ItemIndex(), 1);
  EXPECT_EQ(dlg->XPComboBox5->Items()->Count(), 2);
  delete dlg;
}

// "颜色和字体" starts the configuration program of the program folder with
// its three arguments, as a vector; a failed start is told.
TEST_F(QuoteOptionDlgTest, ColoursAndFontsStartTheConfigurationProgram) {
  // Global, and passed to the program as its theme argument. It is set back to 0 at the end of the
  // test.
  CurrentTheme = 3;
  TQuoteOptionDlg *dlg = OpenDlg(TQuoteOptionDlg::kLayoutPage, true, 0);
  Press(dlg->XPButton6);
  ASSERT_EQ(g_started.size(), 1u);
  EXPECT_EQ(g_started[0].path, ProgramFolderFile("Prefkit.exe"));
  char window[32];
  // The window handle is passed as a decimal number in text form, cut to an int.
  std::snprintf(window, sizeof window, "HWND:%d", static_cast<int>(reinterpret_cast<intptr_t>(recorder_->Handle())));
  EXPECT_EQ(g_started[0].arguments, (Strings{window, "MSG:2128", "THEME:3"}));
  EXPECT_TRUE(platform::HeadlessMessageBoxes().Boxes().empty());
  g_startSucceeds = false;
  // The starter now reports failure, and one message box has to follow; the successful start
  // before it showed none.
  Press(dlg->XPButton6);
  ASSERT_EQ(Boxes(), Strings{"启动配置程序失败。  "});
  EXPECT_EQ(platform::HeadlessMessageBoxes().Boxes()[0].caption, "错误");
  delete dlg;
  CurrentTheme = 0;
}

// With the real CJK font, to be read.
TEST_F(QuoteOptionDlgTest, Screenshots) {
  // The fixture's test font is switched off for this test and on again at its end, since the
  // switch is global.
  platform::gdi::SetTestFontDefault(false);
  TempDir::Write("skin/1/0/skin.ini", "[GENERAL]\r\nNAME=经典\r\n");
  TempDir::Write("skin/1/1/skin.ini", "[GENERAL]\r\nNAME=深蓝\r\n");
  Cfg().WriteString(0, "StatusBar", "Stock1", "沪,1000,610005,2");
  for (int page = 0; page < 4; ++page) {
    TQuoteOptionDlg *dlg = OpenDlg(page, true, 0);
    const std::string name = "quote_options_page" + std::to_string(page) + ".png";
    // An absolute path, so the picture's place does not depend on the current folder during the
    // test. The check is that saving succeeds; the picture itself is not compared.
    EXPECT_TRUE(platform::display::SaveWindowScreenshot(dlg->Handle(), (g_buildFolder / name).string()));
    delete dlg;
  }
  TQuoteOptionDlg *dlg = OpenDlg(TQuoteOptionDlg::kChartsPage, false, kViewIntraday, reportfix::Key(reportfix::kSse, 5));
  EXPECT_TRUE(platform::display::SaveWindowScreenshot(dlg->Handle(), (g_buildFolder / "quote_options_intraday.png").string()));
  delete dlg;
  platform::gdi::SetTestFontDefault(true);
}
