// The fast order panel: its controls, the slot captions and colours, the
// order and query buttons, the steps of volume and tick numbers, and the
// one-click layout.
#include "tradelists/FastOrderPanel.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/CommonCalculator.h"
#include "marketdata/StockLookup.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinTime.h"
#include "trading/Shortcuts.h"
#include "trading/TradeCommon.h"
#include "trading/TradeEvents.h"
#include "trading/TradeLists.h"
#include "trading/TraderApi.h"
#include "trading/TradingPanel.h"
#include "trading/TradingPrefs.h"

namespace {

// Creates a control and places it in its parent. A null caption leaves the control's own caption
// alone, as for edits and boxes.
template <class T>
T *Make(TWinControl *parent, const char *caption, int left, int top, int width, int height) {
  T *c = new T(parent);
  c->SetParent(parent);
  c->SetBounds(left, top, width, height);
  if (caption) c->SetCaption(caption);
  return c;
}

// An existing control moved into the row.
template <class T>
T *Move(TWinControl *control, TWinControl *parent, int left, int top, int width, int height) {
  // The cast gives null for a missing control as well as for one of another type; either way a new
  // one is made. The result may therefore differ from the pointer passed in, and the constructor
  // writes it back to the trading panel.
  T *c = dynamic_cast<T *>(control);
  if (!c) c = new T(parent);
  c->SetParent(parent);
  c->SetBounds(left, top, width, height);
  return c;
}

// Text without leading digits gives 0, and large values are clamped to plus or minus 2147483647:
// "99999999999" becomes 2147483647.
int32_t Number(const std::string &text) {
  const long v = std::strtol(text.c_str(), nullptr, 10);
  return v > 2147483647L ? 2147483647 : v < -2147483647L ? -2147483647 : static_cast<int32_t>(v);
}

// The result of the lookup is not looked at: both outputs start at 0, so a slot that it does not
// fill reads as having no key.
char SlotKey(uint8_t slot) {
  char key = 0;
  int32_t amount = 0;
  FindOptionShortcut(slot, &key, &amount);
  return key;
}

int32_t SlotNumber(uint8_t slot) {
  char key = 0;
  int32_t amount = 0;
  FindOptionShortcut(slot, &key, &amount);
  return amount;
}

// Without a key the text is empty, not a string holding a zero character, so that the label goes
// blank.
std::string KeyText(uint8_t slot) {
  const char key = SlotKey(slot);
  return key ? std::string(1, key) : std::string();
}

// Both slots of a row get the number; the file is saved at once.
void StoreRow(uint8_t first, uint8_t second, int32_t number) {
  // A shortcut is stored as key and number together, so each slot's present key is read and passed
  // back; only the number changes.
  SetOptionShortcut(first, SlotKey(first), number);
  SetOptionShortcut(second, SlotKey(second), number);
}

// Null stands for no table, no text or an unknown contract, and the callers stop on it. The text
// is cut to 31 characters before the lookup.
const CContractInfo *TableEntry(const std::string &text) {
  if (!ContractTable || text.empty()) return nullptr;
  return FindContractInfo(text.substr(0, 31).c_str());
}

}  // namespace

// For slot 0 with key B and the word "买入" the result is "B.买入".
std::string FastItemText(uint8_t slot, const char *word) {
  const char key = SlotKey(slot);
  if (!key) return word;
  return std::string(1, key) + "." + word;
}

// Values other than 0 and 1 share the third colour, unlike ButtonBackground, which knows only 1
// and 2 and gives none for the rest.
uint32_t FastOrderPanel::PanelColour(int orderColor) {
  return orderColor == 0 ? 0xFFFFFF : orderColor == 1 ? 15652557 : 12763587;
}

uint32_t FastOrderPanel::ButtonBackground(int orderColor, bool pressed) {
  if (orderColor == 1) return pressed ? 15983324 : 16379884;
  if (orderColor == 2) return pressed ? 13816275 : 14145240;
  return 0xFFFFFFFF;
}

