// The order panels' reset, buy and sell: the standard panel's two buttons
// with the automatic split, the keyboard panel's six, the quick-deal bar's
// six; and the controls' events.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "controls/XPButton.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/windows.h"
#include "tradelists/ListWords.h"
#include "tradelists/OrderEntry.h"
#include "trading/TradeCommon.h"
#include "trading/TradeEvents.h"
#include "trading/TraderApi.h"
#include "trading/TradingPrefs.h"

namespace {

// The position in the array is the price kind, 0 to 4, as kept in OrderPriceKind, so the order of
// the words must not change: kind 3 reads "涨停价".
const char *const kWords[] = {"对手价", "挂单价", "最新价", "涨停价", "跌停价"};

// The keyboard panel's buttons by their key: direction and offset.
struct KeyButton {
  // A pointer to member, so that one constant table serves whichever panel object it is applied to
  // with panel_.*.
  TWinControl *TradingArea::*button;
  bool buy;
  // Handed unchanged to Hooks.placeManualOrder. AutoOffsetOrder uses the same codes: '3' for
  // today's lots, '1' for older ones and '0' for what is left over.
  char offset;
};
// Attach wires the click, the drawing and the focus events by walking this table, and
// XPButton32Click finds direction and offset in it, so a button's row here decides what it orders.
const KeyButton kKeyButtons[] = {
    {&TradingArea::XPButton32, true, '0'},  {&TradingArea::XPButton2, false, '3'},
    {&TradingArea::XPButton35, false, '1'}, {&TradingArea::XPButton33, false, '0'},
    {&TradingArea::XPButton34, true, '3'},  {&TradingArea::XPButton37, true, '1'},
};

}  // namespace

// Puts the standard panel back to its defaults: both order buttons enabled, the opening offset,
// the preferred price kind, price type item 0, and the chosen contract's default hedge. The
// selection handlers are called by name after the boxes are set, so that whatever depends on a
// selection follows it.
void OrderEntry::XPButton1002Click() {
  panel_.XPButton1032->SetEnabled(true);
  panel_.XPButton1033->SetEnabled(true);
  panel_.ComboBoxOffset->SetItemIndex(OpenItem());
  ApplyOffsetSelection();
  const int kind = Prefs.DefaultPrice == 1 ? 1 : 0;
  panel_.XPEdit1002->SetText(kWords[kind]);
  // A preference outside 0 to 4 is stored as kind 0, which keeps the value usable as an index into
  // the word table.
  panel_.OrderPriceKind = Prefs.DefaultPrice >= 0 && Prefs.DefaultPrice <= 4 ? Prefs.DefaultPrice : 0;
  panel_.ComboBoxPriceType->SetItemIndex(0);
  // Enables the price edit again if price type item 1 had disabled it, and refills the price.
  ComboBox1005Change();
  if (ContractTable) {
    // The lookup key is cut to 31 bytes. Without the table or a matching contract the hedge boxes
    // keep their selection.
    if (const CContractInfo *entry = FindContractInfo(panel_.ComboBox1001->Text().substr(0, 31).c_str())) {
      const int at = entry->DefaultHedge;
      if (at >= 0 && at < panel_.ComboBoxHedge2->Items()->Count()) {
        panel_.ComboBoxHedge2->SetItemIndex(at);
        // The two hedge boxes may differ in length, so the index is tested against each one before
        // it is set.
        if (at < panel_.ComboBoxHedge->Items()->Count()) panel_.ComboBoxHedge->SetItemIndex(at);
        ComboBoxHedge2Change();
      }
    }
  }
  ShowExpressWarning();
  SetDefaultOrderVolume(2);
}

// Runs after an order that the hook answered with non-zero. With the ResetUI preference set, pages
// 12 and 13 stay as they are and any other page is turned to 12, followed by a new layout.
void OrderEntry::AfterOrder() {
  if (Prefs.ResetUI) {
    const int page = panel_.LoginStep();
    if (page != 12 && page != 13) {
      panel_.SetLoginStep(12);
      panel_.Panel7Resize();
    }
  }
}

