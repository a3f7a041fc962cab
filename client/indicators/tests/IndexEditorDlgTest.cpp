// The indicator editor and the insert-function dialog driven by clicks and
// keys: the parameter checks, the test and OK, the templates typed as keys,
// the colour, and the function list by category.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "indicators/FormulaEngine.h"
#include "indicators/IndexPassword.h"
#include "indicators/TIndexEditorDlg.h"
#include "indicators/TIndexFunctionDlg.h"
#include "indicators/VxIndexEngine.h"
#include "indicators/VxIndexManager.h"
#include "platform/display/Display.h"
#include "platform/gdi/TestFont.h"
#include "platform/testing/ModalScript.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/DisplayInput.h"
#include "platform/win/WinCtlStd.h"
#include "platform/win/WinMessageBox.h"

namespace {

using Strings = std::vector<std::string>;

// Four passes, so that messages posted while others are handled also get their turn before a test
// reads the result.
void Pump() {
  for (int i = 0; i < 4; ++i) Application->ProcessMessages();
}

// Clicks the middle of the control in its own client coordinates, so a 75 x 25 button is hit at
// (37, 12). A failed ASSERT leaves only this helper, and the calling test goes on.
void Press(TWinControl *c) {
  const POINT p{c->Width() / 2, c->Height() / 2};
  ASSERT_TRUE(platform::InjectMouse(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, p));
  ASSERT_TRUE(platform::InjectMouse(c->Handle(), WM_LBUTTONUP, 0, p));
  Pump();
}

// Takes the index from 0 in the whole list. The scroll has to come first: the row's rectangle
// depends on what the list shows at the top, and a row out of view has no point to click.
void ClickLine(TListBox *list, int index) {
  list->SetTopIndex(index);  // into view
  const RECT r = list->ItemRect(index);
  const POINT p{r.left + 20, (r.top + r.bottom) / 2};
  ASSERT_TRUE(platform::InjectMouse(list->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, p));
  ASSERT_TRUE(platform::InjectMouse(list->Handle(), WM_LBUTTONUP, 0, p));
  Pump();
}

// The start of the selection is the caret only while nothing is selected.
int Caret(TCustomEdit *edit) { return edit->SelStart(); }

// Fixture for the editor. The formula engine, the indicator manager and the headless boxes and
// dialogs are global, so both ends of a test reset them and counts of shown boxes start from zero.
class Editor : public ::testing::Test {
 protected:
  void SetUp() override {
    SetIndexEngine(&FormulaEngine());
    IndexManager.Clear();
    // The one name already taken, which the OK test runs into. The tests never delete it after
    // handing it to the manager.
    auto *macd = new CVxIndex;
    SetIndexName(macd->name, "MACD");
    IndexManager.AddIndex("副图", macd);
    platform::HeadlessMessageBoxes().Clear();
    platform::HeadlessDialogs().Clear();
    script_ = std::make_unique<platform::testing::ModalScript>();
  }
  void TearDown() override {
    // The dialog goes first, while the script, the manager and the engine it worked with are still
    // there.
    dlg_.reset();
    script_.reset();
    IndexManager.Clear();
    SetIndexEngine(nullptr);
    platform::HeadlessMessageBoxes().Clear();
    platform::HeadlessDialogs().Clear();
  }
  // The fixture keeps ownership; the pointer is good until TearDown or the next Open.
  TIndexEditorDlg *Open() {
    dlg_ = std::make_unique<TIndexEditorDlg>(Application);
    dlg_->Show();
    Pump();
    return dlg_.get();
  }
  // The click opens a modal loop in which the steps run: they start with
  // the first timer, which comes only after the click was taken.
  void PressInto(TWinControl *c, std::deque<platform::testing::ModalScript::Step> steps) {
    // The script is armed before the click, because the handler of the click does not return until
    // the modal loop has ended.
    platform::testing::StartAtFirstTimer(*script_, c->Handle(), std::move(steps));
    const POINT p{c->Width() / 2, c->Height() / 2};
    ASSERT_TRUE(platform::InjectMouse(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, p));
    ASSERT_TRUE(platform::InjectMouse(c->Handle(), WM_LBUTTONUP, 0, p));
    Pump();
    EXPECT_TRUE(script_->Done());
  }
  // Column 0 carries the row number, so the fields start at column 1, in the order name, minimum,
  // maximum, default.
  static void Row(TIndexEditorDlg *d, int r, const char *name, const char *lo, const char *hi, const char *def) {
    d->StringGrid1->SetCells(1, r, name);
    d->StringGrid1->SetCells(2, r, lo);
    d->StringGrid1->SetCells(3, r, hi);
    d->StringGrid1->SetCells(4, r, def);
  }
  static void ClearRows(TIndexEditorDlg *d) {
    for (int r = 1; r < 17; ++r) Row(d, r, "", "", "", "");
  }