// Builds the three strips on PanelF22, which must exist already, taking over the trading panel's
// controls where it has them. The order matters at the end: the pointers are handed back to the
// panel, the handlers attached, and the captions filled last, when the edits, labels and boxes
// they go to exist.
FastOrderPanel::FastOrderPanel(TradingPanel &panel, TradingPanelHost &host) : panel_(panel), host_(host) {
  TWinControl *area = panel.PanelF22;
  PanelF24 = Make<TPanel>(area, nullptr, 0, 0, 681, 44);
  PanelF24->BevelOuter = bvNone;
  LabelF48 = Make<TLabel>(PanelF24, "商品:", 4, 6, 30, 14);
  XPComboBoxF1 = Move<TComboBox>(panel.XPComboBoxF1, PanelF24, 36, 2, 90, 20);
  XPComboBoxF9 = Move<TComboBox>(panel.XPComboBoxF9, PanelF24, 130, 2, 70, 20);
  XPComboBoxF10 = Make<TComboBox>(PanelF24, nullptr, 204, 2, 70, 20);
  XPComboBoxF10->SetStyle(csDropDownList);
  LabelF51 = Make<TLabel>(PanelF24, "价格:", 280, 6, 30, 14);
  XPPriceEditF7 = Move<TEdit>(panel.XPPriceEditF7, PanelF24, 312, 2, 70, 20);
  XPUpDownF12 = Make<TUpDown>(PanelF24, nullptr, 382, 2, 16, 20);
  LabelF52 = Make<TLabel>(PanelF24, "数量:", 402, 6, 30, 14);
  XPEditF19 = Move<TEdit>(panel.XPEditF19, PanelF24, 434, 2, 50, 20);
  // An edit taken over from the trading panel may hold a volume already; only an empty one gets 1.
  if (XPEditF19->Text().empty()) XPEditF19->SetText("1");
  XPUpDownF13 = Make<TUpDown>(PanelF24, nullptr, 484, 2, 16, 20);
  XPButtonF53 = Make<TButton>(PanelF24, "下单", 504, 1, 50, 22);
  XPCheckBoxF4 = Make<TCheckBox>(PanelF24, "屏蔽行情快捷键", 560, 2, 118, 18);
  XPCheckBoxF5 = Make<TCheckBox>(PanelF24, "一键下单", 560, 22, 118, 18);

  PanelF25 = Make<TPanel>(area, nullptr, 0, 0, 330, 44);
  PanelF25->BevelOuter = bvNone;
  PanelF25->SetVisible(false);
  Make<TLabel>(PanelF25, "卖价 买进", 4, 4, 56, 14);
  // Each row shares one tick number between two slots: XPEditF20 with keys in LabelF57 (slot 5)
  // and LabelF60 (slot 7), XPEditF21 with keys in LabelF58 (slot 6) and LabelF59 (slot 8). Note
  // that LabelF59 and LabelF60 run against the slot order.
  LabelF57 = Make<TLabel>(PanelF25, nullptr, 62, 4, 16, 14);
  Make<TLabel>(PanelF25, "买价 卖出", 82, 4, 56, 14);
  LabelF60 = Make<TLabel>(PanelF25, nullptr, 140, 4, 16, 14);
  LabelF83 = Make<TLabel>(PanelF25, "超价点数", 160, 4, 52, 14);
  XPEditF20 = Make<TEdit>(PanelF25, nullptr, 214, 2, 40, 20);
  XPUpDownF14 = Make<TUpDown>(PanelF25, nullptr, 254, 2, 16, 20);
  Make<TLabel>(PanelF25, "买价 买进", 4, 26, 56, 14);
  LabelF58 = Make<TLabel>(PanelF25, nullptr, 62, 26, 16, 14);
  Make<TLabel>(PanelF25, "卖价 卖出", 82, 26, 56, 14);
  LabelF59 = Make<TLabel>(PanelF25, nullptr, 140, 26, 16, 14);
  LabelF84 = Make<TLabel>(PanelF25, "超价点数", 160, 26, 52, 14);
  XPEditF21 = Make<TEdit>(PanelF25, nullptr, 214, 24, 40, 20);
  XPUpDownF15 = Make<TUpDown>(PanelF25, nullptr, 254, 24, 16, 20);

  PanelF29 = Make<TPanel>(area, nullptr, 0, 44, 681, 16);
  PanelF29->BevelOuter = bvNone;
  LabelF61 = Make<TLabel>(PanelF29, "可用资金:", 4, 1, 56, 14);
  // The two value labels belong to the trading panel and may be absent; they are only moved here,
  // never created.
  if (panel.LabelF65) {
    panel.LabelF65->SetParent(PanelF29);
    panel.LabelF65->SetBounds(62, 1, 90, 14);
  }
  LabelF62 = Make<TLabel>(PanelF29, "可    开:", 160, 1, 56, 14);
  if (panel.LabelF66) {
    panel.LabelF66->SetParent(PanelF29);
    panel.LabelF66->SetBounds(218, 1, 60, 14);
  }
  XPButtonF54 = Make<TButton>(PanelF29, "查询", 284, 0, 40, 16);
  XPButtonF55 = Make<TButton>(PanelF29, "锁系统", 330, 0, 50, 16);
  XPButtonF55->SetVisible(false);

  // The trading area's seats of the fast panel.
  panel.XPComboBoxF1 = XPComboBoxF1;
  // Move may have made new controls, and others exist only since this constructor, so the trading
  // panel's pointers are set to the ones now in use.
  panel.XPComboBoxF9 = XPComboBoxF9;
  panel.XPComboBoxF10 = XPComboBoxF10;
  panel.XPPriceEditF7 = XPPriceEditF7;
  panel.XPEditF19 = XPEditF19;
  panel.PanelF24 = PanelF24;
  panel.XPButtonF53 = XPButtonF53;
  panel.XPButtonF54 = XPButtonF54;
  panel.XPButtonF55 = XPButtonF55;
  panel.XPUpDownF13 = XPUpDownF13;
  panel.XPCheckBoxF4 = XPCheckBoxF4;

  // The handlers hold this, so the object has to stay alive and in place as long as its controls
  // can raise events.
  XPButtonF53->OnClick = [this](TObject *) { XPButtonF53Click(); };
  XPButtonF54->OnClick = [this](TObject *sender) { XPButtonF54Click(sender); };
  // The three up-downs share one handler; u is captured by value so that each passes itself and
  // the handler can find its edit.
  for (TUpDown *u : {XPUpDownF13, XPUpDownF14, XPUpDownF15})
    u->OnChangingEx = [this, u](TObject *, bool &allow, int, TUpDownDirection direction) {
      allow = false;  // the edit moves, never the up-down itself
      XPUpDownF14ChangingEx(u, direction == updUp ? 1 : -1);
    };
  XPUpDownF12->OnChangingEx = [this](TObject *, bool &allow, int, TUpDownDirection direction) {
    allow = false;
    // The price step is left to the trading panel; the other up-downs are handled in this class.
    panel_.XPUpDownF12ChangingEx(direction, direction == updUp ? 1 : -1);
  };
  for (TEdit *e : {XPEditF20, XPEditF21}) e->OnChange = [this, e](TObject *) { XPEditF20Change(e); };
  for (TLabel *l : {LabelF83, LabelF84}) l->OnDblClick = [this, l](TObject *) { LabelF83DblClick(l); };
  XPCheckBoxF5->OnClick = [this](TObject *) { XPCheckBoxF5Click(); };
  XPCheckBoxF4->OnClick = [this](TObject *) {
    // CanFocus is asked first because the one-click mode disables the contract box, and a disabled
    // control cannot take the focus.
    if (XPComboBoxF1->CanFocus()) XPComboBoxF1->SetFocus();
  };
  for (TButton *b : {XPButtonF53, XPButtonF54, XPButtonF55}) {
    // Tag marks the button as held down, the state that ButtonBackground takes as pressed. Only
    // the left button sets it, while the release of any button clears it.
    b->OnMouseDown = [b](TObject *, TMouseButton button, TShiftState, int, int) {
      if (button == mbLeft) b->Tag = 1;
    };
    b->OnMouseUp = [b](TObject *, TMouseButton, TShiftState, int, int) { b->Tag = 0; };
  }
  UpdateFastOrderCaptions();
}

