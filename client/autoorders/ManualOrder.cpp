// The placement of one manual order: price, checks, confirmation, the trade
// log's 3011 and 3012, OrderInsert, and a refusal for a closed market kept
// as an opening-trigger order.
#include "autoorders/ManualOrder.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "autoorders/PendingOrders.h"
#include "autoorders/TradeLog.h"
#include "foundation/CommonCalculator.h"
#include "foundation/PrintfText.h"
#include "marketdata/StockLookup.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinTime.h"
#include "platform/win/windows.h"
#include "tradelists/TradingLists.h"
#include "trading/TradeCommon.h"
#include "trading/TradeEvents.h"
#include "trading/TradeLists.h"
#include "trading/TraderApi.h"
#include "trading/TradingHelpers.h"
#include "trading/TradingPanel.h"
#include "trading/TradingPrefs.h"

namespace {

// The controls of the current mode's panel.
struct PanelControls {
  // priceType may be null, as it is in mode 2; an order from that panel then cannot be a market
  // order.
  TWinControl *contract = nullptr, *priceType = nullptr, *volume = nullptr, *price = nullptr;
  TUpDown *spinner = nullptr;
  // The panel a price message hands the focus back to, and the one
  // otherwise.
  TWinControl *pricePanel = nullptr, *panel = nullptr;
};

// The braces fill the fields by position, so their order must follow the declaration of
// PanelControls. Any mode other than 1 and 2 uses the default set.
PanelControls ControlsOf(TradingPanel &p) {
  PanelControls c;
  switch (::OrderEntryMode) {
    case 1:
      c = {p.ComboBox1, p.ComboBox5, p.XPEdit1, p.XPEdit2, p.UpDown1, p.Panel12, p.OwnerDrawPanel1};
      break;
    case 2:
      c = {p.XPComboBoxF1, nullptr, p.XPEditF19, p.XPPriceEditF7, p.XPUpDownF13, p.PanelF24, p.PanelF24};
      break;
    default:
      c = {p.ComboBox1001, p.ComboBox1005, p.XPEdit1001, p.XPEdit1002, p.UpDown1001, p.Panel1012, p.Panel1012};
      break;
  }
  return c;
}

bool AreaShown(TradingPanel &p) { return p.Panel7 && p.Panel7->Visible(); }

// The focus back to the panel after a box: for a price message the price
// edit is what the panel's click focuses.
void FocusPanel(TradingPanel &p, const PanelControls &c, bool priceMessage) {
  // With the trading area hidden the focus is left alone.
  if (!AreaShown(p)) return;
  TWinControl *panel = priceMessage ? c.pricePanel : c.panel;
  if (!panel) return;
  if (priceMessage && c.price && c.price->HandleAllocated())
    panel->Tag = static_cast<intptr_t>(reinterpret_cast<uintptr_t>(c.price->Handle()));
  p.ClickInside(panel, false);
}

// Meant for price errors: after the box the focus goes to the price edit so that the user can
// correct it at once.
void OrderError(TradingPanel &p, const PanelControls &c, const std::string &text) {
  MessageBoxA(p.Host().MainWindow(), text.c_str(), "下单出错", MB_ICONERROR | MB_TOPMOST);
  FocusPanel(p, c, true);
}

struct Word {
  // The text the price edit must match exactly.
  const char *word;
  const char *buyZero, *sellZero;
};
// The position in this table is the word number that WordValue switches on, and words 0 to 2 are
// the ones moved by the tick offsets. Reordering the entries would change which price is used.
const Word kWords[] = {
    {"对手价", "卖一价为 0 ，请手工设定下单价格。", "买一价为 0 ，请手工设定下单价格。"},
    {"挂单价", "买一价为 0 ，请手工设定下单价格。", "卖一价为 0 ，请手工设定下单价格。"},
    {"最新价", "最新价为 0 ，请手工设定下单价格。", "最新价为 0 ，请手工设定下单价格。"},
    {"涨停价", "涨停价为 0 ，请手工设定下单价格。", "涨停价为 0 ，请手工设定下单价格。"},
    {"跌停价", "跌停价为 0 ，请手工设定下单价格。", "跌停价为 0 ，请手工设定下单价格。"},
};

// The quote value of the word, as stored (the last price and the previous
// close that stands for it through ValidOrZero).
int32_t WordValue(int word, bool buy, const STKREAL &q) {
  const bool fallBack = Prefs.UseLastClose;
  switch (word) {
    case 0:
    case 1: {
      // The previous close stands in only when both sides are zero. With one side still quoted,
      // the missing one stays 0 and leads to the zero-price message.
      if (fallBack && q.bid[0].price == 0 && q.ask[0].price == 0) return q.preClose;
      // Word 0 takes the opposite side and word 1 the own side: buying at word 0 gives the ask and
      // selling the bid, while word 1 gives them the other way round.
      const bool ask = (word == 0) == buy;
      return ask ? q.ask[0].price : q.bid[0].price;
    }
    case 2: {
      const int32_t last = CommonCalculator::ValidOrZero(q.last);
      return last == 0 && fallBack ? CommonCalculator::ValidOrZero(q.preClose) : last;
    }
    case 3: return q.limitUp == 0 && fallBack ? q.preClose : q.limitUp;
    default: return q.limitDown == 0 && fallBack ? q.preClose : q.limitDown;
  }
}

bool Contains(const char *text, const char *phrase) { return std::strstr(text, phrase) != nullptr; }

// A refusal for a closed market kept as a local order of the order list.
int StorePending(TradingPanel &p, const CContractInfo &entry, char direction, char offset, double price,
                 int32_t volume) {
  // A local copy, so the log line below can still read its reference after it was added to the
  // list.
  const CVexoOrderField order =
      MakePendingOrder(entry, direction, offset, HedgeCharacter, price, volume, NextPendingOrderNumber());
  if (OrderList.Add(order) < 0) {
    WriteTradeLog(0, "2|内存不足，添加开盘触发单失败");
    MessageBoxA(p.Host().MainWindow(), "内存不足，保存委托失败。  ", "错误", MB_ICONERROR | MB_TOPMOST);
    return 0;
  }
  WriteTradeLog(3008, PrintfText("0|手动|%s|%s|%.3f|%c|%c|%c|%i", order.OrderRef, entry.ContractId, price,
                                             direction, offset, HedgeCharacter, volume));
  // The new order was appended at the end; sorting by reference puts it in its place before the
  // list is saved and shown.
  if (OrderList.GetCount() > 1)
    std::qsort(OrderList.GetItems(), static_cast<size_t>(OrderList.GetCount()), sizeof(CVexoOrderField),
               CompareOrdersByRef);
  SavePendingOrders();
  p.Host().OnOrderRadioClick();
  // Counts as placed for the caller, just like an order the server accepted.
  return 1;
}

}  // namespace

