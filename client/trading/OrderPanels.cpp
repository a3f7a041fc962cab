// The order panels as they follow the market: the prices filled from each
// quote of the order contract by the chosen price kind, the closable
// volumes of the standard panel's hint line, the keyboard panel's contract
// box (groups, then contracts; shortcuts; a contract that cannot be traded),
// the copies to and from the quick-deal panel, and the synthetic clicks that
// give the trading area the keyboard focus.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "foundation/CommonCalculator.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "platform/win/WinCtlStd.h"
#include "platform/win/WinInput.h"
#include "platform/win/windows.h"
#include "trading/TradeCommon.h"
#include "trading/TradeEvents.h"
#include "trading/TradeLists.h"
#include "trading/TraderApi.h"
#include "trading/TradingHelpers.h"
#include "trading/TradingPanel.h"
#include "trading/TradingPrefs.h"

namespace {

// Indexed by the price kind, 0 to 4; PriceKindWord shows the first word for a kind outside that
// range.
const char *const kPriceKindWords[] = {"对手价", "挂单价", "最新价", "涨停价", "跌停价"};

const char *PriceKindWord(int kind) { return kind >= 0 && kind < 5 ? kPriceKindWords[kind] : kPriceKindWords[0]; }

// A price of the quote as shown: value / divisor (+ 0.000001), with the
// instrument's decimals.
std::string Shown(int32_t value, const STKINFO &info, bool nudge) {
  // A scale of 0 counts as 1, which avoids a division by zero. With a scale of 10 and one decimal,
  // 35124 is shown as 3512.4.
  const double divisor = info.priceScale ? info.priceScale : 1;
  const double price = value / divisor + (nudge ? 0.000001 : 0);
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", info.decimals > 8 ? 8 : info.decimals, price);
  return text;
}

// A number above `floor` typed in the price field.
bool TypedPrice(const std::string &text, double floor, double &price) {
  // strtod stops at the first character it cannot use, so a word such as "对手价" converts nothing
  // and is told from a number by `end`. `price` is written even when the answer is false.
  char *end = nullptr;
  price = std::strtod(text.c_str(), &end);
  return end != text.c_str() && price > floor;
}

// The contract table's entry with that id (at most 31 characters).
const CContractInfo *TableEntry(const std::string &text) {
  // The id is cut to 31 characters before the lookup; an empty text or a table not yet built finds
  // nothing.
  if (!ContractTable || text.empty()) return nullptr;
  return FindContractInfo(text.substr(0, 31).c_str());
}

// Both tests are needed before MarketDataList is dereferenced: the market number in range, and its
// data present.
bool Valid(const STKPTR &key) { return key.market < MarketCount && MarketDataList[key.market]; }

}  // namespace

