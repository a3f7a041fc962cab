// The three lists' columns: the form's captions and widths, then what the
// trade system and the settings change.
#include <string>

#include "foundation/ConfigureMgr.h"
#include "platform/win/WinProfile.h"
#include "tradelists/ListWords.h"
#include "tradelists/TradingLists.h"

namespace {

// One row of a table below. A column's place in its table is the index that SetupColumns and the
// row drawing use as a plain number, so a column inserted in the middle shifts all of those. A
// width of 0 hides the column but keeps its index.
struct Column {
  const char *caption;
  int width;
  TAlignment alignment;
};

constexpr int kDefaultWidth = 70;

constexpr Column kOrderColumns[] = {
    {"委托时间", 61, taLeftJustify}, {"商品", kDefaultWidth, taLeftJustify}, {"买卖", 37, taLeftJustify},
    {"订转", 60, taLeftJustify},     {"委托价格", 60, taRightJustify},       {"委手", 42, taRightJustify},
    {"成手", 42, taRightJustify},    {"成交均价", 0, taRightJustify},        {"状态", 120, taLeftJustify},
    {"撤单时间", 0, taLeftJustify},  {"备注", 97, taLeftJustify},            {"投保", 37, taLeftJustify},
    {"委托号", 72, taLeftJustify},
};
constexpr Column kTradeColumns[] = {
    {"成交时间", 61, taLeftJustify}, {"商品", kDefaultWidth, taLeftJustify}, {"买卖", 37, taLeftJustify},
    {"订转", 60, taLeftJustify},     {"成交价格", 60, taRightJustify},       {"手数", 42, taRightJustify},
    {"投保", 37, taLeftJustify},     {"委托号", 72, taLeftJustify},          {"当日转让盈亏", 90, taRightJustify},
    {"手续费", 72, taRightJustify},
};
constexpr Column kPositionColumns[] = {
    {"商品", kDefaultWidth, taLeftJustify}, {"方向", 37, taLeftJustify},      {"属性", 37, taLeftJustify},
    {"持仓", kDefaultWidth, taRightJustify}, {"可用", 42, taRightJustify},   {"订立均价", 75, taRightJustify},
    {"持仓均价", 0, taRightJustify},        {"浮动盈亏", 90, taRightJustify}, {"持仓盈亏", 0, taRightJustify},
    {"止损/数量", 84, taRightJustify},      {"止盈/数量", 84, taRightJustify}, {"投保", 37, taLeftJustify},
    {"占用保证金", 90, taRightJustify},     {"建仓日期", 90, taLeftJustify},   {"建仓单号", 90, taLeftJustify},
};

// Adds columns only up to the table's length and then overwrites each one, so a second call resets
// captions and widths instead of doubling the columns.
template <size_t N>
void Lay(TListView *list, const Column (&columns)[N]) {
  while (list->Columns()->Count() < static_cast<int>(N)) list->Columns()->Add();
  for (size_t i = 0; i < N; ++i) {
    TListColumn *c = list->Columns()->Items(static_cast<int>(i));
    c->SetCaption(columns[i].caption);
    c->SetWidth(columns[i].width);
    c->SetAlignment(columns[i].alignment);
  }
}

bool TradeSetting(const char *key) { return ConfigureMgr::Instance()->ReadInt(7, "Trade", key, 0) != 0; }

}  // namespace

// Lays the plain tables first and the exceptions after them. The order matters, because Lay would
// undo every later caption and width. Nothing is laid out unless all three lists exist.
void TradingLists::SetupColumns() {
  if (!XPListView1 || !XPListView2 || !XPListView3) return;
  Lay(XPListView1, kOrderColumns);
  Lay(XPListView2, kTradeColumns);
  Lay(XPListView3, kPositionColumns);
  TListColumns *positions = XPListView3->Columns();
  char word[16] = {};
  AvailableVolumeCaption(word);
  positions->Items(4)->SetCaption(word);
  AveragePriceCaption(word);
  positions->Items(5)->SetCaption(word);
  char name[64] = {};
  // The fourth argument is the caption when the key is missing. A longer name is cut to 63 bytes
  // and stays terminated.
  GetPrivateProfileStringA("UI", "FudongyingkuiName", "浮动盈亏", name, sizeof name, "..\\cfg\\consign.ini");
  positions->Items(7)->SetCaption(name);

  const bool wxbxg = TradeSystemShortName() == "WXBXG";
  if (wxbxg) {
    // The table gives this column width 0, so it shows only here.
    positions->Items(6)->SetWidth(60);
    positions->Items(14)->SetCaption("今可用");
    positions->Items(14)->SetWidth(60);
    const char *hedge = TradeSetting("ShowDingjinCangdan") ? "定金/仓单" : "订金/仓单";
    // The hedge column sits at 11, 6 and 11 in the three lists. It grows from 37 to 72 for the
    // longer caption.
    for (TListColumn *c : {XPListView1->Columns()->Items(11), XPListView2->Columns()->Items(6), positions->Items(11)}) {
      c->SetCaption(hedge);
      c->SetWidth(72);
    }
  }
  if (!TradeSetting("Deposit")) {
    positions->Items(12)->SetCaption("");
    positions->Items(12)->SetWidth(0);
  }
  // With the setting on, the column keeps its table width.
  if (!TradeSetting("CloseProfit")) XPListView2->Columns()->Items(8)->SetWidth(0);
  if (!TradeSetting("TradingFee")) XPListView2->Columns()->Items(9)->SetWidth(0);
  // WXBXG is left out because its column 14 was given another caption and a width of 60 above,
  // which DetailMode would overwrite.
  if (!wxbxg) {
    positions->Items(13)->SetWidth(DetailMode ? 90 : 0);
    positions->Items(14)->SetWidth(DetailMode ? 90 : 0);
  }
}
