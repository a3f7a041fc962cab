/*
 * Connects the trading page's controls to the order and area commands and supplies the popup
 * menus, the switch between positions by contract and by single order, the seat change and the
 * vertical name strip. The constructor installs the handlers, which capture this object, so it
 * must live as long as the controls can raise events. It takes the list views and buttons from
 * TradingLists, whose Attach therefore has to run first. Menus are built afresh for each opening
 * and carry the settings and check marks of that moment.
 */
#include "tradelists/TradingPageCommands.h"

#include <algorithm>
#include <cstring>

#include "foundation/ConfigureMgr.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/win/windows.h"
#include "tradelists/OrderCommands.h"
#include "tradelists/TradingAreaCommands.h"
#include "tradelists/TradingLists.h"
#include "tradelists/TradingPageLayout.h"
#include "trading/TraderApi.h"
#include "trading/TraderSeat.h"
#include "trading/TradingPanel.h"
#include "trading/TradingPrefs.h"

namespace {

constexpr uint8_t kUserSettingIni = 7;

// The menu owns the item and frees it. An empty command leaves the item without OnClick, as for
// the separators with caption "-"; the item is returned so that a caller can set its check mark.
TMenuItem *Add(TPopupMenu &menu, const char *caption, std::function<void()> command, bool shown = true) {
  auto *item = new TMenuItem(&menu);
  item->Caption = caption;
  item->Visible = shown;
  if (command) item->OnClick = [command](TObject *) { command(); };
  menu.Items()->Add(item);
  return item;
}

// A missing entry counts as 1, so the quick commands show unless the setting is 0.
bool ShowQuickOperating() {
  return GetPrivateProfileIntA("UI", "ShowQuickOperating", 1, "..\\cfg\\usersetting.ini") != 0;
}

}  // namespace

TradingPageCommands::TradingPageCommands(TradingPanel &panel, TradingLists &lists, OrderCommands &orders,
                                         TradingAreaCommands &area, TradingPageLayout *layout)
    : p_(panel), lists_(lists), orders_(orders), area_(area), layout_(layout) {
  if (p_.Panel16) {
    XPButton60 = new TButton(p_.Panel16);
    XPButton60->SetParent(p_.Panel16);
    XPButton60->SetCaption("全部转让");
    XPButton60->SetWidth(64);
    XPButton60->OnClick = [this](TObject *) { XPButton60Click(); };
  }
  if (lists_.XPListView1)
    lists_.XPListView1->OnContextPopup = [this](TObject *, POINT at, bool &handled) {
      // Marking the event handled keeps the control's default popup from following this one.
      handled = true;
      XPListView1ContextPopup(at);
    };
  if (lists_.XPListView3)
    lists_.XPListView3->OnContextPopup = [this](TObject *, POINT at, bool &handled) {
      handled = true;
      XPListView3ContextPopup(at);
    };
  if (layout_ && layout_->OwnerDrawPanel2) {
    // The strip is the panel that Attach made around "可撤" and "全部", reached through the button's
    // parent.
    TWinControl *strip = lists_.XPPushRadioButton3 ? lists_.XPPushRadioButton3->Parent() : nullptr;
    if (strip) {
      strip->OnContextPopup = [this](TObject *, POINT at, bool &handled) {
        handled = true;
        OwnerDrawPanel2ContextPopup(at);
      };
      strip->OnMouseDown = [this](TObject *, TMouseButton button, TShiftState, int, int y) {
        // Other buttons are passed over, so a right click opens the menu without also switching
        // the display.
        if (button == mbLeft) OwnerDrawPanel2Click(y);
      };
    }
  }
  if (p_.RadioByVariety) p_.RadioByVariety->OnClick = [this](TObject *) { XPRadioButton1Click(); };
  if (p_.RadioByOrder) p_.RadioByOrder->OnClick = [this](TObject *) { XPRadioButton2Click(); };
  if (p_.AccountCombo)
    p_.AccountCombo->OnKeyUp = [this](TObject *, WORD &key, TShiftState) { XPComboBox1KeyUp(key); };
  if (p_.XPComboBoxSeats) p_.XPComboBoxSeats->OnChange = [this](TObject *) { XPComboBoxSeatsChange(); };
  if (p_.PanelCmdBtn)
    p_.PanelCmdBtn->OnPaint = [this](TObject *) {
      // Name and layout preference are read at each paint, so a change shows with the next
      // repaint; without Label14 only the white ground is painted.
      TPanel *strip = p_.PanelCmdBtn;
      RECT r{0, 0, strip->ClientWidth(), strip->ClientHeight()};
      PanelCmdBtnDraw(*strip->Canvas(), r,
                      p_.Label14 ? p_.Label14->Caption() : std::string(), Prefs.Left != 0);
    };
}

