/*
 * Runs the modal dialog that creates or edits one condition order, from filling the controls to
 * storing the record. InitNewOrder or LoadOrder fills the form before it is shown, the control
 * handlers keep dependent controls and the summary line in step, and XPButton1Click turns the form
 * into a record through BuildRecord, checks it and writes it to ConditionOrders. The contract in
 * entry_ decides the price format and tick, and modifying_ tells an edit (0 or more) from a new
 * order (-1). Some state lives in the controls themselves: XPButton3's Tag holds the expanded
 * layout, and the visibility of XPCheckBox8 tells whether the timed cancel row applies. Saving the
 * list to storage is left to the callers of the modal functions.
 */
#include "autoorders/ConditionOrderDialog.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "autoorders/ConditionOrders.h"
#include "autoorders/StopOrder.h"
#include "autoorders/TradeLog.h"
#include "foundation/CTime32.h"
#include "foundation/CommonCalculator.h"
#include "marketdata/StockLookup.h"
#include "platform/win/WinCtlStd.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinProfile.h"
#include "platform/win/WinTime.h"
#include "trading/TradeCommon.h"
#include "trading/TradeEvents.h"
#include "trading/TradingPrefs.h"
#include "tradelists/OrderEntry.h"

namespace {

// The dialog now inside ShowModal, or null. It points at a stack object, so ShowModalDialog must
// put the earlier value back before that object goes away.
TSetConditionOrderDlg *g_open = nullptr;

// The number typed, 0 for anything that is not a finite number of a sane
// size.
double Number(const std::string &text) {
  // strtod stops at the first character it cannot use, so "12abc" reads as 12, while a price word
  // or an empty text reads as 0.
  const double v = std::strtod(text.c_str(), nullptr);
  return std::isfinite(v) && std::fabs(v) < 1e12 ? v : 0;
}

// A whole number typed, clamped to the range.
int32_t Whole(const std::string &text, int32_t low, int32_t high) {
  // Text without digits reads as 0 and is then clamped, so an empty box with the range 1 to 6
  // gives 1. strtoll saturates on overflow, so a huge number ends at the high bound.
  const long long v = std::strtoll(text.c_str(), nullptr, 10);
  return static_cast<int32_t>(std::clamp<long long>(v, low, high));
}

bool IsPriceWord(const std::string &t) { return t == "对手价" || t == "挂单价" || t == "涨停价" || t == "跌停价"; }

const char *DefaultPriceWord() { return Prefs.DefaultPrice != 0 ? "挂单价" : "对手价"; }

std::string ConsignFile() { return InvestorFile("Consign.ini"); }

// Reads the shared setting first and passes it as the fallback for the investor's own file, so a
// personal entry wins and a missing one inherits. The result is used as an item index of
// XPComboBox3, so values other than 1 become 0.
int ExpiryDefault() {
  const int shared = static_cast<int>(GetPrivateProfileIntA("Script", "COExpiredDefault", 0, "..\\cfg\\Consign.ini"));
  const std::string mine = ConsignFile();
  const int v = mine.empty() ? shared : static_cast<int>(GetPrivateProfileIntA("Script", "COExpiredDefault", shared,
                                                                               mine.c_str()));
  return v == 1 ? 1 : 0;
}

// Without an investor file the setting is silently dropped; the shared file is never written here.
void WriteConsign(const char *section, const char *key, int value) {
  const std::string mine = ConsignFile();
  if (!mine.empty()) WritePrivateProfileStringA(section, key, std::to_string(value).c_str(), mine.c_str());
}

}  // namespace

// Falls back to 2 when there is no contract, no stock info, or a count above 8.
int TSetConditionOrderDlg::Decimals() const {
  const STKINFO *info = entry_ ? GetStockInfo(STKPTR(entry_->Key)) : nullptr;
  return info && info->decimals <= 8 ? info->decimals : 2;
}

// The result is always positive, which StepPrice and OnTickGrid need because they divide by it.
// Without a usable contract tick it is one unit of the last shown decimal, for example 0.01 for
// two decimals.
double TSetConditionOrderDlg::Tick() const {
  const double tick = entry_ ? entry_->PriceTick : 0;
  return tick > 0 && std::isfinite(tick) ? tick : std::pow(10.0, -Decimals());
}

std::string TSetConditionOrderDlg::PriceText(double value) const {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", Decimals(), value + 0.00001);
  return text;
}

