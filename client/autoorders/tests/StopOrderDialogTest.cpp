// The stop-order dialog, opened as the positions list opens it and answered
// by a script inside its modal loop: the rows offered for unassigned lots,
// the entries refused against the last price, "保存" with its checks and
// what it writes, fills while it is open, the price steps, "全部删除" and
// "取消"; a screenshot of a dialog with a stop.
#include <gtest/gtest.h>

#include <filesystem>

#include "autoorders/StopOrderDialog.h"
#include "autoorders/TradeReturn.h"
#include "autoorders/tests/AutoOrdersFixture.h"
#include "marketdata/StockLookup.h"
#include "marketdata/tests/DataFixtures.h"
#include "netclient/LoginInfo.h"
#include "platform/display/Display.h"
#include "platform/testing/ModalScript.h"
#include "platform/win/WinCtlCommon.h"
#include "trading/TradingPrefs.h"

namespace autoorders_test {
namespace {

// Taken before a test moves into its own folder: the screenshot goes to the
// build folder.
const std::filesystem::path g_buildFolder = std::filesystem::current_path();

using Steps = std::deque<platform::testing::ModalScript::Step>;

// Drives the real dialog through the path a user takes: EditPositionStops calls the link's
// showStopDialog, which opens the modal window, and a script then runs the test's steps in order
// inside its loop. Since the dialog is gone once Open returns, the steps copy what they see into
// locals and most checks come afterwards. The last step has to close the dialog, or Open would not
// come back. Fills sent through ProcessTradeReturn reach the open window by way of refreshDialog.
class StopOrderDialogTest : public AutoOrdersFixture {
 protected:
  void SetUp() override {
    AutoOrdersFixture::SetUp();
    market_ = fixtures::LoadFuturesMarket();
    ASSERT_NE(market_, nullptr);
    key_ = static_cast<uint32_t>(STKPTR(FindStockByCode("cu1005", 0)));
    std::strcpy(contract_.ContractId, "cu1005");
    std::strcpy(contract_.ExchangeId, "SHFE");
    contract_.PriceTick = 10;
    // With the tick of 10 this puts an automatic stop 100 below a long fill, as the fills test
    // expects.
    contract_.BuyStopLoss = 10;
    contract_.Key = key_;
    ContractTable = &contract_;
    ContractCount = 1;
    UserRightsBlock[2] = 0x04;
    Prefs.StopExpiredDefault = 0;
    SetLast(3510);
    // As the main window installs it, without its modal flags.
    TradeReturnLink link;
    link.showStopDialog = [](InvestorPosition_Lite &row, double tick, int32_t volume) {
      ShowStopOrderDialog(row, tick, volume);
    };
    link.refreshDialog = [](const InvestorPosition_Lite &row, const StopOrder *attached) {
      RefreshStopOrderDialog(row, attached);
    };
    SetTradeReturnLink(std::move(link));
  }
  void TearDown() override {
    // Prefs is a global, so it is put back to its defaults to keep one test's settings out of the
    // next.
    Prefs = TradingPrefs{};
    AutoOrdersFixture::TearDown();
  }

