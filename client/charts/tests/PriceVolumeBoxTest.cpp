// The price-volume box: what it counts (least volume, time windows, sides,
// natures and their exchange parts, averages), its picture on the intraday
// chart's axis, the inverted cursor line, the index layout, and the
// settings dialog with its checks and stored range.
#include <numeric>
#include <string>
#include <vector>

#include "charts/PriceVolumeSettingDlg.h"
#include "charts/tests/InfoPanelFixture.h"
#include "foundation/ConfigureMgr.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "platform/display/Display.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Grids.h"

using drawfix::Key;
using drawfix::kFut;
using drawfix::kIdx;
using infofix::Colour;
using infofix::kNight;
using platform::gdi::DrawRecord;
using platform::gdi::DrawRecorder;

namespace {

// Adds up the volumes and ignores the prices, so a case can be checked by one number.
int Sum(const std::map<int32_t, int32_t> &levels) {
  int total = 0;
  for (const auto &[price, volume] : levels) total += volume;
  return total;
}

class PriceVolumeBox : public infofix::InfoPanelTest {
 protected:
  // Opens an intraday chart of the instrument in a state from which the expected figures can be
  // worked out by hand.
  drawfix::TestChart *Chart(STKPTR key = Key(kFut, 0)) {
    // As wide as the page, so that the whole panel is in view.
    drawfix::TestChart *chart = Open(key, kViewIntraday, true, 400);
    chart->FormResize(chart);
    // The first tick of the day has no tick before it, so its change in open interest is taken
    // against this value: 1004 counts as +4.
    Real(key).preOpenInterest = 1000;
    GetMarketData(key.market)->marketTime = CDateTime(2026, 3, 10, 14, 0, 0);
    return chart;
  }
  // The box painted on its panel as the page "价" shows it.
  static void Paint(drawfix::TestChart *chart, DrawRecorder *recorder = nullptr) {
    // The page is found by its caption, so the helper does not depend on the order of the tabs.
    chart->TabChooser->SetTabIndex(chart->TabChooser->Tabs()->IndexOf("价"));
    chart->StringGrid1->Hide();
    chart->StringGrid2->Hide();
    // UpdateWindow paints only what is marked as out of date, so without this a second call could
    // draw nothing.
    chart->PriceVolume->Invalidate();
    if (recorder) {
      // Recording lasts as long as this object. The paint therefore has to run inside the braces,
      // which UpdateWindow does by painting before it returns.
      platform::gdi::ScopedDrawRecording on(*recorder);
      UpdateWindow(chart->Panel1->Handle());
    } else {
      UpdateWindow(chart->Panel1->Handle());
    }
  }
  // A point of the box as the window's surface holds it.
  static COLORREF Pixel(drawfix::TestChart *chart, int x, int y) {
    HWND top = GetAncestor(chart->Handle(), GA_ROOT);
    auto surface = platform::display::WindowSurface(top);
    // No surface gives a colour that equals no real one, so the comparisons fail instead of the
    // test crashing.
    if (!surface) return CLR_INVALID;
    POINT p{chart->PriceVolume->Left() + x, chart->PriceVolume->Top() + y};
    // The surface belongs to the top window, so the box's point is first moved to the panel by the
    // box's offset and then mapped from the panel to the top window.
    MapWindowPoints(chart->Panel1->Handle(), top, &p, 1);
    return platform::gdi::PixelToColor(surface->Get(p.x, p.y));
  }
  // The pointers lead into the recorder's own list and are good only while the recorder lives and
  // records nothing more.
  static std::vector<const DrawRecord *> Lines(const DrawRecorder &recorder, COLORREF colour) {
    std::vector<const DrawRecord *> out;
    for (const DrawRecord &r : recorder.records)
      if (r.op == "LineTo" && r.penColor == colour) out.push_back(&r);
    return out;
  }
};

TEST_F(PriceVolumeBox, CountsByLeastVolumeAndSide) {
  drawfix::TestChart *chart = Chart();
  // Side 1 buys, 2 sells and 3 is neutral. Buys are 4 + 5 + 3 = 12, the others 6 + 7 = 13.
  Feed(chart, {At(9, 30, 0, 1, 1000, 4), At(9, 30, 1, 1, 1000, 5), At(9, 30, 2, 2, 1010, 6),
               At(9, 30, 3, 3, 1020, 7), At(9, 30, 4, 1, 1010, 3)});
  struct Case {
    int limit;
    int buy, sell;
  };
  // A tick equal to the limit still counts: 5 keeps the buy of 5 and drops those of 4 and 3, and 7
  // leaves only the neutral tick.
  for (const Case &c : {Case{0, 12, 13}, Case{5, 5, 13}, Case{7, 0, 7}}) {
    chart->pvVolLimit = c.limit;
    chart->ComputePriceVolume();
    EXPECT_EQ(Sum(chart->pvBuyVolumes), c.buy) << c.limit;
    EXPECT_EQ(Sum(chart->pvSellVolumes), c.sell) << "neutral ticks count with the sellers, " << c.limit;
    EXPECT_EQ(Sum(chart->pvVolumes), c.buy + c.sell);
  }
  chart->pvVolLimit = 0;
  chart->ComputePriceVolume();
  EXPECT_EQ(chart->pvSellVolumes.at(1020), 7);
  EXPECT_EQ(chart->pvMax, 9) << "1000 and 1010 hold 9 each";
  // The larger of the two sides' own peaks, here the buys of 4 + 5 at 1000. At 1010 the same 9 is
  // split into 3 and 6.
  EXPECT_EQ(chart->pvSideMax, 9);
  // Levels are prices times 100 and are weighted by volume: (9000 + 3030) / 12 is 1002.5, so the
  // average is 10.025.
  EXPECT_DOUBLE_EQ(chart->pvBuyAverage, (1000 * 9 + 1010 * 3) / 12.0 / 100);
  EXPECT_DOUBLE_EQ(chart->pvSellAverage, (1010 * 6 + 1020 * 7) / 13.0 / 100);
  EXPECT_DOUBLE_EQ(chart->pvBuyVolume, 12);
  EXPECT_DOUBLE_EQ(chart->pvSellVolume, 13);
}

TEST_F(PriceVolumeBox, TimeWindowsByClockTime) {
  drawfix::TestChart *chart = Chart();
  // Each volume is a power of two, so a sum tells exactly which ticks were counted: 6 can only be
  // 2 + 4.
  Feed(chart, {At(9, 29, 59, 1, 1000, 1), At(9, 30, 0, 1, 1001, 2), At(11, 20, 0, 1, 1002, 4),
               At(11, 29, 59, 1, 1003, 8), At(13, 20, 0, 1, 1004, 16), At(13, 40, 0, 1, 1005, 32),
               At(13, 50, 0, 1, 1006, 64)});
  struct Case {
    // Mode 0 counts the whole day, mode 1 the last `first` minutes, and mode 2 from `first` to
    // `second` in minutes since midnight. 570 is 9:30 and 680 is 11:20. With both ends at 570 the
    // tick of 9:30:00 is still counted.
    int mode, first, second, counted;
  };
  // The last 30 minutes reach back to 13:20 by the clock, not 30 trading
  // minutes into the morning; from-to takes its ends with them.
  for (const Case &c : {Case{0, 0, 0, 127}, Case{1, 30, 0, 16 + 32 + 64}, Case{1, 1440, 0, 127},
                        Case{2, 570, 680, 2 + 4}, Case{2, 570, 570, 2}}) {
    chart->pvTimeMode = c.mode;
    chart->pvTimeParam1 = c.first;
    chart->pvTimeParam2 = c.second;
    chart->ComputePriceVolume();
    EXPECT_EQ(Sum(chart->pvVolumes), c.counted) << c.mode << " " << c.first << " " << c.second;
  }
}

TEST_F(PriceVolumeBox, NaturesAndTheirExchangeParts) {
  struct Case {
    uint8_t side;
    double volume;
    int change;
    // The index into the percentages follows from change against volume. A change as large as the
    // volume gives 2 or 3, no change gives 0 or 1 by side, and a smaller one gives 4 to 7 by
    // direction and side.
    int nature;  // 多换, 空换, 双开, 双平, 多开, 空开, 多平, 空平
    int exchange;  // of 多开, 多平, 空开, 空平; -1 none
    // The part of the volume not explained by the change: (10 - 4) / 10 is 60 percent. Where the
    // change of 10 exceeds the volume of 4 the share is 0, not negative.
    float exchangeShare;
  } cases[] = {
      {1, 10, 4, 4, 0, 60},  {2, 10, 4, 5, 2, 60},  {1, 10, -4, 7, 3, 60}, {2, 10, -4, 6, 1, 60},
      {1, 10, 10, 2, -1, 0}, {2, 10, -10, 3, -1, 0}, {1, 10, 0, 0, -1, 0}, {3, 10, 0, 1, -1, 0},
      {1, 4, 10, 4, 0, 0},
  };
  drawfix::TestChart *chart = Chart();
  for (const Case &c : cases) {
    // A single tick makes up the whole volume, so one nature must reach 100 and the other seven
    // stay at 0.
    Feed(chart, {At(10, 0, 0, c.side, 1000, c.volume, static_cast<uint32_t>(1000 + c.change))});
    chart->ComputePriceVolume();
    for (int n = 0; n < 8; ++n)
      EXPECT_FLOAT_EQ(chart->pvNaturePercent[n], n == c.nature ? 100.0f : 0.0f)
          << "side " << +c.side << " change " << c.change << " nature " << n;
    for (int e = 0; e < 4; ++e)
      EXPECT_FLOAT_EQ(chart->pvOpenExchangePercent[e], e == c.exchange ? c.exchangeShare : 0.0f)
          << "side " << +c.side << " change " << c.change;
  }
  // The second tick's change is against the first; a stock market keeps none.
  Feed(chart, {At(10, 0, 0, 1, 1000, 5, 1005), At(10, 0, 1, 2, 1000, 5, 1000)});
  chart->ComputePriceVolume();
  // The first tick adds 5 to the 1000 of the day before and the second takes 5 away. Each has half
  // of the total volume of 10.
  EXPECT_FLOAT_EQ(chart->pvNaturePercent[2], 50);
  EXPECT_FLOAT_EQ(chart->pvNaturePercent[3], 50);
  drawfix::TestChart *index = Chart(Key(kIdx, 0));
  Feed(index, {At(10, 0, 0, 1, 1000, 5, 1005)});
  index->ComputePriceVolume();
  // The same first tick that counted as nature 2 on the futures chart leaves nothing here.
  EXPECT_FLOAT_EQ(index->pvNaturePercent[2], 0);
}

TEST_F(PriceVolumeBox, HistogramHangsOnThePriceAxis) {
  drawfix::TestChart *chart = Chart();
  // The pixel values in the table below hold for this height only.
  ASSERT_EQ(chart->Panel1->Height(), 300);
  Feed(chart, {At(10, 0, 0, 1, 1000, 4), At(10, 0, 1, 2, 1050, 2)});
  chart->pvPriceHigh = 1100;
  chart->pvPriceLow = 900;
  struct Case {
    float fraction;
    bool compare;
    // For 0.7 this is 248 x 0.7 + 35 = 208.6, cut to 208; for 1.0 it is 248 + 35 = 283.
    int bottom;  // trunc((300 - 52) x fraction + 35)
    bool paneLine;
  };
  for (const Case &c : {Case{0.7f, true, 208, true}, Case{1.0f, false, 283, false}}) {
    chart->ResetPriceVolumeBox(c.fraction);
    chart->pvCompare = c.compare;
    DrawRecorder recorder;
    Paint(chart, &recorder);
    // The hidden page is laid out when it is shown: its width is known now.
    const int w = chart->PriceVolume->Width(), half = w / 2;
    ASSERT_EQ(w, chart->Panel1->Width());
    // Three lines share one colour and are told apart by position: the pane's line at the bottom,
    // drawn only when the pane does not fill the height, the line one pixel below it, and the
    // centre line of the compare mode.
    int atBottom = 0, below = 0, centre = 0;
    for (const DrawRecord *r : Lines(recorder, Colour(14))) {
      if (r->rect.top == c.bottom && r->rect.bottom == c.bottom) ++atBottom;
      if (r->rect.top == c.bottom + 1 && r->rect.bottom == c.bottom + 1) ++below;
      if (r->rect.left == half && r->rect.right == half && r->rect.top == 18 && r->rect.bottom == c.bottom) ++centre;
    }
    EXPECT_EQ(below, 1) << c.fraction << "\n" << recorder.Dump();
    EXPECT_EQ(atBottom, c.paneLine ? 1 : 0) << c.fraction;
    EXPECT_EQ(centre, c.compare ? 1 : 0) << c.fraction;
    // y = trunc(36 + (B - 36) x (1 - (p - low) / (high - low))).
    const int y1000 = 36 + (c.bottom - 36) / 2, y1050 = static_cast<int>(36 + (c.bottom - 36) * 0.25);
    // Both ends and the height must match to the pixel, so a bar that is shifted or scaled wrongly
    // is not found.
    auto drawn = [&](COLORREF colour, int x1, int x2, int y) {
      for (const DrawRecord *r : Lines(recorder, colour))
        if (r->rect.left == x1 && r->rect.right == x2 && r->rect.top == y && r->rect.bottom == y) return true;
      return false;
    };
    if (c.compare) {
      // In compare mode the buys grow leftwards from the centre and the sells rightwards. The 4
      // bought is the larger side and takes the full half - 4 pixels, the 2 sold half of that.
      EXPECT_TRUE(drawn(Colour(21), half - (half - 4), half, y1000)) << recorder.Dump();
      EXPECT_TRUE(drawn(Colour(19), half + 1, half + 1 + (half - 4) / 2, y1050));
    } else {
      // Without comparing, both sides share one colour and start at the left edge. The scale is
      // now the largest total, 4, so a total of 2 reaches half of w - 4.
      EXPECT_TRUE(drawn(Colour(33), 0, w - 4, y1000)) << recorder.Dump();
      EXPECT_TRUE(drawn(Colour(33), 0, (w - 4) / 2, y1050));
    }
    EXPECT_NE(recorder.FindText("对比模式"), nullptr);
    EXPECT_NE(recorder.FindText("多开"), nullptr) << "futures show the natures";
    EXPECT_NE(recorder.FindText("多方均价"), nullptr);
  }
}

TEST_F(PriceVolumeBox, TheCursorLineIsInvertedAndPutBack) {
  drawfix::TestChart *chart = Chart();
  Feed(chart, {At(10, 0, 0, 1, 1000, 4), At(10, 0, 1, 2, 1050, 2)});
  chart->pvPriceHigh = 1100;
  chart->pvPriceLow = 900;
  chart->ResetPriceVolumeBox(0.7f);
  Paint(chart);
  // Near the right edge, where neither level's bar reaches. The two asserts below make sure that
  // plain background is there before anything is inverted.
  const int x = chart->PriceVolume->Width() - 10;
  const int y1000 = 122, y1050 = 79;  // B = 208
  const COLORREF ground = Pixel(chart, x, y1000);
  ASSERT_EQ(ground, Colour(1));
  ASSERT_EQ(Pixel(chart, x, y1050), Colour(1));
  // The background with each colour part inverted, 255 - 1 = 254.
  const COLORREF inverted = RGB(254, 254, 254);

  chart->PriceVolumeMouseMove(chart->PriceVolume, {}, 30, y1000);
  EXPECT_EQ(chart->pvCursorLevel, 1000);
  EXPECT_EQ(Pixel(chart, x, y1000), inverted);
  // Inverting twice restores the background, so drawing again for the same level would wipe the
  // line out.
  chart->PriceVolumeMouseMove(chart->PriceVolume, {}, 30, y1000 + 2);  // the same level: nothing drawn
  EXPECT_EQ(Pixel(chart, x, y1000), inverted);
  chart->PriceVolumeMouseMove(chart->PriceVolume, {}, 30, y1050);
  EXPECT_EQ(chart->pvCursorLevel, 1050);
  EXPECT_EQ(Pixel(chart, x, y1000), ground) << "the old line inverted back";
  EXPECT_EQ(Pixel(chart, x, y1050), inverted);
  // The histogram starts at 36, so this point is outside it and the last level stays chosen.
  chart->PriceVolumeMouseMove(chart->PriceVolume, {}, 30, 20);  // above the histogram
  EXPECT_EQ(chart->pvCursorLevel, 1050);
}

TEST_F(PriceVolumeBox, AMoveWithoutHistogramHeightIsIgnored) {
  drawfix::TestChart *chart = Chart();
  Feed(chart, {At(10, 0, 0, 1, 1000, 4)});
  chart->pvPriceHigh = 1100;
  chart->pvPriceLow = 900;
  Paint(chart);
  // Before the intraday chart set its price pane, and in a panel too short
  // for a histogram, the cursor has nowhere to go.
  chart->PriceVolumeMouseMove(chart->PriceVolume, {}, 30, 100);
  // -1 stands for no cursor position, in the fraction as well as in the level.
  EXPECT_EQ(chart->pvCursor, -1);
  EXPECT_EQ(chart->pvCursorLevel, -1);
  chart->pvPriceFraction = 1.0f;
  chart->SetBounds(0, 0, 400, 50);
  // The bottom comes to (height - 52) x 1 + 35, which at 52 is 35 and so above the histogram's top
  // at 36. There is no height to divide by.
  ASSERT_LT(chart->Panel1->Height(), 53);
  chart->PriceVolumeMouseMove(chart->PriceVolume, {}, 30, 40);
  EXPECT_EQ(chart->pvCursor, -1);
  chart->SetBounds(0, 0, 400, 300);
  chart->PriceVolumeMouseMove(chart->PriceVolume, {}, 30, 1000);
  // The bottom is at 283, so 1000 lies far below it. The position ends at 1, the full height,
  // instead of growing past it.
  EXPECT_EQ(chart->pvCursor, 1.0f) << "held to the histogram";
}

TEST_F(PriceVolumeBox, AnIndexShowsTradesAndOneAverage) {
  drawfix::TestChart *chart = Chart(Key(kIdx, 0));
  Feed(chart, {At(10, 0, 0, 1, 1000, 4)});
  chart->pvPriceHigh = 1100;
  chart->pvPriceLow = 900;
  chart->ResetPriceVolumeBox(0.7f);
  DrawRecorder before;
  Paint(chart, &before);
  // An index has no buyers and sellers to set against each other, so the caption of the compare
  // mode and the texts for each side are absent, and single ones replace them.
  EXPECT_EQ(before.FindText("对比模式"), nullptr);
  EXPECT_NE(before.FindText("成交"), nullptr);
  EXPECT_EQ(before.FindText("多方成交"), nullptr);
  EXPECT_NE(before.FindText("均价"), nullptr);
  EXPECT_EQ(before.FindText("多方均价"), nullptr);
  EXPECT_EQ(before.FindText("多换"), nullptr);
  EXPECT_EQ(before.FindText("多"), nullptr);

  // This click must not switch the comparison on, because the layout offers no caption for it.
  chart->PriceVolumeMouseDown(chart->PriceVolume, mbLeft, {}, 20, 10);
  EXPECT_FALSE(chart->pvCompare);
  DrawRecorder after;
  Paint(chart, &after);
  // What went into the box's picture, the same both times.
  auto picture = [](const DrawRecorder &r) {
    std::vector<std::string> calls;
    const DrawRecord *mark = r.FindText("设置统计范围");
    if (!mark) return calls;
    // Only calls on the device context that drew the settings caption are compared, which keeps
    // out what other controls painted during the same recording.
    for (const DrawRecord &d : r.records)
      if (d.dc == mark->dc)
        calls.push_back(d.op + " " + d.text + " " + std::to_string(d.rect.left) + "," + std::to_string(d.rect.top) +
                        "," + std::to_string(d.rect.right) + "," + std::to_string(d.rect.bottom));
    return calls;
  };
  // Two empty lists would be equal as well, so this guards the comparison below.
  EXPECT_FALSE(picture(before).empty());
  EXPECT_EQ(picture(before), picture(after));
}

TEST_F(PriceVolumeBox, TheFirstPaintSubscribesTheDaysTicks) {
  drawfix::TestChart *chart = Chart();
  ASSERT_EQ(chart->tickSlot, -1);
  Paint(chart);
  ASSERT_NE(chart->tickSlot, -1) << "choosing the page subscribes";
  // A paint of the page that finds no subscription makes it and draws nothing.
  UnsubscribeDataAgent(chart->tickSlot, reinterpret_cast<intptr_t>(chart->Handle()), 0);
  chart->tickSlot = -1;
  DrawRecorder recorder;
  Paint(chart, &recorder);
  // The subscription is made during the paint, and the picture waits for the data. The caption
  // checked next would be there if the box had been drawn.
  EXPECT_NE(chart->tickSlot, -1);
  EXPECT_EQ(recorder.FindText("设置统计范围"), nullptr) << "the agent's report repaints it";
}

class PriceVolumeSettings : public PriceVolumeBox {
 protected:
  // Clicks "设置统计范围" and lets `step` answer the dialog.
  void OpenSettings(drawfix::TestChart *chart, std::function<int(TPriceVolumeSettingDialog &)> step) {
    // The step has to be in place before the click, because the dialog runs to its end inside the
    // mouse handler.
    infofix::DialogStep() = [step](TForm &form) {
      // A cast to a reference throws when another form was opened, so the step never works on the
      // wrong dialog.
      auto &dialog = dynamic_cast<TPriceVolumeSettingDialog &>(form);
      // Called by hand so that the controls are filled from the chart's settings before the step
      // reads them.
      dialog.FormShow(&dialog);
      return step(dialog);
    };
    // The settings caption is in the right half of the top row; the index test clicks the left
    // half with x = 20.
    const int x = chart->PriceVolume->Width() / 2 + 10;
    chart->PriceVolumeMouseDown(chart->PriceVolume, mbLeft, {}, x, 10);
  }
  static int Minutes(const TDateTimePicker *picker) {
    int h = 0, m = 0, s = 0, ms = 0;
    DecodeTime(picker->DateTime(), h, m, s, ms);
    // Minutes since midnight, without the seconds: 21:30 gives 1290.
    return h * 60 + m;
  }
  static void SetTime(TDateTimePicker *picker, int hour, int minute) {
    picker->SetTime(EncodeTime(hour, minute, 0, 0));
  }
  // Emptying the list after reading means that each check sees only the messages since the one
  // before it.
  static std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const auto &box : platform::HeadlessMessageBoxes().Boxes()) {
      EXPECT_EQ(box.caption, "提示");
      texts.push_back(box.text);
    }
    platform::HeadlessMessageBoxes().Clear();
    return texts;
  }
};