// Any offset of 0 or less selects opening, 2 selects XPRadioButton5 and other values
// XPRadioButton4; BuildRecord turns these into '0', '1' and '3'. A direction above 0 means sell,
// anything else buy.
void TSetConditionOrderDlg::InitNewOrder(const CContractInfo *entry, int direction, int offset, const char *priceText,
                                         int32_t volume) {
  entry_ = entry;
  modifying_ = -1;
  XPComboBox4->SetText(entry ? entry->ContractId : "");
  (offset <= 0 ? XPRadioButton3 : offset == 2 ? XPRadioButton5 : XPRadioButton4)->SetChecked(true);
  // The handlers are called directly so that the dependent controls match the new state whether or
  // not setting a control raises its event.
  XPRadioButton3Click(nullptr);
  (direction > 0 ? XPRadioButton2 : XPRadioButton1)->SetChecked(true);
  UpdateSummary();
  XPRadioButton6->SetChecked(true);
  XPComboBox1->SetItemIndex(0);
  XPEdit2->SetText("2");
  XPComboBox2->SetItemIndex(0);
  XPPriceEdit2->SetText("");
  XPRadioButton6Click(XPRadioButton6);
  const std::string mine = ConsignFile();
  const bool advanced = !mine.empty() && GetPrivateProfileIntA("UI", "SetCO", 0, mine.c_str()) == 1;
  // XPButton3Click flips the Tag, so the opposite of the wanted state goes in: for the advanced
  // layout 0 is stored here and the click turns it into 1.
  XPButton3->Tag = advanced ? 0 : 1;
  XPButton3Click(XPButton3);
  XPEdit3->SetText(std::to_string(volume));
  XPPriceEdit1->SetText(priceText ? priceText : "");
  // Must run before CancelRowShown is asked below, because this handler shows or hides the cancel
  // row according to the price text just set.
  XPPriceEdit1Change(XPPriceEdit1);
  const bool cancelShown = Advanced() && CancelRowShown();
  // The saved expiry default counts only when the cancel row is on show in the advanced layout.
  // Otherwise item 1 is chosen, which BuildRecord stores as the current trade date.
  XPComboBox3->SetItemIndex(cancelShown ? ExpiryDefault() : 1);
  XPCheckBox8->SetChecked(cancelShown);
  XPCheckBox3->SetChecked(true);
  XPEdit14->SetText("5");
  XPCheckBox8Click(XPCheckBox8);
}

