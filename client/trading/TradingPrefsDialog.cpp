// The trading preferences dialog: its filling from `Prefs`, the tab to page
// rule, the general pages' control rules, the sound and help links, the
// list panes written at once and the OK step.
#include "trading/TradingPrefsDialog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "foundation/ConfigureMgr.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/Path.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinProfile.h"
#include "platform/win/WinCtlStd.h"
#include "platform/win/WinSound.h"
#include "platform/win/windows.h"
#include "trading/TradeCommon.h"
#include "trading/TradingPrefs.h"
#include "trading/TradingPrefsDialogCommand.h"

using namespace vexon::controls;

namespace {

// Moves values from the process-wide `Prefs` into the controls when the dialog opens and back when
// OK is pressed, with click rules in between that keep dependent controls consistent. The
// constructor builds all controls, then `Fill` loads them, removes the tabs that the configuration
// rules out and shows page 0. A checkbox set from code can run the same click handler as a user's
// click, so the order of the steps in `Fill` matters. `XPButton1Click` reads each field through
// `FieldValue`, updates `Prefs` and `OrderEntryMode`, and saves last. The pane lists and the two
// layout radio buttons write to the investor's file at once instead.
bool OnlySpeculationSet() { return ConfigureMgr::Instance()->ReadInt(7, "Trade", "OnlySpeculation", 0) != 0; }
// `Fill` removes tabs by this answer and `PageOfTab` maps them by it, so both must go through the
// same test. A missing key counts as 1 and keeps the tab.
bool ShowAutoStopTab() { return ConfigureMgr::Instance()->ReadInt(7, "UI", "ShowAutoStopLossProfit", 1) != 0; }

// ES_NUMBER limits what is typed, not what code writes, so `SetField` can still show a negative
// adjustment. `FieldValue` checks the range later in any case.
void DigitsOnly(TWinControl *edit) {
  const HWND h = edit->Handle();
  SetWindowLongA(h, GWL_STYLE, GetWindowLongA(h, GWL_STYLE) | ES_NUMBER);
}

// A stored number outside the list becomes -1, which selects nothing. With two items, 1 selects
// the second and 2 gives -1.
void SetIndex(TXPComboBox *combo, int index) {
  combo->SetItemIndex(index >= 0 && index < combo->Items()->Count() ? index : -1);
}

}  // namespace

// The order is fixed: the style loop and `Fill` use controls that the Build methods create,
// including fields of the list pages.
TOptionDlg::TOptionDlg(TComponent *AOwner) : TForm(AOwner) {
  BuildFrame();
  BuildPage0();
  BuildListPages();
  BuildOptionEditor();
  for (TXPEdit *e : {XPEdit19, XPEdit6, XPEdit7, XPEdit12, XPEdit4, XPEdit20, XPEdit22, XPEdit23, XPEdit16, XPEdit5,
                     XPEdit15, XPEdit2, XPEdit11, XPEdit3, XPEdit13, XPEdit14, XPEdit9})
    DigitsOnly(e);
  Fill();
}

// Turns a tab position into the fixed page number the rest of the dialog switches on. It reads the
// configuration on each call, so the answers must match those `Fill` had when it deleted the tabs.
int TOptionDlg::PageOfTab(int tab) const {
  if (tab < 0) return 0;
  const bool noAutoStop = !ShowAutoStopTab();
  // The shortcut tab is last and moves furthest. With both tabs removed the positions 0 to 5 stand
  // for pages 0, 1, 2, 4, 5 and 7, so position 5 needs this line; the shift below would give 6.
  if (OnlySpeculationSet() && tab == (noAutoStop ? 5 : 6)) return 7;
  return noAutoStop && tab > 2 ? tab + 1 : tab;
}

int TOptionDlg::FieldValue(TXPEdit *edit, TXPUpDown *upDown, TXPCheckBox *box) {
  // Being off is stored as 0 even where the range starts at 1. A cancel time with its box cleared
  // gives 0, although the field still shows 5.
  if (box && !box->Checked()) return 0;
  // Text without a leading number reads as 0 and is then raised or lowered into the range: an
  // empty field with range 1 to 32767 gives 1, and 99999 gives 32767.
  const long value = std::strtol(edit->Text().c_str(), nullptr, 10);
  if (value < upDown->Min()) return upDown->Min();
  if (value > upDown->Max()) return upDown->Max();
  return static_cast<int>(value);
}

