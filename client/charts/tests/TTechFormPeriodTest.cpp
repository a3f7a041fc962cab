// The K-line chart's period and indicator commands: the period with its
// prompts, the period buttons, the previous and next sub-chart indicator,
// the hot-key pages and the indicator dialogs (stood in for here).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "charts/KLineIndexDialogs.h"
#include "charts/OverlappedStock.h"
#include "charts/tests/TTechFormFixture.h"
#include "foundation/ConfigureMgr.h"
#include "views/FrameMessages.h"
#include "views/TInputTextDlg.h"

namespace techfix {
namespace {

// Records the codes of the pressed period buttons, in order, so a test can tell both which button
// was pressed and how often.
class PeriodFrame : public panetest::FrameStandIn {
 public:
  void PressPeriodButton(int code) override { pressed.push_back(code); }
  std::vector<int> pressed;
};

// The three dialogs, answered by the test.
class DialogsStandIn : public KLineIndexDialogs {
 public:
  // Fills in the scripted texts as if typed, at most kIndexMaxParams of them; edits without a
  // script keep what the chart put there. The result plays the part of OK or cancel.
  bool EditParams(CVxIndex &index, TTechForm &, int period, std::string (&edits)[kIndexMaxParams],
                  bool &all) override {
    // Name and period are logged together, so a test can check which indicator the command picked,
    // for example "params VOL 8".
    opened.push_back(std::string("params ") + index.name + " " + std::to_string(period));
    for (size_t i = 0; i < paramTexts.size() && i < kIndexMaxParams; ++i) edits[i] = paramTexts[i];
    all = allPeriods;
    return ok;
  }
  bool EditRefLines(CVxIndex &index, TTechForm &) override {
    opened.push_back(std::string("reflines ") + index.name);
    return ok;
  }
  bool EditFormula(TTechForm &, const CVxIndex &library, CVxIndex &edited) override {
    opened.push_back(std::string("formula ") + library.name);
    // The edit starts as a full copy of the library's indicator, so a null newFormula stands for
    // OK pressed without a change.
    edited.Assign(library);
    if (newFormula) edited.formula = newFormula;
    return ok;
  }
  std::vector<std::string> paramTexts;
  bool allPeriods = false, ok = true;
  const char *newFormula = nullptr;
  std::vector<std::string> opened;
};

class TechFormPeriodTest : public TechFormTest {
 protected:
  // The base comes first because the frame needs the handle of the main window it creates. The
  // frame and the dialogs are installed globally and point into this fixture.
  void SetUp() override {
    TechFormTest::SetUp();
    periodFrame_.window = main_->Handle();
    SetViewFrame(&periodFrame_);
    SetKLineIndexDialogs(&dialogs_);
  }
  // The dialogs are a member of this fixture and the modal runner calls a lambda holding
  // references to a test's locals, so both are unhooked before anything is torn down.
  void TearDown() override {
    SetKLineIndexDialogs(nullptr);
    TDrawView::SetModalRunner(nullptr);
    TechFormTest::TearDown();
  }
  // Every input prompt the command opens is answered by `answer` in turn:
  // the text typed, or null for 取消.
  static void AnswerPrompts(std::function<const char *(TInputTextDlg &)> answer) {
    // Kept in a static member because the runner below captures nothing and has to reach the
    // test's answer from there.
    prompt_ = std::move(answer);
    TDrawView::SetModalRunner([](TForm &form) {
      // The cast to a reference throws if the command shows some other form, so an unexpected
      // dialog cannot pass as an answered prompt.
      auto &dlg = dynamic_cast<TInputTextDlg &>(form);
      // The answer is fetched before the edit is changed, so a test's callback still sees the text
      // the prompt was opened with.
      const char *text = prompt_(dlg);
      if (!text) return static_cast<int>(mrCancel);
      dlg.Edit1->SetText(text);
      return static_cast<int>(mrOk);
    });
  }
  // Returns the boxes as "caption|text" and clears them, so that each check sees just those shown
  // since the previous one.
  std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const auto &b : platform::HeadlessMessageBoxes().Boxes()) out.push_back(b.caption + "|" + b.text);
    platform::HeadlessMessageBoxes().Clear();
    return out;
  }
  // Each entry is name, value, lowest and highest: N is 5 within 1 to 100, M is 10 within 2 to 50.
  static void GiveParams(CVxIndex *index) {
    index->paramCount = 2;
    index->params[0] = CVxIndexParam{"N", 5, 1, 100};
    index->params[1] = CVxIndexParam{"M", 10, 2, 50};
  }

