// The main window built as the program's start builds it hands a view's
// instrument to its order panel: a row click of the quote row through the
// existing caller, the contract lock, a contract outside the table, a price
// picked in a chart's quote box through the installed host, grab-price mode
// 1's press of the one enabled side, and the installed chart-marks source;
// the lock button with its pictures, the pixels of the "<" arrow and the
// keyboard panel's price edit left without a price.
#include <cstring>
#include <string>
#include <vector>

#include "charts/QuoteBox.h"
#include "controls/XPButton.h"
#include "charts/TTechForm.h"
#include "charts/TradeMarks.h"
#include "client/marketdata/tests/MarketFixtures.h"
#include "foundation/FencedHeap.h"
#include "foundation/UtilData.h"
#include "mainwindow/tests/FrameFixture.h"
#include "marketdata/BlockTables.h"
#include "marketdata/MarketTable.h"
#include "platform/testing/TempDir.h"
#include "platform/win/WinGdi.h"
#include "platform/vcl/Grids.h"
#include "platform/win/WinMessageBox.h"
#include "tradelists/FastOrderPanel.h"
#include "tradelists/ListWords.h"
#include "tradelists/TradeMarksSource.h"
#include "tradelists/ViewOrders.h"
#include "trading/Shortcuts.h"
#include "trading/TradeLists.h"
#include "trading/TraderApi.h"
#include "trading/TradingArea.h"
#include "trading/TradingPanel.h"
#include "trading/TradingPrefs.h"
#include "views/ViewAttr.h"

using namespace frametest;

namespace {

// Drives a main window made by the shared fixture and checks what reaches its order panels when an
// instrument is chosen elsewhere. Market() lays down three instruments and a contract table
// holding two of them; ClickRow() then selects a row of the quote grid and runs the grid's click
// handler, while other steps enter through the installed quote-box host. The result is read back
// from the panel's fields. Later tests extend the fixture with replacement trading calls to see
// what the fast order row sends. Market() has to run before Key() or ClickRow(), since both read
// the loaded market, and the global tables and lists filled here are emptied after each test.
class ViewOrdersFrame : public FrameTest {
 public:
  // The base teardown runs first, while the contract table and the lists are still in place. The
  // pointer and the count are then reset together, so the next test cannot walk freed memory with
  // an old count.
  void TearDown() override {
    FrameTest::TearDown();
    MemFree(ContractTable);
    ContractTable = nullptr;
    ContractCount = 0;
    OrderList.Clear();
    PositionList.Clear();
    GrapPriceMode = 0;
    ClearBlockTables(true);
  }
  // A futures market of id 2201: SR1405 and CF405 traded as SR405 and
  // CF405, and AP405 that the table lacks.
  void Market() {
    // The order of the codes fixes the indexes used everywhere below: Key(0) is SR1405, Key(1) is
    // CF405 and Key(2) is AP405.
    std::vector<STKINFO> stocks;
    for (const char *code : {"SR1405", "CF405", "AP405"}) stocks.push_back(fixtures::MakeStock(0, code, code, 1));
    fixtures::WriteNameTable("ZZ", stocks);
    fixtures::WriteTradingCodes("ZZ", {"SR1405", "CF405", "AP405"});
    fixtures::LoadMarkets({fixtures::MakeMarket(2201, 1, "ZZ", 8, 4, 900, 1500, {{100, "A", {}}})});
    RegisterFuturesMarket(0);
    // Two rows for three instruments: AP405 gets none, which is what drives the "outside the
    // table" cases. MemAlloc pairs with the MemFree in TearDown.
    ContractTable = static_cast<CContractInfo *>(MemAlloc(sizeof(CContractInfo) * 2));
    std::memset(ContractTable, 0, sizeof(CContractInfo) * 2);
    ContractCount = 2;
    const char *ids[] = {"SR405", "CF405"};
    for (int i = 0; i < 2; ++i) {
      std::strcpy(ContractTable[i].ContractId, ids[i]);
      std::strcpy(ContractTable[i].ExchangeId, "CZCE");
      ContractTable[i].DefaultVolume = 3;
      ContractTable[i].VolumeMultiple = 10;
      // Key() reads MarketDataList, so this line depends on LoadMarkets having run above. The row
      // carries the instrument as the same 32-bit value that Same() compares.
      ContractTable[i].Key = static_cast<uint32_t>(Key(i));
    }
  }
  static STKPTR Key(int i) { return STKPTR(&MarketDataList[0]->stockInfo[i]); }
  // The quote row over the market's three instruments, one column.
  void ClickRow(int row) {
    // The block is built on the first call of a test and reused after that; later calls just move
    // the selection. Market() must have run, as the members take their class from Key().
    if (!block_) {
      block_ = AllocBlock();
      std::strcpy(block_->name, "行排");
      for (int i = 0; i < 3; ++i) {
        block_->members[i] = BLKSTKPTR{};
        block_->members[i].market = 0;
        block_->members[i].cls = Key(i).cls;
        block_->members[i].index = static_cast<int16_t>(i);
      }
      block_->memberCount = 3;
      frame_->QuoteRowBlock = block_;
      frame_->QuoteRowBlockId = block_->id;
      // One column by three rows makes the row number equal to the member index, so ClickRow(2)
      // means AP405.
      frame_->QuoteRowColumns = 1;
      frame_->QuoteRowRows = 3;
      frame_->DrawGrid1->SetColCount(1);
      frame_->DrawGrid1->SetRowCount(3);
    }
    // The handler receives nothing but the sender, so the cell has to be selected before the click
    // is raised.
    frame_->DrawGrid1->SetCol(0);
    frame_->DrawGrid1->SetRow(row);
    frame_->DrawGrid1Click(frame_->DrawGrid1);
  }
  // Compares the packed 32-bit form, so market, class and index are matched in one step.
  static bool Same(const STKPTR &a, const STKPTR &b) { return static_cast<uint32_t>(a) == static_cast<uint32_t>(b); }

