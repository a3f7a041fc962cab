// "DEALLIST.SET" and "Dealed.dat": golden bytes, what loading keeps, the
// refused files kept aside, and the saves that must not happen.
#include <gtest/gtest.h>

#include <filesystem>

#include "autoorders/tests/MonitorFixture.h"
#include "foundation/CTime32.h"
#include "platform/win/WinHeap.h"

namespace autoorders_test {
namespace {

// Works on the store functions directly and compares raw file bytes, so a change in record layout
// or magic shows here first.
class ConditionStoreTest : public MonitorFixture {
 protected:
  static std::string List() { return TempDir::Read("../user/8001/DEALLIST.SET"); }
  static std::string Archive() { return TempDir::Read("../user/8001/Dealed.dat"); }
  static void WriteList(const std::string &bytes) { TempDir::Write("../user/8001/DEALLIST.SET", bytes); }
};

TEST_F(ConditionStoreTest, TheListFileIsTheMagicAndTheFirst128BytesOfEachOrder) {
  // Kind 3 is triggered by a clock time, kind -1 is parked and has no trigger.
  ConditionOrder timed = Condition(3, 0);
  CTime32 at;
  at.value = 9u << 12 | 30u << 6 | 5u;  // 09:30:05
  std::memcpy(&timed.Trigger, &at.value, 4);
  ConditionOrder parked = Condition(-1, 0, 1, "a1405");
  parked.Volume = 7;
  parked.ExpiryDate = 20240603;
  Add(timed);
  Add(parked);
  SaveConditionOrders();
  const std::string file = List();
  ASSERT_EQ(file.size(), 6u + 2 * 128);
  EXPECT_EQ(file.substr(0, 6), "VXDL30");
  EXPECT_EQ(file.substr(6, 128), Bytes(timed));
  // The second record starts at 6 + 128 = 134; offsets below are that base plus the field's place
  // in the record.
  EXPECT_EQ(file.substr(134, 128), Bytes(parked));
  // The kind is signed; the time trigger is a CTime32 in the double's first 4 bytes.
  EXPECT_EQ(static_cast<uint8_t>(file[134 + 37]), 255);
  // 9 << 12 | 30 << 6 | 5 is 38789, or 0x9785, stored low byte first. The explicit length matters
  // because the literal would otherwise end at its first zero byte.
  EXPECT_EQ(file.substr(6 + 56, 8), std::string("\x85\x97\x00\x00\x00\x00\x00\x00", 8));
  EXPECT_EQ(file.substr(134 + 40, 4), std::string("\x07\x00\x00\x00", 4));
  EXPECT_EQ(file.substr(134 + 96, 4), std::string("\xDB\xD8\x34\x01", 4)) << "20240603";
  // The packed time comes back as decimal hhmmss: 9 * 10000 + 30 * 100 + 5.
  EXPECT_EQ(ConditionTriggerTime(timed), 93005);
  // The dump, last order first, then its end.
  const std::vector<std::string> dump = Records(3007);
  ASSERT_EQ(dump.size(), 3u);
  std::string zeros;
  for (int i = 0; i < 16; ++i) zeros += "0|";
  EXPECT_EQ(dump[0], "a1405|-1|0|0|0.000|0|1|0|0.000|0|0|7|20240603|0|0.000|0.000|0.000|" + zeros);
  // For a time order the price field stays 0.000 and the clock time goes into the field after it,
  // where the parked order has 0.
  EXPECT_EQ(dump[1].substr(0, 24), "cu2406|3|0|0|0.000|93005");
  EXPECT_EQ(dump[2], "");
}

TEST_F(ConditionStoreTest, LoadingKeepsTheValidOrdersOfKnownContracts) {
  ConditionOrder expired = Condition(0, 3500), today = Condition(1, 3400), lasting = Condition(0, 3600, 1, "a1405"),
                 unknown = Condition(0, 1, 1, "zz999");
  // Loading compares the expiry with the date passed in: 20240531 is before 20240603 and is
  // dropped, an expiry on the day itself is kept.
  expired.ExpiryDate = 20240531;
  today.ExpiryDate = 20240603;
  // Keys in the file are not relied on. The contract id finds the key again, and an id missing
  // from the table, like zz999, drops its order without a box.
  today.Key = lasting.Key = 0;  // resolved again from the table
  WriteList("VXDL30" + Bytes(expired) + Bytes(today) + Bytes(unknown) + Bytes(lasting));
  LoadConditionOrders(20240603);
  ASSERT_EQ(ConditionOrders.GetCount(), 2);
  EXPECT_EQ(ConditionOrders.GetAt(0).Trigger, 3400);
  EXPECT_EQ(ConditionOrders.GetAt(0).Key, Key(0));
  EXPECT_EQ(ConditionOrders.GetAt(1).Key, Key(1));
  EXPECT_TRUE(Boxes().empty());
  // No file: no orders and no file made.
  std::filesystem::remove("../user/8001/DEALLIST.SET");
  LoadConditionOrders(20240603);
  // The two orders of the first load are gone too, so loading replaces the array even when there
  // is no file.
  EXPECT_EQ(ConditionOrders.GetCount(), 0);
  EXPECT_FALSE(std::filesystem::exists("../user/8001/DEALLIST.SET"));
}

// When the array cannot grow to the file's length, one box says so and the
// orders that fit are read in file order; the file keeps them all.
TEST_F(ConditionStoreTest, AListLongerThanTheArrayCanGrowToLoadsWhatFitsWithOneBox) {
  constexpr int kOrders = 1000;
  std::string bytes = "VXDL30";
  // Triggers run 1, 2, 3 and so on, so a gap or a change of order among the loaded ones shows at
  // once.
  for (int i = 0; i < kOrders; ++i) bytes += Bytes(Condition(0, 1 + i));
  WriteList(bytes);
  {
    // The refusal lasts only for this block; the second load below needs the heap back.
    platform::ScopedHeapRefusal refusal;
    // Refuses the block that would hold all 1000 orders, while smaller requests still succeed and
    // let a part load.
    platform::RefuseHeapRequestsFrom(sizeof(ConditionOrder) * kOrders);
    LoadConditionOrders(20240603);
  }
  const int32_t loaded = ConditionOrders.GetCount();
  EXPECT_GT(loaded, 0);
  EXPECT_LT(loaded, kOrders);
  for (int32_t i = 0; i < loaded; ++i) ASSERT_EQ(ConditionOrders.GetAt(i).Trigger, 1 + i) << i;
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "内存不足，部分条件单未能读入。  ");
  EXPECT_EQ(Boxes()[0].caption, "错误");
  EXPECT_EQ(Boxes()[0].type, static_cast<UINT>(MB_ICONWARNING));
  // A partial load must not be saved back, or the orders that did not fit would be lost from the
  // file.
  EXPECT_EQ(List(), bytes);