  PeriodFrame periodFrame_;
  DialogsStandIn dialogs_;
  static inline std::function<const char *(TInputTextDlg &)> prompt_;
};

TEST_F(TechFormPeriodTest, TheCurrentPeriodAgainDoesNothingButTheAnyPeriodsAskAgain) {
  TestTechForm *chart = OpenChart(PaneData({"K", "VOL"}));
  // Opening the chart has filled the log already; after clearing it, an entry could come from the
  // period command alone.
  chart->log.clear();
  chart->ChangePeriod(kPeriodDay);
  EXPECT_TRUE(chart->log.empty());

  std::vector<std::string> asked;
  const char *typed = "15";
  // The callback captures typed by reference, so assigning 20 to it later changes the next answer
  // without installing a new callback.
  AnswerPrompts([&](TInputTextDlg &dlg) {
    asked.push_back(dlg.Caption() + "|" + dlg.Label1->Caption() + "|" + dlg.Edit1->Text());
    EXPECT_FALSE(dlg.CheckBox1->Visible());
    // Checked while the prompt is open: the frame must hold back its hot keys and know of the
    // dialog at that moment, and not merely afterwards.
    EXPECT_TRUE(periodFrame_.hotKeysSuspended && periodFrame_.dialogShowing);
    return typed;
  });
  chart->ChangePeriod(kPeriodAnyMin);
  EXPECT_EQ(chart->PeriodCode(), kPeriodAnyMin);
  EXPECT_EQ(chart->periodN, 15);
  typed = "20";
  chart->ChangePeriod(kPeriodAnyMin);
  EXPECT_EQ(chart->periodN, 20);
  chart->ChangePeriod(kPeriodAnyDay);
  EXPECT_EQ(chart->PeriodCode(), kPeriodAnyDay);
  // Asked again within the minute period, the prompt offers the current 15. Coming from 20 minutes
  // to the day period, it offers 1, since a number of minutes says nothing about days.
  EXPECT_EQ(asked, (std::vector<std::string>{"任意分钟技术分析|请输入分钟数:|1", "任意分钟技术分析|请输入分钟数:|15",
                                             "任意天技术分析|请输入天数:|1"}));
  ConfigureMgr &cfg = *ConfigureMgr::Instance();
  EXPECT_EQ(cfg.ReadInt(4, "Parameter", "LastAnyMin", 0), 20);
  // Each kind remembers its number under its own key; both read 20 because typed was still 20 at
  // the day prompt.
  EXPECT_EQ(cfg.ReadInt(4, "Parameter", "LastAnyDay", 0), 20);
  EXPECT_FALSE(periodFrame_.dialogShowing);
}

TEST_F(TechFormPeriodTest, ARefusedNumberKeepsThePeriodAndRestoresTheButtons) {
  // Leading digits are enough, so "7x" gives 7. The upper end is the largest 32-bit int:
  // 2147483647 is accepted and one more is refused rather than wrapped to a negative number.
  struct Case {
    const char *text;  // null: cancelled
    int n;             // 0: refused
  } cases[] = {{"0", 0},           {"-5", 0},         {"abc", 0}, {"", 0}, {nullptr, 0},
               {"2147483648", 0}, {"9999999999", 0}, {"7x", 7},  {"2147483647", 2147483647}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text ? c.text : "cancel");
    TestTechForm *chart = OpenChart(PaneData({"K"}));
    // A stored 3 makes the two outcomes distinct: a refused entry must leave it alone, an accepted
    // one must overwrite it.
    ConfigureMgr::Instance()->WriteInt(4, "Parameter", "LastAnyMin", 3);
    AnswerPrompts([&](TInputTextDlg &) { return c.text; });
    periodFrame_.pressed.clear();
    chart->ChangePeriod(kPeriodAnyMin);
    EXPECT_EQ(chart->PeriodCode(), c.n ? kPeriodAnyMin : kPeriodDay);
    // Exactly one button is pressed either way. After a refusal it is the day button again,
    // because the user's click has already moved the frame's buttons to the new period.
    EXPECT_EQ(periodFrame_.pressed, (std::vector<int>{c.n ? kPeriodAnyMin : kPeriodDay}));
    EXPECT_EQ(chart->periodN, c.n ? c.n : 1);
    EXPECT_EQ(ConfigureMgr::Instance()->ReadInt(4, "Parameter", "LastAnyMin", 0), c.n ? c.n : 3);
  }
}

