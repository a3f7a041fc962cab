// Loading the four pages, the data-item lists and the settings that act at
// once while the user changes them.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "controls/WholeChars.h"
#include "foundation/ConfigureMgr.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "platform/win/WinProfile.h"
#include "quotelists/TQuoteOptionDlg.h"
#include "views/TMultiViewChild.h"
#include "views/ViewAttr.h"
#include "views/ViewFonts.h"
#include "views/ViewPage.h"
#include "quotelists/QuoteOptions.h"

using namespace vexon::controls;

namespace {

// Fills the four pages from the settings and runs the handlers that act while the dialog is open.
// The data-item lists live in dataItems_, one zero-terminated list of ids per kind; the list box
// is a view of one of them, named by shownKind_, and is copied back when the tab changes.
// Instrument and the page-list mode must be set before LoadSettings, as they decide which tabs and
// defaults are loaded. The highlight and zoom handlers store their value at once and then refresh
// the views of ActivePage, if there is one.
constexpr uint8_t kSettingFile = 0;
constexpr uint8_t kColourFile = 1;
constexpr uint8_t kUiFile = 3;
constexpr char kUserSettingFile[] = "..\\cfg\\usersetting.ini";

ConfigureMgr &Cfg() { return *ConfigureMgr::Instance(); }

// The number in an edit, 0 for none, within 0..100.
int ZoomOf(const std::string &text) {
  // strtol sets errno on overflow but never clears it, so an old ERANGE would be taken for this
  // number's.
  errno = 0;
  const long v = std::strtol(text.c_str(), nullptr, 10);
  // Empty text or letters give 0, "12ab" gives 12, "-5" gives 0 and "250" gives 100; a number too
  // big for long ends at the limit on its side.
  if (errno == ERANGE) return v < 0 ? 0 : 100;
  return static_cast<int>(std::clamp<long>(v, 0, 100));
}

void SetItem(TXPComboBox *combo, int index) {
  // An index outside the list selects nothing instead of reaching the combo.
  combo->SetItemIndex(index >= 0 && index < combo->Items()->Count() ? index : -1);
}

// The instrument of a key that still names one.
const STKINFO *StockOf(const STKPTR &key) { return key.cls == 255 ? nullptr : GetStockInfo(key); }

}  // namespace

// The status bar page takes no shippedOnly, so that argument has no influence on its rows.
void TQuoteOptionDlg::LoadSettings(uint8_t shippedOnly) {
  LoadLayoutPage(shippedOnly);
  LoadQuotesPage(shippedOnly);
  LoadChartsPage(shippedOnly);
  LoadStatusBarPage();
}

void TQuoteOptionDlg::LoadLayoutPage(uint8_t shippedOnly) {
  // A damaged layout number is the default one, never stored back as none.
  const int layout = Cfg().ReadInt(kUiFile, "UI", "Layout", 1, shippedOnly);
  // The combo has two items, so 0 and 1 are kept and a stored 7 becomes 1.
  XPComboBox4->SetItemIndex(layout >= 0 && layout < XPComboBox4->Items()->Count() ? layout : 1);
  // Builds the skin list of this layout. It must run before the stored skin is selected, because
  // SetItem checks the index against the items present.
  XPComboBox4Change(XPComboBox4);
  SetItem(XPComboBox5, Cfg().ReadInt(kUiFile, "UI", "Skin", 1, shippedOnly));
  // Read through the profile API rather than Cfg(), so shippedOnly doesn't apply here.
  XPCheckBoxF1->SetChecked(GetPrivateProfileIntA("IECore", "HighesthVersion", 1, kUserSettingFile) != 0);
}

// Probes the skin folders 0, 1, 2 and so on until one gives no name. The folders must therefore be
// numbered without a gap, and the item index equals the folder number.
void TQuoteOptionDlg::XPComboBox4Change(TObject *) {
  // Remembered before Clear drops the selection. The same number is selected again if the new
  // layout has it: with skin 3 chosen, a layout of two skins falls back to 0.
  skinIndex_ = XPComboBox5->ItemIndex();
  XPComboBox5->Items()->Clear();
  const int layout = XPComboBox4->ItemIndex();
  // A layout not chosen has no skin folder.
  for (int n = 0; layout >= 0; ++n) {
    char path[64], name[32] = {};
    std::snprintf(path, sizeof path, ".\\skin\\%i\\%i\\skin.ini", layout, n);
    GetPrivateProfileStringA("GENERAL", "NAME", "", name, sizeof name, path);
    if (!name[0]) break;
    XPComboBox5->Items()->Add(name);
  }
  XPComboBox5->SetItemIndex(skinIndex_ >= 0 && skinIndex_ < XPComboBox5->Items()->Count() ? skinIndex_ : 0);
}

