// The K-line chart over the market-data stand-ins: its bars come from the
// information server's history replies and its forming bar moves with the
// real-time server's quotes.
#include "mainwindow/tests/FrameFixture.h"
#include "charts/TTechForm.h"
#include "marketdata/DataAgent.h"
#include "marketdata/DataFileRecords.h"
#include "tools/mdserver/DataDesk.h"
#include "views/ViewAttr.h"

using namespace frametest;

namespace {

using KLineLive = LiveFrame;

uint32_t DayTime(uint32_t year, uint32_t month, uint32_t day) { return year << 20 | month << 16 | day << 11; }

TEST_F(KLineLive, BarsFromTheHistoryAndTheFormingBarFromTheQuotes) {
  mdserver::DataDesk desk;
  desk.SetBars(1000, "600000",
               {{DayTime(2024, 3, 4), 1000, 50}, {DayTime(2024, 3, 5), 1010, 60}, {DayTime(2024, 3, 6), 1020, 70}});
  mdserver::ScopedDataAnswerer answering(server_, [&desk](const mdserver::Frame &f) { return desk.Answer(f); });

  VIEW_ATTR_15 attr;
  attr.kind = kViewKLine;
  attr.stock = KeyBytes{0, 0, 0};
  attr.period = kPeriodDay;
  auto *data = new MVCDATA_16;
  data->chartPanes = 1;
  std::strcpy(data->paneIndicators[0], "K");
  auto *chart = new TTechForm(nullptr, &attr, data, nullptr, nullptr);
  chart->SetBounds(0, 0, 600, 400);
  chart->Reload();
  ASSERT_TRUE(PumpUntil([&] { return chart->barCache.barCount() >= 3; }, 5000));
  const KLINEDATA *bars = chart->barCache.bars();
  EXPECT_EQ(bars[0].time, DayTime(2024, 3, 4));
  EXPECT_EQ(bars[2].close, 1020);

  // The live quote of the instrument moves the chart's last bar.
  view_->instruments = {STKMS(0, 0)};
  SendMessageA(frame_->Handle(), WM_REBUILD_SUBSCRIPTIONS, 1, 0);
  ASSERT_TRUE(PumpUntil([&] { return !real_.LastSubscription().keys.empty(); }));
  mdserver::Quote5 quote;
  quote.time = 100001;
  quote.high = 1070;
  quote.low = 1040;
  quote.volume = 80;
  auto lastClose = [&] {
    const uint32_t n = chart->barCache.barCount();
    return n > 0 ? chart->barCache.bars()[n - 1].close : 0;
  };
  uint32_t formingCount = 0;
  for (int32_t price : {1055, 1062}) {
    quote.last = price;
    ASSERT_TRUE(real_.PushQuote(1000, 0, quote));
    EXPECT_TRUE(PumpUntil([&] { return lastClose() == price; }, 5000))
        << "bars " << chart->barCache.barCount() << ", last close " << lastClose();
    // The one forming bar moves; no bar is added for the second quote.
    if (formingCount == 0) formingCount = chart->barCache.barCount();
    EXPECT_EQ(chart->barCache.barCount(), formingCount);
    EXPECT_GE(formingCount, 3u);
    quote.time += 5;
    quote.volume += 10;
  }

  // The close gives every agent back: none still names the chart's window.
  const HWND window = chart->Handle();
  auto held = [&] {
    int n = 0;
    for (int agent = 0; agent < DataAgents.GetCount(); ++agent)
      if (const CDataAgent *a = GetDataAgent(agent))
        for (uint32_t w = 0; w < a->windowCount; ++w) n += a->windows[w] == window;
    return n;
  };
  EXPECT_GT(held(), 0);
  TCloseAction action = caHide;
  chart->OnClose(chart, action);
  EXPECT_EQ(held(), 0);
  delete chart;
}

}  // namespace
