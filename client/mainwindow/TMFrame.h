// The main window: built in code with its menus, panels and timers; its
// creation brings the terminal up in a fixed order, its window procedure is
// the hub of the private messages, its timers keep the connections and its
// close takes everything down again. It is the login threads' host.
// GUI thread only, but for the two login steps run on the login thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/EArray.h"
#include "mainwindow/CommandHooks.h"
#include "mainwindow/FanOutHooks.h"
#include "mainwindow/HelpMenu.h"
#include "mainwindow/PageBarLook.h"
#include "mainwindow/MainSkin.h"
#include "mainwindow/StatusBarViews.h"
#include "mainwindow/PageLink.h"
#include "mainwindow/QuoteRowLayout.h"
#include "mainwindow/QuoteRowSteps.h"
#include "marketdata/MarketRecords.h"
#include "marketdata/StockKeys.h"
#include "netclient/LoginHost.h"
#include "quotelists/QuoteOptions.h"
#include "autoorders/LoginCheckList.h"
#include "tradelists/OrderCommands.h"
#include "tradelists/FastOrderPanel.h"
#include "tradelists/ViewOrders.h"
#include "tradelists/BankTransfer.h"
#include "tradelists/SettleQuery.h"
#include "tradelists/TradingAreaCommands.h"
#include "tradelists/TradingLists.h"
#include "tradelists/TradingPageCommands.h"
#include "tradelists/TradingPageLayout.h"
#include "autoorders/ConditionOrderPage.h"
#include "autoorders/ConditionOrders.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/ToolBar.h"
#include "platform/vcl/vcl.h"
#include "views/ViewFrame.h"

class LineToolPalette;
class TMFrame;
// The drawing-tool palette that the "画线工具" button makes (TMFrameMenuDrawing.cpp).
LineToolPalette *MakeLineToolBox(TMFrame *frame);
// The K-line chart's line property dialog, unless one is installed already.
void InstallLinePropertyDialog();
class ReLoginThread;
class TDrawGrid;
class TToolBar;
class TToolButton;
class TBlockGroup;
class TradingPanel;
class TradingPanelHost;
class TDataIO;
class TMultiViewChild;
class TRealDataClnt;
class Thotkeydlg;
class TSmartKB;
class TNormalClnt;
class TOptionFilterForm;
namespace vexon::controls {
class EMenuBar;
}

// A headline of the ticker: a node of the fenced heap.
struct HeadlineNode {
  HeadlineNode *next;
  int32_t width;
  char text[1];
};

class TMFrame : public TForm, public LoginHost, public CViewFrame {
 public:
  explicit TMFrame(TComponent *AOwner);
  ~TMFrame() override;

  // Menus (the later commands bind their handlers to these items).
  TMainMenu *MainMenu1;
  TMenuItem *SysMenu, *C1, *ViewMenu, *TickFirstItem, *TrendFirstItem, *ReportGriddingItem, *ToolBarItem,
      *StatusBarItem, *AutoSavePageItem, *QuoteBoardItem, *ThemeMenu, *ZoneMenu, *T2, *KH1, *BlockMenu,
      *UserBlockMenu, *PagesMenu, *TradeMenu, *TradeFirstItem, *TradeSeparator, *TradeProgramsMenu,
      *AlarmMenu, *AlarmSwitch, *NewsItem, *BGInfoItem, *OnlineServiceItem, *HelpMenu, *TestToolsMenu;
  TMenuItem *WebMenus[6];
  // The tools menu's screen capture and password change.
  TMenuItem *ToolsMenu, *N71, *N73;
  // The analysis menu, the linked-views item and the two hot-key dialogs' items.
  TMenuItem *MenuItem117, *N11, *N35, *N47;
  TMenuItem *BlockTreeTemplate;
  // The help menu (HelpMenu*.cpp): its items in menu order, N47 and
  // OnlineServiceItem among them; the contact texts and the order panels'
  // choices read with it once at creation; the two boxes' items.
  std::array<TMenuItem *, kHelpItemCount> HelpItems{};
  ContactTexts Contact;
  OrderPanelChoices OrderChoices;
  void ApplyHelpSettings();
  void UserInfoClick(TObject *Sender);
  // The user information box for a connection state, a user name of 16
  // bytes and the account's expiry (yyyymmdd), modal.
  void ShowUserInfoBox(int state, const char *user, int expiry);
  void AboutClick(TObject *Sender);
  // Panels: the menu bar's host at the top, the tool bar, the work area
  // with the quote row above the page, the trading area and the status bar.
  TPanel *Panel9, *ToolPanel, *WorkPanel, *QuoteRowPanel, *TradePanel, *StatusPanel, *LampPanel, *ClockPanel,
      *TickerPanel, *MarketPanel, *IndexPanel;
  TSplitter *QuoteRowSplitter, *LowerSplitter;

