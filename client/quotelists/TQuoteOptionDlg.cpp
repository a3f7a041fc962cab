// The dialog's controls, the page list and its two modes.
#include "quotelists/TQuoteOptionDlg.h"

#include <cstdio>
#include <initializer_list>

#include "netclient/login/PlaceControl.h"
#include "views/ViewAttr.h"

using namespace vexon::controls;

namespace {

// Builds the options dialog once, in its constructor: a page list on the left, four panels stacked
// in one place beside it and the buttons below. The panels share the row numbers of the list, so
// choosing a row shows the panel of that index and hides the others. The Build methods create the
// controls and connect their handlers; the stored values come later, with LoadSettings. A caller
// picks the page first, then calls ShowPageList, which tests the current page, and loads the
// settings last, because loading depends on the page-list mode.
constexpr int kListLeft = 8;
constexpr int kListWidth = 112;
constexpr int kPanelTop = 8;
constexpr int kPanelWidth = 460;
constexpr int kPanelHeight = 480;
// 8 + 480 + 8 = 496; the constructor adds the button height of 25 and a margin of 8, which makes
// 529 for the form.
constexpr int kButtonTop = kPanelTop + kPanelHeight + 8;

// One host serves every dialog. Setting it replaces all entries at once, so changing a single
// entry means starting from a copy of what GetQuoteOptionHost returns.
QuoteOptionHost g_host;

TLabel *MakeLabel(TComponent *owner, TWinControl *parent, int left, int top, int width, const char *caption) {
  return Put(new TLabel(owner), parent, left, top, width, 14, caption);
}

TXPComboBox *List(TComponent *owner, TWinControl *parent, int left, int top, int width) {
  auto *combo = Put(new TXPComboBox(owner), parent, left, top, width, 20);
  // With a fixed drop-down list the user can't type a value, so the item index alone tells the
  // choice.
  combo->SetStyle(csDropDownList);
  return combo;
}

// The zoom levels " 1(最窄)" .. the default .. the widest.
void FillZoomLevels(TXPComboBox *combo, int count, int defaultLevel) {
  for (int level = 1; level <= count; ++level) {
    // The ends are tested before the default. The item index is the level minus one: of 29 levels
    // with default 17, index 16 is the item marked as default.
    const char *note = level == 1 ? "(最窄)" : level == count ? "(最宽)" : level == defaultLevel ? "(默认)" : "";
    char item[24];
    std::snprintf(item, sizeof item, "%2d%s", level, note);
    combo->Items()->Add(item);
  }
}

}  // namespace

void SetQuoteOptionHost(const QuoteOptionHost &host) { g_host = host; }
const QuoteOptionHost &GetQuoteOptionHost() { return g_host; }

TQuoteOptionDlg::TQuoteOptionDlg(TComponent *AOwner) : TForm(AOwner) {
  SetCaption("参数设置");
  // The width is 8 + 112 + 8 + 460 + 10 = 598: margin, list, gap, panel, margin.
  SetUpDialog(this, kListLeft + kListWidth + 8 + kPanelWidth + 10, kButtonTop + 25 + 8);

  XPListBox1 = Put(new TXPListBox(this), this, kListLeft, kPanelTop, kListWidth, kPanelHeight);
  XPListBox1->SetItemHeight(20);
  // The captions must keep the order of the Page enum, because the row index is used directly as
  // the panel index.
  for (const char *page : {"界面", "报价窗口", "走势图和K线图", "状态栏和工具栏"}) XPListBox1->Items()->Add(page);
  // Taken by reference, so each new panel lands in its array slot; the Build calls below need all
  // four.
  for (TPanel *&panel : Panels) {
    panel = Put(new TPanel(this), this, kListLeft + kListWidth + 8, kPanelTop, kPanelWidth, kPanelHeight);
    panel->BevelOuter = bvLowered;
  }
  BuildLayoutPage(Panels[kLayoutPage]);
  BuildQuotesPage(Panels[kQuotesPage]);
  BuildChartsPage(Panels[kChartsPage]);
  BuildStatusBarPage(Panels[kStatusBarPage]);

  XPButton5 = Put(new TXPButton(this), this, kListLeft, kButtonTop, 100, 25, "恢复为初始值");
  XPButton6 = Put(new TXPButton(this), this, kListLeft + 106, kButtonTop, 90, 25, "颜色和字体");
  const int panelLeft = Panels[0]->Left();
  XPButton1 = Put(new TXPButton(this), this, panelLeft + 286, kButtonTop, 75, 25, "确定");
  XPButton1->Default = true;
  XPButton1->ModalResult = mrOk;
  XPButton2 = Put(new TXPButton(this), this, panelLeft + 365, kButtonTop, 75, 25, "取消");
  XPButton2->Cancel = true;
  XPButton2->ModalResult = mrCancel;

  XPListBox1->OnClick = [this](TObject *s) { XPListBox1Click(s); };
  XPButton1->OnClick = [this](TObject *s) { XPButton1Click(s); };
  XPButton5->OnClick = [this](TObject *s) { XPButton5Click(s); };
  XPButton6->OnClick = [this](TObject *s) { XPButton6Click(s); };
  // Leaves one panel visible and page_ in step with the list before any caller touches the dialog.
  SelectPage(kLayoutPage);
}