// Serves both buttons: the sender being XPButton1032 means buy, anything else sell. The order goes
// either to the automatic split or, with the offset chosen in the box, straight to the hook.
void OrderEntry::XPButton1032Click(TObject *sender) {
  const bool buy = sender == panel_.XPButton1032;
  if (::OrderEntryMode == 3 && Hooks.showPositions) Hooks.showPositions();
  TComboBox *offset = panel_.ComboBoxOffset;
  const int item = offset->ItemIndex();
  const std::string word = item >= 0 ? offset->Items()->Strings(item) : std::string();
  const int kind = OffsetKindOfWord(word);
  if ((panel_.XPCheckBox2 && panel_.XPCheckBox2->Checked()) || kind == 5) {
    // On this system an order with hedge '2' is refused here, before any part of a split has been
    // sent.
    if (IsWxbxgSystem && HedgeCharacter == '2') {
      MessageBoxA(panel_.Host().MainWindow(), "仓单不能使用自动下单方式。", "下单出错", MB_ICONERROR | MB_TOPMOST);
      return;
    }
    // The split reports no result, so this path ends without the resets and without AfterOrder.
    AutoOffsetOrder(buy);
    return;
  }
  // A zero answer leaves the panel exactly as the user filled it, so that the input is still there
  // for another try.
  if (!Hooks.placeManualOrder || Hooks.placeManualOrder(buy, OffsetFlagOfKind(kind), 0) == 0) return;
  panel_.XPButton1032->SetEnabled(true);
  panel_.XPButton1033->SetEnabled(true);
  if (Prefs.ResetToOpen) {
    offset->SetItemIndex(OpenItem());
    ApplyOffsetSelection();
    SetDefaultOrderVolume(2);
  }
  if (Prefs.ResetToNow && panel_.ComboBoxPriceType->ItemIndex() == 0) {
    panel_.XPEdit1002->SetText(kWords[panel_.OrderPriceKind >= 0 && panel_.OrderPriceKind < 5 ? panel_.OrderPriceKind : 0]);
    // Called directly so that the restored word is copied to the fast panel and the price is
    // filled again.
    XPEdit1002Change();
  }
  AfterOrder();
}

// Splits one volume into up to three orders: today's closable lots with '3', then older lots with
// '1', and the rest as an opening with '0'. Buying 10 against 4 free lots of today and 3 older
// ones sends 4, 3 and 3; buying 5 sends 4 and 1 and opens nothing.
void OrderEntry::AutoOffsetOrder(bool buy) {
  if (!Hooks.placeManualOrder) return;
  // An empty or non-numeric edit reads as 0, and then no order is sent at all.
  int32_t volume = std::atoi(panel_.XPEdit1001->Text().c_str());
  const std::string contract = panel_.ComboBox1001->Text();
  // Closing needs the opposite side: a buy looks for rows of direction '3', a sell for rows of
  // direction '2'.
  const char side = buy ? '3' : '2';
  int32_t today = 0, older = 0;
  for (int32_t i = 0; i < PositionList.GetCount(); ++i) {
    const InvestorPosition_Lite &p = PositionList.GetAt(i);
    // ContractId may fill its array without a terminating zero, so its length is bounded by the
    // array size before the compare.
    if (contract != std::string(p.ContractId, strnlen(p.ContractId, sizeof p.ContractId)) || p.Direction != side) continue;
    (p.DateKind == 2 ? today : older) = p.Volume - p.FrozenVolume;
  }
  for (const auto &[closable, flag] : {std::pair{today, '3'}, std::pair{older, '1'}}) {
    if (closable <= 0 || volume <= 0) continue;
    // This part covers all that is left, so the return also keeps the opening order below from
    // being sent.
    if (closable >= volume) {
      Hooks.placeManualOrder(buy, flag, volume);
      return;
    }
    // When one part gets a zero answer the rest is dropped; going on would open a position with
    // lots that were meant to close one.
    if (Hooks.placeManualOrder(buy, flag, closable) == 0) return;
    volume -= closable;
  }
  if (volume > 0) Hooks.placeManualOrder(buy, '0', volume);
}

