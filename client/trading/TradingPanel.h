// The trading panel: the docked trading area of the main window, its
// controls made in code under the main window's host panel, its set-up
// (SetupTradePanel 0 and 1), its layout by login step and order-entry mode,
// the trade login and the login page's aids (soft keypad, verification
// code, security type). It is the main window's TradingArea and
// TradingPanelLink. What the trading lists and the automated orders give
// (log-out, the lists' inner layout, the trade log) it asks of its host.
// GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/EArray.h"
#include "marketdata/MarketRecords.h"
#include "marketdata/StockKeys.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/RichEdit.h"
#include "platform/vcl/WebBrowser.h"
#include "trading/TradeLists.h"
#include "trading/TradeRecords.h"
#include "trading/TradingArea.h"

// The main window's side of the trading panel.
class TradingPanelHost {
 public:
  virtual ~TradingPanelHost() = default;
  virtual HWND MainWindow() = 0;
  // The panel the trading area fills.
  virtual TWinControl *HostPanel() = 0;
  // The splitter above the docked area: its Tag is the connection state
  // (negative: disconnected), its MinSize the order panel's height.
  virtual TSplitter *AreaSplitter() = 0;
  virtual bool Docked() = 0;
  // The chosen trader seat, kept by the main window.
  virtual int &SeatIndex() = 0;
  // The trading panel's lock flag.
  virtual uint8_t &PanelLocked() = 0;
  // The rights byte of the trading modes the market-data login granted.
  virtual uint8_t TradingRights() = 0;
  // The window title shown in the floating caption.
  virtual std::string Title() = 0;
  // The trading lists and the automated orders.
  virtual void OnTradeCloseClick() = 0;
  virtual void Panel4Resize() = 0;
  virtual void XPTabControl3Change() = 0;
  virtual void ReleaseAllPositionStops() = 0;
  virtual void ClearOrderTasks() = 0;
  // 1 when the day's trade log of the investor is open.
  virtual int OpenTradeLog(const char *investor, int date) = 0;