  // The skin, the two bars and the status bar (MainSkin.cpp, ToolBarDraw.cpp,
  // StatusBar*.cpp). The tool bar ToolBar1 lives in ToolPanel; the page bar
  // PageBar fills PagePanel beside its corner panel PageLeftPanel. The
  // status bar StatusPanel holds, left to right, the instrument slots
  // IndexPanel, the headlines TickerPanel, the lamp LampPanel and the clock
  // ClockPanel (MarketPanel stays hidden).
  TToolBar *ToolBar1 = nullptr;
  TToolButton *ToolButton1, *ToolButton2, *ToolButton3, *ToolButton4, *ToolButton5, *ToolButton14, *ToolButton9,
      *ToolButton6, *ToolButton7, *ToolButton15, *ToolButton23, *LineBtn, *ToolButton19, *ToolButton18,
      *ToolButton17;
  TPanel *PagePanel = nullptr, *PageLeftPanel = nullptr;
  TToolBar *PageBar = nullptr;
  MainSkin Skin;
  // How the status bar opens its instrument and its headline (the page
  // window's switching); tests put a recording one here.
  StatusBarViews *StatusViews = nullptr;
  void LoadSkin();
  void ApplyBarLayout();
  void ToolBar1AdvancedCustomDraw(TToolBar *Sender, const RECT &ARect, TCustomDrawStage Stage, bool &DefaultDraw);
  void ToolBar1AdvancedCustomDrawButton(TToolBar *Sender, TToolButton *Button, TCustomDrawState State,
                                        TCustomDrawStage Stage, bool &DefaultDraw);
  void PageLeftPanelDraw(TObject *Sender, HDC dc, RECT *rect);
  void StatusBarResize(TObject *Sender);
  void Panel2Draw(TObject *Sender, HDC dc, RECT *rect);
  void Panel2DblClick(TObject *Sender);
  void Panel1Draw(TObject *Sender, HDC dc, RECT *rect);
  void Panel1DblClick(TObject *Sender);
  void Panel5Draw(TObject *Sender, HDC dc, RECT *rect);
  void Panel6Draw(TObject *Sender, HDC dc, RECT *rect);
  void DrawStatusTicker(int slot, HDC dc);
  // The status bar's pop-up menu; "自定义(&C)" opens the display options on
  // their status-bar page.
  TPopupMenu *PopupMenu1 = nullptr;
  TMenuItem *C3 = nullptr;
  void C3Click(TObject *Sender);
  // The display options dialog (page, page list shown): true on OK. Unset,
  // nothing opens.
  using DisplayOptionsDialog = bool (*)(int page, bool pageList);
  static DisplayOptionsDialog ShowDisplayOptions;
  // The slot a double click at x of IndexPanel opens.
  static int StatusSlotAt(int x);
  // The headline at x of TickerPanel, or null.
  const HeadlineNode *HeadlineAt(int x) const;
  TButton *TradeButton;
  // The view-dependent tool buttons: the drawing tool, the separator before
  // the view and period buttons, the three view buttons and the fourteen
  // period buttons (Cycle1 to Cycle14, their Tag the period code).
  TToolButton *ToolButton16 = nullptr, *CycleReport = nullptr, *CycleTrend = nullptr, *CycleTick = nullptr;
  TToolButton *CycleButtons[14] = {};
  TTimer *Timer1, *Timer2, *Timer3;

  // Items and buttons whose captions and hints carry the hot keys of their
  // commands (MenuHotkeyItems.cpp, MenuHotkeyCaptions.cpp); the news,
  // background and trading items above are N26, F101 and N37 of the handlers.
  TMenuItem *MenuItem95 = nullptr, *N4 = nullptr, *MenuItem109 = nullptr, *N57 = nullptr, *N54 = nullptr,
            *N65 = nullptr, *A1 = nullptr, *G1 = nullptr, *CtrlR1 = nullptr, *N42 = nullptr, *N43 = nullptr,
            *MenuItem128 = nullptr, *N81 = nullptr, *N161 = nullptr, *N44 = nullptr, *N45 = nullptr,
            *N55 = nullptr, *N22 = nullptr, *S1 = nullptr;
  // "变换周期(&C)" and its period items.
  TMenuItem *PeriodMenu = nullptr, *MenuItem119 = nullptr, *MenuItem120 = nullptr, *MenuItem121 = nullptr,
            *N23 = nullptr, *N27 = nullptr, *N28 = nullptr, *N31 = nullptr, *MenuItem122 = nullptr,
            *MenuItem123 = nullptr, *MenuItem124 = nullptr, *MenuItem125 = nullptr, *N1201 = nullptr,
            *N241 = nullptr, *N29 = nullptr;
  TPopupMenu *ToolBarPopup = nullptr;
  // The tool buttons whose hints carry hot keys are the skinned bar's.
  // "特色功能" and the two indicator submenus "选择指标(&I)".
  TMenuItem *N70 = nullptr, *AnalysisIndicatorMenu = nullptr, *FeatureIndicatorMenu = nullptr;

