// Every store of the automated orders, saved by a child that is killed at
// a growing delay: after each round the file reads back as one of the two
// contents the child wrote in turn, whole, and no temporary file is left
// that a later read would take. A new store adds its row to the table.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "autoorders/ConditionOrders.h"
#include "autoorders/OrderStoreFile.h"
#include "autoorders/PendingOrders.h"
#include "autoorders/tests/AutoOrdersFixture.h"
#include "platform/win/Path.h"
#include "platform/win/WinTime.h"

namespace autoorders_test {
namespace {

struct KilledStore {
  const char *name;
  std::string path;  // Windows path
  OrderStoreShape shape;
  // Saves content 0 or 1 of the store; made once before the child starts.
  std::function<std::function<void(int)>()> prepare;
  std::string images[2];
};

class StoreKillTest : public AutoOrdersFixture {
 protected:
  void TearDown() override {
    OrderList.Clear();
    AutoOrdersFixture::TearDown();
  }
  StopOrderPointer lists_[2];
  EArray<CVexoOrderField> pendingLists_[2] = {EArray<CVexoOrderField>(16), EArray<CVexoOrderField>(16)};
};

TEST_F(StoreKillTest, AWriterKilledAtAnyPointLeavesOneWholeFile) {
  std::vector<KilledStore> stores;
  {
    KilledStore stop{"stop file", "..\\user\\8001\\stoporder\\cu240621.sto", {std::string_view("vxstop2", 8), 56}, {}, {}};
    stop.prepare = [this, &stores]() -> std::function<void(int)> {
      PositionList.Clear();
      const int32_t row = AddRow("cu2406", '2', 100);
      StopOrderPointer *lists = lists_;
      lists[0].records = {Record(100, 3490, 5, 3520, 3500)};
      for (int i = 0; i < 200; ++i) lists[1].records.push_back(Record(1, 3000 + i, 0, 0, 0));
      stores[0].images[0] = StopFileBytes(&lists[0]);
      stores[0].images[1] = StopFileBytes(&lists[1]);
      return [row, lists](int which) {
        Row(row).Stops = &lists[which];
        SavePositionStops(&Row(row), false);
        Row(row).Stops = nullptr;
      };
    };
    stores.push_back(std::move(stop));
  }
  {
    // The routine itself, with a 6-byte magic as the other stores have.
    KilledStore plain{"store routine", "..\\user\\8001\\VXTEST.dat", {"VXTE30", 128}, {}, {}};
    plain.images[0] = "VXTE30" + std::string(128 * 3, 'a');
    plain.images[1] = "VXTE30" + std::string(128 * 90, 'b');
    plain.prepare = [&stores]() -> std::function<void(int)> {
      const KilledStore &s = stores[1];
      return [&s](int which) {
        WriteOrderStore(s.path, s.shape.magic, std::string_view(s.images[which]).substr(s.shape.magic.size()));
      };
    };
    stores.push_back(std::move(plain));
  }
  {
    // The opening-trigger orders, saved from the order list.
    KilledStore pending{"Pending.dat", "..\\user\\8001\\Pending.dat", {"VXPO03", 288}, {}, {}};
    pending.prepare = [this, &stores]() -> std::function<void(int)> {
      // The routine's file of the same folder and extension is done with.
      std::filesystem::remove(platform::HostPath(stores[1].path));
      CContractInfo contract{};
      std::strcpy(contract.ContractId, "cu2406");
      std::strcpy(contract.ExchangeId, "SHFE");
      for (int which = 0; which < 2; ++which) {
        pendingLists_[which].Clear();
        for (uint32_t n = 0; n < (which ? 150u : 2u); ++n)
          pendingLists_[which].Add(MakePendingOrder(contract, '0', '0', '1', 3500 + n, 1, 10000001 + n));
        std::string image = "VXPO03";
        for (int32_t i = 0; i < pendingLists_[which].GetCount(); ++i)
          image.append(reinterpret_cast<const char *>(&pendingLists_[which].GetAt(i)), 288);
        stores[2].images[which] = image;
      }
      EArray<CVexoOrderField> *lists = pendingLists_;
      return [lists](int which) {
        OrderList.Clear();
        for (int32_t i = 0; i < lists[which].GetCount(); ++i) OrderList.Add(lists[which].GetAt(i));
        WritePendingOrdersFile();
      };
    };
    stores.push_back(std::move(pending));
  }
  // The condition orders' list and archive need contracts and a fixed clock
  // (the archive stamps the time of firing).
  ContractTable = static_cast<CContractInfo *>(MemAlloc(sizeof(CContractInfo)));
  ContractCount = 1;
  std::strcpy(ContractTable[0].ContractId, "cu2406");
  platform::ManualClock clock(0, 1717400000000000, 0);
  platform::SetClock(&clock);
  ConditionOrder order;
  std::memset(&order, 0, sizeof order);
  std::strcpy(order.ContractId, "cu2406");
  {
    KilledStore list{"DEALLIST.SET", "..\\user\\8001\\DEALLIST.SET", {"VXDL30", 128}, {}, {}};
    list.prepare = [&stores, order]() -> std::function<void(int)> {
      ConditionOrders.Clear();
      for (int i = 0; i < 3; ++i) ConditionOrders.Add(order);
      stores[3].images[0] = "VXDL30" + ConditionListBytes();
      for (int i = 0; i < 60; ++i) ConditionOrders.Add(order);
      stores[3].images[1] = "VXDL30" + ConditionListBytes();
      return [order](int which) {
        ConditionOrders.SetCount(which ? 63 : 3);
        SaveConditionOrders();
      };
    };
    stores.push_back(std::move(list));
  }
  {
    // A firing appends one record to the archive of 40.
    KilledStore archive{"Dealed.dat", "..\\user\\8001\\Dealed.dat", {"VXDD13", 128}, {}, {}};
    archive.prepare = [&stores, order]() -> std::function<void(int)> {
      KilledStore &s = stores[4];
      std::string records;
      for (int i = 0; i < 40; ++i) records.append(reinterpret_cast<const char *>(&order), 128);
      s.images[0] = "VXDD13" + records;
      WriteOrderStore(s.path, s.shape.magic, records);
      ArchiveConditionOrder(order, true);
      s.images[1] = TempDir::Read(platform::HostPath(s.path));
      return [&s, order, records](int which) {
        if (which) ArchiveConditionOrder(order, true);
        else WriteOrderStore(s.path, s.shape.magic, records);
      };
    };
    stores.push_back(std::move(archive));
  }
  {
    // The archive's page trims one of 151 records to its last 100.
    KilledStore trim{"Dealed.dat trimmed", "..\\user\\8001\\Dealed.dat", {"VXDD13", 128}, {}, {}};
    trim.prepare = [&stores, order]() -> std::function<void(int)> {
      KilledStore &s = stores[5];
      std::string records;
      ConditionOrder o = order;
      for (int i = 0; i < 151; ++i) {
        o.Volume = i + 1;
        records.append(reinterpret_cast<const char *>(&o), 128);
      }
      s.images[0] = "VXDD13" + records;
      s.images[1] = "VXDD13" + records.substr(51 * 128);
      return [&s, records](int which) {
        if (which) ShownConditionArchive();
        else WriteOrderStore(s.path, s.shape.magic, records);
      };
    };
    stores.push_back(std::move(trim));
  }

  for (KilledStore &store : stores) {
    SCOPED_TRACE(store.name);
    const std::function<void(int)> save = store.prepare();
    save(0);
    const std::filesystem::path host = platform::HostPath(store.path);
    ASSERT_EQ(TempDir::Read(host), store.images[0]);
    for (int round = 0; round < 12; ++round) {
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        for (int i = 0; i < 100000; ++i) save(i % 2);
        _exit(0);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(3 + round * 5));
      kill(child, SIGKILL);
      int status;
      waitpid(child, &status, 0);
      const std::string bytes = TempDir::Read(host);
      EXPECT_TRUE(bytes == store.images[0] || bytes == store.images[1]) << "round " << round << ": " << bytes.size();
      const OrderStoreRead read = ReadOrderStore(store.path, &store.shape, 1);
      EXPECT_EQ(read.state, OrderStoreState::kRead) << round;
      for (const auto &e : std::filesystem::directory_iterator(host.parent_path()))
        // Another file a later read of this store could take.
        if (e.path().extension() == host.extension() && e.path().filename().string().rfind(host.stem().string(), 0) == 0) {
          EXPECT_EQ(e.path().filename(), host.filename()) << round;
        }
    }
  }
  EXPECT_EQ(stores[4].images[1].size(), 6u + 41 * 128);
  // The trim took the last 100 records.
  ShownConditionArchive();
  EXPECT_EQ(TempDir::Read(platform::HostPath(stores[5].path)), stores[5].images[1]);
  platform::SetClock(nullptr);
  ConditionOrders.Clear();
  MemFree(ContractTable);
  ContractTable = nullptr;
  ContractCount = 0;
}

}  // namespace
}  // namespace autoorders_test