  // What the trade events and the post-login chain ask of the trading
  // lists (the queries of today's orders, trades and positions, their
  // views) and of the automated orders (the check list, the pending and
  // condition orders, the trade log's records).
  virtual void XPButton4Click(TObject *sender) = 0;
  virtual void XPButton20Click(TObject *sender) = 0;
  virtual void OnPositionRefreshClick(TObject *sender) = 0;
  virtual bool HasActiveAutoOrders() = 0;
  virtual void XPButton50Click() = 0;
  virtual void FillLoginCheckList() = 0;
  virtual void UpdateFastOrderCaptions() = 0;
  // "Orvik交易  F12": whether it is checked, and its click.
  virtual bool TradingItemChecked() = 0;
  virtual void N37Click() = 0;
  // major x 10000000 + minor x 10000 + build.
  virtual uint32_t ProgramVersion() = 0;
  virtual void PurgeOldTradeLogs(int date) = 0;
  virtual void WriteTradeLog(int code, const char *text) = 0;
  virtual void LogDiskFreeSpace() = 0;
  virtual void SendPendingOrdersAtOpen(const char *exchangeId) = 0;
  virtual void FireOpenConditionOrders(const char *exchangeId) = 0;
  virtual void LoadPendingOrders() = 0;
  virtual void LoadConditionOrders(int date) = 0;
  virtual void LogAutoStopSettings() = 0;
  virtual void LoadStopOrders(int date) = 0;
  virtual void RecalcFrozenVolumes() = 0;
  virtual void OnOrderRadioClick() = 0;
  virtual void OnTradeRadioClick() = 0;
  virtual void XPPushRadioButton1Click() = 0;
  virtual void RebuildSubscriptions() = 0;
  virtual void ClickOrderPanel() = 0;
  // The fund-settlement page, modal.
  virtual void ShowFundSettlement() = 0;
  virtual void CheckOrderTaskTimeouts() = 0;
  virtual void FireTimedConditionOrders() = 0;
  // The trading report dialog exists (it takes the statements then).
  virtual bool TradeReportDialogOpen() = 0;
  // The order and trade pushes.
  virtual std::string MapOffsetWord(const std::string &word) = 0;
  // The order number of the order with that reference into `out` (at least
  // 32 bytes); unchanged when there is none.
  virtual void FindOrderNumber(const char *orderRef, char *out) = 0;
  virtual void ApplyOrderToPositions(const CVexoOrderField &order) = 0;
  virtual void OnTaskOrderReturn(CVexoOrderField *order) = 0;
  // True when an order task took the cancel failure.
  virtual bool OnTaskCancelFailed(const void *record) = 0;
  // The message panel's button while it shows the order tasks' log.
  virtual void OrderTaskLogButtonClick() {}
  virtual void ProcessTradeReturn(const Trade_Lite &trade) = 0;
  virtual void WriteTradeLogData(int code, const char *text, const char *data) = 0;
  virtual bool HasPendingOpenOrders() = 0;
  virtual void ClickTradeArea() = 0;
  // The positions: today's volume and average price of the contract's
  // trades (today 1) or of the positions opened before today (0).
  // The row is the position being built, for the prices it falls back on.
  virtual void GetOpenTradeCost(const char *contractId, char direction, char hedge, int today,
                                const InvestorPosition_Lite &row, int32_t &volume, double &price) = 0;
  virtual void RebuildPositionList(const CVexoPositionField &record) = 0;
  // Asks the largest volume of the order entered, in that direction.
  virtual void RequestMaxVolume(char direction) = 0;
  // The order panels' steps of the trading lists: the hedge boxes kept in
  // step, the default volume (cause 2: the contract changed), the position
  // list scrolled to the instrument, and the active chart or quote list
  // shown the instrument.
  virtual void ComboBoxHedge2Change() = 0;
  virtual void SetDefaultOrderVolume(int cause) = 0;
  virtual void RevealPositionRow(const STKPTR &instrument) = 0;
  virtual void ShowContract(const STKPTR &instrument) = 0;
  // The statements, the account pages and the notices: event 4's statement
  // (a writable text of the block, which may become "temp") handed to the
  // open report dialog; a failure posted to it as WM_STATEMENT_FAILED, the
  // dialog then returning the block (false when nothing was posted: the
  // block stays the caller's); the statement page's daily choice; a page of
  // the trading area; the margin centre's form over a copy of event 35's 52
  // bytes, shown modally; the lists' profit price basis (event 41).
  virtual int SettlementToReport(char *statement) = 0;
  virtual bool PostStatementFailed(void *block) = 0;
  virtual void XPRadioButton6Click() = 0;
  virtual void SelectTradePage(int page) = 0;
  virtual void ShowCfmmcForm(const void *record) = 0;
  virtual void SetSettlementMode(char mode) = 0;
};

// The order panels' handlers that the key tables and the controls run: the
// trading lists make them over the panel and install them with
// SetOrderPanelHandlers; until then the panel's handlers do nothing.
class OrderPanelHandlers {
 public:
  virtual ~OrderPanelHandlers() = default;
  virtual void ComboBox5Change() = 0;
  virtual void ComboBox1005Change() = 0;
  virtual void ApplyOffsetSelection() = 0;
  // The order buttons of the keyboard panel; the sender is the button.
  virtual void XPButton32Click(TObject *sender) = 0;
  virtual void XPUpDown3ChangingEx(TUpDownDirection direction, int delta) = 0;
  virtual void XPUpDown1003ChangingEx(TUpDownDirection direction, int delta) = 0;
};

// The two list ratios (millionths) and the tags the main window writes at
// the close.
struct TradingAreaRatios {
  int32_t percent = 500000, percentWidth = 500000;
  int32_t collapseTag = 0, orderTag = 10;
};