TEST_F(PriceVolumeSettings, WrongInputIsToldAndKeepsTheDialogOpen) {
  drawfix::TestChart *chart = Chart();
  chart->pvVolLimit = 3;
  // The expectations live inside the step, so without this flag the test would pass even if the
  // dialog never opened.
  bool ran = false;
  OpenSettings(chart, [&](TPriceVolumeSettingDialog &d) {
    ran = true;
    EXPECT_EQ(d.Caption(), "价量分布图设置");
    EXPECT_TRUE(d.All->Checked());
    EXPECT_EQ(d.VolumeLimit->Text(), "3");
    EXPECT_EQ(d.TimeLimit->Text(), "30");
    EXPECT_EQ(Minutes(d.StartTime), 9 * 60) << "the first session's start";
    EXPECT_EQ(Minutes(d.EndTime), 15 * 60) << "the last session's end";
    // Editing the minutes picks "最近"; all three mistakes at once.
    d.TimeLimit->SetText("241");
    EXPECT_TRUE(d.Near->Checked());
    // One above the limit, as 241 is for the minutes, to test the exact edge of both.
    d.VolumeLimit->SetText("32768");
    d.OKClick(d.OK);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"数量限制不能超过 32767。  ", "分钟数不能超过 240。  "}));
    // mrNone is what keeps a modal form open, so the user can correct the input.
    EXPECT_EQ(d.ModalResult, mrNone);
    SetTime(d.StartTime, 14, 0);
    EXPECT_TRUE(d.Range->Checked()) << "a picker's change picks the range";
    SetTime(d.EndTime, 10, 0);
    d.OKClick(d.OK);
    // The 241 is still in its field but no longer reported, as the minutes matter only while "最近"
    // is chosen. The order of the times is checked before the volume.
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"起始时间应早于结束时间。  ", "数量限制不能超过 32767。  "}));
    EXPECT_EQ(d.ModalResult, mrNone);
    d.VolumeLimit->SetText("20");
    SetTime(d.EndTime, 14, 30);
    d.OKClick(d.OK);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(d.ModalResult, mrOk);
    return d.ModalResult;
  });
  ASSERT_TRUE(ran);
  EXPECT_FALSE(frame_.dialogShowing);
  EXPECT_EQ(chart->pvVolLimit, 20);
  EXPECT_EQ(chart->pvTimeMode, 2);
  EXPECT_EQ(chart->pvTimeParam1, 14 * 60);
  EXPECT_EQ(chart->pvTimeParam2, 14 * 60 + 30);
  // The default box was not ticked, so the choice holds for this chart alone and the read falls
  // back to its -1.
  EXPECT_EQ(ConfigureMgr::Instance()->ReadInt(6, "PVStatistic", "TimeLimit", -1), -1) << "not kept as the default";
}