// The keyboard panel's six keys carry their own direction and offset, so no offset box is read and
// no automatic split takes place.
void OrderEntry::XPButton32Click(TObject *sender) {
  const KeyButton *key = nullptr;
  // The sender is tested first because a button the panel lacks is a null pointer and would
  // otherwise match a null sender.
  for (const KeyButton &k : kKeyButtons)
    if (sender && static_cast<TObject *>(panel_.*k.button) == sender) key = &k;
  if (!key || !Hooks.placeManualOrder || Hooks.placeManualOrder(key->buy, key->offset, 0) == 0) return;
  for (const KeyButton &k : kKeyButtons)
    if (panel_.*k.button) (panel_.*k.button)->SetEnabled(true);
  if (Prefs.ResetToNow && Box(panel_.ComboBox5)->ItemIndex() == 0) {
    const int kind = panel_.KeyboardPriceKind;
    // Kind 2 and any value outside the list both show "最新价".
    panel_.XPEdit2->SetText(kind == 0 ? "对手价" : kind == 1 ? "挂单价" : kind == 3 ? "涨停价" : kind == 4 ? "跌停价" : "最新价");
    panel_.CopyOrderPanelToFastPanel(false, false, true);
    panel_.FillOrderPrice(panel_.OrderContract, nullptr);
  }
  AfterOrder();
}

