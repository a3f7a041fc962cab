// A quote list after a sort, local or answered by the information server:
// the row it selects, the instrument it keeps, what the order panel is
// told, and the subscription rebuild that makes the rows now on screen
// tick.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "foundation/FencedHeap.h"
#include "netclient/NetMessages.h"
#include "netclient/RankingReply.h"
#include "quotelists/SortRequest.h"
#include "quotelists/tests/ReportFixture.h"
#include "views/ViewMessages.h"

using reportfix::Key;
using reportfix::kSse;

namespace {

int asks = 0;

class ReportSortTest : public reportfix::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    std::strcpy(TempFolderPath, "..\\tmp\\");
    std::filesystem::create_directories("../tmp");
    asks = 0;
    SetSortDataLink({[] { return true; }, [](uint32_t, uint32_t, uint16_t, uint8_t *list, void *, uint16_t) {
                       ++asks;
                       MemFree(list);
                     }});
  }
  void TearDown() override {
    SetSortDataLink({});
    TempFolderPath[0] = 0;
    ReportTest::TearDown();
  }
  // Column 6's reply for the sector: member i's last price 10 + i, so that
  // the descending sort reverses the block.
  void Answer(uint16_t file, int32_t requestNumber) {
    std::string bytes;
    for (int i = 0; i < sector_->memberCount; ++i) {
      const uint16_t id = GetMarketId(kSse), index = static_cast<uint16_t>(i);
      const int32_t price = 10 + i;
      bytes.append(reinterpret_cast<const char *>(&id), 2);
      bytes.append(reinterpret_cast<const char *>(&index), 2);
      bytes.append(reinterpret_cast<const char *>(&price), 4);
    }
    platform::testing::TempDir::Write("../tmp/" + std::to_string(file) + ".tmp", bytes);
    SendMessageA(view_->Handle(), WM_SORT_REPLY, file, requestNumber);
  }
  int Rebuilds() { return static_cast<int>(Posted(frame_.window, WM_REBUILD_SUBSCRIPTIONS, WM_REBUILD_SUBSCRIPTIONS).size()); }
  int ContractsCleared() { return static_cast<int>(std::count(frame_.Log.begin(), frame_.Log.end(), "Contract1")); }
  void Forget() {
    Rebuilds();
    frame_.Log.clear();
  }
};

// The re-sort keeps the instrument selected at its new row, and the panel
// is not told; a title's 2532 selects the first row, a new instrument the
// panel is told of. Each reply has the rows on screen subscribed.
TEST_F(ReportSortTest, AServerReplySelectsTheInstrumentOrTheFirstRowAndHasTheRowsSubscribed) {
  Open({sector_}, sector_, Key(kSse, 20));
  view_->Activate();
  ASSERT_EQ(view_->DrawGrid1->Row(), 21);
  view_->Attr.sortColumn = 6;
  view_->Notify(8, Key(kSse, 0), 1, 0);
  ASSERT_EQ(asks, 1);
  Forget();
  Answer(5, view_->SortRequestNumber());
  EXPECT_EQ(+view_->Rows().Rows()[0].index, 39);
  EXPECT_EQ(view_->DrawGrid1->Row(), 20);  // sse 20 is now record 19
  EXPECT_EQ(view_->Attr.stock.index, 20);
  EXPECT_EQ(ContractsCleared(), 0);
  EXPECT_GE(Rebuilds(), 1);

  SendMessageA(view_->Handle(), WM_SORT_BY_COLUMN, 6, 0);
  ASSERT_EQ(asks, 2);
  Forget();
  Answer(6, view_->SortRequestNumber() - 1);  // stale: nothing moves
  EXPECT_EQ(view_->DrawGrid1->Row(), 20);
  EXPECT_EQ(Rebuilds(), 0);
  Answer(7, view_->SortRequestNumber());
  EXPECT_EQ(view_->DrawGrid1->Row(), 1);
  EXPECT_EQ(view_->DrawGrid1->TopRow(), 1);
  EXPECT_EQ(view_->Attr.stock.index, 39);
  EXPECT_EQ(ContractsCleared(), 1);
  EXPECT_GE(Rebuilds(), 1);
  EXPECT_FALSE(platform::testing::TempDir::Exists("../tmp/7.tmp"));
}

// A local sort selects and subscribes at once: by code from the title's
// 2532 (the first row), by block order from a shown block's sort column.
TEST_F(ReportSortTest, ALocalSortSelectsAndHasTheRowsSubscribed) {
  Open({sector_, user_}, sector_, Key(kSse, 30));
  view_->Activate();
  Forget();
  SendMessageA(view_->Handle(), WM_SORT_BY_COLUMN, 9, 0);
  EXPECT_EQ(asks, 0);
  EXPECT_EQ(view_->DrawGrid1->Row(), 1);
  EXPECT_EQ(view_->Attr.stock.index, 0);
  EXPECT_EQ(ContractsCleared(), 1);
  EXPECT_GE(Rebuilds(), 1);

  view_->DrawGrid1->SetRow(31);
  view_->Attr.stock.index = 30;
  Forget();
  view_->Notify(1, Key(kSse, 0), sector_->id, 0);  // block order
  EXPECT_EQ(view_->DrawGrid1->Row(), 31);
  EXPECT_EQ(view_->Attr.stock.index, 30);
  EXPECT_GE(Rebuilds(), 1);
}

}  // namespace