// The reverse of BuildRecord: the codes for offset, trigger kind and price kind must stay matched
// between the two. The order of steps matters too, since the price text decides whether the cancel
// row is visible before its fields are filled.
void TSetConditionOrderDlg::LoadOrder(const CContractInfo *entry, int32_t index) {
  if (index < 0 || index >= ConditionOrders.GetCount()) return;
  const ConditionOrder o = ConditionOrders.GetAt(index);
  entry_ = entry;
  modifying_ = index;
  // A copy of the order as it was opened, so that XPButton1Click can look it up again if its place
  // in the list has changed meanwhile.
  loaded_ = o;
  // The buffer is zeroed and larger than the 31 bytes copied, so the text is terminated even when
  // the field is full.
  char id[33] = {};
  std::memcpy(id, o.ContractId, 31);
  XPComboBox4->SetText(id);
  XPEdit3->SetText(std::to_string(o.Volume));
  (o.OffsetFlag == '0'   ? XPRadioButton3
                   : o.OffsetFlag == '1' ? XPRadioButton5
                   : o.OffsetFlag == '6' ? XPRadioButton10
                                         : XPRadioButton4)
      ->SetChecked(true);
  XPRadioButton3Click(nullptr);
  (o.Direction == '0' ? XPRadioButton1 : XPRadioButton2)->SetChecked(true);
  if (o.TriggerKind < 0) {
    XPRadioButton9->SetChecked(true);
  } else if (o.TriggerKind == 2) {
    XPRadioButton7->SetChecked(true);
  } else if (o.TriggerKind == 3) {
    XPRadioButton8->SetChecked(true);
    CTime32 t;
    // For a time trigger the Trigger field holds a packed time in its first bytes, not a price, so
    // it is copied out as raw bytes instead of being converted.
    std::memcpy(&t.value, &o.Trigger, sizeof t.value);
    TDateTime at = 0;
    // Only the time of day is taken from the order and set on today's date. A time that cannot be
    // encoded leaves the picker as it was.
    if (TryEncodeTime(static_cast<int>(t.Hour()), static_cast<int>(t.Minute()), static_cast<int>(t.Second()), 0, at))
      DateTimePicker1->SetDateTime(::Date() + at);
  } else {
    XPRadioButton6->SetChecked(true);
    XPComboBox2->SetItemIndex(o.TriggerKind == 1 ? 1 : 0);
  }
  XPComboBox1->SetItemIndex(o.PriceSource <= 2 ? o.PriceSource : 0);
  XPEdit2->SetText(std::to_string(std::clamp<int>(o.TickCount, 1, 6)));
  // Only kinds 0 and 1 keep a price in Trigger; printing it for a time trigger would show the
  // packed bytes as a number.
  XPPriceEdit2->SetText(o.TriggerKind == 0 || o.TriggerKind == 1 ? PriceText(o.Trigger) : "");
  XPRadioButton6Click(nullptr);
  // The layout follows the order, not the saved preference, so an order with a stop, a profit
  // price, a time limit or an expiry opens with the advanced part expanded.
  const bool advanced = PriceSet(o.StopPrice) || PriceSet(o.ProfitPrice) || o.TimeLimit > 0 || o.ExpiryDate != 0;
  XPButton3->Tag = advanced ? 0 : 1;
  XPButton3Click(XPButton3);
  XPComboBox3->SetItemIndex(o.ExpiryDate != 0 ? 1 : 0);
  // Kind 2 is a typed price and the four words stand for kinds 1, 3, 5 and 6. Any other kind
  // leaves the box empty.
  const char *word = o.PriceKind == 1 ? "对手价" : o.PriceKind == 3 ? "挂单价" : o.PriceKind == 5 ? "涨停价"
                     : o.PriceKind == 6                                                  ? "跌停价"
                                                                                         : "";
  XPPriceEdit1->SetText(o.PriceKind == 2 ? PriceText(o.OrderPrice) : word);
  XPPriceEdit1Change(XPPriceEdit1);
  if (CancelRowShown()) {
    XPCheckBox8->SetChecked(o.TimeLimit > 0);
    XPCheckBox3->SetChecked(o.Reorder != 0);
    // BuildRecord stores -1 when there is no time limit, so values below 1 show the starting value
    // 5 instead.
    XPEdit14->SetText(std::to_string(o.TimeLimit < 1 ? 5 : o.TimeLimit));
  }
  XPCheckBox8Click(XPCheckBox8);
  const bool stop = PriceSet(o.StopPrice);
  XPPriceEdit3->SetText(stop ? PriceText(o.StopPrice) : "");
  // A trailing distance is shown only together with a stop, the same pairing that XPButton1Click
  // insists on.
  XPPriceEdit4->SetText(stop && PriceSet(o.TrailDistance) ? PriceText(o.TrailDistance) : "");
  XPPriceEdit5->SetText(PriceSet(o.ProfitPrice) ? PriceText(o.ProfitPrice) : "");
}

void TSetConditionOrderDlg::XPButton3Click(TObject *) {
  XPButton3->Tag = XPButton3->Tag == 1 ? 0 : 1;
  LayOut();
}

// Stop, trailing and profit fields belong to opening orders only. Hiding them does not clear their
// text, but BuildRecord ignores it for the other offsets.
void TSetConditionOrderDlg::XPRadioButton3Click(TObject *) {
  const bool open = XPRadioButton3->Checked();
  for (TControl *c : std::initializer_list<TControl *>{LabelStop, XPPriceEdit3, XPUpDownP3, LabelTrail, XPPriceEdit4,
                                                       XPUpDownP4, LabelProfit, XPPriceEdit5, XPUpDownP5})
    c->SetVisible(open);
}

// The price condition controls are live only for the price trigger and the time picker only for
// the time trigger. The sender is not used, so callers may pass null.
void TSetConditionOrderDlg::XPRadioButton6Click(TObject *) {
  const bool price = XPRadioButton6->Checked();
  for (TControl *c : std::initializer_list<TControl *>{XPComboBox1, LabelTicks1, XPEdit2, XPUpDown2, LabelTicks2,
                                                       XPComboBox2, XPPriceEdit2, XPUpDownP2})
    c->SetEnabled(price);
  DateTimePicker1->SetEnabled(XPRadioButton8->Checked());
}

void TSetConditionOrderDlg::XPCheckBox8Click(TObject *) {
  const bool on = XPCheckBox8->Checked();
  for (TControl *c : std::initializer_list<TControl *>{XPEdit14, XPUpDown14, XPCheckBox3, Label40}) c->SetEnabled(on);
}

// The visibility set by ShowCancelRow is itself the state; no separate flag is kept.
bool TSetConditionOrderDlg::CancelRowShown() const { return XPCheckBox8->Visible(); }