void TQuoteOptionDlg::LoadQuotesPage(uint8_t shippedOnly) {
  WheelRadios[WheelMode(LoadPropertyFlags())]->SetChecked(true);
  const int rows = Cfg().ReadInt(kUiFile, "UI", "SelectedRowParam", 1, shippedOnly);
  // One bit per box: a stored 5 checks the first and the third, the default 1 just the first.
  XPCheckBoxF13->SetChecked(rows & 0x1);
  XPCheckBoxF14->SetChecked(rows & 0x2);
  XPCheckBoxF15->SetChecked(rows & 0x4);
  // Clamped to the up-down's own range, so that edit and up-down show the same number.
  const int zoom = std::clamp(Cfg().ReadInt(kUiFile, "UI", "BSZoom2", 0, shippedOnly), 0, 100);
  XPEditF3->SetText(std::to_string(zoom));
  UpDownF3->SetPosition(zoom);
}

void TQuoteOptionDlg::LoadChartsPage(uint8_t shippedOnly) {
  // 1. The nine lists, then the tabs.
  for (int kind = 0; kind < kDetailKindCount; ++kind) LoadDetailItemsByKind(kind, dataItems_[kind], shippedOnly);
  // No list is on show now. Should rebuilding the tabs raise a tab event, StoreCurrentTab then
  // returns at once instead of writing old rows over the lists just loaded.
  shownKind_ = -1;
  XPTabControl1->Tabs()->Clear();
  tabCount_ = 0;
  // 2. Without the page list only the instrument's own kind.
  if (!pageList_) {
    // The single tab is number 0 but may be any kind, which is why tabKinds_ has to translate.
    tabKinds_[tabCount_++] = GetDetailItemKind(Instrument);
  } else {
    for (int kind = 0; kind < kDetailKindCount; ++kind) tabKinds_[tabCount_++] = kind;
  }
  for (int i = 0; i < tabCount_; ++i) XPTabControl1->Tabs()->Add(kDataItemTabCaptions[tabKinds_[i]]);
  XPTabControl1->SetTabIndex(0);
  // Called directly, so the list is filled even if setting the index raises no event.
  XPTabControl1Change(XPTabControl1);
  bool fixedItems = false;
  // The empty key (class 255) and a market index beyond the table are ruled out before the market
  // is looked up.
  if (!pageList_ && Instrument.cls != 255 && Instrument.market < MarketCount) {
    const TMarketData *market = GetMarketData(Instrument.market);
    // For an index class in a market of kind 0 or 6 the items can be seen but neither checked nor
    // moved.
    fixedItems = market && (market->info.kind == 0 || market->info.kind == 6) && market->IsIndexClass(Instrument.cls);
  }
  DataItemList->SetEnabled(!fixedItems);
  XPButton3->SetEnabled(!fixedItems);
  XPButton4->SetEnabled(!fixedItems);

  // 3. The chart parameters.
  HollowBox->SetChecked(Cfg().ReadInt(kColourFile, "Parameter", "KLineMode", 1, shippedOnly) != 0);
  SmoothBox->SetChecked(Cfg().ReadInt(kColourFile, "Parameter", "AntiAlias", 1, shippedOnly) != 0);
  // Stored as an item index, not as the level shown: the default 16 is level 17, and the default 3
  // for ticks below is level 4.
  SetItem(ZoomCombo, Cfg().ReadInt(kColourFile, "Parameter", "ZoomLevel", 16, shippedOnly));
  SetItem(TickZoomCombo, Cfg().ReadInt(kColourFile, "Parameter", "TickZoomLevel", 3, shippedOnly));

  // 4. The flags.
  const uint32_t flags = LoadPropertyFlags();
  // Four of these flags switch a feature off and are shown negated. With no flag set, enter
  // cycling, order lines, the tick average and the raised interest line are checked and the other
  // flag boxes are not.
  InfoLeftBox->SetChecked(flags & kFlagInfoLeft);
  TicksBottomUpBox->SetChecked(flags & kFlagTicksBottomUp);
  EnterCycleBox->SetChecked(!(flags & kFlagNoEnterCycle));
  OrderLinesBox->SetChecked(!(flags & kFlagNoOrderLines));
  NoAxisBox->SetChecked(flags & kFlagNoAxis);
  AxisRightBox->SetChecked(flags & kFlagAxisRight);
  TickAverageBox->SetChecked(!(flags & kFlagNoTickAverage));
  RedGreenBox->SetChecked(flags & kFlagRedGreenVolume);
  RaisedInterestBox->SetChecked(!(flags & kFlagFlatInterest));
  const int mode = CentreLineMode(flags);
  // Mode 1 is button 0, mode 3 is button 1 and everything else is button 2.
  CentreRadios[mode == 1 ? 0 : mode == 3 ? 1 : 2]->SetChecked(true);
  TodayMinutesBox->SetChecked(Cfg().ReadInt(kUiFile, "UI", "TodayMinOnly", 0, shippedOnly) != 0);

  // 5. The defaults of new charts only from the main menu.
  const uint8_t defaults = pageList_ ? shippedOnly : 0;
  if (pageList_) {
    // Cut to 255, the maximum length given to the edits.
    MainGraphEdit->SetText(Cfg().ReadString(kUiFile, "UI", "MainGraph", "K,MA", defaults).substr(0, 255));
    SubGraphEdit->SetText(Cfg().ReadString(kUiFile, "UI", "SubGraph", "VOL,MACD", defaults).substr(0, 255));
    CycleCombo->SetItemIndex(PeriodItemOfCode(Cfg().ReadInt(kUiFile, "UI", "DefCycle", 8, defaults)));
  }
  const int zoom = std::clamp(Cfg().ReadInt(kUiFile, "UI", "BSZoom1", 6, defaults), 0, 100);
  XPEditF4->SetText(std::to_string(zoom));
  UpDownF4->SetPosition(zoom);
}

