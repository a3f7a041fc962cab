// Any bytes as "DEALLIST.SET" or as "Dealed.dat" of investor 8001, with a
// contract table of two contracts: loaded (a refused file is moved aside
// whole, never written over), one order fired by hand and one added,
// saved, and loaded again equal to what was saved; the archive keeps its
// earlier whole records and gains the fired one.
//
// Input: a byte choosing the file, then its bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "autoorders/ConditionOrders.h"
#include "autoorders/OrderStoreFile.h"
#include "autoorders/OrderTasks.h"
#include "foundation/FencedHeap.h"
#include "foundation/UserPath.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/testing/TempDir.h"
#include "platform/win/WinMessageBox.h"
#include "trading/TradeLists.h"
#include "trading/TraderApi.h"

namespace {

void Check(bool ok, int line = __builtin_LINE()) {
  if (ok) return;
  std::fprintf(stderr, "fuzz_conditionorders: the check of line %d failed\n", line);
  std::abort();
}

using platform::testing::TempDir;

int32_t WINAPI Investor(char *, char *investor, char *) {
  std::memset(investor, 0, 16);
  std::strcpy(investor, "8001");
  return 0;
}

const char kList[] = "../user/8001/DEALLIST.SET";
const char kArchive[] = "../user/8001/Dealed.dat";

void MakeTable() {
  if (ContractTable) return;
  ContractTable = static_cast<CContractInfo *>(MemAlloc(2 * sizeof(CContractInfo)));
  ContractCount = 2;
  const char *ids[] = {"cu2406", "a1405"};
  for (int i = 0; i < 2; ++i) {
    std::strcpy(ContractTable[i].ContractId, ids[i]);
    std::strcpy(ContractTable[i].ExchangeId, "SHFE");
    ContractTable[i].PriceTick = 0.2;
    ContractTable[i].Key = 7u + static_cast<uint32_t>(i);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Init();
  if (size == 0) return 0;
  std::strcpy(UserPath, "..\\user\\");
  TraderApi.GetInvestor = Investor;
  MakeTable();
  platform::HeadlessMessageBoxes().Clear();
  std::filesystem::remove_all("../user");
  ConditionOrders.Clear();
  OrderTasks.Clear();
  const bool archive = data[0] & 1;
  const std::string bytes(reinterpret_cast<const char *>(data + 1), size - 1);
  fuzz::Write(archive ? kArchive : kList, bytes);
  if (archive) fuzz::Write(kList, std::string("VXDL30"));

  const OrderStoreShape shape{std::string_view(kConditionListMagic, 6), kConditionRecordSize, true};
  const bool sound = archive || MatchOrderStore(bytes, &shape, 1) >= 0;
  LoadConditionOrders(20240603);
  if (!sound) {
    Check(ConditionOrders.GetCount() == 0);
    Check(TempDir::Read(std::string(kList) + ".bad") == bytes);
    Check(TempDir::Read(kList) == "VXDL30");
    Check(platform::HeadlessMessageBoxes().Boxes().size() == 1);
  }
  for (int32_t i = 0; i < ConditionOrders.GetCount(); ++i) {
    const ConditionOrder &o = ConditionOrders.GetAt(i);
    Check(o.Key == 7 || o.Key == 8);
    Check(o.ExpiryDate == 0 || o.ExpiryDate >= 20240603);
  }

  // One fired by hand (a refused one stays), one added, saved.
  const int32_t before = ConditionOrders.GetCount();
  const std::vector<ConditionOrder> archived = ReadConditionArchive();
  const bool fired = before > 0 && FireConditionOrder(0, nullptr);
  if (fired) {
    Check(ConditionOrders.GetCount() == before - 1);
    Check(OrderTasks.GetCount() == 1);
    const std::vector<ConditionOrder> now = ReadConditionArchive();
    const bool foreign = archive && (bytes.size() < 6 || bytes.compare(0, 6, "VXDD13") != 0);
    Check(now.size() == (foreign ? 1 : archived.size() + 1));
    for (size_t i = 0; !foreign && i < archived.size(); ++i)
      Check(std::memcmp(&now[i], &archived[i], kConditionRecordSize) == 0);
    Check(TempDir::Read(kArchive).size() == 6 + now.size() * kConditionRecordSize);
    if (foreign) Check(TempDir::Read(std::string(kArchive) + ".bad") == bytes);
  }
  ConditionOrder added;
  std::memset(&added, 0, sizeof added);
  std::strcpy(added.ContractId, "a1405");
  added.TriggerKind = 0;
  added.Trigger = 3500;
  added.Key = 8;
  ConditionOrders.Add(added);
  RebuildConditionIndex();
  SaveConditionOrders();
  const std::string saved = TempDir::Read(kList);
  Check(saved == "VXDL30" + ConditionListBytes());
  if (!sound) Check(TempDir::Read(std::string(kList) + ".bad") == bytes);

  // Loaded again: the same orders, and the file as it was.
  LoadConditionOrders(20240603);
  Check("VXDL30" + ConditionListBytes() == saved);
  Check(TempDir::Read(kList) == saved);
  ConditionOrders.Clear();
  OrderTasks.Clear();
  RebuildConditionIndex();
  return 0;
}
