// The pushed order and trade returns (21, 22) and the order failures (6
// rejected, 7 cancel failed). A push updates its one row of the order or
// trade list in place; an order return that reports a fill becomes a trade
// return of the handler's own (22 with status 1). Indices, not pointers,
// are held across the calls that may pump messages.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/ConfigureMgr.h"
#include "netclient/TimeRecorder.h"
#include "platform/win/WinProfile.h"
#include "platform/win/WinSound.h"
#include "platform/win/WinTime.h"
#include "platform/win/windows.h"
#include "shared/EventBlocks.h"
#include "shared/TraderInterface.h"
#include "shared/Widening.h"
#include "trading/TradeCommon.h"
#include "trading/TradeEvents.h"
#include "trading/TradeListWords.h"
#include "trading/TraderApi.h"
#include "trading/TradeArrays.h"
#include "trading/TradingHelpers.h"
#include "trading/TradingPanel.h"
#include "trading/TradingPrefs.h"

namespace {

constexpr uint8_t kUserSettingIni = 7;
constexpr int32_t kTradeStamps = 3;


template <size_t N, size_t M>
void CopyCut(char (&to)[N], const char (&from)[M], size_t most) {
  // The length stops at the smaller of the source's size and the given limit, and the copy leaves
  // room for a terminator but writes none. The target must therefore be zeroed beforehand. With a
  // limit of 8, "09:30:15.5" is cut to "09:30:15".
  const size_t n = strnlen(from, M < most ? M : most);
  std::memcpy(to, from, n < N - 1 ? n : N - 1);
}

// The reference as the insert-time file's key.
std::string TimeKey(const CVexoOrderField &order) {
  // Must build the same key as OnOrders, which reads the times written under it.
  char ref[sizeof order.OrderRef + 1] = {};
  std::memcpy(ref, order.OrderRef, sizeof order.OrderRef);
  return StripBlanks(ref);
}

// Matches the index kept in the row's Data, since row numbers and array indices differ once the
// view is filtered or new rows are put on top. An order without a row gives -1.
int RowOf(TListView *list, int32_t index) {
  for (int i = 0; i < list->Items()->Count(); ++i)
    if (list->Items()->Item(i)->Data == reinterpret_cast<void *>(static_cast<intptr_t>(index))) return i;
  return -1;
}

// Text that is not a number, such as an empty column, counts as 0.
double Number(const std::string &text) { return std::atof(text.c_str()); }

}  // namespace

// The comparison ignores case and stops at the field's size, so a reference without a terminator
// is handled. The index holds only until Orders is sorted or changed.
int32_t TradingPanel::FindOrder(const char *orderRef) const {
  for (int32_t i = 0; i < Orders.GetCount(); ++i)
    if (strncasecmp(Orders.GetAt(i).OrderRef, orderRef, sizeof Orders.GetAt(i).OrderRef) == 0) return i;
  return -1;
}

// The returned function keeps a pointer to this panel and must not outlive it.
OffsetWordMap TradingPanel::OffsetWords() {
  return [this](const std::string &word) { return host_.MapOffsetWord(word); };
}

// Brings a trade of any source into the form of the Trades list. ownRecord marks the full record
// built by OnOrderReturn, which must not be widened, nor read as a GNNT block, whichever system is
// in use.
bool TradingPanel::ReadTrade(const void *block, bool ownRecord, Trade_Lite &trade, bool queried) {
  CVexoTradeField full;
  if (ownRecord || IsForlinkSystem || IsWxbxgSystem) std::memcpy(&full, block, sizeof full);
  else WidenTrade(*static_cast<const CVexoTradeShortField *>(block), false, &full);
  MakeTradeLite(&trade, full);
  // The close profit and fee of the systems that report them.
  if (!ownRecord && ShortName() == "GNNT") {
    const auto &gnnt = *static_cast<const CVexoTradeShortGnntField *>(block);
    trade.CloseProfit = gnnt.CloseProfit;
    trade.Fee = gnnt.TradeFee;
  } else if (IsWxbxgSystem) {
    trade.CloseProfit = full.CloseProfit;
    trade.Fee = full.TradeFee;
  }
  // Flag '3' stays only where the exchange distinguishes closing today's positions, or where the
  // contract is unknown. Elsewhere it becomes '1', as do '2' and '4', so later code sees one
  // closing flag.
  if (trade.OffsetFlag == '3') {
    const CContractInfo *info = FindContractInfo(trade.ContractId);
    if (info && !NeedsCloseToday(info->ExchangeId) && !(queried && IsWxbxgSystem)) trade.OffsetFlag = '1';
  } else if (trade.OffsetFlag == '4' || trade.OffsetFlag == '2') {
    trade.OffsetFlag = '1';
  }
  return true;
}