// Lists the stored items first, checked and in stored order, then the remaining offered ones
// unchecked. With 5, 2 stored and 1, 2, 5, 7 offered, the rows are 5, 2, 1, 7.
void TQuoteOptionDlg::XPTabControl1Change(TObject *) {
  const int kind = TabKind(XPTabControl1->TabIndex());
  DataItemList->Items()->Clear();
  // Set even to -1, so that a tab without a kind is never stored.
  shownKind_ = kind;
  if (kind < 0) return;
  const uint8_t *list = dataItems_[kind];
  // 256 entries cover every value of a one-byte id.
  bool stored[256] = {};
  for (int i = 0; i < kDetailItemCount && list[i]; ++i) {
    stored[list[i]] = true;
    const char *caption = DataItemCaption(kind, list[i]);
    if (!caption) continue;
    // The row carries its id as the object pointer, since its position says nothing about the item
    // once rows are moved.
    const int at = DataItemList->Items()->AddObject(caption, reinterpret_cast<void *>(static_cast<intptr_t>(list[i])));
    DataItemList->SetChecked(at, true);
  }
  for (const uint8_t *id = kOfferedDataItems; *id; ++id)
    if (!stored[*id])
      DataItemList->Items()->AddObject(DataItemCaption(kind, *id), reinterpret_cast<void *>(static_cast<intptr_t>(*id)));
}

// Rebuilds the shown kind's list from the checked rows, whose order becomes the stored order.
void TQuoteOptionDlg::StoreCurrentTab() {
  if (shownKind_ < 0) return;
  uint8_t *list = dataItems_[shownKind_];
  // Zeroing first also ends a shorter list: readers stop at the first 0 or at kDetailItemCount.
  std::memset(list, 0, kDetailItemCount);
  int n = 0;
  for (int i = 0; i < DataItemList->Items()->Count() && n < kDetailItemCount; ++i)
    if (DataItemList->Checked(i))
      list[n++] = static_cast<uint8_t>(reinterpret_cast<intptr_t>(DataItemList->Items()->Objects(i)));
}