void TOptionDlg::SetShown(std::initializer_list<TControl *> controls, bool visible) {
  for (TControl *c : controls) c->SetVisible(visible);
}

// The text is written after the position because `FieldValue` reads the text at OK; the position
// supplies the range control's starting point.
void TOptionDlg::SetField(TXPEdit *edit, TXPUpDown *upDown, int value) {
  upDown->SetPosition(value);
  edit->SetText(std::to_string(value));
}

// Loads the controls with their handlers already connected, so a box is set before the field that
// its click rule may overwrite.
void TOptionDlg::Fill() {
  onlySpeculation_ = false;
  const TradingPrefs &p = Prefs;
  if (TradeSystemKind() != 1) SetShown({LabelAutopending, XPComboBoxAutopending}, false);
  XPCheckBox15->SetChecked(p.FloatUI);
  // This rule copies the state of `XPCheckBox15` into `XPCheckBox16` and `XPCheckBox17`. It has to
  // run before their stored values are set, or it would replace them.
  XPCheckBox15Click(XPCheckBox15);
  // Both start from the stored values, docked or floating: OK writes them.
  XPCheckBox16->SetChecked(p.FloatUIAutoHide);
  XPCheckBox17->SetChecked(p.QuickDeal);
  TrackBar1->SetPosition(p.Alpha);
  {
    // The handler is taken off while the stored state is set, since a stored true would otherwise
    // open the warning box each time the dialog is created. It is cleared explicitly because a
    // moved-from handler need not be empty.
    TNotifyEvent click = std::move(XPCheckBox14->OnClick);
    XPCheckBox14->OnClick = nullptr;
    XPCheckBox14->SetChecked(p.ExpressOrder);
    XPCheckBox14->OnClick = std::move(click);
  }
  XPCheckBox3->SetChecked(p.DirectCancelOrder);
  XPCheckBox11->SetChecked(p.ClickOrderToClose);
  XPCheckBox2->SetChecked(p.FastClosePosition);
  XPCheckBox6->SetChecked(p.SyncContract);
  XPCheckBox18->SetChecked(p.ResetUI);
  XPCheckBox7->SetChecked(p.ResetToNow);
  XPCheckBox13->SetChecked(p.ResetToOpen);
  XPCheckBox9->SetChecked(p.UseLastClose);
  XPCheckBox12->SetChecked(p.PlayDealSound);
  // `strnlen` keeps the read within the 260 bytes even if the array holds no terminator.
  XPEdit1->SetText(std::string(p.DealSound, strnlen(p.DealSound, sizeof p.DealSound)));
  SetIndex(XPComboBoxAutopending, p.Autopending1);

  XPCheckBox10->SetChecked(p.ManualOffset != 0);
  XPEdit19->SetEnabled(XPCheckBox10->Checked());
  XPUpDown9->SetEnabled(XPCheckBox10->Checked());
  SetField(XPEdit19, XPUpDown9, p.ManualOffset);
  SetField(XPEditFocusInputOrder, XPUpDownFocusInputOrder, p.FocusInputOrder);

  // A time of 0 means no cancelling: the box is cleared and the disabled field shows 5 as a
  // starting value. That 5 is not stored, because `FieldValue` gives 0 for a cleared box.
  const auto timeOut = [](TXPCheckBox *box, TXPEdit *edit, TXPUpDown *upDown, int value) {
    box->SetChecked(value > 0);
    edit->SetEnabled(value > 0);
    upDown->SetEnabled(value > 0);
    SetField(edit, upDown, value > 0 ? value : 5);
  };
  timeOut(XPCheckBox4, XPEdit7, XPUpDown2, p.TimeOut);
  timeOut(XPCheckBox22, XPEdit3, XPUpDown5, p.TimeOutS);

  onlySpeculation_ = OnlySpeculationSet();
  // Here any value but 0 counts as on, so -2 checks the box and shows -2. The cancel times above
  // test for more than 0 instead.
  const auto adjustment = [](TXPCheckBox *box, TXPEdit *edit, TXPUpDown *upDown, int value) {
    box->SetChecked(value != 0);
    edit->SetEnabled(value != 0);
    upDown->SetEnabled(value != 0);
    SetField(edit, upDown, value);
  };
  adjustment(XPCheckBox1, XPEdit6, XPUpDown1, p.PriceOffset);
  adjustment(XPCheckBox21, XPEdit2, XPUpDown3, p.PriceOffsetS);
  adjustment(XPCheckBox28, XPEdit11, XPUpDown16, p.PriceOffsetSSell);
  SetField(XPEdit14, XPUpDown18, p.PriceOffsetReInOrderS);

  SetField(XPEdit12, XPUpDown4, p.StopTrigger);
  SetField(XPEdit4, XPUpDown6, p.StopTriggerP);
  SetIndex(XPComboBox1, p.StopExpiredDefault);
  SetIndex(XPComboBox2, p.StopTriggerMethodL);
  SetIndex(XPComboBox3, p.StopTriggerMethodP);
  SetIndex(XPComboBox7, p.StopPPrice);
  SetIndex(XPComboBox8, p.StopLPrice);
  XPCheckBox19->SetChecked(p.ActionOnLimit);
  XPCheckBox24->SetChecked(p.ActionOnLimitS);

  // The click rule runs whether or not the state changed.
  XPCheckBox27->SetChecked(p.ReInputOrder);
  // `XPCheckBox4` was checked above for any positive time. With `TimeOut` 5 and `ReInputOrder`
  // true this call clears it again, leaving `XPCheckBox27` as the one checked box of the pair.
  CancelBoxClick(XPCheckBox27);
  XPCheckBox29->SetChecked(p.ReInputOrderS);
  CancelBoxClick(XPCheckBox29);
  // Comes after the click rule, which writes the up-down's position or 5 into the field and would
  // replace the stored time.
  SetField(XPEdit9, XPUpDown14, XPCheckBox27->Checked() ? p.TimeOut : 5);
  SetField(XPEdit13, XPUpDown17, XPCheckBox29->Checked() ? p.TimeOutS : 5);

  FillListPages();
  XPCheckBox30->SetChecked(OrderEntryMode == 1);
  FillOptionEditor();
  SetIndex(XPComboBox5, p.OrderColor);
  SetIndex(XPComboBoxF5, p.DefaultPrice);
  XPCheckBoxF25->SetChecked(p.RefreshPrice);
  // The field is set to 5 and the rule is called directly, since clearing a box that is already
  // clear need not raise a click. The rule is what disables the field and its up-down.
  if (p.AutoLockSystem < 1) {
    SetField(XPEdit5, XPUpDown7, 5);
    XPCheckBoxLock->SetChecked(false);
    XPCheckBoxLockClick(XPCheckBoxLock);
  } else {
    SetField(XPEdit5, XPUpDown7, p.AutoLockSystem);
    XPCheckBoxLock->SetChecked(true);
  }
  // Same pattern as the lock time, with 1 as the starting value shown while the adjustment is off.
  if (p.AutoAdjustPrice < 1) {
    SetField(XPEdit15, XPUpDown19, 1);
    XPCheckBoxAutoAdjustPrice->SetChecked(false);
    XPCheckBoxAutoAdjustPriceClick(XPCheckBoxAutoAdjustPrice);
  } else {
    SetField(XPEdit15, XPUpDown19, p.AutoAdjustPrice);
    XPCheckBoxAutoAdjustPrice->SetChecked(true);
  }
  XPCheckBox25->SetChecked(p.AutoCancleOrder);

  XPTabControl1->SetTabIndex(0);
  // The higher position goes first. Deleting 3 first would move the tab at 6 down to 5, and this
  // call would then remove the shortcut tab.
  if (onlySpeculation_) XPTabControl1->Tabs()->Delete(6);
  if (!ShowAutoStopTab()) XPTabControl1->Tabs()->Delete(3);
  XPTabControl1->SetTabIndex(0);
  // Called directly so that page 0 is shown without relying on the index assignment to raise the
  // change event; every page panel starts hidden.
  XPTabControl1Change(XPTabControl1);
}

