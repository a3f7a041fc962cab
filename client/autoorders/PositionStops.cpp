/*
 * Keeps the stop-loss and take-profit settings of the position rows in memory and in one ".sto"
 * file per contract, direction and hedge flag. Rows of PositionList that agree in these three
 * share one reference-counted list, and each row pointing to it holds one reference.
 * LoadStopOrders needs the position list filled first, because it deletes stop files that match no
 * row; it then reads or imports the settings, sorts, trims and saves them. AddPositionStop changes
 * memory only, so SavePositionStops has to follow for the change to reach the disk.
 * ReleaseAllPositionStops gives the references back.
 */
#include "autoorders/PositionStops.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "autoorders/OrderStoreFile.h"
#include "autoorders/TradeLog.h"
#include "foundation/FileUtil.h"
#include "platform/win/WinFile.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinProfile.h"
#include "platform/win/WinTime.h"
#include "trading/TradeCommon.h"
#include "trading/TradeLists.h"

namespace {

// The position in this table is the shape number ReadRecords tests: 0 is the current form, which
// StopFileBytes writes, and 1 the old one, which is only read.
constexpr OrderStoreShape kStopShapes[] = {
    {std::string_view(kStopMagic, sizeof kStopMagic), sizeof(StopOrder)},
    {std::string_view(kOldStopMagic, sizeof kOldStopMagic), kOldStopOrderSize},
};

bool SameStopKey(const InvestorPosition_Lite &a, const InvestorPosition_Lite &b) {
  return a.Direction == b.Direction && a.HedgeFlag == b.HedgeFlag && strcasecmp(a.ContractId, b.ContractId) == 0;
}

// Release answers true when the last reference is gone, and only then is the list deleted. The
// caller's pointer becomes null either way.
void FreeList(StopOrderPointer *&list) {
  if (list && list->Release()) delete list;
  list = nullptr;
}

// A contract id as a log text: a control character would break the record.
std::string Printable(const char *text) {
  std::string out(text);
  // The cast matters: where char is signed, the bytes of Chinese text are negative and would be
  // replaced as well.
  for (char &c : out)
    if (static_cast<unsigned char>(c) < 32) c = '?';
  return out;
}

// The live records of a file image of the given shape; false when memory ran out.
bool ReadRecords(const OrderStoreRead &read, uint32_t tradeDate, StopOrderPointer &list) {
  const size_t size = kStopShapes[read.shape].recordSize;
  try {
    // Stops before an incomplete record at the end.
    for (size_t at = 0; at + size <= read.records.size(); at += size) {
      // Zeroed first, so whatever a record of the old shape does not cover stays zero.
      StopOrder r{};
      std::memcpy(&r, read.records.data() + at, size);
      r.link = 0;
      // Expiry is tested for the current shape only. An expiryDate of 0 never expires, and one
      // equal to tradeDate still counts.
      if (read.shape == 0 && r.expiryDate != 0 && r.expiryDate < tradeDate) continue;
      if (r.Live()) list.records.push_back(r);
    }
  } catch (const std::bad_alloc &) {
    // The list may be partly filled here; LoadStopOrders deletes it.
    return false;
  }
  return true;
}

// The one setting of the row's key in the legacy "stopordr.ini".
StopOrderPointer *ImportLegacySetting(const InvestorPosition_Lite &row, const std::string &ini) {
  char key[48];
  std::snprintf(key, sizeof key, "%s%c%c", row.ContractId, StopFileDirection(row.Direction), row.HedgeFlag);
  char value[64] = {};
  GetPrivateProfileStringA("Stop", key, "", value, sizeof value, ini.c_str());
  double fields[4] = {};
  const char *p = value;
  // Each of the four numbers must be followed by a comma, the last one too: "10,2,15,11," is read,
  // while "10,2,15,11" gives no setting.
  for (double &field : fields) {
    const char *comma = std::strchr(p, ',');
    if (!comma) return nullptr;
    field = std::atof(p);
    p = comma + 1;
  }
  StopOrder r{};
  r.stopPrice = fields[0];
  // A trailing distance means nothing without a stop price, so it is dropped then.
  r.trailDistance = PriceSet(fields[0]) ? fields[1] : 0;
  r.profitPrice = fields[2];
  r.trailReference = fields[3];
  SYSTEMTIME now;
  GetLocalTime(&now);
  r.setTime = CTime32(now);
  // The old setting had no volume of its own, so it covers the whole row.
  r.volume = row.Volume;
  if (!r.Live()) return nullptr;
  StopOrderPointer *list = new (std::nothrow) StopOrderPointer;
  if (list) list->records.push_back(r);
  return list;
}

// Stop files whose contract, direction and hedge no longer have a row.
void DeleteOrphanStopFiles(const std::string &folder) {
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((folder + "*.sto").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  // The names are collected and the search closed before files are deleted, so the deletions
  // cannot disturb the search.
  std::vector<std::string> names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
  } while (FindNextFileA(find, &found));
  FindClose(find);
  for (const std::string &name : names) {
    // The last six characters are direction, hedge flag and ".sto". "abc1221.sto" has 11
    // characters and splits into contract "abc12", direction '2' and hedge '1'. Shorter names are
    // left alone.
    if (name.size() < 11 || !IsPlainFileName(name.c_str())) continue;
    const std::string contract = name.substr(0, name.size() - 6);
    const char d = name[name.size() - 6], h = name[name.size() - 5];
    bool held = false;
    for (int32_t i = 0; i < PositionList.GetCount() && !held; ++i) {
      const InvestorPosition_Lite &row = PositionList.GetAt(i);
      held = StopFileDirection(row.Direction) == d && row.HedgeFlag == h &&
             strcasecmp(row.ContractId, contract.c_str()) == 0;
    }
    if (held) continue;
    WriteTradeLog(0, "1|由于没有持仓，删除" + Printable(contract.c_str()) + (d == '2' ? "买" : "卖") +
                         (h == '1' ? "投机" : "保值") + "止损设置");
    DeleteFileA((folder + name).c_str());
  }
}

}  // namespace