void TSetConditionOrderDlg::ShowCancelRow(bool on) {
  for (TControl *c : std::initializer_list<TControl *>{XPCheckBox8, XPCheckBox3, XPEdit14, XPUpDown14, Label40})
    c->SetVisible(on);
}

void TSetConditionOrderDlg::XPPriceEdit1Click(TObject *) {
  XPListBox1->SetVisible(true);
  XPListBox1->BringToFront();
}

// Index 0, no selection and an index out of range all give the first word.
void TSetConditionOrderDlg::XPListBox1Click(TObject *) {
  static const char *const kWords[] = {"对手价", "挂单价", "涨停价", "跌停价"};
  const int i = XPListBox1->ItemIndex();
  XPPriceEdit1->SetText(i >= 1 && i <= 3 ? kWords[i] : kWords[0]);
  XPPriceEdit1Change(XPPriceEdit1);
  XPListBox1->SetVisible(false);
}

// The cancel row is offered only for the two words that BuildRecord stores as kinds 1 and 3, the
// only kinds for which it reads a time limit.
void TSetConditionOrderDlg::XPPriceEdit1Change(TObject *) {
  XPListBox1->SetVisible(false);
  const std::string t = XPPriceEdit1->Text();
  ShowCancelRow(t == "对手价" || t == "挂单价");
  UpdateSummary();
}

void TSetConditionOrderDlg::XPPriceEdit1Exit(TObject *) {
  // Focus may be leaving for the list itself; hiding it then would take it away before the click
  // on an item arrives.
  if (!XPListBox1->Focused()) XPListBox1->SetVisible(false);
  const std::string t = XPPriceEdit1->Text();
  // Text that is neither a price word nor a set price, such as an empty box or letters, is
  // replaced by the default word from the preferences.
  if (!IsPriceWord(t) && !PriceSet(Number(t))) {
    XPPriceEdit1->SetText(DefaultPriceWord());
    XPPriceEdit1Change(XPPriceEdit1);
  }
}

void TSetConditionOrderDlg::XPEdit3Click(TObject *) {
  PanelVolumePicker1->SetVisible(true);
  PanelVolumePicker1->BringToFront();
}

void TSetConditionOrderDlg::XPEdit3Change(TObject *) {
  PanelVolumePicker1->SetVisible(false);
  UpdateSummary();
}

void TSetConditionOrderDlg::XPEdit3Exit(TObject *) {
  const HWND focus = GetFocus();
  // The picker stays open when focus has moved to one of its own buttons, so that the button's
  // click can still be handled.
  if (PanelVolumePicker1->HandleAllocated() && focus && IsChild(PanelVolumePicker1->Handle(), focus)) return;
  PanelVolumePicker1->SetVisible(false);
}

void TSetConditionOrderDlg::XPButtonVolumePickerClick(TObject *Sender) {
  // Each picker button carries its volume in its Tag.
  if (auto *b = dynamic_cast<TControl *>(Sender)) XPEdit3->SetText(std::to_string(b->Tag));
  PanelVolumePicker1->SetVisible(false);
}

void TSetConditionOrderDlg::FormMouseMove(TObject *, TShiftState, int, int) {
  XPListBox1->SetVisible(false);
  PanelVolumePicker1->SetVisible(false);
}

void TSetConditionOrderDlg::XPComboBox4DropDown(TObject *) {
  XPComboBox4->Items()->Clear();
  for (int32_t i = 0; i < ContractNames.GetCount(); ++i) XPComboBox4->Items()->Add(ContractNames.GetAt(i).Name);
  // Tag 1 marks that the list holds the names from ContractNames, not contracts. XPComboBox4Change
  // reads it to tell a chosen name from typed text.
  XPComboBox4->Tag = 1;
}

