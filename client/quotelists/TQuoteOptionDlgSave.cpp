// "确定", "恢复为初始值", "颜色和字体", and the quote list's entry.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/ConfigureMgr.h"
#include "foundation/SettingRecheck.h"
#include "foundation/UtilData.h"
#include "views/FrameMessages.h"
#include "foundation/ProgramFolder.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinProfile.h"
#include "quotelists/TQuoteOptionDlg.h"
#include "quotelists/TReport.h"
#include "quotelists/TReportCommands.h"
#include "views/ViewFrame.h"

namespace {

// These pick the file ConfigureMgr writes to. Below, the status bar stocks go to 0, the
// "Parameter" section to 1 and the "UI" section to 3.
constexpr uint8_t kSettingFile = 0;
constexpr uint8_t kColourFile = 1;
constexpr uint8_t kUiFile = 3;
constexpr char kUserSettingFile[] = "..\\cfg\\usersetting.ini";

ConfigureMgr &Cfg() { return *ConfigureMgr::Instance(); }

HWND MainWindow() { return ViewFrame() ? ViewFrame()->FrameWindow() : nullptr; }

// Posted, not sent, so Confirm goes on writing without waiting for the main window. The number
// tells which setting changed: 2 for KLineMode, 3 for ZoomLevel, 4 for AntiAlias, 5 for
// TickZoomLevel. Without a frame window the notice is dropped.
void PostChanged(LPARAM what) {
  if (HWND main = MainWindow()) PostMessageA(main, WM_DISPLAY_OPTIONS_CHANGED, 0, what);
}

// Changes the given bit and leaves the others alone: Bit(5, 4, false) gives 1, and Bit(1, 4, true)
// gives 5.
uint32_t Bit(uint32_t flags, uint32_t bit, bool set) { return set ? flags | bit : flags & ~bit; }

}  // namespace

// Returns false in every case, so that Confirm can leave with "return Refuse(...)". Resetting
// ModalResult keeps the modal dialog open, and the user can correct the entry.
bool TQuoteOptionDlg::Refuse(const std::string &message) {
  ModalResult = mrNone;
  MessageBoxA(Handle(), message.c_str(), "错误", MB_OK | MB_ICONERROR | MB_TOPMOST);
  return false;
}

void TQuoteOptionDlg::XPButton1Click(TObject *) { Confirm(); }