TEST_F(TechFormPeriodTest, TheShownPeriodsButtonAndItemsAlone) {
  TestTechForm *chart = OpenChart(PaneData({"K"}));
  // Codes 0 and 15 lie just outside the 14 periods: nothing may be pressed or checked for them.
  struct Case {
    int code;
    TMenuItem *item;
  } cases[] = {{1, chart->N16}, {3, chart->N22}, {8, chart->N12}, {12, chart->N21}, {14, chart->N2401}, {0, nullptr},
               {15, nullptr}};
  TMenuItem *all[] = {chart->N16,  chart->N31,  chart->N22, chart->N51, chart->N151,  chart->N301,  chart->N601,
                      chart->N12,  chart->N13,  chart->N14, chart->N17, chart->N21, chart->N1201, chart->N2401};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    // The period is set directly, past ChangePeriod, so that the button update is tested alone,
    // even with codes that have no period.
    chart->Attr.period = static_cast<uint8_t>(c.code);
    periodFrame_.pressed.clear();
    periodFrame_.periodsReleased = 0;
    chart->UpdateCycleButtons();
    // The 14 buttons are released in each case, also when no new one is pressed; otherwise the
    // button of the previous period would stay down.
    EXPECT_EQ(periodFrame_.periodsReleased, 14);
    EXPECT_EQ(periodFrame_.pressed, c.item ? std::vector<int>{c.code} : std::vector<int>{});
    for (TMenuItem *i : all) EXPECT_EQ(i->Checked, i == c.item) << i->Caption;
  }
  // The chart's own menu changes the period by the item's code.
  chart->Attr.period = kPeriodDay;
  // The loop left code 15 behind, hence the reset to the day period; the click then has to bring
  // the item's own code, 9.
  chart->N13->Click();
  EXPECT_EQ(chart->PeriodCode(), 9);
}

TEST_F(TechFormPeriodTest, PreviousAndNextSubChartIndicatorWrapThroughTheLibrary) {
  // The candidates in library order: VOL MACD AMOUNT RSI DMA JZBD FULL.
  UserRightsBlock[2] |= 0x08;
  // 77 and 78 step back, 79 and 80 step forward, and both wrap: VOL back gives FULL, FULL forward
  // gives VOL. A name missing from the library steps back to the last candidate but stays put
  // going forward. Code 30 changes nothing, and "rsi" is found despite its case.
  struct Case {
    const char *current;
    int code;
    const char *chosen;
  } cases[] = {{"MACD", 77, "VOL"},  {"VOL", 78, "FULL"},    {"XYZ", 77, "FULL"}, {"MACD", 79, "AMOUNT"},
               {"FULL", 80, "VOL"}, {"XYZ", 79, "XYZ"},      {"RSI", 30, "RSI"},  {"rsi", 80, "DMA"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.current << " " << c.code);
    TestTechForm *chart = OpenChart(PaneData({"K", "VOL", "MACD"}));
    chart->selectedPane = 2;
    // The name is written over both the saved attribute and the live indicator, which must agree.
    // XYZ could not be set through SetIndicator, which ignores names outside the library.
    SetIndexName(chart->Attr.paneIndicators[2], c.current);
    SetIndexName(chart->paneIndex[2]->name, c.current);
    chart->ShowDataPage(c.code);
    EXPECT_EQ(std::string(chart->Attr.paneIndicators[2]), c.chosen);
  }
  // A chart of the main pane alone keeps it.
  TestTechForm *single = OpenChart(PaneData({"K"}));
  single->ShowDataPage(79);
  EXPECT_EQ(single->PaneCount(), 1);
}