void TSetConditionOrderDlg::XPComboBox4Change(TObject *) {
  TComboBox *box = XPComboBox4;
  if (box->Tag == 1) {
    if (!ListChosenGroupContracts(box)) return;
    // Opening the list from code would raise OnDropDown, and XPComboBox4DropDown would then
    // replace the new items with the group names again. The handler is taken off for the call and
    // put back afterwards.
    auto dropDown = box->OnDropDown;
    box->OnDropDown = nullptr;
    if (box->HandleAllocated()) SendMessageA(box->Handle(), CB_SHOWDROPDOWN, TRUE, 0);
    box->OnDropDown = dropDown;
    return;
  }
  box->Tag = 0;
  // Contract ids are handled as at most 31 characters, so longer text is cut before the lookup.
  std::string text = box->Text().substr(0, 31);
  for (int32_t i = 0; !text.empty() && i < OrderShortcuts.GetCount(); ++i) {
    const ShortContractName &s = OrderShortcuts.GetAt(i);
    // The shortcut fields may fill their whole array without a terminator, hence the bounded
    // length. Matching ignores case and the first hit wins.
    const std::string key(s.ShortCode, strnlen(s.ShortCode, sizeof s.ShortCode));
    if (strcasecmp(key.c_str(), text.c_str()) != 0) continue;
    text.assign(s.ContractId, strnlen(s.ContractId, sizeof s.ContractId));
    box->SetText(text);
    // Replacing the text can move the caret, so it is put at the end to let typing go on.
    if (box->HandleAllocated()) SendMessageA(box->Handle(), CB_SETEDITSEL, 0, MAKELPARAM(text.size(), text.size()));
    break;
  }
  // Runs on each edit, so entry_ follows the text, and empty text clears it. The summary waits
  // until the box loses focus.
  entry_ = text.empty() ? nullptr : FindContractInfo(text.c_str());
}

void TSetConditionOrderDlg::XPComboBox4Exit(TObject *) { UpdateSummary(); }

void TSetConditionOrderDlg::UpdateSummary() {
  if (!entry_) {
    Label2->SetCaption("指定的商品不可交易");
    return;
  }
  char text[160];
  // The precisions bound both strings, so a long typed price cannot crowd out the volume.
  std::snprintf(text, sizeof text, "%.31s，价格 %.15s，数量 %i", entry_->ContractId, XPPriceEdit1->Text().c_str(),
                Whole(XPEdit3->Text(), INT32_MIN, INT32_MAX));
  Label2->SetCaption(text);
}

TEdit *TSetConditionOrderDlg::FocusedPriceEdit() const {
  for (TEdit *e : {static_cast<TEdit *>(XPPriceEdit1), static_cast<TEdit *>(XPPriceEdit2),
                   static_cast<TEdit *>(XPPriceEdit3), static_cast<TEdit *>(XPPriceEdit4),
                   static_cast<TEdit *>(XPPriceEdit5)})
    if (e->Focused()) return e;
  return nullptr;
}

// One handler serves all five price spinners and finds the edit box by the sender. The spinner's
// own change is refused because StepPrice computes the new value from the text.
void TSetConditionOrderDlg::XPUpDownP3ChangingEx(TObject *Sender, bool &AllowChange, int, TUpDownDirection Direction) {
  AllowChange = false;
  TEdit *edit = Sender == XPUpDownP1   ? static_cast<TEdit *>(XPPriceEdit1)
                : Sender == XPUpDownP2 ? static_cast<TEdit *>(XPPriceEdit2)
                : Sender == XPUpDownP3 ? static_cast<TEdit *>(XPPriceEdit3)
                : Sender == XPUpDownP4 ? static_cast<TEdit *>(XPPriceEdit4)
                : Sender == XPUpDownP5 ? static_cast<TEdit *>(XPPriceEdit5)
                                       : nullptr;
  if (edit && Direction != updNone) StepPrice(edit, Direction == updUp);
}

// Moves the price one tick and puts it on the tick grid. The trailing box is a distance, not a
// price, so it never starts from the market quote.
void TSetConditionOrderDlg::StepPrice(TEdit *editor, bool up) {
  const double tick = Tick();
  double value = Number(editor->Text());
  if (value <= kPriceSet && editor != XPPriceEdit4 && entry_) {
    const STKPTR key(entry_->Key);
    const STKINFO *info = GetStockInfo(key);
    const STKREAL *real = GetStockRealData(key);
    // A missing or zero price scale counts as 1, which avoids a division by zero.
    const double scale = info && info->priceScale ? info->priceScale : 1.0;
    const double bid = real ? CommonCalculator::ValidOrZero(real->bid[0].price) / scale : 0;
    const double ask = real ? CommonCalculator::ValidOrZero(real->ask[0].price) / scale : 0;
    // The start value is set one tick short so that the step below lands on the quote itself. With
    // ask 101 and tick 1, up starts from 100 and shows 101; down lands on the bid. If one side is
    // missing the other is used.
    if (up) value = ask != 0 ? ask - tick : bid != 0 ? bid - tick : 0;
    else value = bid != 0 ? bid + tick : ask != 0 ? ask + tick : 0;
  }
  // Truncation brings an off-grid price onto a multiple: 10.3 up with tick 0.2 gives 10.5 / 0.2 =
  // 52.5, so 52 steps and 10.4. The small addend keeps a quotient such as 0.7 / 0.1, which comes
  // out just below 7, from losing a step.
  const double steps = std::trunc((up ? value + tick : value - tick) / tick + 0.000001);
  value = std::clamp(steps, -1e12, 1e12) * tick;
  if (value < 0) value = 0;
  editor->SetText(PriceText(value));
  editor->SetFocus();
}