  // Declared before the dialog, so the test font outlives it: members are destroyed in reverse
  // order.
  platform::gdi::ScopedTestFont font_;
  std::unique_ptr<platform::testing::ModalScript> script_;
  std::unique_ptr<TIndexEditorDlg> dlg_;
};

// Messages name the row as typed; after a passing test the rows close up
// and numbers come back in general format.
TEST_F(Editor, ParameterRowsAreCheckedInOrderAndCompacted) {
  TIndexEditorDlg *d = Open();
  EXPECT_EQ(d->ClientWidth(), 650);
  EXPECT_EQ(d->ClientHeight(), 459);
  EXPECT_EQ(d->StringGrid1->Cells(0, 16), "  16");
  // A formula that compiles, so that a failing case can only come from its parameter rows. An
  // empty one has a message of its own.
  d->RichEdit1->SetText("A: C;");
  // Gaps between rows are allowed, and blank numbers pass. Messages count by grid row, not by
  // filled rows: the only row filled, 6, is still called 6. Names are compared without regard to
  // case, so AB in row 4 repeats ab in row 2, and a default of 9 lies outside 1 to 5.
  struct Case {
    std::vector<std::vector<const char *>> rows;  // row number, name, minimum, maximum, default
    const char *status;
  } cases[] = {
      {{{"2", "N", "1", "100", "5.0"}, {"5", "_M", "", "", ""}}, "测试通过。"},
      {{{"3", "9N", "1", "2", "1"}}, "参数 3 名称错误。参数名称只能由字母、汉字、数字和下划线组成，并且首字符不能为数字。  "},
      {{{"2", "ab", "1", "2", "1"}, {"4", "AB", "1", "2", "1"}}, "参数 4 名称与已有参数重复，请使用其它名称。  "},
      {{{"6", "N", "5", "1", "1"}}, "错误。参数 6 的最小值必须小于等于最大值。  "},
      {{{"7", "N", "1", "5", "9"}}, "错误。参数 7 的缺省值必须介于最小值与最大值之间。  "},
      {{{"1", "长度", "1", "5", "2"}}, "测试通过。"},
  };
  for (const Case &c : cases) {
    // A passing test moves the rows up, so what the last case left may sit in rows the next one
    // does not write.
    ClearRows(d);
    for (const auto &r : c.rows) Row(d, std::atoi(r[0]), r[1], r[2], r[3], r[4]);
    Press(d->Button3);
    EXPECT_EQ(d->StaticText1->Caption(), c.status) << c.rows[0][1];
  }
  // The first case again, for what it leaves in the grid: N moves from row 2 to 1 and its 5.0
  // reads 5; _M moves from row 5 to 2 and its blank maximum reads 0; row 5 ends up empty.
  ClearRows(d);
  Row(d, 2, "N", "1", "100", "5.0");
  Row(d, 5, "_M", "", "", "");
  Press(d->Button3);
  EXPECT_EQ(d->StringGrid1->Cells(1, 1), "N");
  EXPECT_EQ(d->StringGrid1->Cells(4, 1), "5");
  EXPECT_EQ(d->StringGrid1->Cells(1, 2), "_M");
  EXPECT_EQ(d->StringGrid1->Cells(3, 2), "0");
  EXPECT_EQ(d->StringGrid1->Cells(1, 5), "");
  ASSERT_EQ(d->Working().paramCount, 2);
  EXPECT_EQ(d->Working().params[0].value, 5);
}

TEST_F(Editor, AFailedCompileShowsTheMessageAndSelectsTheFaultyText) {
  TIndexEditorDlg *d = Open();
  Press(d->Button3);
  EXPECT_EQ(d->StaticText1->Caption(), "指标公式不能为空。");
  d->RichEdit1->SetText("A: C + NOSUCH(1);");
  Press(d->Button3);
  // Without this, an empty caption and an empty message would compare equal.
  ASSERT_FALSE(d->Working().error.message.empty());
  EXPECT_EQ(d->StaticText1->Caption(), d->Working().error.message);
  EXPECT_EQ(d->RichEdit1->SelText(), std::string("A: C + NOSUCH(1);").substr(d->Working().error.position,
                                                                              d->Working().error.length));
  // An empty selection would match an empty piece of the formula, so the length is checked as
  // well.
  EXPECT_GT(d->RichEdit1->SelLength(), 0);
}

TEST_F(Editor, OkRefusesAnEmptyOrTakenNameAndStoresTheDefinition) {
  TIndexEditorDlg *d = Open();
  d->RichEdit1->SetText("A: C;");
  auto &boxes = platform::HeadlessMessageBoxes();
  // The empty name and "macd" get different messages; the second collides with the MACD of SetUp
  // although the case differs.
  for (const char *name : {"", "macd"}) {
    boxes.Clear();
    d->Edit1->SetText(name);
    Press(d->Button1);
    EXPECT_EQ(d->ModalResult, mrNone);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, *name ? "指标名称已被占用，请使用其它名称。  " : "请指定指标的名称。  ");
  }
  d->Edit1->SetText("MYIND");
  d->Edit2->SetText("我的指标");
  // The password field opens only with this box ticked, so the tick comes before the text.
  Press(d->CheckBox1);
  EXPECT_TRUE(d->Edit3->Enabled());
  d->Edit3->SetText("Secret");
  // The box for relative coordinates shows only for an overlay, so this choice has to precede the
  // press on it.
  Press(d->RadioButton2);
  EXPECT_TRUE(d->CheckBox2->Visible());
  Press(d->CheckBox2);
  d->Memo1->SetText("用法");
  Press(d->Button1);
  EXPECT_EQ(d->ModalResult, mrOk);
  const CVxIndex &w = d->Working();
  EXPECT_STREQ(w.name, "MYIND");
  EXPECT_EQ(w.description, "我的指标");
  // Only the low five bits are compared; other flags may be set without failing the test.
  EXPECT_EQ(w.flags & 0x1F, kIndexOverMain | kIndexPassword | kIndexRelativeOverlay);
  // Typed as "Secret" and checked as "secret": the case of a password does not count.
  EXPECT_TRUE(CheckIndexPassword(w.password, "secret"));
  EXPECT_EQ(w.help, "用法");
}