class TradingPanel : public TradingArea, public TradingPanelLink {
 public:
  explicit TradingPanel(TradingPanelHost &host);
  ~TradingPanel() override;
  TradingPanel(const TradingPanel &) = delete;
  TradingPanel &operator=(const TradingPanel &) = delete;

  void SetupTradePanel(int mode);
  void Panel7Resize();
  void Panel11Resize();
  void Panel13Resize();
  void Panel21Resize();
  void Panel14Resize();

  // The floating frame's answers (client coordinates of Panel7).
  int Panel7NcHittest(int x, int y);
  void Panel7GetMinMaxInfo(MINMAXINFO &info);
  // The cursor of a hit-test code.
  static TCursor HitCursor(int code);
  void Panel7Draw(TCanvas &canvas);
  // The floating caption's last text.
  std::string FloatCaption;

  // The trade login.
  void XPButton5Click() override;
  // Message 2824; `failed` 1 when the user id could not be fetched.
  void OnTradeLoginStep(WPARAM failed = 0);
  // The close: a running user-id download is waited for, a bounded time.
  void WaitForDownload();
  // The whole download may last this long.
  int DownloadTimeoutMs = 10000;
  void TradeLogin();

  // The login page's aids.
  void ImageSoftKeyClick();
  void XPButton7Click(TObject *sender);
  // Message 2567 for the password edit: the control now focused.
  void OnPasswordFocusLeft(HWND now);
  void PanelVerifyClick();
  void PanelVerifyDraw(TCanvas &canvas);
  void XPComboBoxSecurityTypeChange();
  void XPRadioButtonUI1Click();
  const char *VerifyCode() const { return verifyCode_; }

  // Message 2566: every event of the plug-in; its blocks go back to the
  // plug-in before it returns. Always 0.
  int32_t OnTradeEvent(uint32_t wParam, intptr_t lParam);
  // After the plug-in is finalised: its queued events go unread, since
  // their blocks belong to a pool that is gone.
  void DropQueuedTradeEvents();
  // "确认" of the text page: the confirmation steps after login.
  void XPButton19Click();
  // Each tick of the main window's first timer.
  void OnTradeTimer();
  void RefreshChangedPositions();
  // Set while the terminal logs in again by itself; the steps confirm
  // themselves then.
  int32_t AutoReloginActive = 0;
  // Set once the check list is confirmed; the automated orders run only then.
  int32_t TradingReady = 0;
  // The tick of the last list query.
  uint32_t LastQueryTick = 0;
  // Today's orders (full records) and trades: the session's lists, which
  // the trading lists show.
  EArray<CVexoOrderField> &Orders = OrderList;
  EArray<Trade_Lite> &Trades = TradeList;
  // The banks of the transfer page, element i the bank combo's line i; an
  // account "X" marks a bank whose account was asked for.
  EArray<CVexoTransferBankField> BankAccounts{16};
  // The transfer records of the second transfer page while they arrive.
  EArray<CVexoTransferDetailField> TransferRecords{16};

  // The order panels: each quote of the order contract (the key only, or
  // the invalid key after a change of the panels), the hint line of the
  // closable volumes, the keyboard panel's contract box, the copies to and
  // from the quick-deal panel, the clicks that give the area the focus.
  void FillOrderPrice(const STKPTR &key, const STKREAL *real);
  void UpdateOrderHint();
  void ComboBox1DropDown();
  void ComboBox1Change();
  void ComboBox1Exit(TObject *sender);
  void CopyOrderPanelToFastPanel(bool contract, bool volume, bool price);
  void CopyFastPanelToOrderPanel(bool contract, bool volume, bool price);
  void ClickOrderPanel();
  void ClickTradeArea();
  // The instrument of the order panels' contract; market 255 when none.
  STKPTR OrderContract{255, 255, 0xFFFF};
  // The price kinds of the standard and keyboard panels: 0 对手价 to 4 跌停价.
  int32_t OrderPriceKind = 0, KeyboardPriceKind = 0;

