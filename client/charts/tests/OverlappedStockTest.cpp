/*
 * Checks the list of overlaid instruments: how records are appended, found, removed and cleared,
 * and how each gets its code. The records form a linked list in which each owns an indicator and
 * may hold a bar and a trend subscription. Releasing gives the subscriptions back through a
 * function passed in, and deleting destroys the indicators, so the tests log both in two global
 * lists and compare the order. Those lists are shared by all tests and must be emptied before each
 * run.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "charts/OverlappedStock.h"
#include "marketdata/StockLookup.h"
#include "views/tests/SearchMarkets.h"

namespace {

std::vector<std::pair<int, intptr_t>> g_unsubscribed;  // slot, subscriber
// Passed to the code under test as the unsubscribe call. A plain function carries no state of its
// own, hence the global log.
void RecordUnsubscribe(int slot, intptr_t subscriber, int mode) {
  EXPECT_EQ(mode, 0);
  g_unsubscribed.emplace_back(slot, subscriber);
}

std::vector<std::string> g_deleted;
class StandInIndicator : public OverlayIndicator {
 public:
  explicit StandInIndicator(std::string name) : name_(std::move(name)) {}
  // The indicator reports its own end, so a leak shows as a missing name and a double delete as a
  // repeated one.
  ~StandInIndicator() override { g_deleted.push_back(name_); }

 private:
  std::string name_;
};

class OverlappedStockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_unsubscribed.clear();
    g_deleted.clear();
  }
  // Three overlays, each with bar and trend slots 10 * n + 1 and + 2, and
  // an indicator named after its place.
  COverlappedStock *ThreeRecords() {
    COverlappedStock *head = nullptr;
    for (int n = 1; n <= 3; ++n) {
      auto *r = new COverlappedStock;
      // Record 3 gets slots 31 and 32, record 2 only 21, which makes five subscriptions in the
      // whole list.
      r->barSlot = 10 * n + 1;
      r->trendSlot = n == 2 ? -1 : 10 * n + 2;  // a slot of -1 is skipped
      r->index = new StandInIndicator("i" + std::to_string(n));
      r->stkptr.market = 0;
      r->stkptr.index = static_cast<uint16_t>(n);
      // The head starts as null and is set by the first append.
      AppendOverlay(head, r);
    }
    return head;
  }
  // Only a number that must come back as the subscriber; no window is behind it.
  HWND window_ = reinterpret_cast<HWND>(intptr_t{0x1234});
};

TEST_F(OverlappedStockTest, AFreshRecordIsRelativeWithNoSlots) {
  COverlappedStock r;
  EXPECT_EQ(r.mode, 1);
  EXPECT_EQ(r.barSlot, -1);
  EXPECT_EQ(r.trendSlot, -1);
  EXPECT_EQ(r.index, nullptr);
  EXPECT_EQ(r.next, nullptr);
  EXPECT_EQ(r.code[0], 0);
  r.ReleaseRequests(window_, RecordUnsubscribe);
  EXPECT_TRUE(g_unsubscribed.empty());
}

TEST_F(OverlappedStockTest, ReleaseRunsFromTheTailAndClearsEverySlot) {
  COverlappedStock *head = ThreeRecords();
  head->ReleaseRequests(window_, RecordUnsubscribe);
  // Tail first, and within a record the bar slot before the trend slot. The missing 22 is the slot
  // of -1.
  const std::vector<std::pair<int, intptr_t>> order = {{31, 0x1234}, {32, 0x1234}, {21, 0x1234}, {11, 0x1234}, {12, 0x1234}};
  EXPECT_EQ(g_unsubscribed, order);
  for (COverlappedStock *r = head; r; r = r->next) {
    EXPECT_EQ(r->barSlot, -1);
    EXPECT_EQ(r->trendSlot, -1);
  }
  head->ReleaseRequests(window_, RecordUnsubscribe);  // twice is harmless
  EXPECT_EQ(g_unsubscribed.size(), order.size());
  EXPECT_TRUE(g_deleted.empty());

  // Indicators go from the head on, the reverse of the release order above.
  delete head;  // the whole list and every indicator
  EXPECT_EQ(g_deleted, (std::vector<std::string>{"i1", "i2", "i3"}));
}

TEST_F(OverlappedStockTest, RemovingOneRecordKeepsItsNeighbours) {
  const struct {
    int remove;  // place in the list, 1 to 3
    std::vector<int> left;
  } cases[] = {{1, {2, 3}}, {2, {1, 3}}, {3, {1, 2}}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.remove);
    // Called again by hand, since the framework runs it only once for the whole loop.
    SetUp();
    COverlappedStock *head = ThreeRecords();
    STKPTR key = head->stkptr;
    key.index = static_cast<uint16_t>(c.remove);
    COverlappedStock *record = FindOverlay(head, key);
    ASSERT_NE(record, nullptr);
    // The head must move on when the first record goes. The record is destroyed by the call, so
    // the pointer is not used again.
    ASSERT_TRUE(RemoveOverlay(head, record, window_, RecordUnsubscribe));
    EXPECT_EQ(g_unsubscribed.size(), c.remove == 2 ? 1u : 2u);  // only its own slots
    EXPECT_EQ(g_deleted, std::vector<std::string>{"i" + std::to_string(c.remove)});
    std::vector<int> left;
    for (COverlappedStock *r = head; r; r = r->next) left.push_back(r->stkptr.index);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(FindOverlay(head, key), nullptr);

    ClearOverlays(head, window_, RecordUnsubscribe);
    EXPECT_EQ(head, nullptr);
    EXPECT_EQ(g_deleted.size(), 3u);
    // Both steps together reach the five slots, so none was released twice or forgotten.
    EXPECT_EQ(g_unsubscribed.size(), 5u);
  }
  COverlappedStock *empty = nullptr;
  COverlappedStock stranger;
  // A record outside the list is refused and must not be deleted; this one lives on the stack.
  EXPECT_FALSE(RemoveOverlay(empty, &stranger, window_, RecordUnsubscribe));
  ClearOverlays(empty, window_, RecordUnsubscribe);
}

TEST_F(OverlappedStockTest, TheCodeIsTheTradingCodeOrTheNameTablesInUpperCase) {
  searchtest::SearchMarkets markets;
  markets.Add(1, 1, {{"ab01", "甲", ""}, {"cd02", "乙", "xy2405"}, {"CODEOFTWENTYONECHARSX", "丙", ""}});
  markets.Add(2, 0, {{"6000a1", "丁", ""}});
  const struct {
    STKPTR key;
    const char *code;
  } cases[] = {{STKPTR(0, 0, 0), "AB01"},
               {STKPTR(0, 0, 1), "XY2405"},
               {STKPTR(0, 0, 2), "CODEOFTWENTYONECHARS"},  // a full field is cut to stay a text
               {STKPTR(1, 0, 0), "6000A1"}};
  for (const auto &c : cases) {
    COverlappedStock r;
    r.SetInstrument(c.key);
    EXPECT_STREQ(r.code, c.code);
    EXPECT_EQ(r.stockInfo, GetStockInfo(c.key));
    // The keys are compared in their packed 32-bit form, which covers all parts at once.
    EXPECT_EQ(static_cast<uint32_t>(r.stkptr), static_cast<uint32_t>(c.key));
  }
}

}  // namespace