// Runs while the old tab's rows are still in the list box and shownKind_ still names their kind.
// The change is never refused.
void TQuoteOptionDlg::XPTabControl1Changing(TObject *, bool &) { StoreCurrentTab(); }

// Exchanges two rows with text, id, check mark and selection. Everything is read first, because
// deleting a row loses its state.
void TQuoteOptionDlg::SwapDataItems(int a, int b) {
  TControlItems *items = DataItemList->Items();
  const std::string textA = items->Strings(a), textB = items->Strings(b);
  void *objectA = items->Objects(a), *objectB = items->Objects(b);
  const bool checkA = DataItemList->Checked(a), checkB = DataItemList->Checked(b);
  const bool selA = DataItemList->Selected(a), selB = DataItemList->Selected(b);
  // Each deletion is followed by an insertion at the same index, so the other index stays valid
  // whichever of the two is larger.
  items->Delete(a);
  items->Insert(a, textB);
  items->Delete(b);
  items->Insert(b, textA);
  items->SetObjects(a, objectB);
  items->SetObjects(b, objectA);
  DataItemList->SetChecked(a, checkB);
  DataItemList->SetChecked(b, checkA);
  DataItemList->SetSelected(a, selB);
  DataItemList->SetSelected(b, selA);
}

void TQuoteOptionDlg::XPButton3Click(TObject *) {
  const int n = DataItemList->Items()->Count();
  // Goes from the top down so that a block moves as one: with 1 and 2 selected, 1 moves to 0,
  // which frees 1 for row 2. A block already at the top stays, as row 0 is selected.
  for (int i = 1; i < n; ++i)
    if (DataItemList->Selected(i) && !DataItemList->Selected(i - 1)) SwapDataItems(i, i - 1);
}

void TQuoteOptionDlg::XPButton4Click(TObject *) {
  const int n = DataItemList->Items()->Count();
  // The mirror image, from the bottom up. With 1 and 2 selected of four rows, 2 moves to 3 and
  // then 1 to 2; going downwards, row 1 would be blocked and the selection split.
  for (int i = n - 2; i >= 0; --i)
    if (DataItemList->Selected(i) && !DataItemList->Selected(i + 1)) SwapDataItems(i, i + 1);
}

void TQuoteOptionDlg::LoadStatusBarPage() {
  for (int i = 0; i < 3; ++i) {
    StatusBarRow &row = Rows[i];
    char key[16];
    std::snprintf(key, sizeof key, "Stock%d", i + 1);
    // Emptied first, so a row whose instrument can't be found below ends up holding none.
    row.held = false;
    row.key = STKPTR(255, 255, 0xFFFF);
    row.stock->SetText("");
    row.amount->SetEnabled(false);
    StatusBarStock stored;
    if (!ParseStatusBarStock(Cfg().ReadString(kSettingFile, "StatusBar", key, kStatusBarStockDefaults[i]), stored))
      continue;
    // Set before the lookup, so the name is shown even when the market or the code is not found.
    row.name->SetText(stored.name);
    TMarketData *market = GetMarketDataById(static_cast<uint16_t>(stored.marketId));
    const STKINFO *entry = market ? FindStockInMarket(stored.code.c_str(), market) : nullptr;
    if (!entry) continue;
    HoldRowStock(i, STKPTR(entry));
    // Must follow HoldRowStock, which selects item 0 when no amount is chosen yet.
    row.amount->SetItemIndex(stored.amount);
  }
}

// Makes the row hold an instrument; a key that names none leaves the row as it was.
void TQuoteOptionDlg::HoldRowStock(int i, const STKPTR &key) {
  StatusBarRow &row = Rows[i];
  const STKINFO *entry = StockOf(key);
  if (!entry || key.market >= MarketCount) return;
  char text[64];
  // At most 21 + 1 + 21 bytes, which fit the buffer with its terminator.
  std::snprintf(text, sizeof text, "%.21s/%.21s", GetMarketData(key.market)->info.name, entry->name);
  row.stock->SetText(text);
  row.key = key;
  row.held = true;
  row.amount->SetEnabled(true);
  // Keeps an amount already chosen when the user picks another instrument.
  if (row.amount->ItemIndex() < 0) row.amount->SetItemIndex(0);
}

