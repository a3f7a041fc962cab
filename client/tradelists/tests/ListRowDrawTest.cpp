/*
 * Checks how the order, trade and position lists paint their rows, by recording the drawing calls
 * instead of comparing pixels. A test fills the fixture's stores, calls the lists' radio handlers
 * to build the rows, shows the form, and then paints one list into a recorder. Fills and texts are
 * looked up in that record by the row's rectangle, which is asked from the control itself. The
 * form must be shown before painting, since a hidden window gets no paint.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "platform/gdi/DrawRecorder.h"
#include "platform/win/WinCtlCommon.h"
#include "tradelists/TradingLists.h"
#include "tradelists/tests/ListsFixture.h"

namespace {

using controltest::Rgb;
using lists_test::Order;
using lists_test::Position;
using lists_test::Trade;
using platform::gdi::DrawRecord;

// Three list views, each on a white panel of its own, attached to one TradingLists over the stores
// of the base fixture.
class ListRows : public lists_test::ListsFixture {
 protected:
  void SetUp() override {
    ListsFixture::SetUp();
    form_->SetBounds(0, 0, 900, 560);
    const int heights[3] = {150, 150, 220};
    int top = 0;
    for (int i = 0; i < 3; ++i) {
      pages_[i] = new TPanel(form_);
      pages_[i]->SetParent(form_);
      pages_[i]->SetBounds(0, top, 900, heights[i]);
      pages_[i]->SetColor(RGB(255, 255, 255));
      views_[i] = new TListView(pages_[i]);
      views_[i]->SetParent(pages_[i]);
      // The list starts 27 pixels down and ends 2 above the panel's bottom: a panel of 150 holds a
      // list of 121, and 27 + 121 = 148.
      views_[i]->SetBounds(0, 27, 900, heights[i] - 29);
      top += heights[i];
    }
    lists_ = std::make_unique<TradingLists>(orders_, trades_, positions_);
    lists_->Attach(views_[0], views_[1], views_[2], pages_[0], pages_[1], pages_[2]);
    lists_->XPPushRadioButton4->SetChecked(true);  // every order
  }
  // The drawing calls of one paint of the list.
  std::vector<DrawRecord> Paint(TListView *list) {
    platform::gdi::DrawRecorder recorder;
    {
      platform::gdi::ScopedDrawRecording recording(recorder);
      // Marks the whole list as dirty, so that UpdateWindow paints all of it at once, before the
      // recording scope closes.
      InvalidateRect(list->Handle(), nullptr, TRUE);
      UpdateWindow(list->Handle());
    }
    return recorder.records;
  }
  static RECT RowRect(TListView *list, int i) {
    // The message reads the wanted part of the item from r.left; zero is LVIR_BOUNDS, the whole
    // row.
    RECT r{};
    SendMessageA(list->Handle(), LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    return r;
  }
  // The fill of the row's full rectangle.
  static const DrawRecord *RowFill(const std::vector<DrawRecord> &records, const RECT &row) {
    // Left and right must match as well as the top, which leaves out fills of single cells. The
    // pointer returned points into `records` and is good only as long as that vector.
    for (const DrawRecord &r : records)
      if (r.op == "FillRect" && r.rect.top == row.top && r.rect.left == row.left && r.rect.right == row.right)
        return &r;
    return nullptr;
  }
  static const DrawRecord *Text(const std::vector<DrawRecord> &records, const std::string &text, int top) {
    // The same text can stand in several rows, so the top edge tells which row is meant.
    for (const DrawRecord &r : records)
      if (r.op == "DrawText" && r.text == text && r.rect.top == top) return &r;
    return nullptr;
  }
  // The colour of that text drawn at that row, or "missing".
  static std::string Colour(const std::vector<DrawRecord> &records, const std::string &text, int top) {
    const DrawRecord *r = Text(records, text, top);
    return r ? Rgb(r->textColor) : "missing";
  }
  std::vector<std::string> Stripes(TListView *list) {
    const std::vector<DrawRecord> records = Paint(list);
    std::vector<std::string> out;
    for (int i = 0; i < list->Items()->Count(); ++i) {
      const DrawRecord *fill = RowFill(records, RowRect(list, i));
      // "none" marks a row without a full-width fill, so a missing stripe shows up in the
      // comparison.
      out.push_back(fill ? Rgb(fill->brushColor) : "none");
    }
    return out;
  }

  TPanel *pages_[3] = {};
  TListView *views_[3] = {};
  std::unique_ptr<TradingLists> lists_;
};

// The fills of even and odd row indexes, counted from 0.
const std::string kWhite = "255,255,255", kStripe = "245,245,245";

TEST_F(ListRows, StripesFollowTheRowIndexNotTheRecord) {
  orders_.Add(Order("1", "cu2406", '0', '0', 1));
  orders_.Add(Order("2", "cu2406", '1', '1', 1));
  lists_->OnOrderRadioClick(nullptr);
  ShowForm();
  EXPECT_EQ(Stripes(views_[0]), (std::vector<std::string>{kWhite, kStripe}));
  // The text in subitem 11 serves to recognise the record after it has moved.
  const std::string topRef = views_[0]->Items()->Item(0)->SubItems()->Strings(11);
  // A new order goes on top and shifts every record's stripe.
  orders_.Add(Order("3", "cu2406", '1', '1', 1));
  lists_->OnOrderRadioClick(nullptr);
  EXPECT_EQ(Stripes(views_[0]), (std::vector<std::string>{kWhite, kStripe, kWhite}));
  // The former top record is now at index 1, so its fill went from white to grey while the pattern
  // stayed with the rows.
  EXPECT_EQ(views_[0]->Items()->Item(1)->SubItems()->Strings(11), topRef);
}

TEST_F(ListRows, CellsSixPixelsInOnOneLineWithTheirColours) {
  orders_.Add(Order("1", "cu2406", '0', '0', 12));
  orders_.Add(Order("2", "cu2406", '1', '1', 3));
  orders_.Add(Order("3", "cu2406", '1', '3', 3));
  lists_->OnOrderRadioClick(nullptr);
  ShowForm();
  // The newest order is on top: row 0 is order 3, row 1 order 2 and row 2 order 1.
  const std::vector<DrawRecord> records = Paint(views_[0]);
  const RECT top = RowRect(views_[0], 0);
  // The sell close-today on top: green direction, blue offset.
  const DrawRecord *sell = Text(records, "　卖", top.top);
  ASSERT_NE(sell, nullptr) << platform::gdi::DrawRecorder{records}.Dump();
  EXPECT_EQ(Rgb(sell->textColor), "0,127,0");
  // The left edge of column 2 is the sum of the two widths before it. A column from 100 to 160
  // would have its text between 106 and 154.
  const int left2 = views_[0]->Columns()->Items(0)->Width() + views_[0]->Columns()->Items(1)->Width();
  EXPECT_EQ(sell->rect.left, left2 + 6);
  EXPECT_EQ(sell->rect.right, left2 + views_[0]->Columns()->Items(2)->Width() - 6);
  EXPECT_EQ(sell->rect.bottom, top.bottom);
  // DT_RIGHT is in the mask but not in the expected value, so the test also fails if this column
  // is right-aligned.
  EXPECT_EQ(sell->flags & (DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_RIGHT),
            static_cast<UINT>(DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS));
  EXPECT_EQ(Colour(records, "转今", top.top), "0,0,255");
  const RECT second = RowRect(views_[0], 1), third = RowRect(views_[0], 2);
  EXPECT_EQ(Colour(records, "转让", second.top), "210,0,210");
  EXPECT_EQ(Colour(records, "买　", third.top), "255,0,0");
  EXPECT_EQ(Colour(records, "订立", third.top), "0,0,0");
  // The volume column is right-aligned; hidden columns draw nothing.
  ASSERT_NE(Text(records, "12", third.top), nullptr);
  EXPECT_TRUE(Text(records, "12", third.top)->flags & DT_RIGHT);
  // A column of width 0 at x would have its text from x + 6 to x - 6, a left edge 12 beyond the
  // right one; that is the shape looked for here.
  for (const DrawRecord &r : records) EXPECT_FALSE(r.op == "DrawText" && r.rect.left >= r.rect.right + 12) << r.text;
}

TEST_F(ListRows, SelectedRowsByFocusAndTheFocusRectangle) {
  for (const char *ref : {"1", "2", "3"}) orders_.Add(Order(ref, "cu2406", '0', '0', 1));
  lists_->OnOrderRadioClick(nullptr);
  ShowForm();
  // Selection and item focus are set separately: the first decides the fill, the second where the
  // focus rectangle goes. Row 1 would otherwise have the grey stripe.
  views_[0]->Items()->Item(1)->SetSelected(true);
  views_[0]->Items()->Item(1)->SetFocused(true);
  // The highlight colours also need the keyboard focus on the list itself, which the second half
  // of the test takes away.
  SetFocus(views_[0]->Handle());
  std::vector<DrawRecord> records = Paint(views_[0]);
  const RECT row = RowRect(views_[0], 1);
  ASSERT_NE(RowFill(records, row), nullptr);
  EXPECT_EQ(Rgb(RowFill(records, row)->brushColor), Rgb(GetSysColor(COLOR_HIGHLIGHT)));
  EXPECT_EQ(Colour(records, "买　", row.top), Rgb(GetSysColor(COLOR_HIGHLIGHTTEXT)))
      << "no cell colours while selected with the focus";
  int focusRects = 0;
  for (const DrawRecord &r : records)
    if (r.op == "DrawFocusRect") {
      ++focusRects;
      EXPECT_EQ(r.rect.top, row.top);
      EXPECT_EQ(r.rect.right, row.right);
    }
  EXPECT_EQ(focusRects, 1);
  // Without the focus: the button face, the window text, the cell colours
  // of an unselected row stay.
  auto *elsewhere = new TEdit(form_);
  elsewhere->SetParent(form_);
  elsewhere->SetBounds(0, 0, 40, 20);
  SetFocus(elsewhere->Handle());
  // If the focus had not moved, the next paint would only repeat the state tested above.
  ASSERT_NE(GetFocus(), views_[0]->Handle());
  records = Paint(views_[0]);
  EXPECT_EQ(Rgb(RowFill(records, row)->brushColor), Rgb(GetSysColor(COLOR_BTNFACE)));
  EXPECT_EQ(Colour(records, "买　", row.top), "255,0,0");
  // The volume has no colour of its own, so it takes the row's text colour, here that of the
  // window.
  EXPECT_EQ(Colour(records, "1", row.top), Rgb(GetSysColor(COLOR_WINDOWTEXT)));
}

TEST_F(ListRows, PositionColoursAndAScreenshotOfTheThreeLists) {
  orders_.Add(Order("101", "cu2406", '1', '1', 2));
  orders_.Add(Order("102", "a1405", '0', '0', 5, 5, '0'));
  orders_.Add(Order("103", "cu2406", '1', '3', 1, 0, '5'));
  trades_.Add(Trade("102", "a1405", '0', '0', 2, 4120, "09:31:05", "T1"));
  trades_.Add(Trade("102", "a1405", '0', '0', 3, 4121, "09:31:06", "T2"));
  trades_.Add(Trade("90", "cu2406", '1', '0', 1, 3530, "09:40:00", "T3"));
  InvestorPosition_Lite older = Position("cu2406", '2', 3, 1, 3500), today = Position("cu2406", '2', 2, 2, 3530),
                        shortRow = Position("a1405", '3', 4, 0, 4125);
  // The key ties a position to its quote: both cu2406 rows share quote 0, and the a1405 row uses
  // quote 1.
  older.Key = today.Key = KeyOf(0);
  shortRow.Key = KeyOf(1);
  for (const auto &p : {older, today, shortRow}) positions_.Add(p);
  // Quote prices are whole numbers here: 35200 stands for 3520.0, the price in the profit worked
  // out below.
  Quote(0).last = 35200;
  Quote(1).last = 412200;
  lists_->RecalcFrozenVolumes();
  lists_->OnOrderRadioClick(nullptr);
  lists_->OnTradeRadioClick(nullptr);
  lists_->XPPushRadioButton1Click(nullptr);
  ShowForm();
  const std::vector<DrawRecord> records = Paint(views_[2]);
  const int r0 = RowRect(views_[2], 0).top, r1 = RowRect(views_[2], 1).top, r2 = RowRect(views_[2], 2).top;
  EXPECT_EQ(Colour(records, "昨仓", r0), "210,0,210");
  EXPECT_EQ(Colour(records, "今仓", r1), "0,0,255");
  EXPECT_EQ(Colour(records, "-", r2), "0,0,0");
  EXPECT_EQ(Colour(records, "　卖", r2), "0,127,0");
  EXPECT_EQ(Colour(records, "300", r0), "255,0,0");  // (3520 - 3500) x 3 x 5
  // (3520 - 3530) x 2 x 5 = -100: a loss is green, as the gain above is red.
  EXPECT_EQ(Colour(records, "-100", r1), "0,127,0");
  // For a person to look at, beside the test program.
  std::error_code ec;
  // Finds the running test program through Linux's /proc. The error code keeps a failed lookup
  // from throwing.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  EXPECT_TRUE(platform::display::SaveWindowScreenshot(form_->Handle(), (exe.parent_path() / "trade-lists.png").string()));
}

}  // namespace