  fixtures::MarketTableScope markets_;
  // Null until the first ClickRow() of the test, which is how that method knows whether the grid
  // still needs its block.
  BLOCK *block_ = nullptr;
};

TEST_F(ViewOrdersFrame, AQuoteRowClickAndAChartPickReachTheOrderPanel) {
  TMFrame *frame = MakeFrame(1);
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(frame->Trading, nullptr);
  ASSERT_NE(frame->OrdersFromViews, nullptr);
  EXPECT_EQ(GetQuoteBoxHost(), frame->OrdersFromViews.get()) << "the start-up installs the quote-box host";
  EXPECT_EQ(GetTradeMarksSource(), &GetContractTradeMarks) << "and the charts' marks";
  Market();
  TradingPanel &panel = *frame->Trading;
  panel.SetLoginStep(12);
  ASSERT_EQ(panel.OrderEntryMode(), 0);

  char code[33], shortCode[8];
  // The short code drops the first digit of a six-character code: SR1405 gives SR405, the form the
  // contract table uses. CF405 already has five characters, so its short code comes back empty and
  // the full code is what matches.
  ASSERT_TRUE(TradingCodesOf(Key(0), code, shortCode));
  EXPECT_STREQ(code, "SR1405");
  EXPECT_STREQ(shortCode, "SR405") << "what the link peer is told beside the code";
  ASSERT_TRUE(TradingCodesOf(Key(1), code, shortCode));
  EXPECT_STREQ(shortCode, "") << "five characters: no short code";

  ClickRow(0);
  EXPECT_TRUE(Same(panel.OrderContract, Key(0)));
  EXPECT_EQ(panel.ComboBox1001->Text(), "SR405");
  EXPECT_EQ(panel.XPEdit2->Text(), "对手价");

  // Locked, the box keeps its text but the instrument changes.
  frame->OrdersFromViews->ContractLocked = true;
  // A text that no contract would put there, so finding it after the click proves that the box was
  // not rewritten, while OrderContract shows that the instrument did move on.
  panel.ComboBox1001->SetText("锁定");
  ClickRow(1);
  EXPECT_TRUE(Same(panel.OrderContract, Key(1)));
  EXPECT_EQ(panel.ComboBox1001->Text(), "锁定");
  frame->OrdersFromViews->ContractLocked = false;

  // Not a contract of the table: the panel is emptied.
  ClickRow(2);
  // 255 in the market byte marks a panel without a contract. The volume falls back to "1" instead
  // of being emptied.
  EXPECT_EQ(panel.OrderContract.market, 255);
  EXPECT_EQ(panel.ComboBox1001->Text(), "");
  EXPECT_EQ(panel.XPEdit1001->Text(), "1");

  // A price picked in a chart's quote box, through the installed host.
  GetQuoteBoxHost()->SetOrderFromChartPrice(Key(0), 5123.0);
  // The panel was empty before this pick, so the contract, its short code and the price all come
  // from the one call. 5123.0 is shown with two decimals as "5123.00".
  EXPECT_TRUE(Same(panel.OrderContract, Key(0)));
  EXPECT_EQ(panel.ComboBox1001->Text(), "SR405");
  EXPECT_EQ(panel.XPEdit1002->Text(), "5123.00");
  // Called on the object itself to read the result: false for AP405, and the contract that the
  // previous pick had set is dropped as well.
  EXPECT_FALSE(frame->OrdersFromViews->SetOrderFromChartPrice(Key(2), 77.0, 0));
  EXPECT_NE(panel.XPEdit1002->Text(), "77.00") << "an instrument outside the table takes no price";
  EXPECT_EQ(panel.OrderContract.market, 255);

  // Grab-price mode 1: only with a close selected and one side enabled.
  int buys = 0, sells = 0;
  // Counters replace the buttons' own handlers, so a press is seen without an order going out.
  panel.XPButton1032->OnClick = [&](TObject *) { ++buys; };
  panel.XPButton1033->OnClick = [&](TObject *) { ++sells; };
  auto *offset = static_cast<TComboBox *>(panel.ComboBox1002);
  offset->Items()->Clear();
  // The position in the list matters here: index 0 is the opening item, index 1 a closing one.
  offset->Items()->Add(MapOffsetWord("订立"));
  offset->Items()->Add("转让");
  GrapPriceMode = 1;
  offset->SetItemIndex(0);
  // One side is disabled already, so the opening item is the one remaining reason why nothing is
  // pressed.
  panel.XPButton1032->SetEnabled(false);
  GetQuoteBoxHost()->SubmitOrderFromChart();
  EXPECT_EQ(buys + sells, 0) << "the open item does nothing";
  offset->SetItemIndex(1);
  // With a close selected and both sides enabled there is no single side to choose, so neither
  // counter may move.
  panel.XPButton1032->SetEnabled(true);
  GetQuoteBoxHost()->SubmitOrderFromChart();
  EXPECT_EQ(buys + sells, 0) << "both sides enabled: nothing";
  // Buy disabled and sell enabled leaves one candidate: sells goes to 1 and buys stays at 0.
  panel.XPButton1032->SetEnabled(false);
  GetQuoteBoxHost()->SubmitOrderFromChart();
  EXPECT_EQ(sells, 1);
  EXPECT_EQ(buys, 0);

  // The chart's marks through the installed source: the lists after the
  // login, matched by the short code too.
  CVexoOrderField order;
  // The record is cleared first, so the fields not set below are zero and its strings are
  // terminated.
  std::memset(&order, 0, sizeof order);
  std::strcpy(order.ContractID, "SR405");
  std::strcpy(order.OrderRef, "8");
  order.Direction = '0';
  order.OffsetFlag = '0';
  order.Volume = 2;
  order.OrderStatus = '3';
  order.SubmitStatus = '3';
  order.LimitPrice = 5100;
  OrderList.Add(order);
  LinkPosition positions[kTradeMarkCount] = {}, orders[kTradeMarkCount] = {};
  // Both codes are passed. The order is stored under SR405, so it is found by the second one; the
  // empty code in the next entry shows that it was listed once.
  GetTradeMarksSource()("SR1405", "SR405", positions, kTradeMarkCount, orders, kTradeMarkCount, Key(0));
  EXPECT_STREQ(orders[0].code, "SR405");
  EXPECT_EQ(orders[1].code[0], 0);

  // A K-line chart of SR1405 loads them through the installed source, with
  // a position of the instrument.
  InvestorPosition_Lite row{};
  std::strcpy(row.ContractId, "SR405");
  row.Direction = '3';
  row.Volume = 4;
  row.OpenAvgPrice = 5050;
  // The position carries the instrument's key as well as its contract code, just as the rows of
  // the contract table do.
  row.Key = static_cast<uint32_t>(Key(0));
  PositionList.Add(row);
  VIEW_ATTR_15 attr;
  attr.kind = kViewKLine;
  // Names the same instrument as Key(0): market 0, its class, index 0.
  attr.stock = KeyBytes{0, Key(0).cls, 0};
  attr.period = kPeriodDay;
  auto *data = new MVCDATA_16;
  data->chartPanes = 1;
  std::strcpy(data->paneIndicators[0], "K");
  auto *chart = new TTechForm(nullptr, &attr, data, nullptr, nullptr);
  chart->LoadTradeMarks();
  EXPECT_STREQ(chart->orderMarks[0].code, "SR405");
  EXPECT_EQ(chart->orderMarks[1].code[0], 0);
  EXPECT_STREQ(chart->positionMarks[0].code, "SR405");
  // Direction '3' in the position row becomes '1' in the mark, which stands for short.
  EXPECT_EQ(chart->positionMarks[0].detail[0], '1') << "short";
  int32_t average;
  // The average is an integer stored from byte 8 of a character array, so it is copied out instead
  // of being read through a cast pointer. It is the price in thousandths: 5050 x 1000 = 5050000,
  // with neither the volume of 4 nor the multiplier of 10 entering into it.
  std::memcpy(&average, chart->positionMarks[0].detail + 8, 4);
  EXPECT_EQ(average, 5050000);
  delete chart;
}

// The black pixels of the window's client area as it paints itself, by
// column: the height of each column's run.
std::vector<int> PaintedColumns(TWinControl *control) {
  const int w = control->Width(), h = control->Height();
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made from the screen DC because a new memory DC holds a one-pixel monochrome bitmap, and a
  // bitmap compatible with that would have no colours to tell black from.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // SendMessage returns after the control has painted into the given DC, so the pixels can be read
  // straight away and nothing has to be visible on a screen.
  SendMessageA(control->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  std::vector<int> columns(static_cast<size_t>(w), 0);
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) columns[static_cast<size_t>(x)] += GetPixel(dc, x, y) == RGB(0, 0, 0) ? 1 : 0;
  // The old bitmap goes back in first, since a bitmap still selected into a DC cannot be deleted
  // properly.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return columns;
}

TEST_F(ViewOrdersFrame, TheContractLockTheFoldArrowAndTheKeyboardPriceEdit) {
  TMFrame *frame = MakeFrame(1);
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(frame->Trading, nullptr);
  Market();
  TradingPanel &panel = *frame->Trading;
  panel.SetLoginStep(12);

  // The lock beside the contract box: picture 1 while off, 0 while on; on,
  // a view's pick leaves the box's text alone.
  auto *lock = dynamic_cast<vexon::controls::TXPButton *>(panel.XPButtonLock);
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(lock->Parent(), panel.Panel1012);
  ASSERT_NE(lock->Images(), nullptr);
  EXPECT_EQ(lock->Images()->Count(), 2);
  EXPECT_EQ(lock->ImageNormal(), 1);
  // The click flips ContractLocked and sets the normal, hover, down and disabled pictures
  // together, so the lock looks the same whatever state the mouse leaves it in.
  lock->Click();
  EXPECT_TRUE(frame->OrdersFromViews->ContractLocked);
  for (int image : {lock->ImageNormal(), lock->ImageHover(), lock->ImageDown(), lock->ImageDisable()})
    EXPECT_EQ(image, 0);
  panel.ComboBox1001->SetText("锁定");
  ClickRow(0);
  EXPECT_EQ(panel.ComboBox1001->Text(), "锁定");
  // The second click undoes the first. After it a row click writes the box again, which the CF405
  // check below confirms.
  lock->Click();
  EXPECT_FALSE(frame->OrdersFromViews->ContractLocked);
  for (int image : {lock->ImageNormal(), lock->ImageHover(), lock->ImageDown(), lock->ImageDisable()})
    EXPECT_EQ(image, 1);
  ClickRow(1);
  EXPECT_EQ(panel.ComboBox1001->Text(), "CF405");

  // "<": no text, an arrow of one, three, five and seven pixels about the
  // centre, pointing left while the panel shows and right once it is hidden.
  TButton *fold = panel.XPButton48;
  ASSERT_NE(fold, nullptr);
  ASSERT_EQ(fold->Tag, 0);
  // The arrow takes four columns, from cx - 2 to cx + 1. For a width of 20, cx is 10 and the
  // columns are 8 to 11.
  const int cx = fold->Width() / 2;
  std::vector<int> columns = PaintedColumns(fold);
  std::vector<int> arrow(columns.begin() + cx - 2, columns.begin() + cx + 2);
  EXPECT_EQ(arrow, (std::vector<int>{1, 3, 5, 7}));
  // The sum runs over the whole width: 1 + 3 + 5 + 7 = 16, so one stray black pixel of text or
  // border would be noticed.
  int ink = 0;
  for (int n : columns) ink += n;
  EXPECT_EQ(ink, 16) << "nothing but the arrow in black";
  // Tag holds the fold state, 0 while the panel shows and 1 once it is hidden. The arrow is drawn
  // from that state, so the same four columns come out in reverse order.
  fold->Click();
  EXPECT_EQ(fold->Tag, 1);
  EXPECT_EQ(fold->Hint, "显示");
  columns = PaintedColumns(fold);
  arrow.assign(columns.begin() + cx - 2, columns.begin() + cx + 2);
  EXPECT_EQ(arrow, (std::vector<int>{7, 5, 3, 1}));
  fold->Click();
  EXPECT_EQ(fold->Tag, 0);

  // The keyboard panel's price edit left: a price stays, "0" or a word
  // becomes the word of its price kind, empty without a market.
  ASSERT_TRUE(panel.XPEdit2->OnExit) << "installed by the program's start-up";
  // The price word is filled in just when the panel has a contract, so a valid one is chosen
  // before the loop.
  ClickRow(0);
  ASSERT_LT(panel.OrderContract.market, MarketCount);
  const std::pair<int, const char *> kinds[] = {{0, "对手价"}, {1, "挂单价"}, {2, "最新价"}, {3, "涨停价"}, {4, "跌停价"}};
  for (const auto &[kind, word] : kinds) {
    panel.KeyboardPriceKind = kind;
    // Odd kinds start from "0", even kinds from the word of kind 1. No even kind has that word as
    // its own, so a text left unchanged would fail the check.
    panel.XPEdit2->SetText(kind % 2 ? "0" : "挂单价");
    panel.XPEdit2->OnExit(panel.XPEdit2);
    EXPECT_EQ(panel.XPEdit2->Text(), word) << kind;
  }
  panel.XPEdit2->SetText("3512");
  panel.XPEdit2->OnExit(panel.XPEdit2);
  EXPECT_EQ(panel.XPEdit2->Text(), "3512");
  // AP405 empties the panel. With market 255 there is no price kind to name, so "0" turns into an
  // empty text.
  ClickRow(2);
  ASSERT_EQ(panel.OrderContract.market, 255);
  panel.XPEdit2->SetText("0");
  panel.XPEdit2->OnExit(panel.XPEdit2);
  EXPECT_EQ(panel.XPEdit2->Text(), "");
}

}  // namespace

