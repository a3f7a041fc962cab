#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tradelists/OrderCommands.h"
#include "tradelists/TradingLists.h"
#include "trading/TradingArea.h"
#include "trading/TradingPrefs.h"
#include "tradelists/tests/ListsFixture.h"

namespace {

using lists_test::Order;
using lists_test::Position;
using lists_test::Trade;
using Rows = std::vector<std::vector<std::string>>;

// The three lists on pages of a form, as the trading area holds them.
class Lists : public lists_test::ListsFixture {
 protected:
  void SetUp() override {
    ListsFixture::SetUp();
    form_->SetBounds(0, 0, 1000, 600);
    // Each list gets a page of its own, since Attach takes the views and their pages separately.
    // The form is given as owner of the pages and each page as owner of its view, so the fixture
    // keeps plain pointers and deletes nothing.
    for (int i = 0; i < 3; ++i) {
      pages_[i] = new TPanel(form_);
      pages_[i]->SetParent(form_);
      pages_[i]->SetBounds(0, i * 200, 1000, 200);
      views_[i] = new TListView(pages_[i]);
      views_[i]->SetParent(pages_[i]);
      views_[i]->SetBounds(0, 27, 1000, 170);
    }
    lists_ = std::make_unique<TradingLists>(orders_, trades_, positions_);
    // The page is asked for through this hook, so a test changes pages by assigning page_.
    lists_->Hooks.pageCode = [this] { return page_; };
    lists_->Attach(views_[0], views_[1], views_[2], pages_[0], pages_[1], pages_[2]);
  }
  // Caption and sub-items of every row, top first.
  static Rows Cells(TListView *list) {
    Rows rows;
    for (int i = 0; i < list->Items()->Count(); ++i) {
      TListItem *item = list->Items()->Item(i);
      std::vector<std::string> row{item->Caption()};
      for (int c = 0; c < item->SubItems()->Count(); ++c) row.push_back(item->SubItems()->Strings(c));
      rows.push_back(row);
    }
    return rows;
  }
  static std::vector<std::string> Column(TListView *list, int column) {
    std::vector<std::string> out;
    for (const auto &row : Cells(list)) out.push_back(column < static_cast<int>(row.size()) ? row[column] : "<none>");
    return out;
  }
  void Add(const std::vector<Trade_Lite> &trades) {
    for (const Trade_Lite &t : trades) trades_.Add(t);
  }