std::unique_ptr<TPopupMenu> TradingPageCommands::OrdersMenu() {
  auto menu = std::make_unique<TPopupMenu>(nullptr);
  const bool quick = ShowQuickOperating();
  const bool modify = ConfigureMgr::Instance()->ReadInt(kUserSettingIni, "Trade", "HideChangeOrder", 0) == 0;
  // The button goes along as sender because a call without one counts as the next step of the
  // refresh chain, not as a click that starts it.
  Add(*menu, "刷新(&R)", [this] { area_.XPButton4Click(p_.XPButton4); });
  Add(*menu, "-", nullptr);
  Add(*menu, "撤单(&Q)", [this] { orders_.OnOrderCancelClick(); });
  Add(*menu, "全部撤单(&A)", [this] { orders_.OnOrderCancelAllClick(); });
  Add(*menu, "改单(&M)", [this] { orders_.XPButton30Click(); }, modify);
  // The separator hides with the group below it, or the menu would end in a bare line.
  Add(*menu, "-", nullptr, quick);
  Add(*menu, "快捷转让(&C)", [this] { orders_.XPButton40Click(); }, quick);
  Add(*menu, "快捷反手(&O)", [this] { orders_.XPButton26Click(); }, quick);
  Add(*menu, "快捷锁仓(&L)", [this] { orders_.XPButton41Click(); }, quick);
  return menu;
}

std::unique_ptr<TPopupMenu> TradingPageCommands::PositionsMenu() {
  auto menu = std::make_unique<TPopupMenu>(nullptr);
  const bool quick = ShowQuickOperating();
  Add(*menu, "刷新(&R)", [this] { area_.OnPositionRefreshClick(layout_ ? layout_->XPButton21 : nullptr); });
  Add(*menu, "-", nullptr);
  Add(*menu, "快捷转让(&C)", [this] { orders_.OnPositionCloseClick(); }, quick);
  Add(*menu, "快捷反手(&O)", [this] { orders_.OnPositionReverseClick(); }, quick);
  Add(*menu, "快捷锁仓(&L)", [this] { orders_.OnPositionLockClick(); }, quick);
  // Hidden together with the quick commands; otherwise two separators would stand side by side.
  Add(*menu, "-", nullptr, quick);
  Add(*menu, "止损止盈(&S)", [this] {
    // The link is tested when the entry is clicked, so it may be set after the menu commands are
    // constructed.
    if (Link.stopDialog) Link.stopDialog();
  });
  return menu;
}

std::unique_ptr<TPopupMenu> TradingPageCommands::OrdersStripMenu() {
  auto menu = std::make_unique<TPopupMenu>(nullptr);
  TRadioButton *all = lists_.XPPushRadioButton4, *working = lists_.XPPushRadioButton3;
  // The entries work through the radio buttons, so menu and buttons share one state; the strip is
  // repainted afterwards to show it.
  auto press = [this](TRadioButton *button) {
    if (button) button->SetChecked(true);
    if (lists_.XPPushRadioButton3 && lists_.XPPushRadioButton3->Parent())
      lists_.XPPushRadioButton3->Parent()->Invalidate();
  };
  Add(*menu, "当日委托(&O)", [press, all] { press(all); })->Checked = all && all->Checked();
  Add(*menu, "可撤单(&C)", [press, working] { press(working); })->Checked = working && working->Checked();
  return menu;
}

// Takes over the menu, which is freed when this returns. The point comes in the control's client
// coordinates, while Popup wants screen coordinates.
void TradingPageCommands::Popup(std::unique_ptr<TPopupMenu> menu, TControl *control, POINT at) {
  if (!control) return;
  POINT screen = control->ClientToScreen(at);
  menu->PopupComponent = control;
  menu->Popup(screen.x, screen.y);
}

void TradingPageCommands::XPListView1ContextPopup(POINT at) { Popup(OrdersMenu(), lists_.XPListView1, at); }
void TradingPageCommands::XPListView3ContextPopup(POINT at) { Popup(PositionsMenu(), lists_.XPListView3, at); }
void TradingPageCommands::OwnerDrawPanel2ContextPopup(POINT at) {
  Popup(OrdersStripMenu(), lists_.XPPushRadioButton3 ? lists_.XPPushRadioButton3->Parent() : nullptr, at);
}

void TradingPageCommands::OwnerDrawPanel2Click(int y) {
  TWinControl *strip = lists_.XPPushRadioButton3 ? lists_.XPPushRadioButton3->Parent() : nullptr;
  if (!strip) return;
  // The upper half stands for "全部", the lower for "可撤". With a height of 26, y = 12 chooses the
  // first and y = 13 the second.
  TRadioButton *button = y < strip->ClientHeight() / 2 ? lists_.XPPushRadioButton4 : lists_.XPPushRadioButton3;
  if (button && button->Visible()) button->SetChecked(true);
  strip->Invalidate();
}

void TradingPageCommands::XPButton60Click() { orders_.XPButton60Click(); }