namespace {

// One recorded call of Insert. The contract and exchange are copied into strings because the
// caller's buffers may be gone when the test looks; reply tells whether a reply buffer was passed,
// and zeroed whether the error buffer arrived cleared.
struct InsertCall {
  std::string contract, exchange;
  double price;
  int32_t volume;
  char direction, offset, hedge, kind;
  bool reply, zeroed;
};
// At namespace scope because the trading calls are plain function pointers and cannot carry a
// fixture with them. FastPanelFrame::TearDown resets these three.
std::vector<InsertCall> inserts;
// What Insert returns. A non-zero value also makes it write an error text, which the panel is
// expected to show.
int32_t insertResult = 0;
int queries = 0;

// Records the call and reports the preset result. It reads 1024 bytes of error, so the caller has
// to pass a buffer of at least that size.
int32_t WINAPI Insert(const char *contract, const char *exchange, double price, int32_t volume, char direction,
                      char offset, char hedge, char kind, char *reply, char *error) {
  bool zeroed = true;
  for (int i = 0; i < 1024; ++i) zeroed = zeroed && error[i] == 0;
  inserts.push_back({contract, exchange, price, volume, direction, offset, hedge, kind, reply != nullptr, zeroed});
  if (insertResult) std::strcpy(error, "资金不足");
  return insertResult;
}
// Counts the queries, which is how the test tells a query that went out from one held back by the
// waiting time.
int32_t WINAPI MaxVolume(const char *, const char *, double, char direction, char offset, char) {
  ++queries;
  return direction == '1' && offset == '0' ? 0 : -9;
}
// Gives the investor as 8001, the name of the folder under ../user where the shortcut file is read
// back later.
int32_t WINAPI Investor8001(char *, char *investor, char *) {
  std::memset(investor, 0, 16);
  std::strcpy(investor, "8001");
  return 0;
}

// Adds the fast order row to the fixture above. Open() builds the window and the market, puts the
// three replacement calls into TraderApi and loads the shortcuts; the tests then fill in the row,
// click, and look at inserts, queries and the boxes shown.
class FastPanelFrame : public ViewOrdersFrame {
 public:
  void TearDown() override {
    // The replacement calls are taken out and the recorded state cleared before the base class
    // takes the window down, so nothing carries over into the next test.
    TraderApi.OrderInsert = nullptr;
    TraderApi.QueryMaxOrderVolume = nullptr;
    TraderApi.GetInvestor = nullptr;
    Prefs = TradingPrefs{};
    OrderEntryMode = 0;
    inserts.clear();
    insertResult = 0;
    queries = 0;
    ViewOrdersFrame::TearDown();
  }
  FastOrderPanel &Open() {
    TMFrame *frame = MakeFrame(1);
    // A fatal assertion cannot be used in a function that returns a value, hence EXPECT here.
    EXPECT_NE(frame, nullptr);
    Market();
    TraderApi.OrderInsert = Insert;
    TraderApi.QueryMaxOrderVolume = MaxVolume;
    TraderApi.GetInvestor = Investor8001;
    platform::testing::TempDir::Write("../user/8001/Consign.ini", "");
    // Runs after GetInvestor is in place, since the shortcuts belong to the investor's own folder.
    // The captions follow, because their items show the shortcut keys.
    LoadOptionShortcuts();
    frame->FastPanel->UpdateFastOrderCaptions();
    platform::HeadlessMessageBoxes().Clear();
    return *frame->FastPanel;
  }
  static std::vector<std::string> Items(TComboBox *box) {
    std::vector<std::string> items;
    for (int i = 0; i < box->Items()->Count(); ++i) items.push_back(box->Items()->Strings(i));
    return items;
  }
  // Reading also empties the list, so each call returns the boxes shown since the one before. An
  // entry is caption, colon, text.
  static std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const auto &b : platform::HeadlessMessageBoxes().Boxes()) texts.push_back(b.caption + ":" + b.text);
    platform::HeadlessMessageBoxes().Clear();
    return texts;
  }
  // Returns the amount stored for the slot; it stays 0 when the lookup fills nothing in.
  static int32_t Slot(uint8_t slot) {
    char key = 0;
    int32_t amount = 0;
    FindOptionShortcut(slot, &key, &amount);
    return amount;
  }
};

