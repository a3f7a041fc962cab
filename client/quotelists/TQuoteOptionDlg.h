// "参数设置": the display options of the terminal on four pages (layout and
// skin, quote lists, charts, status-bar instruments). The caller gives it
// the instrument, picks the page and the page-list mode, loads the settings
// and shows it modally; "确定" stores the settings, a few act at once.
#pragma once

#include <cstdint>

#include "controls/TXPComboBox.h"
#include "controls/TXPEdit.h"
#include "controls/TXPListBox.h"
#include "controls/TXPTabControl.h"
#include "controls/TXPUpDown.h"
#include "controls/XPButton.h"
#include "controls/XPCheckBox.h"
#include "controls/XPCheckListBox.h"
#include "controls/XPRadioButton.h"
#include "marketdata/DetailItems.h"
#include "marketdata/StockKeys.h"
#include "platform/vcl/vcl.h"
#include "quotelists/QuoteOptions.h"

class CViewPage;
class TMultiViewChild;

// What the dialog reaches outside its subsystem; unset entries do nothing
// (an unset indicator library knows no indicator, an unset picker is a
// picker cancelled).
struct QuoteOptionHost {
  IndicatorLookup findIndicator = nullptr;
  // The instrument picker shown modally; true with the pick on its OK.
  bool (*pickInstrument)(TComponent *owner, STKPTR &picked) = nullptr;
  // A chart view of the page refreshes its information panel and its
  // price-volume box.
  void (*refreshChartPanels)(TMultiViewChild &view) = nullptr;
};
void SetQuoteOptionHost(const QuoteOptionHost &host);
const QuoteOptionHost &GetQuoteOptionHost();

class TQuoteOptionDlg : public TForm {
 public:
  enum Page { kLayoutPage = 0, kQuotesPage = 1, kChartsPage = 2, kStatusBarPage = 3 };

  explicit TQuoteOptionDlg(TComponent *AOwner);

  void SelectPage(int page);
  void ShowPageList(bool show, int viewKind);
  void LoadSettings(uint8_t shippedOnly);

  // The caller's instrument; the main window's callers give none.
  STKPTR Instrument{255, 255, 0xFFFF};
  // The page whose views take the settings that act at once.
  CViewPage *ActivePage = nullptr;

  void XPListBox1Click(TObject *Sender);
  void XPButton1Click(TObject *Sender);
  void XPButton5Click(TObject *Sender);
  void XPButton6Click(TObject *Sender);
  void XPButton3Click(TObject *Sender);
  void XPButton4Click(TObject *Sender);
  void XPTabControl1Change(TObject *Sender);
  void XPTabControl1Changing(TObject *Sender, bool &AllowChange);
  void XPComboBox4Change(TObject *Sender);
  void XPEditF3Change(TObject *Sender);
  void XPEditF4Change(TObject *Sender);
  void XPCheckBoxF13Click(TObject *Sender);
  void StatusBarStockSelectClick(TObject *Sender);
  void StatusBarStockNameChange(TObject *Sender);

  int SelectedPage() const { return page_; }
  // The stored list of a kind as the dialog holds it.
  const uint8_t *DataItems(int kind) const { return dataItems_[kind]; }
  // The data-item kind of each tab.
  int TabKind(int tab) const { return tab >= 0 && tab < tabCount_ ? tabKinds_[tab] : -1; }

  // The page list and the pages.
  vexon::controls::TXPListBox *XPListBox1;
  TPanel *Panels[4];
  vexon::controls::TXPButton *XPButton1;  // 确定
  vexon::controls::TXPButton *XPButton2;  // 取消
  vexon::controls::TXPButton *XPButton5;  // 恢复为初始值
  vexon::controls::TXPButton *XPButton6;  // 颜色和字体

  // 界面
  vexon::controls::TXPComboBox *XPComboBox4;  // layout
  vexon::controls::TXPComboBox *XPComboBox5;  // skin
  vexon::controls::TXPCheckBox *XPCheckBoxF1;
  TLabel *LabelRestart;

  // 报价窗口
  vexon::controls::TXPRadioButton *WheelRadios[3];  // a row, a page, the next instrument
  vexon::controls::TXPEdit *XPEditF3;
  vexon::controls::TXPUpDown *UpDownF3;
  vexon::controls::TXPCheckBox *XPCheckBoxF13;  // 选中行带底色
  vexon::controls::TXPCheckBox *XPCheckBoxF14;  // 选中行带边框
  vexon::controls::TXPCheckBox *XPCheckBoxF15;  // 涨跌停时高亮显示

