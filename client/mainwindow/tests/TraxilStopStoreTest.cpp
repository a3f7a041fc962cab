// Automatic stops end to end: the main window built as the program's start
// builds it, the built plug-in with the broker's component stand-in and the
// broker server stand-in on loopback, the stop right granted by the
// information server and automatic stops set for copper in the investor's
// "Consign.ini". A buy-open filled by the broker gets its stops from the
// fill: the position's stop cells show them, the stop file holds them, the
// trade log has their records. A second start from the same folder, the
// broker holding those lots, shows the same stops from the file.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "autoorders/TradeReturn.h"
#include "mainwindow/tests/TraxilTradeFixture.h"
#include "trading/TradeCommon.h"
#include "tools/mdserver/InfoServer.h"

using namespace traxiltest;

namespace {

constexpr const char *kStopFile = "../user/F8001/stoporder/cu240921.sto";

class TraxilStopStore : public TraxilTrade {
 public:
  void SetUp() override {
    TraxilTrade::SetUp();
    mdserver::LoginGrant grant;
    grant.GrantTradingRights(mdserver::kStopOrderRight);
    server_.SetGrant(grant);
    // The terminal's folder of the investor is named by the broker's
    // account id.
    std::filesystem::create_directories("../user/F8001");
    platform::testing::TempDir::Write("../user/F8001/Consign.ini", "[AutoBuyStop]\r\ncu2409=10,20,5\r\n");
  }
  static bool LoggedLike(const std::vector<std::string> &log, const std::string &prefix) {
    for (const std::string &line : log)
      if (line.rfind(prefix, 0) == 0) return true;
    return false;
  }
  // The stop and profit cells of the long copper row of the positions list.
  std::pair<std::string, std::string> StopCells(TMFrame *frame) {
    TListView *list = frame->Lists->XPListView3;
    for (int i = 0; i < list->Items()->Count(); ++i) {
      TListItem *row = list->Items()->Item(i);
      if (row->Caption() != "cu2409" || row->SubItems()->Count() < 10) continue;
      if (row->SubItems()->Strings(0).find("买") == std::string::npos) continue;
      return {row->SubItems()->Strings(8), row->SubItems()->Strings(9)};
    }
    return {};
  }
  static std::vector<StopOrder> StopFileRecords(std::string *magic) {
    const std::string bytes = platform::testing::TempDir::Read(kStopFile);
    *magic = bytes.substr(0, 8);
    std::vector<StopOrder> records;
    for (size_t at = 8; at + sizeof(StopOrder) <= bytes.size(); at += sizeof(StopOrder)) {
      StopOrder r;
      std::memcpy(&r, bytes.data() + at, sizeof r);
      records.push_back(r);
    }
    EXPECT_EQ((bytes.size() - 8) % sizeof(StopOrder), 0u) << "whole records";
    return records;
  }
};

TEST_F(TraxilStopStore, AFilledBuyOpenGetsItsAutomaticStopsAndASecondStartShowsThem) {
  StartBroker();
  TMFrame *frame = LogIn();
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(HasStopOrderRight()) << "the information server's grant";
  const CContractInfo *copper = FindContractInfo("cu2409");
  ASSERT_NE(copper, nullptr);
  EXPECT_EQ(copper->BuyStopLoss, 10u);
  EXPECT_EQ(copper->BuyTakeProfit, 20u);
  EXPECT_EQ(copper->BuyTrailingStop, 5u);

  // Two lots bought at 70010, tick 10: stop 100 below, profit 200 above,
  // trailing by 50 from the fill's price.
  events.clear();
  ASSERT_FALSE(Order("cu2409", 70010, 2, '0', '0').empty());
  PumpUntil([] { return Count(22) > 0 && PositionVolume("cu2409", '2') == 2; }, 5000);
  PumpUntil([] { return false; }, 300);
  ASSERT_EQ(PositionVolume("cu2409", '2'), 2);
  const std::pair<std::string, std::string> cells = StopCells(frame);
  // The market shows its prices with two decimals.
  EXPECT_EQ(cells, (std::pair<std::string, std::string>{"69910.00/2", "70210.00/2"}));

  std::string magic;
  const std::vector<StopOrder> records = StopFileRecords(&magic);
  EXPECT_EQ(magic, std::string("vxstop2", 8));
  ASSERT_EQ(records.size(), 1u);
  const StopOrder r = records[0];
  EXPECT_EQ(r.volume, 2);
  EXPECT_EQ(r.link, 0u);
  EXPECT_DOUBLE_EQ(r.stopPrice, 69910);
  EXPECT_DOUBLE_EQ(r.profitPrice, 70210);
  EXPECT_DOUBLE_EQ(r.trailDistance, 50);
  EXPECT_DOUBLE_EQ(r.trailReference, 70010);

  const std::vector<std::string> log = TradeLogRecords();
  EXPECT_EQ(Logged("3009|0|自动"), 1);
  EXPECT_TRUE(LoggedLike(log, "3006|cu2409|2|1|2|69910.000|50.000|70210.000|70010.000|"));
  EXPECT_GE(Logged("3006|"), 1) << "the dump ends with its empty record";

  // A second start from the same folder, with the lists as a new process
  // has them; the broker holds the two lots.
  DestroyFrame();
  OrderList.Clear();
  TradeList.Clear();
  ReleaseAllPositionStops();
  PositionList.Clear();
  ReplaceRealDataClnt(nullptr);
  ReplaceNormalClnt(nullptr);
  closed_ = false;
  broker::Options later = BrokerOptions();
  later.holdings.push_back({"cu2409", 'B', 2, 70010});
  StartBroker(later);
  events.clear();
  frame = LogIn();
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(PositionVolume("cu2409", '2'), 2);
  EXPECT_EQ(StopCells(frame), cells);
  const std::vector<StopOrder> again = StopFileRecords(&magic);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(std::memcmp(&again[0], &r, sizeof r), 0) << "the file as the first start left it";
  CloseFrame();
}

}  // namespace