// Stores the dialog's settings in numbered steps and returns true once all are written. The comma
// check runs over all the rows before the first write, so a refused short name leaves the stored
// settings untouched.
bool TQuoteOptionDlg::Confirm() {
  const QuoteOptionHost &host = GetQuoteOptionHost();
  // A short name is the first of the row's comma-separated fields.
  for (const StatusBarRow &row : Rows)
    if (row.held && row.name->Text().find(',') != std::string::npos) return Refuse("状态栏简称不能含有逗号。  ");
  // 1.
  if (page_ == kLayoutPage)
    WritePrivateProfileStringA("IECore", "HighesthVersion", XPCheckBoxF1->Checked() ? "1" : "0", kUserSettingFile);
  // 2-4: the defaults of new charts, shown only with the page list.
  const bool defaults = KLinePresent() && pageList_;
  if (defaults) {
    // Cut to 255 bytes before the check, so the text that is checked is exactly the text that is
    // stored.
    const std::string main = MainGraphEdit->Text().substr(0, 255);
    if (std::string failure = CheckMainGraph(main, host.findIndicator); !failure.empty()) return Refuse(failure);
    Cfg().WriteString(kUiFile, "UI", "MainGraph", main.c_str());
    const std::string sub = SubGraphEdit->Text().substr(0, 255);
    if (std::string failure = CheckSubGraph(sub, host.findIndicator); !failure.empty()) return Refuse(failure);
    Cfg().WriteString(kUiFile, "UI", "SubGraph", sub.c_str());
    Cfg().WriteInt(kUiFile, "UI", "DefCycle", PeriodCodeOfItem(CycleCombo->ItemIndex()));
  }
  // 5-7.
  if (KLinePresent()) {
    const int zoom = ZoomCombo->ItemIndex();
    // The combo's index is itself the stored level. With nothing chosen the index is -1 and 16 is
    // stored instead; the tick zoom below falls back to 3 in the same way.
    Cfg().WriteInt(kColourFile, "Parameter", "ZoomLevel", zoom < 0 ? 16 : zoom);
    PostChanged(3);
  }
  if (TrendPresent()) {
    const int zoom = TickZoomCombo->ItemIndex();
    Cfg().WriteInt(kColourFile, "Parameter", "TickZoomLevel", zoom < 0 ? 3 : zoom);
    PostChanged(5);
  }
  if (KLinePresent()) {
    Cfg().WriteInt(kColourFile, "Parameter", "KLineMode", HollowBox->Checked() ? 1 : 0);
    PostChanged(2);
    Cfg().WriteInt(kColourFile, "Parameter", "AntiAlias", SmoothBox->Checked() ? 1 : 0);
    PostChanged(4);
  }
  // 8. The chart flags; a hidden group's bits stay as they are.
  uint32_t flags = LoadPropertyFlags();
  if (KLinePresent()) {
    Cfg().WriteInt(kUiFile, "UI", "TodayMinOnly", TodayMinutesBox->Checked() ? 1 : 0);
    flags = Bit(flags, kFlagTodayMinutes, TodayMinutesBox->Checked());
    flags = Bit(flags, kFlagNoAxis, NoAxisBox->Checked());
    flags = Bit(flags, kFlagAxisRight, AxisRightBox->Checked());
  }
  if (TrendPresent()) {
    // The radio order is not the mode order: the second button gives mode 3, the third gives mode
    // 2, and anything else gives mode 1.
    const int mode = CentreRadios[1]->Checked() ? 3 : CentreRadios[2]->Checked() ? 2 : 1;
    flags = WithCentreLineMode(flags, mode);
    // Flags that stand for "no" take the opposite of their box: a ticked box clears the bit, an
    // unticked one sets it. The flat interest, Enter cycle and order line flags work the same way.
    flags = Bit(flags, kFlagNoTickAverage, !TickAverageBox->Checked());
    flags = Bit(flags, kFlagRedGreenVolume, RedGreenBox->Checked());
    flags = Bit(flags, kFlagFlatInterest, !RaisedInterestBox->Checked());
  }
  flags = Bit(flags, kFlagTicksBottomUp, TicksBottomUpBox->Checked());
  flags = Bit(flags, kFlagNoEnterCycle, !EnterCycleBox->Checked());
  flags = Bit(flags, kFlagInfoLeft, InfoLeftBox->Checked());
  flags = Bit(flags, kFlagNoOrderLines, !OrderLinesBox->Checked());
  SavePropertyFlags(flags);
  // 9.
  StoreCurrentTab();
  // With one tab only that tab's kind is saved and the other kinds keep what is stored. With
  // several tabs every kind is written, including those the user never opened.
  if (tabCount_ == 1) {
    SaveDetailItemsByKind(tabKinds_[0], dataItems_[tabKinds_[0]]);
  } else {
    for (int kind = 0; kind < kDetailKindCount; ++kind) SaveDetailItemsByKind(kind, dataItems_[kind]);
  }
  // 10.
  const int wheel = WheelRadios[2]->Checked() ? 2 : WheelRadios[1]->Checked() ? 1 : 0;
  // The flags are loaded afresh here, so the wheel mode is added to what step 8 has just saved.
  // Reusing a copy taken before that step would undo it.
  SavePropertyFlags(WithWheelMode(LoadPropertyFlags(), wheel));
  // 11.
  Cfg().WriteInt(kUiFile, "UI", "Skin", XPComboBox5->ItemIndex());
  Cfg().WriteInt(kUiFile, "UI", "Layout", XPComboBox4->ItemIndex());
  // 12. A row without an instrument keeps what is stored.
  for (int i = 0; i < 3; ++i) {
    const StatusBarRow &row = Rows[i];
    // The market number is compared with MarketCount before the lookup, and a row that is not held
    // skips the lookup altogether.
    const STKINFO *entry = row.held && row.key.market < MarketCount ? GetStockInfo(row.key) : nullptr;
    if (!entry) continue;
    StatusBarStock stock;
    stock.name = row.name->Text();
    stock.marketId = GetMarketId(row.key.market);
    // The code is a fixed-size array that may be filled to its last byte, so strnlen bounds the
    // copy instead of relying on a terminator.
    stock.code = std::string(entry->code, strnlen(entry->code, sizeof entry->code));
    stock.amount = row.amount->ItemIndex() < 0 ? 0 : row.amount->ItemIndex();
    char key[16];
    // The keys count from one: rows 0 to 2 become Stock1 to Stock3.
    std::snprintf(key, sizeof key, "Stock%d", i + 1);
    Cfg().WriteString(kSettingFile, "StatusBar", key, FormatStatusBarStock(stock).c_str());
  }
  // What the views keep of the settings is read again at its next use.
  SettingRecheck::AllDue();
  return true;
}

