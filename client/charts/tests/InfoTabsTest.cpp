#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "charts/tests/DrawViewFixture.h"
#include "marketdata/DataAgent.h"
#include "netclient/QuoteNotify.h"
#include "platform/gdi/DrawRecorder.h"
#include "platform/gdi/TestFont.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Grids.h"
#include "platform/win/DisplayInput.h"

using drawfix::Key;
using drawfix::kFut;
using drawfix::kOpt;
using platform::gdi::DrawRecorder;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255), kFrame = RGB(255, 0, 0), kCaption = RGB(0, 0, 255);

// The main window stand-in with the view menu's "走势图优先(&M)".
class TrendFrame : public panetest::FrameStandIn {
 public:
  // The flag decides whether an option asked for from the list opens as an intraday or a K-line
  // chart.
  bool TrendFirst() override { return trendFirst; }
  bool trendFirst = false;
};

// The main window's end of 2026: what arrived, in order.
class MainWindow : public TForm {
 public:
  explicit MainWindow(TComponent *owner) : TForm(owner) {}
  void WndProc(TMessage &message) override {
    // Kept before the form handles it. The second parameter is the address of a record, so a test
    // compares the pointer and then reads the record itself.
    if (message.Msg == WM_QUOTE_NOTIFY) got.push_back({message.WParam, message.LParam});
    TForm::WndProc(message);
  }
  std::vector<std::pair<WPARAM, LPARAM>> got;
};