// Editing keeps the name and skips the name check; an overlay with relative
// coordinates switched to the main chart keeps 0x10; the password stays.
TEST_F(Editor, AChangedIndicatorKeepsItsNameAndItsRelativeFlag) {
  CVxIndex source;
  SetIndexName(source.name, "MACD");
  source.flags = kIndexOverMain | kIndexRelativeOverlay | kIndexPassword;
  std::strcpy(source.password, "pw");
  // Hashes in place, so the plain text is gone from the source before the dialog loads it.
  HashIndexPassword(source.password);
  source.formula = "A: C;";
  TIndexEditorDlg *d = Open();
  d->LoadIndex(source);
  EXPECT_FALSE(d->Edit1->Enabled());
  EXPECT_TRUE(d->RadioButton2->Checked());
  EXPECT_TRUE(d->CheckBox2->Checked());
  Press(d->RadioButton3);
  EXPECT_FALSE(d->CheckBox2->Visible());
  Press(d->Button1);
  EXPECT_EQ(d->ModalResult, mrOk);
  // The over-main bit gives way to the main-chart bit, while the relative bit survives the hiding
  // of its box.
  EXPECT_EQ(d->Working().flags & 0x1F, kIndexMainChart | kIndexRelativeOverlay | kIndexPassword);
  // The 32 bytes must come back unchanged; hashing the stored hash a second time would lock the
  // owner out.
  EXPECT_EQ(std::memcmp(d->Working().password, source.password, 32), 0);
}