TEST_F(TechFormPeriodTest, ParametersWithinTheirRangesAreTakenAndAnnounced) {
  TestTechForm *chart = OpenChart(PaneData({"K", "VOL"}));
  // No indicator is selected yet, so the command must stop at its message and not open the dialog.
  chart->N3Click(chart->N3);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"提示|请先选中要修改参数的指标。  "}));
  EXPECT_TRUE(dialogs_.opened.empty());

  // Each value is judged on its own: 7 is taken although 500 is refused beside it. The limits
  // themselves count as inside, as 100 and 2 show. With 0.5 and "abc" nothing is taken, so nothing
  // is announced or recalculated.
  struct Case {
    std::vector<std::string> texts;
    bool all;
    double n, m;
    bool announced;
  } cases[] = {{{"7", "500"}, false, 7, 10, true},  // 500 lies outside 2..50
               {{"0.5", "abc"}, false, 5, 10, false},
               {{"5", "10"}, true, 5, 10, true},
               {{"100", "2"}, false, 100, 2, true}};
  for (const Case &c : cases) {
    // Puts 5 and 10 back before each case; without it a refused entry would show the value taken
    // in the case before.
    GiveParams(chart->paneIndex[1]);
    chart->paneIndex[1]->selected = true;
    dialogs_.paramTexts = c.texts;
    dialogs_.allPeriods = c.all;
    engine_.runs.clear();
    chart->N3Click(chart->P2);
    // The unary plus hands the check a copy of the value instead of a reference to the field
    // itself.
    EXPECT_EQ(+chart->paneIndex[1]->params[0].value, c.n);
    EXPECT_EQ(+chart->paneIndex[1]->params[1].value, c.m);
    const auto posted = Posted(main_->Handle(), WM_INDICATOR_PARAMS_CHANGED, WM_INDICATOR_PARAMS_CHANGED);
    ASSERT_EQ(posted.size(), c.announced ? 1u : 0u);
    EXPECT_EQ(engine_.Names(), c.announced ? std::vector<std::string>{"VOL"} : std::vector<std::string>{});
    if (!c.announced) continue;
    EXPECT_EQ(posted[0].wParam, reinterpret_cast<WPARAM>(chart));
    // The message names the chart in wParam and the period in lParam, where 0 stands for all
    // periods.
    EXPECT_EQ(posted[0].lParam, c.all ? 0 : kPeriodDay);
  }
  EXPECT_EQ(dialogs_.opened.front(), "params VOL 8");

  // The arbitrage chart's main indicator has no parameters.
  ASSERT_TRUE(chart->StartArbitrage(Key(kFut, 1), 3, 1, true));
  chart->paneIndex[0]->selected = true;
  dialogs_.opened.clear();
  chart->N3Click(chart->N3);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"提示|套利分析无需设置参数。  "}));
  EXPECT_TRUE(dialogs_.opened.empty());
}

TEST_F(TechFormPeriodTest, AMainIndicatorsParametersGoToTheOverlaysToo) {
  TestTechForm *chart = OpenChart(PaneData({"K"}));
  ASSERT_TRUE(chart->AddOverlay(Key(kFut, 1), false, true));
  auto *copy = static_cast<CVxIndex *>(chart->overlays->index);
  // The pane's indicator and the overlay's copy are separate objects, so both need the two
  // parameters before the dialog's values can reach them.
  GiveParams(chart->paneIndex[0]);
  GiveParams(copy);
  copy->selected = true;  // the overlay's copy stands for the main indicator
  dialogs_.paramTexts = {"9", "20"};
  chart->N3Click(chart->N3);
  // One dialog is opened, for K, although the selection lies on the overlay's copy; the values
  // entered there must then arrive in that copy.
  EXPECT_EQ(dialogs_.opened, (std::vector<std::string>{"params K 8"}));
  EXPECT_EQ(+copy->params[0].value, 9);
  EXPECT_EQ(+copy->params[1].value, 20);
}

TEST_F(TechFormPeriodTest, ReferenceLinesOfTheMainIndicator) {
  TestTechForm *chart = OpenChart(PaneData({"K", "VOL"}));
  // The selection is on VOL on purpose: the command must still open the reference lines of K, the
  // main indicator.
  chart->paneIndex[1]->selected = true;
  for (bool ok : {false, true}) {
    dialogs_.ok = ok;
    const int paints = chart->paints;
    chart->R3Click(chart->R3);
    // Cancelling leaves the chart unpainted, while OK causes exactly one repaint.
    EXPECT_EQ(chart->paints, paints + (ok ? 1 : 0));
  }
  EXPECT_EQ(dialogs_.opened, (std::vector<std::string>{"reflines K", "reflines K"}));
}

TEST_F(TechFormPeriodTest, FixedFormulasAreRefusedByName) {
  TestTechForm *chart = OpenChart(PaneData({"K"}));
  chart->paneIndex[0]->selected = true;
  // The lower-case "twr" shows that the name is compared without regard to case, while the message
  // repeats it as it is stored.
  for (const char *name : {"K", "twr", "BAR", "OX"}) {
    SetIndexName(chart->paneIndex[0]->name, name);
    chart->F1Click(chart->F1);
    const auto boxes = platform::HeadlessMessageBoxes().Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, std::string("指标 ") + name + " 不可修改。  ");
    EXPECT_EQ(boxes[0].type, MB_ICONWARNING | MB_TOPMOST);
    platform::HeadlessMessageBoxes().Clear();
  }
  // Without a selection the command asks for one instead of refusing a name, even though the pane
  // still holds a fixed formula.
  chart->paneIndex[0]->selected = false;
  chart->F1Click(chart->F1);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"提示|请先选中要修改的指标。  "}));
  EXPECT_TRUE(dialogs_.opened.empty());
}

