// Any bytes as "Pending.dat" of investor 8001: loaded into an order list
// holding one broker order (a refused file is moved aside whole, the empty
// store written beside it, one box); an order added, cancelled and removed;
// saved; and loaded again to the same orders.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "autoorders/PendingOrders.h"
#include "foundation/UserPath.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/testing/TempDir.h"
#include "platform/win/WinMessageBox.h"
#include "trading/TradeLists.h"
#include "trading/TraderApi.h"

namespace {

void Check(bool ok, int line = __builtin_LINE()) {
  if (ok) return;
  std::fprintf(stderr, "fuzz_pendingorders: the check of line %d failed\n", line);
  std::abort();
}

using platform::testing::TempDir;

int32_t WINAPI Investor(char *, char *investor, char *) {
  std::memset(investor, 0, 16);
  std::strcpy(investor, "8001");
  return 0;
}

const char kFile[] = "../user/8001/Pending.dat";

// The local orders of the list, each record's bytes, sorted.
std::vector<std::string> LocalOrders() {
  std::vector<std::string> out;
  for (int32_t i = 0; i < OrderList.GetCount(); ++i) {
    const CVexoOrderField &o = OrderList.GetAt(i);
    if (o.OrderStatus == 'p') out.emplace_back(reinterpret_cast<const char *>(&o), sizeof o);
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> FileOrders(const std::string &image) {
  std::vector<std::string> out;
  for (size_t at = 6; at + sizeof(CVexoOrderField) <= image.size(); at += sizeof(CVexoOrderField))
    out.push_back(image.substr(at, sizeof(CVexoOrderField)));
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Init();
  std::strcpy(UserPath, "..\\user\\");
  TraderApi.GetInvestor = Investor;
  platform::HeadlessMessageBoxes().Clear();
  std::filesystem::remove_all("../user");
  const std::string bytes(reinterpret_cast<const char *>(data), size);
  fuzz::Write(kFile, bytes);
  const size_t record = sizeof(CVexoOrderField);
  const bool sound = bytes.compare(0, 6, "VXPO03") == 0 && bytes.size() >= 6 &&
                     (bytes.size() == 6 || bytes.size() >= 6 + record);

  OrderList.Clear();
  CVexoOrderField broker{};
  std::strcpy(broker.OrderRef, "12");
  broker.OrderStatus = '3';
  OrderList.Add(broker);
  LoadPendingOrders();
  const std::vector<std::string> loaded = LocalOrders();
  Check(OrderList.GetCount() == static_cast<int32_t>(loaded.size()) + 1);
  if (!sound) {
    Check(loaded.empty());
    Check(TempDir::Read(std::string(kFile) + ".bad") == bytes);
    Check(TempDir::Read(kFile) == "VXPO03");
    Check(platform::HeadlessMessageBoxes().Boxes().size() == 1);
  } else {
    Check(loaded.size() == (bytes.size() - 6) / record);
    Check(platform::HeadlessMessageBoxes().Boxes().empty());
  }

  // One more, cancelled by the user and removed.
  CContractInfo contract{};
  std::strcpy(contract.ContractId, "cu2406");
  std::strcpy(contract.ExchangeId, "SHFE");
  CVexoOrderField added = MakePendingOrder(contract, '0', '0', '1', 3500, 1, 10000001);
  Check(OrderList.Add(added) >= 0);
  SavePendingOrders();
  Check(FileOrders(TempDir::Read(kFile)) == LocalOrders());
  for (int32_t i = OrderList.GetCount() - 1; i >= 0; --i) {
    CVexoOrderField &o = OrderList.GetAt(i);
    if (std::memcmp(&o, &added, sizeof o) == 0) {
      o.SubmitStatus = '1';
      break;
    }
  }
  RemoveLocalPendingOrders();
  // Loaded orders the user had cancelled go with it.
  std::vector<std::string> kept;
  for (const std::string &o : loaded)
    if (o[offsetof(CVexoOrderField, SubmitStatus)] != '1') kept.push_back(o);
  const std::string saved = TempDir::Read(kFile);
  Check(saved.size() == 6 + kept.size() * record);
  Check(FileOrders(saved) == kept);
  if (!sound) Check(TempDir::Read(std::string(kFile) + ".bad") == bytes);

  // Loaded again: the same orders, the file as it was.
  LoadPendingOrders();
  Check(LocalOrders() == kept);
  Check(TempDir::Read(kFile) == saved);
  OrderList.Clear();
  return 0;
}