void TSetConditionOrderDlg::Label46Click(TObject *) {
  if (ConditionDialogHelp) {
    ConditionDialogHelp(Handle());
    return;
  }
  MessageBoxA(Handle(), "无法启动浏览器。  ", "错误", MB_ICONERROR | MB_TOPMOST);
}

// Reads the form into a record without checking it; XPButton1Click does the checks.
ConditionOrder TSetConditionOrderDlg::BuildRecord() const {
  ConditionOrder o;
  // Fields not set below stay 0. That terminates the contract id, and it makes the stop, trailing
  // and profit prices count as absent for orders that do not open a position.
  std::memset(&o, 0, sizeof o);
  if (entry_) {
    std::memcpy(o.ContractId, entry_->ContractId, sizeof o.ContractId - 1);
    o.Key = entry_->Key;
  }
  o.Direction = XPRadioButton1->Checked() ? '0' : '1';
  o.OffsetFlag = XPRadioButton3->Checked()    ? '0'
                 : XPRadioButton5->Checked()  ? '1'
                 : XPRadioButton10->Checked() ? '6'
                 : XPRadioButton4->Checked()  ? '3'
                                              : '0';
  o.HedgeFlag = HedgeCharacter;
  // Text without a number reads as 0, and whatever is below the spinner's minimum is raised to it.
  o.Volume = std::max(Whole(XPEdit3->Text(), INT32_MIN, INT32_MAX), static_cast<int32_t>(XPUpDown3->Min()));
  if (XPRadioButton7->Checked()) {
    o.TriggerKind = 2;
  } else if (XPRadioButton8->Checked()) {
    o.TriggerKind = 3;
    SYSTEMTIME at;
    DateTimeToSystemTime(DateTimePicker1->DateTime(), at);
    // Writes the packed time into the bytes of Trigger, the form that LoadOrder reads back for
    // kind 3.
    PackCTime32(at, &o.Trigger);
  } else if (XPRadioButton9->Checked()) {
    o.TriggerKind = -1;
  } else {
    o.TriggerKind = XPComboBox2->ItemIndex() == 1 ? 1 : 0;
    const int source = XPComboBox1->ItemIndex();
    o.PriceSource = static_cast<uint8_t>(source >= 0 && source <= 2 ? source : 0);
    o.TickCount = static_cast<uint8_t>(Whole(XPEdit2->Text(), 1, 6));
    o.Trigger = Number(XPPriceEdit2->Text());
  }
  const std::string price = XPPriceEdit1->Text();
  if (price == "对手价") o.PriceKind = 1;
  else if (price == "挂单价") o.PriceKind = 3;
  else if (price == "涨停价") o.PriceKind = 5;
  else if (price == "跌停价") o.PriceKind = 6;
  else {
    o.PriceKind = 2;
    o.OrderPrice = Number(price);
  }
  o.OffsetTicks = 0;
  // -1 means no timed cancel. The check box may still be ticked while its row is hidden, so the
  // price kind is tested as well.
  o.TimeLimit = -1;
  if ((o.PriceKind == 1 || o.PriceKind == 3) && XPCheckBox8->Checked()) {
    o.TimeLimit = Whole(XPEdit14->Text(), 1, 32767);
    o.Reorder = XPCheckBox3->Checked() ? 1 : 0;
  }
  if (o.OffsetFlag == '0') {
    o.StopPrice = Number(XPPriceEdit3->Text());
    o.TrailDistance = Number(XPPriceEdit4->Text());
    o.ProfitPrice = Number(XPPriceEdit5->Text());
  }
  o.ExpiryDate = XPComboBox3->ItemIndex() == 1 ? CurrentTradeDate() : 0;
  return o;
}

// Shows the reason, moves focus to the field at fault and clears ModalResult so that the dialog
// stays open. It always returns false.
bool TSetConditionOrderDlg::Refuse(const char *text, TWinControl *focus, UINT icon) {
  MessageBoxA(Handle(), text, "提示", icon | MB_TOPMOST);
  if (focus && focus->CanFocus()) focus->SetFocus();
  ModalResult = mrNone;
  return false;
}

