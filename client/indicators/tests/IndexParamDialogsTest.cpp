// The parameter and reference-line dialogs driven by clicks: the layout by
// parameter count, the range check with its correction, and the numbers
// that the reference-line cells give.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "indicators/TIndexParamDlg.h"
#include "indicators/TIndexRefLineDlg.h"
#include "platform/gdi/TestFont.h"
#include "platform/testing/ModalScript.h"
#include "platform/win/DisplayInput.h"
#include "platform/win/WinMessageBox.h"

namespace {

// Handles the messages waiting in the queue, so that a shown dialog or a click has taken effect
// before the test looks at the controls.
void Pump() { Application->ProcessMessages(); }

// Clicks the middle of the control with a button down and up in its own client coordinates. A
// failed ASSERT leaves only this helper, and the calling test goes on.
void Press(TWinControl *c) {
  const POINT p{c->Width() / 2, c->Height() / 2};
  ASSERT_TRUE(platform::InjectMouse(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, p));
  ASSERT_TRUE(platform::InjectMouse(c->Handle(), WM_LBUTTONUP, 0, p));
  Pump();
}

// The value and the default are separate, so a test can tell a restored default from the value it
// set. The zeroed record and the copy of at most one byte less than the field keep the name
// terminated.
void AddParam(CVxIndex &index, const char *name, double value, double lo = 1, double hi = 100, double def = 10) {
  CVxIndexParam p{};
  std::strncpy(p.name, name, sizeof p.name - 1);
  p.value = value;
  p.minimum = lo;
  p.maximum = hi;
  p.defaultValue = def;
  index.AddParam(p);
}

class IndexDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    // The recorded boxes are shared by the whole program, so they are cleared before and after
    // each test.
    platform::HeadlessMessageBoxes().Clear();
    script_ = std::make_unique<platform::testing::ModalScript>();
  }
  void TearDown() override {
    script_.reset();
    platform::HeadlessMessageBoxes().Clear();
  }
  platform::gdi::ScopedTestFont font_;
  std::unique_ptr<platform::testing::ModalScript> script_;
};

// The parameters fill two columns, row by row: edits 0 and 1 share the row at 12, and edit 2
// starts the next at 40.
TEST_F(IndexDialogs, ParameterRowsStandTwentyEightApartAndEditsFollowTheWidestLabel) {
  CVxIndex index;
  SetIndexName(index.name, "MACD");
  index.help = "用法说明";
  AddParam(index, "SHORT", 12);
  AddParam(index, "LONG", 26.5);
  AddParam(index, "MIDDLEWIDE", 9);
  TIndexParamDlg dlg(Application, index, 8);
  dlg.Show();
  Pump();
  EXPECT_EQ(dlg.Caption(), "MACD 指标参数（日线）");
  EXPECT_EQ(dlg.ClientWidth(), 324);
  EXPECT_EQ(dlg.Labels[0]->Caption(), "SHORT:");
  EXPECT_EQ(dlg.Edits[1]->Text(), "26.5");
  EXPECT_EQ(dlg.Edits[0]->Top(), 12);
  EXPECT_EQ(dlg.Edits[2]->Top(), 40);
  EXPECT_EQ(dlg.Edits[1]->Top(), 12);
  // The width is measured on the dialog's own canvas, colon included, so the expected positions
  // follow the font in use. The widest label sets the left edge of both columns.
  const int widest = dlg.Canvas()->TextWidth("MIDDLEWIDE:");
  EXPECT_EQ(dlg.Edits[0]->Left(), 14 + widest + 3);
  EXPECT_EQ(dlg.Edits[1]->Left(), 182 + widest + 3);
  // Only the left edge moves: a widest label of 60 puts the edit at 77 and leaves it 67 wide,
  // still ending at 144.
  EXPECT_EQ(dlg.Edits[0]->Left() + dlg.Edits[0]->Width(), 74 + 70);  // the right edge stays
  EXPECT_FALSE(dlg.Edits[3]->Visible());
  // Each control is placed from the one above it, starting at the last visible edit, so the whole
  // chain and the dialog's height follow the parameter count.
  EXPECT_EQ(dlg.CheckBox1->Top(), dlg.Edits[2]->Top() + dlg.Edits[2]->Height() + 11);
  EXPECT_EQ(dlg.Memo1->Top(), dlg.CheckBox1->Top() + 27);
  EXPECT_EQ(dlg.Button1->Top(), dlg.Memo1->Top() + dlg.Memo1->Height() + 8);
  EXPECT_EQ(dlg.ClientHeight(), dlg.Button1->Top() + dlg.Button1->Height() + 40);
  EXPECT_EQ(dlg.Memo1->Text(), "用法说明");
  // This button puts the defaults back: the second edit held 26.5, and 10 is the default that
  // AddParam gives.
  Press(dlg.Button3);
  EXPECT_EQ(dlg.Edits[1]->Text(), "10");
}

TEST_F(IndexDialogs, AnIndicatorWithoutParametersShowsOnlyTheNoteAndACentredOk) {
  CVxIndex index;
  SetIndexName(index.name, "VOL");
  TIndexParamDlg dlg(Application, index, 0);
  dlg.Show();
  Pump();
  EXPECT_EQ(dlg.Labels[0]->Caption(), "此指标无需设置参数。");
  EXPECT_TRUE(dlg.Labels[0]->Visible());
  for (TControl *c : std::vector<TControl *>{dlg.CheckBox1, dlg.Memo1, dlg.Button2, dlg.Button3, dlg.Edits[0]})
    EXPECT_FALSE(c->Visible());
  // 324 is the client width, the same as with parameters, so the button stands centred in it.
  EXPECT_EQ(dlg.Button1->Left(), 324 / 2 - dlg.Button1->Width() / 2);
  EXPECT_EQ(dlg.Button1->Top(), dlg.Labels[0]->Top() + dlg.Labels[0]->Height() + 8);
  EXPECT_EQ(dlg.Button1->TabOrder(), 0);
}