  // The status line's text.
  std::string Status() const;
  int LoginStep() const { return Panel11 ? static_cast<int>(Panel11->Tag) : 0; }
  void SetLoginStep(int step) { Panel11->Tag = step; }
  TradingAreaRatios Ratios;
  // Milliseconds between the user's queries.
  int QueryInterval = 10000;
  // The offset combo's drop-down rows.
  int OffsetDropDownCount = 2;
  // The login in progress.
  int LoginServer = -1;
  std::string LoginAccount;
  // The trading password of the session's login, for the web order program.
  std::string SessionPassword;
  // The account the user-id download starts from and may replace.
  std::string SharedAccount;

  // TradingArea.
  int OrderEntryMode() override;
  bool FloatUIAutoHide() override;
  bool DockedAtBottom() override;
  // "全部撤单": the trading lists' command, which the main window binds.
  void OnOrderCancelAllClick() override {
    if (CancelAllOrders) CancelAllOrders();
  }
  std::function<void()> CancelAllOrders;
  void ComboBox5Change() override {
    if (orderHandlers_) orderHandlers_->ComboBox5Change();
  }
  void ComboBox1005Change() override {
    if (orderHandlers_) orderHandlers_->ComboBox1005Change();
  }
  void ApplyOffsetSelection() override {
    if (orderHandlers_) orderHandlers_->ApplyOffsetSelection();
  }
  void XPButton32Click(TObject *sender) override {
    if (orderHandlers_) orderHandlers_->XPButton32Click(sender);
  }
  void XPButton39Click() override {}
  void XPButton128Click(TObject *sender) override {
    if (ConditionOrderCommand) ConditionOrderCommand(sender);
  }
  // "条件单" of both order panels: the condition orders' command, which the
  // main window binds.
  std::function<void(TObject *sender)> ConditionOrderCommand;
  void XPUpDown3ChangingEx(TUpDownDirection direction, int delta) override {
    if (orderHandlers_) orderHandlers_->XPUpDown3ChangingEx(direction, delta);
  }
  void XPUpDown1003ChangingEx(TUpDownDirection direction, int delta) override {
    if (orderHandlers_) orderHandlers_->XPUpDown1003ChangingEx(direction, delta);
  }
  void XPUpDownF12ChangingEx(TUpDownDirection, int) override {}
  void XPTreeView1Changing(TTreeView *tree, TTreeNode *node, bool &allow) override;
  void XPTreeView1Change(TTreeView *tree, TTreeNode *node) override;
  void OnTradeHideClick() override;
  // The function tree's commands and pages and "隐藏", given by the trading
  // lists' commands; until then only "参数设置" runs.
  std::function<void(TTreeNode *node, bool &allow)> TreeCommand;
  std::function<void(TTreeNode *node)> TreePage;
  std::function<void()> HideCommand;

  // TradingPanelLink.
  int LoginState() override { return LoginStep(); }
  bool Locked() override { return host_.PanelLocked() != 0; }
  void Lock() override;
  bool Folded() override { return XPButton48 && XPButton48->Tag != 0; }
  HWND OrderPanel() override;
  bool OrderAreaVisible() override;
  int AutoLockMinutes() override;
  int FocusInputSeconds() override;
  bool ExpressOrder() override;

  // The order panels' handlers (none: they do nothing) and the host.
  void SetOrderPanelHandlers(OrderPanelHandlers *handlers) { orderHandlers_ = handlers; }
  TradingPanelHost &Host() { return host_; }
  // A left click one pixel inside the control's top corner (the right one
  // when asked), the cursor put back.
  void ClickInside(TWinControl *target, bool nearRight);

  // The short name of the trade system, "" without a plug-in.
  std::string ShortName();
  // The index of the offset combo's item with that text, or -1.
  int FindOffsetItem(const std::string &word);