// Connects the controls to this object. The handlers capture this, so the object must outlive the
// controls' events. Controls that are tested for null may be absent; those used without a test
// must exist before the call.
void OrderEntry::Attach() {
  TradingPanel &p = panel_;
  auto *contract = Box(p.ComboBox1001);
  contract->OnDropDown = [this](TObject *) { ComboBox1001DropDown(); };
  contract->OnChange = [this](TObject *) { ComboBox1001Change(); };
  contract->OnExit = [this](TObject *sender) { ComboBox1001Exit(sender); };
  p.ComboBoxOffset->OnChange = [this](TObject *) { ComboBox1002Change(); };
  p.ComboBoxHedge2->OnChange = [this](TObject *) { ComboBoxHedge2Change(); };
  p.ComboBoxHedge->OnChange = [this](TObject *) { ComboBoxHedgeChange(); };
  if (p.ComboBoxHedge3) p.ComboBoxHedge3->OnChange = [this](TObject *) { ComboBoxHedge3Change(); };
  p.ComboBoxPriceType->OnChange = [this](TObject *) { ComboBox1005Change(); };
  Box(p.ComboBox5)->OnChange = [this](TObject *) { ComboBox5Change(); };
  auto *price = static_cast<TEdit *>(p.XPEdit1002);
  price->OnChange = [this](TObject *) { XPEdit1002Change(); };
  price->OnExit = [this](TObject *) { XPEdit1002Exit(); };
  // Selecting the whole text lets the next keystroke replace a price word or an old price, while
  // the word list opens beside it.
  price->OnClick = [this](TObject *) {
    static_cast<TEdit *>(panel_.XPEdit1002)->SelectAll();
    if (panel_.ListBoxPriceKind) panel_.ListBoxPriceKind->SetVisible(true);
  };
  if (p.ListBoxPriceKind)
    p.ListBoxPriceKind->OnClick = [this](TObject *) { ChoosePriceWord(panel_.ListBoxPriceKind->ItemIndex()); };
  static_cast<TEdit *>(p.XPEdit1001)->OnChange = [this](TObject *) { XPEdit1001Change(); };
  for (TWinControl *b : {p.XPButton1032, p.XPButton1033})
    static_cast<TButton *>(b)->OnClick = [this](TObject *sender) { XPButton1032Click(sender); };
  if (p.XPButton1002) p.XPButton1002->OnClick = [this](TObject *) { XPButton1002Click(); };
  if (p.XPCheckBox2) p.XPCheckBox2->OnClick = [this](TObject *) { XPCheckBox2Click(); };
  // The cast gives null both for a missing control and for one that is not a TButton, so either is
  // passed over.
  for (const KeyButton &k : kKeyButtons)
    if (auto *b = dynamic_cast<TButton *>(p.*k.button)) b->OnClick = [this](TObject *sender) { XPButton32Click(sender); };
  using vexon::controls::TDrawCaptionEvent;
  using vexon::controls::TXPButton;
  auto draw = [](TWinControl *b, TDrawCaptionEvent event) {
    if (auto *x = dynamic_cast<TXPButton *>(b)) x->OnDrawCaption = std::move(event);
  };
  for (TWinControl *b : {p.XPButton1032, p.XPButton1033})
    draw(b, [this](TObject *s, HDC dc, RECT *r) { XPButton1032DrawCaption(s, dc, r); });
  for (const KeyButton &k : kKeyButtons)
    draw(p.*k.button, [this](TObject *s, HDC dc, RECT *r) { XPButton32DrawCaption(s, dc, r); });
  for (TWinControl *b : {p.XPButton38, p.XPButton58})
    draw(b, [this](TObject *s, HDC dc, RECT *r) { XPButton38DrawCaption(s, dc, r); });
  // The offset box paints its items in their colours.
  p.ComboBoxOffset->SetStyle(csOwnerDrawFixed);
  p.ComboBoxOffset->OnDrawItem = [this](TWinControl *, int index, RECT r, TOwnerDrawState state) {
    TComboBox *box = panel_.ComboBoxOffset;
    // An owner-drawn box can ask for item -1 when nothing is selected, and Strings must not be
    // read with that.
    if (index < 0 || index >= box->Items()->Count()) return;
    TCanvas *canvas = box->Canvas();
    const bool selected = state.count(odSelected) != 0;
    canvas->Brush()->SetColor(selected ? clHighlight : clWindow);
    canvas->FillRect(r);
    canvas->Font()->SetColor(selected ? clHighlightText : OffsetItemColour(index));
    canvas->TextRect(r, r.left + 2, r.top + 1, box->Items()->Strings(index));
  };
  // The button group: coloured while it has the focus; leaving a button
  // asks the main window to check where the focus went.
  auto *group = static_cast<TPanel *>(p.OwnerDrawPanel1);
  // Captures the group pointer by value, since the handler copies live on after Attach returns.
  auto enter = [group](TObject *) { group->SetColor(static_cast<TColor>(9166588)); };
  group->OnEnter = enter;
  group->OnClick = [this](TObject *) {
    // XPButton39 takes the focus when it is present and enabled, otherwise XPButton38 does.
    TWinControl *target = panel_.XPButton39 && panel_.XPButton39->Enabled() ? panel_.XPButton39 : panel_.XPButton38;
    if (target && target->CanFocus()) target->SetFocus();
  };
  std::vector<TWinControl *> keys{p.XPButton38, p.XPButton58};
  for (const KeyButton &k : kKeyButtons) keys.push_back(p.*k.button);
  for (TWinControl *b : keys) {
    if (!b) continue;
    b->OnEnter = enter;
    // The message is posted, not sent, so the check runs from the message queue after the focus
    // change under way has finished. HandleAllocated comes first because reading Handle would
    // create a window that does not exist yet.
    b->OnExit = [this](TObject *) {
      if (panel_.XPButton39 && panel_.XPButton39->HandleAllocated())
        PostMessageA(panel_.Host().MainWindow(), kOrderPanelFocusMessage, 0,
                     reinterpret_cast<LPARAM>(panel_.XPButton39->Handle()));
    };
  }
  if (p.XPButton48) p.XPButton48->OnClick = [this](TObject *) { XPButton48Click(); };
  if (p.XPButtonLock) p.XPButtonLock->OnClick = [this](TObject *) { XPButtonLockClick(); };
  p.Panel1012->OnClick = [this](TObject *) { Panel1012Click(); };
  p.Panel12->OnClick = [this](TObject *) { Panel12Click(); };
  AttachQuickDeal();
  AttachPads();
  p.SetOrderPanelHandlers(this);
}