void TQuoteOptionDlg::BuildLayoutPage(TPanel *panel) {
  MakeLabel(this, panel, 16, 20, 70, "界面布局:");
  XPComboBox4 = List(this, panel, 90, 16, 140);
  XPComboBox4->Items()->Add("工具栏靠左");
  XPComboBox4->Items()->Add("工具栏靠上");
  // The skins on offer belong to a layout, so a new layout rebuilds the skin list below it.
  XPComboBox4->OnChange = [this](TObject *s) { XPComboBox4Change(s); };
  MakeLabel(this, panel, 16, 52, 70, "视觉效果:");
  XPComboBox5 = List(this, panel, 90, 48, 140);
  XPCheckBoxF1 = Put(new TXPCheckBox(this), panel, 16, 84, 320, 17, "内嵌浏览器使用当前系统最高版本IE内核*");
  LabelRestart = MakeLabel(this, panel, 16, 108, 300, "*在重新启动客户端之后生效");
}

void TQuoteOptionDlg::BuildQuotesPage(TPanel *panel) {
  MakeLabel(this, panel, 16, 16, 120, "滚动鼠标滚轮时:");
  // The array index is the wheel mode itself: loading checks the radio button at the index
  // WheelMode returns, so the captions can't be reordered alone.
  const char *wheel[3] = {"滚动一行", "滚动一页", "滚动至下一品种"};
  const int left[3] = {30, 130, 230};
  for (int i = 0; i < 3; ++i)
    WheelRadios[i] = Put(new TXPRadioButton(this), panel, left[i], 36, i == 2 ? 140 : 90, 17, wheel[i]);
  MakeLabel(this, panel, 16, 72, 150, "选中行买一卖一字体放大");
  XPEditF3 = Put(new TXPEdit(this), panel, 170, 68, 40, 20);
  UpDownF3 = Put(new TXPUpDown(this), panel, 210, 68, 16, 20);
  MakeLabel(this, panel, 230, 72, 20, "号");
  XPCheckBoxF13 = Put(new TXPCheckBox(this), panel, 16, 100, 200, 17, "选中行带底色");
  XPCheckBoxF14 = Put(new TXPCheckBox(this), panel, 16, 124, 200, 17, "选中行带边框");
  XPCheckBoxF15 = Put(new TXPCheckBox(this), panel, 16, 148, 200, 17, "涨跌停时高亮显示");
  // One handler serves the three boxes, since it rebuilds the whole bit mask from all of them and
  // needs no sender.
  for (TXPCheckBox *box : {XPCheckBoxF13, XPCheckBoxF14, XPCheckBoxF15})
    box->OnClick = [this](TObject *s) { XPCheckBoxF13Click(s); };
  UpDownF3->SetMin(0);
  UpDownF3->SetMax(100);
  UpDownF3->SetAssociate(XPEditF3);
  // Connected last, so that nothing the set-up above may write into the edit reaches the handler,
  // which stores the number at once.
  XPEditF3->OnChange = [this](TObject *s) { XPEditF3Change(s); };
}