// A push with a volume is the state of an order; one with volume 0 reports a fill. Both end in the
// same update of the list, the row and the positions.
void TradingPanel::OnOrderReturn(void *block) {
  if (!block) return host_.WriteTradeLog(0, "2|内存不足，部分委托未能保存");
  CVexoOrderField n;
  if (IsForlinkSystem || IsWxbxgSystem) std::memcpy(&n, block, sizeof n);
  else WidenOrder(*static_cast<const CVexoOrderShortField *>(block), &n);
  n.OrderRef[sizeof n.OrderRef - 1] = 0;
  int32_t o = FindOrder(n.OrderRef);
  if (n.Volume != 0) {
    if (o >= 0) {
      // A late or repeated push keeps what is known: the order-state table
      // says whether it would move a terminal order back or lower its
      // traded volume.
      CVexoOrderField probe = Orders.GetAt(o);
      if (!MergeOrderReturn(&probe, n)) CopyOrderFields(&n, Orders.GetAt(o));
    }
  } else {
    // A fill notice: a trade record of its own.
    CVexoTradeField t;
    // CopyCut writes no terminators and several fields are not set below, so the zeros are needed.
    std::memset(&t, 0, sizeof t);
    CopyCut(t.ContractID, n.ContractID, 31);
    CopyCut(t.OrderRef, n.OrderRef, 31);
    CopyCut(t.TradeID, n.TradeID, 31);
    CopyCut(t.OrderNumber, n.OrderNumber, 31);
    CopyCut(t.TradeTime, n.InsertTime, 8);
    t.Direction = n.Direction;
    t.OffsetFlag = n.OffsetFlag;
    t.HedgeFlag = n.HedgeFlag;
    // In a fill notice the limit price field carries the fill's price and the traded volume
    // carries the size of this fill alone.
    t.TradePrice = n.LimitPrice;
    t.Volume = n.VolumeTraded;
    if (o >= 0) {
      CVexoOrderField &stored = Orders.GetAt(o);
      // Compares what was open with this fill plus what is still open after it. With volume 10 and
      // 4 traded, 6 are open. A fill of 2 leaving 4 matches, and traded becomes 6. A fill of 2
      // leaving 2 shows that a fill was missed, so traded becomes 10 - 2 = 8. If more is reported
      // than was open, the notice is old and the stored order stays.
      const int32_t remaining = stored.Volume - stored.VolumeTraded, reported = n.VolumeTraded + n.TradeVolume;
      if (remaining >= reported) {
        stored.OrderStatus = n.OrderStatus;
        stored.SubmitStatus = n.SubmitStatus;
        std::memcpy(stored.Remark, n.Remark, sizeof stored.Remark);
        std::memcpy(stored.OrderNumber, n.OrderNumber, sizeof stored.OrderNumber);
        stored.VolumeTraded = remaining > reported ? stored.Volume - n.TradeVolume : stored.VolumeTraded + n.VolumeTraded;
        stored.TradeVolume = 0;
      }
      // The notice itself has volume 0, so n takes over the complete order for the steps below.
      CopyOrderFields(&n, stored);
    }
    // Event 22 with status 1, the handler's own record.
    OnTradeReturn(1, &t);
  }
  const std::string times = InvestorFile("ordrtime.ini");
  n.InsertTime[sizeof n.InsertTime - 1] = 0;
  // A time that came with the push is saved for later. Without one, the saved time is used, and
  // failing that the local clock.
  if (n.InsertTime[0]) {
    char time[9] = {};
    std::memcpy(time, n.InsertTime, 8);
    if (!times.empty()) WritePrivateProfileStringA("Insert", TimeKey(n).c_str(), time, times.c_str());
  } else {
    if (!times.empty())
      GetPrivateProfileStringA("Insert", TimeKey(n).c_str(), "", n.InsertTime, sizeof n.InsertTime, times.c_str());
    if (!n.InsertTime[0]) {
      SYSTEMTIME now{};
      GetLocalTime(&now);
      std::snprintf(n.InsertTime, sizeof n.InsertTime, "%02u:%02u:%02u", now.wHour % 100u, now.wMinute % 100u,
                    now.wSecond % 100u);
    }
  }
  // Found again: the nested trade return may have let other events in.
  o = FindOrder(n.OrderRef);
  const bool found = o >= 0;
  if (found) {
    CopyOrderFields(&Orders.GetAt(o), n);
    Orders.GetAt(o).AuxCount1 = 0;
    n = Orders.GetAt(o);
    host_.OnTaskOrderReturn(&Orders.GetAt(o));
    // Searched once more, because the call above may have changed the list; the row must be looked
    // up with the current index.
    o = FindOrder(n.OrderRef);
    const int row = o >= 0 ? RowOf(XPListView1, o) : -1;
    if (row >= 0) {
      // With XPPushRadioButton3 checked the view holds active orders only, so an order that has
      // just ended loses its row.
      if (!XPPushRadioButton3->Checked() || IsOrderActive(&Orders.GetAt(o)))
        WriteOrderRow(XPListView1->Items()->Item(row), Orders.GetAt(o), OffsetWords());
      else
        XPListView1->Items()->Delete(row);
    }
  } else if (n.VolumeTraded >= 0) {
    CVexoOrderField fresh;
    std::memset(&fresh, 0, sizeof fresh);
    CopyOrderFields(&fresh, n);
    if (fresh.OrderStatus == '3' && fresh.SubmitStatus == '0') {
      const DWORD tick = GetTickCount();
      // Zero stands for no tick, as set for known orders above, so a tick count that happens to be
      // 0 is stored as 1.
      fresh.AuxCount1 = static_cast<int32_t>(tick ? tick : 1);
    }
    if (fresh.LimitPrice == 0 && n.PriceKind == '2') fresh.PriceKind = '1';
    fresh.TradeVolume = 0;
    const int32_t added = Orders.Add(fresh);
    host_.OnTaskOrderReturn(added >= 0 ? &Orders.GetAt(added) : nullptr);
    if (added < 0) {
      host_.WriteTradeLog(0, "2|内存不足，部分委托未能保存");
    } else if (host_.HasPendingOpenOrders()) {
      SortOrders();
      host_.OnOrderRadioClick();
    } else if (!XPPushRadioButton3->Checked() || IsOrderActive(&Orders.GetAt(added))) {
      TListItem *row = XPListView1->Items()->Insert(0);
      row->Data = reinterpret_cast<void *>(static_cast<intptr_t>(added));
      WriteOrderRow(row, Orders.GetAt(added), OffsetWords());
    }
  }
  if (found || n.VolumeTraded >= 0) host_.ApplyOrderToPositions(n);
  ReturnTradeBlock(block);
  PostDataChanged();
}