// Each # is one step of the caret to the left after typing. STICKLINE with 5 arguments gets 4
// commas and 5 steps, back over ")" and the commas to just after "(". DRAWTEXT has 3 arguments but
// also 5 steps, as its two quotes count too.
TEST(InsertTemplates, ChosenEntriesGiveTheirTemplates) {
  struct Case {
    const char *name;
    int maxArgs;
    const char *text;
  } cases[] = {{"DRAWTEXT", 3, "DRAWTEXT(,,'')#####"}, {"STICKLINE", 5, "STICKLINE(,,,,)#####"},
               {"COLOR", 0, ",COLOR"},                 {"<=", 0, "<="},
               {"{}", 0, "{}#"},                       {"\"\"", 0, "\"$\"##"},
               {"AND", 0, " AND "},                    {"REFLINE", 0, "REFLINE:;#"},
               {"MA", 2, "MA(,)##"},                   {"CLOSE", 0, "CLOSE"},
               {"IF", 3, "IF(,,)###"},                 {"ABS", 1, "ABS()#"}};
  for (const Case &c : cases) EXPECT_EQ(IndexInsertTemplate(c.name, c.maxArgs), c.text) << c.name;
  // Shift is held for ':' '(' '"' '$'; the keypad types the operators.
  const auto keys = IndexTemplateKeys("a:(\"$+-*/#");
  // Pairs of a virtual key and whether Shift is held. Letters go without Shift, and # becomes the
  // left arrow.
  const std::vector<std::pair<BYTE, bool>> want = {{'A', false},        {VK_OEM_1, true},      {'9', true},
                                                   {VK_OEM_7, true},    {'4', true},           {VK_ADD, false},
                                                   {VK_SUBTRACT, false}, {VK_MULTIPLY, false}, {VK_DIVIDE, false},
                                                   {VK_LEFT, false}};
  EXPECT_EQ(keys, want);
}

// STICKLINE chosen in the dialog is typed into the formula, the caret left
// right after "(". The dialog opens at "全部" with every entry.
TEST_F(Editor, AChosenFunctionIsTypedIntoTheFormula) {
  TIndexEditorDlg *d = Open();
  d->RichEdit1->SetText("X:");
  // Puts the caret behind "X:", where the typed keys are to land.
  SendMessageA(d->RichEdit1->Handle(), EM_SETSEL, 2, 2);
  PressInto(d->Button4, {[] {
                  auto *f = platform::testing::ShownForm<TIndexFunctionDlg>();
                  ASSERT_NE(f, nullptr);
                  EXPECT_EQ(f->ListBox2->Items()->Count(), 143);
                  ClickLine(f->ListBox1, 4);  // "绘图"
                  // The space after the name keeps out entries that merely begin with STICKLINE.
                  for (int i = 0; i < f->ListBox2->Items()->Count(); ++i)
                    if (f->ListBox2->Items()->Strings(i).rfind("STICKLINE ", 0) == 0) ClickLine(f->ListBox2, i);
                  EXPECT_STREQ(f->Chosen().name, "STICKLINE");
                  Press(f->Button1);
                }});
  Pump();
  // Lower case, because the letter keys are sent without Shift.
  EXPECT_EQ(d->RichEdit1->Text(), "X:stickline(,,,,)");
  // 2 characters of "X:" and 10 of "stickline(" make 12.
  EXPECT_EQ(Caret(d->RichEdit1), 12);
}

TEST_F(Editor, InsertColourTypesTheSixDigitsAndNothingOnTheUsagePage) {
  TIndexEditorDlg *d = Open();
  platform::HeadlessDialogs().QueueColor(RGB(0x12, 0xAB, 0xF0));
  Press(d->Button5);
  Pump();
  std::string typed = d->RichEdit1->Text();
  // The letters arrive in whichever case the keys give, so the comparison is made in capitals.
  for (char &c : typed) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The digits run blue, green, red, as in a COLORREF: red 12, green AB and blue F0 give F0AB12.
  EXPECT_EQ(typed, ",COLORF0AB12");
  d->TabControl1->SetTabIndex(1);
  // The change handler is called directly, since setting the tab from code does not count as a
  // user's change.
  d->TabControl1Change(d->TabControl1);
  platform::HeadlessDialogs().QueueColor(RGB(1, 2, 3));
  Press(d->Button5);
  Pump();
  // Still only the first colour dialog: on the usage page the button opens none, and the second
  // queued colour stays unused.
  EXPECT_EQ(platform::HeadlessDialogs().Shown().size(), 1u);
  EXPECT_EQ(d->Memo1->Text(), "");
}

