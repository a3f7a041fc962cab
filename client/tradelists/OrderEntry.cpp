// The order panels' offset words, default volumes, hedge choice and the
// standard panel's contract box.
#include "tradelists/OrderEntry.h"

#include <strings.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win/WinCtlStd.h"
#include "platform/win/WinInput.h"
#include "platform/win/windows.h"
#include "tradelists/ListWords.h"
#include "tradelists/OrderCommands.h"
#include "trading/TradeCommon.h"
#include "trading/TradeEvents.h"
#include "trading/TraderApi.h"
#include "trading/TradingPrefs.h"

// Takes the place of the fallback volume 1 on WXBXG: for a text that names no contract, and for an
// opening default of 1 when the offset or contract changes.
int32_t LastTypedVolume = 1;

namespace {

// Modes 0 and 3 work on the standard panel's controls. SetDefaultOrderVolume uses the other set
// for the remaining modes, apart from 2, where it does nothing.
bool StandardMode() { return ::OrderEntryMode == 0 || ::OrderEntryMode == 3; }

// Null for an empty text, before the table is loaded, or for an unknown contract. Longer input is
// cut to 31 characters.
const CContractInfo *TableEntry(const std::string &text) {
  if (!ContractTable || text.empty()) return nullptr;
  return FindContractInfo(text.substr(0, 31).c_str());
}

// The items are not in the order of their codes: 0, 1 and 2 give '1', '3' and '2'. No selection
// (-1) also ends up as '2'.
char HedgeOfItem(int item) { return item == 0 ? '1' : item == 1 ? '3' : '2'; }

}  // namespace

// The comparison order and the mapping matter on WXBXG, where "转昨" and "转让" both become "平仓". Kind
// 2 tests the unmapped "转让", so "平仓" falls through to kind 4.
int OffsetKindOfWord(const std::string &word) {
  if (word == MapOffsetWord("订立")) return 0;
  if (word == MapOffsetWord("转今")) return 1;
  if (word == "转让") return 2;
  if (word == "转今优先") return 3;
  if (word == MapOffsetWord("转昨")) return 4;
  if (word == "自动") return 5;
  return -1;
}

// The automatic kind 5 and the unknown kind -1 also give '0', the opening flag. A caller that has
// to tell them apart must check the kind first.
char OffsetFlagOfKind(int kind) {
  switch (kind) {
    case 1: return '3';
    case 2:
    case 4: return '1';
    case 3: return '6';
    default: return '0';
  }
}

double StepPriceByTick(double price, double tick, int delta) {
  // Written this way so that a NaN tick also returns the price unchanged.
  if (!(tick > 0)) return price;
  if (delta > 0) return std::trunc((price + tick) / tick + 0.000001) * tick;
  const double down = std::trunc((price - tick) / tick + 0.000001) * tick;
  // A step down never goes below one tick, so the price stays positive.
  return down <= tick ? tick : down;
}

// Kind 2 looks for today's lots; any other kind takes the remaining rows. The first match decides
// and later rows are not added up. -1 means no such position, while 0 means that all its lots are
// frozen.
int32_t ClosableVolume(const CContractInfo &entry, char direction, char hedge, int kind, bool matchDirection) {
  for (int32_t i = 0; i < PositionList.GetCount(); ++i) {
    const InvestorPosition_Lite &p = PositionList.GetAt(i);
    if (strcasecmp(p.ContractId, entry.ContractId) != 0 || p.HedgeFlag != hedge) continue;
    if (matchDirection && p.Direction != direction) continue;
    const bool today = p.DateKind == 2;
    if (today != (kind == 2)) continue;
    return p.Volume - p.FrozenVolume;
  }
  return -1;
}

OrderEntry::OrderEntry(TradingPanel &panel) : panel_(panel) {}

// Unhooks this object from the panel, which must therefore still exist at this point.
OrderEntry::~OrderEntry() { panel_.SetOrderPanelHandlers(nullptr); }

// An unchecked cast, so it may be given only controls that really are combo boxes.
TComboBox *OrderEntry::Box(TWinControl *control) const { return static_cast<TComboBox *>(control); }

std::string OrderEntry::OpenWord() const { return MapOffsetWord("订立"); }

