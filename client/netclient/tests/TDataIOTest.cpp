/*
 * Runs the market loader against small data folders written for each test. Constructing a TDataIO
 * does the whole load, so the files must be in place before that. The results are read from
 * globals such as MarketCount, MarketDataList and MarketLoadError, and from the messages queued
 * for a progress window, which Pump collects. Destroying the loader deletes its markets, so these
 * are checked while it is still in scope.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "client/marketdata/tests/DataFixtures.h"
#include "marketdata/TDataIO.h"
#include "netclient/TNormalClnt.h"
#include "platform/testing/TempDir.h"
#include "platform/win/WinFile.h"

using namespace fixtures;
using platform::testing::TempDir;

namespace {

bool Exists(const char *path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// Clears the record first, so the result holds just what was still queued and is dispatched now.
std::vector<Received> Pump() {
  ReceivedMessages().clear();
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  return ReceivedMessages();
}

class TDataIOTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OnReceived() = nullptr;
    TempDir::Write("../cfg/Setting.ini", IniText({"[Parameter]", "DownEach=0"}));
    WriteMarketFile({MakeMarket(1000, 0, "SH", 8, 4, 930, 1500, {{10, "A", {{930, 1130}, {1300, 1500}}}}),
                     MakeMarket(2000, 1, "SQ", 8, 4, 900, 1500, {{100, "A", {{900, 1500}}}})},
                    2);
    WriteNameTable("SH", {MakeStock(0, "600000", "A")});
    WriteNameTable("SQ", {MakeStock(0, "cu1005", "B")});
  }
  void TearDown() override {
    // The pointer may already be null, since a failed download ends the session itself; deleting
    // null does nothing.
    delete pNormalClnt;
    pNormalClnt = nullptr;
  }
  TempDir dir_;
  MarketTableScope table_;
};

TEST_F(TDataIOTest, AnOldDataFolderIsSetAsideAndTheMarketsLoadInOrder) {
  // With "data_0" and "data_1" taken, the folder has to move to the next free number, "data_2".
  TempDir::Write("../data_0/keep", "0");
  TempDir::Write("../data_1/keep", "1");
  TempDir::Write("../data/old/file", "old");
  HWND progress = MakeSubscriberWindow();
  {
    // No "ver.id": the folder is set aside before anything is read.
    TDataIO loader(progress);
    EXPECT_EQ(MarketLoadError, 0);
    EXPECT_EQ(MarketLoading, 0);
    EXPECT_TRUE(Exists("..\\data_2\\old\\file"));
    EXPECT_TRUE(Exists("..\\data_2\\SH\\nametbl.vx"));
    EXPECT_FALSE(Exists("..\\data\\old"));
    // The version is stored as four bytes, lowest first, so 2 reads 02 00 00 00.
    EXPECT_EQ(TempDir::Read("../data/ver.id"), std::string("\x02\0\0\0", 4));
    ASSERT_EQ(MarketCount, 2);
    EXPECT_NE(MarketDataList[1], nullptr);
    // "DownEach" 0: market 1000 is loaded from disk without a progress message.
    EXPECT_EQ(Pump(), (std::vector<Received>{{progress, WM_LOGIN_SYNC, 2, 1}}));
  }
  EXPECT_EQ(MarketDataList[0], nullptr);  // the loader deletes its markets

  // With the current version the folder stays.
  WriteNameTable("SQ", {MakeStock(0, "cu1005", "B")});
  {
    TDataIO loader(nullptr);
    EXPECT_FALSE(Exists("..\\data_3"));
    // The name table was written again above because the first load had moved the earlier one to
    // "data_2".
    EXPECT_EQ(MarketDataList[1]->loadedCount, 1);
  }
  DestroyWindow(progress);
}

TEST_F(TDataIOTest, DataVersionsAndFolderNames) {
  struct Case {
    const char *name;
    std::string content;
    // The expected result of ReadDataVersion: true when the file is missing, shorter than four
    // bytes or holds a version below the wanted one. A newer version is accepted, as 3 is for 2.
    bool setAside;
  } cases[] = {
      {"three bytes", std::string("\x02\0\0", 3), true},
      {"version 1", std::string("\x01\0\0\0", 4), true},
      {"version 2", std::string("\x02\0\0\0", 4), false},
      {"version 3", std::string("\x03\0\0\0", 4), false},
  };
  for (const Case &c : cases) {
    TempDir::Write("../data/ver.id", c.content);
    EXPECT_EQ(ReadDataVersion("..\\data\\ver.id", 2), c.setAside) << c.name;
  }
  EXPECT_TRUE(ReadDataVersion("..\\data\\none.id", 2));
  WriteDataVersion("..\\data\\ver.id", 2);
  EXPECT_EQ(TempDir::Read("../data/ver.id").size(), 4u);

  TempDir::Write("../box/x", "x");
  TempDir::Write("../box/sh/day/600000.da2", "bars");
  TempDir::Write("../box/sh/option.xml", "<options/>");
  // This option file lies one level deeper than the one in "sh", so it moves away with the rest.
  TempDir::Write("../box/sz/x/option.xml", "<options/>");
  EXPECT_EQ(RenameDataFolder("..\\box"), "..\\box_0");
  EXPECT_TRUE(Exists("..\\box_0\\x"));
  EXPECT_TRUE(Exists("..\\box_0\\sh\\day\\600000.da2"));
  // The option file a start-up download just put there stays in use.
  EXPECT_EQ(TempDir::Read("../box/sh/option.xml"), "<options/>");
  EXPECT_FALSE(Exists("..\\box_0\\sh\\option.xml"));
  EXPECT_FALSE(Exists("..\\box\\sz")) << "only a market folder's own";
}

TEST_F(TDataIOTest, FailuresStopTheLoadAndReportIt) {
  HWND progress = MakeSubscriberWindow();
  // A name table that can neither be read nor downloaded: a client without
  // a connection fails every transfer.
  pNormalClnt = new TNormalClnt;
  // The current version keeps the folder in place, and "DownEach" 1 makes the loader ask for a
  // download, which fails here.
  TempDir::Write("../data/ver.id", std::string("\x02\0\0\0", 4));
  TempDir::Write("../cfg/Setting.ini", IniText({"[Parameter]", "DownEach=1"}));
  {
    TDataIO loader(progress);
    EXPECT_EQ(MarketLoadError, -1);
    // The flag stays 1 after a failed load; a completed one leaves it 0.
    EXPECT_EQ(MarketLoading, 1);
    std::vector<Received> got = Pump();
    // One progress message for market 0 and then the failure: the second market is not begun.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].message, WM_LOGIN_SYNC);
    EXPECT_EQ(got[0].lParam, 0);
    EXPECT_EQ(got[1].message, WM_LOGIN_FAILED);
    // wParam carries a text allocated with new[], and whoever receives the message has to delete
    // it.
    char *text = reinterpret_cast<char *>(got[1].wParam);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "下载市场信息失败");
    delete[] text;
    EXPECT_EQ(pNormalClnt, nullptr) << "the failed download ended the online session";
  }

  // No "mkinfo.cfg": no market and no message.
  TempDir::Write("../cfg/mkinfo.cfg", "");
  {
    TDataIO loader(progress);
    // An empty market file also sets the error, but unlike a failed download it sends the window
    // nothing.
    EXPECT_EQ(MarketLoadError, -1);
    EXPECT_EQ(MarketCount, 0);
    EXPECT_TRUE(Pump().empty());
  }
  DestroyWindow(progress);
}

// A damaged "mkinfo.cfg" whose market folders lead out of "data\": those
// markets are left out, nothing beside the data folder is made or removed,
// and the rest of the table loads.
TEST_F(TDataIOTest, AMarketFolderThatLeavesTheDataFolderIsLeftOut) {
  const MKTINFO sq = MakeMarket(2000, 1, "SQ", 8, 4, 900, 1500, {{100, "A", {{900, 1500}}}});
  std::vector<MKTINFO> markets;
  for (const char *folder : {"..", "..\\cfg", "a/b", "c:d", "\x01x", ".", ""}) {
    MKTINFO bad = MakeMarket(1000, 0, folder, 8, 4, 930, 1500, {{10, "A", {{930, 1130}, {1300, 1500}}}});
    markets.push_back(bad);
  }
  // The good market goes between rejected ones, at index 3 of 8, so the loader has to close the
  // gap and move it to slot 0.
  markets.insert(markets.begin() + 3, sq);
  WriteMarketFile(markets, static_cast<uint16_t>(markets.size()));
  TempDir::Write("../data/ver.id", std::string("\x02\0\0\0", 4));
  TempDir::Write("../tick/keep", "beside the data folder");
  {
    TDataIO loader(nullptr);
    EXPECT_EQ(MarketLoadError, 0);
    ASSERT_EQ(MarketCount, 1);
    EXPECT_STREQ(MarketInfo[0].folder, "SQ");
    // 900 is 9:00, or 9 * 60 = 540 minutes. Converting a second time would read 540 as 5:40 and
    // give 340.
    EXPECT_EQ(+MarketInfo[0].openTime, 540);  // converted once, after the move
    // The slot behind the last market kept is cleared, and looking up a dropped id gives 255.
    EXPECT_EQ(+MarketInfo[1].id, 0);
    EXPECT_EQ(MarketDataList[0]->loadedCount, 1);
    EXPECT_EQ(GetMarketIndex(1000), 255);
  }
  EXPECT_EQ(TempDir::Read("../tick/keep"), "beside the data folder");
  // These are the places the bad names would lead to: ".." to the parent, "..\cfg" to the settings
  // folder, "." and the empty name to the data folder itself, and "a/b" to "data/a".
  for (const char *outside : {"../real.vx", "../cfg/real.vx", "../data/real.vx", "../data/a"})
    EXPECT_FALSE(TempDir::Exists(outside)) << outside;
  // The good market does get its file, so the absences above are not just a loader that writes
  // nothing.
  EXPECT_TRUE(TempDir::Exists("../data/SQ/real.vx"));
}

}  // namespace
