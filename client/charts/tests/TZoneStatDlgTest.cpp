// The zone statistics dialog over a chart stand-in that holds a real bar
// cache: the stretch found from times in pauses, the figures and their texts
// on each kind of market, the arrows driven by clicks, and the modal opening
// with its flags.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "KLineBarsFixtures.h"
#include "charts/TZoneStatDlg.h"
#include "charts/kline/KLineBars.h"
#include "foundation/ConfigureMgr.h"
#include "foundation/UserPath.h"
#include "platform/gdi/TestFont.h"
#include "platform/testing/ModalScript.h"
#include "platform/win/DisplayInput.h"
#include "views/tests/PaneFixture.h"

using namespace klinefixtures;

namespace {

// Builds one bar from raw integer prices, whose decimals come from the instrument: 1020 reads as
// 10.20 for the stock and as 1020 for the others. A settlement left at 0 means none is given,
// which the futures cases below rely on.
KLINEDATA Bar(PackedDateTime time, int32_t open, int32_t high, int32_t low, int32_t close, double volume,
              float amount, int32_t settle = 0, int32_t openInterest = 0) {
  KLINEDATA b;
  // Cleared first, so that a field without a parameter here is zero and not whatever the stack
  // held.
  std::memset(&b, 0, sizeof b);
  b.time = time;
  b.open = open;
  b.high = high;
  b.low = low;
  b.close = close;
  b.volume = volume;
  b.amount = amount;
  b.settle = settle;
  b.openInterest = openInterest;
  return b;
}

// One WM_ZONE_RANGE as the chart received it: the packed times of the stretch's first and last
// bars, and whether the dialog counted as open at the moment of delivery.
struct Zone {
  uint32_t first, last;
  bool dialogOpen;
};

// The chart as the dialog sees it: its window and its bar cache.
class ChartStandIn : public TForm, public ZoneStatOwner {
 public:
  // The cache is bound to slot 1, the slot Load fills. Changing one without the other would leave
  // the cache without the test's bars.
  explicit ChartStandIn(TComponent *owner) : TForm(owner), cache(&series) { cache.SetBarSlot(1); }
  HWND ZoneWindow() override { return Handle(); }
  const KLineBars &ZoneBars() override { return cache; }
  // Records the range message and ends it there; everything else goes to the form. The open flag
  // is read here, on delivery, because by the time a test looks at the record the dialog may be
  // gone.
  void WndProc(TMessage &message) override {
    if (message.Msg == WM_ZONE_RANGE) {
      zones.push_back({static_cast<uint32_t>(message.WParam), static_cast<uint32_t>(message.LParam),
                       ZoneStatDialogOpen()});
      return;
    }
    TForm::WndProc(message);
  }
  // Replaces the bars of slot 1 and then has the cache load them, so it can also be called while a
  // dialog is open. A failed assertion leaves only this helper, and the calling test goes on.
  void Load(const std::vector<KLINEDATA> &bars) {
    series.Of(1) = bars;
    series.Shifted(1);
    ASSERT_TRUE(cache.LoadBars(false, true, 2));
  }