TEST_F(FastPanelFrame, TheItemsOfTheShortcutsAndTheOrderButton) {
  FastOrderPanel &f = Open();
  ASSERT_EQ(frame_->Trading->PanelF24, f.PanelF24) << "the trading area's seats";
  EXPECT_EQ(frame_->Trading->XPButtonF53, f.XPButtonF53);
  EXPECT_EQ(Items(f.XPComboBoxF9), (std::vector<std::string>{"1.买入", "3.卖出"}));
  EXPECT_EQ(Items(f.XPComboBoxF10), (std::vector<std::string>{"1.订立", "2.转今", "3.转让"}));
  // With its key set to 0, slot 0 loses the "1." prefix. The items change at the next
  // UpdateFastOrderCaptions(), not when the slot is set.
  SetOptionShortcut(0, 0, 0);
  f.UpdateFastOrderCaptions();
  EXPECT_EQ(f.XPComboBoxF9->Items()->Strings(0), "买入") << "a slot without a key";

  f.XPComboBoxF1->SetText("SR405");
  // Item 1 is the sell side and is sent as direction '1'; item 2 of the offset box is sent as
  // offset '1'.
  f.XPComboBoxF9->SetItemIndex(1);
  f.XPComboBoxF10->SetItemIndex(2);
  f.XPEditF19->SetText("2");
  f.XPPriceEditF7->SetText("5100");
  f.XPButtonF53->Click();
  ASSERT_EQ(inserts.size(), 1u);
  const InsertCall &c = inserts[0];
  EXPECT_EQ(c.contract, "SR405");
  // The exchange is not typed anywhere in the row; it comes from the contract table's entry for
  // SR405.
  EXPECT_EQ(c.exchange, "CZCE");
  EXPECT_EQ(c.price, 5100);
  EXPECT_EQ(c.volume, 2);
  EXPECT_EQ(c.direction, '1');
  EXPECT_EQ(c.offset, '1');
  EXPECT_EQ(c.kind, '2');
  EXPECT_FALSE(c.reply);
  EXPECT_TRUE(c.zeroed);
  EXPECT_TRUE(Boxes().empty()) << "no question";
  EXPECT_EQ(f.XPComboBoxF10->ItemIndex(), 0) << "ResetToOpen";

  insertResult = -1;
  // ResetToOpen put the box back to item 0 after the first order, so the offset has to be chosen
  // again. Item 1 is sent as '3'.
  f.XPComboBoxF10->SetItemIndex(1);
  f.XPButtonF53->Click();
  ASSERT_EQ(inserts.size(), 2u);
  EXPECT_EQ(inserts[1].offset, '3');
  EXPECT_EQ(Boxes(), std::vector<std::string>{"下单出错:资金不足"});

  // Without a price nothing goes out at 0.
  for (const char *price : {"", "0", "0.0001", "abc"}) {
    // The values cover an empty text, zero, a word, and 0.0001, which is above zero and still
    // refused. The count of 2 is the two orders sent earlier.
    f.XPPriceEditF7->SetText(price);
    f.XPButtonF53->Click();
    EXPECT_EQ(inserts.size(), 2u) << price;
    EXPECT_EQ(Boxes(), std::vector<std::string>{"提示:请填入正确的价格。"}) << price;
  }
  // Not a contract of the table: nothing.
  f.XPComboBoxF1->SetText("AP405");
  // The price is made valid again, so the unknown contract is the one reason left for sending
  // nothing.
  f.XPPriceEditF7->SetText("5100");
  f.XPButtonF53->Click();
  EXPECT_EQ(inserts.size(), 2u);
}

