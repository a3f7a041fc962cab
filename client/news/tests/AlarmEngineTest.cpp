// The alert engine against quotes: each threshold in its unit, the
// reference price by market kind, one fire a day, the day roll, and what a
// fire leaves (bits, time, sound, 2530 to the main window).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "news/TAlarm.h"
#include "platform/win/WinTime.h"
#include "views/FrameMessages.h"
#include "views/tests/PaneFixture.h"
#include "views/tests/SearchMarkets.h"

namespace {

class AlarmEngineTest : public panetest::PaneTest {
 protected:
  void SetUp() override {
    PaneTest::SetUp();
    TMarketData *stocks = markets_.Add(1000, 0, {{"600001", "股一", ""}, {"600002", "股二", ""}});
    TMarketData *futures = markets_.Add(2000, 1, {{"cu2405", "铜", "cu2405"}});
    stocks->info.classes[0].code = 0;
    futures->info.classes[0].code = 101;
    stocks->stockInfo[0].volumeMultiplier = 100;  // lots of 100 shares
    futures->stockInfo[0].volumeMultiplier = 1;
    alarm_.PlaySound = [this](const char *path) { sounds_.push_back(path); };
    alarm_.Alerts.clear();
  }

  static AlarmData Alert(const STKPTR &key, int threshold, uint32_t value) {
    AlarmData alert;
    alert.key = key;
    for (uint32_t &t : alert.thresholds) t = kAlarmUnset;
    if (threshold >= 0) alert.thresholds[threshold] = value;
    return alert;
  }
  static STKREAL Quote(int32_t last, double volume = 0) {
    STKREAL real{};
    real.preClose = 1000;
    real.preSettle = 1100;
    real.last = last;
    real.volume = volume;
    return real;
  }
  std::vector<MSG> Fired() { return Posted(frame_.window, WM_ALARM_TRIGGERED, WM_ALARM_TRIGGERED); }

