// A recalled day end to end: the intraday chart asks for a day its local
// history-trend file lacks, the market-data stand-in answers, the reply is
// stored and the main window's hub hands its notice to the chart, which
// reads the day from the file it now has.
#include <cstring>
#include <filesystem>

#include "foundation/CDateTime.h"
#include "intraday/TRendForm.h"
#include "mainwindow/tests/FrameFixture.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "platform/testing/TempDir.h"
#include "tools/mdserver/DataDesk.h"
#include "views/ViewAttr.h"

using namespace frametest;

namespace {

// The page's pane holding a real intraday chart.
class ChartPane : public FrameView {
 public:
  explicit ChartPane(TRendForm *view) : view_(view) {}
  int Kind() const override { return kViewIntraday; }
  bool Loaded() const override { return true; }
  HWND Handle() override { return view_->Handle(); }
  void Notify(int code, const STKPTR &key, intptr_t a, intptr_t b) override {
    view_->Notify(code, key, static_cast<int>(a), b);
  }
  void CollectInstruments(EArray<STKMS> *) override {}

 private:
  TRendForm *view_;
};

TEST_F(FrameTest, ADayMissingLocallyIsFetchedStoredAndShown) {
  MakeFrame(1);
  ASSERT_EQ(frame_->GetNetClientState(), 3);
  mdserver::DataDesk desk;
  mdserver::ScopedDataAnswerer answering(server_, [&desk](const mdserver::Frame &f) { return desk.Answer(f); });

  int marketIndex = 0;
  const STKINFO *entry = FindStockByCodeEx("60000", marketIndex, true);
  ASSERT_NE(entry, nullptr);
  TMarketData *market = GetMarketData(marketIndex);
  ASSERT_NE(market, nullptr);
  CDateTime day = market->TradeDayOf(market->marketTime);
  ASSERT_TRUE(market->StepTradingDay(day, -1));
  const PackedDateTime date = MakePackedDateTime(static_cast<uint32_t>(day.year), static_cast<uint32_t>(day.month),
                                                 static_cast<uint32_t>(day.day), 0, 0);
  mdserver::DeskDay stored;
  stored.preClose = 990;
  stored.minutes = {{1000, 10, 0}, {1001, 20, 0}, {1003, 30, 0}};
  desk.SetDay(1000, "60000", date, stored);
  platform::testing::TempDir::Write("../data/sh/htrend/60000.ot4", "");

  VIEW_ATTR_15 attr;
  attr.kind = kViewIntraday;
  attr.stock = {entry->market, entry->cls, entry->index};
  auto *view = new TRendForm(nullptr, &attr, new MVCDATA_16, nullptr, nullptr);
  view->SetParent(frame_);
  view->SetBounds(0, 0, 600, 400);
  view->Show();
  view->Reload();
  auto *page = new RecordingPage;  // the close deletes it and its panes
  page->views.push_back(new ChartPane(view));
  frame_->PageWindow = page;

  view->LoadHistoryDay(date);
  ASSERT_EQ(view->trend.Days().size(), 1u);
  const _TickData *shown = view->trend.Days()[0];
  EXPECT_EQ(shown->isHistory, 1);
  EXPECT_EQ(shown->tradeDay, day);
  EXPECT_EQ(shown->MinuteCount(), 0);  // asked for, not there yet
  // The store keeps the whole day; the minutes after the last trade carry it.
  ASSERT_TRUE(PumpUntil([&] { return shown->MinuteCount() > 3; }));
  const TRENDDATA *minutes = shown->Minutes();
  const int32_t prices[] = {1000, 1001, 1003, 1003};
  const double volumes[] = {10, 10, 10, 0};  // per minute
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(+minutes[i].price, prices[i]) << i;
    EXPECT_EQ(+minutes[i].volume, volumes[i]) << i;
  }
  EXPECT_EQ(+minutes[shown->MinuteCount() - 1].price, 1003);

  TCloseAction action = caHide;
  view->OnClose(view, action);
  frame_->PageWindow = nullptr;
  delete page;
  delete view;
}

}  // namespace