class InfoTabs : public drawfix::DrawViewTest {
 protected:
  void SetUp() override {
    DrawViewTest::SetUp();
    ThemeColors[13] = kFrame;
    ThemeColors[29] = kCaption;
    // Each entry needs a colour of its own, so that a check on one cannot pass with another. RGB
    // keeps the low byte: entry 32 gives 320 - 256 = 64 and entry 30 gives 44, still different
    // from 180 to 220.
    for (int i : {18, 19, 20, 21, 22, 30, 32}) ThemeColors[i] = RGB(10 * i, 0, 0);
    mainWindow_ = new MainWindow(Application);
    trend_.window = mainWindow_->Handle();
    SetViewFrame(&trend_);
    OptionSortState = {};
  }
  void TearDown() override {
    OptionSortState = {};
    DrawViewTest::TearDown();
  }
  // A K-line chart of the first future on its option page.
  drawfix::TestChart *OnOptions() {
    drawfix::TestChart *chart = Open(Key(kFut, 0), kViewKLine, true, 400);
    // Tall enough that the grid below the quote box shows every option.
    chart->SetBounds(0, 0, 400, 600);
    Pump();
    // Found by caption, since the tabs and their positions differ between kinds of instrument: a
    // future has it third, an option has another set.
    const int tab = chart->TabChooser->Tabs()->IndexOf("权");
    EXPECT_GE(tab, 0);
    chart->TabChooser->SetTabIndex(tab);
    Pump();
    return chart;
  }
  // Presses and releases twice on the middle of a cell. The clock is moved only after both pairs,
  // so that the two presses count as one double click and two calls in a row do not run together.
  void DoubleClick(TStringGrid *grid, int col, int row) {
    const RECT cell = grid->CellRect(col, row);
    const POINT at{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    for (int i = 0; i < 2; ++i) {
      platform::InjectMouse(grid->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
      platform::InjectMouse(grid->Handle(), WM_LBUTTONUP, 0, at);
    }
    Pump();
    clock_.Advance(1000);  // the next press is a new click
  }
  // The texts the grid draws in a repaint.
  static DrawRecorder Repaint(TStringGrid *grid) {
    // Declared before the scope so that it outlives the recording. UpdateWindow paints at once,
    // while the scope is still open; a paint left to the queue would be missed.
    DrawRecorder recorder;
    platform::gdi::ScopedDrawRecording scope(recorder);
    grid->Invalidate();
    UpdateWindow(grid->Handle());
    return recorder;
  }
  static std::vector<uint16_t> Order(const drawfix::TestChart *chart) {
    std::vector<uint16_t> out;
    for (const STKPTR &k : chart->optionList) out.push_back(k.index);
    return out;
  }

  TrendFrame trend_;
  MainWindow *mainWindow_ = nullptr;
  platform::gdi::ScopedTestFont font_;
};

TEST_F(InfoTabs, TabsAreSixPixelsABytePlusTwentyFour) {
  drawfix::TestChart *chart = Open(Key(kFut, 0), kViewIntraday);
  RECT first{};
  ASSERT_TRUE(chart->TabChooser->GetItemRect(0, first));
  // One character counts as two bytes: 2 x 6 + 24 = 36. The two characters below make 4 x 6 + 24 =
  // 48.
  EXPECT_EQ(first.right - first.left, 36);  // "笔"
  int width = 0;
  TDrawView::TabChooserMeasureTab("价格", width);
  EXPECT_EQ(width, 48);
}

TEST_F(InfoTabs, ATabIsDrawnByItsPixels) {
  drawfix::TestChart *chart = Open(Key(kFut, 0));
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 120, 20);
  SelectObject(dc, bitmap);
  struct Case {
    int left;
    bool selected, hot;
  };
  // The tab at 0 has no room for a left foot outside it, so the selected shape is tried both there
  // and at 40. Plain and hot tabs differ from each other in the caption's height.
  for (const Case &c : {Case{0, true, false}, Case{40, true, false}, Case{40, false, false}, Case{40, false, true}}) {
    SCOPED_TRACE(std::to_string(c.left) + (c.selected ? " selected" : "") + (c.hot ? " hot" : ""));
    RECT all{0, 0, 120, 20};
    // Painted anew for each case, which removes the last tab's pixels and restores the strip's
    // line at y = 0.
    chart->TabChooserDrawBackGround(nullptr, dc, &all);
    const int l = c.left, t = 0, r = l + 36, b = 16;
    RECT tab{l, t, r, b};
    DrawRecorder recorder;
    // Attached around the item alone, so the caption found is the tab's own, and detached before
    // the recorder goes out of scope.
    platform::gdi::AttachRecorder(dc, &recorder);
    chart->TabChooserDrawItem(nullptr, dc, &tab, "笔", c.selected, c.hot);
    platform::gdi::AttachRecorder(dc, nullptr);
    auto at = [&](int x, int y) { return GetPixel(dc, x, y); };
    // The right edge always, from t + 2 to b - 2 (its end excluded).
    EXPECT_EQ(at(r, t + 2), kFrame);
    EXPECT_EQ(at(r, b - 3), kFrame);
    EXPECT_EQ(at(r, t + 1), kWhite);
    if (c.selected) {
      // The bottom edge is inset where the corner is cut. For the tab at 40, r is 76: the edge
      // covers x = 42 to 74 at y = 15, and the corner steps up through (75, 14) to the right edge
      // ending at (76, 13).
      const int bottomFrom = l == 0 ? l + 1 : l + 2;
      EXPECT_EQ(at(r + 1, t), kWhite) << "the strip's line is erased over the tab";
      EXPECT_EQ(at(l == 0 ? 0 : l - 1, t), kWhite);
      EXPECT_EQ(at(r + 2, t), kFrame) << "up to r + 2, excluded";
      EXPECT_EQ(at(bottomFrom, b - 1), kFrame);
      EXPECT_EQ(at(bottomFrom - 1, b - 1), kWhite);
      EXPECT_EQ(at(r - 2, b - 1), kFrame);
      EXPECT_EQ(at(r - 1, b - 1), kWhite);
      EXPECT_EQ(at(r + 1, t + 1), kFrame);
      EXPECT_EQ(at(r - 1, b - 2), kFrame);
      EXPECT_EQ(at(l == 0 ? l : l + 1, b - 2), kFrame);
      // At left 0 these pixels would lie at x = -1, outside the bitmap.
      if (l > 0) {
        EXPECT_EQ(at(l - 1, t + 1), kFrame);
        EXPECT_EQ(at(l, b - 2), kWhite);
      }
    } else {
      EXPECT_EQ(at(l + 10, t), kFrame) << "the strip's line stays";
      EXPECT_EQ(at(l + 2, b - 1), kWhite);
      EXPECT_EQ(at(r + 1, t + 1), kWhite);
      EXPECT_EQ(at(l - 1, t + 1), kWhite);
    }
    const platform::gdi::DrawRecord *caption = recorder.FindText("笔");
    ASSERT_NE(caption, nullptr) << recorder.Dump();
    EXPECT_EQ(caption->textColor, kCaption);
    // A selected or hot caption sits one pixel higher than a plain one.
    EXPECT_EQ(caption->rect.top, t + (c.selected || c.hot ? 2 : 3));
    EXPECT_EQ(caption->flags & (DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS),
              static_cast<UINT>(DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS));
  }
  // The device context goes first, because a bitmap still selected into one cannot be deleted.
  DeleteDC(dc);
  DeleteObject(bitmap);
}

TEST_F(InfoTabs, EachTabShowsItsPageAndThePriceBoxSubscribesOnce) {
  drawfix::TestChart *chart = Open(Key(kFut, 0), kViewIntraday);  // "笔", "价", "权"
  // One digit per control in the order listed. "01100" is the message page with the tick grid on
  // it, "01001" the same page with the option grid, and "10000" the price box alone.
  auto shown = [&] {
    std::string s;
    for (TControl *c : std::initializer_list<TControl *>{chart->PriceVolume, chart->MsgPage, chart->StringGrid1,
                                                         chart->PaintBox1, chart->StringGrid2})
      s += c->Visible() ? '1' : '0';
    return s;
  };
  EXPECT_EQ(shown(), "01100") << "a new chart starts on the tick list";
  EXPECT_EQ(chart->tickSlot, -1);
  // Set by hand to show that changing the tab clears it.
  chart->tickListBrowsing = true;
  chart->TabChooser->SetTabIndex(1);
  EXPECT_EQ(shown(), "10000");
  EXPECT_FALSE(chart->tickListBrowsing);
  // The first visit to the price box subscribes. The second must reuse this slot and leave one
  // window on the agent, and closing must release it exactly once.
  const int slot = chart->tickSlot;
  ASSERT_NE(slot, -1);
  EXPECT_EQ(chart->PriceVolume->Height(), chart->Panel1->Height() - chart->TabChooser->Height());
  chart->TabChooser->SetTabIndex(2);
  EXPECT_EQ(shown(), "01001");
  chart->TabChooser->SetTabIndex(0);
  EXPECT_EQ(shown(), "01100");
  chart->TabChooser->SetTabIndex(1);
  EXPECT_EQ(chart->tickSlot, slot);
  EXPECT_EQ(GetDataAgent(slot)->windowCount, 1u);
  Close(chart);
  EXPECT_EQ(std::count(chart->released.begin(), chart->released.end(), slot), 1);

  drawfix::TestChart *option = Open(Key(kOpt, 0));  // "笔", "资"
  option->TabChooser->SetTabIndex(1);
  EXPECT_EQ(std::string() + (option->PriceVolume->Visible() ? '1' : '0') + (option->MsgPage->Visible() ? '1' : '0') +
                (option->StringGrid1->Visible() ? '1' : '0') + (option->PaintBox1->Visible() ? '1' : '0') +
                (option->StringGrid2->Visible() ? '1' : '0'),
            "01010");
}

TEST_F(InfoTabs, APressOnATabActivatesThePaneAndSelectsIt) {
  drawfix::TestChart *chart = Open(Key(kFut, 0), kViewIntraday);
  page_->Log.clear();
  RECT second{};
  ASSERT_TRUE(chart->TabChooser->GetItemRect(1, second));
  platform::InjectMouse(chart->TabChooser->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, POINT{second.left + 5, 8});
  platform::InjectMouse(chart->TabChooser->Handle(), WM_LBUTTONUP, 0, POINT{second.left + 5, 8});
  Pump();
  EXPECT_EQ(chart->TabChooser->TabIndex(), 1);
  EXPECT_TRUE(chart->PriceVolume->Visible());
  EXPECT_TRUE(chart->Active);
  Close(chart);  // gives the tick series back
}

TEST_F(InfoTabs, HeaderDoubleClicksSortUpThenDownWithOptionsWithoutPricesLast) {
  Real(Key(kOpt, 0)).last = 300;
  Real(Key(kOpt, 2)).last = 100;
  drawfix::TestChart *chart = OnOptions();
  TStringGrid *grid = chart->StringGrid2;
  ASSERT_TRUE(grid->Visible());
  struct Step {
    bool ascending;
    const char *title;
    std::vector<uint16_t> order;
  };
  // The steps build on each other: the first double click starts ascending, the second turns the
  // order round. Option 1 has no price and stays last both ways; sorted as a zero it would lead
  // the ascending list.
  for (const Step &s : {Step{true, "价格↑", {2, 0, 1}}, Step{false, "价格↓", {0, 2, 1}}}) {
    DoubleClick(grid, 1, 0);
    EXPECT_EQ(OptionSortState.column, 1);
    EXPECT_EQ(OptionSortState.ascending, s.ascending);
    EXPECT_EQ(Order(chart), s.order);
    const DrawRecorder drawn = Repaint(grid);
    const platform::gdi::DrawRecord *title = drawn.FindText(s.title);
    ASSERT_NE(title, nullptr) << drawn.Dump();
    EXPECT_EQ(title->textColor, ThemeColors[22]);
    const platform::gdi::DrawRecord *other = drawn.FindText("涨跌");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->textColor, ThemeColors[21]);
    // The lookup compares whole texts, so the title with its arrow does not count as the bare one.
    EXPECT_EQ(drawn.FindText("价格"), nullptr);
  }
  DoubleClick(grid, 2, 0);  // another column starts ascending
  EXPECT_EQ(OptionSortState.column, 2);
  EXPECT_TRUE(OptionSortState.ascending);
}