// Refreshes the price field and the buttons' prices of the active order panel for the quote `key`.
// The state comes from OrderContract, not from `key`: an invalid order contract blanks the fields,
// a quote of another instrument changes neither field nor prices. A key of 255 with a null quote
// is therefore the callers' way to blank the panel after clearing OrderContract.
void TradingPanel::FillOrderPrice(const STKPTR &key, const STKREAL *real) {
  if (!ContractTable) return;
  const bool invalid = !Valid(OrderContract);
  const bool matches = !invalid && key.market == OrderContract.market && key.index == OrderContract.index;
  const STKINFO *info = nullptr;
  // The index is checked against the loaded count before it is used. Without a quote from the
  // caller, the market's stored one serves.
  if (!invalid && OrderContract.index < MarketDataList[OrderContract.market]->loadedCount) {
    info = &MarketDataList[OrderContract.market]->stockInfo[OrderContract.index];
    if (!real) real = &MarketDataList[OrderContract.market]->realData[OrderContract.index];
  }
  const bool usable = matches && info && real;
  // Reads `real`, so it may be called only where `usable` has proved it not null.
  auto orLastClose = [&](int32_t v) { return v == 0 && Prefs.UseLastClose ? real->preClose : v; };
  const int mode = ::OrderEntryMode;
  if (mode == 0) {
    if (invalid) {
      XPEdit1002->SetText("");
      XPButton1032->Hint.clear();
      XPButton1033->Hint.clear();
    } else if (usable) {
      const bool inTable = TableEntry(ComboBox1001->Text()) != nullptr;
      double typed = 0;
      if (ComboBoxPriceType->Text() == "市价") {
        XPEdit1002->SetText("市价");
        XPButton1032->Hint.clear();
        XPButton1033->Hint.clear();
      } else if (TypedPrice(XPEdit1002->Text(), 0.0001, typed)) {
        if (inTable) {
          char text[64];
          std::snprintf(text, sizeof text, "^%.*f", info->decimals > 8 ? 8 : info->decimals, typed + 0.000001);
          XPButton1032->Hint = XPButton1033->Hint = text;
        }
      } else {
        // The field holds a word, not a number, so the word is renewed from the current kind, and
        // the hints carry the prices behind it.
        XPEdit1002->SetText(PriceKindWord(OrderPriceKind));
        if (inTable) {
          // `a` goes to XPButton1032 and `b` to XPButton1033. With bid 3500 and ask 3502, the
          // default kind gives a = 3502 and b = 3500, the opposite side's prices; kind 1 gives
          // 3500 and 3502, one's own side.
          int32_t a = 0, b = 0;
          switch (OrderPriceKind) {
            case 1: a = real->bid[0].price, b = real->ask[0].price; break;
            case 2: a = b = orLastClose(CommonCalculator::ValidOrZero(real->last)); break;
            case 3: a = b = orLastClose(real->limitUp); break;
            case 4: a = b = orLastClose(real->limitDown); break;
            default: a = real->ask[0].price, b = real->bid[0].price; break;
          }
          // For the two kinds that use bid and ask, the last close steps in only when both sides
          // are empty; with one side quoted the other stays 0.
          if (OrderPriceKind <= 1 && Prefs.UseLastClose && real->bid[0].price == 0 && real->ask[0].price == 0)
            a = b = real->preClose;
          XPButton1032->Hint = "^" + Shown(a, *info, true);
          XPButton1033->Hint = "^" + Shown(b, *info, true);
        }
      }
    }
  } else if (mode == 1) {
    if (invalid) {
      XPEdit2->SetText("");
      Label20->SetCaption("");
      Label36->SetCaption("");
    } else if (usable) {
      // Read before the field is rewritten further down, so the labels follow the word that stood
      // there when the quote came.
      const std::string text = XPEdit2->Text();
      double typed = 0;
      if (TypedPrice(text, 0, typed)) {
        char shown[64];
        std::snprintf(shown, sizeof shown, "%.*f", info->decimals > 8 ? 8 : info->decimals, typed);
        Label20->SetCaption(shown);
        Label36->SetCaption(shown);
      } else {
        int32_t bid = real->bid[0].price, ask = real->ask[0].price;
        // The last price and the two limits apply to both sides; another word leaves bid and ask
        // as quoted, or takes the last close when both are 0 and the setting asks for it.
        if (text == "最新价") bid = ask = CommonCalculator::ValidOrZero(real->last);
        else if (text == "涨停价") bid = ask = real->limitUp;
        else if (text == "跌停价") bid = ask = real->limitDown;
        else if (Prefs.UseLastClose && bid == 0 && ask == 0) bid = ask = real->preClose;
        Label20->SetCaption(Shown(bid, *info, false));
        Label36->SetCaption(Shown(ask, *info, false));
      }
      if (ComboBox5->Text() == "3.市价") XPEdit2->SetText("市价");
      else if (!TypedPrice(XPEdit2->Text(), 0.0001, typed)) XPEdit2->SetText(PriceKindWord(KeyboardPriceKind));
    }
  } else if (mode == 2) {
    if (invalid) {
      XPPriceEditF7->SetText("");
    } else if (usable) {
      // Selling takes the bid, the other choices the ask. The small addition below follows the
      // price's sign, so a negative price is also moved away from zero.
      const int32_t v = XPComboBoxF9->Text() == "3.卖出" ? real->bid[0].price : real->ask[0].price;
      const double divisor = info->priceScale ? info->priceScale : 1;
      const double price = v / divisor + (v > 0 ? 0.000001 : v < 0 ? -0.000001 : 0);
      char text[64];
      std::snprintf(text, sizeof text, "%.*f", info->decimals > 8 ? 8 : info->decimals, price);
      XPPriceEditF7->SetText(text);
    }
  }
  // Reached on each path above, the blanking ones included, so the quick-deal panel does not keep
  // an old price. In mode 2 the copy itself does nothing.
  CopyOrderPanelToFastPanel(false, false, true);
}

