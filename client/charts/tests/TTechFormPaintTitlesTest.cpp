// The K-line chart's title line (links, latest quote), pane titles and the
// data window.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "charts/tests/TTechFormPaintFixture.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "charts/OverlappedStock.h"

namespace kpaintfix {
namespace {

using drawfix::Key;
using drawfix::kFut;
using drawfix::kIdx;
using platform::gdi::DrawRecord;
using platform::gdi::DrawRecorder;
using platform::gdi::ScopedDrawRecording;

DrawRecorder Painted(TTechForm &chart) {
  DrawRecorder log;
  ScopedDrawRecording on(log);
  chart.PaintChart();
  return log;
}

// The texts drawn at that top, in order.
std::vector<std::string> TextsAt(const DrawRecorder &log, int y) {
  std::vector<std::string> out;
  for (const DrawRecord *r : log.Texts())
    if (!r->points.empty() && r->points[0].y == y) out.push_back(r->text);
  return out;
}

TEST_F(TechPaintTest, TitleLinksByPanelOptionsAndRoom) {
  struct Case {
    STKPTR key;
    bool panel;
    int width;
    int overlayFromRight;  // 0: no link
    int optionsFromRight;
  } cases[] = {
      {Key(kFut, 0), false, 1200, 265, 185},  // panel hidden: room after the quote line
      {Key(kIdx, 0), false, 1200, 205, 0},    // no options: the link moves 60 right
      {Key(kFut, 0), true, 1200, 225, 165},   // panel on the right, no quote line
      {Key(kFut, 0), false, 700, 0, 0},       // narrower than the quote line and 180
      {Key(kFut, 0), true, 500, 0, 0},        // CR - 225 left of CL + 180
  };
  for (const Case &c : cases) {
    PaintTechForm *chart = Open(c.key, {"K"}, DayBars(10), c.width, 300, c.panel);
    const DrawRecorder log = Painted(*chart);
    const int CR = chart->plotRect.right;
    const DrawRecord *overlay = log.FindText("商品叠加");
    const DrawRecord *options = log.FindText("查看期权");
    SCOPED_TRACE(c.width);
    SCOPED_TRACE(c.panel);
    // A link without room is painted over by the quote line and takes no
    // clicks.
    ASSERT_EQ(chart->overlayLinkRect.right != 0, c.overlayFromRight != 0);
    ASSERT_EQ(chart->optionsLinkRect.right != 0, c.optionsFromRight != 0);
    if (c.overlayFromRight) {
      ASSERT_NE(overlay, nullptr);
      EXPECT_EQ(chart->overlayLinkRect.left, CR - c.overlayFromRight);
      EXPECT_EQ(overlay->points[0].y, 3);
      EXPECT_TRUE(overlay->underline);
      EXPECT_EQ(overlay->textColor, RGB(127, 191, 255));  // a dark background
    } else {
      EXPECT_EQ(chart->overlayLinkRect.right, 0);
    }
    if (c.optionsFromRight) {
      ASSERT_NE(options, nullptr);
      EXPECT_EQ(chart->optionsLinkRect.left, CR - c.optionsFromRight);
    } else {
      EXPECT_EQ(chart->optionsLinkRect.right, 0);
    }
    EXPECT_EQ(chart->titleWidth > 0, !c.panel);
  }
}

TEST_F(TechPaintTest, QuoteLineAgainstTheReferencePrice) {
  // An instrument of a stock market has no previous settlement: its change
  // is against the previous close; a future's against the previous
  // settlement.
  struct Case {
    STKPTR key;
    int32_t preClose, preSettle, last;
    const char *latest, *referenceCaption, *reference;
    COLORREF latestColour;
  } cases[] = {
      {Key(kIdx, 0), 1000, 0, 1100, "11.00 +10.00%", "昨收:", "10.00", RGB(255, 0, 21)},
      {Key(kFut, 0), 1900, 2000, 1900, "19.00 -5.00%", "昨结:", "20.00", RGB(0, 255, 19)},
      {Key(kIdx, 0), 0, 0, 1100, "11.00", "昨收:", "---", CLR_INVALID},
  };
  for (const Case &c : cases) {
    STKREAL &real = Real(c.key);
    real.preClose = c.preClose;
    real.preSettle = c.preSettle;
    real.last = c.last;
    real.open = c.last;
    PaintTechForm *chart = Open(c.key, {"K"}, DayBars(10), 1200, 300);
    const DrawRecorder log = Painted(*chart);
    const std::vector<std::string> line = TextsAt(log, 3);
    SCOPED_TRACE(c.latest);
    const DrawRecord *latest = log.FindText(c.latest);
    ASSERT_NE(latest, nullptr) << log.Dump();
    EXPECT_EQ(latest->points[0].x, chart->plotRect.left + 180 + 96);  // after "[hh:mm:ss] 最新:"
    if (c.latestColour != CLR_INVALID) {
      EXPECT_EQ(latest->textColor, c.latestColour);
    }
    const DrawRecord *caption = log.FindText(c.referenceCaption);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->textColor, kTitleText);
    ASSERT_LT(std::find(line.begin(), line.end(), c.referenceCaption) + 1, line.end());
    EXPECT_EQ(*(std::find(line.begin(), line.end(), c.referenceCaption) + 1), c.reference);

    // Not while loading, nor beside the information panel.
    chart->loadProgress = 50;
    EXPECT_EQ(Painted(*chart).FindText(c.latest), nullptr);
    EXPECT_EQ(chart->titleWidth, 0);
  }
}

TEST_F(TechPaintTest, PaneTitlesOfParametersAndStyles) {
  PaintTechForm *chart = Open(Key(kFut, 0), {"K", "MACD", "VOL"}, DayBars(10), 1200, 400);
  // MACD: parameter N 5 named in its first line, which reads MA5; a hidden
  // style and a style from 12 up are left out.
  CVxIndex *macd = chart->paneIndex[1];
  std::strcpy(macd->params[0].name, "N");
  macd->params[0].value = 5;
  macd->paramCount = 1;
  macd->vars.resize(4);
  const char *names[4] = {"MA_N_", "", "STICK", "TEXT"};
  const int styles[4] = {0, 1, 5, 12};
  for (int i = 0; i < 4; ++i) {
    std::strcpy(macd->vars[i].name, names[i]);
    macd->vars[i].style = styles[i];
    macd->vars[i].flags = 1;
    macd->vars[i].precision = 2;
    macd->vars[i].color = RGB(9, 9, 9);
    macd->vars[i].values.assign(10, 1.5 + i);
  }
  // VOL keeps its bare name, no parameters.
  const DrawRecorder log = Painted(*chart);
  const auto at = [&](int pane) { return TextsAt(log, chart->paneRect[pane].top + 3); };
  EXPECT_EQ(at(1), (std::vector<std::string>{"MA5:1.50 ", "2.50 "}));
  EXPECT_EQ(log.FindText("MA5:1.50 ")->textColor, RGB(9, 9, 9));
  EXPECT_EQ(log.FindText("2.50 ")->textColor, ThemeColors[12]);  // style 1: the header colour
  ASSERT_EQ(at(2).size(), 2u);
  EXPECT_EQ(at(2)[0], "VOL");
  EXPECT_EQ(macd->titleRect.left, chart->ValueArea(1).left + 2);

  // With parameters and no underscore name: "NAME(5)".
  std::strcpy(macd->vars[0].name, "DIF");
  const DrawRecorder again = Painted(*chart);
  EXPECT_EQ(TextsAt(again, chart->paneRect[1].top + 3),
            (std::vector<std::string>{"MACD(5)", "DIF:1.50 ", "2.50 "}));
}

// A pane title writes each value in its line's colour: the theme's colours
// in turn for lines without one, ThemeColors[5] for COLORSYSCOLOR5; a
// line's value has 4 decimals unless the formula says otherwise.
TEST_F(TechPaintTest, PaneTitleAndItsLineShareAColour) {
  PaintTechForm *chart = Open(Key(kFut, 0), {"K", "MACD"}, DayBars(10), 1200, 400);
  CVxIndex *macd = chart->paneIndex[1];
  macd->vars.resize(3);
  const char *names[3] = {"DIF", "DEA", "M"};
  for (int i = 0; i < 3; ++i) {
    std::strcpy(macd->vars[i].name, names[i]);
    macd->vars[i].values.assign(10, 1.5 + i);
  }
  macd->vars[1].flags = kVarDrawn | kVarOwnColour | kVarThemeColour;
  macd->vars[1].color = 5;
  chart->ApplySettings();
  const DrawRecorder log = Painted(*chart);
  struct Want {
    const char *text;
    COLORREF colour;
  } wants[] = {{"DIF:1.5000 ", ThemeColors[3]}, {"DEA:2.5000 ", ThemeColors[5]}, {"M:3.5000 ", ThemeColors[4]}};
  for (int i = 0; i < 3; ++i) {
    const DrawRecord *title = log.FindText(wants[i].text);
    ASSERT_NE(title, nullptr) << log.Dump();
    EXPECT_EQ(title->textColor, wants[i].colour) << wants[i].text;
    EXPECT_EQ(macd->vars[i].LineColour(), wants[i].colour) << wants[i].text;
  }
}

TEST_F(TechPaintTest, OverlayDifferenceOfZeroIsFalling) {
  const std::vector<KLINEDATA> bars = DayBars(10);
  PaintTechForm *chart = Open(Key(kFut, 0), {"K"}, bars, 1200, 300);
  series_.Of(chart->nextSlot) = bars;
  series_.Shifted(chart->nextSlot);
  ASSERT_TRUE(chart->AddOverlay(Key(kFut, 1), false, true));
  DrawRecorder log = Painted(*chart);
  const std::vector<std::string> title = TextsAt(log, chart->paneRect[0].top + 3);
  ASSERT_EQ(title.size(), 4u) << log.Dump();
  EXPECT_EQ(title[0], "K  叠加 ");
  EXPECT_EQ(title[1], "乙");
  EXPECT_EQ(title[2], "价差:");
  EXPECT_EQ(title[3], "0.00");
  EXPECT_EQ(log.Texts().back()->text, "0.00");
  EXPECT_EQ(log.FindText("0.00")->textColor, ThemeColors[18]);

  series_.Of(chart->overlays->barSlot).back().close -= 50;
  log = Painted(*chart);
  ASSERT_NE(log.FindText("0.50"), nullptr) << log.Dump();
  EXPECT_EQ(log.FindText("0.50")->textColor, ThemeColors[20]);
}

TEST_F(TechPaintTest, DataWindowRows) {
  struct Case {
    STKPTR key;
    int period;
    bool settlement;
    const char *amountCaption;
  } cases[] = {
      {Key(kFut, 0), kPeriodDay, true, "持    仓"},
      {Key(kFut, 0), kPeriodWeek, false, "持    仓"},
      {Key(kIdx, 0), kPeriodDay, false, "成交金额"},
  };
  for (const Case &c : cases) {
    PaintTechForm *chart = Open(c.key, {"K"}, DayBars(10), 600, 400, false, c.period);
    chart->Panel2->SetVisible(true);
    chart->cursorBar = -1;
    chart->UpdateDataWindow();
    SCOPED_TRACE(c.amountCaption);
    for (int n = 11; n <= 20; ++n) EXPECT_EQ(chart->dataLabels[n]->Caption(), "------") << n;
    EXPECT_EQ(chart->dataLabels[9]->Caption(), c.amountCaption);
    EXPECT_EQ(chart->dataLabels[10]->Visible(), c.settlement);
    EXPECT_EQ(chart->dataLabels[20]->Visible(), c.settlement);
    EXPECT_EQ(chart->Panel2->Height(), c.settlement ? chart->dataLabels[20]->Top() + chart->dataLabels[20]->Height() + 3
                                                     : chart->dataLabels[10]->Top() + 1);

    // The fifth bar against the fourth's close (stocks) or its settlement
    // on the day period (futures).
    std::vector<KLINEDATA> &bars = series_.Of(chart->barSlot);
    bars[3].settle = 10010;
    bars[4].settle = 10020;
    series_.Changed(chart->barSlot, 3);
    chart->LoadBars(false, false, 2);
    chart->cursorBar = 4;
    chart->UpdateDataWindow();
    const bool againstSettlement = c.settlement;
    EXPECT_EQ(chart->dataLabels[11]->Caption(), "20010106");
    EXPECT_EQ(chart->dataLabels[12]->Caption(), againstSettlement ? "-0.06" : "+0.01");
    EXPECT_EQ(chart->dataLabels[14]->Caption(), "100.04");
    EXPECT_EQ(chart->dataLabels[14]->Font()->Color(), ThemeColors[againstSettlement ? 18 : 20]);
    EXPECT_EQ(chart->dataLabels[18]->Caption(), "10");
  }
}

}  // namespace
}  // namespace kpaintfix