// Hides the panels of the other pages before showing its own, because the pages lie on the same
// rectangle. Pages 1 and 2 share `Panel4` and differ in the inner panel shown; pages from 3 on go
// to `ShowListPage`.
void TOptionDlg::XPTabControl1Change(TObject *) {
  const int page = CurrentPage();
  PanelF1->SetVisible(false);
  if (page == 0) {
    SetShown({Panel4, Panel19, Panel20, XPButton5}, false);
    Panel10->SetVisible(true);
    // The first call comes from the constructor, before the form is on screen, when a panel cannot
    // take the focus; hence the `CanFocus` test.
    if (Panel10->CanFocus()) Panel10->SetFocus();
  } else if (page == 1 || page == 2) {
    SetShown({Panel10, Panel19, Panel20, XPButton5}, false);
    Panel1->SetVisible(page == 1);
    Panel2->SetVisible(page == 2);
    if (page == 2) Panel2->SetBounds(0, 0, Panel2->Width(), Panel2->Height());
    Panel4->SetVisible(true);
    if (Panel4->CanFocus()) Panel4->SetFocus();
    // `Fill` sets the two price lists without calling this rule itself, so it is applied when the
    // page opens. It can clear the buy and sell adjustments: with both lists at 2 and a stored
    // adjustment of 3, opening the page and pressing OK stores 0.
    if (page == 2) PriceKindChange(nullptr);
  } else {
    ShowListPage(page);
  }
}

