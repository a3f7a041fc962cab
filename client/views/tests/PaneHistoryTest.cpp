// A pane's history: one entry per kind, the home list kept, 5 dropped at 20.
#include <gtest/gtest.h>

#include <vector>

#include "views/PaneHistory.h"

namespace {

// The mark goes into topRow, which lets a test tell apart two entries of the same kind. The tick
// flag is the bit of value 8.
VIEW_ATTR_15 Entry(int kind, bool tick = false, int mark = 0) {
  VIEW_ATTR_15 attr{};
  attr.kind = static_cast<int16_t>(kind);
  attr.flags = tick ? 8 : 0;
  attr.topRow = mark;
  return attr;
}

std::vector<int> Kinds(const EArray<VIEW_ATTR_15> &history) {
  std::vector<int> kinds;
  for (int i = 0; i < history.GetCount(); ++i) kinds.push_back(history.GetAt(i).kind);
  return kinds;
}

}  // namespace

// Each row leaves one view over a given history and compares the kinds that remain, oldest first.
// The entry left always ends up last, even where its kind also stays at the front.
TEST(PaneHistoryTest, OneEntryPerKindAndTheHomeListStays) {
  struct Case {
    const char *what;
    std::vector<VIEW_ATTR_15> before;
    VIEW_ATTR_15 left;
    std::vector<int> after;
  } cases[] = {
      {"empty", {}, Entry(0x2001), {0x2001}},
      {"the older K-line goes", {Entry(0x2001), Entry(0x1002), Entry(0x2004)}, Entry(0x1002),
       {0x2001, 0x2004, 0x1002}},
      {"the home quote list stays", {Entry(0x2001), Entry(0x1002)}, Entry(0x2001), {0x2001, 0x1002, 0x2001}},
      {"a later quote list goes", {Entry(0x2001), Entry(0x2001), Entry(0x1002)}, Entry(0x2001),
       {0x2001, 0x1002, 0x2001}},
      {"the home option board stays", {Entry(0x2006)}, Entry(0x2006), {0x2006, 0x2006}},
      {"an oldest K-line is no home", {Entry(0x1002), Entry(0x2004)}, Entry(0x1002), {0x2004, 0x1002}},
      {"only the newest of a kind goes", {Entry(0x2004), Entry(0x1002), Entry(0x2004)}, Entry(0x2004),
       {0x2004, 0x1002, 0x2004}},
  };
  for (const Case &c : cases) {
    // A new list for each row, so no row sees another's entries.
    EArray<VIEW_ATTR_15> history(20);
    for (const VIEW_ATTR_15 &e : c.before) history.Add(e);
    RecordLeftView(history, c.left);
    EXPECT_EQ(Kinds(history), c.after) << c.what;
  }
}

TEST(PaneHistoryTest, IntradayEntriesPerModeAndFiveDroppedAtTwenty) {
  EArray<VIEW_ATTR_15> history(20);
  history.Add(Entry(0x1001, true, 1));
  history.Add(Entry(0x1001, false, 2));
  // Same kind and same tick bit as mark 1, so that entry goes; mark 2 moves to the front and 3 is
  // added behind it.
  RecordLeftView(history, Entry(0x1001, true, 3));
  ASSERT_EQ(history.GetCount(), 2);
  EXPECT_EQ(int{history.GetAt(0).topRow}, 2) << "the minute entry stays";
  EXPECT_EQ(int{history.GetAt(1).topRow}, 3);

  history.Clear();
  // Twenty different kinds, none of them 0x1002, so nothing goes as a duplicate and only the limit
  // acts: 20 less the 5 oldest plus the new one is 16, and mark 5 comes first.
  for (int i = 0; i < 20; ++i) history.Add(Entry(0x3000 + i, false, i));
  RecordLeftView(history, Entry(0x1002, false, 99));
  ASSERT_EQ(history.GetCount(), 16);
  EXPECT_EQ(int{history.GetAt(0).topRow}, 5);
  EXPECT_EQ(int{history.GetAt(15).topRow}, 99);
}
