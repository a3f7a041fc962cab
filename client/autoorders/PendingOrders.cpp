// The opening-trigger orders in the order list: their local numbers, the
// making of one, the sending once the exchange opens and the removal of
// those the user cancelled.
#include "autoorders/PendingOrders.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "autoorders/OrderTaskSteps.h"
#include "autoorders/OrderTasks.h"
#include "autoorders/TradeLog.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinProfile.h"
#include "platform/win/WinTime.h"
#include "trading/TradeCommon.h"
#include "trading/TraderApi.h"

using order_tasks::Format;

namespace {

constexpr uint32_t kFirstPendingNumber = 10000001;

std::string Text(const char *field, size_t size) { return std::string(field, strnlen(field, size)); }

void RedrawOrders() {
  const OrderTaskLink &link = GetOrderTaskLink();
  if (link.redrawOrders) link.redrawOrders();
}

}  // namespace

// Reads the number to hand out from the ini and stores the following one before returning. Without
// an ini path nothing can be stored and the first number is returned.
uint32_t NextPendingOrderNumber() {
  const std::string ini = InvestorFile("Consign.ini");
  if (ini.empty()) return kFirstPendingNumber;
  char text[32] = {};
  GetPrivateProfileStringA("Config", "Pending", "", text, sizeof text, ini.c_str());
  char *end = nullptr;
  const unsigned long long read = std::strtoull(text, &end, 10);
  // The first character must be a digit because strtoull also takes a sign, and "-5" would wrap to
  // a huge value. The upper bound keeps number + 1 within 32 bits: 4294967294 is still handed out
  // and 4294967295 stored, which the next call rejects and starts again at 10000001.
  const bool valid = text[0] >= '0' && text[0] <= '9' && read >= 1 && read <= 0xFFFFFFFEull;
  const uint32_t number = valid ? static_cast<uint32_t>(read) : kFirstPendingNumber;
  WritePrivateProfileStringA("Config", "Pending", Format("%u", number + 1).c_str(), ini.c_str());
  return number;
}

CVexoOrderField MakePendingOrder(const CContractInfo &contract, char direction, char offset, char hedge, double price,
                                 int32_t volume, uint32_t number) {
  CVexoOrderField o;
  // The whole record is zeroed, padding included, because the store writes it byte for byte. The
  // copies below stop one byte short of their fields and rely on these zeros as terminators.
  std::memset(&o, 0, sizeof o);
  std::memcpy(o.ExchangeID, contract.ExchangeId, strnlen(contract.ExchangeId, sizeof o.ExchangeID - 1));
  std::memcpy(o.ContractID, contract.ContractId, strnlen(contract.ContractId, sizeof o.ContractID - 1));
  std::strcpy(o.Remark, "开盘后自动申报");
  std::snprintf(o.OrderRef, sizeof o.OrderRef, "%u", number);
  o.Direction = direction;
  o.OffsetFlag = offset;
  o.HedgeFlag = hedge;
  o.SubmitStatus = '0';
  o.OrderStatus = 'p';
  o.PriceKind = price != 0 ? '2' : '1';
  o.LimitPrice = price;
  o.Volume = volume;
  SYSTEMTIME now{};
  GetLocalTime(&now);
  // The remainders hold each part to two digits, so the text is eight characters long.
  std::snprintf(o.InsertTime, sizeof o.InsertTime, "%02u:%02u:%02u", now.wHour % 100u, now.wMinute % 100u,
                now.wSecond % 100u);
  return o;
}

void LogPendingOrders() {
  for (int32_t i = 0; i < OrderList.GetCount(); ++i) {
    const CVexoOrderField &o = OrderList.GetAt(i);
    if (o.OrderStatus != 'p') continue;
    WriteTradeLog(3005, Format("%s|%.3f|%c|%c|%i", Text(o.ContractID, sizeof o.ContractID).c_str(), o.LimitPrice,
                               o.Direction, o.OffsetFlag, o.Volume));
  }
  WriteTradeLog(3005, "");
}