  TPanel *pages_[3] = {};
  TListView *views_[3] = {};
  std::unique_ptr<TradingLists> lists_;
  // 13 is the orders page and 12 the trade page; the order filter keeps a separate choice for each
  // in the list's Tag.
  int page_ = 13;
};

TEST_F(Lists, OrderRowsNewestOnTopWithTheirWords) {
  CVexoOrderField market = Order("101", "cu2406", '0', '0', 2);
  market.PriceKind = '1';
  CVexoOrderField best = Order("102", "cu2406", '1', '3', 1, 1, '0');
  best.PriceKind = '3';
  CVexoOrderField zero = Order("103", "a1405", '1', '6', 3, 0, '5');
  // A limit price of 0 is shown as "市价", the same word that PriceKind '1' gives the first order.
  zero.LimitPrice = 0;
  std::strcpy(zero.Remark, "备注一");
  std::strcpy(zero.CancelTime, "09:40:00");
  // Status 'p' shows "-" in the last column in place of the order's reference 104.
  CVexoOrderField pending = Order("104", "a1405", '0', '0', 1, 0, 'p');
  pending.LimitPrice = 3512.5;
  pending.HedgeFlag = '3';
  for (const auto &o : {market, best, zero, pending}) orders_.Add(o);
  // Setting the button rebuilds the list by itself; no click handler is called here.
  lists_->XPPushRadioButton4->SetChecked(true);  // "全部"
  EXPECT_EQ(Cells(views_[0]),
            (Rows{{"09:30:00", "a1405", "买　", "订立", "3512.5", "1", "0", "", "等待申报", "", "", "  保", "-"},
                  {"09:30:00", "a1405", "　卖", "转今优先", "市价", "3", "0", "", "未成交，已撤单", "09:40:00",
                   "备注一", "投机", "103"},
                  {"09:30:00", "cu2406", "　卖", "转今", "最优价", "1", "1", "", "已成交", "", "", "投机", "102"},
                  {"09:30:00", "cu2406", "买　", "订立", "市价", "2", "0", "", "已申报，未成交", "", "", "投机",
                   "101"}}));
  // Rows run from newest to oldest and the array from oldest to newest, so the top row of four
  // carries index 3. Once a filter leaves rows out, the row number alone no longer leads back to
  // the order.
  EXPECT_EQ(reinterpret_cast<intptr_t>(views_[0]->Items()->Item(0)->Data), 3) << "the data is the array index";
  EXPECT_EQ(std::string("买　"), "\xC2\xF2\xA1\xA1") << "GBK, the full-width space A1 A1";
  EXPECT_EQ(std::string("　卖"), "\xA1\xA1\xC2\xF4");
  EXPECT_EQ(views_[0]->Tag, 0);

  // "可撤": filled and cancelled orders are left out; the orders page keeps
  // the choice in the units digit, the trade page in the tens digit.
  lists_->XPPushRadioButton3->SetChecked(true);
  EXPECT_EQ(Column(views_[0], 12), (std::vector<std::string>{"-", "101"}));
  EXPECT_EQ(views_[0]->Tag, 1);
  page_ = 12;
  // The button still pressed is "可撤", worth 1. On page 12 it goes into the tens digit while the
  // units digit keeps the orders page's 1, so the Tag becomes 10 + 1 = 11.
  lists_->OnOrderRadioClick(nullptr);
  EXPECT_EQ(views_[0]->Tag, 11);
}

// The openings whose lots a double click or the order panel closes: those
// at their end that traded, read from the order-state table.
TEST_F(Lists, FilledOpeningsAreTheTradedOnesAtTheirEnd) {
  // An order counts when its offset is '0', its status is '0' or '5' and something has traded.
  // Volume alone doesn't decide: status '?' with 3 of 3 traded is refused, and so is status '1'
  // with 1 traded. Status '5' counts with 1 traded but not with 0.
  const struct {
    char offset, status, submit;
    int32_t traded;
    bool filled;
  } cases[] = {
      {'0', '0', '3', 3, true},  {'0', '5', '3', 1, true},   {'0', '5', '3', 0, false}, {'0', '1', '3', 1, false},
      {'0', '1', '1', 1, false}, {'0', '4', '4', 0, false},  {'0', '3', '3', 0, false}, {'1', '0', '3', 3, false},
      {'0', 'p', '1', 0, false}, {'0', '?', '3', 3, false},
  };
  for (const auto &c : cases) {
    CVexoOrderField o = Order("1", "cu2406", '0', c.offset, 3, c.traded, c.status);
    o.SubmitStatus = c.submit;
    EXPECT_EQ(IsFilledOpeningOrder(o), c.filled) << c.offset << c.status << c.submit << " traded " << c.traded;
  }
}

TEST_F(Lists, OffsetWordsByTradeSystem) {
  // The newest row is on top, so the expected words below read this array backwards, from '9' to
  // '0'. '9' has no word and gives an empty cell.
  const char offsets[] = {'0', '1', '2', '3', '4', '5', '6', '7', '9'};
  for (char o : offsets) orders_.Add(Order("1", "a1405", '0', o, 1));
  lists_->XPPushRadioButton4->SetChecked(true);
  EXPECT_EQ(Column(views_[0], 3), (std::vector<std::string>{"", "指定转让", "转今优先", "转让", "转昨", "转今", "强转",
                                                          "转让", "订立"}));
  // FORLINK changes the words of '0', '3' and '4'. WXBXG further down changes those of '1' and '5'
  // as well, while '2', '6' and '7' read the same under all three systems.
  System("FORLINK");
  lists_->OnOrderRadioClick(nullptr);
  EXPECT_EQ(Column(views_[0], 3), (std::vector<std::string>{"", "指定转让", "转今优先", "转让", "平昨", "平今", "强转",
                                                          "转让", "开仓"}));
  System("WXBXG");
  lists_->OnOrderRadioClick(nullptr);
  EXPECT_EQ(Column(views_[0], 3), (std::vector<std::string>{"", "指定转让", "转今优先", "平仓", "平仓", "平今", "强转",
                                                          "平仓", "开仓"}));
}

TEST_F(Lists, TradesEachFillByOrderAndByContract) {
  Add({Trade("7", "cu2406", '0', '0', 2, 100, "09:31:00", "T1"), Trade("7", "cu2406", '0', '0', 3, 110, "09:32:00", "T2"),
       Trade("8", "cu2406", '1', '0', 1, 105, "09:33:00", "T3"), Trade("9", "cu2406", '0', '0', 4, 120, "09:34:00", "T4")});
  lists_->OnTradeRadioClick(nullptr);
  EXPECT_EQ(Cells(views_[1]),
            (Rows{{"09:34:00", "cu2406", "买　", "订立", "120", "4", "投机", "9", "", ""},
                  {"09:33:00", "cu2406", "　卖", "订立", "105", "1", "投机", "8", "", ""},
                  {"09:32:00", "cu2406", "买　", "订立", "110", "3", "投机", "7", "", ""},
                  {"09:31:00", "cu2406", "买　", "订立", "100", "2", "投机", "7", "", ""}}));
  // The fills of order 7 become one row with the volume-weighted price (2 x 100 + 3 x 110) / 5 =
  // 106, their summed volume 5 and the time of the later fill, 09:32:00.
  lists_->XPRadioButton4->SetChecked(true);  // "按委托汇总"
  EXPECT_EQ(Cells(views_[1]),
            (Rows{{"09:34:00", "cu2406", "买　", "订立", "120", "4", "投机", "9", "", ""},
                  {"09:33:00", "cu2406", "　卖", "订立", "105", "1", "投机", "8", "", ""},
                  {"09:32:00", "cu2406", "买　", "订立", "106", "5", "投机", "7", "", ""}}));
  // The third fill joins on the rounded price shown: (5 x 106 + 107) / 6.
  trades_.Add(Trade("7", "CU2406", '0', '0', 1, 107, "09:35:00", "T5"));
  lists_->OnTradeRadioClick(nullptr);
  EXPECT_EQ(Cells(views_[1])[2], (std::vector<std::string>{"09:35:00", "cu2406", "买　", "订立", "106.17", "6", "投机", "7", "", ""}));
  // By contract: the buy and the sell opening stay apart, the buys of two
  // orders share one row.
  lists_->XPRadioButton5->SetChecked(true);
  // The buys of orders 7 and 9 add up to 2 + 3 + 4 + 1 = 10, and the single sell stays at 1.
  EXPECT_EQ(Column(views_[1], 5), (std::vector<std::string>{"1", "10"}));
  EXPECT_EQ(Column(views_[1], 2), (std::vector<std::string>{"　卖", "买　"}));
}

TEST_F(Lists, TradeProfitAndFeeFollowTheirSettings) {
  Setting("usersetting.ini", "[Trade]\r\nCloseProfit=1\r\nTradingFee=0\r\n");
  // b is copied before a gets its profit and fee. Both fills carry "T1" and still give two rows,
  // so equal trade numbers are not merged here.
  Trade_Lite a = Trade("7", "cu2406", '1', '1', 1, 100, "09:31:00", "T1"), b = a;
  a.CloseProfit = 12.5;
  a.Fee = 3;
  b.CloseProfit = 0.25;
  Add({a, b});
  lists_->OnTradeRadioClick(nullptr);
  EXPECT_EQ(Column(views_[1], 8), (std::vector<std::string>{"0.25", "12.5"}));
  // TradingFee=0 leaves the fee column blank although a has a fee of 3.
  EXPECT_EQ(Column(views_[1], 9), (std::vector<std::string>{"", ""}));
  lists_->XPRadioButton4->SetChecked(true);
  // Joined by order, the profits add up: 12.5 + 0.25 = 12.75.
  EXPECT_EQ(Column(views_[1], 8), (std::vector<std::string>{"12.75"}));
  EXPECT_EQ(Column(views_[1], 9), (std::vector<std::string>{""}));
}

TEST_F(Lists, CaptionsByTradeSystem) {
  const struct {
    const char *system;
    bool exported;
    const char *available, *average, *volume;
  } cases[] = {{"TALVORA", true, "可用", "订立均价", "购货量"}, {"FORLINK", true, "可用", "订立均价", "购货量"},
               {"WXBXG", true, "可转", "开仓均价", "订货量"},   {"GNNT", true, "可转", "订货均价", "订货量"},
               {"", false, "可转", "订货均价", "订货量"}};
  for (const auto &c : cases) {
    System(c.system);
    // A null entry is a plug-in that doesn't export the function. The captions then are the ones
    // GNNT gets.
    TraderApi.GetShortNameOfTradeSystem = c.exported ? lists_test::ShortName : nullptr;
    // The captions are GBK, two bytes a character plus the terminator: "可用" needs 4 + 1 = 5 bytes,
    // "订立均价" 8 + 1 = 9, and "购货量" 6 + 1 = 7 of the 8. A longer caption needs larger buffers here
    // and at the callers.
    char available[5] = {}, average[9] = {}, volume[8] = {};
    TradingLists::AvailableVolumeCaption(available);
    TradingLists::AveragePriceCaption(average);
    TradingLists::VolumeColumnCaption(volume);
    EXPECT_STREQ(available, c.available) << c.system;
    EXPECT_STREQ(average, c.average) << c.system;
    EXPECT_STREQ(volume, c.volume) << c.system;
    lists_->SetupColumns();
    EXPECT_EQ(views_[2]->Columns()->Items(4)->Caption(), c.available) << c.system;
    EXPECT_EQ(views_[2]->Columns()->Items(5)->Caption(), c.average) << c.system;
  }
  EXPECT_EQ(views_[1]->Columns()->Items(6)->Caption(), "投保");
  // The last case left this entry null, so it has to be back before the system's name can count
  // again.
  TraderApi.GetShortNameOfTradeSystem = lists_test::ShortName;
  System("WXBXG");
  lists_->SetupColumns();
  EXPECT_EQ(views_[1]->Columns()->Items(6)->Caption(), "订金/仓单");
  EXPECT_EQ(views_[2]->Columns()->Items(14)->Caption(), "今可用");
}

// Texts that fill their fields without a terminator are read within them.
TEST_F(Lists, FullTextFieldsStayInsideTheirWidth) {
  CVexoOrderField o = Order("1", "cu2406", '0', '0', 1);
  // memset covers the whole array and leaves no zero byte at its end. A reader that looks for a
  // terminator would run on into the bytes that follow, and the cell would come out longer than
  // the field.
  std::memset(o.ContractID, 'c', sizeof o.ContractID);
  std::memset(o.InsertTime, '9', sizeof o.InsertTime);
  std::memset(o.OrderRef, '7', sizeof o.OrderRef);
  std::memset(o.Remark, 'r', sizeof o.Remark);
  orders_.Add(o);
  Trade_Lite t = Trade("1", "cu2406", '0', '0', 1, 100);
  std::memset(t.TradeTime, '8', sizeof t.TradeTime);
  std::memset(t.OrderRef, '6', sizeof t.OrderRef);
  trades_.Add(t);
  lists_->OnOrderRadioClick(nullptr);
  lists_->OnTradeRadioClick(nullptr);
  const auto row = Cells(views_[0])[0];
  // The expected lengths are the field widths: 9 for a time, 32 for a contract or reference and 64
  // for the remark. They change together with the record's layout.
  EXPECT_EQ(row[0], std::string(9, '9'));
  EXPECT_EQ(row[1], std::string(32, 'c'));
  EXPECT_EQ(row[10], std::string(64, 'r'));
  EXPECT_EQ(row[12], std::string(32, '7'));
  EXPECT_EQ(Cells(views_[1])[0][0], std::string(9, '8'));
  EXPECT_EQ(Cells(views_[1])[0][7], std::string(32, '6'));
}

// The fast panel's boxes as the trading area names them.
class FastArea : public TradingArea {
 public:
  // Makes just the four boxes that choosing a position writes to. Plain edits do for the combo
  // boxes too, as the test reads nothing but their text, and the parent is given as their owner.
  explicit FastArea(TWinControl *parent) {
    auto edit = [parent] {
      auto *e = new TEdit(parent);
      e->SetParent(parent);
      return e;
    };
    XPComboBoxF1 = edit();
    XPComboBoxF9 = edit();
    XPComboBoxF10 = edit();
    XPEditF19 = edit();
  }
  // Agrees with the global OrderEntryMode that the test sets to 2. The empty overrides below are
  // there because the class must be complete to be created.
  int OrderEntryMode() override { return 2; }
  bool FloatUIAutoHide() override { return false; }
  bool DockedAtBottom() override { return true; }
  void OnOrderCancelAllClick() override {}
  void ComboBox5Change() override {}
  void ComboBox1005Change() override {}
  void ApplyOffsetSelection() override {}
  void XPButton32Click(TObject *) override {}
  void XPButton39Click() override {}
  void XPButton128Click(TObject *) override {}
  void XPButton5Click() override {}
  void XPUpDown3ChangingEx(TUpDownDirection, int) override {}
  void XPUpDown1003ChangingEx(TUpDownDirection, int) override {}
  void XPUpDownF12ChangingEx(TUpDownDirection, int) override {}
  void XPTreeView1Changing(TTreeView *, TTreeNode *, bool &) override {}
  void XPTreeView1Change(TTreeView *, TTreeNode *) override {}
  void OnTradeHideClick() override {}
};

TEST_F(Lists, APositionChosenOnTheFastPanelPreparesItsClose) {
  FastArea area(form_);
  SetTradingArea(&area);
  OrderEntryMode = 2;
  ContractTable[0].DefaultVolume = 3;
  positions_.Add(Position("cu2406", '2', 2, 2));
  positions_.Add(Position("a1405", '3', 1, 0));
  // Called before contractExit is hooked, so exits counts the two selections below and nothing
  // from this click.
  lists_->XPPushRadioButton1Click(nullptr);
  std::vector<TWinControl *> exits;
  lists_->Hooks.contractExit = [&](TWinControl *box) { exits.push_back(box); };
  // Positions stand in the order they were added, unlike orders and trades, so row 0 is cu2406.
  // Direction '2' is closed by selling and '3', in the next row, by buying.
  views_[2]->Items()->Item(0)->SetSelected(true);
  EXPECT_EQ(area.XPComboBoxF1->Text(), "cu2406");
  EXPECT_EQ(area.XPComboBoxF9->Text(), "3.卖出");
  EXPECT_EQ(area.XPComboBoxF10->Text(), "2.转今");
  // The 3 is the contract's DefaultVolume set above, not the 2 given for the position. For a1405
  // the box takes 1.
  EXPECT_EQ(area.XPEditF19->Text(), "3");
  views_[2]->Items()->Item(1)->SetSelected(true);
  EXPECT_EQ(area.XPComboBoxF9->Text(), "1.买入");
  EXPECT_EQ(area.XPComboBoxF10->Text(), "3.转让");
  EXPECT_EQ(area.XPEditF19->Text(), "1");
  // The hook ran once for each selected row, as if the user had left the contract box.
  EXPECT_EQ(exits.size(), 2u);
  // "套利" pressed: a position row does nothing.
  lists_->XPPushRadioButton2->SetChecked(true);
  EXPECT_EQ(views_[2]->Items()->Count(), 0);
  OrderEntryMode = 0;
  // The area is a local object, so the global pointer must let go of it before the test returns.
  SetTradingArea(nullptr);
}

}  // namespace