  // With the heap willing the whole list loads.
  platform::HeadlessMessageBoxes().Clear();
  LoadConditionOrders(20240603);
  EXPECT_EQ(ConditionOrders.GetCount(), kOrders);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ConditionStoreTest, ADamagedListIsMovedAsideAndTheEmptyListTakesItsPlace) {
  const std::string three = Bytes(Condition(0, 1)) + Bytes(Condition(0, 2)) + Bytes(Condition(0, 3));
  // The cases share one folder and build on each other: each kept file takes a name, so the next
  // gets .bad1, then .bad2. Reordering them breaks the expected names.
  struct Case {
    const char *name;
    std::string bytes, aside;
  } cases[] = {
      {"another magic", "VXDL29" + three, "DEALLIST.SET.bad"},
      {"three orders and 50 bytes", "VXDL30" + three + std::string(50, 'x'), "DEALLIST.SET.bad1"},
      {"shorter than the magic", "VXD", "DEALLIST.SET.bad2"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    platform::HeadlessMessageBoxes().Clear();
    WriteList(c.bytes);
    LoadConditionOrders(20240603);
    EXPECT_EQ(ConditionOrders.GetCount(), 0);
    EXPECT_EQ(TempDir::Read("../user/8001/" + c.aside), c.bytes);
    // The three whole records in the first two cases are not salvaged; they live on only in the
    // renamed file.
    EXPECT_EQ(List(), "VXDL30");
    ASSERT_EQ(Boxes().size(), 1u);
    const std::string text = std::string("条件单文件 ..\\user\\8001\\DEALLIST.SET 已损坏，已改名为 ..\\user\\8001\\") + c.aside +
                             " 保留，其中的条件单未载入。";
    EXPECT_EQ(Boxes()[0].text, text + "  ");
    EXPECT_EQ(Boxes()[0].caption, "错误");
    EXPECT_EQ(Boxes()[0].type, static_cast<UINT>(MB_ICONWARNING));
    // The log has the same text as the box, without the two trailing spaces.
    EXPECT_EQ(Records(0).back(), "2|" + text);
  }
}

TEST_F(ConditionStoreTest, NothingIsSavedWhileTheContractTableIsEmpty) {
  WriteList("VXDL30" + Bytes(Condition(0, 1)));
  // The array is empty as well, so a save here would write the bare magic over the order in the
  // file.
  MemFree(ContractTable);
  ContractTable = nullptr;
  ContractCount = 0;
  SaveConditionOrders();
  EXPECT_EQ(List(), "VXDL30" + Bytes(Condition(0, 1)));
  EXPECT_TRUE(Records(3007).empty());
}

TEST_F(ConditionStoreTest, TheArchiveIsWrittenWholeWithEachFiring) {
  ConditionOrder first = Condition(-1, 0), second = Condition(-1, 0, 1, "a1405");
  first.Flags = 1;  // paused: by hand only
  Add(first);
  Add(second);
  // A null contract means fired by hand, which works on a paused order too. The fired order leaves
  // the array, so the second one is at index 0 for the next call.
  ASSERT_TRUE(FireConditionOrder(0, nullptr));
  ASSERT_TRUE(FireConditionOrder(0, ContractTable + 1));
  const std::string file = Archive();
  ASSERT_EQ(file.size(), 6u + 2 * 128);
  EXPECT_EQ(file.substr(0, 6), "VXDD13");
  // Only the first 105 bytes match the order as added: firing changes Flags at 105 and stamps the
  // time at 112.
  EXPECT_EQ(file.substr(6, 105), Bytes(first).substr(0, 105));
  // 1 for paused plus 2 for by hand.
  EXPECT_EQ(file[6 + 105], 3) << "paused, fired by hand";
  EXPECT_EQ(file[134 + 105], 0) << "fired by a trigger";
  SYSTEMTIME now;
  GetLocalTime(&now);
  // Only the year is compared, since the finer parts of the clock move on between the firing and
  // this check.
  EXPECT_EQ(file.substr(6 + 112, 2), std::string(reinterpret_cast<const char *>(&now.wYear), 2));
  const std::vector<ConditionOrder> read = ReadConditionArchive();
  ASSERT_EQ(read.size(), 2u);
  EXPECT_STREQ(read[1].ContractId, "a1405");
  EXPECT_EQ(List(), "VXDL30");

  // An archive an older in-place append cut: its whole records are read,
  // and the next firing writes them whole with the new one.
  TempDir::Write("../user/8001/Dealed.dat", file + std::string(50, 'x'));
  EXPECT_EQ(ReadConditionArchive().size(), 2u);
  Add(Condition(-1, 0));
  FireConditionOrder(0, nullptr);
  EXPECT_EQ(Archive().size(), 6u + 3 * 128);
  // 262 is 6 + 2 * 128: the two older records come through unchanged, and the 50 stray bytes are
  // gone from between them and the new one.
  EXPECT_EQ(Archive().substr(0, 262), file);

  // A foreign archive is kept aside and a new one begun.
  TempDir::Write("../user/8001/Dealed.dat", "VXDD12" + std::string(128, 'y'));
  platform::HeadlessMessageBoxes().Clear();
  Add(Condition(-1, 0));
  FireConditionOrder(0, nullptr);
  EXPECT_EQ(TempDir::Read("../user/8001/Dealed.dat.bad"), "VXDD12" + std::string(128, 'y'));
  // The new archive holds just the order fired now; nothing is carried over from the foreign file.
  EXPECT_EQ(Archive().size(), 6u + 128);
  EXPECT_EQ(Boxes().size(), 1u);
}

}  // namespace
}  // namespace autoorders_test
