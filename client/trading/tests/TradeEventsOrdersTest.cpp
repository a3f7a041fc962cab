// The order, trade and position events over the logged-in test plug-in, by
// tables of scripted streams: the order array and rows after order returns
// and fill notices, the trade rows with their groupings, offsets and words,
// and the position rows with their today split and price bases.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "foundation/FencedHeap.h"
#include "platform/win/WinProfile.h"
#include "platform/win/WinSound.h"
#include "platform/win/WinTime.h"
#include "shared/EventBlocks.h"
#include "shared/TradeFields.h"
#include "shared/TraderInterface.h"
#include "trading/ContractTable.h"
#include "trading/TradeEvents.h"
#include "trading/TradeListWords.h"
#include "trading/TradeLists.h"
#include "trading/TraderApi.h"
#include "trading/TradingPrefs.h"
#include "trading/tests/TradeEventFixture.h"

namespace {

using trading_test::TempDir;

// Takes the place of the plug-in's ProcessCloseToday and answers 0, meaning no offset of its own
// for today's positions. With it, offsets 2, 3 and 4 are listed as '1' and a position stays in one
// row.
int32_t WINAPI NoCloseToday(const char *) { return 0; }
int32_t WINAPI GnntName(char *buffer) {
  if (buffer) std::strcpy(buffer, "GNNT");
  return 0;
}

// Builds a buy-open limit order with everything else zeroed, so unset strings are blank. In a fill
// notice, with volume 0, the traded argument is the volume of that one fill and not the order's
// total.
CVexoOrderShortField Order(const char *ref, int32_t volume, int32_t traded, char status, double price = 100) {
  CVexoOrderShortField o{};
  std::strcpy(o.ExchangeID, "DCE");
  std::strcpy(o.ContractID, "a1405");
  std::strcpy(o.OrderRef, ref);
  o.Direction = '0';
  o.OffsetFlag = '0';
  o.HedgeFlag = '1';
  o.OrderStatus = status;
  o.SubmitStatus = '3';
  o.PriceKind = '2';
  o.LimitPrice = price;
  o.Volume = volume;
  o.VolumeTraded = traded;
  std::strcpy(o.InsertTime, "09:01:02");
  return o;
}

// Each trade carries the same profit, 12.5, and fee, 1.25, so the sums in a grouped row tell how
// many trades went into it.
CVexoTradeShortGnntField Trade(const char *ref, const char *id, int32_t volume, double price, char offset = '0',
                               const char *contract = "a1405") {
  CVexoTradeShortGnntField t{};
  std::strcpy(t.Trade.ContractID, contract);
  std::strcpy(t.Trade.OrderRef, ref);
  std::strcpy(t.Trade.TradeID, id);
  t.Trade.Direction = '0';
  t.Trade.OffsetFlag = offset;
  t.Trade.HedgeFlag = '1';
  t.Trade.TradePrice = price;
  t.Trade.Volume = volume;
  std::strcpy(t.Trade.TradeTime, "09:30:00");
  t.CloseProfit = 12.5;
  t.TradeFee = 1.25;
  return t;
}

class OrderEvents : public trading_test::TradeEventFixture {
 public:
  // The login runs first, and only then are the step, the contract table and the counters set, so
  // each test starts from a logged-in panel with known contracts.
  void SetUp() override {
    TradeEventFixture::SetUp();
    LogIn();
    panel_->SetLoginStep(12);
    host_.queries = false;
    // The table of the two contracts, with multiple 10.
    auto *table = static_cast<CContractInfo *>(MemAlloc(2 * sizeof(CContractInfo)));
    // The whole table is zeroed before a few fields are filled in, so the remaining fields of both
    // contracts hold no leftover bytes.
    std::memset(static_cast<void *>(table), 0, 2 * sizeof(CContractInfo));
    std::strcpy(table[0].ContractId, "a1405");
    std::strcpy(table[1].ContractId, "c2409");
    for (int i = 0; i < 2; ++i) {
      std::strcpy(table[i].ExchangeId, "DCE");
      table[i].VolumeMultiple = 10;
    }
    InstallContractTable(table, 2);
    host_.calls.clear();
    // The login has already caused redraws; tests subtract this count to measure their own.
    redraws_ = Lines("terminal 2565").size();
  }
  void ExpectNoFault() {
    EXPECT_TRUE(PoolFaults().empty()) << (PoolFaults().empty() ? "" : PoolFaults()[0]);
    EXPECT_EQ(BlocksOut(), 0);
  }
  size_t redraws_ = 0;
  template <class T>
  void Push(uint32_t code, const T &record) {
    Inject(code, &record, sizeof record);
  }
  // Joins the caption and the sub-items into one list, so index 0 is the caption and the sub-items
  // start at 1. In both lists index 3 is the offset word, and index 4 is the price.
  std::vector<std::string> Row(TListView *list, int index) {
    TListItem *row = list->Items()->Item(index);
    std::vector<std::string> out{row->Caption()};
    for (int i = 0; i < row->SubItems()->Count(); ++i) out.push_back(row->SubItems()->Strings(i));
    return out;
  }
  const CVexoOrderField &Stored(int i) { return panel_->Orders.GetAt(i); }
};

// Returns after an order is known: a late or repeated push keeps the stored
// state; the three fill notices; the stored record's row rewritten in place.
TEST_F(OrderEvents, OrderReturnsKeepTheStoredStateAndFillNoticesBecomeTrades) {
  struct Case {
    const char *name;
    CVexoOrderShortField stored, push;
    int32_t traded;
    char status;
    int trades;  // trades added by the push
  } cases[] = {
      {"a lower traded volume", Order("11", 5, 3, '1'), Order("11", 5, 2, '1'), 3, '1', 0},
      {"a final stored status", Order("12", 5, 5, '0'), Order("12", 5, 5, '3'), 5, '0', 0},
      {"a newer state", Order("13", 5, 1, '1'), Order("13", 5, 4, '1'), 4, '1', 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Both returns are queued before the pump and handled in order, the second finding the order
    // stored by the first.
    Push(TEV_ORDER_RETURN, c.stored);
    Push(TEV_ORDER_RETURN, c.push);
    Pump();
    // Each case has a reference of its own, so its order is the last one in the array.
    const int32_t i = panel_->Orders.GetCount() - 1;
    EXPECT_EQ(Stored(i).VolumeTraded, c.traded);
    EXPECT_EQ(Stored(i).OrderStatus, c.status);
  }
  // Fill notices (volume 0): the fill volume at 212, what is left at 216.
  struct Fill {
    const char *name;
    int32_t fill, left, traded;
  } fills[] = {
      {"remaining below reported: known already", 2, 9, 0},
      {"remaining above reported", 1, 2, 8},
      {"remaining equal to reported", 2, 8, 2},
  };
  // Each order has volume 10 with nothing traded, and the notice's remaining volume decides. Fill
  // 2 leaves 8, below the reported 9, so the fill is already known and traded stays 0. Fill 1
  // leaves 9, above the reported 2, so fills were missed and traded becomes 10 - 2 = 8. Fill 2
  // leaves 8, equal to the reported 8, so traded becomes 2.
  for (const Fill &f : fills) {
    SCOPED_TRACE(f.name);
    // The eleventh character of the name is the b, a or e of below, above and equal, giving
    // references 2b, 2a and 2e. A new case must keep the "remaining " prefix and bring another
    // letter, or it would meet an order already stored.
    const std::string ref = std::string("2") + f.name[10];
    Push(TEV_ORDER_RETURN, Order(ref.c_str(), 10, 0, '3'));
    CVexoOrderShortField notice = Order(ref.c_str(), 0, f.fill, '1', 101.5);
    notice.TradeVolume = f.left;
    std::strcpy(notice.TradeID, "T1");
    const int32_t trades = panel_->Trades.GetCount();
    // The order has to be handled before the notice is sent. Its return adds no trade, so the
    // count taken just above still holds.
    Pump();
    Push(TEV_ORDER_RETURN, notice);
    Pump();
    const int32_t i = panel_->Orders.GetCount() - 1;
    EXPECT_EQ(Stored(i).VolumeTraded, f.traded);
    // A trade is added in all three cases, even where the order's traded volume does not change.
    // The notice's price, 101.5, becomes the trade's price in place of the order's 100.
    ASSERT_EQ(panel_->Trades.GetCount(), trades + 1) << "the handler's own trade return";
    const Trade_Lite &t = panel_->Trades.GetAt(trades);
    EXPECT_STREQ(t.OrderRef, ref.c_str());
    EXPECT_STREQ(t.TradeId, "T1");
    EXPECT_EQ(t.Volume, f.fill);
    EXPECT_EQ(t.Price, 101.5);
  }
  ExpectNoFault();
}

TEST_F(OrderEvents, NewOrdersAreStoredByTheirRulesAndListedAtTheTop) {
  CVexoOrderShortField market = Order("31", 2, 0, '3', 0);
  market.SubmitStatus = '0';
  // With its time blanked, the order takes the insert time stored under its reference in
  // ordrtime.ini. That entry must therefore be written before the pump.
  market.InsertTime[0] = 0;
  WritePrivateProfileStringA("Insert", "31", "10:11:12", "..\\user\\8001\\ordrtime.ini");
  Push(TEV_ORDER_RETURN, market);
  // Blanks inside a reference are dropped for the key in ordrtime.ini, "32", but kept in the
  // stored order and in the list's last column.
  CVexoOrderShortField spaced = Order(" 3 2", 1, 0, '3');
  std::strcpy(spaced.InsertTime, "11:22:33");
  Push(TEV_ORDER_RETURN, spaced);
  Pump();
  ASSERT_EQ(panel_->Orders.GetCount(), 2);
  EXPECT_EQ(Stored(0).PriceKind, '1') << "price 0 at a limit is a market order";
  EXPECT_NE(Stored(0).AuxCount1, 0) << "queued by this terminal: the local stamp";
  EXPECT_STREQ(Stored(0).InsertTime, "10:11:12") << "from ordrtime.ini";
  EXPECT_EQ(Stored(1).AuxCount1, 0);
  char written[16] = {};
  GetPrivateProfileStringA("Insert", "32", "", written, sizeof written, "..\\user\\8001\\ordrtime.ini");
  EXPECT_STREQ(written, "11:22:33") << "keyed without blanks";
  ASSERT_EQ(panel_->XPListView1->Items()->Count(), 2);
  // Row 0 is the order that came second, since new orders go in at the top.
  EXPECT_EQ(Row(panel_->XPListView1, 0),
            (std::vector<std::string>{"11:22:33", "a1405", "买　", "订立", "100", "1", "0", "", "已申报，未成交", "",
                                      "", "投机", " 3 2"}));
  EXPECT_EQ(Row(panel_->XPListView1, 1)[4], "市价");
  // Under "可撤", an order no longer active leaves the list.
  panel_->XPPushRadioButton3->SetChecked(true);
  // The same reference with its whole volume traded and status '0' is no longer cancellable, so
  // its row goes and the market order's row stays.
  Push(TEV_ORDER_RETURN, Order(" 3 2", 1, 1, '0'));
  Pump();
  EXPECT_EQ(panel_->XPListView1->Items()->Count(), 1);
  // Three order returns, three redraws; the one that removes a row counts like the others.
  EXPECT_EQ(Lines("terminal 2565").size() - redraws_, 3u);
  ExpectNoFault();
}

// Trade returns by the list's grouping, with the profit and fee columns
// by their switches; a volume of 0 changes nothing but the redraw.
TEST_F(OrderEvents, TradeReturnsGroupedByOrderOrByContract) {
  struct Case {
    const char *name;
    TRadioButton *TradingPanel::*grouping;
    int rows;
    std::vector<std::string> first;
  } cases[] = {
      {"按委托汇总", &TradingPanel::XPRadioButton4, 2,
       {"09:30:00", "a1405", "买　", "订立", "101", "3", "投机", "41", "25", "2.5"}},
      {"按商品汇总", &TradingPanel::XPRadioButton5, 1,
       {"09:30:00", "a1405", "买　", "订立", "101.75", "4", "投机", "41", "37.5", "3.75"}},
  };
  // The name and the two switches must be in place before the trades arrive. The expected rows
  // then end with the profit and the fee.
  TraderApi.GetShortNameOfTradeSystem = GnntName;
  TempDir::Write("../cfg/usersetting.ini", "[Trade]\r\nCloseProfit=1\r\nTradingFee=1\r\n");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    panel_->XPListView2->Items()->Clear();
    // The second case sends the same trade numbers again. Without this clearing they would count
    // as fills already delivered.
    panel_->Trades.Clear();
    ((*panel_).*c.grouping)->SetChecked(true);
    Push(TEV_TRADE_RETURN, Trade("41", "t1", 2, 100));
    Push(TEV_TRADE_RETURN, Trade("41", "t2", 1, 103));
    Push(TEV_TRADE_RETURN, Trade("42", "t3", 1, 104));
    Push(TEV_TRADE_RETURN, Trade("43", "t4", 0, 104));
    Pump();
    ASSERT_EQ(panel_->XPListView2->Items()->Count(), c.rows);
    // The rows hold volume-weighted averages. By order, 41 has (2 x 100 + 1 x 103) / 3 = 101 and
    // two profits, 25. By contract, the fill at 104 joins in: 407 / 4 = 101.75, with three
    // profits, 37.5, under the first order's reference. New rows go on top, so order 41 is in the
    // last one.
    EXPECT_EQ(Row(panel_->XPListView2, c.rows - 1), c.first);
  }
  EXPECT_EQ(panel_->Trades.GetCount(), 3) << "the volume-0 trades are not kept";
  // A fill delivered again is counted once, and the trade log says so.
  Push(TEV_TRADE_RETURN, Trade("41", "t1", 2, 100));
  Pump();
  EXPECT_EQ(panel_->Trades.GetCount(), 3);
  // Two cases of four trades make eight redraws, the volume-0 trades included. The repeated fill
  // adds none.
  EXPECT_EQ(Lines("terminal 2565").size() - redraws_, 8u);
  ExpectNoFault();
}

// The offsets as the lists show them, and the words.
TEST_F(OrderEvents, OffsetsAndWords) {
  TraderApi.ProcessCloseToday = NoCloseToday;
  struct Case {
    char offset;
    char listed;
    const char *word;
  } cases[] = {{'3', '1', "转让"}, {'4', '1', "转让"}, {'2', '1', "转让"}, {'5', '5', "转让"},
               {'6', '6', "转今优先"}, {'7', '7', "指定转让"}, {'0', '0', "订立"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.offset);
    panel_->XPListView2->Items()->Clear();
    // The offset is part of the trade number, since a repeated number for the same order would be
    // dropped as the same fill.
    const char id[] = {'t', c.offset, 0};  // a fill of its own each time
    Push(TEV_TRADE_RETURN, Trade("51", id, 1, 100, c.offset));
    Pump();
    EXPECT_EQ(panel_->Trades.GetAt(panel_->Trades.GetCount() - 1).OffsetFlag, c.listed);
    EXPECT_EQ(Row(panel_->XPListView2, 0)[3], c.word);
  }
  // A queried trade that closes today keeps its offset under WXBXG only.
  IsWxbxgSystem = 1;
  CVexoTradeField full{};
  std::strcpy(full.ContractID, "a1405");
  full.OffsetFlag = '3';
  full.Volume = 1;
  full.CloseProfit = 7;
  full.TradeFee = 0.5;
  // The same record is sent once as a queried trade and once as a return. The first, at n - 2,
  // keeps offset '3', while the second, at n - 1, is listed as '1'.
  Push(TEV_TRADE, full);
  Push(TEV_TRADE_RETURN, full);
  Pump();
  const int32_t n = panel_->Trades.GetCount();
  EXPECT_EQ(panel_->Trades.GetAt(n - 2).OffsetFlag, '3');
  EXPECT_EQ(panel_->Trades.GetAt(n - 1).OffsetFlag, '1');
  EXPECT_EQ(panel_->Trades.GetAt(n - 1).CloseProfit, 7) << "WXBXG's profit and fee at 160 and 168";
  EXPECT_EQ(panel_->Trades.GetAt(n - 1).Fee, 0.5);
  IsWxbxgSystem = 0;
  EXPECT_EQ(DirectionWord('1'), "　卖");
  // Called directly, the function has its own word for offset '2'. The rows above show the plain
  // closing word because the offset was changed to '1' before it was listed.
  EXPECT_EQ(OffsetWord('2', nullptr), "强转");
  // The price decides first here: 0 under the limit kind '2' reads as a market order, while kind
  // '3' gives its own word whatever the price, as with 9.
  EXPECT_EQ(OrderPriceWord(0, '2'), "市价");
  EXPECT_EQ(OrderPriceWord(9, '3'), "最优价");
  EXPECT_EQ(OrderPriceWord(9.5, '2'), "9.5");
  ExpectNoFault();
}

// The positions: the today split where the exchange closes today's
// positions by an offset of its own, the price bases, a multiple of 0.
TEST_F(OrderEvents, PositionsSplitByTodayAndPricedByTheirBasis) {
  // The basis goes into AmountMode and tells how the two price fields are to be read. ExtraInt and
  // ExtraAmount describe today's part, 5 at 3020, and show in the rows of the QueryTodayOpen case
  // alone.
  auto position = [](const char *id, int32_t volume, double open, double hold, uint8_t basis = 0) {
    CVexoPositionField p{};
    std::strcpy(p.ContractID, id);
    p.PosDirection = '2';
    p.HedgeFlag = '1';
    p.AmountMode = basis;
    p.Volume = volume;
    p.OpenAvgPrice = open;
    p.HoldAvgPrice = hold;
    p.RefPrice = 3100;
    p.ExtraInt = 5;
    p.ExtraAmount = 3020;
    return p;
  };
  struct Case {
    const char *name;
    std::function<void(OrderEvents &)> prepare;
    CVexoPositionField record;
    std::vector<std::pair<int32_t, double>> rows;  // volume, open price
  } cases[] = {
      {"a close-today exchange", [](OrderEvents &t) { t.host_.todayVolume = 4, t.host_.todayPrice = 3010; },
       position("a1405", 10, 3000, 3000), {{6, 2993.3333}, {4, 3010}}},
      {"another exchange",
       [](OrderEvents &t) {
         TraderApi.ProcessCloseToday = NoCloseToday;
         t.host_.olderVolume = 0;
       },
       position("a1405", 10, 3000, 3000), {{10, 3000}}},
      {"basis 1", [](OrderEvents &) { TraderApi.ProcessCloseToday = NoCloseToday; },
       position("a1405", 10, 300000, 310000, 1), {{10, 3000}}},
      {"today's open from the record",
       [](OrderEvents &) {
         // With this switch today's part comes from the record: 5 at 3020 out of 10 at 3000 leaves
         // (30000 - 15100) / 5 = 2980 for the older five.
         TempDir::Write("../cfg/consign.ini", "[QueryInvestorPosition]\r\nQueryTodayOpen=1\r\n");
       },
       position("a1405", 10, 3000, 3000), {{5, 2980}, {5, 3020}}},
      {"volume 0", [](OrderEvents &) {}, position("a1405", 0, 3000, 3000), {}},
      {"a multiple of 0",
       [](OrderEvents &) {
         // Basis 1 divides by volume times multiple, so a multiple of 0 has to be caught; the
         // expected price is then 0.
         TraderApi.ProcessCloseToday = NoCloseToday;
         ContractTable[0].VolumeMultiple = 0;
       },
       position("a1405", 10, 300000, 310000, 1), {{10, 0}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Rows of the previous case are removed first, because the list's whole count is compared.
    PositionList.Clear();
    c.prepare(*this);
    Push(TEV_POSITION, c.record);
    // The push without a record follows the last position and closes the stream; the rows are
    // looked at after it.
    Inject(TEV_POSITION, nullptr, 0);
    Pump();
    ASSERT_EQ(PositionList.GetCount(), static_cast<int32_t>(c.rows.size()));
    for (size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(PositionList.GetAt(static_cast<int32_t>(i)).Volume, c.rows[i].first);
      // In the first case the older part is priced so that the total is kept: (10 x 3000 - 4 x
      // 3010) / 6 = 2993.3333. In the basis 1 case the amount 300000 is divided by 10 x 10, giving
      // 3000. The tolerance covers the rounded figures in the table.
      EXPECT_NEAR(PositionList.GetAt(static_cast<int32_t>(i)).OpenAvgPrice, c.rows[i].second, 0.001);
    }
    // Every change a prepare step can make to the export, the multiple, the file or today's volume
    // is undone here. The QueryTodayOpen case, for one, follows two that replaced
    // ProcessCloseToday and needs the plug-in's own answer back.
    TraderApi.ProcessCloseToday = Export<decltype(TraderApi.ProcessCloseToday)>("ProcessCloseToday");
    ContractTable[0].VolumeMultiple = 10;
    TempDir::Write("../cfg/consign.ini", "");
    host_.todayVolume = 0;
  }
  // Basis 2: the position price from the reference price and the floating
  // profit of the whole.
  TraderApi.ProcessCloseToday = NoCloseToday;
  PositionList.Clear();
  // Under basis 2 the HoldAvgPrice field carries the floating profit, 5000. Spread over 10 x 10
  // that is 50 a unit, and a long position at the reference price 3100 then has the position price
  // 3050.
  Push(TEV_POSITION, position("a1405", 10, 3000, 5000, 2));
  Inject(TEV_POSITION, nullptr, 0);
  // Event 17: no split; event 16: one contract's rebuild.
  Push(TEV_POSITION_REFRESH, position("c2409", 3, 2000, 2000));
  Inject(TEV_POSITION_REFRESH, nullptr, 0);
  Push(TEV_SINGLE_POSITION, position("c2409", 3, 2000, 2000));
  Pump();
  // The two rows are the position just sent and the c2409 row of the refresh, which did not clear
  // the list. The single-position event adds no row here; it asks the host to rebuild that
  // contract.
  ASSERT_EQ(PositionList.GetCount(), 2);
  EXPECT_DOUBLE_EQ(PositionList.GetAt(0).HoldAvgPrice, 3050);
  EXPECT_EQ(PositionList.GetAt(1).Volume, 3);
  EXPECT_TRUE(Has("terminal host RebuildPositionList c2409"));
  ExpectNoFault();
}

}  // namespace

namespace {

// Event 15 on the standard panel: the buy-open answer asks for the
// sell-open one, which joins the caption; the others replace it.
TEST_F(OrderEvents, TheLargestVolumesOnTheOrderPanel) {
  ::OrderEntryMode = 0;
  // The answers carry hedge flag '1' as well, so they match what the panel is set to.
  HedgeCharacter = '1';
  panel_->ComboBox1001->SetText("a1405");
  panel_->ComboBoxOffset->SetItemIndex(panel_->FindOffsetItem("订立"));
  panel_->Label1005->SetCaption("可 开");
  auto answer = [](char direction, char offset, int32_t volume) {
    CVexoMaxVolumeField r{};
    // The answer names the contract in capitals while the panel holds "a1405", so the match must
    // ignore case.
    std::strcpy(r.ContractID, "A1405");
    r.Direction = direction;
    r.OffsetFlag = offset;
    r.HedgeFlag = '1';
    r.MaxVolume = volume;
    return r;
  };
  Push(TEV_MAX_VOLUME, answer('0', '0', 12));
  Pump();
  EXPECT_EQ(panel_->Label1005->Caption(), "可买开:12");
  EXPECT_TRUE(Has("terminal host RequestMaxVolume 1"));
  // The sell-open answer is appended to the buy-open text. It also ends the pair of requests,
  // after which the account is queried.
  Push(TEV_MAX_VOLUME, answer('1', '0', 8));
  Pump();
  EXPECT_EQ(panel_->Label1005->Caption(), "可买开:12 可卖开:8");
  EXPECT_TRUE(Has("TestTrader QueryTradingAccount")) << "then the funds";
  Push(TEV_MAX_VOLUME, answer('1', '3', 4));
  Pump();
  EXPECT_EQ(panel_->Label1005->Caption(), "可买开:12 可卖开:8") << "the offset box is not on 转今";
  InjectText(TEV_MAX_VOLUME + TRADE_EVENT_FAILED, "柜台忙");
  Pump();
  EXPECT_EQ(panel_->Label1005->Caption(), "柜台忙");
  ExpectNoFault();
}

// Event 10: the funds file on the query page, the amount on the order
// panel's caption, the transfer notice and amount of the bank page.
TEST_F(OrderEvents, TheFundsGoToTheQueryPageTheCaptionAndTheBankPage) {
  ::OrderEntryMode = 0;
  struct Case {
    const char *name, *settings, *trading, *caption, *expected;
    TLabel *TradingPanel::*notice;
    TPanel *TradingPanel::*amount;
  } cases[] = {
      {"the funds", "", "", "可买开:12 可卖开:8 资金: 1.00", "可买开:12 可卖开:8 资金: 5000.50",
       &TradingPanel::LabelBankNotice, &TradingPanel::PanelBank2},
      {"the safety rate", "[InOut]\r\nInOutPlatform=2\r\n", "[Option]\r\nShowSafetyRate=1\r\n", "可 开",
       " 资金安全率: 80%", &TradingPanel::Label30, &TradingPanel::Panel20},
  };
  // The lower limit quoted in the expected notice, 500, is read from this Tag.
  panel_->PanelBank->Tag = 500;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir::Write("../cfg/usersetting.ini", c.settings);
    TempDir::Write("../cfg/Trading.ini", c.trading);
    // Written anew in each pass, because handling the event deletes the file once it has been
    // read.
    TempDir::Write("funds.txt", "可用资金 5000.50");
    // In the first case the old funds amount is replaced and the two volumes before it stay. In
    // the second the whole caption gives way to the safety rate.
    panel_->Label1005->SetCaption(c.caption);
    std::vector<char> block(576);
    // The payload feeds three places: the file fills the memo, 5000.5 goes to the caption, and 300
    // to the bank page's amount panel. InOutPlatform=2 moves the notice and that amount to other
    // controls, hence the member pointers in the table.
    ASSERT_TRUE(WriteFundsPayload(block.data(), ".\\funds.txt", 5000.5, 300, "80%"));
    Inject(TEV_FUNDS, block.data(), 576);
    Pump();
    EXPECT_EQ(panel_->XPMemo3->Text(), "可用资金 5000.50");
    EXPECT_FALSE(std::filesystem::exists("funds.txt"));
    EXPECT_EQ(panel_->Label1005->Caption(), c.expected);
    EXPECT_EQ(((*panel_).*c.notice)->Caption(), "交易期间，出金下限为500元。");
    EXPECT_EQ(((*panel_).*c.amount)->Caption(), "300.00");
  }
  // A file elsewhere is neither read nor deleted.
  TempDir::Write("../user/funds.txt", "x");
  std::vector<char> block(576);
  ASSERT_TRUE(WriteFundsPayload(block.data(), "..\\user\\funds.txt", 1, 1, ""));
  Inject(TEV_FUNDS, block.data(), 576);
  Pump();
  EXPECT_TRUE(std::filesystem::exists("../user/funds.txt"));
  // The refusal is the host's latest log entry and names the rejected path in full.
  EXPECT_EQ(host_.log.back(), "0 2|拒绝的文件: ..\\user\\funds.txt");
  ExpectNoFault();
}

}  // namespace

namespace {

// A fill of the order is heard: the deal sound goes to the layer's sound
// thread, which takes it (played, or dropped without a device).
TEST_F(OrderEvents, AFillPlaysTheDealSound) {
  // One tenth of a second of silence, 8 kHz, 16-bit mono.
  std::string wav = "RIFF";
  // WAV numbers are stored with the lowest byte first. The shift binds tighter than the mask, so
  // each pass picks out byte i.
  auto put32 = [&wav](uint32_t v) { for (int i = 0; i < 4; ++i) wav += static_cast<char>(v >> (8 * i) & 0xFF); };
  auto put16 = [&wav](uint16_t v) { wav += static_cast<char>(v & 0xFF), wav += static_cast<char>(v >> 8); };
  // The size counts what follows this field: 36 bytes of headers plus the samples. A tenth of a
  // second at 8000 samples of two bytes makes 1600 bytes.
  put32(36 + 1600);
  wav += "WAVEfmt ";
  // In order: the chunk's length 16, PCM, one channel, 8000 samples a second, 16000 bytes a
  // second, two bytes a sample, 16 bits.
  put32(16), put16(1), put16(1), put32(8000), put32(16000), put16(2), put16(16);
  wav += "data";
  put32(1600);
  wav += std::string(1600, '\0');
  TempDir::Write("deal.wav", wav);
  Prefs.PlayDealSound = true;
  std::strcpy(Prefs.DealSound, ".\\deal.wav");
  const unsigned before = platform::SoundsTaken();
  Push(TEV_TRADE_RETURN, Trade("61", "t", 0, 100));
  Pump();
  // The sound thread runs on its own, so the absence of a sound can be judged only after a fixed
  // wait.
  Sleep(200);
  EXPECT_EQ(platform::SoundsTaken(), before) << "a volume of 0 is no fill";
  // The same trade number can be used again, because the volume-0 trade was not kept and this one
  // is no repeat.
  Push(TEV_TRADE_RETURN, Trade("61", "t", 1, 100));
  Pump();
  // Waits up to a second for the thread to take the sound and stops as soon as the count moves.
  for (int i = 0; i < 100 && platform::SoundsTaken() == before; ++i) Sleep(10);
  EXPECT_EQ(platform::SoundsTaken(), before + 1);
  // The preferences are global, so the defaults are put back for the tests that follow.
  Prefs = TradingPrefs{};
  ExpectNoFault();
}

}  // namespace
