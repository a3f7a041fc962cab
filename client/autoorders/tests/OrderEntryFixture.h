// The order panels logged in over the test plug-in: the trading panel of
// the trade-event fixture with the order entry's rules installed and the
// manual placement behind its buttons, a contract table of a1405 (DCE),
// IF2406 (CFFEX) and c2409 (DCE) over the market's three instruments, the
// day's trade log open, and the OrderInsert lines of the plug-in's journal.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "autoorders/ManualOrder.h"
#include "autoorders/TradeLog.h"
#include "foundation/FencedHeap.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "platform/win/WinMessageBox.h"
#include "tradelists/OrderEntry.h"
#include "trading/ContractTable.h"
#include "trading/TradeCommon.h"
#include "trading/TradeEvents.h"
#include "trading/TradeLists.h"
#include "trading/TradingPrefs.h"
#include "trading/tests/TradeEventFixture.h"

namespace autoorders_test {

using platform::testing::TempDir;

// Lets a test press the order panels' controls and read the outcome at the far end: the orders in
// the plug-in's journal, the day's log and the message boxes. SetUp logs in, installs the contract
// table, opens the log and then attaches an OrderEntry whose hooks lead to the real manual
// placement and to the selections held here. Choose and AddPosition prepare the input, while
// Inserts, Logged and BoxTexts read the results. Preferences, entry mode and shortcuts are globals
// that TearDown puts back.
class OrderEntryFixture : public trading_test::TradeEventFixture {
 protected:
  void SetUp() override {
    TradeEventFixture::SetUp();
    LogIn();
    const char *ids[] = {"a1405", "IF2406", "c2409"};
    const char *exchanges[] = {"DCE", "CFFEX", "DCE"};
    auto *table = static_cast<CContractInfo *>(MemAlloc(3 * sizeof(CContractInfo)));
    std::memset(static_cast<void *>(table), 0, 3 * sizeof(CContractInfo));
    for (int i = 0; i < 3; ++i) {
      std::strcpy(table[i].ContractId, ids[i]);
      std::strcpy(table[i].ExchangeId, exchanges[i]);
      table[i].VolumeMultiple = 10;
      table[i].DefaultVolume = 1;
      table[i].DefaultHedge = -1;
      table[i].PriceTick = 1;
      // The key is the packed pointer of stock record i, so table, stock info and quotes share one
      // index: 0 is a1405, 1 is IF2406, 2 is c2409.
      table[i].Key = static_cast<uint32_t>(STKPTR(&MarketDataList[0]->stockInfo[i]));
      MarketDataList[0]->stockInfo[i].decimals = 2;
      // Raw prices are hundredths: 351200 in a quote means 3512.00.
      MarketDataList[0]->stockInfo[i].priceScale = 100;
    }
    InstallContractTable(table, 3);
    RebuildContractNames();
    Prefs = TradingPrefs{};
    HedgeCharacter = '1';
    ::OrderEntryMode = 0;
    LastTypedVolume = 1;
    // A failure here leaves SetUp with entry_ still null, which the reset in TearDown tolerates.
    ASSERT_EQ(::OpenTradeLog("8001", 20240603), 1);
    entry_ = std::make_unique<OrderEntry>(*panel_);
    entry_->Hooks.placeManualOrder = [this](bool buy, char offset, int32_t volume) {
      return PlaceManualOrder(*panel_, nullptr, buy, offset, volume);
    };
    // Both selection hooks read the members when called, so a test can change the selection after
    // SetUp.
    entry_->Hooks.selectedPosition = [this] { return selectedPosition_; };
    entry_->Hooks.selectedOrder = [this] { return selectedOrder_; };
    entry_->Attach();
    panel_->ComboBoxOffset->Items()->Clear();
    // Tests select by position, so the order counts: index 0 is the opening word.
    for (const char *word : {"订立", "转今", "转让", "转昨", "转今优先", "自动"}) panel_->ComboBoxOffset->Items()->Add(word);
    panel_->ComboBoxOffset->SetItemIndex(0);
    panel_->ComboBoxPriceType->SetItemIndex(0);
    // Drops boxes shown during the set-up, so a test sees just its own.
    platform::HeadlessMessageBoxes().Clear();
  }
  void TearDown() override {
    // The entry works on panel_, so it goes before the base class takes the panel down.
    entry_.reset();
    ::CloseTradeLog();
    ::OrderEntryMode = 0;
    OrderShortcuts.Clear();
    Prefs = TradingPrefs{};
    TradeEventFixture::TearDown();
  }

  CContractInfo &Entry(int i) { return ContractTable[i]; }
  STKINFO &Info(int i) { return MarketDataList[0]->stockInfo[i]; }
  STKREAL &Quote(int i) { return MarketDataList[0]->realData[i]; }
  // The standard panel on contract i with that price text.
  void Choose(int i, const std::string &price = "") {
    panel_->ComboBox1001->SetText(Entry(i).ContractId);
    // Sets the instrument directly, so the box's exit handler need not run first.
    panel_->OrderContract = STKPTR(Entry(i).Key);
    panel_->XPEdit1002->SetText(price);
  }
  // Returns what PositionList.Add gives, which tests pass to GetAt. The free volume is volume less
  // frozen: 5 with 2 frozen leaves 3.
  static int32_t AddPosition(const char *contract, char direction, int32_t volume, int32_t frozen, char dateKind = 0,
                             char hedge = '1') {
    InvestorPosition_Lite row{};
    std::strcpy(row.ContractId, contract);
    row.Direction = direction;
    row.HedgeFlag = hedge;
    row.DateKind = dateKind;
    row.Volume = volume;
    row.FrozenVolume = frozen;
    return PositionList.Add(row);
  }
  // The plug-in's OrderInsert lines, without the prefix.
  std::vector<std::string> Inserts() const {
    std::vector<std::string> out;
    for (const std::string &line : Journal()) {
      const size_t at = line.find("OrderInsert ");
      // Skips the 12 characters of the search text, its trailing blank included.
      if (at != std::string::npos) out.push_back(line.substr(at + 12));
    }
    return out;
  }
  // Hands the plug-in the result and error text for OrderInsert; the split test uses result 1 as a
  // refusal.
  static void Script(int32_t result, const char *error) {
    Export<int32_t (*)(const char *, int32_t, const char *, const char *)>("TestTraderScript")("OrderInsert", result,
                                                                                              nullptr, error);
  }
  // The records of the day's log, "<code>|<text>" each.
  static std::vector<std::string> Log() {
    std::vector<std::string> lines;
    std::string text = TempDir::Read("../user/8001/tradelog/20240603.phl"), line;
    for (char c : text) {
      // A line counts only once its newline is read, so text after the last newline is left out.
      if (c == '\n') lines.push_back(line), line.clear();
      else line += c;
    }
    return lines;
  }
  // Matches part of a line, so the caller can leave out the leading code and trailing fields.
  static bool Logged(const std::string &record) {
    for (const std::string &l : Log())
      if (l.find(record) != std::string::npos) return true;
    return false;
  }
  static std::vector<std::string> BoxTexts() {
    std::vector<std::string> out;
    for (const auto &b : Boxes()) out.push_back(b.caption + ": " + b.text);
    return out;
  }

  std::unique_ptr<OrderEntry> entry_;
  // Null means nothing is selected. Otherwise it points at a row of PositionList and must be
  // dropped when that list is cleared.
  const InvestorPosition_Lite *selectedPosition_ = nullptr;
  const CVexoOrderField *selectedOrder_ = nullptr;
};

}  // namespace autoorders_test