void TOptionDlg::XPCheckBox15Click(TObject *) {
  XPCheckBox16->SetChecked(XPCheckBox15->Checked());
  XPCheckBox17->SetChecked(XPCheckBox15->Checked());
}

// Gives a warning and leaves the box checked; clearing the box says nothing.
void TOptionDlg::XPCheckBox14Click(TObject *) {
  if (XPCheckBox14->Checked())
    MessageBoxA(Handle(), "启用“一键下单”后，按下“买入”或“卖出”按钮时委托将直接发出，不再需要确认。  ", "警告",
                MB_ICONWARNING | MB_TOPMOST);
}

// One handler serves four rows and finds its row by the sender; another sender changes nothing.
// Clearing a box also resets its field to 0, so checking it again starts from 0, not from the
// earlier number.
void TOptionDlg::AdjustmentBoxClick(TObject *sender) {
  struct Row {
    TXPCheckBox *box;
    TXPEdit *edit;
    TXPUpDown *upDown;
  };
  for (const Row &r : {Row{XPCheckBox1, XPEdit6, XPUpDown1}, Row{XPCheckBox21, XPEdit2, XPUpDown3},
                       Row{XPCheckBox28, XPEdit11, XPUpDown16}, Row{XPCheckBox10, XPEdit19, XPUpDown9}}) {
    if (r.box != sender) continue;
    r.edit->SetEnabled(r.box->Checked());
    r.upDown->SetEnabled(r.box->Checked());
    if (!r.box->Checked()) SetField(r.edit, r.upDown, 0);
  }
}

// Keeps the two boxes of a pair, cancel and cancel with a new order, from being checked together,
// while both may be clear. Checking `XPCheckBox27` clears `XPCheckBox4`, whose own pass resets its
// field to 5 and ends there, since a cleared box does not touch its partner.
void TOptionDlg::CancelBoxClick(TObject *sender) {
  struct Row {
    TXPCheckBox *box, *other;
    TXPEdit *edit;
    TXPUpDown *upDown;
  };
  for (const Row &r : {Row{XPCheckBox4, XPCheckBox27, XPEdit7, XPUpDown2}, Row{XPCheckBox27, XPCheckBox4, XPEdit9, XPUpDown14},
                       Row{XPCheckBox22, XPCheckBox29, XPEdit3, XPUpDown5},
                       Row{XPCheckBox29, XPCheckBox22, XPEdit13, XPUpDown17}}) {
    if (r.box != sender) continue;
    const bool on = r.box->Checked();
    r.edit->SetEnabled(on);
    r.upDown->SetEnabled(on);
    if (on) r.edit->SetText(std::to_string(r.upDown->Position()));
    else SetField(r.edit, r.upDown, 5);
    // Unchecking the other runs its own rule through its click.
    if (on && r.other->Checked()) r.other->SetChecked(false);
  }
}