int OrderEntry::OpenItem() const { return panel_.FindOffsetItem(OpenWord()); }

// The test for a negative index makes an empty selection match no word, whatever FindOffsetItem
// returns for one that is not listed.
bool OrderEntry::IsItem(const std::string &word) const {
  const int item = panel_.ComboBoxOffset->ItemIndex();
  return item >= 0 && item == panel_.FindOffsetItem(word);
}

void OrderEntry::ShowExpressWarning() {
  if (!Prefs.ExpressOrder) return;
  panel_.Label1005->Font()->SetColor(clRed);
  panel_.Label1005->SetCaption("警告: 按下买入或卖出将直接下单");
}

// Brings colour, hint and the maximum-volume button in line with the chosen offset word. The buy
// and sell buttons are enabled again first, whichever word is chosen.
void OrderEntry::ApplyOffsetSelection() {
  panel_.XPButton1032->SetEnabled(true);
  panel_.XPButton1033->SetEnabled(true);
  TComboBox *offset = panel_.ComboBoxOffset;
  const int item = offset->ItemIndex();
  const std::string word = item >= 0 ? offset->Items()->Strings(item) : std::string();
  auto *panel = static_cast<TPanel *>(panel_.Panel1012);
  const int kind = OffsetKindOfWord(word);
  switch (kind) {
    case 0:
      panel->SetColor(clWhite);
      // Cleared first because ShowExpressWarning leaves the label alone when express orders are
      // off, and an old closing hint would remain.
      panel_.Label1005->SetCaption("");
      ShowExpressWarning();
      panel_.XPButtonMaxVolume->SetVisible(true);
      return;
    case 1:
    case 2:
      // Where the trade system keeps the word "转让", it gets the same colour as kind 4; close-today
      // gets the other one.
      panel->SetColor(static_cast<TColor>(word == MapOffsetWord("转让") ? 14215660 : 16575711));
      break;
    case 3: panel->SetColor(static_cast<TColor>(16575711)); break;
    case 4: panel->SetColor(static_cast<TColor>(14215660)); break;
    // An automatic, unknown or empty choice keeps the present colour, hint and button.
    default: return;
  }
  panel_.XPButtonMaxVolume->SetVisible(false);
  panel_.UpdateOrderHint();
}

void OrderEntry::ComboBox1002Change() {
  ApplyOffsetSelection();
  SetDefaultOrderVolume(1);
}

void OrderEntry::XPCheckBox2Click() { panel_.ComboBoxOffset->SetEnabled(!panel_.XPCheckBox2->Checked()); }

// The volume for closing from a selected position (cause 3) or a selected order (cause 4). It may
// return 0 or less, which SetDefaultOrderVolume raises to 1.
int32_t OrderEntry::Closing(const CContractInfo &entry, char hedge, int cause, bool keyboard) {
  const int32_t defClose = entry.DefaultCloseVolume;
  // Caps the volume at the contract's default close volume, where 0 means no cap. With a default
  // of 5, 8 closable lots become 5 and 3 stay 3.
  auto limit = [defClose](int32_t b) { return b > 0 && defClose != 0 && defClose < b ? defClose : b; };
  if (cause == 3) {
    const InvestorPosition_Lite *p = Hooks.selectedPosition ? Hooks.selectedPosition() : nullptr;
    if (keyboard && !p) return entry.DefaultVolume;
    // A selected position in another contract counts as none, so the default close volume is used.
    int32_t b = p && strcasecmp(p->ContractId, entry.ContractId) == 0 ? p->Volume - p->FrozenVolume : -1;
    b = limit(b);
    return b <= 0 ? defClose : b;
  }
  // Cause 4: a filled or partly filled opening order closes what it opened.
  const CVexoOrderField *o = Hooks.selectedOrder ? Hooks.selectedOrder() : nullptr;
  const bool qualifies = o && Prefs.ClickOrderToClose && IsFilledOpeningOrder(*o);
  int32_t b = -1;
  if (qualifies) {
    // Order and position directions use different codes: a buy opened a long position ('2'), a
    // sell a short one ('3').
    const char side = o->Direction == '0' ? '2' : '3';
    b = ClosableVolume(entry, side, hedge, 2, true);
    // Older lots are tried only when there is no row for today at all. A row of today with every
    // lot frozen gives 0 and does not get here.
    if (b == -1) b = ClosableVolume(entry, side, hedge, 0, true);
    b = limit(b);
  }
  if (keyboard) return b <= 0 ? entry.DefaultVolume : b;
  return b <= 0 ? defClose : b;
}