void TQuoteOptionDlg::StatusBarStockSelectClick(TObject *sender) {
  for (int i = 0; i < 3; ++i) {
    if (sender != Rows[i].select) continue;
    STKPTR picked(255, 255, 0xFFFF);
    // With no picker installed, or with the picker cancelled, the row keeps its instrument.
    if (GetQuoteOptionHost().pickInstrument && GetQuoteOptionHost().pickInstrument(this, picked))
      HoldRowStock(i, picked);
  }
}

void TQuoteOptionDlg::StatusBarStockNameChange(TObject *sender) {
  auto *edit = dynamic_cast<TXPEdit *>(sender);
  if (!edit || editing_) return;
  const std::string text = edit->Text();
  if (static_cast<int>(text.size()) <= edit->MaxLength()) return;
  const int caret = edit->SelStart();
  // Keeps the SetText below from entering this handler again.
  editing_ = true;
  edit->SetText(text.substr(0, FittingBytes(text.c_str(), static_cast<size_t>(edit->MaxLength()))));
  editing_ = false;
  // The caret goes back to where the user was typing, or to the end if the shortened text is now
  // shorter than that.
  edit->SetSelStart(std::min(caret, static_cast<int>(edit->Text().size())));
}

// Reaches the quote lists and option boards of the active page. Panes may be empty, hence the null
// test.
void TQuoteOptionDlg::ApplyToQuoteLists() {
  if (!ActivePage) return;
  for (int i = 0; i < ActivePage->PaneCount(); ++i)
    if (TMultiViewChild *view = ActivePage->PaneAt(i))
      if (view->Attr.kind == kViewQuoteList || view->Attr.kind == kViewOptionBoard) view->ApplySettings();
}

void TQuoteOptionDlg::XPCheckBoxF13Click(TObject *) {
  int32_t rows = 0;
  if (XPCheckBoxF13->Checked()) rows |= 0x1;
  if (XPCheckBoxF14->Checked()) rows |= 0x2;
  if (XPCheckBoxF15->Checked()) rows |= 0x4;
  // The shared value is set before the views are told to apply their settings.
  SelectedRowParam = rows;
  Cfg().WriteInt(kUiFile, "UI", "SelectedRowParam", rows);
  ApplyToQuoteLists();
}

void TQuoteOptionDlg::XPEditF3Change(TObject *) {
  if (editing_) return;
  const int zoom = ZoomOf(XPEditF3->Text());
  const std::string shown = std::to_string(zoom);
  // Writes the accepted number back when the text differs, so "" becomes "0", "007" becomes "7"
  // and "250" becomes "100".
  if (XPEditF3->Text() != shown) {
    editing_ = true;
    XPEditF3->SetText(shown);
    editing_ = false;
  }
  Cfg().WriteInt(kUiFile, "UI", "BSZoom2", zoom);
  // The number works as a switch here: 1 and 100 both give a scale of 2.0, and 0 gives 1.0.
  QuoteBoxScale = zoom > 0 ? 2.0 : 1.0;
  ApplyToQuoteLists();
}

void TQuoteOptionDlg::XPEditF4Change(TObject *) {
  if (editing_) return;
  const int zoom = ZoomOf(XPEditF4->Text());
  const std::string shown = std::to_string(zoom);
  if (XPEditF4->Text() != shown) {
    editing_ = true;
    XPEditF4->SetText(shown);
    editing_ = false;
  }
  Cfg().WriteInt(kUiFile, "UI", "BSZoom1", zoom);
  // After the write and before the refresh, so the panels are refreshed with the new fonts in
  // place. It also runs when there is no page to refresh.
  RecreateViewFonts();
  if (!ActivePage || !GetQuoteOptionHost().refreshChartPanels) return;
  for (int i = 0; i < ActivePage->PaneCount(); ++i)
    if (TMultiViewChild *view = ActivePage->PaneAt(i))
      if (view->Attr.kind == kViewIntraday || view->Attr.kind == kViewKLine) GetQuoteOptionHost().refreshChartPanels(*view);
}