TEST_F(TechFormPeriodTest, ASystemFormulaIsConfirmedAndAChangeAnnounced) {
  TestTechForm *chart = OpenChart(PaneData({"K", "VOL"}));
  chart->paneIndex[1]->selected = true;
  // The flag is set on the library's indicator, not on the pane's own copy, since the library is
  // what the command edits.
  IndexManager.FindIndex("VOL")->flags |= kIndexSystem;
  // The answer has to be queued before the click, because the box is answered while the command
  // runs. With No, the formula dialog must not open.
  platform::HeadlessMessageBoxes().QueueAnswer(IDNO);
  chart->F1Click(chart->F1);
  EXPECT_TRUE(dialogs_.opened.empty());
  EXPECT_EQ(platform::HeadlessMessageBoxes().Boxes().at(0).caption, "确认");

  // Pressing OK requests a save of the library in both cases, but the other charts are told only
  // when the formula text differs.
  struct Case {
    const char *formula;  // null: the same
    bool announced;
  } cases[] = {{nullptr, false}, {"VOL2:=V;", true}};
  for (const Case &c : cases) {
    platform::HeadlessMessageBoxes().QueueAnswer(IDYES);
    dialogs_.newFormula = c.formula;
    const int saves = IndexManager.SaveRequests();
    chart->F1Click(chart->F1);
    EXPECT_EQ(IndexManager.SaveRequests(), saves + 1);
    const auto posted = Posted(main_->Handle(), WM_INDICATOR_CHANGED, WM_INDICATOR_CHANGED);
    ASSERT_EQ(posted.size(), c.announced ? 1u : 0u);
    if (c.announced) {
      // The message carries a pointer to the indicator's name, so that text has to stay valid
      // until the message is handled.
      EXPECT_STREQ(reinterpret_cast<const char *>(posted[0].wParam), "VOL");
    }
  }
  EXPECT_EQ(IndexManager.FindIndex("VOL")->formula, "VOL2:=V;");
  // Two openings for the two confirmed rounds; the round answered No adds none.
  EXPECT_EQ(dialogs_.opened.size(), 2u);
}

TEST_F(TechFormPeriodTest, TheFormulaPasswordIsAskedUntilItMatchesIgnoringCase) {
  TestTechForm *chart = OpenChart(PaneData({"K", "VOL"}));
  chart->paneIndex[1]->selected = true;
  CVxIndex *library = IndexManager.FindIndex("VOL");
  library->flags |= kIndexPassword;
  std::strcpy(library->password, "Secret9");
  // The whole text has to match: a mere beginning of the password and the password with a letter
  // added are both refused. Differing case is accepted, and cancelling ends the asking without
  // opening the dialog.
  struct Case {
    std::vector<const char *> typed;  // null: cancelled
    bool opened;
  } cases[] = {{{"secret", "SECRET9x", "sECRET9"}, true}, {{"nope", nullptr}, false}, {{"Secret9"}, true}};
  for (const Case &c : cases) {
    size_t next = 0;
    std::vector<std::string> left;  // what each prompt still showed of the last entry
    AnswerPrompts([&](TInputTextDlg &dlg) -> const char * {
      EXPECT_EQ(dlg.Caption(), "输入密码");
      EXPECT_EQ(dlg.Mode(), TInputTextDlg::kPassword);
      left.push_back(dlg.Edit1->Text());
      // When the scripted entries run out, the prompt is cancelled, so a command that keeps asking
      // ends with a failed check and not in an endless loop.
      return next < c.typed.size() ? c.typed[next++] : nullptr;
    });
    dialogs_.opened.clear();
    chart->F1Click(chart->F1);
    // Each scripted entry must have been used, which shows that the command asked again after a
    // wrong one and stopped at the match.
    EXPECT_EQ(next, c.typed.size());
    EXPECT_EQ(!dialogs_.opened.empty(), c.opened);
    // Each prompt has to open empty, so a refused entry is not offered again.
    for (const std::string &text : left) EXPECT_EQ(text, "") << "an entry was left in the edit";
  }
}

}  // namespace
}  // namespace techfix
