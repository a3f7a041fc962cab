// "DEALLIST.SET" (the live condition orders) and "Dealed.dat" (the archive
// of the fired ones): a magic and 128-byte records each, read only whole
// and written whole through the store routine.
#include <strings.h>

#include <cstring>
#include <string>

#include "autoorders/ConditionOrders.h"
#include "autoorders/OrderStoreFile.h"
#include "autoorders/TradeLog.h"
#include "foundation/PrintfText.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Path.h"
#include "platform/win/WinTime.h"
#include "platform/win/WinMessageBox.h"
#include "trading/TradeCommon.h"

namespace {

// Each shape pairs the six magic bytes at the start of the file with the record size, which is
// what ReadOrderStore is given to recognise a store.
const OrderStoreShape kListShape{std::string_view(kConditionListMagic, 6), kConditionRecordSize};
const OrderStoreShape kArchiveShape{std::string_view(kConditionArchiveMagic, 6), kConditionRecordSize};

// A refused store: a line in the trade log and one box.
void ReportRefused(const std::string &path, const std::string &aside) {
  const std::string text = "条件单文件 " + path + " 已损坏，已改名为 " + aside + " 保留，其中的条件单未载入。";
  WriteTradeLog(0, "2|" + text);
  MessageBoxA(nullptr, (text + "  ").c_str(), "错误", MB_ICONWARNING);
}

// Takes `bytes` from the start of each order and pads the rest of the record with zeros. `bytes`
// must not exceed kConditionRecordSize, or the unsigned subtraction for the padding wraps to a
// huge length.
std::string Records(const ConditionOrder *orders, int32_t count, size_t bytes) {
  std::string out;
  out.reserve(static_cast<size_t>(count) * kConditionRecordSize);
  for (int32_t i = 0; i < count; ++i) {
    out.append(reinterpret_cast<const char *>(&orders[i]), bytes);
    out.append(kConditionRecordSize - bytes, '\0');
  }
  return out;
}

// The fields that print as 0 unless the kind or the rule uses them.
struct DumpFields {
  int source = 0, ticks = 0, time = 0, offsetTicks = 0, timeLimit = 0, reorder = 0;
  double level = 0, orderPrice = 0;
};
// Shared by the list dump and the firing record so both blank the same fields. For kind 3 the
// Trigger bytes are a time, so `level` stays 0 and the time goes out through `time`.
DumpFields FieldsOf(const ConditionOrder &o) {
  DumpFields f;
  if (o.TriggerKind == 0 || o.TriggerKind == 1) {
    f.source = o.PriceSource;
    f.ticks = o.TickCount;
    f.level = o.Trigger;
  }
  if (o.TriggerKind == 3) f.time = ConditionTriggerTime(o);
  if (o.PriceKind == 1) f.offsetTicks = o.OffsetTicks;
  if (o.PriceKind == 2) f.orderPrice = o.OrderPrice;
  if (o.PriceKind == 1 || o.PriceKind == 3) {
    f.timeLimit = o.TimeLimit;
    f.reorder = o.Reorder ? 1 : 0;
  }
  return f;
}

}  // namespace

std::string ConditionListPath() { return InvestorFile("DEALLIST.SET"); }
std::string ConditionArchivePath() { return InvestorFile("Dealed.dat"); }

// The records without the magic, which SaveConditionOrders hands to WriteOrderStore separately.
std::string ConditionListBytes() {
  return Records(ConditionOrders.GetItems(), ConditionOrders.GetCount(), kConditionRecordSize);
}