void TOptionDlg::XPCheckBoxLockClick(TObject *) {
  const bool on = XPCheckBoxLock->Checked();
  XPEdit5->SetEnabled(on);
  XPUpDown7->SetEnabled(on);
  if (!on) SetField(XPEdit5, XPUpDown7, 5);
}

void TOptionDlg::XPCheckBoxAutoAdjustPriceClick(TObject *) {
  const bool on = XPCheckBoxAutoAdjustPrice->Checked();
  XPEdit15->SetEnabled(on);
  XPUpDown19->SetEnabled(on);
  if (!on) SetField(XPEdit15, XPUpDown19, 1);
}

// Index 0 in either list is the counter price, and one of the two is enough to keep both
// adjustments available. Otherwise clearing the boxes lets `AdjustmentBoxClick` set their fields
// to 0.
void TOptionDlg::PriceKindChange(TObject *) {
  // The buy and sell adjustments move only a counter-price order.
  const bool counter = XPComboBox7->ItemIndex() == 0 || XPComboBox8->ItemIndex() == 0;
  if (!counter) {
    XPCheckBox21->SetChecked(false);
    XPCheckBox28->SetChecked(false);
  }
  for (TControl *c : std::initializer_list<TControl *>{XPCheckBox21, XPCheckBox28, XPEdit2, XPEdit11})
    c->SetEnabled(counter);
  if (counter) {
    // The loop above has enabled both fields, so each is narrowed again to the state of its own
    // box.
    XPEdit2->SetEnabled(XPCheckBox21->Checked());
    XPEdit11->SetEnabled(XPCheckBox28->Checked());
  }
}

void TOptionDlg::DrawPlayTriangle(HDC dc) {
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ old = SelectObject(dc, pen);
  // Each entry is the last black column of its row; the widest is row 11, from column 6 to 16.
  static const int kEnds[] = {9, 11, 13, 15, 16, 15, 13, 11, 9};  // rows 7 to 15
  for (int row = 7; row <= 15; ++row) {
    MoveToEx(dc, 6, row, nullptr);
    // `LineTo` leaves out its end point, hence the 1 added: row 7 draws columns 6 to 9 by ending
    // at 10.
    LineTo(dc, kEnds[row - 7] + 1, row);
  }
  // The old pen goes back first, because a pen must not be deleted while it is selected into a
  // device context.
  SelectObject(dc, old);
  DeleteObject(pen);
  SetPixel(dc, 6, 6, RGB(0, 0, 0));
  SetPixel(dc, 6, 16, RGB(0, 0, 0));
}

void TOptionDlg::XPButton3Click(TObject *) {
  const std::string sound = XPEdit1->Text();
  if (sound.empty()) return;
  if (!std::filesystem::is_regular_file(platform::HostPath(sound))) {
    MessageBoxA(Handle(), "指定的声音文件不存在。  ", "提示", MB_ICONWARNING | MB_TOPMOST);
    return;
  }
  // SND_ASYNC returns at once so the dialog stays responsive, and SND_NODEFAULT keeps the system's
  // default sound from standing in for a file that cannot be played.
  PlaySoundA(sound.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT);
}

void TOptionDlg::XPButton4Click(TObject *) {
  char file[260] = {};
  std::snprintf(file, sizeof file, "%s", XPEdit1->Text().c_str());
  // The filter list must end with two null characters: one is written here and the literal adds
  // the other.
  static const char kFilter[] = "声音波形文件(*.wav)\0*.wav\0";
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = Handle();
  ofn.lpstrFilter = kFilter;
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrInitialDir = ".\\";
  ofn.lpstrTitle = "选择提示声音";
  // OFN_NOCHANGEDIR asks that the process's current directory stay as it was; relative paths such
  // as the default sound file depend on it.
  ofn.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_FILEMUSTEXIST | OFN_ENABLESIZING | OFN_EXPLORER;
  // After a cancel or an error the call gives 0 and the old path stays in the field.
  if (GetOpenFileNameA(&ofn)) XPEdit1->SetText(file);
}