// Does nothing unless the automatic-orders switch is linked and on. Each matching order is logged,
// sent and then removed, unless the refusal says that the exchange is still closed.
void SendPendingOrdersAtOpen(const char *exchangeId) {
  const OrderTaskLink &link = GetOrderTaskLink();
  if (!link.autoOrdersOn || !link.autoOrdersOn()) return;
  const std::string exchange = exchangeId ? Text(exchangeId, sizeof(CVexoOrderField::ExchangeID)) : std::string();
  bool removed = false, failed = false;
  // The index moves on only past records that stay; after a Remove the next record already stands
  // at i.
  for (int32_t i = 0; i < OrderList.GetCount();) {
    const CVexoOrderField o = OrderList.GetAt(i);
    const std::string oExchange = Text(o.ExchangeID, sizeof o.ExchangeID);
    if (o.OrderStatus != 'p' || (exchangeId && strcasecmp(oExchange.c_str(), exchange.c_str()) != 0)) {
      ++i;
      continue;
    }
    const std::string ref = Text(o.OrderRef, sizeof o.OrderRef), contract = Text(o.ContractID, sizeof o.ContractID);
    WriteTradeLog(3008, Format("7|%s|%s|%s|%.3f|%c|%c|%c|%i", exchangeId ? "自动" : "登录后", ref.c_str(),
                               contract.c_str(), o.LimitPrice, o.Direction, o.OffsetFlag, o.HedgeFlag, o.Volume));
    // The buffer works both ways: it carries the request into OrderInsert and is read afterwards
    // as the refusal's text. The request is therefore logged before the call.
    char text[1024] = {};
    std::snprintf(text, sizeof text, "%s|%c|%c|%c|%.3f|%i|自动", contract.c_str(), o.Direction, o.OffsetFlag,
                  o.HedgeFlag, o.LimitPrice, o.Volume);
    WriteTradeLog(3011, text);
    char reply[16] = {};
    const int32_t r = TraderApi.OrderInsert
                          ? TraderApi.OrderInsert(contract.c_str(), oExchange.c_str(), o.LimitPrice, o.Volume,
                                                  o.Direction, o.OffsetFlag, o.HedgeFlag, o.PriceKind, reply, text)
                          : -1;
    // Both buffers are ended by force, so that reading them as strings stops inside them whatever
    // the call wrote.
    text[sizeof text - 1] = 0;
    reply[sizeof reply - 1] = 0;
    if (r != 0) {
      const std::string error = CutServerMessage(text, sizeof text);
      WriteTradeLogData(3012, "1||", error);
      // The order stays in the list for a later attempt. Any other refusal falls through to the
      // removal below, so that order is not tried again.
      if (SaysExchangeNotOpen(error)) {
        WriteTradeLog(0, "0|开盘触发单下单出错，席位仍未开盘");
        ++i;
        continue;
      }
      failed = true;
    } else {
      WriteTradeLogData(3012, "0|", reply);
    }
    // Stored at once: a later kill must not send it again at the next login.
    OrderList.Remove(i, 1);
    removed = true;
    WritePendingOrdersFile();
  }
  // The file was already rewritten after each removal; SavePendingOrders adds the log dump and the
  // message to the main window.
  if (removed) {
    RedrawOrders();
    SavePendingOrders();
  }
  // The box comes last because it waits for the user; by then the list and the file are up to
  // date. One box covers however many refusals there were.
  if (failed)
    MessageBoxA(link.mainWindow ? link.mainWindow() : nullptr,
                "开盘触发执行完毕但有错误发生，请至“事件日志”中查看原因。  ", "错误", MB_ICONWARNING);
}

void RemoveLocalPendingOrders() {
  bool removed = false;
  for (int32_t i = 0; i < OrderList.GetCount();) {
    const CVexoOrderField &o = OrderList.GetAt(i);
    if (o.OrderStatus != 'p' || o.SubmitStatus != '1') {
      ++i;
      continue;
    }
    // Logged before the removal, because o is a reference into the list and would then show
    // another record.
    WriteTradeLog(3008, Format("2||%s|%s|%.3f|%c|%c|%c|%i", Text(o.OrderRef, sizeof o.OrderRef).c_str(),
                               Text(o.ContractID, sizeof o.ContractID).c_str(), o.LimitPrice, o.Direction,
                               o.OffsetFlag, o.HedgeFlag, o.Volume));
    OrderList.Remove(i, 1);
    removed = true;
  }
  // Without a removal the view, the file and the log are left alone.
  if (!removed) return;
  RedrawOrders();
  SavePendingOrders();
}

// Keeps what stands before the marker, or the whole text without one: "abc Server message: x"
// becomes "abc " with its blank. SendPendingOrdersAtOpen cuts before it tests, so the phrases of
// SaysExchangeNotOpen count only in the front part.
std::string CutServerMessage(const char *text, size_t size) {
  std::string s(text, strnlen(text, size));
  const size_t at = s.find("Server message:");
  if (at != std::string::npos) s.resize(at);
  return s;
}

bool SaysExchangeNotOpen(const std::string &text) {
  return text.find("未处于开盘状态") != std::string::npos || text.find("不是交易时间") != std::string::npos ||
         text.find("交易状态是") != std::string::npos;
}
