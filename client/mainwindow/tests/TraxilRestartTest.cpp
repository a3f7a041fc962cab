// Stops and condition orders across restarts, end to end: the main window
// built as the program's start builds it, the built plug-in with the
// broker's component stand-in and the broker server stand-in on loopback.
// A first run sets two stops of the account's short holding in the stop
// dialog ("永久" and "当日") and stores a condition order of each trigger
// kind and a parked one; the terminal is closed. A second run logs in and
// is killed: in this process its window still goes away, but the disk is
// put back to what it held at the kill, which is all the third run gets.
// The third run, on the same trade day, shows the same stops and active
// condition orders on the check list; the stores hold the bytes of the
// first run throughout; after "确认" rising quotes fire the stops and the
// price condition as order tasks that reach the broker.
#include <filesystem>
#include <map>

#include "autoorders/ConditionOrderPage.h"
#include "autoorders/ConditionOrders.h"
#include "autoorders/OrderTasks.h"
#include "autoorders/StopOrderDialog.h"
#include "foundation/CTime32.h"
#include "marketdata/StockLookup.h"
#include "mainwindow/tests/TraxilTradeFixture.h"
#include "netclient/InfoFrameHeader.h"
#include "netclient/LoginInfo.h"
#include "netclient/RealDataClnt.h"
#include "platform/testing/ModalScript.h"
#include "platform/win/WinCtlCommon.h"
#include "platform/win/WinCtlStd.h"
#include "platform/win/WinTime.h"
#include "trading/TradeCommon.h"

using namespace traxiltest;
using platform::testing::TempDir;