  // Declared before the cache, which takes its address on construction: members are built in this
  // order and destroyed in reverse.
  FakeSeries series;
  KLineBars cache;
  // Ranges in order of arrival. Tests pump messages before they read it, and clear it where
  // several dialogs follow one another on the same chart.
  std::vector<Zone> zones;
};

// Instruments: 0 "浦发银行" of a stock market (kind 0, with company figures),
// 1 "沪铜2405" of a futures market (kind 1), 2 a kind-2 market's, 3 a
// kind-5 market's, 4 a kind-4 market's. Prices of the stock in cents, the
// others in whole units.
const STKPTR kStock(0, 0, 0), kCopper(1, 0, 0), kKind2(2, 0, 0), kSpot(3, 0, 0), kKind4(4, 0, 0);

class ZoneStatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::strcpy(UserPath, "..\\user\\");
    ConfigureMgr::Instance()->Init();
    // Without decimals a raw price prints unchanged, so 70000 shows as "70000" where the stock
    // would show "700.00".
    auto whole = [](const char *code, const char *name) {
      STKINFO s = fixtures::MakeStock(0, code, name, 1);
      s.decimals = 0;
      return s;
    };
    fixtures::WriteNameTable("sh", {fixtures::MakeStock(0, "600000", "浦发银行")});
    fixtures::WriteNameTable("sq", {whole("cu2405", "沪铜2405")});
    fixtures::WriteNameTable("fx", {whole("EURUSD", "欧元")});
    fixtures::WriteNameTable("sge", {whole("Au99", "黄金")});
    fixtures::WriteNameTable("k4", {whole("IF2406", "沪深2406")});
    // The position in this list is the first number of the STKPTR constants above, and the second
    // argument is the market's kind, so kSpot(3, 0, 0) means the "sge" market of kind 5.
    // Reordering the list would point the constants at other markets. Only "sh" has a noon pause,
    // 11:30 to 13:00, which the minute test needs.
    fixtures::LoadMarkets({fixtures::MakeMarket(1000, 0, "sh", 8, 10, 930, 1500,
                                                {{20, "A", {{930, 1130}, {1300, 1500}}}}),
                           fixtures::MakeMarket(2000, 1, "sq", 8, 10, 900, 1500, {{100, "F", {{900, 1500}}}}),
                           fixtures::MakeMarket(3000, 2, "fx", 8, 10, 900, 1500, {{20, "X", {{900, 1500}}}}),
                           fixtures::MakeMarket(4000, 5, "sge", 8, 10, 900, 1500, {{204, "S", {{900, 1500}}}}),
                           fixtures::MakeMarket(5000, 4, "k4", 8, 10, 900, 1500, {{100, "I", {{900, 1500}}}})});
    // Guards the write below; when it fails, the test body does not run.
    ASSERT_NE(MarketDataList[0]->finance, nullptr);
    // The divisor of the turnover. The expected texts print the quotient itself with a percent
    // sign: 900 / 5000 = 0.18 gives "0.18%".
    MarketDataList[0]->finance[0].tradableShares = 5000;
    script_ = std::make_unique<platform::testing::ModalScript>();
    chart_ = new ChartStandIn(Application);
    // Registers a member of the fixture globally, so TearDown has to take it back before the
    // fixture is destroyed.
    SetViewFrame(&frame_);
    frame_.hotKeysSuspended = false;
  }
  void TearDown() override {
    SetViewFrame(nullptr);
    script_.reset();
  }

  static void Pump() { Application->ProcessMessages(); }
  // Clicks the middle of a control and handles the messages that follow, so the effect is in place
  // when it returns.
  static void Press(TWinControl *c) {
    const POINT p{c->Width() / 2, c->Height() / 2};
    ASSERT_TRUE(platform::InjectMouse(c->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, p));
    ASSERT_TRUE(platform::InjectMouse(c->Handle(), WM_LBUTTONUP, 0, p));
    Pump();
  }
  // A click on the upper (up) or lower arrow.
  static void Arrow(TWinControl *arrows, bool up) {
    // Four pixels in from the top or the bottom edge. With a height of 20 the rows are 0 to 19,
    // and the clicks land on 4 and 15, well inside either half.
    const POINT p{arrows->Width() / 2, up ? 4 : arrows->Height() - 5};
    ASSERT_TRUE(platform::InjectMouse(arrows->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, p));
    ASSERT_TRUE(platform::InjectMouse(arrows->Handle(), WM_LBUTTONUP, 0, p));
    Pump();
  }
  // Collects the ten figures in the order of their edits: open, high, low, close, volume, amount
  // or change of open interest, average, change, amplitude, turnover. Index i is edit i + 1, so
  // v[5] in the tests below is XPPriceEdit6.
  static std::vector<std::string> Values(TZoneStatDlg &d) {
    std::vector<std::string> v;
    for (TWinControl *f : {d.XPPriceEdit1, d.XPPriceEdit2, d.XPPriceEdit3, d.XPPriceEdit4, d.XPPriceEdit5,
                           d.XPPriceEdit6, d.XPPriceEdit7, d.XPPriceEdit8, d.XPPriceEdit9, d.XPPriceEdit10})
      v.push_back(f->Text());
    return v;
  }

  platform::testing::TempDir dir_;
  platform::gdi::ScopedTestFont font_;
  fixtures::MarketTableScope markets_;
  panetest::FrameStandIn frame_;
  ChartStandIn *chart_ = nullptr;
  std::unique_ptr<platform::testing::ModalScript> script_;
};

