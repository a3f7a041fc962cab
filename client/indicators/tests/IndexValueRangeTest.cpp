// An indicator pane's value range and its scale.
#include <string>
#include <vector>

#include "indicators/tests/IndexPaintFixture.h"
#include "platform/gdi/DrawRecorder.h"

namespace paintfix {
namespace {

using platform::gdi::DrawRecorder;
using platform::gdi::ScopedDrawRecording;

TEST_F(IndexPaintTest, RangesOverTheVisibleBars) {
  struct Case {
    const char *formula;
    std::vector<double> closes;
    uint32_t flags;
    double low, high;
  } cases[] = {
      {"A: 3500;", {1, 2, 3}, 0, 3500, 3600},
      {"A: 0.25;", {1, 2, 3}, 0, 0.25, 1.25},
      {"A: C, COLORSTICK;", {5, 7, 6}, 0, 0, 7},
      {"A: C; REFLINE: 80;", {20, 60, 40}, 0, 20, 80},
      // A hidden line still ranges.
      {"A: C; B: C * 10, COLORSYSCOLOR00;", {1, 2, 3}, 0, 1, 30},
      // An overlay without its own coordinates is not widened.
      {"A: 5;", {1, 2, 3}, kIndexOverMain, 5, 5},
  };
  for (const Case &c : cases) {
    SetCloses(c.closes);
    Make(c.formula, c.flags);
    double low = -1, high = -1;
    EXPECT_TRUE(index_->GetValueRange(View(0, 1), low, high)) << c.formula;
    EXPECT_DOUBLE_EQ(low, c.low) << c.formula;
    EXPECT_DOUBLE_EQ(high, c.high) << c.formula;
  }
}

TEST_F(IndexPaintTest, OverlayMarginsKeepTheirPixels) {
  SetCloses({10, 20, 30});
  Make("A: C;", kIndexOverMain | kIndexRelativeOverlay);
  struct Case {
    int height;
    double top, bottom;
  } cases[] = {{300, 7.0 / 300, 14.0 / 300}, {1000, 0.02, 0.03}};
  for (const Case &c : cases) {
    CVxIndexView view = View(0, 1);
    view.area.bottom = view.area.top + PaneTitleHeight + c.height;
    double low = 0, high = 0;
    ASSERT_TRUE(index_->GetValueRange(view, low, high));
    const double r = 20 / (1 - c.top - c.bottom);
    EXPECT_NEAR(high, 30 + c.top * r, 1e-9) << c.height;
    EXPECT_NEAR(low, 10 - c.bottom * r, 1e-9) << c.height;
  }
}

TEST_F(IndexPaintTest, TheChainRangesItsFirstAbsoluteMemberAndNothingWithoutOverlap) {
  SetCloses({10, 20, 30});
  Make("A: C;");
  auto *chained = new CVxIndex;
  SetIndexName(chained->name, "U");
  ASSERT_TRUE(chained->Compile("B: C * 2;"));
  index_->next = chained;
  index_->Calculate(nullptr, "cu1009", 7, 1, &info_, bars_.data(), 3, true, false);
  CVxIndexView view = View(0, 1);
  view.chained = true;
  double low = 0, high = 0;
  ASSERT_TRUE(index_->GetValueRange(view, low, high));
  EXPECT_DOUBLE_EQ(low, 10);
  EXPECT_DOUBLE_EQ(high, 60);
  view.chained = false;
  ASSERT_TRUE(index_->GetValueRange(view, low, high));
  EXPECT_DOUBLE_EQ(high, 30);
  // Chart times past the indicator's bars.
  std::vector<uint32_t> later{MakeTime(40), MakeTime(41)};
  view.timeAxis = later.data();
  view.timeCount = 2;
  view.first = 0;
  view.visible = 2;
  EXPECT_FALSE(index_->GetValueRange(view, low, high));
}


class IndexScaleTest : public IndexPaintTest {
 protected:
  std::vector<std::string> Labels(double low, double high, int mode = 0, double base = 0) {
    CVxIndexView view = View(low, high);
    DrawRecorder log;
    {
      ScopedDrawRecording on(log);
      index_->DrawScale(dc_, view, RECT{150, 0, 200, kH}, base, mode == 1, false);
    }
    std::vector<std::string> out;
    for (const auto *t : log.Texts()) out.push_back(t->text);
    return out;
  }
  static bool Has(const std::vector<std::string> &v, const std::string &s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  }
};

TEST_F(IndexScaleTest, ValueScaleLabels) {
  SetCloses({1, 2, 3});
  Make("A: C;");
  const std::vector<std::string> both = Labels(-5, 15);

  // Steps of 3 doubled to 40 pixels: 12 up, and -12 lies below the range.
  EXPECT_EQ(both, (std::vector<std::string>{"0", "12"}));
  // The zero line in the reference colour across the pane, every odd x.
  const int y0 = Y(0, -5, 15);
  EXPECT_EQ(At(1, y0), ThemeColors[28]);
  EXPECT_EQ(At(2, y0), kBack);
  // No line within 20 pixels of the plot's top: 15 lies on it.
  EXPECT_FALSE(Has(both, "15"));

  const std::vector<std::string> big = Labels(0, 400000);
  EXPECT_EQ(big, (std::vector<std::string>{"40万", "20万"}));
  EXPECT_EQ(Labels(0, 700000000), (std::vector<std::string>{"6亿", "3亿"}));
  // All above 0: steps grown by their first value to 40 pixels, from the top
  // down; 120 lies within 20 pixels of the bottom.
  EXPECT_EQ(Labels(100, 200), (std::vector<std::string>{"200", "160"}));
}

TEST_F(IndexScaleTest, ReferenceLinesAloneAndThePerCentScale) {
  SetCloses({20, 60, 40});
  Make("A: C; REFLINE: 80;");
  EXPECT_EQ(Labels(20, 80), (std::vector<std::string>{"80"}));
  Make("A: C;");
  const std::vector<std::string> percent = Labels(90, 110, 1, 100);
  EXPECT_TRUE(Has(percent, "0%"));
  // 2% doubled for a span of ten steps, then to 40 pixels; 92% lies within
  // 20 pixels of the bottom.
  EXPECT_EQ(percent, (std::vector<std::string>{"0%", "8%"}));
  // A base of 0, below 0 or not finite gives the value scale.
  for (double base : {0.0, -3.0, static_cast<double>(NAN)}) {
    const std::vector<std::string> plain = Labels(90, 110, 1, base);
    EXPECT_FALSE(Has(plain, "0%")) << base;
    EXPECT_FALSE(plain.empty()) << base;
  }
}

}  // namespace
}  // namespace paintfix
