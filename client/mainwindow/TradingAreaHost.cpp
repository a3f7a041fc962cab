// The main window's side of the trading area's commands: what they ask of
// the main window and the automated orders, the query page placed under
// the query tabs, the buttons and the function tree wired to them, float
// and dock of the area, and whether an exchange trades.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "autoorders/PositionStops.h"
#include "autoorders/TradeLog.h"
#include "autoorders/TradeReturn.h"
#include "foundation/ProgramFolder.h"
#include "foundation/UserPath.h"
#include "foundation/WipeText.h"
#include "mainwindow/TMFrame.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "netclient/StartupFiles.h"
#include "news/MessageWindows.h"
#include "platform/vcl/Forms.h"
#include "platform/win/windows.h"
#include "tradelists/PasswordDialog.h"
#include "tradelists/TTongJiDlg.h"
#include "tradelists/TradingPageCommands.h"
#include "trading/TraderApi.h"
#include "trading/TradingPanel.h"
#include "trading/TradingPrefs.h"
#include "trading/TradingPrefsDialogCommand.h"

namespace {

// The investor of the bound plug-in as a plain name, or empty.
std::string InvestorId() {
  // Starts zeroed, so with no plug-in bound the id stays empty; the last byte is forced to zero to
  // end the text within the array.
  char id[16] = {};
  if (TraderApi.GetInvestor) TraderApi.GetInvestor(nullptr, id, nullptr);
  id[sizeof id - 1] = '\0';
  // The id becomes a folder name under UserPath, so an id that is no plain file name counts as no
  // investor.
  return id[0] && IsPlainFileName(id) ? id : "";
}

}  // namespace

bool TMFrame::IsAnyExchangeOpen() { return AnyExchangeOpen(); }

// With no title configured the click goes on to N63Click; otherwise a new message window replaces
// the one held in SysMsgDlg.
void TMFrame::Label27Click(TObject *) {
  char title[32] = {};
  GetPrivateProfileStringA("UserInfo", "TradeAD", "", title, sizeof title, "..\\cfg\\usersetting.ini");
  if (!title[0]) return N63Click(nullptr);
  delete SysMsgDlg;
  SysMsgDlg = new TSysMsgDlg(nullptr, 'd');
  SysMsgDlg->SetCaption(title);
  SysMsgDlg->Show();
  SysMsgDlg->BringToFront();
}

// Switches between docked and floating by TradeLayout.docked. In both directions the layout being
// left is written before the panel's alignment and bounds change, so the file keeps the old
// geometry. A null sender marks a call by the program rather than by a button.
void TMFrame::OnTradeFloatClick(TObject *sender) {
  if (!Trading) return;
  const std::string investor = InvestorId();
  // Stays empty without an investor; the reads and writes below test for that and then fall back
  // to defaults or do nothing.
  const std::string file = investor.empty() ? "" : std::string(UserPath) + investor + "\\Consign.ini";
  auto writeFloatUI = [&](const char *value) {
    if (!file.empty()) WritePrivateProfileStringA("Script", "FloatUI", value, file.c_str());
  };
  const int splitterMin = LowerSplitter->MinSize;
  if (!TradeLayout.docked) {
    if (Trading->PanelQuickDeal) Trading->PanelQuickDeal->SetVisible(false);
    // Docking by the program leaves the preference and its file entry alone, so the user's choice
    // of a floating area survives it.
    if (sender) {
      Prefs.FloatUI = false;
      writeFloatUI("0");
    }
    // The floating rectangle is kept ("FloatPos"), then the docked height.
    if (!investor.empty()) WriteTradingLayout(investor.c_str());
    int height = file.empty() ? splitterMin
                              : static_cast<int>(GetPrivateProfileIntA("UI", "WndHeight", splitterMin, file.c_str()));
    // The inner max keeps the upper bound from falling under the lower one, which std::clamp does
    // not allow. With a minimum of 100 and a client height of 60 both bounds are 100, and so is
    // the result.
    height = std::clamp(height, splitterMin, std::max(splitterMin, ClientHeight()));
    TradeLayout.docked = true;
    TradePanel->SetHeight(height);
    PlaceDockedTradingArea();
    TradePanel->SetAlign(alBottom);
    // The splitter follows the panel, so docking a hidden area does not leave a lone splitter on
    // the window.
    LowerSplitter->SetVisible(TradePanel->Visible());
  } else {
    Prefs.FloatUI = true;
    writeFloatUI("1");
    // The docked height into both files ("WndHeight").
    if (!investor.empty()) WriteTradingLayout(investor.c_str());
    LowerSplitter->SetVisible(false);
    // Alignment goes off before SetBounds, since an aligned control takes its place from its
    // parent and would not keep the floating rectangle.
    TradePanel->SetAlign(alNone);
    char pos[64] = "0,0,0,0";
    if (!file.empty()) GetPrivateProfileStringA("UI", "FloatPos", "0,0,0,0", pos, sizeof pos, file.c_str());
    const RECT r = FloatingRect(pos, ClientWidth(), ClientHeight(), splitterMin);
    TradeLayout.docked = false;
    // The rectangle holds edges while SetBounds takes a size: 100, 50, 500, 350 becomes a width of
    // 400 and a height of 300.
    TradePanel->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
    TradePanel->BringToFront();
    // The quick-deal panel belongs to the floating state alone: shown here if the preference asks
    // for it, hidden on docking.
    if (Prefs.QuickDeal && Trading->PanelQuickDeal) Trading->PanelQuickDeal->SetVisible(true);
  }
  Trading->Panel7Resize();
}