bool PriceOnTick(double price, double tick) {
  // Without a usable tick, or with a price or tick too large for the arithmetic, there is nothing
  // to check and the price passes. The negated comparison also catches a tick that is not a
  // number.
  if (!(tick > 0) || !std::isfinite(price) || tick > 1e12 || price > 1e12) return true;
  // The small addition makes up for binary division: 0.3 / 0.1 comes out just under 3 and would
  // otherwise be floored to 2. A price of 3501.5 with tick 1 gives n = 3501, is off by 0.5 and
  // fails.
  const double n = std::floor(price / tick + 0.0000001);
  return std::fabs(price - n * tick) <= 0.0001;
}

// Gives 1 when the order was accepted or kept as an opening-trigger order, 0 in every other case.
// A volume of 0 means the one typed in the panel. The order of the steps matters: later ones use
// the price, lots and offset as changed by earlier ones.
int PlaceManualOrder(TradingPanel &p, TradingLists *lists, bool buy, char offset, int32_t volume) {
  const PanelControls c = ControlsOf(p);
  if (!c.contract || !c.volume || !c.price) return 0;
  const std::string contract = c.contract->Text();
  if (contract.empty() || !ContractTable) return 0;
  const CContractInfo *found = FindContractInfo(contract.substr(0, 31).c_str());
  if (!found) return 0;
  // A copy rather than the pointer, because the message boxes below keep handling window messages
  // while they wait and the order must not depend on the table staying as it was.
  const CContractInfo entry = *found;
  const STKPTR key(entry.Key);
  const STKINFO *info = GetStockInfo(key);
  const int decimals = info ? (info->decimals > 8 ? 8 : info->decimals) : 2;
  // The unit of the price check and of both offsets. With tick 0.5 and a ManualOffset of 2, a buy
  // at 100 becomes 101 and a sale 99; AutoAdjustPrice then moves it in the same direction again.
  const double tick = entry.PriceTick;
  const char direction = buy ? '0' : '1';

  // 2. The price.
  auto *type = dynamic_cast<TComboBox *>(c.priceType);
  // For a market order the price stays 0, which later selects the order type; the price edit is
  // not read at all.
  const bool market = type && type->ItemIndex() == 1;
  double price = 0;
  int word = -1;
  if (!market) {
    const std::string text = c.price->Text();
    char *end = nullptr;
    const double typed = std::strtod(text.c_str(), &end);
    // Text that is no number, and a number that is zero or negative, goes on to the word table, so
    // a typed "0" ends in the message asking for a correct price.
    if (end != text.c_str() && std::isfinite(typed) && typed > 0.0001) {
      price = typed;
      if (!PriceOnTick(price, tick)) {
        OrderError(p, c, PrintfText("下单价格应为 %.*f 的倍数。  ", decimals, tick));
        return 0;
      }
    } else {
      for (int i = 0; i < 5; ++i)
        if (text == kWords[i].word) word = i;
      if (word < 0) {
        OrderError(p, c, "请填入正确的下单价格。  ");
        return 0;
      }
      const STKREAL *real = GetStockRealData(key);
      // Quotes are stored as scaled integers: with a scale of 100, 350150 means 3501.50. A missing
      // instrument or a zero scale divides by 1.
      const double divisor = info && info->priceScale ? info->priceScale : 1;
      price = real ? WordValue(word, buy, *real) / divisor : 0;
      if (!(price > 0.0001)) {
        OrderError(p, c, buy ? kWords[word].buyZero : kWords[word].sellZero);
        return 0;
      }
      // 3. The manual offset of the three quote words.
      if (word <= 2 && Prefs.ManualOffset != 0)
        price += (buy ? 1 : -1) * Prefs.ManualOffset * tick + 0.0000001;
    }
  }
  // 5. The direct-order warning.
  if (Prefs.ExpressOrder && p.Label1005) {
    p.Label1005->Font()->SetColor(clRed);
    p.Label1005->SetCaption("警告: 按下买入或卖出将直接下单");
  }
  // 6. The volume, within the spinner's range.
  int32_t typedVolume = std::atoi(c.volume->Text().c_str());
  if (c.spinner) {
    if (typedVolume < c.spinner->Min()) typedVolume = c.spinner->Min();
    if (typedVolume <= c.spinner->Max()) c.spinner->SetPosition(typedVolume);
  }
  // A volume passed by the caller wins over the typed one, which has nevertheless set the spinner
  // already.
  const int32_t lots = volume != 0 ? volume : typedVolume;
  // 4. The automatic adjustment, after the volume.
  if (word >= 0 && word <= 2 && Prefs.AutoAdjustPrice != 0) price += (buy ? 1 : -1) * Prefs.AutoAdjustPrice * tick;
  // 7. The record of the order.
  WriteTradeLog(3011, PrintfText("%s|%c|%c|%c|%.3f|%i|手动", entry.ContractId, direction, offset,
                                             HedgeCharacter, price, lots));
  // 8. Close today where the exchange does not separate it.
  if (offset == '3' && NeedsCloseToday(entry.ExchangeId) == 0 && !IsWxbxgSystem) {
    // The 3011 record is already written with '3'; the confirmation, the order and a stored
    // opening-trigger order use '1'.
    offset = '1';
    WriteTradeLog(0, PrintfText("0|市场%s无需使用转今，以转让代替", entry.ExchangeId));
  }
  // 9. Warehouse receipts.
  if (IsWxbxgSystem && HedgeCharacter == '2' && (buy ? offset == '0' : offset != '0')) {
    MessageBoxA(p.Host().MainWindow(), buy ? "仓单不能买开仓。" : "仓单不能卖平仓或卖平今。", "下单出错",
                MB_ICONERROR | MB_TOPMOST);
    return 0;
  }
  // 10. The confirmation.
  if (!Prefs.ExpressOrder) {
    const char *side = buy ? "买入" : "卖出";
    std::string question;
    if (market) {
      question = PrintfText("%s %s %s %i手 价格: 市价（任意价），确认吗？  ", entry.ContractId, side,
                                        OffsetFlagName(offset), lots);
    } else {
      // The instrument's decimals; two when the market tables lack it.
      question = PrintfText("%s %s %s %i手 价格: %.*f，确认吗？  ", entry.ContractId, side, OffsetFlagName(offset), lots,
                            decimals, price);
    }
    const int answer = MessageBoxA(p.Host().MainWindow(), question.c_str(), "确认", MB_YESNO | MB_ICONQUESTION | MB_TOPMOST);
    if (answer != IDYES) {
      WriteTradeLog(0, "0|用户放弃下单");
      FocusPanel(p, c, false);
      return 0;
    }
    FocusPanel(p, c, false);
  }
  // 11, 12. OrderInsert.
  if (!TraderApi.OrderInsert) return 0;
  char reference[48] = {};
  // Used in both directions: it carries the remark or the chosen holding to the call and is read
  // as the refusal text afterwards.
  char text[1024] = {};
  // In detail mode the order names the chosen holding, unless the mode 0 panel has its check box
  // set and its offset box on the opening entry, since an opening order has no holding to name.
  const bool holding = lists && lists->DetailMode &&
                       !(::OrderEntryMode == 0 && p.XPCheckBox2 && p.XPCheckBox2->Checked() &&
                         p.ComboBoxOffset->ItemIndex() >= 0 &&
                         p.ComboBoxOffset->ItemIndex() == p.FindOffsetItem(p.Host().MapOffsetWord("订立")));
  if (holding) {
    // The first four bytes stay zero, so the buffer reads as an empty string until the call writes
    // into it. The test for an untouched text further down depends on that.
    std::memcpy(text + 4, lists->OpenDate, sizeof lists->OpenDate);
    std::memcpy(text + 36, lists->OpenTradeNumber, sizeof lists->OpenTradeNumber);
  } else {
    std::strcpy(text, kManualOrderRemark);
  }
  // The order type follows from the price: '2' with a price, '1' when it is 0 as for a market
  // order.
  const int32_t result = TraderApi.OrderInsert(entry.ContractId, entry.ExchangeId, price, lots, direction, offset,
                                               HedgeCharacter, price != 0 ? '2' : '1', reference, text);
  // The call may have filled either buffer to its end, so both are terminated before they are read
  // as strings.
  text[sizeof text - 1] = 0;
  reference[sizeof reference - 1] = 0;
  if (result == 0) {
    WriteTradeLogData(3012, "0|", reference);
    return 1;
  }
  // 14. Refused.
  if (char *cut = std::strstr(text, "Server message:")) *cut = 0;
  // The text was cut at "Server message:" first, so the log and all the phrase tests below see
  // only what stood before it.
  WriteTradeLogData(3012, "1||", text);
  // The plug-in wrote no text when the remark is still there.
  const bool untouched = holding ? text[0] == 0 : std::strcmp(text, kManualOrderRemark) == 0;
  // Advice and questions are added to this copy; `text` stays as it was for the phrase tests.
  std::string shown = text;
  // The advice concerns closing positions, so opening orders skip it, and the first matching
  // phrase ends the loop so that it is added only once.
  if (offset != '0') {
    for (const char *phrase : {"过转让", "超过可转让数量", "超过可转今数量", "大于可转让数量", "超过可平数量"}) {
      if (!Contains(text, phrase)) continue;
      shown += "\n\n\n解决方法：\n1. 如持仓数量显示不正确，请在持仓列表中点击鼠标右键，选择“刷新”；"
               "\n2. 对于上海期货交易所商品，今仓请使用“转今”，昨仓请使用“转让”；"
               "\n3. 登录交易时，电信用户请选择电信站点，联通用户请选择联通站点。";
      break;
    }
  }
  int placed = 0;
  const bool closed = SaysExchangeNotOpen(text);
  // A setting of 2 turns the offer off and the refusal is shown like any other, 1 stores the order
  // without asking, and other values ask first.
  if (Prefs.Autopending1 != 2 && closed) {
    shown += "\n\n是否将该委托保存，待开盘后自动发出？";
    const bool store = Prefs.Autopending1 == 1 ||
                       MessageBoxA(p.Host().MainWindow(), shown.c_str(), "下单出错",
                                   MB_YESNO | MB_ICONERROR | MB_TOPMOST) == IDYES;
    if (store) placed = StorePending(p, entry, direction, offset, price, lots);
  } else if (!untouched) {
    // Reached only when the call left a text of its own; without one no box appears, though the
    // 3012 record has been written.
    MessageBoxA(p.Host().MainWindow(), shown.c_str(), "错误", MB_ICONWARNING | MB_TOPMOST);
  }
  if (AreaShown(p)) p.ClickTradeArea();
  return placed;
}