// Works for the standard panel only, and leaves the hint alone when the offset is the opening one,
// as there is nothing to close.
void TradingPanel::UpdateOrderHint() {
  if (::OrderEntryMode != 0) return;
  const int item = ComboBoxOffset->ItemIndex();
  if (item == FindOffsetItem(host_.MapOffsetWord("订立"))) return;
  const CContractInfo *info = TableEntry(ComboBox1001->Text());
  if (!info) {
    // Without a known contract there are no volumes to show, so the line can carry the warning
    // about direct orders instead.
    if (Prefs.ExpressOrder) {
      Label1005->Font()->SetColor(clRed);
      Label1005->SetCaption("警告: 按下买入或卖出将直接下单");
      Label1005->SetVisible(true);
    }
    return;
  }
  const bool today = NeedsCloseToday(info->ExchangeId) != 0;
  const int closeToday = FindOffsetItem(host_.MapOffsetWord("转今"));
  // Close-today counts rows of DateKind 2 where the exchange tells them apart, and rows of both
  // kinds elsewhere. The plain close and the close-today-first choice count the rows that are not
  // of DateKind 2. Another offset counts none, and the line shows 0 and 0.
  const bool onCloseToday = item == closeToday;
  const bool onClose = item == FindOffsetItem(OffsetFlagName('1')) || item == FindOffsetItem("转今优先");
  int buy = 0, sell = 0;
  // Adds volume less frozen volume over the rows of this contract and hedge kind. A row of
  // Direction '3' with volume 5 and 2 frozen adds 3 to `buy`, since it is closed by buying.
  for (int32_t i = 0; i < PositionList.GetCount(); ++i) {
    const InvestorPosition_Lite &p = PositionList.GetAt(i);
    if (strcasecmp(p.ContractId, info->ContractId) != 0 || p.HedgeFlag != HedgeCharacter) continue;
    const bool todays = p.DateKind == 2;
    if (!((onCloseToday && (!today || todays)) || (onClose && !todays))) continue;
    (p.Direction == '3' ? buy : sell) += p.Volume - p.FrozenVolume;
  }
  char text[96];
  const bool todayWords = today && onCloseToday;
  if (IsForlinkSystem)
    std::snprintf(text, sizeof text, todayWords ? "可买平今: %i  可卖平今: %i" : "可买平: %i  可卖平: %i", buy, sell);
  else
    std::snprintf(text, sizeof text, todayWords ? "可买转今: %i  可卖转今: %i" : "可买平: %i  可卖平: %i", buy, sell);
  Label1005->Font()->SetColor(clBlue);
  Label1005->SetCaption(text);
}

// First of two stages, kept in the box's Tag: 1 while it lists varieties, 2 while it lists the
// contracts of one, 0 otherwise. Row i is entry i of ContractNames, and ComboBox1Change relies on
// that.
void TradingPanel::ComboBox1DropDown() {
  TComboBox &box = *static_cast<TComboBox *>(ComboBox1);
  box.Items()->Clear();
  for (int32_t i = 0; i < ContractNames.GetCount(); ++i) box.Items()->Add(ContractNames.GetAt(i).Name);
  box.Tag = 1;
}

void TradingPanel::SetOrderButtonsEnabled(bool on) {
  // Pointers may be null here; such buttons are skipped.
  for (TWinControl *b : {XPButton33, XPButton34, XPButton37, XPButton32, XPButton2, XPButton35})
    if (b) b->SetEnabled(on);
}