// Returns true when the value is 0, lies on the grid, or the user accepts it with OK; only a
// cancel stops the order.
bool TSetConditionOrderDlg::OnTickGrid(double value, const char *first, const char *second, TEdit *edit) {
  const double tick = Tick();
  // With tick 0.5 and value 10.3 this gives 20 steps, and the remaining 0.3 is compared with
  // kPriceSet. The small addend stops a rounding error from dropping a whole step.
  const double n = std::floor(value / tick + 0.0000001);
  if (value == 0 || std::fabs(value - n * tick) <= kPriceSet) return true;
  char pattern[256], text[512];
  // Formatting takes two passes: the first puts the decimal count into the pattern, turning
  // "%%.%if" into "%.2f" for two decimals, and the second prints the tick with it. The texts
  // passed in must keep that doubled percent sign.
  std::snprintf(pattern, sizeof pattern, first, Decimals());
  std::snprintf(text, sizeof text, pattern, tick);
  const std::string whole = std::string(text) + "\n" + second;
  if (MessageBoxA(Handle(), whole.c_str(), "提示", MB_OKCANCEL | MB_ICONWARNING | MB_TOPMOST) == IDOK) return true;
  if (edit->CanFocus()) edit->SetFocus();
  return false;
}

// Each early return leaves ModalResult at mrNone, so the dialog closes only after the record has
// been stored.
void TSetConditionOrderDlg::XPButton1Click(TObject *) {
  ModalResult = mrNone;
  if (!entry_) {
    Refuse("指定的商品不可交易。  ", XPComboBox4);
    return;
  }
  ConditionOrder o = BuildRecord();
  // Written before the checks, so the expiry choice is remembered even if the order is then
  // refused.
  WriteConsign("Script", "COExpiredDefault", XPComboBox3->ItemIndex() == 1 ? 1 : 0);
  const bool buy = o.Direction == '0';
  const bool stop = PriceSet(o.StopPrice), profit = PriceSet(o.ProfitPrice);
  if (o.TriggerKind == 0 || o.TriggerKind == 1) {
    if (!PriceSet(o.Trigger)) return void(Refuse("请指定条件价格。  ", XPPriceEdit2));
    // A buy needs stop below trigger below profit, a sell the reverse. The negated comparisons
    // refuse equality too: a buy with trigger 100 and stop 100 is turned down.
    if (stop && (buy ? !(o.StopPrice < o.Trigger) : !(o.StopPrice > o.Trigger)))
      return void(Refuse(buy ? "止损价应小于触发价格。  " : "止损价应大于触发价格。  ", XPPriceEdit3));
    if (profit && (buy ? !(o.ProfitPrice > o.Trigger) : !(o.ProfitPrice < o.Trigger)))
      return void(Refuse(buy ? "止盈价应大于触发价格。  " : "止盈价应小于触发价格。  ", XPPriceEdit5));
  }
  // Only a typed price can be compared here; the price words have no number at this point.
  if (o.PriceKind == 2) {
    if (stop && (buy ? !(o.StopPrice < o.OrderPrice) : !(o.StopPrice > o.OrderPrice)))
      return void(Refuse(buy ? "止损价应小于下单价格。  " : "止损价应大于下单价格。  ", XPPriceEdit3));
    if (profit && (buy ? !(o.ProfitPrice > o.OrderPrice) : !(o.ProfitPrice < o.OrderPrice)))
      return void(Refuse(buy ? "止盈价应大于下单价格。  " : "止盈价应小于下单价格。  ", XPPriceEdit5));
  }
  // Still needed after the checks above, since a time trigger with a price word has compared
  // neither value with anything.
  if (stop && profit && (buy ? !(o.StopPrice < o.ProfitPrice) : !(o.StopPrice > o.ProfitPrice)))
    return void(Refuse(buy ? "止损价应小于止盈价。  " : "止损价应大于止盈价。  ", XPPriceEdit3));
  if (PriceSet(o.TrailDistance) && !stop)
    return void(Refuse("浮动止损必须与止损同时指定，单独使用时浮动止损无效。  ", XPPriceEdit4));
  if (!OnTickGrid(o.StopPrice, "止损价不是 %%.%if 的倍数。如启用了“止损时以止损价下单”功能，下单可能失败。  ",
                  "如需修改止损价，请点击“取消”。  ", XPPriceEdit3) ||
      !OnTickGrid(o.TrailDistance, "浮动止损不是 %%.%if 的倍数。如启用了“止损时以止损价下单”功能，下单可能失败。  ",
                  "如需修改浮动止损，请点击“取消”。  ", XPPriceEdit4) ||
      !OnTickGrid(o.ProfitPrice, "止盈价不是 %%.%if 的倍数。如启用了“止盈时以止盈价下单”功能，下单可能失败。  ",
                  "如需修改止盈价，请点击“取消”。  ", XPPriceEdit5))
    return;
  GetLocalTime(&o.CreatedTime);
  // The list may have changed while the dialog was open, so the index is looked up again from the
  // loaded copy. A negative result sends the order down the add path instead of overwriting
  // another one.
  if (modifying_ >= 0) modifying_ = FindConditionOrder(loaded_, modifying_);
  if (modifying_ >= 0) {
    // The flags stay the listed order's own (the page keeps its pause).
    o.Flags = ConditionOrders.GetAt(modifying_).Flags;
    ConditionOrders.SetAt(modifying_, o);
    WriteTradeLog(3010, "1|");
  } else {
    const int32_t added = ConditionOrders.Add(o);
    if (added < 0) {
      MessageBoxA(Handle(), "内存不足，无法添加条件单。", "提示", MB_ICONERROR | MB_TOPMOST);
      return;
    }
    // Keeps the new order's index, so a later confirm on this object would edit that order and not
    // add a second one.
    modifying_ = added;
    WriteTradeLog(3010, "0|");
  }
  // Needed after both replacing and adding, since either can change what the index must describe.
  RebuildConditionIndex();
  WriteConsign("UI", "SetCO", Advanced() ? 1 : 0);
  ModalResult = mrOk;
}