// Needs Trading, and AttachTradingLists must have run before it, because the list layout and page
// commands are made only when Lists and ListCommands exist. The links are set first, then the
// pages replace the panel's own controls, and the buttons and tree are wired last.
void TMFrame::AttachTradingCommands() {
  TradingPanel &panel = *Trading;
  TradeCommands = std::make_unique<TradingAreaCommands>(panel);
  // The handlers below hold this object and the panel by reference, so both must live as long as
  // the controls that call them.
  TradingAreaCommands &c = *TradeCommands;
  TradingAreaLink &link = c.Link;
  link.releasePositionStops = [] { ::ReleaseAllPositionStops(); };
  link.anyExchangeOpen = [this] { return IsAnyExchangeOpen(); };
  link.preferencesDialog = [] { RunTradingPrefsCommand(); };
  link.tradeReport = [this] {
    HotKeysSuspended = 1;
    OpenTradeReport(this);
    HotKeysSuspended = 0;
  };
  link.fundsPassword = [this] {
    HotKeysSuspended = 1;
    // The answer is kept in a local so that the hot keys are back on before it is returned.
    const bool taken = AskFundsPassword(this);
    HotKeysSuspended = 0;
    return taken;
  };
  link.autoOrdersOff = [this] { AutoOrderSwitch = 0; };
  link.closeTradeLog = [] { ::CloseTradeLog(); };
  // The null sender leaves the stored preference as it is. The handler toggles, so this docks the
  // area only when it is floating.
  link.dockArea = [this] { OnTradeFloatClick(nullptr); };
  // Goes through the tool button's own handler, and only while the area shows; an already hidden
  // area stays as it is.
  link.hideArea = [this] {
    if (TradePanel->Visible()) ToolButton17Click(ToolButton17);
  };
  link.setupAgain = [this] { SetupTradePanel(0); };
  link.setTitle = [](const std::string &title) { Application->Title = title; };
  link.mainWindow = [this] { return HandleAllocated() ? Handle() : nullptr; };
  link.showAllOrdersButton = [this](bool shown) {
    if (Lists && Lists->XPPushRadioButton4) Lists->XPPushRadioButton4->SetVisible(shown);
  };
  // Set before the bank pages exist, hence the tests for them inside. It brings the page back to
  // its starting state with the accounts and limits the panel holds at the time of the call.
  link.resetBankPage = [this, &panel] {
    if (!TradeBankPage) return;
    BankTransferPage &bank = *TradeBankPage;
    // The banks of event 23 and the floor of event 36, as the events left them.
    bank.Banks.Clear();
    // The list was emptied just above, so a repeated reset does not enter an account twice.
    for (int32_t i = 0; i < panel.BankAccounts.GetCount(); ++i) bank.Banks.Add(panel.BankAccounts.GetAt(i));
    // PanelBank is hidden below but not pointed at a new control, so its Tag still carries the
    // floor.
    bank.WithdrawalFloor = static_cast<int32_t>(panel.PanelBank->Tag);
    // A negative interval becomes 0 before the cast; -1 cast directly would be 4294967295 ms,
    // nearly 50 days of waiting.
    TradeBankThrottle.IntervalMs = static_cast<uint32_t>(std::max(panel.QueryInterval, 0));
    WipeEdit(bank.XPEditBank1);
    WipeEdit(bank.XPEditBank2);
    bank.XPPriceEditBank2->SetText("");
    for (TPanel *balance : {bank.PanelBank2, bank.PanelBank3}) balance->SetCaption("待查");
    // Called by hand, as no tab change has taken place that would run it.
    bank.XPTabControl3Change(bank.XPTabControl3);
    if (TradeBankPage2) {
      TradeBankPage2->Wxbxg = IsWxbxgSystem != 0;
      TradeBankPage2->XPTabControl6Change(TradeBankPage2->XPTabControl6);
    }
  };

  // The bank-transfer pages under their tabs: the trade events write into
  // their box, notice line and funds panels.
  TradeBankPage = std::make_unique<BankTransferPage>(panel.XPTabControl3);
  // The second page takes the first by reference, so the first is made before it and must not go
  // away earlier.
  TradeBankPage2 = std::make_unique<BankTransferPage2>(panel.XPTabControl6, *TradeBankPage);
  // The page holds a pointer to the frame's throttle, so an interval set by resetBankPage reaches
  // it without another call.
  TradeBankPage->Throttle = &TradeBankThrottle;
  // The panel's own controls must be hidden before the assignments below: afterwards most of these
  // names stand for the new pages' controls, and the loop would hide those instead.
  for (TControl *old : {static_cast<TControl *>(panel.LabelBankHint), static_cast<TControl *>(panel.LabelBankPwd),
                        static_cast<TControl *>(panel.EditBankPwd), static_cast<TControl *>(panel.LabelFundPwd),
                        static_cast<TControl *>(panel.EditFundPwd), static_cast<TControl *>(panel.XPComboBoxBank),
                        static_cast<TControl *>(panel.PanelBank), static_cast<TControl *>(panel.LabelBankNotice),
                        static_cast<TControl *>(panel.PanelBank2), static_cast<TControl *>(panel.Label30),
                        static_cast<TControl *>(panel.Panel20), static_cast<TControl *>(panel.PanelBank3),
                        static_cast<TControl *>(panel.XPPriceEditBank2), static_cast<TControl *>(panel.XPMemoBank),
                        static_cast<TControl *>(panel.XPEdit7), static_cast<TControl *>(panel.XPPriceEdit1),
                        static_cast<TControl *>(panel.XPListViewInOut)})
    if (old) old->SetVisible(false);
  // From here on code that writes through the panel's members reaches the controls of the new
  // pages.
  panel.XPComboBoxBank = TradeBankPage->XPComboBoxBank;
  panel.LabelBankNotice = TradeBankPage->LabelBankNotice;
  panel.PanelBank2 = TradeBankPage->PanelBank2;
  panel.PanelBank3 = TradeBankPage->PanelBank3;
  panel.XPPriceEditBank2 = TradeBankPage->XPPriceEditBank2;
  panel.XPMemoBank = TradeBankPage->XPMemoBank;
  panel.Label30 = TradeBankPage2->Label30;
  panel.Panel20 = TradeBankPage2->Panel20;
  panel.XPEdit7 = TradeBankPage2->XPEdit7;
  panel.XPPriceEdit1 = TradeBankPage2->XPPriceEdit1;
  panel.XPListViewInOut = TradeBankPage2->XPListViewInOut;

  // The query page under the query tabs: its controls stand where the
  // trade events look for the memo, the status label and the button.
  TradeQueryPage = std::make_unique<SettleQueryPage>(panel.XPTabControl2);
  // A plain pointer for the commands; TradeQueryPage keeps the ownership.
  c.Query = TradeQueryPage.get();
  // Hidden before the names are pointed elsewhere, as with the bank controls. XPTabControlQuery is
  // hidden but keeps its pointer, because PlaceQueryTabs still reads its tabs.
  for (TControl *old : {static_cast<TControl *>(panel.XPMemo3), static_cast<TControl *>(panel.Label22),
                        static_cast<TControl *>(panel.XPButtonCFMMC), static_cast<TControl *>(panel.Label6),
                        static_cast<TControl *>(panel.Label16), static_cast<TControl *>(panel.XPTabControlQuery),
                        static_cast<TControl *>(panel.CppWebBrowser1), static_cast<TControl *>(panel.XPComboBoxSettle)})
    if (old) old->SetVisible(false);
  panel.XPMemo3 = TradeQueryPage->XPMemo3;
  panel.CppWebBrowser1 = TradeQueryPage->CppWebBrowser1;
  panel.XPComboBoxSettle = TradeQueryPage->XPComboBoxSettle;
  panel.Label22 = TradeQueryPage->Label22;
  panel.XPButtonCFMMC = TradeQueryPage->XPButtonCFMMC;
  panel.Label6 = TradeQueryPage->Label6;
  panel.Label16 = TradeQueryPage->Label16;
  // The password kind is the password tab's: on the page's password
  // panel, not over the other tabs' date fields.
  if (panel.XPComboBoxPwdKind) {
    // The parent comes first, since the bounds count from the parent's corner.
    panel.XPComboBoxPwdKind->SetParent(TradeQueryPage->Panel15);
    panel.XPComboBoxPwdKind->SetBounds(120, 8, 100, 20);
  }
  TradeQueryPage->XPButton27->OnClick = [&c](TObject *) { c.XPButton27Click(); };
  // The trade-record tabs with their memo.
  TradeRecords = std::make_unique<TradeRecordPage>(panel.XPTabControl5);
  TradeQueryPage->XPButtonCFMMC->OnClick = [&c](TObject *) { c.XPButtonCFMMCClick(); };

  // The trade page's lists area, its panes and rows.
  if (Lists) {
    TradePageLayout = std::make_unique<TradingPageLayout>(panel, *Lists);
    TradePageLayout->XPButton21->OnClick = [&c](TObject *s) { c.OnPositionRefreshClick(s); };
    // The splitter's share kept where the layout is written.
    auto moved = std::move(TradePageLayout->Splitter3->OnMoved);
    // The layout's own handler was moved out above and runs first, so its work is not lost and the
    // ratios are copied after it. Trading is looked up at each move.
    TradePageLayout->Splitter3->OnMoved = [this, moved](TObject *s) {
      if (moved) moved(s);
      TradeLayout.percent = Trading->Ratios.percent;
      TradeLayout.percentWidth = Trading->Ratios.percentWidth;
    };
  }
  if (Lists && ListCommands) {
    // Lists is set here, so the layout made in the block above exists and its pointer is not null.
    TradePageCommands =
        std::make_unique<TradingPageCommands>(panel, *Lists, *ListCommands, c, TradePageLayout.get());
    TradePageCommands->Link.stopDialog = [] { XPButton31Click(); };
    TradePageCommands->Link.releasePositionStops = [] { ::ReleaseAllPositionStops(); };
    TradePageCommands->Link.setupAgain = [this] { SetupTradePanel(0); };
    // Both flags change together: the link is called with true before a dialog and with false
    // after it.
    TradePageCommands->Link.modal = [this](bool on) {
      SetHotKeysSuspended(on);
      SetDialogShowing(on);
    };
    TradeQueryPage->XPButton36->OnClick = [this](TObject *) { TradePageCommands->XPButton36Click(); };
  }
  // The refreshes, the openable volume, the keyboard panel's price kind.
  panel.XPButton4->OnClick = [&c](TObject *s) { c.XPButton4Click(s); };
  panel.XPButton20->OnClick = [&c](TObject *s) { c.XPButton20Click(s); };
  if (panel.XPButton39) panel.XPButton39->OnClick = [&c](TObject *s) { c.XPButton39Click(s); };
  if (panel.XPButtonMaxVolume) panel.XPButtonMaxVolume->OnClick = [&c](TObject *s) { c.RequestMaxVolume(s, '0'); };
  // A control of another type gives null from the cast and is left without a handler.
  if (auto *kind = dynamic_cast<TComboBox *>(panel.ComboBox5))
    kind->OnChange = [&c](TObject *) { c.ComboBox5Change(); };

  // The function tree and the floating layout's tabs.
  auto position = [](TTreeNode *node) { return node ? node->Index() : -1; };
  // The commands get a node as its parent and its place among its siblings; a top-level node has a
  // null parent. The command may clear allow to refuse the change of node.
  panel.TreeCommand = [&c, position](TTreeNode *node, bool &allow) {
    if (node) c.RunTradeTreeCommand(nullptr, node->Parent(), position(node), allow);
  };
  panel.TreePage = [&c, position](TTreeNode *node) {
    if (node) c.SelectTradePage(nullptr, node->Parent(), position(node));
  };
  // A tab counts as the top-level tree node of the same index: tab 2 runs the same command as the
  // third top-level node, with a null parent and index 2. The page is selected only if the command
  // leaves allow true.
  panel.XPTabControl1->OnChange = [&panel, &c](TObject *) {
    bool allow = true;
    const int tab = panel.XPTabControl1->TabIndex();
    c.RunTradeTreeCommand(nullptr, nullptr, tab, allow);
    if (allow) c.SelectTradePage(nullptr, nullptr, tab);
    else panel.Panel7Resize();  // back on the page's own tab
  };
  panel.HideCommand = [this] { N37Click(nullptr); };
  panel.Label27->OnClick = [this](TObject *s) { Label27Click(s); };

  // The caption strip: close, float, hide, lock; and the other close buttons.
  TWinControl *strip = panel.PanelCmdBtn;
  for (int i = 0; i < strip->ControlCount(); ++i) {
    auto *button = dynamic_cast<TButton *>(strip->Controls(i));
    if (!button) continue;
    // Without the command-button pictures each shows its first character.
    button->SetCaption(button->Hint.substr(0, 2));
    // The strip's buttons are told apart by their hint, so a changed hint text here or in the
    // panel leaves its button without a handler.
    if (button->Hint == "关闭") {
      button->Name = "XPButtonCmdClose";
      button->OnClick = [&c](TObject *) { c.OnTradeCloseClick(true); };
    } else if (button->Hint == "浮动") {
      button->Name = "XPButtonCmdFloat";
      // The button is passed on as sender, so this click stores the choice of floating or docked,
      // unlike the dockArea link.
      button->OnClick = [this](TObject *s) { OnTradeFloatClick(s); };
    } else if (button->Hint == "隐藏") {
      button->Name = "XPButtonCmdMinimize";
      button->OnClick = [this](TObject *) { N37Click(nullptr); };
    } else if (button->Hint == "锁定") {
      button->Name = "XPButtonCmdLock";
      button->OnClick = [&c](TObject *) { c.Lock(); };
    }
  }
  // A close button that already has a handler keeps it.
  for (TButton *close : {panel.XPButton6, panel.XPButton18, panel.XPButton52})
    if (close && !close->OnClick) close->OnClick = [&c](TObject *) { c.OnTradeCloseClick(true); };
  LowerSplitter->OnPaint = [this](TObject *) {
    PaintConnectionBanner(*LowerSplitter->Canvas(), LowerSplitter->Tag, LowerSplitter->Width(),
                          LowerSplitter->Height());
  };
}

// Carries the captions of the hidden XPTabControlQuery over to the visible XPTabControl2. Does
// nothing until the panel and the query page are made.
void TMFrame::PlaceQueryTabs() {
  if (!Trading || !TradeQueryPage) return;
  TTabStrings &from = *Trading->XPTabControlQuery->Tabs(), &to = *Trading->XPTabControl2->Tabs();
  // Equal counts are taken as already copied, which makes repeated calls cheap; they also end the
  // call before Wxbxg is set. With 5 tabs against 3 the old ones are cleared and all 5 added in
  // order.
  if (to.Count() == from.Count()) return;
  to.Clear();
  for (int i = 0; i < from.Count(); ++i) to.Add(from.Strings(i));
  TradeQueryPage->Wxbxg = IsWxbxgSystem != 0;
}