// Pages 1, 3 and 6 add no anchor and lead to the top of the help page. Without a `helpAddress`
// callback the result is the anchor alone, or empty.
std::string TOptionDlg::HelpAddress() const {
  const TradingPrefsLink &link = GetTradingPrefsLink();
  std::string address = link.helpAddress ? link.helpAddress() : std::string();
  switch (CurrentPage()) {
    case 0: address += "#option1"; break;
    case 2: address += "#option2"; break;
    case 4: address += "#defvol"; break;
    case 5: address += "#shortcut"; break;
    case 7: address += "#autostop"; break;
    default: break;
  }
  return address;
}

void TOptionDlg::Label55Click(TObject *) {
  // Only an http or https address, through the desktop's opener: no
  // browser program started through the shell.
  const TradingPrefsLink &link = GetTradingPrefsLink();
  if (!link.openWebLink || !link.openWebLink(HelpAddress()))
    MessageBoxA(Handle(), "无法启动浏览器。  ", "错误", MB_ICONERROR | MB_TOPMOST);
}

// `SaveTradingPrefs` covers [Script] and [Config], so this [UI] key is written here. Without an
// investor the path is empty and nothing is written.
void TOptionDlg::XPRadioButton1Click(TObject *) {
  XPRadioButton2->SetChecked(false);
  const std::string path = InvestorFile("Consign.ini");
  if (!path.empty()) WritePrivateProfileStringA("UI", "Left", "0", path.c_str());
}

void TOptionDlg::XPRadioButton2Click(TObject *) {
  XPRadioButton1->SetChecked(false);
  const std::string path = InvestorFile("Consign.ini");
  if (!path.empty()) WritePrivateProfileStringA("UI", "Left", "1", path.c_str());
}

// Keeps the selection as it was before the user picks from the list, so that `PaneChange` has a
// value to go back to.
void TOptionDlg::XPComboBox4DropDown(TObject *) { Prefs.LayOut1 = XPComboBox4->ItemIndex(); }
void TOptionDlg::XPComboBox6DropDown(TObject *) { Prefs.LayOut2 = XPComboBox6->ItemIndex(); }
void TOptionDlg::XPComboBox4Change(TObject *) { PaneChange(XPComboBox4, XPComboBox6, Prefs.LayOut1, "LayOut1"); }
void TOptionDlg::XPComboBox6Change(TObject *) { PaneChange(XPComboBox6, XPComboBox4, Prefs.LayOut2, "LayOut2"); }

// The two panes must show different lists. With panes 0 and 1, picking 1 in the first shows the
// message and puts it back to 0; the write below then stores that 0 again.
void TOptionDlg::PaneChange(TXPComboBox *combo, TXPComboBox *other, int32_t &stored, const char *key) {
  if (combo->ItemIndex() == other->ItemIndex()) {
    MessageBoxA(nullptr, "请选择不同的版面!", "提示", MB_OK);
    SetIndex(combo, stored);
  }
  const std::string path = InvestorFile("Consign.ini");
  char value[16];
  std::snprintf(value, sizeof value, "%d", combo->ItemIndex());
  if (!path.empty()) WritePrivateProfileStringA("UI", key, value, path.c_str());
}