TEST_F(InfoTabs, RowsShowPricesChangesAndRatiosOrDashes) {
  Real(Key(kOpt, 0)).last = 300;
  Real(Key(kOpt, 0)).preClose = 200;
  Real(Key(kOpt, 1)).last = 150;
  // Without a previous close there is no base for a change or a ratio, so both are dashes although
  // the price shows. Option 0 has one: 300 - 200 = 100 gives 1.00, and 100 / 200 gives 50.00.
  Real(Key(kOpt, 1)).preClose = 0;
  OptionSortState = {0, true};  // 购一, 购三, 购二 by name bytes
  drawfix::TestChart *chart = OnOptions();
  ASSERT_EQ(chart->optionList.size(), 3u);
  const DrawRecorder drawn = Repaint(chart->StringGrid2);
  std::vector<std::string> texts;
  for (const platform::gdi::DrawRecord *t : drawn.Texts()) texts.push_back(t->text);
  // Takes the three texts drawn right after the name, which relies on a row's cells being painted
  // from left to right. A missing name or too few texts gives an empty list, which fails the
  // comparison.
  auto row = [&](const char *name) {
    auto at = std::find(texts.begin(), texts.end(), name);
    if (at == texts.end() || texts.end() - at < 4) return std::vector<std::string>{};
    return std::vector<std::string>(at + 1, at + 4);
  };
  EXPECT_EQ(row("购一"), (std::vector<std::string>{"3.00", "1.00", "50.00"})) << drawn.Dump();
  EXPECT_EQ(row("购二"), (std::vector<std::string>{"1.50", "---", "---"}));
  EXPECT_EQ(row("购三"), (std::vector<std::string>{"---", "---", "---"}));
  const platform::gdi::DrawRecord *up = drawn.FindText("3.00");
  ASSERT_NE(up, nullptr);
  EXPECT_EQ(up->textColor, ThemeColors[20]);
}