// The cause says what changed: 1 the offset, 2 the contract or hedge, 3 a chosen position, 4 a
// chosen order. The offset, hedge and contract are read from the panel, so they must be set before
// the call.
void OrderEntry::SetDefaultOrderVolume(int cause) {
  const int mode = ::OrderEntryMode;
  if (mode == 2) return;
  const bool standard = StandardMode();
  TWinControl *box = standard ? panel_.ComboBox1001 : panel_.ComboBox1;
  TWinControl *edit = standard ? panel_.XPEdit1001 : panel_.XPEdit1;
  TUpDown *spin = standard ? panel_.UpDown1001 : panel_.UpDown1;
  TComboBox *hedgeBox = standard ? panel_.ComboBoxHedge2 : panel_.ComboBoxHedge;
  if (!box || !edit) return;
  const char hedge = HedgeOfItem(hedgeBox ? hedgeBox->ItemIndex() : 0);
  const CContractInfo *entry = TableEntry(box->Text());
  int32_t b;
  if (!entry) {
    b = IsWxbxgSystem ? LastTypedVolume : 1;
  } else if (standard) {
    const bool closeToday = IsItem(MapOffsetWord("转今"));
    const bool closing = IsItem("转今优先") || IsItem(MapOffsetWord("转让")) || closeToday || IsItem(MapOffsetWord("转昨"));
    if (cause == 1 || cause == 2) {
      if (closeToday || IsItem(OffsetFlagName('1'))) {
        // The side is not known yet, so the direction is ignored and the first matching row of
        // either side counts. With 10 lots, 4 of them frozen, and a default close volume of 5 the
        // result is 5; with a default of 0 it is 6.
        b = ClosableVolume(*entry, 0, hedge, closeToday ? 2 : 0, false);
        if (b <= 0) b = -1;
        else if (entry->DefaultCloseVolume != 0 && entry->DefaultCloseVolume < b) b = entry->DefaultCloseVolume;
        // With no closable lots the default close volume stands in, and if that is 0 too, the
        // final check makes it 1.
        if (b <= 0) b = entry->DefaultCloseVolume;
      } else {
        b = entry->DefaultVolume;
        if (IsWxbxgSystem && b == 1) b = LastTypedVolume;
      }
    } else if (closing && (cause == 3 || cause == 4)) {
      b = Closing(*entry, hedge, cause, false);
    } else {
      b = entry->DefaultVolume;
    }
  } else {
    b = cause == 3 || cause == 4 ? Closing(*entry, hedge, cause, true) : entry->DefaultVolume;
  }
  if (b <= 0) b = 1;
  edit->SetText(std::to_string(b));
  if (spin) spin->SetPosition(b);
}

// HedgeCharacter is shared by the hedge boxes. It is stored before the other box is set, so a
// change handler run for that box finds the flag equal and returns instead of going back and
// forth.
void OrderEntry::HedgeChanged(TComboBox *from, TComboBox *other) {
  if (IsWxbxgSystem) return;
  const int item = from->ItemIndex();
  const char flag = HedgeOfItem(item);
  if (flag == HedgeCharacter) return;
  HedgeCharacter = flag;
  // The other box may lack the third item; it then keeps its selection.
  if (other && item < other->Items()->Count()) other->SetItemIndex(item);
  SetDefaultOrderVolume(2);
}

void OrderEntry::ComboBoxHedge2Change() { HedgeChanged(panel_.ComboBoxHedge2, panel_.ComboBoxHedge); }

void OrderEntry::ComboBoxHedgeChange() { HedgeChanged(panel_.ComboBoxHedge, panel_.ComboBoxHedge2); }

// This box maps its items differently from HedgeOfItem: item 1 means '2' here, not '3'. It neither
// updates the other boxes nor touches the volume.
void OrderEntry::ComboBoxHedge3Change() {
  const char flag = panel_.ComboBoxHedge3->ItemIndex() == 0 ? '1' : '2';
  if (flag != HedgeCharacter) HedgeCharacter = flag;
}