  // Handlers.
  void FormCreate(TObject *Sender);
  void FormShow(TObject *Sender);
  void FormCloseQuery(TObject *Sender, bool &CanClose);
  void FormClose(TObject *Sender, TCloseAction &Action);
  void Timer1Timer(TObject *Sender);
  void Timer2Timer(TObject *Sender);
  void Timer3Timer(TObject *Sender);
  void C1Click(TObject *Sender);
  void Panel9Resize(TObject *Sender);
  void OnBlockTreeClick(TObject *Sender);
  void OnBlockClick(TObject *Sender);
  // The screen capture and the market-data account's password change
  // (TMFrameTools.cpp).
  void N71Click(TObject *Sender);
  void N73Click(TObject *Sender);

  // The login host.
  int ConnectInfoServer(HWND progress, bool relogin) override;
  int StartRealTimeData(HWND progress, bool relogin) override;
  std::string AccountUserName() override;

  bool ShowLoginDialog(bool relogin);
  void AfterReconnect();
  int GetNetClientState();
  void OnQuoteNotify(TMessage &message);
  void NotifyViews(int code, const STKPTR &key, intptr_t a, intptr_t b);

  // The numbered commands of hot keys, typed codes, tool buttons and menus
  // (TMFrameCommands.cpp).
  void ExecCommand(int code);
  // Activates or opens a quote list showing the block (-1: its tabs left
  // alone). The list, or null.
  TMultiViewChild *ShowQuoteList(int blockId);
  // Shows the active instrument in the period.
  void OpenChartPeriod(int periodCode);
  // What the commands reach of handlers built elsewhere.
  CommandHooks Commands;
  // The quote lists' tab and row commands for the dispatcher, and what the
  // lists ask of the main window (TMFrameQuoteLists.cpp); by the constructor.
  void InstallQuoteListCommands();
  // The modeless description window of "快捷键(&K)", null while closed.
  Thotkeydlg *HotKeyHelp = nullptr;
  void N35Click(TObject *Sender);
  void N47Click(TObject *Sender);