// "否" corrects the value to the bound it crossed; "是" keeps the dialog
// open on that edit; an empty edit is refused.
TEST_F(IndexDialogs, OutOfRangeValuesAreCorrectedOnNo) {
  CVxIndex index;
  SetIndexName(index.name, "KDJ");
  AddParam(index, "N", 9);
  AddParam(index, "M", 3);
  TIndexParamDlg dlg(Application, index, 8);
  dlg.Show();
  Pump();
  auto &boxes = platform::HeadlessMessageBoxes();
  // In the first case both values are out of range: 150 becomes the maximum 100, then -5 the
  // minimum 1, and the dialog closes. In the second, the answer stops the check at parameter 1 and
  // leaves 150 as typed.
  struct Case {
    const char *first, *second;
    int answer;
    int result;
    const char *box, *afterFirst, *afterSecond;
  } cases[] = {
      {"150", "-5", IDNO, mrOk, "参数 2 超出了允许的取值范围，是否进行修改？如果点击“否”程序将自动修正。", "100", "1"},
      {"150", "5", IDYES, mrNone, "参数 1 超出了允许的取值范围，是否进行修改？如果点击“否”程序将自动修正。", "150", "5"},
      {"", "5", IDOK, mrNone, "参数值不能留空。  ", "", "5"},
  };
  for (const Case &c : cases) {
    boxes.Clear();
    // One dialog serves all cases, so the mrOk left by the first must not be taken for the result
    // of the next.
    dlg.ModalResult = mrNone;
    dlg.Edits[0]->SetText(c.first);
    dlg.Edits[1]->SetText(c.second);
    // Two answers are queued because the first case asks twice, once for each parameter.
    boxes.QueueAnswer(c.answer);
    boxes.QueueAnswer(c.answer);
    Press(dlg.Button1);
    EXPECT_EQ(dlg.ModalResult, c.result) << c.first;
    ASSERT_FALSE(boxes.Boxes().empty());
    // The last box is compared, which in the first case is the question about parameter 2.
    EXPECT_EQ(boxes.Boxes().back().text, c.box);
    EXPECT_EQ(dlg.Edits[0]->Text(), c.afterFirst);
    EXPECT_EQ(dlg.Edits[1]->Text(), c.afterSecond);
  }
}

// Text before the number is skipped, and a second sign or a second point ends the run: "--3" gives
// just "-", and "+1.2.3" gives "+1.2" with one decimal.
TEST(RefLineCells, EachCellGivesItsFirstSignAndDigitRun) {
  struct Case {
    const char *cell, *run;
    int decimals;
  } cases[] = {{"abc 20.50xyz", "20.50", 2}, {"--3", "-", 0}, {"+1.2.3", "+1.2", 1}, {"none", "", 0}, {"7", "7", 0}};
  for (const Case &c : cases) {
    // Starting from -1 shows that the count is set even when the cell holds no number.
    int decimals = -1;
    EXPECT_EQ(RefLineNumber(c.cell, decimals), c.run) << c.cell;
    EXPECT_EQ(decimals, c.decimals) << c.cell;
  }
}

TEST_F(IndexDialogs, ReferenceLinesAreReplacedByTheCellsOnOk) {
  CVxIndex index;
  index.AddRefLine(80, 0);
  index.AddRefLine(20, 0);
  TIndexRefLineDlg dlg(Application, index);
  dlg.Show();
  Pump();
  EXPECT_EQ(dlg.StringGrid1->Cells(1, 1), "80");
  // The second grid carries on the numbering of the first, 9 to 16, padded to four places; row 0
  // holds no line.
  EXPECT_EQ(dlg.StringGrid2->Cells(0, 1), "   9");
  EXPECT_EQ(dlg.StringGrid2->Cells(0, 8), "  16");
  dlg.StringGrid1->SetCells(1, 1, "abc 20.50xyz");
  dlg.StringGrid1->SetCells(1, 2, "--3");
  // 20.5 equals the 20.50 of the first grid, so the first cell's line stays, with its two decimals
  // as the type. The lone "-" taken from "--3" counts as the value 0 with no decimals.
  dlg.StringGrid2->SetCells(1, 5, "20.5");  // the same value: dropped
  Press(dlg.Button1);
  EXPECT_EQ(dlg.ModalResult, mrOk);
  ASSERT_EQ(index.refLineCount, 2);
  EXPECT_EQ(index.refLines[0].value, 20.5);
  EXPECT_EQ(index.refLines[0].type, 2);
  EXPECT_EQ(index.refLines[1].value, 0);
  EXPECT_EQ(index.refLines[1].type, 0);

  // An empty cell gives no line, unlike the lone sign above, so pressing OK on empty grids removes
  // all the lines.
  for (int r = 1; r < 9; ++r) {
    dlg.StringGrid1->SetCells(1, r, "");
    dlg.StringGrid2->SetCells(1, r, "");
  }
  Press(dlg.Button1);
  EXPECT_EQ(index.refLineCount, 0);
}

}  // namespace
