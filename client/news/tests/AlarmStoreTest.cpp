// The alert store "ALARM.SET" is the user's: a save after a load gives back
// every byte the store held, and a store that could not be read stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foundation/UserPath.h"
#include "news/TAlarm.h"
#include "platform/testing/TempDir.h"

using platform::testing::TempDir;

namespace {

class AlarmStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::snprintf(UserPath, sizeof UserPath, "%s", "..\\user\\");
    std::filesystem::create_directories("../user");
  }
  void TearDown() override { UserPath[0] = '\0'; }

  static std::string Records(int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i) {
      AlarmData alert;
      alert.key = STKPTR(0, 0, static_cast<uint16_t>(i));
      alert.thresholds[0] = static_cast<uint32_t>(1000 + i);
      bytes.append(reinterpret_cast<const char *>(&alert), sizeof alert);
    }
    return bytes;
  }

  TempDir dir_;
};

TEST_F(AlarmStoreTest, ASaveAfterALoadKeepsEveryByteTheStoreHeld) {
  struct Case {
    const char *what;
    std::string bytes;
    size_t alerts;
  } cases[] = {
      {"130 alerts", Records(130), 100},
      {"a torn last record", Records(3) + std::string(100, 'x'), 3},
      {"empty", "", 0},
  };
  for (const Case &c : cases) {
    TempDir::Write("../user/ALARM.SET", c.bytes);
    {
      TAlarm alarm;
      EXPECT_EQ(alarm.Alerts.size(), c.alerts) << c.what;
    }
    EXPECT_EQ(TempDir::Read("../user/ALARM.SET"), c.bytes) << c.what;
  }
  // What the user changes is saved, the rest still follows.
  TempDir::Write("../user/ALARM.SET", Records(130));
  {
    TAlarm alarm;
    alarm.Alerts.erase(alarm.Alerts.begin());
    EXPECT_EQ(alarm.AddAlert(AlarmData()), 99);
  }
  const std::string saved = TempDir::Read("../user/ALARM.SET");
  ASSERT_EQ(saved.size(), 130 * sizeof(AlarmData));
  EXPECT_EQ(saved.substr(0, 99 * sizeof(AlarmData)), Records(100).substr(sizeof(AlarmData)));
  EXPECT_EQ(saved.substr(100 * sizeof(AlarmData)), Records(130).substr(100 * sizeof(AlarmData)));
}

TEST_F(AlarmStoreTest, AStoreThatCouldNotBeReadIsNeverSavedOver) {
  // A link to itself: there, but no read gets through it.
  std::filesystem::create_symlink("ALARM.SET", "../user/ALARM.SET");
  {
    TAlarm alarm;
    EXPECT_TRUE(alarm.Alerts.empty());
    EXPECT_EQ(alarm.AddAlert(AlarmData()), 0);
    EXPECT_FALSE(alarm.Save());
  }
  EXPECT_TRUE(std::filesystem::is_symlink("../user/ALARM.SET"));

  // A missing store is an empty one: the first alert makes it.
  std::filesystem::remove("../user/ALARM.SET");
  {
    TAlarm alarm;
    EXPECT_EQ(alarm.AddAlert(AlarmData()), 0);
  }
  EXPECT_EQ(TempDir::Read("../user/ALARM.SET").size(), sizeof(AlarmData));
}

}  // namespace