// Replaces the live array with the file's orders that have not expired by tradeDate and whose
// contract is known. Each way out rebuilds the index, because the array has already been cleared
// and the old entries would point at nothing.
void LoadConditionOrders(int tradeDate) {
  ConditionOrders.Clear();
  const std::string path = ConditionListPath();
  if (path.empty()) return RebuildConditionIndex();
  const OrderStoreRead read = ReadOrderStore(path, &kListShape, 1);
  if (read.state == OrderStoreState::kBad) {
    ReportRefused(path, read.aside);
    // The empty list takes the file's place; the refused one stays aside.
    SaveConditionOrders();
  }
  if (read.state != OrderStoreState::kRead) return RebuildConditionIndex();
  const int32_t n = static_cast<int32_t>(read.records.size() / kConditionRecordSize);
  int32_t room = n;
  if (n >= 1) {
    ConditionOrders.SetCount(n);
    // The count is read back because SetCount may give fewer slots than asked; the loop below then
    // stops at `room` and the user is told that part is not loaded.
    room = ConditionOrders.GetCount();
    if (room < n)
      MessageBoxA(nullptr, "内存不足，部分条件单未能读入。  ", "错误", MB_ICONWARNING);
  }
  int32_t filled = 0;
  for (int32_t i = 0; i < n && filled < room; ++i) {
    ConditionOrder order;
    std::memset(&order, 0, sizeof order);
    std::memcpy(&order, read.records.data() + static_cast<size_t>(i) * kConditionRecordSize, kConditionRecordSize);
    // The file may hold a full field without a terminator, and the lookup below takes a C string.
    order.ContractId[sizeof order.ContractId - 1] = '\0';
    // An expiry of 0 means no expiry. The comparison is strict, so an order expiring on the trade
    // date itself is still loaded.
    if (order.ExpiryDate != 0 && order.ExpiryDate < static_cast<uint32_t>(tradeDate)) continue;
    const CContractInfo *entry = FindContractInfo(order.ContractId);
    // An order whose contract is not found is dropped from memory, so the next successful save
    // leaves it out of the file too.
    if (!entry) continue;
    // The stored key is replaced by the contract table's current one, since the index and the
    // quote pass find orders by key.
    order.Key = entry->Key;
    // `filled` lags behind `i` after a skipped record, so the kept orders close up in file order:
    // with record 1 of 0 to 2 skipped, record 2 lands in slot 1.
    ConditionOrders.SetAt(filled++, order);
  }
  // Cuts off the slots reserved for records that were skipped.
  ConditionOrders.SetCount(filled);
  RebuildConditionIndex();
}

void SaveConditionOrders() {
  // Without a contract table nothing is written or dumped. Loading keeps just the orders whose
  // contract is found, so a list emptied for lack of a table could otherwise overwrite the stored
  // one.
  if (!ContractTable || ContractCount <= 0) return;
  const std::string path = ConditionListPath();
  if (!path.empty() && !WriteOrderStore(path, kListShape.magic, ConditionListBytes()))
    MessageBoxA(nullptr,
                ConditionOrders.GetCount() ? "写文件失败，条件单未能全部保存。  " : "写文件失败，条件单无法保存。  ",
                "错误", MB_ICONWARNING);
  // The dump follows even when the write failed or there is no path, so the log shows the list as
  // it is in memory.
  LogConditionOrders();
}

void LogConditionOrders() {
  // Walks from the last order to the first; the empty 3007 line after the loop closes the dump,
  // and is the whole dump when the list is empty.
  for (int32_t i = ConditionOrders.GetCount() - 1; i >= 0; --i) {
    const ConditionOrder &o = ConditionOrders.GetAt(i);
    const DumpFields f = FieldsOf(o);
    const SYSTEMTIME &t = o.CreatedTime;
    // The arguments must match the format one for one, and the literal zeros keep fixed columns in
    // place. A new field needs a change in both.
    WriteTradeLog(3007, PrintfText("%.31s|%i|%i|%i|%.3f|%i|%i|%i|%.3f|%c|%c|%i|%i|%i|%.3f|%.3f|%.3f|%i|%i|%i|%u|%u|%u|%u|%u|"
                                   "%u|%i|%u|%u|%u|%u|%u|%u|",
                                   o.ContractId, o.TriggerKind, f.source, f.ticks, f.level, f.time, o.PriceKind,
                                   f.offsetTicks, f.orderPrice, o.Direction, o.OffsetFlag, o.Volume,
                                   static_cast<int>(o.ExpiryDate), o.Flags, o.StopPrice, o.TrailDistance,
                                   o.ProfitPrice, f.timeLimit, f.reorder, 0, t.wYear, t.wMonth, t.wDay, t.wHour,
                                   t.wMinute, t.wSecond, 0, 0u, 0u, 0u, 0u, 0u, 0u));
  }
  WriteTradeLog(3007, "");
}