TEST_F(Editor, HelpOpensOnlyThroughTheWebLinkOpener) {
  TIndexEditorDlg *d = Open();
  // Static, so that the lambda can reach it without a capture.
  static std::string opened;
  SetIndexHelpOpener([](const std::string &a) {
    opened = a;
    // Reports that no browser was started, which brings up the message box checked below.
    return false;
  });
  Press(d->Button6);
  // Taken out before the checks, as a failed ASSERT would end the test with the opener still
  // installed.
  SetIndexHelpOpener(nullptr);
  EXPECT_EQ(opened, IndicatorHelpAddress);
  ASSERT_EQ(platform::HeadlessMessageBoxes().Boxes().size(), 1u);
  EXPECT_EQ(platform::HeadlessMessageBoxes().Boxes()[0].text, "无法启动浏览器。  ");
}

// In the system's fonts, for the picture.
class FunctionList : public ::testing::Test {
 protected:
  platform::testing::ModalScript script_;
};

TEST_F(FunctionList, CategoriesListTheirEntriesSortedWithTheFirstHelpShown) {
  TIndexFunctionDlg f(Application);
  f.Show();
  Pump();
  EXPECT_EQ(f.ClientWidth(), 437);
  EXPECT_EQ(f.ClientHeight(), 357);
  TControlItems *items = f.ListBox2->Items();
  ASSERT_EQ(items->Count(), 143);
  for (int i = 1; i < items->Count(); ++i) EXPECT_LE(items->Strings(i - 1), items->Strings(i));
  EXPECT_EQ(f.ListBox2->ItemIndex(), 0);
  EXPECT_NE(f.Memo1->Text(), "");
  EXPECT_EQ(f.Memo1->ScrollBars(), ssVertical);
  EXPECT_TRUE(GetWindowLongA(f.Memo1->Handle(), GWL_STYLE) & WS_VSCROLL);
  bool cut = false;
  for (int i = 0; i < items->Count(); ++i)
    if (items->Strings(i).rfind("BARSSINCE", 0) == 0) {
      // The name is padded to 16 columns, and the help behind it is cut off in mid-sentence.
      EXPECT_EQ(items->Strings(i), "BARSSINCE       求第一次条件成立到当前的周期数，如返回0表示条件");
      cut = true;
    }
  EXPECT_TRUE(cut);
  struct Case {
    int category;
    int count;
    Strings some;
  } cases[] = {{9, 15, {"<>", "AND", "{}", "\"\""}},
               {4, 29, {"COLORRGB", "STICKLINE", "VOLSTICK"}},
               {10, 4, {"DATAPERIOD", "ISCONTRACT", "ISSTOCK", "STKTYPE"}}};
  for (const Case &c : cases) {
    ClickLine(f.ListBox1, c.category);
    EXPECT_EQ(items->Count(), c.count) << c.category;
    for (const std::string &name : c.some) {
      bool found = false;
      for (int i = 0; i < items->Count(); ++i) found |= items->Strings(i).rfind(name + " ", 0) == 0;
      EXPECT_TRUE(found) << name;
    }
  }
  // The chosen category again: the selection made stays.
  ClickLine(f.ListBox2, 2);
  // A copy, to compare with after the category is clicked again.
  const std::string chosen = f.Chosen().name;
  ClickLine(f.ListBox1, 10);
  EXPECT_EQ(f.ListBox2->ItemIndex(), 2);
  EXPECT_EQ(f.Chosen().name, chosen);
  EXPECT_NE(f.Memo1->Text().find("\r\n"), std::string::npos);
  // For a person to look at, beside the test program.
  ClickLine(f.ListBox1, 0);
  std::error_code ec;
  // With the error code a failed read does not throw; the path is then empty and the picture goes
  // to the working directory.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  EXPECT_TRUE(platform::display::SaveWindowScreenshot(f.Handle(), (exe.parent_path() / "index-function.png").string()));
  // Nothing chosen: an empty name.
  f.ListBox2->SetItemIndex(-1);
  // Called by hand, since clearing the selection from code sends no click.
  f.ShowSelectedHelp();
  EXPECT_STREQ(f.Chosen().name, "");
  EXPECT_EQ(f.Chosen().maxArgs, 0);
}

}  // namespace
