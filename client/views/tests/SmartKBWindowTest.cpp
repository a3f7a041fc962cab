/*
 * Drives the keyboard search window as a user would and checks what it chooses, what it draws and
 * how it sizes itself. SetUp fills the global hot key and page tables and two in-memory markets
 * with a few known rows, then builds the window over them; TearDown puts the tables back. Tests of
 * the open window queue their input with WhenShown before calling Open, because Open returns once
 * the window has closed, and then read the outcome from kb_. The remaining tests skip Open and
 * work the edit and the grid directly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/HotKeys.h"
#include "platform/gdi/DrawRecorder.h"
#include "views/PageIndex.h"
#include "views/TSmartKB.h"
#include "views/tests/PaneFixture.h"
#include "views/tests/SearchMarkets.h"

namespace {

using panetest::PaneTest;

class Indicators : public IndicatorCatalog {
 public:
  int Count() const override { return 1; }
  const char *Name(int) const override { return name; }  // the library's 16-byte field
  char name[16] = ".IND";
  const char *Description(int) const override { return "指标说明"; }
};

// Records each delivery as a line of text, so one vector comparison checks which call was made,
// with what arguments, and that no other call came with it.
class Target : public SearchChoiceTarget {
 public:
  std::vector<std::string> calls;
  void RunCommand(int id) override { calls.push_back("command " + std::to_string(id)); }
  void OpenPage(int index) override { calls.push_back("page " + std::to_string(index)); }
  void ShowIndicator(const char *name) override { calls.push_back(std::string("indicator ") + name); }
  void ShowInstrument(const STKPTR &key, int16_t kind) override {
    calls.push_back("instrument " + std::to_string(key.market) + "," + std::to_string(key.index) + " in " +
                    std::to_string(kind));
  }
};

class SmartKBWindow : public PaneTest {
 protected:
  void SetUp() override {
    PaneTest::SetUp();
    std::memcpy(savedKeys_, HotKeyTable, sizeof savedKeys_);
    // Cleared as well as saved, since a leftover key or page would shift the row numbers the tests
    // count on.
    std::memset(HotKeyTable, 0, sizeof HotKeyTable);
    savedPages_ = Pages();
    Pages() = PageTable{};
    Pages().count = 1;
    std::strcpy(Pages().entries[0].name, "首页");
    SetKey(7, 1, "6");
    SetKey(9, 2, ".1");
    markets_.Add(1000, 0, {{"600001", "浦发", ""}, {"600002", "上二", ""}});
    markets_.Add(2100, 1, {{"cu0801", "铜0801", "cu0801"}, {"cu08", "铜08", "cu08"}});
    kb_ = new TSmartKB(main_);
    kb_->search.indicators = &indicators_;
    main_->SetBounds(100, 50, 800, 600);
  }
  void TearDown() override {
    std::memcpy(HotKeyTable, savedKeys_, sizeof savedKeys_);
    Pages() = savedPages_;
    PaneTest::TearDown();
  }
  // The command id is the entry plus one, so a mix-up of the two shows: for entry 7 chosenValue
  // holds 7, while the target gets command 8.
  void SetKey(int entry, int row, const char *text) {
    HotKeyTable[entry].displayRow = static_cast<int16_t>(row);
    HotKeyTable[entry].commandId = static_cast<uint16_t>(entry + 1);
    HotKeyTable[entry].flags = kHotKeyEnter;
    std::strcpy(HotKeyTable[entry].keyText, text);
    std::strcpy(HotKeyTable[entry].commandName, "日线");
  }
  // What the user does once the window shows: characters, then keys.
  void WhenShown(const std::string &chars, std::vector<WORD> keys) {
    // Both lists are captured by copy, as the handler runs after WhenShown has returned. The
    // messages are posted, so they wait in the queue until the open window's loop takes them in
    // this order.
    kb_->OnShow = [this, chars, keys](TObject *) {
      HWND edit = kb_->Edit1->Handle();
      for (char c : chars) PostMessageA(edit, WM_CHAR, static_cast<uint8_t>(c), 0);
      for (WORD k : keys) PostMessageA(edit, WM_KEYDOWN, k, 0);
    };
  }
  // 0x1001 is the view kind handed in; it comes back in viewAttr.kind and as the decimal 4097 in
  // ShowInstrument.
  bool Open(char first) {
    RECT main{main_->Left(), main_->Top(), main_->Left() + main_->Width(), main_->Top() + main_->Height()};
    return OpenKeyboardSearch(kb_, main, first, 0x1001);
  }

  searchtest::SearchMarkets markets_;
  Indicators indicators_;
  TSmartKB *kb_ = nullptr;
  HotKeyEntry savedKeys_[kHotKeyTableSize];
  PageTable savedPages_;
};

TEST_F(SmartKBWindow, TypedCodeRunsItsCommand) {
  WhenShown("", {VK_RETURN});
  // Drops what was logged while the fixture was built, so the comparison below sees just the
  // Suspend pair of this Open.
  frame_.Log.clear();
  ASSERT_TRUE(Open('6'));
  EXPECT_EQ(kb_->resultAction, kSearchRunCommand);
  EXPECT_EQ(kb_->chosenKind, kSearchHotKey);
  EXPECT_EQ(kb_->chosenValue, 7);
  EXPECT_EQ(kb_->viewAttr.kind, 0x1001);
  EXPECT_EQ(kb_->Edit1->Text(), "");
  EXPECT_EQ(frame_.Log, (std::vector<std::string>{"Suspend+", "Suspend-"}));
  EXPECT_FALSE(frame_.dialogShowing);
  // Bottom-right corner of the main window; fitting keeps the right edge.
  EXPECT_EQ(kb_->Left() + kb_->Width(), 100 + 800 - 3);
  EXPECT_EQ(kb_->Top() + kb_->Height(), 50 + 600 - 19);
}

TEST_F(SmartKBWindow, ChoicesReachTheirTarget) {
  // "." lists the hot key .1, then .IND, then page .0, with the first row selected, so one Down
  // reaches the indicator and two reach the page. "cu08" equals the code at index 1 of market 1,
  // which puts it ahead of cu0801.
  struct Case {
    char first;
    const char *rest;
    std::vector<WORD> keys;
    std::vector<std::string> calls;
  } cases[] = {
      {'6', "", {VK_RETURN}, {"command 8"}},
      {'.', "", {VK_DOWN, VK_RETURN}, {"indicator .IND"}},
      {'.', "", {VK_DOWN, VK_DOWN, VK_RETURN}, {"page 0"}},
      {'c', "u08", {VK_RETURN}, {"instrument 1,1 in 4097"}},
      {'6', "", {VK_ESCAPE}, {}},
  };
  for (const Case &c : cases) {
    WhenShown(c.rest, c.keys);
    // The return value is not checked, since the Escape case yields false; its empty call list
    // shows that a cancelled search delivers nothing.
    Open(c.first);
    Target target;
    DeliverSearchChoice(*kb_, target);
    EXPECT_EQ(target.calls, c.calls) << c.first << c.rest;
  }
}

TEST_F(SmartKBWindow, InstrumentAndEscape) {
  // "cu08": the exact contract first, Down selects the next row.
  WhenShown("u08", {VK_DOWN, VK_RETURN});
  ASSERT_TRUE(Open('c'));
  EXPECT_EQ(kb_->resultAction, kSearchShowView);
  EXPECT_EQ(kb_->chosenKind, kSearchInstrument);
  EXPECT_EQ(kb_->viewAttr.stock.market, 1);
  EXPECT_EQ(kb_->viewAttr.stock.index, 0);  // cu0801

  WhenShown("", {VK_ESCAPE});
  EXPECT_FALSE(Open('6'));
  EXPECT_FALSE(kb_->accepted);

  // A miss: one blank row, the grid disabled; Enter only clears the edit.
  WhenShown("z", {VK_RETURN, VK_ESCAPE});
  // Enter has no row to accept here, so the queued Escape is what closes the window; without it
  // Open would not return.
  EXPECT_FALSE(Open('z'));
  EXPECT_EQ(kb_->Edit1->Text(), "");
}

TEST_F(SmartKBWindow, EditHoldsEightCharacters) {
  kb_->Edit1->SetText("");
  // Perform hands each character straight to the control, with no window shown. The ninth, 4, is
  // refused, and the eight that stay match no row, hence the disabled grid below.
  for (char c : std::string("600001234")) kb_->Edit1->Perform(WM_CHAR, static_cast<uint8_t>(c), 0);
  EXPECT_EQ(kb_->Edit1->Text(), "60000123");
  EXPECT_FALSE(kb_->DrawGrid1->Enabled());
  EXPECT_EQ(kb_->DrawGrid1->RowCount(), 1);
  std::string first, second;
  kb_->RowTexts(0, first, second);
  EXPECT_EQ(first, " ");
  EXPECT_EQ(second, " ");

  kb_->Edit1->SetText("60");
  EXPECT_TRUE(kb_->DrawGrid1->Enabled());
  EXPECT_EQ(kb_->DrawGrid1->RowCount(), 2);  // the two instruments; "6" is shorter than the text
}

TEST_F(SmartKBWindow, CellColoursByKind) {
  HDC dc = CreateCompatibleDC(nullptr);
  kb_->DrawGrid1->Canvas()->SetHandle(dc);
  platform::gdi::DrawRecorder recorder;
  // Clearing before each draw makes Texts()[0] the text of the cell just drawn, not of an earlier
  // one.
  auto draw = [&](int col, int row, TGridDrawState state) {
    recorder.Clear();
    platform::gdi::ScopedDrawRecording on(recorder);
    kb_->DrawGrid1DrawCell(kb_->DrawGrid1, col, row, RECT{10, 20, 60, 38}, state);
  };
  auto fill = [&]() -> COLORREF {
    for (const auto &r : recorder.records)
      if (r.op == "FillRect") return r.brushColor;
    // Equals none of the expected colours, so a cell that was never filled fails the comparison.
    return CLR_INVALID;
  };
  struct Case {
    const char *text;
    int row;
    const char *first, *second;
    COLORREF secondColour;
  } cases[] = {
      {".", 0, ".1", "日线", RGB(255, 0, 0)},
      {".", 1, ".IND", "指标说明", RGB(0, 128, 0)},
      {".", 2, ".0", "页面:首页", RGB(0, 0, 0)},
      {"cu", 0, "cu0801", "铜0801", RGB(0, 0, 255)},
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(kb_->Search(c.text));
    draw(0, c.row, 0);
    EXPECT_EQ(fill(), RGB(255, 255, 255)) << c.first;
    ASSERT_FALSE(recorder.Texts().empty());
    EXPECT_EQ(recorder.Texts()[0]->text, c.first);
    EXPECT_EQ(recorder.Texts()[0]->textColor, RGB(0, 0, 0)) << c.first;
    // The text starts one pixel inside the cell's top left corner: 10 + 1 across and 20 + 1 down.
    EXPECT_EQ(recorder.Texts()[0]->points.at(0).x, 11);
    EXPECT_EQ(recorder.Texts()[0]->points.at(0).y, 21);
    draw(1, c.row, 0);
    EXPECT_EQ(recorder.Texts().at(0)->text, c.second);
    EXPECT_EQ(recorder.Texts()[0]->textColor, c.secondColour) << c.second;
    // Selection overrides the colour of the kind: the same grey and yellow are expected for all
    // four rows.
    draw(1, c.row, gdSelected);
    EXPECT_EQ(fill(), RGB(128, 128, 128));
    EXPECT_EQ(recorder.Texts().at(0)->textColor, RGB(255, 255, 0));
  }
  // The canvas has to let go of the DC before it is deleted, or it would keep a dead handle.
  kb_->DrawGrid1->Canvas()->SetHandle(nullptr);
  DeleteDC(dc);
}

TEST_F(SmartKBWindow, ColumnsFitTheirTexts) {
  kb_->SetBounds(300, 200, 400, 300);
  int right = kb_->Left() + kb_->Width();
  kb_->Edit1->SetText(".0");  // short texts: the least widths, each widened by 10 past its threshold
  EXPECT_EQ(kb_->DrawGrid1->ColWidths(0), 60);
  EXPECT_EQ(kb_->DrawGrid1->ColWidths(1), 101);
  EXPECT_EQ(kb_->DrawGrid1->ClientWidth(), 161);
  EXPECT_EQ(kb_->Edit1->Width(), kb_->DrawGrid1->Width());
  // The right edge stays at 300 + 400 = 700, so a change of width moves Left instead.
  EXPECT_EQ(kb_->Left() + kb_->Width(), right);
  EXPECT_EQ(kb_->ClientWidth(), kb_->DrawGrid1->Width());

  std::string longName(60, 'W');
  std::strcpy(Pages().entries[0].name, longName.c_str());
  HDC dc = CreateCompatibleDC(nullptr);
  TCanvas canvas;
  canvas.SetHandle(dc);
  // Measured with the window's own font, and with the same label prefix the row shows; otherwise
  // the width would not be comparable with the column.
  canvas.Font()->Assign(kb_->Font());
  int wide = canvas.TextWidth("页面:" + longName);
  canvas.SetHandle(nullptr);
  DeleteDC(dc);
  // Makes sure the text is wider than the least column width, so that the next check depends on
  // the text and not on the minimum.
  ASSERT_GT(wide, 101);
  kb_->Edit1->SetText(".");
  EXPECT_EQ(kb_->DrawGrid1->ColWidths(1), wide + 10);
  EXPECT_EQ(kb_->Left() + kb_->Width(), right);
}

}  // namespace
