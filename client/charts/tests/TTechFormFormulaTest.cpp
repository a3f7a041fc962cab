// A K-line chart calculating through the program's formula engine: the
// MACD pane's lines equal an EMA computed here, after loading, after the
// forming bar changes in place or a new bar is appended, and after the
// deferred run of the timer.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "charts/tests/TTechFormFixture.h"
#include "indicators/FormulaEngine.h"

namespace techfix {
namespace {

class TechFormFormulaTest : public TechFormTest {
 protected:
  void SetUp() override {
    TechFormTest::SetUp();
    SetIndexEngine(&FormulaEngine());
    const struct {
      const char *name, *formula;
    } formulas[] = {
        {"K", "KLINE:C,KSTICK;"},
        {"VOL", "VOLUME:VOL,VOLSTICK;MAVOL:MA(VOL,5);"},
        {"MACD", "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2,COLORSTICK;"},
    };
    for (const auto &f : formulas) IndexManager.FindIndex(f.name)->formula = f.formula;
  }

  // DIF, DEA and MACD of the closes, from their textbook definition.
  static std::vector<std::vector<double>> Macd(const std::vector<KLINEDATA> &bars, double divisor) {
    auto ema = [](const std::vector<double> &x, double n) {
      std::vector<double> y(x.size());
      for (size_t i = 0; i < x.size(); ++i) y[i] = i == 0 ? x[0] : (2 * x[i] + (n - 1) * y[i - 1]) / (n + 1);
      return y;
    };
    std::vector<double> close;
    for (const KLINEDATA &b : bars) close.push_back(b.close / divisor);
    const auto fast = ema(close, 12), slow = ema(close, 26);
    std::vector<double> dif(close.size()), macd(close.size());
    for (size_t i = 0; i < close.size(); ++i) dif[i] = fast[i] - slow[i];
    const auto dea = ema(dif, 9);
    for (size_t i = 0; i < close.size(); ++i) macd[i] = (dif[i] - dea[i]) * 2;
    return {dif, dea, macd};
  }

  static void ExpectMacd(const TTechForm &chart, const std::vector<KLINEDATA> &bars, const char *when) {
    const CVxIndex *pane = chart.paneIndex[2];
    ASSERT_NE(pane, nullptr) << when;
    ASSERT_STREQ(pane->name, "MACD") << when;
    ASSERT_EQ(pane->vars.size(), 3u) << when;
    const auto want = Macd(bars, 100);
    for (size_t line = 0; line < 3; ++line)
      for (uint32_t i = 0; i < bars.size(); ++i) {
        const double o = want[line][i], got = pane->vars[line].GetValue(i);
        if (!(std::fabs(got - o) <= 1e-9 * std::max(1.0, std::fabs(o)))) {
          ADD_FAILURE() << when << ": line " << line << " bar " << i << " " << got << " against " << o;
          return;
        }
      }
  }
};

TEST_F(TechFormFormulaTest, TheMacdPaneEqualsItsDefinitionThroughFormingBars) {
  TestTechForm *chart = OpenChart(PaneData({"K", "VOL", "MACD"}), false);
  std::vector<KLINEDATA> &bars = series_.Of(12);
  for (uint32_t i = 0; i < 400; ++i) {
    const int32_t close = 5000 + static_cast<int32_t>((i * 7919) % 601) - 300 + static_cast<int32_t>(i) * 2;
    KLINEDATA b = klinefixtures::Bar(klinefixtures::Day(2000 + i / 300, 1 + i / 25 % 12, 1 + i % 25), close);
    b.open = close - 40;
    b.high = close + 60;
    b.low = close - 90;
    bars.push_back(b);
  }
  series_.Shifted(12);
  chart->Reload();
  ASSERT_EQ(chart->barCache.barCount(), 400u);
  ExpectMacd(*chart, bars, "loaded");

  // The forming bar changes in place, then a new one comes; the MACD pane
  // runs at the timer.
  bars.back().close += 333;
  series_.Changed(12, 399);
  SendMessageA(chart->Handle(), WM_AGENT_DATA, 0, 12);
  chart->Notify(8, Key(kFut, 0), 3, 0);
  ExpectMacd(*chart, bars, "changed in place");

  KLINEDATA next = bars.back();
  next.time = klinefixtures::Day(2001, 5, 2);
  next.close -= 777;
  bars.push_back(next);
  series_.Changed(12, 400);
  SendMessageA(chart->Handle(), WM_AGENT_DATA, 0, 12);
  chart->Notify(8, Key(kFut, 0), 3, 0);
  ASSERT_EQ(chart->barCache.barCount(), 401u);
  ExpectMacd(*chart, bars, "appended");
  EXPECT_DOUBLE_EQ(chart->paneIndex[1]->vars[1].GetValue(400), 10);  // MAVOL of the appended bar
}

}  // namespace
}  // namespace techfix