void OrderEntry::SetHedgeItems(const CContractInfo &entry) {
  // The third choice only for the stock index and bond futures, in the
  // letter cases the table gives.
  const char *id = entry.ContractId;
  const bool arbitrage = std::strncmp(id, "IF", 2) == 0 || std::strncmp(id, "if", 2) == 0 ||
                         std::strncmp(id, "TF", 2) == 0 || std::strncmp(id, "tf", 2) == 0;
  for (TComboBox *hedge : {panel_.ComboBoxHedge2, panel_.ComboBoxHedge}) {
    if (!hedge) continue;
    // The count tests keep repeated calls from adding the item twice or deleting one of the first
    // two.
    if (arbitrage && hedge->Items()->Count() < 3) hedge->Items()->Add("套利");
    if (!arbitrage && hedge->Items()->Count() > 2) hedge->Items()->Delete(2);
  }
  // Used as an item index, and only after the lists were adjusted, since index 2 exists only with
  // the third item.
  const int at = entry.DefaultHedge;
  if (at >= 0 && at < panel_.ComboBoxHedge2->Items()->Count()) {
    panel_.ComboBoxHedge2->SetItemIndex(at);
    if (at < panel_.ComboBoxHedge->Items()->Count()) panel_.ComboBoxHedge->SetItemIndex(at);
  }
  // Called directly so that HedgeCharacter, the other box and the volume follow the item set
  // above.
  ComboBoxHedge2Change();
}

// The box's Tag tracks what its list holds: 1 for group names, 2 for one group's contracts, 0 for
// ordinary typed text. ComboBox1001Change decides by it how to read a choice.
void OrderEntry::ComboBox1001DropDown() {
  TComboBox *box = Box(panel_.ComboBox1001);
  box->Items()->Clear();
  for (int32_t i = 0; i < ContractNames.GetCount(); ++i) box->Items()->Add(ContractNames.GetAt(i).Name);
  box->Tag = 1;
  box->SetText("");
}

bool ListChosenGroupContracts(TComboBox *box) {
  const int chosen = box->ItemIndex();
  if (chosen < 0 || chosen >= ContractNames.GetCount()) {
    box->Tag = 0;
    return false;
  }
  // Chosen index and group are read before Clear, which loses the selection.
  const ContractNameList group = ContractNames.GetAt(chosen);
  box->Items()->Clear();
  // Both ends are included: First 10 and Last 12 list three contracts. A negative First lists
  // none, and ContractCount bounds the table access.
  for (int32_t j = group.First; j >= 0 && j <= group.Last && j < ContractCount; ++j)
    box->Items()->Add(ContractTable[j].ContractId);
  box->Tag = 2;
  return true;
}