// Can be called again whenever the shortcuts or the colour preference change. Slots 7 and 8 need
// no edits of their own, since StoreRow gives each row's two slots the same number.
void FastOrderPanel::UpdateFastOrderCaptions() {
  // Writing the edits raises their change event; without the flag XPEditF20Change would store the
  // numbers just read back into the shortcuts.
  loadingCaptions_ = true;
  XPEditF20->SetText(std::to_string(SlotNumber(5)));
  XPEditF21->SetText(std::to_string(SlotNumber(6)));
  loadingCaptions_ = false;
  LabelF57->SetCaption(KeyText(5));
  LabelF58->SetCaption(KeyText(6));
  LabelF60->SetCaption(KeyText(7));
  LabelF59->SetCaption(KeyText(8));
  const TColor colour = static_cast<TColor>(PanelColour(Prefs.OrderColor));
  for (TPanel *p : {PanelF24, PanelF25, PanelF29}) p->SetColor(colour);
  struct Items {
    TComboBox *box;
    std::initializer_list<std::pair<uint8_t, const char *>> slots;
  };
  // The item order is relied on by position elsewhere: XPButtonF53Click takes direction item 1 as
  // a sale and the offset items 0, 1 and 2 as listed here, although their slots run 2, 4, 3.
  for (const Items &items : {Items{XPComboBoxF9, {{0, "买入"}, {1, "卖出"}}},
                             Items{XPComboBoxF10, {{2, "订立"}, {4, "转今"}, {3, "转让"}}}}) {
    // Clearing the list loses the choice, so it is kept by index and put back. On the first fill
    // there is none (-1), and item 0 is taken.
    const int chosen = items.box->ItemIndex();
    items.box->Items()->Clear();
    for (const auto &[slot, word] : items.slots) items.box->Items()->Add(FastItemText(slot, word));
    items.box->SetItemIndex(chosen >= 0 && chosen < items.box->Items()->Count() ? chosen : 0);
  }
}