void TradingPanel::SortOrders() {
  // With fewer than two orders there is nothing to sort, and qsort is not given an empty array.
  if (Orders.GetCount() > 1)
    std::qsort(Orders.GetItems(), static_cast<size_t>(Orders.GetCount()), sizeof(CVexoOrderField), CompareOrdersByRef);
}

void TradingPanel::TradeMemoryWarning() {
  Label15->Font()->SetColor(clRed);
  Label15->SetCaption("内存不足，部分成交未能保存，程序可能无法正常运行。");
  host_.WriteTradeLog(0, "2|内存不足，部分成交未能保存");
  Label15->SetVisible(true);
  Panel14Resize();
}

// With status 1 the record lives on OnOrderReturn's stack and must not go back to the plug-in;
// other blocks are returned on each path. A null block can only be reported as lost.
void TradingPanel::OnTradeReturn(uint32_t status, void *block) {
  const bool own = status == 1;
  if (!block) return TradeMemoryWarning();
  TimeRecorder::Instance()->Stamp(kTradeStamps, true, 0);
  Trade_Lite trade;
  ReadTrade(block, own, trade, false);
  // Checked before the sound, the list and the positions, since each of them would otherwise count
  // the fill again.
  if (trade.Volume > 0 && IsRepeatedFill(Trades, trade)) {
    // The component may deliver a fill twice: it is counted once.
    host_.WriteTradeLog(0, (std::string("2|重复的成交回报已忽略 ") + trade.OrderRef + " " + trade.TradeId).c_str());
    if (!own) ReturnTradeBlock(block);
    return;
  }
  if (trade.Volume > 0) {
    Label9->SetCaption("可 开: ");
    LabelF66->SetCaption("");
    LabelF65->SetCaption("");
    XPEdit6->SetText("");
    if (Prefs.PlayDealSound && Prefs.DealSound[0]) PlaySoundA(Prefs.DealSound, nullptr, SND_FILENAME | SND_ASYNC);
    const int32_t added = Trades.Add(trade);
    if (added < 0) {
      TradeMemoryWarning();
    } else {
      ConfigureMgr &cfg = *ConfigureMgr::Instance();
      // Read on every fill, so a changed setting applies from the next one.
      const bool profit = cfg.ReadInt(kUserSettingIni, "Trade", "CloseProfit", 0) != 0;
      const bool fee = cfg.ReadInt(kUserSettingIni, "Trade", "TradingFee", 0) != 0;
      AddTradeRow(Trades.GetAt(added), added, profit, fee);
      host_.ProcessTradeReturn(Trades.GetAt(added));
    }
  }
  if (!own) ReturnTradeBlock(block);
  PostDataChanged();
}