TSetConditionOrderDlg *OpenConditionOrderDialogForm() { return g_open; }

namespace {

int ShowModalDialog(TSetConditionOrderDlg &dialog) {
  // The earlier pointer is kept and restored, so one dialog opened from within another leaves the
  // outer one registered.
  TSetConditionOrderDlg *before = g_open;
  g_open = &dialog;
  const int result = dialog.ShowModal();
  g_open = before;
  return result == mrOk ? 1 : 0;
}

}  // namespace

int ShowConditionOrderDialog(const CContractInfo *entry, int direction, int offset, const char *priceText,
                             int32_t volume) {
  TSetConditionOrderDlg dialog(nullptr);
  dialog.InitNewOrder(entry, direction, offset, priceText, volume);
  return ShowModalDialog(dialog);
}

// Gives back in written the index of the stored order, or -1 if the dialog was cancelled; written
// may be null. Unlike NewConditionOrder, it does not call SaveConditionOrders.
int ShowConditionOrderDialogFor(const CContractInfo *entry, int32_t index, int32_t *written) {
  TSetConditionOrderDlg dialog(nullptr);
  dialog.LoadOrder(entry, index);
  const int result = ShowModalDialog(dialog);
  if (written) *written = result == 1 ? dialog.Modifying() : -1;
  return result;
}

// Checks the right to use condition orders before looking up the contract, and shows the orders
// page only after an order was added and saved.
bool OpenConditionOrderDialog(const char *contract, int directionHint, int offsetHint, const char *priceText,
                              int32_t volume) {
  if (!HasConditionOrderRight()) {
    MessageBoxA(nullptr, "您没有使用条件单的权限。  ", "警告", MB_ICONWARNING | MB_TOPMOST);
    return false;
  }
  const CContractInfo *entry = contract && *contract ? FindContractInfo(contract) : nullptr;
  if (!entry) {
    MessageBoxA(nullptr, "指定的商品不存在或不可交易。  ", "提示", MB_ICONWARNING | MB_TOPMOST);
    return false;
  }
  if (!NewConditionOrder(entry, directionHint, offsetHint, priceText, volume)) return false;
  const ConditionOrderLink &link = GetConditionOrderLink();
  if (link.showPage) link.showPage();
  return true;
}

bool NewConditionOrder(const CContractInfo *entry, int directionHint, int offsetHint, const char *priceText,
                       int32_t volume) {
  const ConditionOrderLink &link = GetConditionOrderLink();
  // The two modalFlags calls must stay paired around the dialog, so the result is examined only
  // after the flag is cleared. The list is saved only when the dialog was confirmed.
  if (link.modalFlags) link.modalFlags(true);
  const int result = ShowConditionOrderDialog(entry, directionHint, offsetHint, priceText, volume);
  if (link.modalFlags) link.modalFlags(false);
  if (result != 1) return false;
  SaveConditionOrders();
  return true;
}
