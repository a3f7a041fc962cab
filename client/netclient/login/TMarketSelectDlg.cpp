/*
 * Fills a report list with one row per market of the global market table and hands back the row
 * the user confirms. FormCreate adds the rows in table order, so a row number is also the index
 * into MarketInfo and MarketDataList. Two word functions turn the kind and state numbers into
 * column texts, and the buttons end the dialog by setting ModalResult.
 */
#include "netclient/login/TMarketSelectDlg.h"

#include <string>

#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"

using namespace vexon::controls;

const char *MarketKindText(int kind) {
  // The kind is the index into this table: 0 to 8 have a word, while 9 or -1 falls through to
  // "未知".
  static const char *const kKinds[] = {"国内股票", "国内期货", "外汇", "全球指数", "国外期货",
                                       "现货电子交易", "香港股票", "板块指数", "债券"};
  return kind >= 0 && kind < 9 ? kKinds[kind] : "未知";
}

const char *MarketStateText(int state) {
  static const char *const kStates[] = {"休眠", "初始化", "转码"};
  return state >= 0 && state < 3 ? kStates[state] : "未知";
}

TMarketSelectDlg::TMarketSelectDlg(TComponent *AOwner) : TForm(AOwner) {
  SetCaption("市场选择");
  SetBorderStyle(bsDialog);
  Position = poOwnerFormCenter;
  SetClientSize(360, 300);
  XPListView1 = new TXPListView(this);
  XPListView1->SetBounds(10, 10, 340, 240);
  XPListView1->SetViewStyle(vsReport);
  XPListView1->SetRowSelect(true);
  XPListView1->HideSelection = false;
  const std::pair<const char *, int> columns[] = {{"序号", 50}, {"名称", 140}, {"类型", 90}, {"状态", 56}};
  for (const auto &[caption, width] : columns) {
    TListColumn *c = XPListView1->Columns()->Add();
    c->SetCaption(caption);
    c->SetWidth(width);
  }
  XPListView1->SetParent(this);
  XPButton1 = new TXPButton(this);
  XPButton1->SetBounds(190, 264, 75, 23);
  XPButton1->SetCaption("确定");
  XPButton1->Default = true;
  XPButton1->SetParent(this);
  XPButton1->OnClick = [this](TObject *s) { XPButton1Click(s); };
  XPButton2 = new TXPButton(this);
  XPButton2->SetBounds(275, 264, 75, 23);
  XPButton2->SetCaption("取消");
  XPButton2->Cancel = true;
  XPButton2->SetParent(this);
  XPButton2->OnClick = [this](TObject *s) { XPButton2Click(s); };
  OnCreate = [this](TObject *s) { FormCreate(s); };
}

void TMarketSelectDlg::FormCreate(TObject *) {
  XPListView1->Items()->Clear();
  for (int i = 0; i < MarketCount && i < kMaxMarkets; ++i) {
    const MKTINFO &m = MarketInfo[i];
    TListItem *item = XPListView1->Items()->Add();
    item->SetCaption(std::to_string(i));
    // The name is a fixed-size field, so strnlen ends it at the field's size if no terminator
    // comes earlier.
    item->SubItems()->Add(std::string(m.name, strnlen(m.name, sizeof m.name)));
    item->SubItems()->Add(MarketKindText(m.kind));
    // A market without a data object is passed on as state -1, which MarketStateText shows as
    // "未知".
    const TMarketData *data = MarketDataList[i];
    item->SubItems()->Add(MarketStateText(data ? data->marketState : -1));
  }
}

void TMarketSelectDlg::XPButton1Click(TObject *) {
  const int row = XPListView1->ItemIndex();
  // Without a selected row the dialog stays open and market_ keeps its value.
  if (row < 0) return;
  market_ = row;
  ModalResult = mrOk;
}

void TMarketSelectDlg::XPButton2Click(TObject *) { ModalResult = mrCancel; }
