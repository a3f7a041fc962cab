// The function tree's "参数设置": the trading preferences dialog around the
// trading area, and the trade log's records of what it changed.
#include "trading/TradingPrefsDialogCommand.h"

#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>

#include "netclient/LoginHost.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinProfile.h"
#include "trading/TradeCommon.h"
#include "trading/TradingArea.h"
#include "trading/TradingPrefs.h"
#include "trading/TradingPrefsDialog.h"

namespace {

// One link for the whole program. GetTradingPrefsLink hands out a reference to it, so a later
// SetTradingPrefsLink changes what its holder sees.
TradingPrefsLink g_link;

void WriteLog(int code, const std::string &text) {
  if (g_link.writeTradeLog) g_link.writeTradeLog(code, text);
}

}  // namespace

void SetTradingPrefsLink(TradingPrefsLink link) { g_link = std::move(link); }
const TradingPrefsLink &GetTradingPrefsLink() { return g_link; }

void LogAutoStopEntry(const char *key, int side, unsigned stopLoss, unsigned takeProfit, unsigned trailing) {
  char text[96];
  // The key is cut to 31 characters, so the longest record is 66 characters and fits the buffer.
  // Side 0 with stops 10, 20 and 0 after key "cu" gives "cu|2|10|20|0"; any other side gives '3'.
  std::snprintf(text, sizeof text, "%.31s|%c|%u|%u|%u", key, side == 0 ? '2' : '3', stopLoss, takeProfit, trailing);
  WriteLog(3018, text);
}

void LogOrderSettings() { WriteLog(3004, OrderSettingsRecord()); }

std::string OrderSettingsRecord() {
  const TradingPrefs &p = Prefs;
  const std::string path = InvestorFile("Consign.ini");
  int hedge = path.empty() ? 0 : static_cast<int>(GetPrivateProfileIntA("Config", "HedgeFlag", 0, path.c_str()));
  // The range keeps '1' + hedge a single digit, '1' to '9'. An unknown investor path also counts
  // as 0.
  if (hedge < 0 || hedge > 8) hedge = 0;
  // The position is the meaning, so the zeros must stay to hold later fields in place. Index 9 is
  // a character code: hedge 0 gives 49, which to_string would print as "49" where the cast below
  // prints "1".
  const int fields[34] = {p.ExpressOrder, p.DirectCancelOrder, p.ResetToNow, p.ResetToOpen, 0, p.Autopending1 != 0, 0,
                          p.DefaultPrice, p.AutoAdjustPrice, '1' + hedge, 0, p.PriceOffset, p.TimeOut,
                          p.ReInputOrder, 0, p.StopTriggerMethodL, p.StopTrigger, p.StopLPrice, 0, p.TimeOutS,
                          p.ReInputOrderS, 0, p.StopTriggerMethodP, p.StopTriggerP, p.StopPPrice, 0, p.TimeOutS,
                          p.ReInputOrderS, 0, p.StopExpiredDefault, 0, 0, 0, 0};
  std::string text;
  for (int i = 0; i < 34; ++i) {
    // Field 10 is the hedge flag's character.
    text += i == 9 ? std::string(1, static_cast<char>(fields[i])) : std::to_string(fields[i]);
    text += '|';
  }
  return text;
}

int RunTradingPrefsCommand() {
  // Both values are taken before the dialog runs, because they are compared afterwards to see what
  // it changed.
  const int mode = OrderEntryMode;
  const bool floatUi = Prefs.FloatUI;
  auto *dialog = new TOptionDlg(g_link.owner);
  const bool quick = OrderEntryMode == 2;
  for (TControl *c : std::initializer_list<TControl *>{dialog->XPCheckBox25, dialog->LabelF33, dialog->XPComboBox5,
                                                       dialog->XPCheckBoxF25})
    c->SetVisible(quick);
  dialog->XPEditFocusInputOrder->SetVisible(false);
  dialog->XPUpDownFocusInputOrder->SetVisible(false);
  dialog->XPComboBox4->SetItemIndex(Prefs.LayOut1);
  dialog->XPComboBox6->SetItemIndex(Prefs.LayOut2);
  (Prefs.Left ? dialog->XPRadioButton2 : dialog->XPRadioButton1)->SetChecked(true);
  const int result = ShowModalFlagged(dialog);
  TradingArea *area = GetTradingArea();
  if (result == mrOk) {
    // The new layout must be in Prefs before relayout runs, since the panes are laid out from it.
    // The controls can still be read here because the dialog is deleted further down.
    Prefs.LayOut1 = dialog->XPComboBox4->ItemIndex();
    Prefs.LayOut2 = dialog->XPComboBox6->ItemIndex();
    Prefs.Left = dialog->XPRadioButton2->Checked();
    if (g_link.relayout) g_link.relayout();
    const char *kind = Prefs.DefaultPrice == 1 ? "挂单价" : "对手价";
    if (area)
      for (TWinControl *price : {area->XPEdit1002, area->XPEdit2})
        if (price) price->SetText(kind);
  }
  delete dialog;
  LogOrderSettings();
  // Only a switch between modes 0 and 1 counts; entering or leaving mode 2 does nothing here. From
  // 0 to 1 lays out and warns, from 1 to 0 only lays out.
  const bool keyboardSwitched = (mode == 0 && OrderEntryMode == 1) || (mode == 1 && OrderEntryMode == 0);
  if (keyboardSwitched) {
    if (g_link.relayout) g_link.relayout();
    if (OrderEntryMode == 1)
      MessageBoxA(area && area->Panel7 ? area->Panel7->Handle() : nullptr,
                  "您已启用“键盘下单”。当下单区域激活时，按下“1”至“6”中任一按键委托将立即发出。  ", "警告",
                  MB_ICONWARNING | MB_TOPMOST);
  }
  // Compared with the value from before the dialog, so an unchanged setting does not float or dock
  // the area again.
  if (Prefs.FloatUI != floatUi && g_link.setFloating) g_link.setFloating(Prefs.FloatUI);
  if (area && area->PanelQuickDeal) area->PanelQuickDeal->SetVisible(Prefs.FloatUI && Prefs.QuickDeal);
  return result;
}