  void SetLast(double price) { market_->realData[0].last = static_cast<int32_t>(price * 100); }  // scale 100
  static TSetStopOrderDlg *Dialog() { return OpenStopOrderDialog(); }
  // Opens the dialog for the row and runs the steps inside it.
  void Open(int32_t row, Steps steps) {
    // The row number is captured by value; the call that opens the dialog returns only when the
    // dialog has closed.
    script_.Run(host_.Handle(), std::move(steps), [row] { EditPositionStops(row); });
    EXPECT_EQ(Dialog(), nullptr) << "closed by the steps";
  }
  // A left click on a cell, found as a person would: by the header's items.
  static void ClickCell(int line, int column) {
    TSetStopOrderDlg *d = Dialog();
    const HWND list = d->XPListView1->Handle();
    const auto header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    // The zeros matter: LVM_GETITEMRECT reads the wanted part from the rectangle's left member,
    // and 0 asks for the bounds of the whole line.
    RECT cell{}, row{};
    ASSERT_TRUE(SendMessageA(header, HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(&cell)));
    ASSERT_TRUE(SendMessageA(list, LVM_GETITEMRECT, line, reinterpret_cast<LPARAM>(&row)));
    // The handler is called directly with the centre of the cell: x from the header item, y from
    // the list line.
    d->XPListView1MouseDown(d->XPListView1, mbLeft, {}, (cell.left + cell.right) / 2, (row.top + row.bottom) / 2);
  }
  // A unit button pressed: checked, then its handler.
  static void Pick(TRadioButton *button) {
    button->SetChecked(true);
    button->OnClick(button);
  }
  // Types into the open editor of a cell and leaves it.
  static void Enter(int line, int column, const std::string &text) {
    ClickCell(line, column);
    TSetStopOrderDlg *d = Dialog();
    // Indexed by list column: 1 lots, 2 stop, 3 trail, 4 profit. Column 0 has no editor, and
    // column 5 uses a combo box that the trade-date test handles itself.
    TWinControl *editors[] = {nullptr, d->XPEdit1, d->XPPriceEdit1, d->XPPriceEdit2, d->XPPriceEdit3};
    ASSERT_TRUE(editors[column]->Visible());
    editors[column]->SetText(text);
    // One exit handler serves the editors and tells them apart by its sender.
    d->XPEdit1Exit(editors[column]);
  }
  // The list as shown: "<lots>|<stop>|<trail>|<profit>|<expiry>" a row.
  static std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    TListItems *items = Dialog()->XPListView1->Items();
    for (int i = 0; i < items->Count(); ++i) {
      std::string line;
      // SubItems start after the item's own column, so index 0 here is column 1 for ClickCell and
      // Enter.
      for (int c = 0; c < 5; ++c) line += (c ? "|" : "") + items->Item(i)->SubItems()->Strings(c);
      rows.push_back(line);
    }
    return rows;
  }
  // Returns the boxes as "caption|text" and empties the store, so each call reports only what
  // appeared since the one before.
  static std::vector<std::string> Shown() {
    std::vector<std::string> boxes;
    for (const auto &b : Boxes()) boxes.push_back(b.caption + "|" + b.text);
    platform::HeadlessMessageBoxes().Clear();
    return boxes;
  }
  // Formats with the instrument's own number of decimals, for the prices the dialog writes itself
  // rather than those a test typed.
  std::string Price(double p) const {
    char t[300];
    std::snprintf(t, sizeof t, "%.*f", GetStockInfo(STKPTR(key_))->decimals, p);
    return t;
  }
  static std::string Warning(int code) { return std::string("警告|") + StopDialogWarningText(code); }
  // Fills code their direction differently from rows: here '0' with '0' opens long and '1' with
  // '1' closes long, while a long row is '2' and a short one '3'.
  static Trade_Lite Fill(char direction, char offset, int32_t volume, double price) {
    Trade_Lite t{};
    std::strcpy(t.ContractId, "cu1005");
    t.Direction = direction;
    t.OffsetFlag = offset;
    t.HedgeFlag = '1';
    std::strcpy(t.OrderRef, "17");
    t.Volume = volume;
    t.Price = price;
    return t;
  }