namespace {

constexpr const char *kStopFile = "../user/F8001/stoporder/al240931.sto";
constexpr const char *kConditionFile = "../user/F8001/DEALLIST.SET";

class TraxilRestart : public TraxilTrade {
 public:
  void TearDown() override {
    OrderTasks.Clear();
    ConditionOrders.Clear();
    UserRightsBlock[2] = 0;
    TraxilTrade::TearDown();
  }
  // One run: the window made, logged in to market data and to trading up
  // to the login's end, both trading rights granted.
  TradingPanel *Start() {
    closed_ = false;
    events.clear();
    TMFrame *frame = LogIn();
    if (!frame) return nullptr;
    TradingPanel *t = frame->Trading;
    PumpUntil([t] { return t->LoginStep() == 9 || t->LoginStep() == 12; }, 10000);
    UserRightsBlock[2] |= 0x0C;
    return t;
  }
  // The instrument of al2409 (the market's cu0001).
  static uint32_t Key() {
    const CContractInfo *entry = FindContractInfo("al2409");
    return entry ? entry->Key : 0;
  }
  // Quotes of al2409 at this last price through the real-time client, each
  // taken by the window.
  void Quote(double price, int count) {
    const STKINFO *info = GetStockInfo(STKPTR(Key()));
    ASSERT_NE(info, nullptr);
    const double scale = info->priceScale ? info->priceScale : 1;
    for (int i = 0; i < count; ++i) {
      mdserver::Quote5 q;
      q.time = 100001 + static_cast<uint32_t>(quotes_);
      q.high = q.low = q.last = static_cast<int32_t>(price * scale);
      q.bids[0] = {q.last - static_cast<int32_t>(5 * scale), 10};
      q.asks[0] = {q.last + static_cast<int32_t>(5 * scale), 10};
      q.volume = 100.0 + quotes_++;
      const std::string body = mdserver::Quote5RecordBytes(7000, "cu0001", q);
      const InfoFrameHeader h{'&', 8, 1, 0, static_cast<uint16_t>(body.size()), 0, 0, 0};
      ASSERT_TRUE(feeder_.Feed(std::string(reinterpret_cast<const char *>(&h), sizeof h) + body));
      PumpUntil([] { return false; }, 50);
    }
  }
  // The stop dialog from the holding's stop cell: two rows of one lot, a
  // stop of 19100 kept "永久" and one of 19200 "当日", saved.
  void SetStopsInTheDialog() {
    frame_->XPPushRadioButton1Click(nullptr);
    TListView *list = frame_->Trading->XPListView3;
    int line = -1;
    for (int i = 0; i < PositionList.GetCount() && i < list->Items()->Count(); ++i)
      if (std::strcmp(PositionList.GetAt(i).ContractId, "al2409") == 0) line = i;
    ASSERT_GE(line, 0);
    const HWND header = reinterpret_cast<HWND>(SendMessageA(list->Handle(), LVM_GETHEADER, 0, 0));
    RECT cell{}, row{};
    ASSERT_TRUE(SendMessageA(header, HDM_GETITEMRECT, 9, reinterpret_cast<LPARAM>(&cell)));
    ASSERT_TRUE(SendMessageA(list->Handle(), LVM_GETITEMRECT, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(&row)));
    const int x = static_cast<int>(cell.left + cell.right) / 2 - GetScrollPos(list->Handle(), SB_HORZ);
    const int y = static_cast<int>(row.top + row.bottom) / 2;
    bool shown = false;
    platform::testing::ModalScript script(Application);
    script.Run(frame_->Handle(),
               {[&] {
                 TSetStopOrderDlg *d = OpenStopOrderDialog();
                 ASSERT_NE(d, nullptr);
                 shown = true;
                 d->XPRadioButton2->SetChecked(true);  // "1 手"
                 d->XPRadioButton2->OnClick(d->XPRadioButton2);
                 Enter(d, 0, 2, "19100");
                 Choose(d, 0, 0);  // "永久"
                 Enter(d, 1, 2, "19200");
                 Choose(d, 1, 1);  // "当日"
                 d->XPButton4->Click();
               }},
               [&] { frame_->ListCommands->XPListView3MouseDown(mbLeft, x, y); });
    EXPECT_TRUE(shown);
    EXPECT_EQ(OpenStopOrderDialog(), nullptr) << "saved and closed";
  }
  static void ClickCell(TSetStopOrderDlg *d, int line, int column) {
    const HWND list = d->XPListView1->Handle();
    const auto header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    RECT cell{}, row{};
    ASSERT_TRUE(SendMessageA(header, HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(&cell)));
    ASSERT_TRUE(SendMessageA(list, LVM_GETITEMRECT, line, reinterpret_cast<LPARAM>(&row)));
    d->XPListView1MouseDown(d->XPListView1, mbLeft, {}, (cell.left + cell.right) / 2, (row.top + row.bottom) / 2);
  }
  static void Enter(TSetStopOrderDlg *d, int line, int column, const std::string &text) {
    ClickCell(d, line, column);
    TWinControl *editors[] = {nullptr, d->XPEdit1, d->XPPriceEdit1, d->XPPriceEdit2, d->XPPriceEdit3};
    ASSERT_TRUE(editors[column]->Visible());
    editors[column]->SetText(text);
    d->XPEdit1Exit(editors[column]);
  }
  static void Choose(TSetStopOrderDlg *d, int line, int expiry) {
    ClickCell(d, line, 5);
    ASSERT_TRUE(d->XPComboBox1->Visible());
    d->XPComboBox1->SetItemIndex(expiry);
    d->XPEdit1Exit(d->XPComboBox1);
  }
  // A condition order of al2409 for one lot, closing the short.
  static ConditionOrder Condition(int8_t trigger, double level) {
    ConditionOrder o;
    std::memset(&o, 0, sizeof o);
    std::strcpy(o.ContractId, "al2409");
    o.Direction = '0';
    o.OffsetFlag = '1';
    o.HedgeFlag = '1';
    o.TriggerKind = trigger;
    o.TickCount = 1;
    o.PriceKind = 1;
    o.Volume = 1;
    o.Trigger = level;
    o.Key = Key();
    return o;
  }
  // A price above, a price below, the exchange's open, a time of day half
  // a day away, and a parked one.
  static void StoreConditions() {
    ConditionOrders.Add(Condition(0, 19150));
    ConditionOrders.Add(Condition(1, 18000));
    ConditionOrders.Add(Condition(2, 0));
    ConditionOrder timed = Condition(3, 0);
    SYSTEMTIME now{};
    GetLocalTime(&now);
    now.wHour = static_cast<WORD>((now.wHour + 12) % 24);
    const CTime32 at(now);
    std::memcpy(&timed.Trigger, &at.value, sizeof at.value);
    ConditionOrders.Add(timed);
    ConditionOrders.Add(Condition(-1, 19000));
    RebuildConditionIndex();
    SaveConditionOrders();
  }
  static std::map<std::string, std::string> Stores() {
    return {{kStopFile, TempDir::Read(kStopFile)}, {kConditionFile, TempDir::Read(kConditionFile)}};
  }
  // Every file of the investor's folder.
  static std::map<std::string, std::string> Disk() {
    std::map<std::string, std::string> files;
    for (const auto &f : std::filesystem::recursive_directory_iterator("../user/F8001"))
      if (f.is_regular_file()) files[f.path().string()] = TempDir::Read(f.path().string());
    return files;
  }
  // The disk put back as it was: what a killed run had written stays,
  // nothing after it.
  static void PutBack(const std::map<std::string, std::string> &disk) {
    for (const auto &f : std::filesystem::recursive_directory_iterator("../user/F8001"))
      if (f.is_regular_file() && !disk.count(f.path().string())) std::filesystem::remove(f.path());
    for (const auto &[path, bytes] : disk)
      if (TempDir::Read(path) != bytes) TempDir::Write(path, bytes);
  }
  // The check list's rows as "<kind>|<contract>|<lots>", a stop's with its
  // description.
  static std::vector<std::string> CheckRows(TListView *list) {
    std::vector<std::string> rows;
    for (int i = 0; i < list->Items()->Count(); ++i) {
      TListItem *item = list->Items()->Item(i);
      std::string row = item->Caption() + "|" + item->SubItems()->Strings(0) + "|" + item->SubItems()->Strings(1);
      if (item->Caption() == "止损止盈") row += "|" + item->SubItems()->Strings(2);
      rows.push_back(row);
    }
    return rows;
  }
  int BrokerOrders() const {
    int n = 0;
    for (const std::string &line : broker_->Journal()) n += line.rfind("request <Send ID=\"2001\"", 0) == 0;
    return n;
  }