void TradingPanel::ComboBox1Change() {
  TComboBox &box = *static_cast<TComboBox *>(ComboBox1);
  SetOrderButtonsEnabled(true);
  // The choice was a variety: its contracts replace the list and the box drops down again.
  // OrderContract is not touched at this stage.
  if (box.Tag == 1) {
    const int chosen = box.ItemIndex();
    if (chosen < 0 || chosen >= ContractNames.GetCount()) {
      box.Tag = 0;
      return;
    }
    const ContractNameList group = ContractNames.GetAt(chosen);
    box.Items()->Clear();
    // Last is inclusive. The second bound protects the table access should the group reach beyond
    // the present count.
    for (int32_t j = group.First; j <= group.Last && j < ContractCount; ++j) box.Items()->Add(ContractTable[j].ContractId);
    box.Tag = 2;
    // Dropped down again without the drop-down's own refill.
    auto dropDown = box.OnDropDown;
    // Otherwise ComboBox1DropDown would run on this message, put the varieties back and set the
    // Tag to 1.
    box.OnDropDown = nullptr;
    SendMessageA(box.Handle(), CB_SHOWDROPDOWN, TRUE, 0);
    box.OnDropDown = dropDown;
    return;
  }
  box.Tag = 0;
  std::string text = box.Text().substr(0, 31);
  if (!text.empty()) {
    for (int32_t i = 0; i < OrderShortcuts.GetCount(); ++i) {
      const ShortContractName &s = OrderShortcuts.GetAt(i);
      // Accepts the whole shortcut only, in either case. A text shorter than the field has its
      // terminator inside the compared range, so a mere beginning of a longer code does not match;
      // a text as long as the field is passed over.
      if (strncasecmp(s.ShortCode, text.c_str(), sizeof s.ShortCode) != 0 || text.size() >= sizeof s.ShortCode) continue;
      text.assign(s.ContractId, strnlen(s.ContractId, sizeof s.ContractId));
      box.SetText(text);
      if (box.Focused()) {
        // Puts the caret behind the replaced text. The key goes to whichever window has the focus,
        // hence the test before it.
        keybd_event(VK_END, 0, 0, 0);
        keybd_event(VK_END, 0, KEYEVENTF_KEYUP, 0);
      }
      break;
    }
    // A known contract is only passed to the quick-deal panel here; OrderContract itself is set in
    // ComboBox1Exit.
    if (TableEntry(text)) {
      CopyOrderPanelToFastPanel(true, false, false);
      if (::OrderEntryMode == 1 && XPEdit1->CanFocus()) XPEdit1->SetFocus();
      return;
    }
  }
  // An unknown or empty text clears the contract first, because FillOrderPrice judges by
  // OrderContract and blanks the price only when that is invalid. The volume goes back to 1.
  OrderContract = STKPTR(255, 255, 0xFFFF);
  XPEdit1->SetText("1");
  UpDown1->SetPosition(1);
  CopyOrderPanelToFastPanel(true, true, false);
  FillOrderPrice(STKPTR(255, 255, 0xFFFF), nullptr);
}