// Switches to positions summed by contract: the two detail columns shrink to nothing, the old rows
// go and a new query is sent.
void TradingPageCommands::XPRadioButton1Click() {
  TListView *list = lists_.XPListView3;
  // Index 14 needs at least 15 columns; with fewer the widths are left alone.
  if (list && list->Columns()->Count() > 14) {
    list->Columns()->Items(13)->SetWidth(0);
    list->Columns()->Items(14)->SetWidth(0);
  }
  PositionsByContract = true;
  // With the mode off, selecting a position row no longer copies an open date and trade number.
  lists_.DetailMode = false;
  // The stops are released while PositionList still holds its entries, the same order as in the
  // log-out.
  if (Link.releasePositionStops) Link.releasePositionStops();
  PositionList.Clear();
  if (list) list->Items()->Clear();
  if (TraderApi.QueryInvestorPosition) TraderApi.QueryInvestorPosition(1);
}

// The counterpart of XPRadioButton1Click: it shows columns 13 and 14, which carry the open date
// and trade number that a selected row hands on, and asks for the detail positions instead.
void TradingPageCommands::XPRadioButton2Click() {
  TListView *list = lists_.XPListView3;
  if (list && list->Columns()->Count() > 14) {
    list->Columns()->Items(13)->SetWidth(90);
    list->Columns()->Items(14)->SetWidth(90);
  }
  PositionsByContract = false;
  lists_.DetailMode = true;
  if (Link.releasePositionStops) Link.releasePositionStops();
  PositionList.Clear();
  if (list) list->Items()->Clear();
  if (TraderApi.QueryInvestorPositionDetail) TraderApi.QueryInvestorPositionDetail();
}

// Enter moves the focus on to XPEdit5 once an account is entered; with an empty box the focus
// stays.
void TradingPageCommands::XPComboBox1KeyUp(WORD key) {
  if (key != VK_RETURN || !p_.AccountCombo || p_.AccountCombo->Text().empty()) return;
  if (auto *edit = dynamic_cast<TWinControl *>(p_.XPEdit5)) edit->SetFocus();
}

void TradingPageCommands::XPComboBoxSeatsChange() {
  TComboBox *box = p_.XPComboBoxSeats;
  const int seat = box ? box->ItemIndex() : -1;
  // An index of -1 means that no seat is chosen, and the current one stays.
  if (seat < 0) return;
  p_.Host().SeatIndex() = seat;
  TraderSeatMgr &seats = *TraderSeatMgr::Instance();
  seats.ApplyConsignFile(seat);
  seats.SaveSelectedSeat(seat);
  // Comes last, so that the new set-up starts with the seat index, its consign file and the saved
  // choice already in place.
  if (Link.setupAgain) Link.setupAgain();
}

// Copies up to length bytes from position and always terminates, so the destination needs length +
// 1 bytes. Null text, a length of zero or less, and a position that is negative or past the end
// give an empty string.
void strncopy(char *destination, const char *text, int length, int position) {
  destination[0] = 0;
  if (!text || length <= 0 || position < 0) return;
  const size_t size = std::strlen(text);
  // A text of 4 bytes, two double-byte characters, is spread over three places: position 0 gives
  // the first character, 2 a blank and 4 the second, which is read from byte 2.
  if (size == 4 && position == 2) {
    std::strcpy(destination, " ");
    return;
  }
  if (size == 4 && position == 4) position = 2;
  if (static_cast<size_t>(position) >= size) return;
  // The count is cut at the end of the text: from 5 bytes, position 4 with length 2 copies one
  // byte.
  const size_t n = std::min(static_cast<size_t>(length), size - static_cast<size_t>(position));
  std::memcpy(destination, text + position, n);
  destination[n] = 0;
}

void PanelCmdBtnDraw(TCanvas &canvas, const RECT &r, const std::string &name, bool sideBySide) {
  canvas.Brush()->SetColor(clWhite);
  canvas.FillRect(r);
  canvas.Font()->SetName("Tahoma");
  canvas.Font()->SetHeight(14);
  canvas.Font()->SetStyle(fsBold);
  canvas.Font()->SetColor(4210752);
  // Set after the fill, so that the characters are drawn without a background of their own.
  canvas.Brush()->SetStyle(bsClear);
  // A 4-byte name counts as 6, giving the three rows that strncopy spreads it over.
  const int n = name.size() == 4 ? 6 : static_cast<int>(name.size());
  // Each step takes two bytes, one double-byte character, and draws it on its own row.
  for (int i = 0; i < n; i += 2) {
    char line[3];
    strncopy(line, name.c_str(), 2, i);
    // Rows are placed upwards from the bottom, 14 apart. For a 6-byte name they lie 60, 46 and 32
    // above the bottom edge; side by side the larger offset moves them to 78, 64 and 50.
    const int y = r.bottom - (n / 2 - i / 2) * 14 - (sideBySide ? 36 : 18);
    canvas.TextOut(r.left + 4, y, line);
  }
}