  // The controls beyond TradingArea's, by the names of the trading area.
  TTabControl *XPTabControl1 = nullptr, *XPTabControl2 = nullptr, *XPTabControl3 = nullptr,
              *XPTabControl4 = nullptr, *XPTabControl5 = nullptr, *XPTabControl6 = nullptr,
              *XPTabControlQuery = nullptr, *XPTabControlFunds = nullptr;
  TPanel *Panel13 = nullptr, *Panel21 = nullptr, *Panel4 = nullptr, *Panel14 = nullptr, *Panel8 = nullptr,
         *PanelCmdBtn = nullptr, *PanelSoftKey = nullptr, *PanelVerify = nullptr, *PanelFunds = nullptr;
  TButton *XPButton48 = nullptr, *XPButton19 = nullptr, *XPButton18 = nullptr, *XPButton50 = nullptr,
          *XPButton51 = nullptr, *XPButton52 = nullptr, *XPButton5 = nullptr, *XPButton6 = nullptr,
          *XPButton28 = nullptr, *XPButton30 = nullptr, *XPButtonMaxVolume = nullptr, *XPButtonCFMMC = nullptr,
          *XPButtonFundsQuery = nullptr;
  TButton *SoftKeys[11] = {};  // ten digits, then "←退格"
  // The standard panel's contract lock (a styled button) and its pictures.
  TButton *XPButtonLock = nullptr;
  TCustomImageList *ImageListLocks = nullptr;
  TImage *ImageSoftKey = nullptr;
  TListBox *XPListBox1 = nullptr, *ListBoxPriceKind = nullptr, *ListBoxFunds = nullptr;
  TComboBox *XPComboBoxSeats = nullptr, *XPComboBoxSecurityType = nullptr, *ComboBoxPriceType = nullptr,
            *ComboBoxOffset = nullptr, *XPComboBoxPwdKind = nullptr;
  TEdit *PasswordEdit = nullptr, *ThirdEdit = nullptr;
  TComboBox *AccountCombo = nullptr;
  TLabel *Label10 = nullptr, *Label26 = nullptr, *LabelSeats = nullptr, *Label7 = nullptr, *Label8 = nullptr,
         *LabelSK1 = nullptr, *Label1 = nullptr, *Label27 = nullptr, *Label47 = nullptr, *Label15 = nullptr,
         *LabelBankHint = nullptr, *LabelFundPwd = nullptr, *LabelBankPwd = nullptr;
  TEdit *EditFundPwd = nullptr, *EditBankPwd = nullptr;
  TCheckBox *XPCheckBox1 = nullptr;
  TRadioButton *ModeButtons[4] = {};  // XPRadioButtonUI1 to XPRadioButtonUI4
  TRadioButton *RadioByVariety = nullptr, *RadioByOrder = nullptr;
  TRichEdit *XPRichEdit1 = nullptr;
  TListView *XPListView1 = nullptr, *XPListView2 = nullptr, *XPListView3 = nullptr, *XPListView5 = nullptr;
  TListBox *TriggerOrders = nullptr;
  // The position panel's header (name, investor id), the refresh buttons of
  // the order and trade lists (XPButton4's Tag: 1 while a refresh of the
  // three lists runs), the position panel (its Tag: a position could not be
  // kept), the bank page's combo and panel (its Tag: the transfer limit).
  TLabel *Label14 = nullptr, *Label28 = nullptr;
  TButton *XPButton4 = nullptr, *XPButton20 = nullptr;
  TPanel *Panel16 = nullptr, *PanelBank = nullptr;
  TComboBox *XPComboBoxBank = nullptr;
  // The order list's "可撤" filter; the trade list's groupings "按委托汇总"
  // and "按商品汇总"; the openable and funds fields of the order panels.
  TRadioButton *XPPushRadioButton3 = nullptr, *XPRadioButton4 = nullptr, *XPRadioButton5 = nullptr;
  TLabel *Label9 = nullptr, *LabelF66 = nullptr, *LabelF65 = nullptr, *Label1005 = nullptr;
  // The query page (its memo, status and date labels) and the bank page's
  // transfer notice and amount (Label30 and Panel20 on the second platform).
  TMemo *XPMemo3 = nullptr;
  TLabel *Label22 = nullptr, *Label6 = nullptr, *Label16 = nullptr, *Label30 = nullptr, *LabelBankNotice = nullptr;
  TPanel *Panel20 = nullptr, *PanelBank2 = nullptr;
  // The keyboard panel's bid and ask values.
  TLabel *Label20 = nullptr, *Label36 = nullptr;
  // The statement page's browser and daily-statement kinds; the bank page's
  // bank funds, amount and records; the second transfer page's amounts,
  // fields and records.
  TCppWebBrowser *CppWebBrowser1 = nullptr;
  TComboBox *XPComboBoxSettle = nullptr;
  TPanel *PanelBank3 = nullptr, *Panel23 = nullptr;
  TEdit *XPPriceEditBank2 = nullptr, *XPEdit7 = nullptr, *XPPriceEdit1 = nullptr;
  TMemo *XPMemoBank = nullptr;
  TListView *XPListViewInOut = nullptr;
  // The standard panel's reset ("复  位") and automatic split ("自动"); the
  // quick-deal bar's six order buttons by tag ("买订立" 0 to "卖转让" 5).
  TButton *XPButton1002 = nullptr;
  TCheckBox *XPCheckBox2 = nullptr;
  // The standard panel's "条件单".
  TButton *XPButton128 = nullptr;
  TButton *QuickDealButtons[6] = {};
  // The volume pads of the two panels (Panel22, Panel24: "1" to "200"),
  // the keyboard panel's price words (XPListBox2, opened by "价 格").
  TPanel *Panel22 = nullptr, *Panel24 = nullptr;
  TButton *VolumePads[2][9] = {};
  TListBox *XPListBox2 = nullptr;
  TButton *XPButton127 = nullptr;