void TQuoteOptionDlg::XPButton5Click(TObject *) { LoadSettings(1); }

void TQuoteOptionDlg::XPButton6Click(TObject *) {
  char window[32], message[16], theme[24];
  // The started program gets the window and the message number as text arguments. Window handles
  // carry only 32 significant bits even in a 64-bit process, so the cast to int loses nothing.
  std::snprintf(window, sizeof window, "HWND:%d", static_cast<int>(reinterpret_cast<intptr_t>(MainWindow())));
  std::snprintf(message, sizeof message, "MSG:%d", static_cast<int>(WM_DISPLAY_OPTIONS_CHANGED));
  std::snprintf(theme, sizeof theme, "THEME:%d", static_cast<int>(CurrentTheme));
  if (!StartProgram(ProgramFolderFile("Prefkit.exe"), {window, message, theme}))
    MessageBoxA(Handle(), "启动配置程序失败。  ", "错误", MB_OK | MB_ICONERROR | MB_TOPMOST);
}

// Shows the dialog for one quote list, opened on the quotes page without the page list. The result
// is the raw modal result, where ShowDisplayOptionsDialog reduces it to true for mrOk. An
// installed showModal hook takes the place of the dialog's own ShowModal in both.
int ShowReportDisplayOptions(TReport &view) {
  TQuoteOptionDlg dialog(&view);
  dialog.Instrument = STKPTR(view.Attr.stock.market, view.Attr.stock.cls, view.Attr.stock.index);
  dialog.ActivePage = view.Page();
  dialog.SelectPage(TQuoteOptionDlg::kQuotesPage);
  dialog.ShowPageList(false, view.Attr.kind);
  dialog.LoadSettings(0);
  const ReportCommandHost &host = GetReportCommandHost();
  return host.showModal ? host.showModal(dialog) : dialog.ShowModal();
}

bool ShowDisplayOptionsDialog(TComponent *owner, CViewPage *page, int pageIndex, bool pageList) {
  TQuoteOptionDlg dialog(owner);
  dialog.ActivePage = page;
  dialog.SelectPage(pageIndex);
  dialog.ShowPageList(pageList, 0);
  dialog.LoadSettings(0);
  const ReportCommandHost &host = GetReportCommandHost();
  return (host.showModal ? host.showModal(dialog) : dialog.ShowModal()) == mrOk;
}

// Takes a copy of the current host, changes one member and sets it back, so hooks installed
// earlier by others survive.
void InstallReportDisplayOptions() {
  ReportCommandHost host = GetReportCommandHost();
  host.displayOptions = ShowReportDisplayOptions;
  SetReportCommandHost(host);
}
