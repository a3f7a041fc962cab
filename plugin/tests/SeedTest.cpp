// The investor's folder: seeded once from the configuration folder in a
// fixed order, never over a file already there, and the server index
// written into the host's settings.
#include "plugin/tests/LoginFixture.h"

using namespace logintest;

namespace {

class Seed : public LoginFixture {
 protected:
  void SetUp() override {
    LoginFixture::SetUp();
    // Nothing listens: the login fails after the seeding, at once.
    WriteServerList(1);
  }
};

TEST_F(Seed, TheFirstLoginCopiesTheSettingsStopOrdersAndLogsNeverOverwriting) {
  using platform::testing::TempDir;
  for (const char *name : {"Consign.ini", "ordrtime.ini", "scriptorder.ini", "Dealed.dat", "DEALLIST.SET",
                           "pcorder.dat", "other.txt"})
    TempDir::Write(std::string("../user/") + name, std::string("from config ") + name);
  TempDir::Write("../user/stoporder/a.sto", "stop");
  TempDir::Write("../user/stoporder/deep/b.sto", "deeper");
  TempDir::Write("../user/tradelog/20240101.phl", "old log");
  TempDir::Write("../user/8001/ordrtime.ini", "the investor's own");
  Load();
  Initialize();
  EXPECT_TRUE(std::filesystem::exists("../user/8001/FilesCop.ied"));
  EXPECT_EQ(std::filesystem::file_size("../user/8001/FilesCop.ied"), 0u);
  EXPECT_EQ(Read("../user/8001/ordrtime.ini"), "the investor's own");
  // The host's settings come with the server index the login wrote first.
  EXPECT_EQ(Read("../user/8001/Consign.ini"), Read("../user/Consign.ini"));
  for (const char *name : {"scriptorder.ini", "Dealed.dat", "DEALLIST.SET", "pcorder.dat"})
    EXPECT_EQ(Read(std::string("../user/8001/") + name), std::string("from config ") + name) << name;
  EXPECT_FALSE(std::filesystem::exists("../user/8001/other.txt"));
  EXPECT_FALSE(std::filesystem::exists("../user/8001/stopordr.ini")) << "only when present";
  EXPECT_EQ(Read("../user/8001/stoporder/a.sto"), "stop");
  EXPECT_FALSE(std::filesystem::exists("../user/8001/stoporder/deep")) << "files, not folders";
  EXPECT_EQ(Read("../user/8001/tradelog/20240101.phl"), "old log");
  EXPECT_NE(Read("../user/Consign.ini").find("server=0"), std::string::npos);

  // With the marker nothing is copied again, even what is missing.
  std::filesystem::remove("../user/8001/pcorder.dat");
  TempDir::Write("../user/stopordr.ini", "legacy");
  Initialize();
  EXPECT_FALSE(std::filesystem::exists("../user/8001/pcorder.dat"));
  EXPECT_FALSE(std::filesystem::exists("../user/8001/stopordr.ini"));

  std::filesystem::remove("../user/8001/FilesCop.ied");
  Initialize();
  EXPECT_EQ(Read("../user/8001/stopordr.ini"), "legacy");
  EXPECT_EQ(Read("../user/8001/pcorder.dat"), "from config pcorder.dat");
}

TEST_F(Seed, ASettingsPathWithoutAFolderSeedsTheInvestorsFolderFromTheCurrentOne) {
  platform::testing::TempDir::Write("Consign.ini", "[UI]\r\n");
  platform::testing::TempDir::Write("Dealed.dat", "here");
  Load();
  Initialize("8001", "secret", "Consign.ini");
  EXPECT_TRUE(std::filesystem::exists("8001/FilesCop.ied"));
  EXPECT_EQ(Read("8001/Dealed.dat"), "here");
  EXPECT_TRUE(std::filesystem::is_directory("8001/stoporder"));
  EXPECT_TRUE(std::filesystem::is_directory("8001/tradelog"));
  EXPECT_NE(Read("Consign.ini").find("server=0"), std::string::npos);
}

TEST_F(Seed, TheCloseTodaySwitchIsWhatTheSettingsSaidWhenTheLibraryLoaded) {
  Load();
  EXPECT_EQ(Get<decltype(::ProcessCloseToday)>("ProcessCloseToday")("SHFE"), 1) << "default";
  FreeLibrary(module_);
  // "..\cfg\consign.ini" is the server list's file: names are found without regard to case.
  platform::testing::TempDir::Write("../CFG/Consign.ini", "[UI]\r\nProcessCloseDay=0\r\n");
  Load();
  platform::testing::TempDir::Write("../CFG/Consign.ini", "[UI]\r\nProcessCloseDay=1\r\n");
  EXPECT_EQ(Get<decltype(::ProcessCloseToday)>("ProcessCloseToday")("SHFE"), 0);
}

}  // namespace