void TQuoteOptionDlg::BuildChartsPage(TPanel *panel) {
  InfoLeftBox = Put(new TXPCheckBox(this), panel, 8, 6, 200, 17, "将信息窗口置于左侧");
  TicksBottomUpBox = Put(new TXPCheckBox(this), panel, 220, 6, 200, 17, "成交明细由下至上显示");
  OrderLinesBox = Put(new TXPCheckBox(this), panel, 8, 26, 200, 17, "显示持仓线和委托线");
  EnterCycleBox = Put(new TXPCheckBox(this), panel, 220, 26, 200, 17, "按下回车键时在报价、");
  EnterCycleLabel = MakeLabel(this, panel, 238, 44, 180, "走势、K线间循环");
  MakeLabel(this, panel, 8, 64, 110, "买一卖一字体放大");
  XPEditF4 = Put(new TXPEdit(this), panel, 120, 60, 40, 20);
  UpDownF4 = Put(new TXPUpDown(this), panel, 160, 60, 16, 20);
  MakeLabel(this, panel, 180, 64, 20, "号");
  UpDownF4->SetMin(0);
  UpDownF4->SetMax(100);
  UpDownF4->SetAssociate(XPEditF4);
  XPEditF4->OnChange = [this](TObject *s) { XPEditF4Change(s); };

  XPTabControl1 = Put(new TXPTabControl(this), panel, 8, 84, 444, 150);
  DataItemList = Put(new TXPCheckListBox(this), XPTabControl1, 6, 28, 360, 116);
  // Several rows can be selected together; the two move buttons then shift them as a group.
  DataItemList->SetMultiSelect(true);
  DataItemList->SetExtendedSelect(true);
  XPButton3 = Put(new TXPButton(this), XPTabControl1, 374, 50, 60, 23, "上移");
  XPButton4 = Put(new TXPButton(this), XPTabControl1, 374, 84, 60, 23, "下移");
  XPTabControl1->OnChange = [this](TObject *s) { XPTabControl1Change(s); };
  // The two tab events work as a pair: OnChanging saves the rows of the tab being left into the
  // dialog's buffers, and OnChange refills the list for the new one.
  XPTabControl1->OnChanging = [this](TObject *s, bool &allow) { XPTabControl1Changing(s, allow); };
  XPButton3->OnClick = [this](TObject *s) { XPButton3Click(s); };
  XPButton4->OnClick = [this](TObject *s) { XPButton4Click(s); };

  KLineGroup = Put(new TGroupBox(this), panel, 8, 240, 444, 136, "K 线图");
  TodayMinutesBox = Put(new TXPCheckBox(this), KLineGroup, 10, 18, 190, 17, "分钟线只显示当日数据");
  HollowBox = Put(new TXPCheckBox(this), KLineGroup, 216, 18, 190, 17, "空心 K 线");
  NoAxisBox = Put(new TXPCheckBox(this), KLineGroup, 10, 38, 190, 17, "不显示坐标");
  SmoothBox = Put(new TXPCheckBox(this), KLineGroup, 216, 38, 190, 17, "曲线平滑");
  AxisRightBox = Put(new TXPCheckBox(this), KLineGroup, 10, 58, 190, 17, "坐标置于右侧");
  MakeLabel(this, KLineGroup, 216, 62, 64, "K 线宽窄:");
  ZoomCombo = List(this, KLineGroup, 284, 58, 120);
  FillZoomLevels(ZoomCombo, 29, 17);
  MainGraphLabel = MakeLabel(this, KLineGroup, 10, 86, 84, "默认主图指标:");
  MainGraphEdit = Put(new TXPEdit(this), KLineGroup, 96, 82, 110, 20);
  MainGraphEdit->SetMaxLength(255);
  SubGraphLabel = MakeLabel(this, KLineGroup, 216, 86, 84, "默认副图指标:");
  SubGraphEdit = Put(new TXPEdit(this), KLineGroup, 302, 82, 110, 20);
  SubGraphEdit->SetMaxLength(255);
  CycleLabel = MakeLabel(this, KLineGroup, 10, 112, 84, "默认周期:");
  CycleCombo = List(this, KLineGroup, 96, 108, 110);
  // The items follow kPeriodCaptions, and loading selects one through PeriodItemOfCode, so an item
  // index is not the stored period code.
  for (const char *caption : kPeriodCaptions) CycleCombo->Items()->Add(caption);

  TrendGroup = Put(new TGroupBox(this), panel, 8, 382, 444, 94, "走势图");
  TickAverageBox = Put(new TXPCheckBox(this), TrendGroup, 10, 18, 130, 17, "闪电图中显示均线");
  RedGreenBox = Put(new TXPCheckBox(this), TrendGroup, 146, 18, 136, 17, "成交量线分红绿显示");
  RaisedInterestBox = Put(new TXPCheckBox(this), TrendGroup, 288, 18, 130, 17, "持仓量线抬高显示");
  // The positions stand for centre-line modes 1, 3 and 2 in this order; loading translates the
  // mode into the index.
  CentreRadios[0] = Put(new TXPRadioButton(this), TrendGroup, 10, 40, 200, 17, "分时图以昨收/昨结为中线");
  CentreRadios[1] = Put(new TXPRadioButton(this), TrendGroup, 216, 40, 190, 17, "分时图以今开为中线");
  CentreRadios[2] = Put(new TXPRadioButton(this), TrendGroup, 10, 60, 200, 17, "分时图以中间价为中线");
  MakeLabel(this, TrendGroup, 216, 64, 70, "Tick图宽窄:");
  TickZoomCombo = List(this, TrendGroup, 290, 60, 110);
  FillZoomLevels(TickZoomCombo, 7, 4);
}