// Stock day bars of March 2024: the 1st, 4th to 8th.
std::vector<KLINEDATA> StockDays() {
  // Each amount is the close in cents times the volume, as in 1080 x 200 = 216000. The 2nd and 3rd
  // have no bar, which gives the tests a start to move from and room for an overlay's days.
  return {Bar(Day(2024, 3, 1), 1000, 1050, 990, 1020, 100, 102000),
          Bar(Day(2024, 3, 4), 1020, 1100, 1010, 1080, 200, 216000),
          Bar(Day(2024, 3, 5), 1080, 1090, 950, 960, 300, 288000),
          Bar(Day(2024, 3, 6), 960, 1000, 940, 990, 400, 396000),
          Bar(Day(2024, 3, 7), 990, 995, 980, 985, 100, 98500),
          Bar(Day(2024, 3, 8), 985, 990, 970, 975, 100, 97500)};
}

TEST_F(ZoneStatTest, DayStretchOfAStockFromAStartWithoutBar) {
  chart_->Load(StockDays());
  // The 2nd has no bar: the stretch begins with the 4th.
  TZoneStatDlg dlg(Application, *chart_, kStock, 7, Day(2024, 3, 2), Day(2024, 3, 6));
  EXPECT_EQ(dlg.Caption(), "浦发银行 区间统计");
  EXPECT_EQ(dlg.ClientWidth(), 308);
  EXPECT_EQ(dlg.ClientHeight(), 308);
  EXPECT_EQ(dlg.XPEdit1->Text(), "2024-03-02");  // as asked for
  EXPECT_EQ(dlg.XPEdit2->Text(), "2024-03-06");
  // Counts bars, both ends included: indices 1 to 3 make three.
  EXPECT_EQ(dlg.Label14->Caption(), "共3个");
  EXPECT_EQ(dlg.Label8->Caption(), "成交额");
  // The tenth figure and its label are shown for the stock, whose market has company figures; the
  // futures test expects them hidden.
  EXPECT_TRUE(dlg.Label12->Visible());
  EXPECT_TRUE(dlg.XPPriceEdit10->Visible());
  // Average (10.80 x 200 + 9.60 x 300 + 9.90 x 400) / 900; change and
  // amplitude against the first close 10.80; turnover 900 / 5000.
  EXPECT_EQ(Values(dlg), (std::vector<std::string>{"10.20", "11.00", "9.40", "9.90", "900", "90.00万", "10.00",
                                                   "-8.33%", "14.81%", "0.18%"}));
  // Indices into the cache's bars, not into the days asked for: the 4th is bar 1, the 6th bar 3.
  EXPECT_EQ(dlg.StartIndex(), 1);
  EXPECT_EQ(dlg.EndIndex(), 3);
  // The range reaches the chart through the message queue. It names the days of real bars, so its
  // first is the 4th while the edit still shows the 2nd.
  Pump();
  ASSERT_EQ(chart_->zones.size(), 1u);
  EXPECT_EQ(chart_->zones[0].first, Day(2024, 3, 4));
  EXPECT_EQ(chart_->zones[0].last, Day(2024, 3, 6));

  // One bar: its own high and low, the change against its own close.
  TZoneStatDlg one(Application, *chart_, kStock, 7, Day(2024, 3, 5), Day(2024, 3, 5));
  EXPECT_EQ(one.Label14->Caption(), "共1个");
  // Amplitude (10.90 - 9.50) / 9.60 = 14.58%. The change is zero because the reference close and
  // the last close are the same bar's.
  EXPECT_EQ(Values(one), (std::vector<std::string>{"10.80", "10.90", "9.50", "9.60", "300", "28.80万", "9.60",
                                                   "+0.00%", "14.58%", "0.06%"}));
}