  // 走势图和K线图
  vexon::controls::TXPCheckBox *InfoLeftBox;
  vexon::controls::TXPCheckBox *TicksBottomUpBox;
  vexon::controls::TXPCheckBox *EnterCycleBox;
  TLabel *EnterCycleLabel;
  vexon::controls::TXPCheckBox *OrderLinesBox;
  vexon::controls::TXPEdit *XPEditF4;
  vexon::controls::TXPUpDown *UpDownF4;
  vexon::controls::TXPTabControl *XPTabControl1;
  vexon::controls::TXPCheckListBox *DataItemList;
  vexon::controls::TXPButton *XPButton3;  // 上移
  vexon::controls::TXPButton *XPButton4;  // 下移
  TGroupBox *KLineGroup;
  vexon::controls::TXPCheckBox *TodayMinutesBox;
  vexon::controls::TXPCheckBox *NoAxisBox;
  vexon::controls::TXPCheckBox *AxisRightBox;
  vexon::controls::TXPCheckBox *HollowBox;
  vexon::controls::TXPCheckBox *SmoothBox;
  TLabel *MainGraphLabel;
  vexon::controls::TXPEdit *MainGraphEdit;
  TLabel *SubGraphLabel;
  vexon::controls::TXPEdit *SubGraphEdit;
  TLabel *CycleLabel;
  vexon::controls::TXPComboBox *CycleCombo;
  vexon::controls::TXPComboBox *ZoomCombo;
  TGroupBox *TrendGroup;
  vexon::controls::TXPCheckBox *TickAverageBox;
  vexon::controls::TXPCheckBox *RedGreenBox;
  vexon::controls::TXPCheckBox *RaisedInterestBox;
  vexon::controls::TXPRadioButton *CentreRadios[3];  // modes 1, 3, 2
  vexon::controls::TXPComboBox *TickZoomCombo;

  // 状态栏和工具栏
  struct StatusBarRow {
    vexon::controls::TXPEdit *name;
    vexon::controls::TXPEdit *stock;
    vexon::controls::TXPButton *select;
    vexon::controls::TXPComboBox *amount;
    bool held = false;
    STKPTR key{255, 255, 0xFFFF};
  };
  StatusBarRow Rows[3];

 private:
  void BuildLayoutPage(TPanel *panel);
  void BuildQuotesPage(TPanel *panel);
  void BuildChartsPage(TPanel *panel);
  void BuildStatusBarPage(TPanel *panel);
  void LoadLayoutPage(uint8_t shippedOnly);
  void LoadQuotesPage(uint8_t shippedOnly);
  void LoadChartsPage(uint8_t shippedOnly);
  void LoadStatusBarPage();
  void HoldRowStock(int row, const STKPTR &key);
  void StoreCurrentTab();
  void SwapDataItems(int a, int b);
  bool Confirm();
  bool Refuse(const std::string &message);
  void ApplyToQuoteLists();
  bool KLinePresent() const { return klinePresent_; }
  bool TrendPresent() const { return trendPresent_; }

  int page_ = kLayoutPage;
  bool pageList_ = true;
  bool klinePresent_ = true;
  bool trendPresent_ = true;
  int viewKind_ = 0;
  int skinIndex_ = 0;
  uint8_t dataItems_[kDetailKindCount][kDetailItemCount]{};
  int tabKinds_[kDetailKindCount]{};
  int tabCount_ = 0;
  int shownKind_ = -1;  // the kind whose list the data-item list shows
  bool editing_ = false;  // an edit handler writing its own field back
};

// The quote list's "属性(&O)": the page "报价窗口" for the view's kind and
// instrument, shown modally; its modal result.
class TReport;
int ShowReportDisplayOptions(TReport &view);
// The main window's "选项(&O)" and the status bar's "自定义(&C)": the dialog
// on a page, with or without the page list, over the page window; true on OK.
bool ShowDisplayOptionsDialog(TComponent *owner, CViewPage *page, int pageIndex, bool pageList);
// Makes it the display-options entry of the quote lists' command host,
// keeping the other entries.
void InstallReportDisplayOptions();