// Turns the text of the box into OrderContract. `sender` is null when the program calls it: then
// the focus test, the click on XPButton39 and the message are left out.
void TradingPanel::ComboBox1Exit(TObject *sender) {
  TComboBox &box = *static_cast<TComboBox *>(ComboBox1);
  box.Tag = 0;
  if (sender) {
    const HWND focus = GetFocus();
    // When the focus went to one of these lists, the contract is left as it is and no message
    // appears.
    for (TListView *list : {XPListView3, XPListView1, XPListView2})
      if (list->HandleAllocated() && focus == list->Handle()) return;
  }
  const std::string text = box.Text();
  if (const CContractInfo *info = TableEntry(text)) {
    const STKPTR instrument(info->Key);
    // The same contract again keeps the typed price, the hedge kind and the volume; only its
    // position row is revealed.
    if (static_cast<uint32_t>(instrument) != static_cast<uint32_t>(OrderContract)) {
      // A Tag that is not 0 spares the hedge choice for this one change of contract; it is reset
      // below.
      if (ComboBoxHedge->Tag == 0) {
        const bool arbitrage = strncasecmp(info->ContractId, "IF", 2) == 0 || strncasecmp(info->ContractId, "TF", 2) == 0;
        for (TComboBox *hedge : {ComboBoxHedge, ComboBoxHedge2}) {
          // "套利" is the third item and exists for the IF and TF contracts only. The list is
          // adjusted before the default is set: with a DefaultHedge of 2 and two items left, 2 < 2
          // fails and the selection is not set.
          if (arbitrage && hedge->Items()->Count() < 3) hedge->Items()->Add("套利");
          if (!arbitrage && hedge->Items()->Count() > 2) hedge->Items()->Delete(2);
          if (info->DefaultHedge >= 0 && info->DefaultHedge < hedge->Items()->Count()) hedge->SetItemIndex(info->DefaultHedge);
        }
        host_.ComboBoxHedge2Change();
      }
      ComboBoxHedge->Tag = 0;
      SetOrderButtonsEnabled(true);
      OrderContract = instrument;
      Label9->SetCaption("可 开: ");
      LabelF66->SetCaption("");
      XPEdit2->SetText("");
      // OrderContract is valid now and key 255 does not match it, so this call merely copies the
      // emptied price field to the quick-deal panel; the prices come with a quote of the contract.
      FillOrderPrice(STKPTR(255, 255, 0xFFFF), nullptr);
      if (sender) XPButton39Click();
      if (Prefs.SyncContract) host_.ShowContract(instrument);
      host_.SetDefaultOrderVolume(2);
    }
    host_.RevealPositionRow(instrument);
    return;
  }
  OrderContract = STKPTR(255, 255, 0xFFFF);
  Label9->SetCaption("可 开: ");
  LabelF66->SetCaption("");
  FillOrderPrice(STKPTR(255, 255, 0xFFFF), nullptr);
  // An empty box or a call by the program ends silently, with the contract cleared.
  if (text.empty() || !sender) return;
  MessageBoxA(host_.MainWindow(), "指定的商品不存在或不可交易。  ", "提示", MB_ICONWARNING | MB_TOPMOST);
  const int step = LoginStep();
  // After the message the focus is put back by a click: on the order panel while trading is open
  // and the panel shows, otherwise on the tree or the tabs, depending on where the panel is
  // docked.
  TWinControl *target = step >= 12 && step <= 15 && OrderAreaVisible() ? Panel12
                        : DockedAtBottom()                              ? static_cast<TWinControl *>(XPTreeView1)
                                                                        : XPTabControl1;
  ClickInside(target, false);
}

namespace {

// The change event of an edit or combo box, taken off while a copy writes
// it and put back after.
class DetachedChange {
 public:
  // The swap with the empty `saved_` both keeps the handler and empties the slot. A null control,
  // or one of another type, leaves `slot_` null and nothing is done.
  explicit DetachedChange(TWinControl *control) {
    if (auto *edit = dynamic_cast<TCustomEdit *>(control)) slot_ = &edit->OnChange;
    else if (auto *box = dynamic_cast<TComboBox *>(control)) slot_ = &box->OnChange;
    if (slot_) std::swap(saved_, *slot_);
  }
  ~DetachedChange() {
    // The same swap puts the handler back, on an early return as well. The control must therefore
    // outlive this object.
    if (slot_) std::swap(saved_, *slot_);
  }
  DetachedChange(const DetachedChange &) = delete;
  DetachedChange &operator=(const DetachedChange &) = delete;

 private:
  TNotifyEvent *slot_ = nullptr;
  TNotifyEvent saved_;
};

}  // namespace