TEST_F(FastPanelFrame, VolumeTickNumbersQueryAndTheOneClickLayout) {
  FastOrderPanel &f = Open();
  f.XPEditF19->SetText("1");
  // One handler serves three spinners and tells them apart by the sender: F13 moves the volume,
  // F14 the number stored in slots 5 and 7, F15 the one in slots 6 and 8.
  f.XPUpDownF14ChangingEx(f.XPUpDownF13, -1);
  EXPECT_EQ(f.XPEditF19->Text(), "1") << "never below 1";
  f.XPUpDownF14ChangingEx(f.XPUpDownF13, 1);
  EXPECT_EQ(f.XPEditF19->Text(), "2");

  f.LabelF83->OnDblClick(f.LabelF83);
  EXPECT_EQ(f.XPEditF20->Text(), "0");
  EXPECT_EQ(Slot(5), 0);
  EXPECT_EQ(Slot(7), 0);
  // Unlike the volume, this number may go below zero: from 0 one step down gives -1, written to
  // both slots at once.
  f.XPUpDownF14ChangingEx(f.XPUpDownF14, -1);
  EXPECT_EQ(f.XPEditF20->Text(), "-1");
  EXPECT_EQ(Slot(5), -1);
  EXPECT_EQ(Slot(7), -1);
  f.XPUpDownF14ChangingEx(f.XPUpDownF15, 1);
  EXPECT_EQ(Slot(6), Slot(8));
  const int32_t six = Slot(6);
  // Saved at once: read back from the file.
  const std::string saved = platform::testing::TempDir::Read("../user/8001/OptionShortcut.dat");
  ASSERT_TRUE(!saved.empty() && saved.size() % 8 == 0);
  // The slots in memory are cleared before loading, so the values checked next can come from
  // nowhere but the file.
  OptionShortcuts.Clear();
  LoadOptionShortcuts();
  EXPECT_EQ(Slot(5), -1);
  EXPECT_EQ(Slot(7), -1);
  EXPECT_EQ(Slot(6), six);

  f.XPComboBoxF1->SetText("SR405");
  f.XPComboBoxF10->SetItemIndex(0);
  f.XPPriceEditF7->SetText("5100");
  f.XPButtonF54->Click();
  EXPECT_EQ(queries, 1);
  // The same contract again within ten seconds: no call goes out and a box explains the wait.
  // Changing the contract lifts the wait, so the third click is query number 2.
  f.XPButtonF54->Click();
  EXPECT_EQ(queries, 1);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"提示:两次查询之间应间隔 10 秒。"});
  f.XPComboBoxF1->SetText("CF405");
  f.XPButtonF54->Click();
  EXPECT_EQ(queries, 2) << "another contract at once";

  f.XPCheckBoxF5->SetChecked(true);
  // The handler is called by hand after the state is set, and it works from that state: checked,
  // it shows the one-click panel, hides the order button and holds F4 checked and disabled.
  f.XPCheckBoxF5Click();
  EXPECT_TRUE(f.PanelF25->Visible());
  EXPECT_FALSE(f.XPButtonF53->Visible());
  EXPECT_TRUE(f.XPCheckBoxF4->Checked());
  EXPECT_FALSE(f.XPCheckBoxF4->Enabled());
  EXPECT_LT(f.PanelF24->Width(), 681);
  f.XPCheckBoxF5->SetChecked(false);
  f.XPCheckBoxF5Click();
  EXPECT_EQ(f.PanelF24->Width(), 681);
  EXPECT_FALSE(f.PanelF25->Visible());
  EXPECT_TRUE(f.XPButtonF53->Visible());

  // A view's instrument in order-entry mode 2: the fast row takes it.
  OrderEntryMode = 2;
  // Values other than the defaults are put in first, so the resets after the pick can be seen.
  f.XPComboBoxF9->SetItemIndex(1);
  f.XPPriceEditF7->SetText("1");
  // The volume "3" is the DefaultVolume that Market() gave the contract. For AP405 below, the call
  // returns false and the row is emptied, with the volume back at "1".
  EXPECT_TRUE(frame_->OrdersFromViews->SetOrderContract(Key(1), false));
  EXPECT_EQ(f.XPComboBoxF1->Text(), "CF405");
  EXPECT_EQ(f.XPEditF19->Text(), "3") << "DefVol";
  EXPECT_EQ(f.XPComboBoxF9->ItemIndex(), 0);
  EXPECT_EQ(f.XPComboBoxF10->ItemIndex(), 0);
  EXPECT_FALSE(frame_->OrdersFromViews->SetOrderContract(Key(2), false));
  EXPECT_EQ(f.XPComboBoxF1->Text(), "");
  EXPECT_EQ(f.XPEditF19->Text(), "1");
  EXPECT_EQ(f.XPPriceEditF7->Text(), "");
  OrderEntryMode = 0;

  Prefs.OrderColor = 1;
  f.UpdateFastOrderCaptions();
  EXPECT_EQ(static_cast<uint32_t>(f.PanelF24->Color()), 15652557u);
  // Takes its inputs as arguments, so other settings can be checked without changing Prefs.
  EXPECT_EQ(FastOrderPanel::ButtonBackground(1, false), 16379884u);
  EXPECT_EQ(FastOrderPanel::ButtonBackground(1, true), 15983324u);
  EXPECT_EQ(FastOrderPanel::ButtonBackground(2, true), 13816275u);
  EXPECT_EQ(FastOrderPanel::ButtonBackground(0, true), 0xFFFFFFFFu);
}

}  // namespace