TEST_F(InfoTabs, TheFirstRowDoubleClickArmsTheListTheSecondAsksForTheChart) {
  for (bool trendFirst : {true, false}) {
    SCOPED_TRACE(trendFirst ? "trend first" : "K-line");
    trend_.trendFirst = trendFirst;
    drawfix::TestChart *chart = OnOptions();
    TStringGrid *grid = chart->StringGrid2;
    mainWindow_->got.clear();
    // Row 0 is the header, so grid row 2 is entry 1 of the option list. This double click selects
    // the row and sends nothing.
    DoubleClick(grid, 1, 2);
    EXPECT_TRUE(chart->tickListBrowsing);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_TRUE(mainWindow_->got.empty());
    grid->Invalidate();
    UpdateWindow(grid->Handle());
    const RECT chosen = grid->CellRect(0, 2);
    HDC dc = GetDC(grid->Handle());
    EXPECT_EQ(GetPixel(dc, chosen.left + 1, chosen.top + 5), ThemeColors[32]) << "the chosen row is framed";
    EXPECT_EQ(GetPixel(dc, chosen.left + 5, chosen.bottom - 1), ThemeColors[32]);
    EXPECT_NE(GetPixel(dc, chosen.left + 5, chosen.bottom - 3), ThemeColors[32]);
    ReleaseDC(grid->Handle(), dc);
    DoubleClick(grid, 1, 2);
    const auto posted = mainWindow_->got;
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].first, 0u);
    // The message carries the address of this shared record, so its contents are checked before
    // another request can fill it again.
    const VIEW_ATTR_15 &record = TDrawView::OptionChartRecord();
    EXPECT_EQ(posted[0].second, reinterpret_cast<LPARAM>(&record));
    EXPECT_EQ(record.kind, trendFirst ? kViewIntraday : kViewKLine);
    const STKPTR option = chart->optionList[1];
    EXPECT_EQ(record.stock.market, option.market);
    EXPECT_EQ(record.stock.index, option.index);
    // A press on the header lets the list go: the next row double click arms it again.
    platform::InjectMouse(grid->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, POINT{5, 5});
    platform::InjectMouse(grid->Handle(), WM_LBUTTONUP, 0, POINT{5, 5});
    Pump();
    clock_.Advance(1000);
    EXPECT_FALSE(chart->tickListBrowsing);
  }
}

}  // namespace
