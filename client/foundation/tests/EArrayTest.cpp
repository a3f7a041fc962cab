/*
 * Exercises EArray's growth, removal and behaviour when the heap refuses memory. Capacity is not
 * asked of the array but worked out from the size of its heap buffer, so the tests see real
 * allocations. Refusals are set for a number of coming requests and end with the scope of a guard
 * object.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/EArray.h"
#include "platform/win/WinHeap.h"

namespace {

struct Record {
  int32_t id;
  double price;
};

// The capacity, as the size of the buffer the array holds.
template <class T>
size_t Capacity(EArray<T> &a) {
  // An array whose first buffer was refused has null items, which counts as capacity 0.
  return a.GetItems() ? MemSize(a.GetItems()) / sizeof(T) : 0;
}

std::vector<int32_t> Contents(EArray<int32_t> &a) {
  return std::vector<int32_t>(a.GetItems(), a.GetItems() + a.GetCount());
}

void Fill(EArray<int32_t> &a, int32_t n) {
  for (int32_t i = 0; i < n; ++i) a.Add(i);
}

}  // namespace

// The 17th element takes the capacity from 16 to 32, the 33rd to 64 and the 65th to 128. The
// element count carries over between steps, and the final loop checks that growing kept the
// contents.
TEST(EArray, GrowsByTheStepThenDoubles) {
  EArray<Record> a(16);
  EXPECT_EQ(Capacity(a), 16u);
  struct Step {
    int32_t adds;
    size_t capacity;
  } steps[] = {{16, 16}, {17, 32}, {32, 32}, {33, 64}, {65, 128}};
  int32_t added = 0;
  for (const Step &s : steps) {
    for (; added < s.adds; ++added) ASSERT_EQ(a.Add(Record{added, added * 0.5}), added);
    EXPECT_EQ(Capacity(a), s.capacity) << "after " << s.adds;
  }
  for (int32_t i = 0; i < a.GetCount(); ++i) {
    ASSERT_EQ(a.GetAt(i).id, i);
    ASSERT_EQ(a.GetAt(i).price, i * 0.5);
  }
}

TEST(EArray, StepOfZeroOrLessStartsAt128) {
  for (int32_t step : {0, -5}) {
    EArray<int32_t> a(step);
    EXPECT_EQ(Capacity(a), 128u) << step;
    Fill(a, 129);
    EXPECT_EQ(Capacity(a), 256u) << step;
    EXPECT_EQ(a.GetAt(128), 128);
  }
}

TEST(EArray, AddWhenTheHeapRefusesLeavesTheArrayUnchanged) {
  EArray<int32_t> a(16);
  Fill(a, 16);
  int32_t *items = a.GetItems();
  {
    // The guard lives in an inner scope so that the later Add can get memory again.
    platform::ScopedHeapRefusal restore;
    platform::RefuseNextHeapRequests(1);
    EXPECT_EQ(a.Add(99), -1);
  }
  EXPECT_EQ(a.GetCount(), 16);
  EXPECT_EQ(a.GetItems(), items);
  EXPECT_EQ(Capacity(a), 16u);
  std::vector<int32_t> expected(16);
  for (int32_t i = 0; i < 16; ++i) expected[i] = i;
  EXPECT_EQ(Contents(a), expected);
  EXPECT_EQ(a.Add(99), 16) << "the next Add grows as usual";
}

TEST(EArray, FirstBufferRefusedStartsEmptyAndGrowsOnAdd) {
  platform::ScopedHeapRefusal restore;
  platform::RefuseNextHeapRequests(1);
  EArray<int32_t> a(16);
  EXPECT_EQ(a.GetItems(), nullptr);
  // Add asks again for the buffer the constructor could not get, still with the step of 16.
  EXPECT_EQ(a.Add(7), 0);
  EXPECT_EQ(Capacity(a), 16u);
  EXPECT_EQ(a.GetAt(0), 7);
}

TEST(EArray, AddingOwnElementWhileGrowingCopiesIt) {
  EArray<int32_t> a(4);
  Fill(a, 4);
  a.GetAt(0) = 1234;
  // The argument refers into the full buffer, so Add must copy the value before that buffer is
  // released, or it would store freed memory.
  EXPECT_EQ(a.Add(a.GetAt(0)), 4);  // the old buffer goes during this Add
  EXPECT_EQ(a.GetAt(4), 1234);
}

// Ranges are cut to the count: removing 10 from index 2 of five elements takes three and leaves 0
// and 1. A negative index or an index past the end removes nothing.
TEST(EArray, RemoveAndDropLastStayWithinTheCount) {
  struct Case {
    const char *what;
    int32_t index, n;
    std::vector<int32_t> left;
  } cases[] = {
      {"range past the end", 2, 10, {0, 1}},
      {"index past the end", 7, 1, {0, 1, 2, 3, 4}},
      {"nothing", 1, 0, {0, 1, 2, 3, 4}},
      {"middle", 1, 2, {0, 3, 4}},
      {"exactly to the end", 3, 2, {0, 1, 2}},
      {"all", 0, 5, {}},
      {"negative index", -1, 2, {0, 1, 2, 3, 4}},
  };
  for (const Case &c : cases) {
    EArray<int32_t> a(16);
    Fill(a, 5);
    a.Remove(c.index, c.n);
    EXPECT_EQ(Contents(a), c.left) << c.what;
  }
  struct Drop {
    int32_t n, left;
  } drops[] = {{9, 0}, {2, 3}, {0, 5}, {-3, 5}};
  for (const Drop &d : drops) {
    EArray<int32_t> a(16);
    Fill(a, 5);
    a.DropLast(d.n);
    EXPECT_EQ(a.GetCount(), d.left) << d.n;
  }
}

TEST(EArray, SetCountGrowsToCountPlusStepAndKeepsTheStep) {
  EArray<int32_t> a(16);
  Fill(a, 3);
  a.SetCount(20);
  EXPECT_EQ(a.GetCount(), 20);
  // Growing to 20 leaves one step of spare room: 20 + 16 = 36.
  EXPECT_EQ(Capacity(a), 36u);
  EXPECT_EQ(a.GetAt(2), 2);
  EXPECT_EQ(a.GetAt(19), 0);  // new room is zero-filled
  // 36 fits exactly, so the next Add must grow; it adds the step to reach 52 rather than doubling
  // to 72.
  a.SetCount(36);
  a.Add(0);  // the step is still 16
  EXPECT_EQ(Capacity(a), 52u);

  {
    platform::ScopedHeapRefusal restore;
    platform::RefuseNextHeapRequests(1);
    a.SetCount(1000);
  }
  // The count was 37 and still rises, but just to the 52 elements the old buffer holds.
  EXPECT_EQ(a.GetCount(), 52) << "a refused growth stops at the capacity";
  a.SetCount(-1);
  EXPECT_EQ(a.GetCount(), 0);
}

TEST(EArray, SetAtAndGetAtCopy) {
  EArray<Record> a(16);
  a.Add(Record{1, 1.5});
  a.SetAt(0, Record{2, 2.5});
  a.SetAt(1, Record{3, 3.5});  // beyond the count: ignored
  EXPECT_EQ(a.GetCount(), 1);
  Record out{};
  a.GetAt(0, out);
  EXPECT_EQ(out.id, 2);
  EXPECT_EQ(out.price, 2.5);
  a.Clear();
  EXPECT_EQ(a.GetCount(), 0);
  EXPECT_EQ(Capacity(a), 16u) << "Clear keeps the buffer";
}