void OrderEntry::ComboBox1001Change() {
  TComboBox *box = Box(panel_.ComboBox1001);
  panel_.XPButton1032->SetEnabled(true);
  panel_.XPButton1033->SetEnabled(true);
  if (box->Tag == 1) {
    if (!ListChosenGroupContracts(box)) return;
    const bool twice = GetPrivateProfileIntA("Parameter", "SelectContractTwice", 0, "..\\cfg\\usersetting.ini") != 0;
    if (!twice) {
      if (box->Items()->Count() > 0) {
        box->SetItemIndex(0);
        // Runs once more only: the Tag is now 2, so the second call takes the contract path below.
        ComboBox1001Change();
      }
      return;
    }
    auto dropDown = box->OnDropDown;
    // Opening the list would otherwise run the drop-down handler, which puts the group names back
    // in place of the contracts just listed.
    box->OnDropDown = nullptr;
    SendMessageA(box->Handle(), CB_SHOWDROPDOWN, TRUE, 0);
    box->OnDropDown = dropDown;
    return;
  }
  if (box->Tag != 0 && box->Tag != 2) return;
  box->Tag = 0;
  std::string text = box->Text().substr(0, 31);
  // A shortcut is matched without regard to case, and the first match replaces the text with its
  // contract.
  for (int32_t i = 0; !text.empty() && i < OrderShortcuts.GetCount(); ++i) {
    const ShortContractName &s = OrderShortcuts.GetAt(i);
    const std::string key(s.ShortCode, strnlen(s.ShortCode, sizeof s.ShortCode));
    if (strcasecmp(key.c_str(), text.c_str()) != 0) continue;
    text.assign(s.ContractId, strnlen(s.ContractId, sizeof s.ContractId));
    box->SetText(text);
    // The End key moves the caret behind the replaced text. Simulated keys go to whichever control
    // has the focus, hence the test.
    if (box->Focused()) {
      keybd_event(VK_END, 0, 0, 0);
      keybd_event(VK_END, 0, KEYEVENTF_KEYUP, 0);
    }
    break;
  }
  if (TableEntry(text)) {
    panel_.CopyOrderPanelToFastPanel(true, false, false);
    if (!KeyboardMode() && panel_.XPEdit1001->CanFocus()) panel_.XPEdit1001->SetFocus();
    return;
  }
  // The all-ones key stands for no contract. Setting it makes ComboBox1001Exit treat the next
  // valid contract as new, even if it is the previous one.
  panel_.OrderContract = STKPTR(255, 255, 0xFFFF);
  panel_.XPEdit1001->SetText(std::to_string(IsWxbxgSystem ? LastTypedVolume : 1));
  panel_.CopyOrderPanelToFastPanel(true, true, false);
  panel_.FillOrderPrice(STKPTR(255, 255, 0xFFFF), nullptr);
  panel_.Label1005->SetCaption("");
}

// A null sender marks a call from code: it skips the focus test below, clears the price field and
// requests no maximum volume.
void OrderEntry::ComboBox1001Exit(TObject *sender) {
  TComboBox *box = Box(panel_.ComboBox1001);
  box->Tag = 0;
  if (sender) {
    const HWND focus = GetFocus();
    // When the focus went to one of the three lists, the panel's contract and texts stay as they
    // are.
    for (TListView *list : {panel_.XPListView1, panel_.XPListView2, panel_.XPListView3})
      if (list && list->HandleAllocated() && focus == list->Handle()) return;
  }
  const std::string text = box->Text();
  const CContractInfo *entry = TableEntry(text);
  if (!entry) {
    panel_.OrderContract = STKPTR(255, 255, 0xFFFF);
    panel_.FillOrderPrice(STKPTR(255, 255, 0xFFFF), nullptr);
    if (panel_.Panel1012->Visible() && !text.empty()) {
      panel_.Label1005->Font()->SetColor(clRed);
      panel_.Label1005->SetCaption("指定的商品不存在或不可交易。");
    }
    return;
  }
  const STKPTR instrument(entry->Key);
  // The panel is reset only for a different contract, so leaving the box unchanged keeps the
  // volume and price already entered.
  if (static_cast<uint32_t>(instrument) != static_cast<uint32_t>(panel_.OrderContract)) {
    // A nonzero Tag on the hedge box keeps its present choice through one contract change, and is
    // then cleared.
    if (panel_.ComboBoxHedge2->Tag == 0) SetHedgeItems(*entry);
    panel_.ComboBoxHedge2->Tag = 0;
    panel_.XPButton1032->SetEnabled(true);
    panel_.XPButton1033->SetEnabled(true);
    panel_.OrderContract = instrument;
    const bool open = panel_.ComboBoxOffset->ItemIndex() == OpenItem();
    if (sender) {
      XPButton1002Click();
      panel_.FillOrderPrice(instrument, nullptr);
      panel_.Label1005->SetCaption("");
      if (open) panel_.Host().RequestMaxVolume('0');
      else panel_.UpdateOrderHint();
    } else {
      panel_.XPEdit1002->SetText("");
      panel_.FillOrderPrice(instrument, nullptr);
      panel_.Label1005->SetCaption("");
      if (!open) panel_.UpdateOrderHint();
    }
    if (Prefs.SyncContract) panel_.Host().ShowContract(instrument);
    // Comes last because it reads the hedge choice set above.
    SetDefaultOrderVolume(2);
  }
  // Outside the comparison, so the position row is revealed for an unchanged contract too. Without
  // the hook it is revealed by default.
  if (!Hooks.positionsByContract || Hooks.positionsByContract()) panel_.Host().RevealPositionRow(instrument);
}