 private:
  // The event families.
  void OnLoginFailed(void *block);
  void OnConnectionState(bool ok, intptr_t lParam);
  void OnLoginStatement(bool ok, void *block);
  void OnStatementConfirmed(bool ok, void *block);
  void OnLoginDone(bool ok, void *block);
  void OnBrokerNotice(bool ok, void *block);
  void OnSessionNotice(intptr_t number);
  void OnTransferLimit(bool ok, void *block);
  void OnBank(bool ok, void *block);
  // The statements outside the login, the banks, transfers, passwords and
  // notices.
  void OnStatement(bool ok, void *block);
  void OnDailyReports(bool ok, void *block);
  void OnBankAccount(bool ok, void *block);
  void OnBankAccountUpdate(bool ok, void *block);
  void OnBankBalance(bool ok, void *block);
  void OnTransferRecords(bool ok, void *block);
  void OnTransferResult(uint32_t code, bool ok, void *block);
  void OnCfmmcAccount(bool ok, void *block);
  void OnPasswordResult(uint32_t code, bool ok, intptr_t lParam);
  void OnSystemNotice(bool ok, void *block);
  void OnProfitPriceBasis(bool ok, void *block);
  // The first bank without an account asked for its account (marked "X");
  // false when none was.
  bool AskNextBankAccount();
  // The transfer limit of the first bank, or the failure that moves on.
  void QueryTransferLimit();
  void SetBankLine(int index, const std::string &text);
  void RemoveBank(int index);
  void BuildAccountControls();
  void OnContract(bool ok, void *block);
  void OnOrders(bool ok, void *block);
  void OnTrades(bool ok, void *block);
  void OnPositions(uint32_t code, bool ok, void *block);
  // A list query failed: inside the login chain (its step) a log-out,
  // outside it a box unless the step asks for quiet.
  void ListQueryFailed(int chainStep, int quietStep, const std::string &text, void *block);
  void OnOrderReturn(void *block);
  void OnTradeReturn(uint32_t status, void *block);
  void OnOrderRejected(bool ok, void *block);
  void OnCancelFailed(bool ok, void *block);
  void OnFunds(bool ok, void *block);
  void OnMaxVolume(bool ok, void *block);
  // A trade record as the trade list keeps it: widened unless the system
  // posts full records (or it is the handler's own), with the profit and
  // fee of the systems that give them and the offset as the list shows it.
  bool ReadTrade(const void *block, bool ownRecord, Trade_Lite &trade, bool queried);
  void AddTradeRow(const Trade_Lite &trade, int32_t index, bool profit, bool fee);
  void TradeMemoryWarning();
  void SortOrders();
  // A position row; `priced`: the prices by the record's basis.
  InvestorPosition_Lite MakePositionRow(const CVexoPositionField &record, bool priced);
  // Event 11's rows of the record; what could not be kept ("持仓" or the
  // holdings word), or empty.
  std::string AddSplitPosition(const CVexoPositionField &record);
  int32_t FindOrder(const char *orderRef) const;
  std::function<std::string(const std::string &)> OffsetWords();
  void SetOrderButtonsEnabled(bool on);
  // Logs out with the text in the status line.
  void LogOutWith(const std::string &text);
  void RenewDailyFiles(const char *date);
  void LoadNamedTextFile(const char *block, size_t offset);
  void PostTradeEvent(uint32_t wParam);
  void PostDataChanged();
  int positionRefreshTicks_ = 0;
  // The temporary contract file while a contract list arrives.
  HANDLE contractFile_ = INVALID_HANDLE_VALUE;
  bool contractWriteFailed_ = false;
  // The contracts of the list arriving, and how many entries went to the file.
  EArray<CVexoInstrumentField> pendingFields_{128};
  int32_t pendingContracts_ = 0;