  // The menu and tool-button commands (TMFrameMenu*.cpp), their items made
  // by BuildCommandMenus; MenuItem95, N22, N54, MenuItem109, MenuItem128,
  // PeriodMenu and the period items are the hot-key items declared above,
  // made here first and kept by BuildHotKeyItems.
  TMenuItem *MenuItem90, *N10, *N12, *N19, *N53, *N14, *TICK1, *N15, *N16, *N21, *MenuItemNetDetect, *N24,
      *MenuItem144, *MenuItem145, *Y1, *O2, *MenuItem167, *F1, *MenuItem170, *O3, *N111, *N84, *S3, *T4, *V2, *R4,
      *V3;
  // The period items by Tag - 1, the drawing-tool items by tool number (0
  // unused), the three average-price modes.
  TMenuItem *PeriodItems[14] = {};
  TMenuItem *LineItems[30] = {};
  TMenuItem *AvgModeItems[3] = {};
  // The tool bar's pop-up menu is ToolBarPopup (above; the status bar's is
  // PopupMenu1): full screen N4, tool bar N5, status bar N6. The tool
  // buttons are the skinned bar's (BuildBars); BuildCommandButtons gives
  // them their handlers.
  TMenuItem *N5 = nullptr, *N6 = nullptr;
  // The drawing-tool palette, made by the first LineBtnClick; the tool
  // chosen in it (-1 none).
  LineToolPalette *LineToolBox = nullptr;
  int32_t CurrentDrawingTool = -1;
  void ToolButton1Click(TObject *Sender);
  void ToolButton3Click(TObject *Sender);
  void CycleTrendClick(TObject *Sender);
  void CycleReportClick(TObject *Sender);
  void N14Click(TObject *Sender);
  void TICK1Click(TObject *Sender);
  void N15Click(TObject *Sender);
  void N16Click(TObject *Sender);
  void ToolButton4Click(TObject *Sender);
  void ToolButton5Click(TObject *Sender);
  void ToolButton6Click(TObject *Sender);
  void ToolButton7Click(TObject *Sender);
  void ToolButton9Click(TObject *Sender);
  void ToolButton14Click(TObject *Sender);
  void ToolButton15Click(TObject *Sender);
  void ToolButton23Click(TObject *Sender);
  void N22Click(TObject *Sender);
  void MenuItem90Click(TObject *Sender);
  void MenuItem95Click(TObject *Sender);
  void MenuItem100Click(TObject *Sender);
  void MenuItem103Click(TObject *Sender);
  void MenuItem109Click(TObject *Sender);
  void N17Click(TObject *Sender);
  void MenuItem94Click(TObject *Sender);
  void T1Click(TObject *Sender);
  void N11Click(TObject *Sender);
  void N10Click(TObject *Sender);
  void N12Click(TObject *Sender);
  void N19Click(TObject *Sender);
  void N53Click(TObject *Sender);
  void ColorClick(TObject *Sender);
  void ReferZoneClick(TObject *Sender);
  void LineBtnClick(TObject *Sender);
  void LineClick(TObject *Sender);
  void Line28Click(TObject *Sender);
  void MenuItem128Click(TObject *Sender);
  void MenuItem119Click(TObject *Sender);
  void CycleClick(TObject *Sender);
  void MenuItem142Click(TObject *Sender);
  void MenuItem167Click(TObject *Sender);
  void F1Click(TObject *Sender);
  void MenuItem170Click(TObject *Sender);
  void N21Click(TObject *Sender);
  void MenuItemNetDetectClick(TObject *Sender);
  void N24Click(TObject *Sender);
  void MenuItem144Click(TObject *Sender);
  void MenuItem145Click(TObject *Sender);
  void Y1Click(TObject *Sender);
  void FormResize(TObject *Sender);
  void FormActivate(TObject *Sender);
  void LoadRefreshTimings();
  void RefreshChartViews();
  void RefreshQuoteLists();
  // "选项(&O)", the trading login panel's "清空" and the test tools.
  void O2Click(TObject *Sender);
  void Label1Click(TObject *Sender);
  void O3Click(TObject *Sender);
  void N111Click(TObject *Sender);
  void KH1Click(TObject *Sender);
  void T2Click(TObject *Sender);
  void N84Click(TObject *Sender);
  void OnAvgCalcModeClick(TObject *Sender);
  void S3Click(TObject *Sender);
  void T4Click(TObject *Sender);
  void V2Click(TObject *Sender);
  void R4Click(TObject *Sender);
  void V3Click(TObject *Sender);
  // The hot keys into the captions and hints; the system menu's captions
  // when it opens (MenuHotkeyCaptions.cpp).
  void SetMenuHotkeyCaptions();
  void N1Click(TObject *Sender);
  // The menus built from data (DataMenus*.cpp): the web slots and their
  // entries, "自选板块", the trading programs, the indicator submenus, the
  // quote cycling dialog.
  // Step 33: the six slots' captions, entries and the mobile-service entry.
  void ApplyWebMenus();
  void BuildWebMenu(const char *prefix, TMenuItem *item, bool top);
  void WebSlotClick(int slot);
  void WebClick(TObject *Sender);
  void MobileServiceClick(TObject *Sender);
  void RebuildMyBlocksMenu();
  void NClick(TObject *Sender);
  void BuildTradingProgramsMenu();
  void RebuildIndicatorMenu(TMenuItem *menu);
  void RefreshIndex(TObject *Sender);
  void N55Click(TObject *Sender);
  // The trading area's layout, kept for the trading lists: the two split
  // percentages (millionths), the collapse button's and the order list's
  // Tag, docked at the bottom or floating.
  struct TradingAreaLayout {
    int32_t percent = 500000, percentWidth = 500000;
    int32_t collapseTag = 0, orderTag = 10;
    bool docked = true;
  } TradeLayout;
  // The chosen trader seat: an index into the seat list and its box.
  int TradeSeatIndex = 0;
  // The trading panel, made by the first set-up (TradingPanelHost.cpp):
  // 0 readies the logged-out area, 1 starts a trading session.
  TradingPanel *Trading = nullptr;
  void SetupTradePanel(int mode);
  void FreeTradingPanel();
  std::unique_ptr<TradingPanelHost> tradingHost_;
  // The trading lists over the trading panel's list views and today's
  // orders, trades and positions, made with the panel (TradeListsHost.cpp).
  // The trade events reach them through these, which the trading panel's
  // host forwards.
  std::unique_ptr<TradingLists> Lists;
  // The lists' commands (cancel, modify, quick close, double clicks), made
  // with the lists.
  std::unique_ptr<OrderCommands> ListCommands;
  // The views' instrument and the charts' picked prices into the order
  // panel, made with the panel; the charts' quote-box host.
  std::unique_ptr<ViewOrders> OrdersFromViews;
  // The fast order panel of order-entry mode 2, made with the panel.
  std::unique_ptr<FastOrderPanel> FastPanel;
  void AttachTradingLists();
  // The quote monitor and the condition orders wired to this window.
  void InstallAutoOrders();
  // The condition-order page inside the trading area's tab control, made
  // with the panel, and what the condition orders ask of this window
  // (ConditionOrderHost.cpp).
  std::unique_ptr<ConditionOrderPage> ConditionPage;
  void InstallConditionOrders(ConditionOrderLink &link);
  void ReleaseConditionOrders();
  // Its first tab shown as the trading area's page, the list focused.
  void ShowConditionOrderPage();
  // "条件单" of both order panels: a new condition order of what the panel
  // holds.
  void XPButton128Click(TObject *Sender);
  // The trading area's commands (refreshes, queries, function tree, lock,
  // log-out) and the query page under the query tabs (TradingAreaHost.cpp).
  std::unique_ptr<TradingAreaCommands> TradeCommands;
  std::unique_ptr<SettleQueryPage> TradeQueryPage;
  // The day's trade-record files under their tabs (XPTabControl5).
  std::unique_ptr<TradeRecordPage> TradeRecords;
  // The bank-transfer pages under their tabs and the throttle of their
  // record queries.
  std::unique_ptr<BankTransferPage> TradeBankPage;
  std::unique_ptr<BankTransferPage2> TradeBankPage2;
  QueryThrottle TradeBankThrottle;
  // The trade page's lists area (Panel4Resize).
  std::unique_ptr<TradingPageLayout> TradePageLayout;
  // Its menus, "全部转让", the positions' display modes, the login boxes,
  // the command strip and "打印".
  std::unique_ptr<TradingPageCommands> TradePageCommands;
  // The login check list over the panel's check page, made with the panel
  // (LoginCheckHost.cpp): the end of a trade login with something armed
  // fills it; "确认" switches the automatic orders on.
  std::unique_ptr<LoginCheckList> LoginChecks;
  void AttachLoginCheckList();
  void FillLoginCheckList();
  void XPButton50Click();
  void AttachTradingCommands();
  // The [chaxun] tabs of the set-up on the query page's tab control.
  void PlaceQueryTabs();
  // "浮动": floats or docks the trading area; a sender (the button) also
  // writes "FloatUI".
  void OnTradeFloatClick(TObject *Sender);
  // Any of the markets 2000, 2001, 2100, 2200 and 2300 in a session.
  bool IsAnyExchangeOpen();
  // "免责条款" of the login panel: the trade notice under [UserInfo]
  // "TradeAD", or the disclaimer without one.
  void Label27Click(TObject *Sender);
  // The lists' captions and widths by the bound plug-in and the settings,
  // at every set-up of the trading panel.
  void RefreshTradingListColumns();
  void OnOrderRadioClick(TObject *sender);
  void OnTradeRadioClick(TObject *sender);
  void XPPushRadioButton1Click(TObject *sender);
  void RecalcFrozenVolumes();
  void ApplyOrderToPositions(const CVexoOrderField &order);
  void RebuildPositionList(const CVexoPositionField &record);
  void GetOpenTradeCost(const char *contractId, char direction, char hedgeFlag, int mode,
                        const InvestorPosition_Lite &row, int32_t *volume, double *averagePrice);
  char *FindOrderNumber(const char *orderRef, char *out);
  bool HasPendingOpenOrders();
  void RevealPositionRow(uint32_t key);
  // FORLINK's settlement-mode character of trade event 41.
  void SetSettlementMode(char mode);
  // "购货量" or "订货量" into 8 bytes.
  void VolumeColumnCaption(char *out);
  // Writes the layout into the investor's "Consign.ini" (TradingLayout.cpp).
  void WriteTradingLayout(const char *investor);