  searchtest::SearchMarkets markets_;
  const STKPTR stock_{0, 0, 0};
  const STKPTR otherStock_{0, 0, 1};
  const STKPTR future_{1, 0, 0};
  TAlarm alarm_;
  std::vector<std::string> sounds_;
};

TEST_F(AlarmEngineTest, EachThresholdFiresAtItsValueInItsUnit) {
  struct Case {
    const char *what;
    STKPTR key;
    int threshold;
    uint32_t value;
    int32_t last;
    double volume;
    bool fires;
  } cases[] = {
      {"price at the level", stock_, kAlarmPriceAbove, 1050, 1050, 0, true},
      {"price a unit below the level", stock_, kAlarmPriceAbove, 1050, 1049, 0, false},
      {"price down to the level", stock_, kAlarmPriceBelow, 950, 950, 0, true},
      {"price a unit above the floor", stock_, kAlarmPriceBelow, 950, 951, 0, false},
      {"no trade yet is no price of 0", stock_, kAlarmPriceBelow, 950, 0, 0, false},
      // A stock's rise is from the previous close (1000) ...
      {"stock up 5%", stock_, kAlarmRiseAbove, 500, 1050, 0, true},
      {"stock up 4.9%", stock_, kAlarmRiseAbove, 500, 1049, 0, false},
      {"stock down 3%", stock_, kAlarmFallAbove, 300, 970, 0, true},
      {"stock down 2.9%", stock_, kAlarmFallAbove, 300, 971, 0, false},
      // ... a future's from the previous settlement (1100).
      {"future up 5% of the settlement", future_, kAlarmRiseAbove, 500, 1155, 0, true},
      {"future up 5% of the close only", future_, kAlarmRiseAbove, 500, 1150, 0, false},
      {"future down 3% of the settlement", future_, kAlarmFallAbove, 300, 1067, 0, true},
      {"future down 2.9%", future_, kAlarmFallAbove, 300, 1068, 0, false},
      // Volume in the market's unit: lots of 100 shares, contracts.
      {"stock 50 lots", stock_, kAlarmVolumeAbove, 50, 1000, 5000, true},
      {"stock 49.99 lots", stock_, kAlarmVolumeAbove, 50, 1000, 4999, false},
      {"future 50 contracts", future_, kAlarmVolumeAbove, 50, 1000, 50, true},
      {"future 49 contracts", future_, kAlarmVolumeAbove, 50, 1000, 49, false},
      {"no threshold set", stock_, -1, 0, 1, 1e12, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    alarm_.Alerts.clear();
    ASSERT_EQ(alarm_.AddAlert(Alert(c.key, c.threshold, c.value)), 0);
    alarm_.CheckQuote(c.key, Quote(c.last, c.volume));
    const std::vector<MSG> fired = Fired();
    ASSERT_EQ(fired.size(), c.fires ? 1u : 0u);
    EXPECT_EQ(alarm_.Alerts[0].fired, c.fires ? 1u << c.threshold : 0u);
  }
}

TEST_F(AlarmEngineTest, AnAlertFiresOnceADayWithItsTimeAndSound) {
  AlarmData withSound = Alert(stock_, kAlarmPriceAbove, 1050);
  std::strcpy(withSound.sound, "..\\sounds\\ding.wav");
  alarm_.AddAlert(Alert(future_, kAlarmPriceAbove, 1050));
  alarm_.AddAlert(withSound);
  SYSTEMTIME utc{2024, 3, 5, 15, 2, 31, 5, 0};  // 10:31:05 in Beijing
  clock_.SetUtc(utc);

  // A quote of another instrument tests none of the stock's alerts.
  alarm_.CheckQuote(otherStock_, Quote(2000));
  EXPECT_TRUE(Fired().empty());
  alarm_.CheckQuote(stock_, Quote(1060));
  std::vector<MSG> fired = Fired();
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ(fired[0].wParam, 1u) << "the alert's index";
  EXPECT_EQ(sounds_, std::vector<std::string>{"..\\sounds\\ding.wav"});
  SYSTEMTIME at;
  std::memcpy(&at, alarm_.Alerts[1].fireTime, sizeof at);
  EXPECT_EQ(at.wHour * 100 + at.wMinute, 1031);
  EXPECT_EQ(alarm_.Alerts[0].fired, 0u) << "the future's alert saw no quote";

  // Still above the level: it has fired today.
  alarm_.CheckQuote(stock_, Quote(1070));
  EXPECT_TRUE(Fired().empty());
  EXPECT_EQ(sounds_.size(), 1u);

  // The day roll: it may fire again, silently when it has no sound.
  alarm_.ClearFired();
  EXPECT_EQ(alarm_.Alerts[1].fired, 0u);
  alarm_.CheckQuote(stock_, Quote(1070));
  EXPECT_EQ(Fired().size(), 1u);
  alarm_.CheckQuote(future_, Quote(1070));
  EXPECT_EQ(Fired().size(), 1u);
  EXPECT_EQ(sounds_.size(), 2u);

  // A fire of an earlier day, as a store read after a missed day roll
  // holds it, is no fire today.
  AlarmData yesterday = Alert(stock_, kAlarmPriceBelow, 900);
  alarm_.Alerts.push_back(yesterday);
  const size_t last = alarm_.Alerts.size() - 1;
  alarm_.Alerts[last].fired = 1u << kAlarmPriceBelow;
  const SYSTEMTIME before{2024, 3, 4, 14, 14, 59, 0, 0};
  std::memcpy(alarm_.Alerts[last].fireTime, &before, sizeof before);
  alarm_.CheckQuote(stock_, Quote(1000));
  EXPECT_EQ(alarm_.Alerts[last].fired, 0u) << "yesterday's fire is cleared";
  alarm_.CheckQuote(stock_, Quote(890));
  EXPECT_EQ(Fired().size(), 1u);

  // A stored path may fill its field without an end.
  AlarmData full = Alert(future_, kAlarmPriceAbove, 1000);
  std::memset(full.sound, 'a', sizeof full.sound);
  alarm_.AddAlert(full);
  alarm_.CheckQuote(future_, Quote(1001));
  EXPECT_EQ(sounds_.back(), std::string(sizeof full.sound, 'a'));
}

TEST_F(AlarmEngineTest, TheListEditedInPlaceIsTestedAsItIsNow) {
  alarm_.AddAlert(Alert(stock_, kAlarmPriceAbove, 1050));
  alarm_.AddAlert(Alert(future_, kAlarmPriceAbove, 1050));
  ASSERT_TRUE(alarm_.RemoveAlert(0));
  alarm_.CheckQuote(stock_, Quote(1060));
  EXPECT_TRUE(Fired().empty()) << "the stock's alert is gone";
  ASSERT_TRUE(alarm_.ReplaceAlert(0, Alert(otherStock_, kAlarmPriceBelow, 900)));
  alarm_.CheckQuote(future_, Quote(2000));
  EXPECT_TRUE(Fired().empty());
  alarm_.CheckQuote(otherStock_, Quote(890));
  EXPECT_EQ(Fired().size(), 1u);
  // Alerts the list took without the engine are found too.
  alarm_.Alerts.push_back(Alert(stock_, kAlarmPriceAbove, 1050));
  alarm_.CheckQuote(stock_, Quote(1060));
  EXPECT_EQ(Fired().size(), 1u);
  EXPECT_FALSE(alarm_.ReplaceAlert(5, Alert(stock_, 0, 1)));
  EXPECT_FALSE(alarm_.RemoveAlert(-1));
}

}  // namespace