void TOptionDlg::XPButton1Click(TObject *) {
  // Applies what is still in the automatic stop fields, which would be lost when the dialog
  // closes. On the other pages there is nothing of this kind to apply.
  if (CurrentPage() == 3) XPButton37Click(nullptr);
  TradingPrefs &p = Prefs;
  p.PriceOffset = FieldValue(XPEdit6, XPUpDown1, XPCheckBox1);
  p.PriceOffsetSSell = FieldValue(XPEdit11, XPUpDown16, XPCheckBox28);
  p.PriceOffsetS = FieldValue(XPEdit2, XPUpDown3, XPCheckBox21);
  // `XPCheckBox4` and `XPCheckBox27` share one stored time. With the second checked and its field
  // at 8, this line gives 0 and the next replaces it with 8; `ReInputOrder` records which box it
  // came from.
  p.TimeOut = FieldValue(XPEdit7, XPUpDown2, XPCheckBox4);
  if (XPCheckBox27->Checked()) p.TimeOut = FieldValue(XPEdit9, XPUpDown14);
  p.PriceOffsetReInOrder = 0;
  p.TimeOutS = FieldValue(XPEdit3, XPUpDown5, XPCheckBox22);
  if (XPCheckBox29->Checked()) p.TimeOutS = FieldValue(XPEdit13, XPUpDown17);
  p.PriceOffsetReInOrderS = 0;
  p.StopTrigger = FieldValue(XPEdit12, XPUpDown4);
  p.StopTriggerP = FieldValue(XPEdit4, XPUpDown6);
  p.ManualOffset = FieldValue(XPEdit19, XPUpDown9, XPCheckBox10);
  p.FocusInputOrder = FieldValue(XPEditFocusInputOrder, XPUpDownFocusInputOrder);

  p.FloatUI = XPCheckBox15->Checked();
  p.FloatUIAutoHide = XPCheckBox16->Checked();
  p.QuickDeal = XPCheckBox17->Checked();
  p.ExpressOrder = XPCheckBox14->Checked();
  p.DirectCancelOrder = XPCheckBox3->Checked();
  p.ClickOrderToClose = XPCheckBox11->Checked();
  p.FastClosePosition = XPCheckBox2->Checked();
  p.ResetUI = XPCheckBox18->Checked();
  p.ResetToNow = XPCheckBox7->Checked();
  p.ResetToOpen = XPCheckBox13->Checked();
  p.UseLastClose = XPCheckBox9->Checked();
  p.SyncContract = XPCheckBox6->Checked();
  p.PlayDealSound = XPCheckBox12->Checked();
  p.ReInputOrder = XPCheckBox27->Checked();
  p.ReInputOrderS = XPCheckBox29->Checked();
  p.ActionOnLimit = XPCheckBox19->Checked();
  p.ActionOnLimitS = XPCheckBox24->Checked();
  p.RefreshPrice = XPCheckBoxF25->Checked();
  p.AutoCancleOrder = XPCheckBox25->Checked();
  p.Alpha = TrackBar1->Position();
  // Clears the whole array so that no bytes of a longer earlier path remain behind the new one;
  // the copy is cut at 259 bytes plus the terminator.
  std::memset(p.DealSound, 0, sizeof p.DealSound);
  std::snprintf(p.DealSound, sizeof p.DealSound, "%s", XPEdit1->Text().c_str());
  p.Autopending1 = XPComboBoxAutopending->ItemIndex();
  p.StopLPrice = XPComboBox8->ItemIndex();
  p.StopPPrice = XPComboBox7->ItemIndex();
  p.StopExpiredDefault = XPComboBox1->ItemIndex();
  p.StopTriggerMethodL = XPComboBox2->ItemIndex();
  p.StopTriggerMethodP = XPComboBox3->ItemIndex();
  p.DefaultPrice = XPComboBoxF5->ItemIndex();

  // The quick-order and arbitrage modes stay unless the keyboard box was
  // changed: the box tells only keyboard entry from the rest.
  if (XPCheckBox30->Checked() != (OrderEntryMode == 1)) OrderEntryMode = XPCheckBox30->Checked() ? 1 : 0;
  p.AutoLockSystem = FieldValue(XPEdit5, XPUpDown7, XPCheckBoxLock);
  p.AutoAdjustPrice = FieldValue(XPEdit15, XPUpDown19, XPCheckBoxAutoAdjustPrice);
  p.OrderColor = XPComboBox5->ItemIndex();
  StoreOptionShortcuts();
  // Comes last because it writes what `Prefs` and `OrderEntryMode` hold by now. `BuildPage0` hides
  // `XPEditFocusInputOrder`, and while it stays hidden its value changes in memory but is not
  // written.
  SaveTradingPrefs(XPEditFocusInputOrder->Visible());
}