TEST_F(ZoneStatTest, MinuteStretchEndsMoveOutOfPausesAndAcrossMidnight) {
  const PackedDateTime m1000 = Day(2024, 3, 4, 10, 0), m1130 = Day(2024, 3, 4, 11, 30),
                       m1301 = Day(2024, 3, 4, 13, 1), m1302 = Day(2024, 3, 4, 13, 2),
                       m1500 = Day(2024, 3, 4, 15, 0), m0931 = Day(2024, 3, 5, 9, 31);
  // Bars 0 to 5. The gaps between 1 and 2 (noon) and between 4 and 5 (overnight) are where the
  // cases put their ends.
  chart_->Load({Bar(m1000, 1000, 1000, 1000, 1000, 1, 1000), Bar(m1130, 1001, 1001, 1001, 1001, 1, 1001),
                Bar(m1301, 1002, 1004, 1002, 1003, 2, 2006), Bar(m1302, 1003, 1006, 1001, 1005, 2, 2008),
                Bar(m1500, 1010, 1010, 1010, 1010, 1, 1010), Bar(m0931, 1020, 1020, 1020, 1020, 1, 1020)});
  // The times shown are those asked for, while count, start and end describe the bars found. The
  // start moves on to the next bar and the end back to the one before; -1 for both means that they
  // crossed. From 15:30 to 09:00 the start would be bar 5 and the end bar 4, so nothing is left.
  struct Case {
    const char *name;
    PackedDateTime first, last;
    const char *shownFirst, *shownLast, *count;
    int start, end;
  } cases[] = {
      {"both ends in the noon pause's sides", Day(2024, 3, 4, 11, 45), Day(2024, 3, 4, 14, 0), "2024-03-04 11:45",
       "2024-03-04 14:00", "共2个", 2, 3},
      {"the end back over midnight", Day(2024, 3, 4, 14, 30), Day(2024, 3, 5, 9, 10), "2024-03-04 14:30",
       "2024-03-05 09:10", "共1个", 4, 4},
      {"the start on over midnight", Day(2024, 3, 4, 23, 58), Day(2024, 3, 5, 9, 31), "2024-03-04 23:58",
       "2024-03-05 09:31", "共1个", 5, 5},
      {"no bar in the overnight pause", Day(2024, 3, 4, 15, 30), Day(2024, 3, 5, 9, 0), "2024-03-04 15:30",
       "2024-03-05 09:00", "共0个", -1, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each dialog announces its own stretch to the same chart, so earlier ranges must go before
    // the count is checked.
    chart_->zones.clear();
    TZoneStatDlg dlg(Application, *chart_, kStock, 6, c.first, c.last);
    EXPECT_EQ(dlg.XPEdit1->Text(), c.shownFirst);
    EXPECT_EQ(dlg.XPEdit2->Text(), c.shownLast);
    EXPECT_EQ(dlg.Label14->Caption(), c.count);
    EXPECT_EQ(dlg.StartIndex(), c.start);
    EXPECT_EQ(dlg.EndIndex(), c.end);
    Pump();
    // Without a bar the ten figures stay blank and the chart is told nothing, so it never gets a
    // range without bars.
    if (c.start < 0) {
      EXPECT_EQ(Values(dlg), std::vector<std::string>(10, ""));
      EXPECT_TRUE(chart_->zones.empty());
    } else {
      ASSERT_EQ(chart_->zones.size(), 1u);
      // The message carries the bars' times, so they are compared with the cache's bars at the
      // expected indices.
      EXPECT_EQ(chart_->zones[0].first, chart_->cache.bars()[c.start].time);
      EXPECT_EQ(chart_->zones[0].last, chart_->cache.bars()[c.end].time);
    }
  }
  TZoneStatDlg noon(Application, *chart_, kStock, 6, Day(2024, 3, 4, 11, 45), Day(2024, 3, 4, 14, 0));
  // Change 1005 / 1003 - 1 = +0.20%, amplitude (1006 - 1001) / 1003 = 0.50%. The average weights
  // the closes by volume, (1003 x 2 + 1005 x 2) / 4 = 1004; the amount, 4014, has no part in it.
  // Amounts below ten thousand carry a leading blank.
  EXPECT_EQ(Values(noon), (std::vector<std::string>{"10.02", "10.06", "10.01", "10.05", "4", " 4014.00", "10.04",
                                                    "+0.20%", "0.50%", "0.00%"}));
}

// Two day bars of a market's instrument, the first with the settlement and
// close given, the second closing at 70800 with open interest 1300.
TEST_F(ZoneStatTest, FuturesMeasureDayBarsFromTheFirstSettlement) {
  // Settle and close belong to the first bar. The amount is whatever the sixth edit shows: under
  // "仓差" the change of open interest, 1300 - 1000 = 300, and under "成交额" the summed amount, 10 +
  // 10 = 20.
  struct Case {
    const char *name;
    STKPTR instrument;
    int agentKind;
    int32_t settle, close;
    const char *change, *amplitude, *label8, *amount;
  } cases[] = {
      {"futures day bars: settlement", kCopper, 7, 70100, 70200, "+1.00%", "2.14%", "仓差", "300"},
      {"futures day bars without settlement: close", kCopper, 7, 0, 70200, "+0.85%", "2.14%", "仓差", "300"},
      {"futures minute bars: close", kCopper, 6, 70100, 70200, "+0.85%", "2.14%", "仓差", "300"},
      {"kind-5 day bars: settlement, amount whole", kSpot, 7, 70100, 70200, "+1.00%", "2.14%", "成交额", "20"},
      {"kind 4: open interest, close", kKind4, 7, 70100, 70200, "+0.85%", "2.14%", "仓差", "300"},
      {"no reference price: no amplitude", kCopper, 7, 0, 0, "+0.00%", "", "仓差", "300"},
  };
  // The change tells which reference was used: 70800 / 70100 - 1 = +1.00% from the settlement,
  // 70800 / 70200 - 1 = +0.85% from the close. The amplitude cannot, since 1500 over either rounds
  // to 2.14%. With neither price the change falls back to zero and the amplitude stays blank.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Minute bars are put at 15:00, the end of the session, and day bars carry no time of day.
    const uint32_t hour = c.agentKind == 6 ? 15 : 0;
    // The second bar has a settlement too, 70600. Measured from that the change would be +0.28%,
    // so a mix-up of the two bars would show.
    chart_->Load({Bar(Day(2024, 3, 1, hour), 70000, 70500, 69500, c.close, 5, 10, c.settle, 1000),
                  Bar(Day(2024, 3, 4, hour), 70200, 71000, 70000, 70800, 7, 10, 70600, 1300)});
    TZoneStatDlg dlg(Application, *chart_, c.instrument, c.agentKind, Day(2024, 3, 1, hour), Day(2024, 3, 4, hour));
    EXPECT_EQ(dlg.Label14->Caption(), "共2个");
    EXPECT_EQ(dlg.Label8->Caption(), c.label8);
    EXPECT_FALSE(dlg.Label12->Visible());
    EXPECT_FALSE(dlg.XPPriceEdit10->Visible());
    const std::vector<std::string> v = Values(dlg);
    // The open is the first bar's, the high is the second bar's 71000, and the volume is the sum 5
    // + 7.
    EXPECT_EQ(v[0], "70000");
    EXPECT_EQ(v[1], "71000");
    EXPECT_EQ(v[4], "12");
    EXPECT_EQ(v[5], c.amount);
    EXPECT_EQ(v[7], c.change);
    EXPECT_EQ(v[8], c.amplitude);
    EXPECT_EQ(v[9], "");
  }
}