// Lays out the three rows 40 pixels apart, at tops 24, 64 and 104. Captions count from 1, the
// array from 0.
void TQuoteOptionDlg::BuildStatusBarPage(TPanel *panel) {
  for (int i = 0; i < 3; ++i) {
    StatusBarRow &row = Rows[i];
    const int top = 24 + 40 * i;
    char caption[24];
    std::snprintf(caption, sizeof caption, "显示品种%d：", i + 1);
    MakeLabel(this, panel, 8, top + 4, 72, caption);
    MakeLabel(this, panel, 84, top + 4, 26, "名称");
    row.name = Put(new TXPEdit(this), panel, 112, top, 44, 20);
    row.name->SetMaxLength(4);
    MakeLabel(this, panel, 160, top + 4, 26, "品种");
    row.stock = Put(new TXPEdit(this), panel, 188, top, 110, 20);
    // Typing is barred because the text merely displays the row's key; HoldRowStock sets both
    // together.
    row.stock->SetReadOnly(true);
    row.select = Put(new TXPButton(this), panel, 302, top, 40, 20, "选择");
    MakeLabel(this, panel, 346, top + 4, 34, "量/额");
    row.amount = List(this, panel, 378, top, 76);
    for (const char *kind : {"成交量", "持仓量", "成交金额"}) row.amount->Items()->Add(kind);
    // Stays disabled until the row holds an instrument.
    row.amount->SetEnabled(false);
    // The handler captures the dialog, not the row, and finds the row by comparing the sender with
    // each select button.
    row.select->OnClick = [this](TObject *s) { StatusBarStockSelectClick(s); };
    row.name->OnChange = [this](TObject *s) { StatusBarStockNameChange(s); };
  }
}

// Ignores a page outside 0..3. It calls the click handler itself, so the switch doesn't depend on
// SetItemIndex raising a click.
void TQuoteOptionDlg::SelectPage(int page) {
  if (page < 0 || page > kStatusBarPage) return;
  XPListBox1->SetItemIndex(page);
  XPListBox1Click(XPListBox1);
}

// Sets page_ and the visible panel together; with no row selected the previous page stays.
void TQuoteOptionDlg::XPListBox1Click(TObject *) {
  const int page = XPListBox1->ItemIndex();
  if (page < 0 || page > kStatusBarPage) return;
  page_ = page;
  for (int i = 0; i < 4; ++i) Panels[i]->SetVisible(i == page);
}

// Must follow SelectPage, since the Cancel button depends on page_, and precede LoadSettings,
// which reads the mode kept here.
void TQuoteOptionDlg::ShowPageList(bool show, int viewKind) {
  pageList_ = show;
  viewKind_ = viewKind;
  XPListBox1->SetVisible(show);
  // The constructor's layout already suits the page list. Without it panels and buttons slide to
  // the list's left edge, 8, and the form narrows to 8 + 460 + 10 = 478.
  if (!show) {
    const int left = XPListBox1->Left();
    for (TPanel *panel : Panels) panel->SetLeft(left);
    XPButton1->SetLeft(left + 286);
    XPButton2->SetLeft(left + 365);
    SetWidth(left + kPanelWidth + 10);
  }
  // Each group is hidden just for the opposite chart kind, so a view kind that is neither of the
  // two keeps both groups.
  klinePresent_ = viewKind != kViewIntraday;
  trendPresent_ = viewKind != kViewKLine;
  KLineGroup->SetVisible(klinePresent_);
  TrendGroup->SetVisible(trendPresent_);
  // The quote list's own settings act at once: nothing to cancel.
  if (page_ == kQuotesPage) {
    XPButton2->SetVisible(false);
    // Takes the place of the hidden button. This has to come after the move above, which may have
    // changed that button's position.
    XPButton1->SetLeft(XPButton2->Left());
  }
  // Defaults for new charts belong to the full dialog; LoadChartsPage likewise fills them just
  // when the page list is shown. The list type is spelled out because the labels, edits and combo
  // have different pointer types.
  for (TControl *c : std::initializer_list<TControl *>{MainGraphLabel, MainGraphEdit, SubGraphLabel, SubGraphEdit,
                                                       CycleLabel, CycleCombo})
    c->SetVisible(show);
}