  // The handlers of the view, window, tools, alert and help items
  // (TMFrameMenuHandlers*.cpp), bound by BindMenuHandlers; the items no
  // other builder made are made there.
  TMenuItem *N52 = nullptr, *N58 = nullptr, *N59 = nullptr, *T5 = nullptr, *N67 = nullptr, *N30 = nullptr,
            *L1 = nullptr, *N40 = nullptr, *MenuItem127 = nullptr, *R3 = nullptr, *Q2 = nullptr, *S2 = nullptr,
            *N75 = nullptr;
  void BindMenuHandlers();
  // The analysis menu's chart items (TMFrameMenuAnalysis.cpp): the
  // adjustment group, the overlay and value axes, the reversal submenu's
  // checks and the history recall.
  TMenuItem *W1 = nullptr, *D2 = nullptr, *R1 = nullptr, *R2 = nullptr, *V1 = nullptr, *P1 = nullptr,
            *L2 = nullptr, *H1 = nullptr;
  TMenuItem *recallItems[11] = {};
  void BuildAnalysisItems();
  // "指标管理      Ctrl+F" of the analysis menu (N81) and of "特色功能" (N78,
  // which opens the K-line chart first).
  TMenuItem *N78 = nullptr;
  void N81Click(TObject *Sender);
  void N78Click(TObject *Sender);
  // A modal dialog with both flags: the hot keys suspended and the modal
  // flag set.
  int RunModalDialog(TForm &dialog);
  void MenuItem117Click(TObject *Sender);
  void R1Click(TObject *Sender);
  void V1Click(TObject *Sender);
  void G1Click(TObject *Sender);
  void HistoryRecall(TObject *Sender);
  void N51Click(TObject *Sender);
  void MenuItem127Click(TObject *Sender);
  void R3Click(TObject *Sender);
  void Q2Click(TObject *Sender);
  void S2Click(TObject *Sender);
  void N75Click(TObject *Sender);
  void N26Click(TObject *Sender);
  void F101Click(TObject *Sender);
  void N161Click(TObject *Sender);
  void N44Click(TObject *Sender);
  void N45Click(TObject *Sender);
  void N54Click(TObject *Sender);
  void N57Click(TObject *Sender);
  void N58Click(TObject *Sender);
  void N59Click(TObject *Sender);
  void T5Click(TObject *Sender);
  void N72Click(TObject *Sender);
  void MenuItem143Click(TObject *Sender);
  void N40Click(TObject *Sender);
  void N65Click(TObject *Sender);
  void A1Click(TObject *Sender);
  void CtrlR1Click(TObject *Sender);
  void N76Click(TObject *Sender);
  void N77Click(TObject *Sender);
  void N52Click(TObject *Sender);
  void N63Click(TObject *Sender);
  void S1Click(TObject *Sender);
  void L1Click(TObject *Sender);
  void ToolButton19Click(TObject *Sender);
  void O1Click(TObject *Sender);
  void N66Click(TObject *Sender);
  void N64Click(TObject *Sender);
  void ToolButton18Click(TObject *Sender);
  void N67Click(TObject *Sender);
  void N30Click(TObject *Sender);
  void XPButton28Click(TObject *Sender);