// The 3010 record of a firing.
std::string ConditionFiredRecord(const ConditionOrder &o, bool byHand) {
  // The column after the expiry is a constant 0 here, where the list dump prints Flags. The time
  // columns are the order's creation time, since FireConditionOrder logs before the archive copy
  // gets its firing time.
  const DumpFields f = FieldsOf(o);
  const SYSTEMTIME &t = o.CreatedTime;
  return PrintfText("7|%s|%.31s|%i|%i|%i|%.3f|%i|%i|%i|%.3f|%c|%c|%i|%i|%i|%.3f|%.3f|%.3f|%i|%i|%i|%u|%u|%u|%u|%u|%u",
                    byHand ? "手动" : "自动", o.ContractId, o.TriggerKind, f.source, f.ticks, f.level, f.time,
                    o.PriceKind, f.offsetTicks, f.orderPrice, o.Direction, o.OffsetFlag, o.Volume,
                    static_cast<int>(o.ExpiryDate), 0, o.StopPrice, o.TrailDistance, o.ProfitPrice, f.timeLimit,
                    f.reorder, 0, t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
}

std::vector<ConditionOrder> ReadConditionArchive() {
  std::vector<ConditionOrder> out;
  const std::string path = ConditionArchivePath();
  if (path.empty()) return out;
  std::string image;
  if (!platform::ReadWholeFile(platform::HostPath(path), image)) return out;
  // The length test also keeps `size() - 6` below from wrapping. A file of 306 bytes has 300 after
  // the magic, which makes two records of 128 and 44 bytes that are ignored.
  if (image.size() < 6 || image.compare(0, 6, kArchiveShape.magic) != 0) return out;
  // Whole records only: an older in-place append may have left a part.
  const size_t n = (image.size() - 6) / kConditionRecordSize;
  out.resize(n);
  for (size_t i = 0; i < n; ++i) {
    std::memset(&out[i], 0, sizeof out[i]);
    std::memcpy(&out[i], image.data() + 6 + i * kConditionRecordSize, kConditionRecordSize);
  }
  return out;
}

std::vector<ConditionOrder> ShownConditionArchive() {
  std::vector<ConditionOrder> out;
  const std::string path = ConditionArchivePath();
  std::string image;
  if (path.empty() || !platform::ReadWholeFile(platform::HostPath(path), image)) return out;
  if (image.size() < 6 || image.compare(0, 6, kArchiveShape.magic) != 0) return out;
  const size_t n = (image.size() - 6) / kConditionRecordSize;
  // The test comes before the subtraction because the counts are unsigned. With kArchiveShown at
  // 100, an archive of 130 records starts at record 30 and one of 40 starts at 0.
  const size_t first = n > kArchiveShown ? n - kArchiveShown : 0;
  // `kept` is a view into `image`, so `image` must stay alive and unchanged until the copies below
  // are done. The rewrite's result is not looked at: the rows returned come from memory either
  // way.
  const std::string_view kept = std::string_view(image).substr(6 + first * kConditionRecordSize,
                                                               (n - first) * kConditionRecordSize);
  // The trimmed archive replaces the old one whole, or not at all.
  if (n >= kArchiveTrimAt) WriteOrderStore(path, kArchiveShape.magic, kept);
  out.resize(n - first);
  for (size_t i = 0; i < out.size(); ++i) {
    std::memset(&out[i], 0, sizeof out[i]);
    std::memcpy(&out[i], kept.data() + i * kConditionRecordSize, kConditionRecordSize);
  }
  return out;
}

// Finds an order again after the array may have shifted, by comparing whole records. The hint is
// tried first, which also picks the right one among identical orders; otherwise the first match
// wins. Any changed byte, such as a pause flag, makes the order a different one, and -1 says it is
// not there.
int32_t FindConditionOrder(const ConditionOrder &order, int32_t hint) {
  const auto same = [&order](int32_t i) {
    return std::memcmp(&ConditionOrders.GetAt(i), &order, kConditionRecordSize) == 0;
  };
  if (hint >= 0 && hint < ConditionOrders.GetCount() && same(hint)) return hint;
  for (int32_t i = 0; i < ConditionOrders.GetCount(); ++i)
    if (same(i)) return i;
  return -1;
}

// The fired order appended: the archive is written whole with it. A
// foreign file is moved aside first; an unreadable one is left alone.
// Failures are silent.
void ArchiveConditionOrder(const ConditionOrder &order, bool byHand) {
  const std::string path = ConditionArchivePath();
  if (path.empty()) return;
  std::string records;
  const std::string host = platform::HostPath(path);
  std::string image;
  if (platform::ReadWholeFile(host, image)) {
    if (image.size() >= 6 && image.compare(0, 6, kArchiveShape.magic) == 0) {
      // The division and multiplication cut a partial record off the end, so the appended one
      // starts on a record boundary.
      records = image.substr(6, (image.size() - 6) / kConditionRecordSize * kConditionRecordSize);
    } else {
      const OrderStoreRead read = ReadOrderStore(path, &kArchiveShape, 1);
      if (read.state != OrderStoreState::kBad) return;
      ReportRefused(path, read.aside);
    }
  }
  // The changes go into a copy, leaving the caller's order as it was. In the archive, flag bit 2
  // marks a firing by hand and CreatedTime holds the time of firing.
  ConditionOrder fired = order;
  if (byHand) fired.Flags |= 2;
  SYSTEMTIME now;
  GetLocalTime(&now);
  fired.CreatedTime = now;
  records.append(reinterpret_cast<const char *>(&fired), kConditionRecordSize);
  WriteOrderStore(path, kArchiveShape.magic, records);
}
