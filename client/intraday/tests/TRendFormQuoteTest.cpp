// The intraday chart view's quote line in the title strip, its progress
// bar and its data window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TRendFormFixture.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "platform/gdi/DrawRecorder.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

using namespace rendtest;
using platform::gdi::DrawRecorder;
using platform::gdi::ScopedDrawRecording;

namespace {

const STKPTR kFuture = Key(1, 0);  // CF IF1005: unit 10, 1 decimal
const STKPTR kStock = Key(0, 0);   // SH 600000: unit 1000, 2 decimals

// The quotes of both instruments are seeded before a view opens. The future gets quote fields
// only, while the stock also gets a minute file, because the data window test needs plotted minute
// points.
class RendQuoteTest : public RendTest {
 protected:
  void SetUp() override {
    RendTest::SetUp();
    STKREAL &r = intraday_test::Real(kFuture);
    // The last and opening prices are written after this call, so its values cannot replace them.
    // 30300 against the reference 30000 is what gives +1.00% in the title.
    intraday_test::SetTraded(kFuture, 30000, 29900, 30500);
    r.last = 30300;
    r.open = 30100;
    const PackedTickTime t = MakePackedTickTime(3, 10, 10, 30, 5);
    // The packed time is stored low byte first, and only two bits of the third byte are kept, so
    // 18 bits reach the record. The title's [10:30:05] comes from them.
    r.time[0] = static_cast<uint8_t>(t);
    r.time[1] = static_cast<uint8_t>(t >> 8);
    r.time[2] = static_cast<uint8_t>((t >> 16) & 0x3);
    intraday_test::SetTraded(kStock, 10000, 9800, 10200);
    WriteMinutes("SH", "600000", {10000, 10100, 10050}, 10000);
  }
  // Returns the strings in drawing order. The line is drawn as caption and value pairs, so an even
  // index is a caption and the odd one after it is its value: 8 is the reference's caption and 9
  // its price.
  static std::vector<std::string> TitleTexts(TestRend *view) {
    DrawRecorder recorder;
    {
      ScopedDrawRecording on(recorder);
      view->PaintQuoteTitle(0, nullptr);
    }
    std::vector<std::string> out;
    for (const auto *r : recorder.Texts()) out.push_back(r->text);
    return out;
  }
  static void SetClassCode(const STKPTR &key, uint8_t code) {
    GetMarketData(key.market)->GetClassInfo(GetStockInfo(key))->code = code;
  }
};

TEST_F(RendQuoteTest, TheQuoteLineShowsTheLastTradeAndTheReference) {
  TestRend *view = Open(kFuture);
  const std::vector<std::string> texts = TitleTexts(view);
  const std::vector<std::string> expected = {"[10:30:05] 最新:", "3030.0 +1.00%", "今开:", "3010.0", "最高:",
                                             "3050.0", "最低:", "2990.0", "昨结:", "3000.0"};
  EXPECT_EQ(texts, expected);

  // The reference decides the caption; without one the change is left out.
  struct Case {
    // Codes 100 and 150 give the settlement caption, 130 and 200 the close caption, so the choice
    // does not follow from a single threshold.
    uint8_t code;
    const char *caption;
  } cases[] = {{150, "昨结:"}, {130, "昨收:"}, {200, "昨收:"}, {100, "昨结:"}};
  for (const Case &c : cases) {
    SetClassCode(kFuture, c.code);
    EXPECT_EQ(TitleTexts(view)[8], c.caption) << int(c.code);
  }
  STKREAL &r = intraday_test::Real(kFuture);
  // Both references are cleared so that whichever one the class selects is zero. A zero price is
  // drawn as dashes, and the percentage is dropped rather than divided by zero.
  r.preClose = r.preSettle = 0;
  r.low = 0;
  std::vector<std::string> bare = TitleTexts(view);
  EXPECT_EQ(bare[1], "3030.0");
  EXPECT_EQ(bare[7], "---");
  EXPECT_EQ(bare[9], "---");
  r.last = 0;
  EXPECT_EQ(TitleTexts(view)[1], "---");
}

TEST_F(RendQuoteTest, TheQuoteLineWaitsForTheSeriesAndGivesWayToThePanel) {
  TestRend *view = Open(kFuture, 0, 0, 700, 400, true);
  ASSERT_TRUE(view->Panel1->Visible());
  EXPECT_TRUE(TitleTexts(view).empty());
  view->N5Click(view->N5);
  EXPECT_FALSE(TitleTexts(view).empty());
  // The message carries the percentage in wParam and the agent's slot in lParam. At 40 the series
  // is unfinished, so the title stays empty even with the panel hidden.
  SendMessageA(view->Handle(), WM_AGENT_DATA, 40, view->quoteSlot);
  EXPECT_TRUE(TitleTexts(view).empty());

  // The progress bar: 40 % of the chart's width in COLOR33, its text in COLOR01.
  DrawRecorder recorder;
  {
    ScopedDrawRecording on(recorder);
    view->PaintProgress(nullptr);
  }
  const auto *label = recorder.FindText("40%");
  ASSERT_NE(label, nullptr);
  // The theme array counts from zero, so COLOR01 is element 0 and COLOR33 is element 32.
  EXPECT_EQ(label->textColor, ThemeColors[0]);
  bool bar = false;
  // The panel is hidden, so the chart has the full 700 pixels and 40 % of it is 280. A rectangle's
  // right and bottom edges are exclusive: pixel 279 is filled and pixel 280 is not.
  for (const auto &d : recorder.records) bar = bar || (d.op == "FillRect" && d.rect.right == 280 && d.rect.bottom == 18);
  EXPECT_TRUE(bar) << recorder.Dump();
  HDC window = GetDC(view->Handle());
  EXPECT_EQ(GetPixel(window, 279, 17), ThemeColors[32]);
  EXPECT_NE(GetPixel(window, 280, 17), ThemeColors[32]);
  ReleaseDC(view->Handle(), window);
  SendMessageA(view->Handle(), WM_AGENT_DATA, 0, view->quoteSlot);
  EXPECT_EQ(view->progress, 100);
  EXPECT_FALSE(TitleTexts(view).empty());
}

TEST_F(RendQuoteTest, TheDataWindowShowsThePointOfTodayOrOfARecalledDay) {
  TestRend *view = Open(kStock);
  ASSERT_FALSE(view->trend.Days().empty());
  const _TickData *day = view->trend.Days().back();
  ASSERT_GE(day->MinuteCount(), 2);
  // The second minute, 10100 against 10000, with 1000 units to the yuan: 10.10, up 0.10 or +1.00%,
  // at 09:31.
  const MinutePoint &point = day->PricePoints()[1];

  view->UpdateDataWindow(point.x, &point, false);
  EXPECT_EQ(view->Label6->Caption(), "20100310");
  EXPECT_EQ(view->Label13->Caption(), "09:31");
  // Price and change are padded with spaces to eight characters, the percentage is not.
  EXPECT_EQ(view->Label7->Caption(), "10.10   ");
  EXPECT_EQ(view->Label8->Caption(), "0.10    ");
  EXPECT_EQ(view->Label17->Caption(), "+1.00%");
  EXPECT_EQ(view->Label9->Caption(), "10");
  EXPECT_EQ(view->Label11->Caption(), "金额");
  EXPECT_EQ(view->Label5->Caption(), "均价");
  EXPECT_EQ(view->Label8->Font()->Color(), static_cast<TColor>(ThemeColors[kColorRising]));
  EXPECT_TRUE(view->Label3->Visible());
  EXPECT_EQ(view->Label4->Top(), 132);
  EXPECT_EQ(view->Label9->Top(), 145);
  EXPECT_EQ(view->WatchPage->Height(), view->Label12->Top() + view->Label12->Height() + 2);

  view->UpdateDataWindow(point.x, &point, true);
  for (TLabel *hidden : {view->Label3, view->Label8, view->Label16, view->Label17}) EXPECT_FALSE(hidden->Visible());
  // With the change rows hidden, the rows below move up by 58 pixels: 132 becomes 74 and 145
  // becomes 87. The price loses its rising colour too, although 10.10 is still above the
  // reference.
  EXPECT_EQ(view->Label4->Top(), 74);
  EXPECT_EQ(view->Label9->Top(), 87);
  EXPECT_EQ(view->Label12->Top(), 145);
  EXPECT_EQ(view->Label7->Font()->Color(), static_cast<TColor>(ThemeColors[kColorUnchanged]));

  view->UpdateDataWindow(0, static_cast<const MinutePoint *>(nullptr), false);
  for (TLabel *value : {view->Label6, view->Label7, view->Label8, view->Label17, view->Label9, view->Label10,
                        view->Label12})
    EXPECT_EQ(value->Caption(), "------");
  EXPECT_EQ(view->Label13->Caption(), "");

  TestRend *future = Open(kFuture);
  future->UpdateDataWindow(0, static_cast<const MinutePoint *>(nullptr), false);
  // This caption follows the instrument and not the point, so it is set even when there is no
  // point to show.
  EXPECT_EQ(future->Label11->Caption(), "持仓");
}

}  // namespace