  // What the panes ask of the main window (TMFrameViews.cpp).
  HWND FrameWindow() override;
  void UpdatePeriodButtons(bool enable, int group) override;
  void SetDrawingToolItemVisible(bool visible) override;
  bool DrawingToolBoxShown() override;
  void ToggleDrawingToolBox() override { LineBtnClick(LineBtn); }
  void AdaptLineToolBox(bool klineView) override;
  LineToolPalette *DrawingPalette() override { return LineToolBox; }
  int DrawingTool() override { return CurrentDrawingTool; }
  void SetDrawingTool(int tool) override { CurrentDrawingTool = tool; }
  void SetOrderContract(const STKPTR &instrument, int how) override;
  void ReleaseViewButtons() override;
  void ReleasePeriodButton(int periodCode) override;
  void PressPeriodButton(int periodCode) override;
  void NotifyViews(int code, const STKPTR &instrument, int parameter, intptr_t data) override;
  void SetHotKeysSuspended(bool suspended) override;
  void SetDialogShowing(bool showing) override;
  bool TrendFirst() override;
  bool ReportGridding() override;
  void PressViewButton(int button) override;
  int AveragePriceMenu() override;
  void OnMarketStatusChanged(int marketIndex);
  void RefreshDataCenterMarket(int marketIndex);
  void RebuildSubscriptions(bool incremental);
  void CloseOnlineSupportWindows();
  // Steps 19 and 20: the system-block and configured-block submenus.
  void BuildSystemBlockMenus();
  // Step 38: the saved window position, when it is a usable one.
  void ApplyWindowPosition();
  // The connection lamp's next step by the real-time client's congestion.
  void UpdateLamp(bool congested);
  // Timer1's trading steps (TMFrameTrading.cpp): true when it locked.
  bool IdleLockStep();
  void FocusKeeperStep();
  // The trading contract table (ContractTable.cpp), rebuilt when a market's
  // name table came again; it refills the contract boxes of the quick-deal
  // bar and of the fast panel, which the trading area sets (null until then).
  void LoadConsignDefaults(uint8_t marketIndex);
  TComboBox *XPComboBox8 = nullptr, *XPComboBoxF1 = nullptr;

  // The application's message and hint hooks (AppHook*.cpp), installed
  // by FormCreate; the keyboard search window they open, made once; the
  // trading panel's lock, set by its lock buttons and cleared at trading
  // login.
  void AppMessageHook(MSG &message, bool &handled);
  void AppHint(TObject *Sender);
  void InstallAppHooks();
  void CreateKeyboardSearch();
  TSmartKB *SmartKB = nullptr;
  uint8_t TradePanelLocked = 0;
  // --- Quote row (QuoteRow*.cpp) ---------------------------------------
  // The grid in QuoteRowPanel, right of the page, its splitter on its left.
  TDrawGrid *DrawGrid1 = nullptr;
  TPopupMenu *PopupMenu3 = nullptr;
  TMenuItem *N34 = nullptr, *N110[3] = {}, *N41 = nullptr;
  QuoteCellSize QuoteRowCell;
  int32_t QuoteRowRows = 1;
  // The block picker and the other subsystems' steps of ReloadQuoteBlock.
  QuoteRowSteps QuoteSteps;
  void MeasureQuoteRowCells();
  void LayoutQuoteRow(bool fit);
  void RedrawQuoteRowCell(const STKPTR &instrument);
  void ReloadQuoteBlock(int marketIndex);
  void DrawGrid1DrawCell(HDC dc, int column, int row, const RECT &rect);
  void DrawGrid1MouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void DrawGrid1Click(TObject *Sender);
  void DrawGrid1DblClick(TObject *Sender);
  void Splitter1Moved(TObject *Sender);
  void PopupMenu3Popup(TObject *Sender);
  void N34Click(TObject *Sender);
  void N110Click(TObject *Sender);
  void N41Click(TObject *Sender);
  void Q1Click(TObject *Sender);
  // The member a cell shows, or -1.
  int QuoteRowMember(int column, int row) const;