// Undoes the colour set on entry. A move between two buttons of the group keeps it, because the
// focus is then still on the group or a child of it; GetFocus giving null, as when another
// thread's window has the focus, turns the group white.
void OrderEntry::OwnerDrawPanel1Exit(TradingPanel &panel) {
  TWinControl *group = panel.OwnerDrawPanel1;
  if (!group || !group->HandleAllocated()) return;
  const HWND focus = GetFocus();
  if (focus && (focus == group->Handle() || IsChild(group->Handle(), focus))) return;
  group->SetColor(clWhite);
}

// The button's Tag is the toggle state, 0 or 1, and is flipped before the layout runs. The focus
// moves to the current page's list only on the change to 1; pages 12 and 15 share a list, and a
// page outside 12 to 15 moves nothing.
void OrderEntry::XPButton48Click() {
  TButton *button = panel_.XPButton48;
  button->Tag = button->Tag ? 0 : 1;
  button->Invalidate();  // the arrow turns
  panel_.Panel7Resize();
  if (!button->Tag) return;
  const int page = panel_.LoginStep();
  TListView *list = page == 13 ? panel_.XPListView1 : page == 14 ? panel_.XPListView2
                    : page == 12 || page == 15 ? panel_.XPListView3 : nullptr;
  if (list && list->CanFocus()) list->SetFocus();
}

void OrderEntry::XPButtonLockClick() {
  if (!Hooks.contractLocked) return;
  bool &locked = *Hooks.contractLocked;
  // The state before the toggle doubles as the image index: locking shows image 0, unlocking shows
  // image 1, the same in all four button states.
  const int before = locked ? 1 : 0;
  locked = !locked;
  if (auto *button = dynamic_cast<vexon::controls::TXPButton *>(panel_.XPButtonLock)) {
    button->SetImageNormal(before);
    button->SetImageHover(before);
    button->SetImageDown(before);
    button->SetImageDisable(before);
  }
}

namespace {

// Returns the focus to the window whose handle is kept in a panel's Tag, Panel1012's before
// Panel12's. Both tags are cleared first, so a record serves one click and the next goes to the
// fallback unless a new one is made.
void FocusRecorded(TradingPanel &p, TWinControl *fallback) {
  const HWND recorded = reinterpret_cast<HWND>(static_cast<uintptr_t>(p.Panel1012->Tag ? p.Panel1012->Tag : p.Panel12->Tag));
  p.Panel1012->Tag = 0;
  p.Panel12->Tag = 0;
  // The recorded window may have been destroyed, hidden or disabled in the meantime, so each is
  // checked before the focus is given.
  if (recorded && IsWindow(recorded) && IsWindowVisible(recorded) && IsWindowEnabled(recorded)) {
    SetFocus(recorded);
    return;
  }
  if (fallback && fallback->CanFocus()) fallback->SetFocus();
}

}  // namespace

void OrderEntry::Panel1012Click() { FocusRecorded(panel_, panel_.ComboBox1001); }

void OrderEntry::Panel12Click() { FocusRecorded(panel_, panel_.ComboBox1); }

// Colours go by position, not by word, so reordering the offset box's items would change their
// colours. Item 0 and any index above 4 are black.
TColor OrderEntry::OffsetItemColour(int index) {
  switch (index) {
    case 1: return clBlue;
    case 2: return static_cast<TColor>(13762770);
    case 3: return clRed;
    case 4: return static_cast<TColor>(32768);
    default: return clBlack;
  }
}
