// The information panel of the intraday chart as a trader sees it, in a dark
// theme: the quote box over the tick list, the "价" page's histogram hung on
// the chart's price axis, and the option list; kept as a screenshot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "TRendFormFixture.h"
#include "analytics/DataCenter.h"
#include "analytics/OptionsDataCenter.h"
#include "foundation/FencedHeap.h"
#include "foundation/PackedDateTime.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "platform/display/Display.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Grids.h"
#include "views/ViewFonts.h"

using rendtest::Key;
using rendtest::TestRend;

namespace {

// Taken before any test moves into its private folder.
const std::filesystem::path kBuildFolder = std::filesystem::current_path();

const STKPTR kStock = Key(0, 0);  // 600000: unit 1000, 2 decimals
const STKPTR kCall = Key(5, 0), kPut = Key(5, 1);

void SetName(const STKPTR &key, const char *name) {
  STKINFO &entry = MarketDataList[key.market]->stockInfo[key.index];
  std::memset(entry.name, 0, sizeof entry.name);
  std::strncpy(entry.name, name, sizeof entry.name - 1);
}

class InfoPanelPicture : public rendtest::RendTest {
 protected:
  void SetUp() override {
    RendTest::SetUp();
    for (int m = 0; m < MarketCount; ++m) MarketDataList[m]->SetMarketTime(CDateTime(2010, 3, 10, 14, 59, 0));
    // A dark theme: black ground, red up, green down, white flat, grey labels.
    for (int c = 0; c < kThemeColorCount; ++c) ThemeColors[c] = RGB(160, 160, 160);
    ThemeColors[0] = RGB(0, 0, 0);
    ThemeColors[11] = RGB(60, 0, 0);     // grid
    ThemeColors[13] = RGB(150, 0, 0);    // frames
    ThemeColors[15] = RGB(200, 200, 200);
    ThemeColors[18] = RGB(0, 230, 0);    // down
    ThemeColors[19] = RGB(230, 230, 230);
    ThemeColors[20] = RGB(255, 60, 60);  // up
    ThemeColors[21] = RGB(230, 230, 230);
    ThemeColors[22] = RGB(255, 255, 0);
    ThemeColors[23] = RGB(255, 255, 0);  // heading
    ThemeColors[29] = RGB(200, 200, 200);
    ThemeColors[30] = RGB(190, 190, 190);  // labels
    ThemeColors[32] = RGB(255, 255, 0);    // neutral figures
    ThemeColors[43] = RGB(255, 255, 255);  // price line
    ThemeColors[44] = RGB(255, 255, 0);    // average line
    ThemeColors[54] = RGB(190, 190, 190);

    // The panel's fonts: labels, figures and the order book's big figures.
    for (int i = 2; i <= 4; ++i) savedFonts_[i - 2] = ThemeFonts[i];
    ThemeFonts[2] = FontEntry{1, "Arial", 15};
    ThemeFonts[3] = FontEntry{0, "宋体", 12};
    ThemeFonts[4] = FontEntry{0, "Arial", 12};
    RecreateViewFonts();

    // A day of 200 minutes wandering about 10.00, volumes of 20 to 400.
    std::vector<TRENDDATA> minutes;
    double volume = 0, amount = 0;
    for (int i = 0; i < 200; ++i) {
      const int32_t price = 10000 + static_cast<int32_t>(120 * std::sin(i / 17.0) + 60 * std::sin(i / 5.0)) + i / 2;
      volume += 20 + (i * 53) % 380;
      amount += (20 + (i * 53) % 380) * price / 1000.0;
      minutes.push_back(fixtures::Minute(price, volume, amount));
    }
    fixtures::WriteTrendFile("SH", "600000", fixtures::TrendHead(fixtures::FileTime(2010, 3, 10, 9, 30), 10000, 10000),
                             minutes);
    int32_t low = minutes[0].price, high = low;
    for (const TRENDDATA &m : minutes) low = std::min(low, m.price), high = std::max(high, m.price);
    intraday_test::SetTraded(kStock, 10000, low, high);
    STKREAL &r = intraday_test::Real(kStock);
    r.last = minutes.back().price;
    r.open = 10010;
    r.volume = 182000;
    r.amount = r.volume * r.last / 1000.0;
    for (int i = 0; i < 5; ++i) {
      r.bid[i] = {10110 - 10 * i, static_cast<uint32_t>(120 + 35 * i)};
      r.ask[i] = {10130 + 10 * i, static_cast<uint32_t>(90 + 40 * i)};
    }
    // Two options on the stock, priced.
    SetName(kCall, "浦发购3月100");
    SetName(kPut, "浦发沽3月100");
    OptionsDataCenter *options = OptionsDataCenter::Get();
    for (const STKPTR &o : {kCall, kPut}) {
      options->SetUnderlying(o, kStock);
      intraday_test::SetTraded(o, 300);
    }
    intraday_test::Real(kCall).last = 325;
    intraday_test::Real(kPut).last = 281;
    // The day's ticks around the last price, buyers and sellers.
    for (int i = 0; i < 120; ++i)
      ticks_.push_back(TICKREC{MakePackedTickTime(3, 10, 14, static_cast<uint32_t>(i / 3), static_cast<uint32_t>(i % 3 * 20)),
                               static_cast<uint8_t>(1 + i % 2), r.last - 120 + (i * 37 % 25) * 10, 5.0 + i * 13 % 40,
                               0});
  }
  void TearDown() override {
    DataCenter::ReleaseAll();
    RendTest::TearDown();
    for (int i = 2; i <= 4; ++i) ThemeFonts[i] = savedFonts_[i - 2];
    RecreateViewFonts();
  }
  // The view's all-ticks series holds the day's ticks.
  void Feed(TestRend *view) {
    CDataAgent *agent = GetDataAgent(view->tickSlot);
    ASSERT_NE(agent, nullptr);
    MemFree(agent->records);
    agent->records = static_cast<uint8_t *>(MemAlloc(sizeof(TICKREC) * ticks_.size()));
    std::memcpy(agent->records, ticks_.data(), sizeof(TICKREC) * ticks_.size());
    agent->recordSize = sizeof(TICKREC);
    agent->count = static_cast<int32_t>(ticks_.size());
  }
  void ShowPage(TestRend *view, const char *caption) {
    const int tab = view->TabChooser->Tabs()->IndexOf(caption);
    ASSERT_GE(tab, 0) << caption;
    view->TabChooser->SetTabIndex(tab);
  }
  std::vector<TICKREC> ticks_;
  FontEntry savedFonts_[3];
};

TEST_F(InfoPanelPicture, QuoteBoxTicksPriceVolumeAndOptionsInADarkTheme) {
  constexpr int kWidth = 480, kHeight = 640;
  main_->SetBounds(0, 0, 3 * kWidth, kHeight);
  page_->SetBounds(0, 0, 3 * kWidth, kHeight);
  const char *pages[] = {"笔", "价", "权"};
  TestRend *views[3] = {};
  for (int i = 0; i < 3; ++i) {
    TestRend *view = Open(kStock, 0, 2, kWidth, kHeight, true);
    views[i] = view;
    view->SetBounds(i * kWidth, 0, kWidth, kHeight);
    ShowPage(view, "价");  // subscribes the day's ticks
    Feed(view);
    ShowPage(view, pages[i]);
    ASSERT_TRUE(view->Redraw(true));
    view->LoadTickList(true);
    view->Invalidate();
  }
  // Everything painted again where the views now stand.
  RedrawWindow(main_->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Pump();
  const std::filesystem::path path = kBuildFolder / "info_panel.png";
  std::filesystem::remove(path);
  ASSERT_TRUE(platform::display::SaveWindowScreenshot(main_->Handle(), path.string()));
  EXPECT_GT(std::filesystem::file_size(path), 5000u);

  // Not a black picture: the histogram's buyers (red) and sellers (green)
  // on the "价" page, and the option list's rows on a black ground.
  TestRend *volume = views[1];
  HDC dc = GetDC(volume->Panel1->Handle());
  const TPaintBox *box = volume->PriceVolume;
  int up = 0, down = 0;
  for (int y = 36; y < box->Height(); ++y)
    for (int x = 0; x < box->Width(); ++x) {
      const COLORREF c = GetPixel(dc, box->Left() + x, box->Top() + y);
      up += c == ThemeColors[20];
      down += c == ThemeColors[18];
    }
  ReleaseDC(volume->Panel1->Handle(), dc);
  EXPECT_GT(up, 20);
  EXPECT_GT(down, 20);
  TStringGrid *options = views[2]->StringGrid2;
  EXPECT_TRUE(options->Visible());
  EXPECT_EQ(options->RowCount(), 3);
  EXPECT_EQ(options->Color(), static_cast<TColor>(RGB(0, 0, 0)));
}

}  // namespace
