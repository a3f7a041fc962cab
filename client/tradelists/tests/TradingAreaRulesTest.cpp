// The trading area's rules apart from the panel: the function tree's index
// when "银期转帐" or "交易统计" is missing, the floating rectangle, the
// connection banner, and whether an exchange trades.
#include <gtest/gtest.h>

#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "marketdata/tests/MarketFixtures.h"
#include "platform/gdi/DrawRecorder.h"
#include "platform/testing/TempDir.h"
#include "platform/vcl/TGraphic.h"
#include "tradelists/TradingAreaCommands.h"

namespace {

using platform::testing::TempDir;

// The index counts as if both optional entries were there, at 8 and 9, so a position moves up by
// one for each missing entry at or before it. With both missing, position 8 gives 8 + 2 = 10,
// while position 7 lies before them and stays 7.
TEST(TradeTreeIndex, TheFourCombinationsOfTransferAndStatistics) {
  struct Case {
    bool transfer, statistics;
    int positions[4];  // of tree positions 7, 8, 9, 10
  };
  const Case cases[] = {
      {true, true, {7, 8, 9, 10}},
      {false, true, {7, 9, 10, 11}},  // "交易统计" at position 8
      {true, false, {7, 8, 10, 11}},
      {false, false, {7, 10, 11, 12}},
  };
  for (const Case &c : cases)
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(TradeTreeIndex(7 + i, c.transfer, c.statistics), c.positions[i]) << c.transfer << c.statistics << i;
}

TEST(FloatingRect, ASmallOrOffScreenRectangleIsCentred) {
  struct Case {
    const char *pos;
    RECT expected;
  };
  // A position reads as left, top, width, height: "10,20,400,300" ends at 10 + 400 = 410 and 20 +
  // 300 = 320. The fallback starts at (1200 - 800) / 2 = 200 and (800 - 269) / 2 = 265, rounded
  // down. In the last case left + 30 no longer fits 32 bits, and a wrapped sum must not pass for a
  // place on the screen.
  const Case cases[] = {
      {"0,0,100,100", {200, 265, 1000, 534}},  // 800 x (218 + 51), centred in 1200 x 800
      {"0,0,0,0", {200, 265, 1000, 534}},
      {"garbage", {200, 265, 1000, 534}},
      {"10,20,400,300", {10, 20, 410, 320}},
      {"1180,20,400,300", {200, 265, 1000, 534}},  // left + 30 reaches the width
      {"10,760,400,300", {200, 265, 1000, 534}},   // top + 30 reaches the height - 20
      {"-390,20,400,300", {200, 265, 1000, 534}},  // left + width < 30
      {"2147483647,0,2147483647,300", {200, 265, 1000, 534}},
  };
  for (const Case &c : cases) {
    const RECT r = FloatingRect(c.pos, 1200, 800, 218);
    EXPECT_EQ(r.left, c.expected.left) << c.pos;
    EXPECT_EQ(r.top, c.expected.top) << c.pos;
    EXPECT_EQ(r.right, c.expected.right) << c.pos;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.pos;
  }
}

TEST(ConnectionBanner, TheTextsByTheSplittersTagInRed) {
  EXPECT_STREQ(ConnectionBannerText(-1), "交易服务器已断开。正在自动重连，请等待...");
  EXPECT_STREQ(ConnectionBannerText(-2), "您已被交易服务器断开。");
  EXPECT_STREQ(ConnectionBannerText(-7), "重新登录时出现错误。");
  EXPECT_STREQ(ConnectionBannerText(0), "");
  // Counts pixels of exactly clRed on a white ground. Blended glyph edges don't match, so the
  // check below asks for more than 20 and not for an exact number.
  auto redPixels = [](intptr_t tag) {
    TBitmap picture;
    picture.SetSize(400, 20);
    picture.Canvas()->Brush()->SetColor(clWhite);
    picture.Canvas()->FillRect(RECT{0, 0, 400, 20});
    PaintConnectionBanner(*picture.Canvas(), tag, 400, 20);
    int n = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 400; ++x) n += picture.Canvas()->Pixel(x, y) == static_cast<COLORREF>(clRed);
    return n;
  };
  EXPECT_GT(redPixels(-1), 20);
  EXPECT_EQ(redPixels(3), 0);
  // One line in "宋体" of height 15, normal weight, from x 2, centred in height.
  platform::gdi::DrawRecorder recorder;
  {
    TBitmap picture;
    picture.SetSize(400, 20);
    // Recording lasts until the end of this block, so it is over before the recorder is searched.
    platform::gdi::ScopedDrawRecording recording(recorder);
    PaintConnectionBanner(*picture.Canvas(), -2, 400, 20);
  }
  const platform::gdi::DrawRecord *text = recorder.FindText("您已被交易服务器断开。");
  ASSERT_NE(text, nullptr) << recorder.Dump();
  EXPECT_EQ(text->face, "宋体");
  EXPECT_EQ(text->fontHeight, 15);
  // At most FW_NORMAL, so a weight of 0 (FW_DONTCARE) passes too.
  EXPECT_LE(text->fontWeight, FW_NORMAL);
  EXPECT_EQ(text->textColor, static_cast<COLORREF>(clRed));
  EXPECT_EQ(text->bkMode, TRANSPARENT);
  EXPECT_EQ(text->points.empty() ? -1 : text->points[0].x, 2);
  EXPECT_TRUE(text->op == "ExtTextOut" && (text->flags & ETO_CLIPPED)) << recorder.Dump();
  // The clipping rectangle leaves 2 pixels free on both sides: 400 - 2 = 398.
  EXPECT_EQ(text->rect.left, 2);
  EXPECT_EQ(text->rect.right, 398);
}

TEST(AnyExchangeOpen, OnlyTheFiveFuturesMarketsInASessionCount) {
  TempDir dir;
  fixtures::MarketTableScope table;
  fixtures::LoadMarkets({fixtures::MakeMarket(1000, 0, "SH", 8, 1, 930, 1500, {{10, "A", {{930, 1130}, {1300, 1500}}}}),
                         fixtures::MakeMarket(2001, 1, "DL", 8, 1, 900, 1500, {{100, "A", {{900, 1130}, {1330, 1500}}}})});
  TMarketData *stocks = MarketDataList[0], *futures = MarketDataList[1];
  // At 10:00 the stock market is inside its 9:30 to 11:30 session for the whole test, so a true
  // result below can come from the futures market alone.
  stocks->SetMarketTime(CDateTime(2024, 3, 11, 10, 0, 0));  // a Monday
  // 12:00 falls between the sessions 9:00 to 11:30 and 13:30 to 15:00. The Saturday further down
  // uses 10:00 again, so there the weekday alone makes the difference.
  futures->SetMarketTime(CDateTime(2024, 3, 11, 12, 0, 0));  // the lunch break
  EXPECT_FALSE(AnyExchangeOpen()) << "the stock market is no futures exchange";
  futures->SetMarketTime(CDateTime(2024, 3, 11, 10, 0, 0));
  EXPECT_TRUE(AnyExchangeOpen());
  futures->SetMarketTime(CDateTime(2024, 3, 16, 10, 0, 0));  // a Saturday
  EXPECT_FALSE(AnyExchangeOpen());
}

}  // namespace