// Copies the chosen parts from the active order panel; modes other than 0 and 1 have no
// counterpart and are ignored.
void TradingPanel::CopyOrderPanelToFastPanel(bool contract, bool volume, bool price) {
  const int mode = ::OrderEntryMode;
  if (mode != 0 && mode != 1) return;
  TWinControl *from[3] = {mode == 1 ? ComboBox1 : ComboBox1001, mode == 1 ? XPEdit1 : XPEdit1001,
                          mode == 1 ? XPEdit2 : XPEdit1002};
  // Without this, writing the quick-deal fields could run their change handlers and send the
  // values back. The elements are built in place, as the class cannot be copied.
  DetachedChange quiet[3] = {DetachedChange(XPComboBox8), DetachedChange(XPEdit12), DetachedChange(XPPriceEdit2)};
  if (contract) XPComboBox8->SetText(from[0]->Text());
  if (volume) {
    XPEdit12->SetText(from[1]->Text());
    // atoi gives 0 for a text without a leading number.
    XPUpDown1->SetPosition(std::atoi(from[1]->Text().c_str()));
  }
  if (price) {
    XPPriceEdit2->SetText(from[2]->Text());
    XPPriceEdit2->SetEnabled(from[2]->Enabled());
  }
}

void TradingPanel::CopyFastPanelToOrderPanel(bool contract, bool volume, bool price) {
  const int mode = ::OrderEntryMode;
  if (mode != 0 && mode != 1) return;
  TWinControl *to[3] = {mode == 1 ? ComboBox1 : ComboBox1001, mode == 1 ? XPEdit1 : XPEdit1001,
                        mode == 1 ? XPEdit2 : XPEdit1002};
  DetachedChange quiet[3] = {DetachedChange(to[0]), DetachedChange(to[1]), DetachedChange(to[2])};
  if (contract) to[0]->SetText(XPComboBox8->Text());
  if (volume) to[1]->SetText(XPEdit12->Text());
  if (price) {
    TComboBox *type = mode == 1 ? static_cast<TComboBox *>(ComboBox5) : ComboBoxPriceType;
    // The quick-deal panel has no type to copy, so its enabled price field stands for item 0 and a
    // disabled one for item 1, the market price. The price text is written last and so has the
    // final word.
    type->SetItemIndex(XPPriceEdit2->Enabled() ? 0 : 1);
    to[2]->SetEnabled(XPPriceEdit2->Enabled());
    to[2]->SetText(XPPriceEdit2->Text());
  }
}

// Gives the target the focus by a real click one pixel inside its top left or top right corner.
// mouse_event clicks where the cursor is, so the cursor is moved there first and put back
// afterwards.
void TradingPanel::ClickInside(TWinControl *target, bool nearRight) {
  if (!target || !target->HandleAllocated()) return;
  RECT r{};
  GetWindowRect(target->Handle(), &r);
  // A window wholly left of the screen's origin cannot be clicked.
  if (r.right < 0) return;
  POINT saved{};
  GetCursorPos(&saved);
  // The right edge of a window rectangle is exclusive, so one less is its last column.
  if (nearRight) SetCursorPos(r.right - 1, r.top + 1);
  else SetCursorPos(r.left + 1, r.top + 1);
  mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  SetCursorPos(saved.x, saved.y);
}

// A folded order panel is not on view, so no click is sent.
void TradingPanel::ClickOrderPanel() {
  const int mode = ::OrderEntryMode;
  if ((mode != 0 && mode != 1) || Folded()) return;
  ClickInside(mode == 0 ? Panel1012 : OwnerDrawPanel1, true);
}

// Chooses as the end of ComboBox1Exit does, but also respects the fold: the order panel within
// steps 12 to 15 while it shows, otherwise the tree or the tabs.
void TradingPanel::ClickTradeArea() {
  const int mode = ::OrderEntryMode;
  if (mode != 0 && mode != 1) return;
  const int step = LoginStep();
  if (step >= 12 && step <= 15 && OrderAreaVisible() && !Folded())
    return ClickInside(mode == 0 ? Panel1012 : OwnerDrawPanel1, true);
  ClickInside(DockedAtBottom() ? static_cast<TWinControl *>(XPTreeView1) : XPTabControl1, true);
}