  // --- Pages menu and page bar (PagesMenu.cpp, PageBar*.cpp) ----------
  TToolButton *PageOther = nullptr;
  TToolButton *PageButtons[13] = {};  // Page1 to Page13
  TMenuItem *ImportPagesMenu = nullptr;  // "导入页面(&I)"
  TPopupMenu *PopupMenu2 = nullptr;
  PageBarColors PageColors;
  // The first 28 bytes of the current page's name, then zeros; and the
  // page's path, by which PageOther opens it again.
  char CurrentPageName[32] = {};
  char CurrentPagePath[260] = {};
  // The page chosen in the keyboard search (0-based table position).
  int32_t SearchPageIndex = -1;
  // The pop-up's choice (0 none); unset, the native pop-up menu's.
  std::function<UINT(HMENU menu, POINT screen)> TrackPagesPopup;
  // The page menu's new-page and save-as commands; unset, nothing.
  std::function<void()> NewPageCommand, SavePageAsCommand;
  void BuildPagesMenu(int selected);
  void OpenPageClick(TObject *Sender);
  void SysPageClick(TObject *Sender);
  // SysPageClick with the pointer at `point` on the page bar.
  void SysPageClickAt(TObject *Sender, POINT point);
  void PageBarAdvancedCustomDraw(TToolBar *Sender, const RECT &rect, TCustomDrawStage stage, bool &defaultDraw);
  void DrawPageButton(HDC dc, TToolButton *button, bool highlighted);
  // Upright in layout 1: buttons in a column, each its own row.
  void ArrangePageBar(bool upright, int buttonWidth, int buttonHeight);
  bool PageBarHorizontal() const;
  // Page items taken out by a rebuild; freed by a later one outside every
  // item's click, since a rebuild may run inside the click of one of them.
  std::vector<TMenuItem *> RetiredPageItems;
  int32_t PageClickDepth = 0;
  // --- end of the quote row and page bar ------------------------------

  // --- Page name, trading button, option filter (BarItems.cpp) --------
  // Made by BuildBarItems after the other controls: the status bar's
  // hidden page-name panel, the handlers of the trading button and its
  // menu item, the option filter's item and button.
  void BuildBarItems();
  // Hidden for good; its events work when run (StatusBarPageName.cpp).
  TPanel *Panel3 = nullptr;
  void Panel3Draw(TObject *Sender, HDC dc, RECT *rect);
  void Panel3Click(TObject *Sender);
  void Panel3ContextPopup(TObject *Sender, POINT mousePos, bool &handled);
  // "交易" and "Orvik交易  F12" (N37Click): show or hide the trading area
  // (TradingPanelToggle.cpp). `investor`, when given, is the caller's
  // 16-byte investor record, taken in place of the plug-in's.
  void ToolButton17Click(TObject *Sender, const char *investor = nullptr);
  // The trading plug-in is bound: its TradeInitialize entry is present.
  bool TradingBound() const;
  // The docked trading area and its splitter placed above the status bar,
  // which stays the window's last row, before they show or dock.
  void PlaceDockedTradingArea();
  void N37Click(TObject *Sender);
  // "期权筛选(&O)" of the tools menu and the tool button "期权筛选"; the
  // window they show, null while none exists (OptionFilterItem.cpp).
  TMenuItem *OptionFiltItem = nullptr;
  TToolButton *OptionFiltButton = nullptr;
  TOptionFilterForm *OptionFilterForm = nullptr;
  void OptionFiltClick(TObject *Sender);
  // --- end of the page name, trading button and option filter ---------

  // The window's own state: reconnection, restart, close, cycling, pages.
  int32_t ReconnectCounter = -1;
  uint8_t RestartFlag = 0;
  uint8_t CloseWithoutQuestion = 0;
  uint8_t QuoteCycling = 0;
  uint32_t SubscriptionStamp = 0;
  int32_t ClockMinute = 0;
  ReLoginThread *ReLogin = nullptr;
  // Reconnection attempts started (each a new ReLoginThread).
  int32_t ReconnectAttempts = 0;
  FramePage *PageWindow = nullptr;
  TBlockGroup *BlockGroup = nullptr;
  TDataIO *DataIO = nullptr;
  std::string TitleText;
  // The account field: user name; the password is never kept (the
  // real-time login sends only the name).
  char AccountUser[16] = {};
  char AccountPassword[16] = {};
  const void *QuoteRowBlock = nullptr;
  int32_t QuoteRowBlockId = -1;
  int32_t QuoteRowColumns = 2;
  HeadlineNode *Headlines = nullptr;
  int32_t HeadlineOffset = 0;
  // The automatic orders act only while it is on: off until a trade
  // login's confirmation (the login check list's "确认"), off again at the
  // log-out and the close.
  uint8_t AutoOrderSwitch = 0;
  uint8_t FullScreen = 0;
  int32_t LampTag = 0;
  // Refresh timings in ticks and the ticks of their last codes.
  uint32_t SortTime = 30, PageTime = 15, RefreshTime = 30;
  uint32_t LastSortTick = 0, LastPageTick = 0, LastRefreshTick = 0;
  vexon::controls::EMenuBar *MenuBar = nullptr;
  // The restored rectangle set by the first size query.
  RECT NormalPlacement{};