// Any direction other than '2' or '3' is filed as '1'. Saving, importing and the search for
// orphans all use this mapping, so they agree on the name.
char StopFileDirection(char direction) { return direction == '2' || direction == '3' ? direction : '1'; }

bool IsStopFileCode(const char *contractId) {
  return contractId && IsPlainFileName(contractId) && !std::strstr(contractId, "..");
}

std::string StopOrderFolder() { return InvestorFile("stoporder\\"); }

std::string StopFilePath(const InvestorPosition_Lite &row) {
  const std::string folder = StopOrderFolder();
  // The hedge character comes from the broker too: the whole name is checked.
  const std::string name = std::string(row.ContractId) + StopFileDirection(row.Direction) + row.HedgeFlag + ".sto";
  // A hedge flag of zero would put a null character into the name, and the check through c_str()
  // would then see only the part before it. An empty path tells the callers that this row has no
  // file.
  if (folder.empty() || name.find('\0') != std::string::npos || !IsStopFileCode(name.c_str())) return {};
  return folder + name;
}

std::string StopFileBytes(const StopOrderPointer *list) {
  std::string image(kStopShapes[0].magic);
  // A row without a list still yields the magic, so saving it replaces earlier settings with an
  // empty file.
  if (!list) return image;
  // r is a copy: clearing its fields keeps them out of the file without touching the list in use.
  for (StopOrder r : list->records) {
    if (!r.Live()) continue;
    r.reserved1 = r.link = r.reserved2 = 0;
    image.append(reinterpret_cast<const char *>(&r), sizeof r);
  }
  return image;
}

void SortPositionStops(InvestorPosition_Lite &row) {
  if (row.Stops) row.Stops->Sort(row.Direction);
}

int CountPositionStops(const InvestorPosition_Lite &row) {
  return row.Stops ? static_cast<int>(row.Stops->records.size()) : 0;
}

bool TrimPositionStops(InvestorPosition_Lite &row) {
  return row.Stops && row.Stops->TrimToPosition(row.Key, row.Direction, row.HedgeFlag);
}

// Finds the stop and the profit price that would be reached first, with the volume set at each.
// For a long row that is the highest stop and the lowest profit price, otherwise the reverse. A
// volume of 0 means none found yet. Long stops of 95 for 2 lots, 98 for 1 and 98 for 3 give price
// 98 and volume 4.
PositionStopSummary GetPositionStopSummary(const InvestorPosition_Lite &row) {
  PositionStopSummary s;
  if (!row.Stops) return s;
  const bool isLong = row.Direction == '2';
  for (const StopOrder &r : row.Stops->records) {
    if (PriceSet(r.stopPrice)) {
      if (s.lossVolume != 0 && r.stopPrice == s.lossPrice) s.lossVolume += r.volume;
      else if (s.lossVolume == 0 || (isLong ? r.stopPrice > s.lossPrice : r.stopPrice < s.lossPrice))
        s.lossPrice = r.stopPrice, s.lossVolume = r.volume;
    }
    if (PriceSet(r.profitPrice)) {
      if (s.profitVolume != 0 && r.profitPrice == s.profitPrice) s.profitVolume += r.volume;
      else if (s.profitVolume == 0 || (isLong ? r.profitPrice < s.profitPrice : r.profitPrice > s.profitPrice))
        s.profitPrice = r.profitPrice, s.profitVolume = r.volume;
    }
  }
  return s;
}

