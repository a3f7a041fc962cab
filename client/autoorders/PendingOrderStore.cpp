// "Pending.dat": the magic "VXPO03" and the local opening-trigger orders as
// 288-byte order records, in the order of the order list, through the
// automated orders' store routine. A file of another magic is moved aside,
// never deleted; a cut-short last record is left out.
#include <cstring>
#include <string>

#include "autoorders/OrderStoreFile.h"
#include "autoorders/OrderTaskSteps.h"
#include "autoorders/OrderTasks.h"
#include "autoorders/PendingOrders.h"
#include "autoorders/TradeLog.h"
#include "netclient/LocalLink.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinWindow.h"
#include "trading/TradeCommon.h"
#include "trading/TradeLists.h"
#include "trading/TradingHelpers.h"

namespace {

constexpr std::string_view kMagic(kPendingMagic, sizeof kPendingMagic - 1);
// Whole records, a cut-short last one left out.
constexpr OrderStoreShape kPendingShape{kMagic, kPendingRecordSize, true};

HWND Owner() {
  const OrderTaskLink &link = GetOrderTaskLink();
  return link.mainWindow ? link.mainWindow() : nullptr;
}

void Warn(const std::string &text) { MessageBoxA(Owner(), (text + "  ").c_str(), "错误", MB_ICONWARNING); }

void ReportDamaged(const std::string &path, const std::string &aside) {
  const std::string text = "开盘触发单文件 " + path + " 已损坏，已改名为 " + aside + " 保留，其中的委托未载入。";
  WriteTradeLog(0, "2|" + text);
  Warn(text);
}

// A record from the file as the order list may hold it: texts ended inside
// their fields, the local status.
CVexoOrderField ReadRecord(const char *bytes) {
  CVexoOrderField o;
  std::memcpy(&o, bytes, sizeof o);
  o.ExchangeID[sizeof o.ExchangeID - 1] = 0;
  o.ContractID[sizeof o.ContractID - 1] = 0;
  o.AuxCode[sizeof o.AuxCode - 1] = 0;
  o.AuxText[sizeof o.AuxText - 1] = 0;
  o.Remark[sizeof o.Remark - 1] = 0;
  o.OrderRef[sizeof o.OrderRef - 1] = 0;
  o.OrderNumber[sizeof o.OrderNumber - 1] = 0;
  o.InsertTime[sizeof o.InsertTime - 1] = 0;
  o.CancelTime[sizeof o.CancelTime - 1] = 0;
  o.TradeID[sizeof o.TradeID - 1] = 0;
  o.AuxTag[sizeof o.AuxTag - 1] = 0;
  o.OrderStatus = 'p';
  return o;
}

void SortOrderList() {
  if (OrderList.GetCount() > 1)
    std::qsort(OrderList.GetItems(), static_cast<size_t>(OrderList.GetCount()), sizeof(CVexoOrderField),
               CompareOrdersByRef);
}

}  // namespace

std::string PendingOrdersPath() { return InvestorFile("Pending.dat"); }

bool WritePendingOrdersFile() {
  const std::string path = PendingOrdersPath();
  if (path.empty()) return true;
  std::string records;
  for (int32_t i = 0; i < OrderList.GetCount(); ++i) {
    const CVexoOrderField &o = OrderList.GetAt(i);
    if (o.OrderStatus == 'p') records.append(reinterpret_cast<const char *>(&o), sizeof o);
  }
  return WriteOrderStore(path, kMagic, records);
}

void SavePendingOrders() {
  if (!WritePendingOrdersFile()) {
    WriteTradeLog(0, "2|写文件失败，开盘触发单无法保存");
    Warn("写文件失败，开盘触发单无法保存。");
  }
  LogPendingOrders();
  const HWND owner = Owner();
  if (owner) PostMessageA(owner, WM_TRADE_DATA_CHANGED, 0, 0);
}

void LoadPendingOrders() {
  for (int32_t i = 0; i < OrderList.GetCount();) {
    if (OrderList.GetAt(i).OrderStatus == 'p')
      OrderList.Remove(i, 1);
    else
      ++i;
  }
  const std::string path = PendingOrdersPath();
  if (path.empty()) return;
  const OrderStoreRead read = ReadOrderStore(path, &kPendingShape, 1);
  if (read.state == OrderStoreState::kMissing || read.state == OrderStoreState::kUnreadable) return;
  if (read.state == OrderStoreState::kBad) {
    ReportDamaged(path, read.aside);
    SortOrderList();
    SavePendingOrders();
    return;
  }
  const size_t whole = read.records.size() / kPendingRecordSize;
  for (size_t i = 0; i < whole; ++i) {
    if (OrderList.Add(ReadRecord(read.records.data() + i * kPendingRecordSize)) < 0) {
      WriteTradeLog(0, "2|内存不足，部分开盘触发单未能读入");
      Warn("内存不足，部分开盘触发单未能读入。");
      break;
    }
  }
  SortOrderList();
}