std::string FastOrderPanel::QuotePrice(bool ask) const {
  const STKINFO *info = GetStockInfo(panel_.OrderContract);
  // The real-time data is asked for only when the instrument is known; with either missing the
  // text is empty, which strtod later reads as 0.
  const STKREAL *real = info ? GetStockRealData(panel_.OrderContract) : nullptr;
  if (!info || !real) return "";
  const int32_t value = CommonCalculator::ValidOrZero(ask ? real->ask[0].price : real->bid[0].price);
  // A scale of 0 would divide by zero and counts as 1. A raw price of 352040 with scale 100 and 1
  // decimal gives "3520.4".
  const double divisor = info->priceScale ? info->priceScale : 1;
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", info->decimals > 8 ? 8 : info->decimals, value / divisor);
  return text;
}

// Sends the order straight from the row's controls. An unknown contract or a plug-in without
// OrderInsert ends it silently; a bad price or a refused order is told in a box.
void FastOrderPanel::XPButtonF53Click() {
  const CContractInfo *entry = TableEntry(XPComboBoxF1->Text());
  if (!entry || !TraderApi.OrderInsert) return;
  const int offsetItem = XPComboBoxF10->ItemIndex();
  // Offset item 0 is sent as '0', item 2 as '1' and the rest as '3', following the order "订立",
  // "转今", "转让" of the box.
  const char offset = offsetItem == 0 ? '0' : offsetItem == 2 ? '1' : '3';
  const bool sell = XPComboBoxF9->ItemIndex() == 1;
  char *end = nullptr;
  const std::string priceText = XPPriceEditF7->Text();
  double price = std::strtod(priceText.c_str(), &end);
  if (end == priceText.c_str()) price = 0;
  // An empty or zero price would go out as a limit order at 0.
  if (!(price > 0.0001)) {
    MessageBoxA(host_.MainWindow(), "请填入正确的价格。", "提示", MB_ICONWARNING);
    return;
  }
  char error[1024] = {};
  const int32_t result = TraderApi.OrderInsert(entry->ContractId, entry->ExchangeId, price, Number(XPEditF19->Text()),
                                               sell ? '1' : '0', offset, HedgeCharacter, '2', nullptr, error);
  if (result != 0) {
    // The plug-in writes the error text into this buffer; the last byte is forced to zero so that
    // the box gets a terminated string.
    error[sizeof error - 1] = 0;
    MessageBoxA(host_.MainWindow(), error, "下单出错", MB_ICONERROR);
  }
  // Preference 1 takes the order's own side, ask for a sale and bid for a purchase; any other
  // value takes the opposite side, bid for a sale and ask for a purchase. This and the offset
  // reset run after a refused order too.
  if (Prefs.ResetToNow) XPPriceEditF7->SetText(QuotePrice(Prefs.DefaultPrice == 1 ? sell : !sell));
  if (Prefs.ResetToOpen) XPComboBoxF10->SetItemIndex(0);
}