  // What the start-up did, by step number (the order of FormCreate).
  std::vector<int> StartupSteps;
  // The instruments of the local link peer's subscriptions (2565 with 2),
  // whose every quote goes to the peer.
  std::vector<uint32_t> LinkQuoteKeys;
  // What the close did, by step number.
  std::vector<int> CloseSteps;
  // The parts of the fan-out that are other subsystems' (absent today).
  FanOutHooks Hooks;

 protected:
  void WndProc(TMessage &message) override;
  void Dispatch(TMessage &message) override;
  void CreateParams(TCreateParams &params) override;

 private:
  void BuildControls();
  void BuildMenus();
  void BuildPanels();
  void BuildViewButtons();
  // The items and buttons of the menu and tool-button commands, bound to
  // their handlers, and the dispatcher's hooks those handlers are.
  void BuildCommandMenus();
  void BuildCommandButtons();
  void BindCommandHooks();
  // The question before a page is left or saved: false when the page has
  // an empty pane and was to be saved.
  bool AskSaveCurrentPage();
  void BuildHotKeyItems();
  // The parts of the commands (TMFrameCommands*.cpp).
  void CyclePeriod(bool backwards);
  void ShowUserBlock();
  void ShowBoardRanking(int board);
  void ShowCompanyInfo();
  void ShowNews();
  void ShowIndexTrend(uint16_t marketId, const char *code);
  void SwitchChartKind();
  void AddActiveToUserBlock();
  void TradingPanelByKey();
  void RunOutsideTrading();
  void ShowExchangeInfo(int block, int notifyParameter = 0);
  void MinuteTrend();
  void BuildQuoteRow();
  void BuildPageBar();
  void OpenPage(TObject *sender);
  void BuildBars();
  void BuildStatusBar();
  // Paints the status background under a panel of the status bar.
  void PaintStatusBackground(TControl *panel, HDC dc, const RECT &rect);
  bool HandleFrameMessage(TMessage &message);
  void OnMinMaxInfo(TMessage &message);
  void OnHitTest(TMessage &message);
  void OnNcPaint(TMessage &message);
  void OnNcCalcSize(TMessage &message);
  void SetNormalPlacement(const RECT &rect);
  void OnConnectionState(WPARAM state, LPARAM notice);
  void OnDisplayOptions(LPARAM what);
  // The current theme's colours and fonts into every view, the information
  // panel and the quote row, then the subscriptions (the whole list unless
  // incremental).
  void ApplyTheme(bool incremental);
  // 2129 and the deferred open: the trading button's click, with a bound
  // plug-in only.
  void OpenTradingPanel();
  void OnTradeDataChanged(WPARAM kind, LPARAM record);
  void OnHeadline(LPARAM record);
  void OnInfoReply(WPARAM typeDetail, LPARAM payload);
  // Information reply 120, detail 1 (VersionNotice.cpp).
  void ShowVersionNotice();
  // 2551: the linked charts follow a linked chart's instrument.
  void OnLinkedSwitch(LPARAM view);
  // 2627: a deleted user block leaves the quote row and every quote list.
  void OnUserBlockDeleted(int blockId);
  void AgentsHistory(const STKPTR &key, int kind, int period, int change, int reload);
  void OnInfoNextRequest(WPARAM stepMarket, LPARAM record);
  void OnClock(int minute);
  void OnMarketStatus(LPARAM value);
  void OnQuoteUpdate(uint16_t kind, const void *entry);
  bool RealTimeLogin();
  void WipeAccountPassword();
  void StartReconnectAttempt();
  void StopReconnectAttempt();
  void SetLampOff();
  void DeleteClientsAndLog();
  void BuildThemeMenu();
  void BuildZoneMenu();
  void WriteParameterKeys();
  void FreeHeadlines();
  void Step(int n) { StartupSteps.push_back(n); }

  uint8_t firstPlacementDone_ = 0;
  uint8_t restoreSeen_ = 0;
  uint8_t linkedSwitching_ = 0;
  uint8_t heartbeatThisTick_ = 0;
  int32_t previousClockMinute_ = 0;
  // StatusViews unless a test put its own there.
  StatusBarViews *pageStatusViews_ = nullptr;
};

extern TMFrame *MFrame;
// The skin's three border colours, outside in.
extern COLORREF FrameBorderColors[3];
// Set while a modal dialog of a view or of the main window is open: no hot
// key and no keyboard search runs.
extern uint8_t HotKeysSuspended;
// Seconds since start, one per Timer1 tick.
extern uint32_t TickCounter;
// Seconds until each market's name table is requested; 0 none.
extern uint32_t NameTableCountdown[256];
// Set by the test commands: name tables in 3 s instead of at random.
extern uint8_t NameTableForce;
// The program version number (major x 10,000,000 + minor x 10,000 + build).
extern uint32_t ProgramVersion;