  class Feeder : public TRealDataClnt {
   public:
    bool Feed(const std::string &bytes) {
      std::memcpy(m_RecvBuf + m_nRecvCount, bytes.data(), bytes.size());
      m_nRecvCount += static_cast<int32_t>(bytes.size());
      return MakeFrame();
    }
  } feeder_;
  int quotes_ = 0;
};

TEST_F(TraxilRestart, StopsAndConditionsOutliveACloseAndAKillAndFireAfterTheCheckList) {
  StartBroker();

  // First run: nothing armed, logged in at once; the last price at 19000.
  TradingPanel *t = Start();
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->LoginStep(), 12) << t->Status();
  ASSERT_NE(Key(), 0u);
  Quote(19000, 1);
  SetStopsInTheDialog();
  StoreConditions();
  const std::map<std::string, std::string> stored = Stores();
  ASSERT_EQ(stored.at(kStopFile).size(), 8u + 2 * sizeof(StopOrder));
  StopOrder records[2];
  std::memcpy(records, stored.at(kStopFile).data() + 8, sizeof records);
  // Packed records: their fields read by value.
  const double stops[2] = {records[0].stopPrice, records[1].stopPrice};
  const uint32_t expiries[2] = {records[0].expiryDate, records[1].expiryDate};
  EXPECT_EQ(stops[0], 19100);
  EXPECT_EQ(expiries[0], 0u) << "永久";
  EXPECT_EQ(stops[1], 19200);
  EXPECT_EQ(expiries[1], 20240603u) << "当日: the trade date";
  ASSERT_EQ(stored.at(kConditionFile).size(), 6u + 5 * kConditionRecordSize);
  EXPECT_EQ(BrokerOrders(), 0);
  DestroyFrame();
  EXPECT_EQ(Stores(), stored) << "the close keeps the stores as they were";

  // Second run: logged in to the check list, then killed. Only what was on
  // the disk at the kill reaches the next run.
  t = Start();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->LoginStep(), 9);
  EXPECT_EQ(Stores(), stored);
  const std::map<std::string, std::string> atKill = Disk();
  DestroyFrame();
  PutBack(atKill);
  OrderList.Clear();
  TradeList.Clear();
  ReleaseAllPositionStops();
  PositionList.Clear();

  // Third run, the same trade day.
  t = Start();
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->LoginStep(), 9) << t->Status();
  EXPECT_EQ(frame_->AutoOrderSwitch, 0);
  EXPECT_EQ(Stores(), stored);
  EXPECT_EQ(CheckRows(t->XPListView5),
            (std::vector<std::string>{"止损止盈|al2409|1|止损: 19100.000 浮动止损: ---       止盈: ---       ",
                                      "止损止盈|al2409|1|止损: 19200.000 浮动止损: ---       止盈: ---       ", "||",
                                      "时间触发|al2409|1", "开盘触发|al2409|1", "价格触发|al2409|1",
                                      "价格触发|al2409|1"}))
      << "the parked order is not listed";
  ASSERT_EQ(ConditionOrders.GetCount(), 5) << "the parked one is kept";
  EXPECT_EQ(ConditionOrders.GetAt(4).TriggerKind, -1);
  // The condition-order page lists the parked one too, as paused or not.
  ConditionOrderPage *page = GetConditionOrderPage();
  ASSERT_NE(page, nullptr);
  page->XPTabControl4->SetTabIndex(0);
  page->XPTabControl4Change();
  EXPECT_EQ(page->XPListViewConditionOrder->Items()->Count(), 5) << "every kept order is on the page";

  t->XPButton50->Click();
  ASSERT_EQ(frame_->AutoOrderSwitch, 1);
  Quote(19000, 2);
  EXPECT_EQ(BrokerOrders(), 0) << "nothing is reached yet";
  // The price rises through the first stop and the condition's level.
  Quote(19160, 3);
  PumpUntil([this] { return BrokerOrders() >= 2; }, 5000);
  EXPECT_GE(BrokerOrders(), 2);
  const std::string tradeLog = TempDir::Read("../user/F8001/tradelog/20240603.phl");
  EXPECT_NE(tradeLog.find("\n3003|"), std::string::npos) << "the stop fired";
  EXPECT_NE(tradeLog.find("\n3010|"), std::string::npos) << "the condition fired";
  // Both as order tasks: their task-log records.
  EXPECT_NE(tradeLog.find("\n3015|"), std::string::npos);
  ASSERT_EQ(ConditionOrders.GetCount(), 4) << "the fired one left the list";
  CloseFrame();
}

}  // namespace