// Asks for the openable volume, so it runs only while the offset is item 0, "订立". A null sender
// skips the interval check and keeps the price and failure boxes away.
void FastOrderPanel::XPButtonF54Click(TObject *sender) {
  if (XPComboBoxF10->ItemIndex() != 0) return;
  const std::string contract = XPComboBoxF1->Text();
  if (contract.empty()) return;
  const uint32_t now = GetTickCount();
  // A negative setting becomes 0, and since no unsigned difference is below 0, the throttle is
  // then off.
  const uint32_t interval = panel_.QueryInterval > 0 ? static_cast<uint32_t>(panel_.QueryInterval) : 0;
  // Only a repeat for the same contract has to wait; another contract is asked at once. The
  // unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 it is 512
  // ms.
  if (sender && queried_ && contract == queryContract_ && now - queryTick_ < interval) {
    char text[64];
    std::snprintf(text, sizeof text, "两次查询之间应间隔 %u 秒。", interval / 1000);
    MessageBoxA(host_.MainWindow(), text, "提示", MB_ICONWARNING);
    host_.ClickTradeArea();
    return;
  }
  // Remembered before the contract and price are checked, so a query that ends early below, or a
  // quiet one, starts the interval as well.
  queried_ = true;
  queryTick_ = now;
  queryContract_ = contract;
  const CContractInfo *entry = TableEntry(contract);
  if (!entry) return;
  char *end = nullptr;
  const std::string priceText = XPPriceEditF7->Text();
  double price = std::strtod(priceText.c_str(), &end);
  // Without a usable typed price the first ask of the quote steps in; if there is no quote either,
  // the price is 0 and the next test stops the query.
  if (end == priceText.c_str() || !(price > 0.0001)) price = std::strtod(QuotePrice(true).c_str(), nullptr);
  if (!(price > 0.0001)) {
    if (sender) MessageBoxA(host_.MainWindow(), "请填入正确的价格。", "提示", MB_ICONWARNING);
    return;
  }
  if (!TraderApi.QueryMaxOrderVolume) return;
  const int32_t result =
      TraderApi.QueryMaxOrderVolume(entry->ContractId, entry->ExchangeId, price, '1', '0', HedgeCharacter);
  if (result == 0) {
    // Once the request is accepted, the old figures are blanked so that they are not taken for the
    // answer to the new one.
    for (TLabel *label : {panel_.LabelF65, panel_.LabelF66})
      if (label) label->SetCaption("");
  } else if (sender) {
    char text[64];
    std::snprintf(text, sizeof text, "查询可开数量失败 (%i) ", result);
    MessageBoxA(host_.MainWindow(), text, "提示", MB_ICONWARNING);
  }
}

// Steps the edit that belongs to the up-down: volume, first row or second row.
void FastOrderPanel::XPUpDownF14ChangingEx(TUpDown *upDown, int delta) {
  TEdit *edit = upDown == XPUpDownF13 ? XPEditF19 : upDown == XPUpDownF14 ? XPEditF20 : XPEditF21;
  // Counted in 64 bits so that a step up from 2147483647 cannot overflow before the clamp. The
  // volume stops at 1, while the tick numbers may fall below zero.
  int64_t n = static_cast<int64_t>(Number(edit->Text())) + delta;
  if (upDown == XPUpDownF13 && n < 1) n = 1;
  if (n > 2147483647) n = 2147483647;
  if (n < -2147483647) n = -2147483647;
  // The flag keeps the change event from storing the number, which is done once, explicitly,
  // below.
  loadingCaptions_ = true;
  edit->SetText(std::to_string(n));
  loadingCaptions_ = false;
  if (upDown == XPUpDownF14) StoreRow(5, 7, static_cast<int32_t>(n));
  if (upDown == XPUpDownF15) StoreRow(6, 8, static_cast<int32_t>(n));
}