bool AddPositionStop(InvestorPosition_Lite &row, int32_t volume, double stop, double trail, double profit,
                     double reference, int expiryKind) {
  // Nothing to set counts as success; false is kept for a failed allocation or what Merge reports.
  if (volume <= 0 || (!PriceSet(stop) && !PriceSet(profit))) return true;
  if (!row.Stops) {
    row.Stops = new (std::nothrow) StopOrderPointer;
    if (!row.Stops) return false;
    // A new list goes to every row of the same key, each with its own reference, and replaces what
    // that row held. The address test keeps the row itself from taking a second one.
    for (int32_t i = 0; i < PositionList.GetCount(); ++i) {
      InvestorPosition_Lite &other = PositionList.GetAt(i);
      if (&other == &row || !SameStopKey(other, row)) continue;
      if (other.Stops) FreeList(other.Stops);
      other.Stops = row.Stops;
      row.Stops->AddRef();
    }
  }
  return row.Stops->Merge(row.Key, volume, stop, trail, profit, reference, expiryKind);
}

// Returns true when something failed, the opposite of AddPositionStop. A null row saves the whole
// position list, and one failure does not stop the remaining rows.
bool SavePositionStops(const InvestorPosition_Lite *row, bool dump) {
  bool failed = false;
  const std::string folder = StopOrderFolder();
  if (!folder.empty()) MakeDirPath(folder.c_str());
  const int32_t count = row ? 1 : PositionList.GetCount();
  for (int32_t i = 0; i < count; ++i) {
    const InvestorPosition_Lite &r = row ? *row : PositionList.GetAt(i);
    const std::string path = StopFilePath(r);
    if (path.empty()) {
      // Without a folder no row has a path, so the contract is not blamed in the log, though the
      // save still counts as failed.
      if (!folder.empty()) WriteTradeLog(0, "2|合约代码" + Printable(r.ContractId) + "不能用作文件名，止损设置未保存");
      failed = true;
      continue;
    }
    const std::string image = StopFileBytes(r.Stops);
    if (!WriteOrderStore(path, image.substr(0, sizeof kStopMagic), std::string_view(image).substr(sizeof kStopMagic)))
      failed = true;
  }
  if (dump) LogStopOrders();
  return failed;
}

// Returns true when memory ran out for a list; damaged files are reported to the user instead.
bool LoadStopOrders(uint32_t tradeDate) {
  const std::string folder = StopOrderFolder();
  if (folder.empty()) return false;
  DeleteOrphanStopFiles(folder);
  const std::string ini = InvestorFile("stopordr.ini");
  const bool legacy = GetFileAttributesA(ini.c_str()) != INVALID_FILE_ATTRIBUTES;
  bool outOfMemory = false;
  std::vector<OrderStoreRead> refused;
  for (int32_t i = 0; i < PositionList.GetCount(); ++i) {
    InvestorPosition_Lite &row = PositionList.GetAt(i);
    FreeList(row.Stops);
    bool shared = false;
    // The first row of a key does the reading and later ones take its list with a further
    // reference. If it found nothing, they stay empty too, without reading the file again.
    for (int32_t j = 0; j < i && !shared; ++j) {
      InvestorPosition_Lite &earlier = PositionList.GetAt(j);
      if (!SameStopKey(earlier, row)) continue;
      shared = true;
      row.Stops = earlier.Stops;
      if (row.Stops) row.Stops->AddRef();
    }
    if (shared) continue;
    // While the old ini exists the settings come from it alone and the ".sto" files are not read.
    if (legacy) {
      row.Stops = ImportLegacySetting(row, ini);
      continue;
    }
    const std::string path = StopFilePath(row);
    if (path.empty()) continue;
    OrderStoreRead read = ReadOrderStore(path, kStopShapes, 2);
    if (read.state == OrderStoreState::kBad) {
      // The records of a refused file are not needed, so the field carries its path to the message
      // at the end.
      read.records = path;
      refused.push_back(std::move(read));
    }
    if (read.state != OrderStoreState::kRead) continue;
    StopOrderPointer *list = new (std::nothrow) StopOrderPointer;
    if (!list || !ReadRecords(read, tradeDate, *list)) {
      delete list;
      outOfMemory = true;
      continue;
    }
    row.Stops = list;
  }
  // With the ini gone, the next load takes the ".sto" files.
  if (legacy) DeleteFileA(ini.c_str());
  for (int32_t i = 0; i < PositionList.GetCount(); ++i) {
    InvestorPosition_Lite &row = PositionList.GetAt(i);
    SortPositionStops(row);
    TrimPositionStops(row);
    // Writing back drops expired and trimmed records from the files and gives imported settings a
    // file of their own.
    SavePositionStops(&row, false);
  }
  LogStopOrders();
  // Reported last, as each box waits for the user; loading and saving are finished by then.
  for (const OrderStoreRead &bad : refused) {
    const std::string text = "止损设置文件 " + bad.records + " 已损坏，已改名为 " + bad.aside + " 保留，其中的设置未载入。";
    WriteTradeLog(0, "2|" + text);
    MessageBoxA(nullptr, (text + "  ").c_str(), "错误", MB_ICONWARNING);
  }
  return outOfMemory;
}

void ReleaseAllPositionStops() {
  // Rows sharing a list each give up their own reference, and the last one deletes it.
  for (int32_t i = 0; i < PositionList.GetCount(); ++i) FreeList(PositionList.GetAt(i).Stops);
}
