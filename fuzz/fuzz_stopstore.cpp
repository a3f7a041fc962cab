// Any bytes as a stop file and as "stopordr.ini" of investor 8001, whose
// one position holds 5 lots and a fill adds one: read (a file refused is moved aside whole and
// never written over), merged with a fill, saved, and read again equal to
// what was saved.
//
// Input: a byte choosing whether the rest is the stop file or the legacy
// settings file, then its bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "autoorders/OrderStoreFile.h"
#include "autoorders/PositionStops.h"
#include "foundation/UserPath.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/testing/TempDir.h"
#include "platform/win/WinMessageBox.h"
#include "trading/TradeLists.h"
#include "trading/TraderApi.h"

namespace {

void Check(bool ok, int line = __builtin_LINE()) {
  if (ok) return;
  std::fprintf(stderr, "fuzz_stopstore: the check of line %d failed\n", line);
  std::abort();
}

using platform::testing::TempDir;

int32_t WINAPI Investor(char *, char *investor, char *) {
  std::memset(investor, 0, 16);
  std::strcpy(investor, "8001");
  return 0;
}
int32_t WINAPI TradeDate(char *buffer) {
  std::memcpy(buffer, "20240603", 9);
  return 0;
}

const char kFile[] = "../user/8001/stoporder/cu240621.sto";

void OneRow(int32_t volume) {
  ReleaseAllPositionStops();
  PositionList.Clear();
  InvestorPosition_Lite row{};
  std::strcpy(row.ContractId, "cu2406");
  row.Direction = '2';
  row.HedgeFlag = '1';
  row.Volume = volume;
  row.Key = 7;
  PositionList.Add(row);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Init();
  if (size == 0) return 0;
  std::strcpy(UserPath, "..\\user\\");
  TraderApi.GetInvestor = Investor;
  TraderApi.GetTradeDate = TradeDate;
  platform::HeadlessMessageBoxes().Clear();
  std::filesystem::remove_all("../user");
  const bool legacy = data[0] & 1;
  const std::string bytes(reinterpret_cast<const char *>(data + 1), size - 1);
  fuzz::Write(kFile, legacy ? std::string("vxstop2", 8) : bytes);
  if (legacy) fuzz::Write("../user/8001/stopordr.ini", bytes);

  const OrderStoreShape shapes[] = {{std::string_view("vxstop2", 8), 56}, {std::string_view("vxstop1", 8), 48}};
  const bool sound = legacy || MatchOrderStore(bytes, shapes, 2) >= 0;
  OneRow(5);
  LoadStopOrders(20240603);
  InvestorPosition_Lite &row = PositionList.GetAt(0);
  Check(!TempDir::Exists("../user/8001/stopordr.ini"));
  if (!sound) {
    Check(row.Stops == nullptr);
    Check(TempDir::Read(std::string(kFile) + ".bad") == bytes);
    Check(platform::HeadlessMessageBoxes().Boxes().size() == 1);
  }
  if (row.Stops)
    for (const StopOrder &r : row.Stops->records) Check(r.Live() && r.link == 0 && r.volume <= 5);

  // A fill of one more lot.
  row.Volume = 6;
  Check(AddPositionStop(row, 1, 3490, 5, 3520, 3500, 0));
  SortPositionStops(row);
  TrimPositionStops(row);
  Check(!SavePositionStops(&row, false));
  const std::string saved = TempDir::Read(kFile);
  Check(saved == StopFileBytes(row.Stops));
  if (!sound) Check(TempDir::Read(std::string(kFile) + ".bad") == bytes);

  // Read again: the same records, and the file as it was.
  OneRow(6);
  LoadStopOrders(20240603);
  Check(TempDir::Read(kFile) == saved);
  Check(StopFileBytes(PositionList.GetAt(0).Stops) == saved);
  ReleaseAllPositionStops();
  PositionList.Clear();
  return 0;
}