TEST_F(ZoneStatTest, AmountTextsByMarketKindAndSize) {
  // The amounts sit at the limits of the units: 2 x 4999.75 = 9999.50 stays plain, and 2 x 5000 =
  // 10000 is already "1.00万". Both floats are exact, so rounding cannot push a sum over the limit.
  struct Case {
    const char *name;
    STKPTR instrument;
    float amount;  // of each of two bars
    const char *volume, *amountText, *average;
  } cases[] = {
      {"below ten thousand", kStock, 4999.75f, "4", " 9999.50", "10.00"},
      {"ten thousand", kStock, 5000, "4", "1.00万", "10.00"},
      {"a hundred million", kStock, 5e7f, "4", "1.00亿", "10.00"},
      {"a million million", kStock, 1e12f, "4", "2.00万亿", "10.00"},
      {"kind 5: whole", kSpot, 5e7f, "4", "100000000", "1000"},
      {"kind 2: no volume, amount nor average", kKind2, 5000, "", "", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    chart_->Load({Bar(Day(2024, 3, 1), 1000, 1000, 1000, 1000, 2, c.amount),
                  Bar(Day(2024, 3, 4), 1000, 1000, 1000, 1000, 2, c.amount)});
    TZoneStatDlg dlg(Application, *chart_, c.instrument, 7, Day(2024, 3, 1), Day(2024, 3, 4));
    const std::vector<std::string> v = Values(dlg);
    EXPECT_EQ(v[4], c.volume);
    EXPECT_EQ(v[5], c.amountText);
    // The average stays at 10.00 whatever the amount, because it is taken from closes and volumes.
    EXPECT_EQ(v[6], c.average);
  }
  // No volume at all: no average either.
  chart_->Load({Bar(Day(2024, 3, 1), 1000, 1000, 1000, 1000, 0, 0)});
  TZoneStatDlg empty(Application, *chart_, kStock, 7, Day(2024, 3, 1), Day(2024, 3, 1));
  // A zero volume is a known figure and prints as "0", but it cannot divide, so the average is
  // left blank.
  EXPECT_EQ(empty.XPPriceEdit7->Text(), "");
  EXPECT_EQ(empty.XPPriceEdit5->Text(), "0");
}

TEST_F(ZoneStatTest, ArrowsMoveByBarsNeverCrossAndFollowTheLiveCache) {
  // An overlay's days between the bars: positions on the axis are not bar
  // indices, and the arrows must show the bars' own days.
  chart_->series.Of(2) = {Bar(Day(2024, 3, 2), 1, 1, 1, 1, 1, 1), Bar(Day(2024, 3, 3), 1, 1, 1, 1, 1, 1)};
  // Set before the bars are loaded, so that the load builds an axis with the overlay's days in it.
  chart_->cache.SetOverlays({2}, false);
  chart_->Load(StockDays());
  // Six bar days and the overlay's 2nd and 3rd. On the axis the 4th is at position 3, while it is
  // bar 1.
  ASSERT_EQ(chart_->cache.timeCount(), 8u);
  auto *dlg = new TZoneStatDlg(Application, *chart_, kStock, 7, Day(2024, 3, 4), Day(2024, 3, 6));
  dlg->Show();
  Pump();
  auto state = [&] {
    return dlg->XPEdit1->Text() + " " + dlg->XPEdit2->Text() + " " + dlg->Label14->Caption();
  };
  // One click: which of the two arrows, which half of it, and both edits with the count
  // afterwards. The steps build on each other, so their order matters.
  struct Step {
    bool endArrow, up;
    const char *after;
  } steps[] = {
      {false, true, "2024-03-05 2024-03-06 共2个"},
      {false, true, "2024-03-05 2024-03-06 共2个"},  // would meet the end
      {true, false, "2024-03-05 2024-03-06 共2个"},  // would meet the start
      {true, true, "2024-03-05 2024-03-07 共3个"},
      {true, true, "2024-03-05 2024-03-08 共4个"},
      {true, true, "2024-03-05 2024-03-08 共4个"},  // the last bar
      {false, false, "2024-03-04 2024-03-08 共5个"},
      {false, false, "2024-03-01 2024-03-08 共6个"},
      {false, false, "2024-03-01 2024-03-08 共6个"},  // the first bar
      {true, false, "2024-03-01 2024-03-07 共5个"},
  };
  for (const Step &s : steps) {
    SCOPED_TRACE(s.after);
    // A refused click leaves the text as it was. Going by the steps, the arrows keep the start
    // before the end, so they stop at two bars, though a dialog may be opened on one.
    Arrow(s.endArrow ? dlg->XPUpDown2 : dlg->XPUpDown1, s.up);
    EXPECT_EQ(state(), s.after);
    // The control's own position is back at zero after each click; the stretch is kept in the
    // dialog, not in the arrows.
    EXPECT_EQ(dlg->XPUpDown1->Position(), 0);
    EXPECT_EQ(dlg->XPUpDown2->Position(), 0);
  }
  ASSERT_FALSE(chart_->zones.empty());
  EXPECT_EQ(chart_->zones.back().first, Day(2024, 3, 1));
  EXPECT_EQ(chart_->zones.back().last, Day(2024, 3, 7));

  // Older history before and a new bar after, while the dialog is open: the
  // arrows go on from the same bars and reach the new ones.
  std::vector<KLINEDATA> grown = StockDays();
  // The bar in front moves every index up by one: the 1st goes from 0 to 1 and the 7th from 4 to
  // 5.
  grown.insert(grown.begin(), Bar(Day(2024, 2, 29), 1000, 1000, 1000, 1000, 1, 1000));
  grown.push_back(Bar(Day(2024, 3, 11), 1000, 1000, 1000, 1000, 1, 1000));
  chart_->Load(grown);
  // An index remembered from before the load would be 0 here and leave nothing to step back to.
  // Taken from the bar's day it is 1, and the click reaches the 29th of February.
  Arrow(dlg->XPUpDown1, false);
  EXPECT_EQ(state(), "2024-02-29 2024-03-07 共6个");
  Arrow(dlg->XPUpDown2, true);
  Arrow(dlg->XPUpDown2, true);
  EXPECT_EQ(state(), "2024-02-29 2024-03-11 共8个");
  EXPECT_EQ(dlg->EndIndex(), 7);
  EXPECT_EQ(chart_->zones.back().last, Day(2024, 3, 11));

  // Without a stretch the arrows have nothing to move.
  chart_->Load({});
  // With an empty cache a click changes neither the dates nor the count; the last texts stay.
  Arrow(dlg->XPUpDown2, true);
  Arrow(dlg->XPUpDown1, false);
  EXPECT_EQ(state(), "2024-02-29 2024-03-11 共8个");
  delete dlg;
}

TEST_F(ZoneStatTest, OpensModallyOnceWithTheDialogFlags) {
  chart_->Load(StockDays());
  bool second = true;
  // The steps run while ShowZoneStatDialog below is still in its modal loop. The last one has to
  // close the dialog, or that call would not return.
  script_->Start(chart_->Handle(), {
      [&] {
        EXPECT_TRUE(ZoneStatDialogOpen());
        EXPECT_TRUE(frame_.hotKeysSuspended);
        EXPECT_TRUE(frame_.dialogShowing);
        ASSERT_NE(TheZoneStatDlg, nullptr);
        EXPECT_EQ(TheZoneStatDlg->Label14->Caption(), "共5个");
        // A second request while one is open shows nothing.
        second = ShowZoneStatDialog(Application, *chart_, kStock, 7, Day(2024, 3, 1), Day(2024, 3, 8));
        // Moves the start from the 4th to the 5th, which gives the second range checked at the
        // end.
        Arrow(TheZoneStatDlg->XPUpDown1, true);
      },
      [&] { Press(TheZoneStatDlg->XPButton1); },
  });
  EXPECT_TRUE(ShowZoneStatDialog(Application, *chart_, kStock, 7, Day(2024, 3, 4), Day(2024, 3, 8)));
  EXPECT_TRUE(script_->Done());
  // It began as true, so false shows that the nested call ran and was refused.
  EXPECT_FALSE(second);
  EXPECT_FALSE(ZoneStatDialogOpen());
  EXPECT_FALSE(frame_.hotKeysSuspended);
  EXPECT_FALSE(frame_.dialogShowing);
  // The opening's stretch and the arrow's, each while the dialog was open.
  Pump();
  // Two ranges and no third: the refused request announced nothing. Their open flags show that
  // they arrived inside the modal loop and not in the pump above, when the flag was already down.
  ASSERT_EQ(chart_->zones.size(), 2u);
  EXPECT_EQ(chart_->zones[0].first, Day(2024, 3, 4));
  EXPECT_EQ(chart_->zones[1].first, Day(2024, 3, 5));
  EXPECT_EQ(chart_->zones[1].last, Day(2024, 3, 8));
  EXPECT_TRUE(chart_->zones[0].dialogOpen && chart_->zones[1].dialogOpen);
}

}  // namespace