  fixtures::MarketTableScope scope_;
  TMarketData *market_ = nullptr;
  uint32_t key_ = 0;
  CContractInfo contract_{};
  platform::testing::ModalScript script_;
  TForm host_{nullptr};
};

TEST_F(StopOrderDialogTest, UnassignedLotsAreOfferedByTheChosenUnit) {
  const int32_t row = AddRow("cu1005", '2', 5, 0, key_);
  // Five lots in units of 2 give rows of 2, 2 and 1; the remainder gets a row of its own.
  contract_.DefaultCloseVolume = 2;
  std::vector<std::string> automatic, single, byDefault, title;
  bool pausedHere = false, pausedShort = true;
  Open(row, {[&] {
               automatic = Rows();
               title = {Dialog()->Caption(), Dialog()->Label1->Caption(), Dialog()->Label2->Caption()};
               // Asked from inside, since the pause lasts only while the dialog is open. It covers
               // this direction alone: the short side of the same contract is not paused.
               pausedHere = StopDialogOpenFor(key_, '2', '1');
               pausedShort = StopDialogOpenFor(key_, '3', '1');
               Pick(Dialog()->XPRadioButton2);
               single = Rows();
               Pick(Dialog()->XPRadioButton3);
               byDefault = Rows();
               Dialog()->Label9->OnClick(Dialog()->Label9);  // no help link installed
               Dialog()->XPButton2->Click();
             }});
  EXPECT_EQ(automatic, std::vector<std::string>{"5||||永久"});
  EXPECT_EQ(single, std::vector<std::string>(5, "1||||永久"));
  EXPECT_EQ(byDefault, (std::vector<std::string>{"2||||永久", "2||||永久", "1||||永久"})) << "the contract's 2";
  EXPECT_EQ(Shown(), std::vector<std::string>{"错误|无法启动浏览器。  "});
  EXPECT_EQ(title, (std::vector<std::string>{"止损止盈设置", "为 cu1005 （买入,投机）设置止损止盈。",
                                             "修改结束之前，该商品的止损止盈功能已暂停。"}));
  EXPECT_TRUE(pausedHere);
  EXPECT_FALSE(pausedShort);
  EXPECT_FALSE(StopDialogOpenFor(key_, '2', '1')) << "closed";
  EXPECT_EQ(Row(row).Stops, nullptr);
  // Cancelling still leaves the pair of lines for opening and closing, though no stop was written.
  EXPECT_EQ(Log(), (std::vector<std::string>{"3009|3|手动修改|cu1005|2|1", "3009|4|手动修改|cu1005|2|1"}));
}

TEST_F(StopOrderDialogTest, EntriesAgainstTheLastPriceAreRefused) {
  struct Case {
    char direction;
    int column;  // 2 stop, 3 trail, 4 profit
    const char *typed;
    double last;
    int code;  // 0: taken
  } cases[] = {
      {'2', 2, "3510", 3510, 1}, {'2', 2, "3500", 3510, 0}, {'3', 2, "3510", 3510, 2}, {'3', 4, "3510", 3510, 4},
      {'3', 4, "3500", 3510, 0}, {'2', 4, "3510", 3510, 3}, {'2', 3, "20", 0, 5},      {'2', 2, "3600", 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.direction << " column " << c.column << " " << c.typed);
    ReleaseAllPositionStops();
    PositionList.Clear();
    SetLast(c.last);
    const int32_t row = AddRow("cu1005", c.direction, 5, 0, key_);
    std::vector<std::string> boxes, rows;
    StopOrder record{};
    Open(row, {[&] {
                 // A trail needs a stop in the same row, so a stop is typed first. The last price
                 // is 0 in that case, so this entry is taken and the one warning comes from the
                 // trail.
                 if (c.column == 3) Enter(0, 2, "3400");
                 Enter(0, c.column, c.typed);
               },
               [&] {
                 boxes = Shown();
                 rows = Rows();
                 // Read from the dialog's working copy; the row itself stays without stops until a
                 // save.
                 record = Dialog()->Working().records[0];
                 Dialog()->XPButton2->Click();
               }});
    // A refused entry leaves 0 in the record, while an accepted one stores the typed number.
    const double value = c.code ? 0 : std::atof(c.typed);
    const double stored = c.column == 2 ? record.stopPrice : c.column == 3 ? record.trailDistance : record.profitPrice;
    EXPECT_EQ(stored, value);
    EXPECT_EQ(rows[0].substr(0, 2), "5|");
    EXPECT_EQ(boxes, c.code ? std::vector<std::string>{Warning(c.code)} : std::vector<std::string>{});
    EXPECT_EQ(Row(row).Stops, nullptr) << "nothing written without 保存";
  }
}

TEST_F(StopOrderDialogTest, SaveRefusesAContradictingSetElseWritesIt) {
  const int32_t row = AddRow("cu1005", '2', 5, 0, key_);
  // The list is shared between the two rows, which is why the checks below expect the same pointer
  // and a reference count of 2.
  AddRow("cu1005", '2', 1, 2, key_);  // the today part shares the list
  std::vector<std::string> refused, afterRefusal;
  bool stayed = false;
  Open(row, {[&] {
               Pick(Dialog()->XPRadioButton2);
               Enter(0, 2, "3490");
               Enter(1, 2, "3500");
               Enter(1, 3, "20");
               Enter(2, 4, "3600");
               Enter(3, 1, "0");  // the lots of an empty row given up
               // Both stops were valid when typed at 3510. At 3495 the stop of 3500 no longer is,
               // which shows that saving checks the whole set again instead of relying on the
               // checks made at entry.
               SetLast(3495);     // the first stop is now above the price
               Dialog()->XPButton4->Click();
             },
             [&] {
               refused = Shown();
               stayed = Dialog() != nullptr;
               afterRefusal = Rows();
               // 3520 lies above both stops and below the profit of 3600, so the same set now
               // passes. It also differs from the earlier prices, so the stored reference shows
               // which one was used.
               SetLast(3520);
               Dialog()->XPButton4->Click();
             }});
  EXPECT_EQ(refused, std::vector<std::string>{"警告|止损止盈设置有误：\n\n止损价必须低于该商品的最新价，止盈价必须高于该商品的最新价。  "});
  EXPECT_TRUE(stayed);
  EXPECT_EQ(afterRefusal.size(), 3u) << "rows without a price are gone";
  ASSERT_NE(Row(row).Stops, nullptr);
  EXPECT_EQ(Row(row).Stops, Row(row + 1).Stops);
  EXPECT_EQ(Row(row).Stops->refs, 2u);
  const auto &records = Row(row).Stops->records;
  ASSERT_EQ(records.size(), 3u);
  // Sorted: the highest stop first.
  EXPECT_EQ(records[0].stopPrice, 3500);
  EXPECT_EQ(records[0].trailDistance, 20);
  EXPECT_EQ(records[0].trailReference, 3520) << "the last price at 保存";
  EXPECT_EQ(records[1].stopPrice, 3490);
  EXPECT_EQ(records[2].profitPrice, 3600);
  const std::vector<std::string> log = Log();
  const auto saved = std::find(log.begin(), log.end(), "3009|1|");
  // Must be fatal: the next line reads the entry after this one.
  ASSERT_NE(saved, log.end());
  EXPECT_EQ(saved[1].rfind("3006|cu1005|2|1|", 0), 0u) << "the dump follows";
  EXPECT_EQ(log.back(), "3009|4|手动修改|cu1005|2|1");
  // The file has to match the records in memory, so the save reached the disk and not only the
  // row.
  EXPECT_EQ(TempDir::Read(StopFile("cu100521.sto")), StopFileBytes(Row(row).Stops));

  // A short row: the short text.
  ReleaseAllPositionStops();
  PositionList.Clear();
  const int32_t shortRow = AddRow("cu1005", '3', 2, 0, key_);
  Open(shortRow, {[&] {
                    Enter(0, 4, "3400");
                    // The profit of 3400 was fine below 3510, but with the price at 3390 it lies
                    // above it, which a short row does not allow.
                    SetLast(3390);
                    Dialog()->XPButton4->Click();
                  },
                  [&] {
                    refused = Shown();
                    Dialog()->XPButton2->Click();
                  }});
  EXPECT_EQ(refused, std::vector<std::string>{"警告|止损止盈设置有误：\n\n止损价必须高于该商品的最新价，止盈价必须低于该商品的最新价。  "});
  EXPECT_EQ(Row(shortRow).Stops, nullptr);
}

TEST_F(StopOrderDialogTest, TodayOnlyHoldsTheTradeDate) {
  const int32_t row = AddRow("cu1005", '2', 2, 0, key_);
  std::vector<std::string> rows;
  Open(row, {[&] {
               // An editor left open is taken by the click on the next cell,
               // and by "保存" (the Enter key's way).
               ClickCell(0, 2);
               Dialog()->XPPriceEdit1->SetText("3400");
               // Clicking the expiry cell takes the 3400 from the editor still open; no exit
               // handler is called for it here.
               ClickCell(0, 5);
               ASSERT_TRUE(Dialog()->XPComboBox1->Visible());
               Dialog()->XPComboBox1->SetItemIndex(1);
               Dialog()->XPEdit1Exit(Dialog()->XPComboBox1);
               rows = Rows();
               ClickCell(0, 4);
               Dialog()->XPPriceEdit3->SetText("3600");
               // Saves with the profit editor still open, so the 3600 checked below has to be
               // picked up by the button.
               Dialog()->XPButton4->Click();
             }});
  EXPECT_EQ(rows, std::vector<std::string>{"2|3400|||当日"});
  ASSERT_NE(Row(row).Stops, nullptr);
  // The record stores the trade date itself, not the list's index 1, so a later reading can
  // compare it with its own day.
  EXPECT_EQ(Row(row).Stops->records.at(0).expiryDate, 20240603u);
  EXPECT_EQ(Row(row).Stops->records.at(0).profitPrice, 3600);
  // Read again the same trade day it stays; the next day it is gone.
  ASSERT_FALSE(LoadStopOrders(20240603));
  ASSERT_NE(Row(row).Stops, nullptr);
  EXPECT_EQ(Row(row).Stops->records.size(), 1u);
  ASSERT_FALSE(LoadStopOrders(20240604));
  EXPECT_EQ(CountPositionStops(Row(row)), 0);
  // A 1 of an older file is expired at any reading.
  TempDir::Write(StopFile("cu100521.sto"), StopImage({Record(2, 3400, 0, 0, 0, 1)}));
  ASSERT_FALSE(LoadStopOrders(20240603));
  EXPECT_EQ(CountPositionStops(Row(row)), 0);
}

TEST_F(StopOrderDialogTest, FillsWhileOpenReachTheWorkingCopy) {
  const int32_t row = AddRow("cu1005", '2', 5, 0, key_);
  // All 5 lots carry the stop, so closing 2 has to cut the record to 3 and leaves no unassigned
  // row.
  ASSERT_TRUE(AddPositionStop(Row(row), 5, 3500, 0, 0, 0, 0));
  std::vector<std::string> afterClose, afterOpen, boxes;
  Open(row, {[&] { ProcessTradeReturn(Fill('1', '1', 2, 3510)); },
             [&] {
               boxes = Shown();
               afterClose = Rows();
               // The 2 opened lots get a record of their own with a stop at 3520 - 10 * 10 = 3420,
               // next to the 3 left at 3500.
               ProcessTradeReturn(Fill('0', '0', 2, 3520));
             },
             [&] {
               auto more = Shown();
               // Shown empties the store on each call, so the warnings of both steps are joined
               // here in the order they came.
               boxes.insert(boxes.end(), more.begin(), more.end());
               afterOpen = Rows();
               // A fill of another contract is not the dialog's.
               EXPECT_FALSE(Dialog()->RefreshList(InvestorPosition_Lite{}, nullptr));
               // Closes the remaining 3 + 2 lots. No cancel step follows, because losing its row
               // closes the dialog.
               ProcessTradeReturn(Fill('1', '1', 5, 3510));
             }});
  EXPECT_EQ(boxes, (std::vector<std::string>{Warning(6), Warning(8)}));
  const auto price = [this](double p) { return Price(p); };
  EXPECT_EQ(afterClose, std::vector<std::string>{"3|" + price(3500) + "|||永久"});
  EXPECT_EQ(afterOpen, (std::vector<std::string>{"3|" + price(3500) + "|||永久", "2|" + price(3420) + "|||永久"}));
  EXPECT_EQ(PositionList.GetCount(), 0) << "the full close removed the row and closed the dialog";
}

TEST_F(StopOrderDialogTest, PriceStepsStartFromTheLastPriceOnTheTickGrid) {
  // Off the grid on purpose: with a tick of 10 the first step from 3513 has to land on 3510.
  SetLast(3513);
  const int32_t row = AddRow("cu1005", '2', 1, 0, key_);
  std::vector<std::string> texts;
  Open(row, {[&] {
               TSetStopOrderDlg *d = Dialog();
               bool allow = true;
               ClickCell(0, 2);
               d->XPUpDown1ChangingEx(d->XPUpDown1, allow, 1, updUp);
               texts.push_back(d->XPPriceEdit1->Text());
               // The handler sets the text itself and refuses the control's own change of
               // position.
               EXPECT_FALSE(allow);
               // A wheel turn of 120 is one notch, here one tick up from 3510 to 3520.
               SendMessageA(d->XPPriceEdit1->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
               texts.push_back(d->XPPriceEdit1->Text());
               // Two notches down, one sent to the arrows and one to the editor, bring 3520 to
               // 3500. The cast keeps the negative turn in the high word, where it is read as
               // signed.
               SendMessageA(d->XPUpDown1->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
               SendMessageA(d->XPPriceEdit1->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
               texts.push_back(d->XPPriceEdit1->Text());
               ClickCell(0, 4);
               d->XPPriceEdit3->SetText("");
               // The profit arrows share the stop's handler. From an empty editor a step down also
               // begins at 3510, so the first step sets the start whatever its direction.
               d->XPUpDown1ChangingEx(d->XPUpDown3, allow, -1, updDown);
               texts.push_back(d->XPPriceEdit3->Text());
               ClickCell(0, 3);
               d->XPPriceEdit2->SetText("");
               // A trail is a distance, not a price, so from empty it starts at one tick, 10,
               // instead of at the last price.
               d->XPUpDown2ChangingEx(d->XPUpDown2, allow, 1, updUp);
               texts.push_back(d->XPPriceEdit2->Text());
               // Without a last price there is nothing to start from, so the stop begins at one
               // tick as well.
               SetLast(0);
               ClickCell(0, 2);
               d->XPPriceEdit1->SetText("");
               d->XPUpDown1ChangingEx(d->XPUpDown1, allow, 1, updUp);
               texts.push_back(d->XPPriceEdit1->Text());
               d->XPButton2->Click();
             }});
  const auto price = [this](double p) { return Price(p); };
  EXPECT_EQ(texts, (std::vector<std::string>{price(3510), price(3520), price(3500), price(3510), price(10),
                                             price(10)}));
}

TEST_F(StopOrderDialogTest, DeleteAllAndCancelWriteNothing) {
  const int32_t row = AddRow("cu1005", '2', 3, 0, key_);
  // Two of the 3 lots are assigned, so the list opens with two rows: the stop and the lot left
  // over.
  ASSERT_TRUE(AddPositionStop(Row(row), 2, 3500, 0, 3600, 0, 0));
  ASSERT_FALSE(SavePositionStops(&Row(row), false));
  const std::string file = TempDir::Read(StopFile("cu100521.sto"));
  std::vector<std::string> kept, emptied, boxes;
  Open(row, {[&] {
               // The answer is queued before the click, because the question is asked and answered
               // within it.
               platform::HeadlessMessageBoxes().QueueAnswer(IDNO);
               Dialog()->XPButton1->Click();
               kept = Rows();
               platform::HeadlessMessageBoxes().QueueAnswer(IDYES);
               // After a yes the working copy is empty and all 3 lots return as one unassigned
               // row.
               Dialog()->XPButton1->Click();
               emptied = Rows();
               boxes = Shown();
               Dialog()->XPButton2->Click();
             }});
  EXPECT_EQ(kept.size(), 2u);
  EXPECT_EQ(emptied, std::vector<std::string>{"3||||永久"});
  EXPECT_EQ(boxes, (std::vector<std::string>(2, "确认|删除所有的止损止盈设置？  ")));
  ASSERT_NE(Row(row).Stops, nullptr);
  ASSERT_EQ(Row(row).Stops->records.size(), 1u);
  EXPECT_EQ(Row(row).Stops->records[0].volume, 2);
  // Cancelling drops the deletion as well: the row keeps its record of 2 lots and the file its
  // bytes from before.
  EXPECT_EQ(TempDir::Read(StopFile("cu100521.sto")), file);
}

TEST_F(StopOrderDialogTest, Screenshot) {
  const int32_t row = AddRow("cu1005", '2', 3, 0, key_);
  ASSERT_TRUE(AddPositionStop(Row(row), 2, 3480, 20, 3600, 3510, 0));
  bool saved = false;
  Open(row, {[&] {
               // Draws the window now, so the capture does not depend on a paint message still
               // waiting.
               Dialog()->Repaint();
               saved = platform::display::SaveWindowScreenshot(Dialog()->Handle(),
                                                               (g_buildFolder / "stop-dialog.png").string());
               Dialog()->XPButton2->Click();
             }});
  // Checks that a picture was written, not what it shows.
  EXPECT_TRUE(saved);
}

}  // namespace
}  // namespace autoorders_test