// With one of the two grouping buttons checked, a fill is merged into the row of the same order,
// or of the same contract, direction, offset and hedge flag. Otherwise, or when no row matches, it
// gets its own row on top.
void TradingPanel::AddTradeRow(const Trade_Lite &trade, int32_t index, bool profit, bool fee) {
  const OffsetWordMap words = OffsetWords();
  const bool byOrder = XPRadioButton4->Checked(), byContract = XPRadioButton5->Checked();
  TListItems &rows = *XPListView2->Items();
  if (byOrder || byContract) {
    char id[sizeof trade.ContractId + 1] = {}, ref[sizeof trade.OrderRef + 1] = {};
    std::memcpy(id, trade.ContractId, sizeof trade.ContractId);
    std::memcpy(ref, trade.OrderRef, sizeof trade.OrderRef);
    for (int i = 0; i < rows.Count(); ++i) {
      TListItem *row = rows.Item(i);
      TListSubItems &s = *row->SubItems();
      // Columns up to 8 are read and written below, so shorter rows are passed over.
      if (s.Count() < 9 || strcasecmp(s.Strings(0).c_str(), id) != 0) continue;
      if (byOrder ? s.Strings(6) != ref
                  : s.Strings(1) != DirectionWord(trade.Direction) || s.Strings(2) != OffsetWord(trade.OffsetFlag, words) ||
                        s.Strings(5) != HedgeFlagShortName(trade.HedgeFlag))
        continue;
      const int32_t volume = std::atoi(s.Strings(4).c_str());
      const int32_t sum = volume + trade.Volume;
      // Average weighted by volume, with the old totals read back from the row's text: 2 at 100
      // and 3 at 110 give (200 + 330) / 5 = 106. OnTradeReturn passes only positive volumes, which
      // keeps the sum from being zero.
      const double price = (volume * Number(s.Strings(3)) + trade.Volume * trade.Price) / sum;
      char time[sizeof trade.TradeTime + 1] = {};
      std::memcpy(time, trade.TradeTime, sizeof trade.TradeTime);
      row->SetCaption(time);
      s.SetStrings(3, PriceText(price));
      s.SetStrings(4, std::to_string(sum));
      s.SetStrings(7, profit ? PriceText(Number(s.Strings(7)) + trade.CloseProfit) : "");
      s.SetStrings(8, fee ? PriceText(Number(s.Strings(8)) + trade.Fee) : "");
      return;
    }
  }
  TListItem *row = rows.Insert(0);
  row->Data = reinterpret_cast<void *>(static_cast<intptr_t>(index));
  WriteTradeRow(row, trade, words, profit, fee);
}

void TradingPanel::OnOrderRejected(bool ok, void *block) {
  if (ok) return ReturnTradeBlock(block);
  if (block) {
    std::string text = TradeBlockText(block);
    // The raw server text is cut off before both the log entry and the box.
    const size_t cut = text.find("Server message:");
    if (cut != std::string::npos) text.resize(cut);
    host_.WriteTradeLogData(3012, "1||", text.c_str());
    std::string message = text;
    // The advice is added once, at the first phrase that fits, and only to the box; the log
    // already has the plain text.
    for (const char *phrase : {"过转让", "超过可转让数量", "超过可转今数量", "大于可转让数量", "超过可平数量"})
      if (text.find(phrase) != std::string::npos) {
        message += "\r\n\r\n\r\n解决方法：\r\n1. 如持仓数量显示不正确，请在持仓列表中点击鼠标右键，选择“刷新”；\r\n"
                   "2. 对于上海期货交易所商品，今仓请使用“转今”，昨仓请使用“转让”；\r\n"
                   "3. 登录交易时，电信用户请选择电信站点，联通用户请选择联通站点。";
        break;
      }
    MessageBoxA(host_.MainWindow(), message.c_str(), "错误", MB_ICONWARNING | MB_TOPMOST);
    ReturnTradeBlock(block);
  } else {
    MessageBoxA(host_.MainWindow(), "系统内存不足。", "错误", MB_ICONERROR | MB_TOPMOST);
  }
  if (Panel7->Visible()) host_.ClickTradeArea();
}

void TradingPanel::OnCancelFailed(bool ok, void *block) {
  if (ok) return ReturnTradeBlock(block);
  // An automatic task may claim the failure as its own, and then no box interrupts the user.
  if (block && host_.OnTaskCancelFailed(block)) return ReturnTradeBlock(block);
  const CancelErrorTexts texts = ReadCancelError(block, IsForlinkSystem || IsWxbxgSystem);
  host_.WriteTradeLogData(3014, "1|", block ? texts.logText.c_str() : "系统内存不足");
  MessageBoxA(host_.MainWindow(), block ? texts.message.c_str() : "撤单出错，系统内存不足。", "错误",
              MB_ICONERROR | MB_TOPMOST);
  host_.ClickTradeArea();
  // Returned last, after the texts read from it have been logged and shown.
  ReturnTradeBlock(block);
}