  void Build();
  void BuildLoginPage();
  void BuildOrderPanels();
  void BuildLists();
  void BuildPages();
  void SetupSteps();
  void SetupSession();
  void SetupTree(bool showTransfer, bool showStatistics, const std::string &bankName);
  void SetupTabs(bool showTransfer, const std::string &bankName);
  void SetupAccounts(const std::string &shortName);
  void SetLoginPageEnabled(bool on);
  void SetStatus(const std::string &text, TColor color, int size);
  void ReenableLoginPage();
  void WipeLogin();
  bool StartUserIdDownload();
  void StoreUnlock(const std::string &password);
  bool UnlockMatches(const std::string &password) const;
  void LayoutTradingPage(int step, int L, int Y, int Hc, int Wb, int C, int Bt, int Ow, int OwShown, int Oh,
                         bool docked);
  int Th();

  TradingPanelHost &host_;
  OrderPanelHandlers *orderHandlers_ = nullptr;
  TPanel *area_ = nullptr;
  TBitmap *verifyPicture_ = nullptr;
  char verifyCode_[5] = {};
  // A salted hash of the trading password of the last login attempt.
  unsigned char unlockHash_[32] = {};
  unsigned char unlockSalt_[16] = {};
  bool unlockSet_ = false;
  std::string loginPassword_, loginThird_;
  int loginSecType_ = 0;
  std::shared_ptr<struct UserIdJob> download_;
  HANDLE downloadThread_ = nullptr;
};

// The status text of a TradeInitialize result.
const char *TradeLoginResultText(int32_t result);

// The id a user-id download returned: what follows the first double quote,
// its last character dropped, when that is 1 to 31 printable characters;
// else empty.
std::string ReturnedUserId(const std::string &text);

// The set-up's process-wide flag: 1 until the first set-up, then 2.
extern int FirstTradeSetup;
// The longest password the plug-in takes.
constexpr size_t kPluginPasswordMax = 40;