// Runs on each change of the text, so unfinished input is stored too: a lone "-" counts as 0 until
// a digit follows.
void FastOrderPanel::XPEditF20Change(TEdit *edit) {
  if (loadingCaptions_) return;
  if (edit == XPEditF20) StoreRow(5, 7, Number(edit->Text()));
  if (edit == XPEditF21) StoreRow(6, 8, Number(edit->Text()));
}

// Stores the 0 first, then shows it with the change event held back, so that the row is not stored
// twice.
void FastOrderPanel::LabelF83DblClick(TLabel *label) {
  const bool first = label == LabelF83;
  StoreRow(first ? 5 : 6, first ? 7 : 8, 0);
  loadingCaptions_ = true;
  (first ? XPEditF20 : XPEditF21)->SetText("0");
  loadingCaptions_ = false;
}

void FastOrderPanel::LayOutRow(bool oneClick) {
  if (oneClick) {
    // Volume and the check boxes move to where the direction box was.
    const int x = XPComboBoxF9->Left();
    LabelF52->SetLeft(x);
    XPEditF19->SetLeft(x + 32);
    XPUpDownF13->SetLeft(x + 82);
    XPCheckBoxF4->SetLeft(x + 102);
    XPCheckBoxF5->SetLeft(x + 102);
    PanelF24->SetWidth(XPCheckBoxF4->Left() + XPCheckBoxF4->Width() + 5);
    PanelF25->SetBounds(PanelF24->Left() + PanelF24->Width(), PanelF24->Top(), PanelF25->Width(), PanelF24->Height());
    return;
  }
  // These positions repeat the bounds given in the constructor; a change there has to be made here
  // as well, or the row shifts after leaving the one-click mode.
  LabelF52->SetLeft(402);
  XPEditF19->SetLeft(434);
  XPUpDownF13->SetLeft(484);
  XPCheckBoxF4->SetLeft(560);
  XPCheckBoxF5->SetLeft(560);
  PanelF24->SetWidth(681);
}

// Switches between the order row and the one-click table. XPCheckBoxF5 itself stays enabled and
// visible in both, as it is the way back.
void FastOrderPanel::XPCheckBoxF5Click() {
  const bool oneClick = XPCheckBoxF5->Checked();
  if (oneClick) {
    XPCheckBoxF4->SetChecked(true);
    for (TWinControl *c : std::initializer_list<TWinControl *>{XPComboBoxF1, XPComboBoxF9, XPComboBoxF10, XPPriceEditF7,
                                                               XPEditF19, XPEditF20, XPEditF21, XPCheckBoxF4})
      c->SetEnabled(false);
    // The key labels are read anew on entry, so that they show the shortcuts' present keys.
    LabelF57->SetCaption(KeyText(5));
    LabelF58->SetCaption(KeyText(6));
    LabelF60->SetCaption(KeyText(7));
    LabelF59->SetCaption(KeyText(8));
  } else {
    for (TWinControl *c :
         std::initializer_list<TWinControl *>{XPComboBoxF1, XPComboBoxF9, XPComboBoxF10, XPEditF19, XPCheckBoxF4})
      c->SetEnabled(true);
  }
  // The controls for a single order and the table are shown in turn, never together; LayOutRow
  // then closes the gap or restores it.
  for (TWinControl *c : std::initializer_list<TWinControl *>{XPComboBoxF9, XPComboBoxF10, XPPriceEditF7, XPUpDownF12,
                                                             XPButtonF53})
    c->SetVisible(!oneClick);
  PanelF25->SetVisible(oneClick);
  LayOutRow(oneClick);
  // Has to come after the enabling above, since CanFocus is false for a box that is still
  // disabled.
  if (!oneClick && XPComboBoxF1->CanFocus()) XPComboBoxF1->SetFocus();
}