TEST_F(PriceVolumeSettings, NightTimesCountFromTheEveningAndTheDefaultIsKept) {
  drawfix::TestChart *chart = Chart(Key(kNight, 0));
  OpenSettings(chart, [&](TPriceVolumeSettingDialog &d) {
    // The night session comes first in the trading day, so the start offered is later by the clock
    // than the end.
    EXPECT_EQ(Minutes(d.StartTime), 21 * 60);
    EXPECT_EQ(Minutes(d.EndTime), 15 * 60);
    d.Range->SetChecked(true);
    SetTime(d.StartTime, 21, 30);
    SetTime(d.EndTime, 1, 0);  // the next morning: accepted
    // Ticking this also writes the choice to the settings, in addition to the chart.
    d.Default->SetChecked(true);
    d.OKClick(d.OK);
    EXPECT_TRUE(Boxes().empty());
    return d.ModalResult;
  });
  EXPECT_EQ(chart->pvTimeMode, 2);
  EXPECT_EQ(chart->pvTimeParam1, 21 * 60 + 30);
  // Times after midnight are stored a day on, which keeps start below end: 1:00 becomes 1440 + 60
  // = 1500 against 1290 for 21:30.
  EXPECT_EQ(chart->pvTimeParam2, 1440 + 60);
  ConfigureMgr *settings = ConfigureMgr::Instance();
  EXPECT_EQ(settings->ReadInt(6, "PVStatistic", "VolLimit", -1), 0);
  // Despite its name the key holds the time mode, 2 for a range, and not a number of minutes.
  EXPECT_EQ(settings->ReadInt(6, "PVStatistic", "TimeLimit", -1), 2);
  EXPECT_EQ(settings->ReadInt(6, "PVStatistic", "TimeParam1", -1), 1290);
  EXPECT_EQ(settings->ReadInt(6, "PVStatistic", "TimeParam2", -1), 1500);
  // A new view starts with the kept range, and its dialog shows it.
  drawfix::TestChart *next = Chart(Key(kNight, 0));
  EXPECT_EQ(next->pvTimeParam2, 1500);
  OpenSettings(next, [&](TPriceVolumeSettingDialog &d) {
    EXPECT_TRUE(d.Range->Checked());
    EXPECT_EQ(Minutes(d.StartTime), 21 * 60 + 30);
    // The stored 1500 is shown as a clock time again, with the added day taken off.
    EXPECT_EQ(Minutes(d.EndTime), 60);
    // Before the open and after the close the wrapped range is refused.
    SetTime(d.StartTime, 20, 0);
    d.OKClick(d.OK);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"起始时间应早于结束时间。  "});
    return mrCancel;
  });
  // The step had already moved the start picker to 20:00, so the pickers must not write to the
  // chart directly.
  EXPECT_EQ(next->pvTimeParam1, 1290) << "a cancelled dialog changes nothing";
}

}  // namespace
