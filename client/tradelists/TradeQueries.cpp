// The query page's "查询" (the kind by the selected tab's [chaxun] item, the
// dates checked, the shared interval), the margin-centre statement, and the
// openable volume of the order panel's contract with its own interval per
// contract.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/CommonCalculator.h"
#include "foundation/PackedDateTime.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "platform/win/windows.h"
#include "tradelists/SettleQuery.h"
#include "tradelists/TradingAreaCommands.h"
#include "trading/TradeCommon.h"
#include "trading/TradeLists.h"
#include "trading/TraderApi.h"
#include "trading/TradingPrefs.h"

namespace {

// A missing label is accepted and the text dropped, so callers need not test for one.
void Status(TLabel *label, const std::string &text, TColor color) {
  if (!label) return;
  label->Font()->SetColor(color);
  label->SetCaption(text);
}

// The format must take exactly one 32-bit integer. Text beyond 255 bytes is cut off.
std::string Printed(const char *format, int32_t value) {
  char text[256];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Counts bytes, not characters, so a cut can fall inside a two-byte character.
std::string Cut(const std::string &text, size_t most) { return text.substr(0, most); }

// "YYYYMMDD" as a number, 0 when it is none.
long DateNumber(const std::string &text) { return std::strtol(text.c_str(), nullptr, 10); }

}  // namespace

bool AnyExchangeOpen() {
  for (uint16_t id : {2000, 2001, 2100, 2200, 2300}) {
    const uint8_t index = GetMarketIndex(id);
    // 255 means the market is not in the table; it is skipped, and so is one without data. The
    // first market that is trading settles the answer.
    if (index == 255) continue;
    if (TMarketData *market = GetMarketData(index); market && market->IsTradingNow()) return true;
  }
  return false;
}

// Turns the selected tab's caption into a query kind, sends one request to the plug-in and reports
// in the status label. A return of zero shows the running text; anything else shows the failure
// with its code.
void TradingAreaCommands::XPButton27Click() {
  if (!Query) return;
  TLabel *status = Query->Label22;
  if (!IntervalPassed(LastQueryTick)) {
    Status(status, Printed("为减轻对服务器的压力，两次查询之间应间隔 %u 秒。", p_.QueryInterval / 1000), clRed);
    return;
  }
  // The interval starts before the checks below, so a query refused for its dates or for an open
  // exchange also uses it up.
  LastQueryTick = Now();
  TTabControl *tabs = Query->XPTabControl2;
  const int tab = tabs->TabIndex();
  // No selected tab or an index past the end gives an empty caption, which leads to kind -1 and no
  // request.
  const std::string caption = tab >= 0 && tab < tabs->Tabs()->Count() ? tabs->Tabs()->Strings(tab) : std::string();
  Query->XPMemo3->SetText("");
  const int kind = caption.empty() ? -1 : QueryPageOfCaption(caption);
  std::string start = Cut(Query->XPEdit3->Text(), 15), end = Cut(Query->XPEdit11->Text(), 15);
  // The history kinds: refused while an exchange trades, the range checked,
  // a date past the trade date replaced by it.
  auto refusedWhileOpen = [&](const char *text) {
    // Without the hook installed the query is not refused.
    if (!Link.anyExchangeOpen || !Link.anyExchangeOpen()) return false;
    Status(status, text, clRed);
    return true;
  };
  auto endBeforeStart = [&] {
    // YYYYMMDD numbers sort like dates, so equal days pass. An empty field counts as 0: an empty
    // end with a filled start is refused, while two empty fields go through.
    if (DateNumber(end) >= DateNumber(start)) return false;
    Status(status, "查询失败，起始日期应小于等于结束日期。", clRed);
    return true;
  };
  // A plug-in that lacks the entry point gives -1, so the user sees a failure instead of a running
  // text that would never be followed by an answer.
  int32_t result = 0;
  const char *failure = nullptr, *running = nullptr;
  switch (kind) {
    case 0:
      result = TraderApi.QueryTradingAccount ? TraderApi.QueryTradingAccount(start.c_str(), 0) : -1;
      failure = "查询资金状况失败 (%i) ", running = "正在查询资金状况...";
      break;
    case 1: {
      // Emptied before the request so that items from an earlier query do not stand beside the new
      // answer.
      Query->XPComboBoxSettle->Items()->Clear();
      const int daily = Query->XPRadioButton6->Checked() ? 1 : 2;
      result = TraderApi.QuerySettlementInfo ? TraderApi.QuerySettlementInfo(end.c_str(), daily, 0) : -1;
      failure = "查询结算单失败 (%i) ", running = "正在查询结算单...";
      break;
    }
    case 2:
      result = TraderApi.QueryInvestorPositionDetail ? TraderApi.QueryInvestorPositionDetail() : -1;
      failure = "查询持仓明细失败 (%i) ", running = "正在查询持仓明细...";
      break;
    case 3: {
      if (refusedWhileOpen("交易时段内不允许查询历史成交。") || endBeforeStart()) return;
      char date[16] = {};
      if (TraderApi.GetTradeDate) TraderApi.GetTradeDate(date);
      // Forces an end to the text even if the plug-in filled all 16 bytes. Without a trade date
      // the number is 0 and the dates stay as typed.
      date[15] = '\0';
      const long today = DateNumber(date);
      if (today > 0) {
        // The assignment inside the call changes both the edit field and the value sent. With
        // trade date 20200115, a start of 20200110 stays and an end of 20200120 becomes 20200115.
        if (DateNumber(start) > today) Query->XPEdit3->SetText(start = date);
        if (DateNumber(end) > today) Query->XPEdit11->SetText(end = date);
      }
      result = TraderApi.QueryTrade ? TraderApi.QueryTrade(start.c_str(), end.c_str(), 0) : -1;
      failure = "查询历史成交失败 (%i) ", running = "正在查询历史成交...";
      break;
    }
    case 4:
      if (refusedWhileOpen("交易时段内不允许查询交易统计。") || endBeforeStart()) return;
      result = TraderApi.QueryTradeStatistics ? TraderApi.QueryTradeStatistics(start.c_str(), end.c_str()) : -1;
      failure = "查询交易统计失败 (%i) ", running = "正在查询交易统计...";
      break;
    case 5:
      if (endBeforeStart()) return;
      result = TraderApi.QueryMoneyHistory ? TraderApi.QueryMoneyHistory(start.c_str(), end.c_str()) : -1;
      failure = "查询出入金失败 (%i) ", running = "正在查询出入金...";
      break;
    default: return;  // the password tab and unknown captions ask nothing
  }
  if (result != 0) Status(status, Printed(failure, result), clRed);
  else Status(status, running, clBlue);
}

// Success shows nothing; only a refused request reaches the status label.
void TradingAreaCommands::XPButtonCFMMCClick() {
  if (!TraderApi.QueryCFMMC) return;
  const int32_t result = TraderApi.QueryCFMMC();
  if (result != 0 && Query) Status(Query->Label22, Printed("查监控中心结算单失败 (%i)", result), clRed);
}

// Works out contract and price from the panel of the current entry mode, then asks the plug-in how
// much can be opened. Mode 0 reports in Label1005, mode 1 in message boxes. Other modes skip the
// lookup and send the blank request.
void TradingAreaCommands::RequestMaxVolume(TObject *sender, char direction) {
  if (!p_.XPButtonMaxVolume || !p_.XPButtonMaxVolume->Enabled()) return;
  const int mode = ::OrderEntryMode;
  const bool wxbxg = IsWxbxgSystem;
  std::string contract;
  double price = 0;
  const CContractInfo *entry = nullptr;
  if (mode == 0 || mode == 1) {
    if (mode == 0) {
      // The open word is the offset list's first item ("OffsetFlagList").
      auto *offset = dynamic_cast<TComboBox *>(p_.ComboBox1002);
      // Any other offset item ends here without a message, since only opening has an openable
      // volume.
      if (!offset || offset->ItemIndex() != 0) return;
      contract = p_.ComboBox1001->Text();
    } else {
      contract = p_.ComboBox1->Text();
    }
    if (contract.empty()) return;
    // The same contract again within the interval: the interval text.
    if (sender) {
      // Applies to the same contract, compared without regard to case over 31 bytes; a different
      // contract may be asked for at once. A null sender skips this test and leaves the stored
      // tick and contract unchanged.
      const bool again = LastVolumeTick != 0 && !IntervalPassed(LastVolumeTick) &&
                         strcasecmp(Cut(contract, 31).c_str(), LastVolumeContract.c_str()) == 0;
      if (again) {
        const unsigned seconds = static_cast<unsigned>(p_.QueryInterval / 1000);
        if (mode == 0) {
          Status(p_.Label1005, Printed("两次查询之间应间隔 %u 秒。", seconds), clRed);
        } else {
          MessageBoxA(nullptr, Printed("为减轻对交易服务器的压力，两次查询之间应间隔 %u 秒。  ", seconds).c_str(),
                      "提示", MB_ICONWARNING);
          p_.ClickOrderPanel();
        }
        return;
      }
      // Recorded before the contract and price are checked, so a request that fails those checks
      // still starts the interval.
      LastVolumeTick = Now();
      LastVolumeContract = Cut(contract, 31);
    }
    entry = FindContractInfo(Cut(contract, 31).c_str());
    if (!entry) return;
    // A market-price order skips the price field and sends 0 as the price.
    const bool market = mode == 0 ? p_.ComboBox1005->Text() == "市价" : p_.ComboBox5->Text() == "3.市价";
    if (!market) {
      const std::string typed = (mode == 0 ? p_.XPEdit1002 : p_.XPEdit2)->Text();
      char *stop = nullptr;
      price = std::strtod(typed.c_str(), &stop);
      // A field that does not start with a number, a NaN, a value of 0.0001 or less and one above
      // 1e12 all go on to be read as a word. Text after a valid number is ignored: "3500x" gives
      // 3500.
      if (stop == typed.c_str() || !(price > 0.0001) || price > 1e12) {
        // The word in the field's first three characters picks the quote price.
        price = 0;
        const STKPTR key(entry->Key);
        // Market and index are both checked against what is loaded before the quote arrays are
        // read; a failed check leaves the price 0 and ends in the message below.
        TMarketData *data = key.market < MarketCount ? MarketDataList[key.market] : nullptr;
        if (data && key.index < data->loadedCount) {
          const STKREAL &real = data->realData[key.index];
          const STKINFO &info = data->stockInfo[key.index];
          const std::string word = typed.substr(0, 6);  // three characters of two bytes
          int32_t value = 0;
          // Direction '0' takes the ask as the opposite price and the bid as the queueing price;
          // other directions swap them. With bid 3499 and ask 3500, "对手价" gives 3500 and "挂单价"
          // 3499 for '0'.
          if (word == "对手价") value = direction == '0' ? real.ask[0].price : real.bid[0].price;
          else if (word == "挂单价") value = direction == '0' ? real.bid[0].price : real.ask[0].price;
          else if (word == "最新价") value = real.last;
          else if (word == "涨停价") value = real.limitUp;
          else if (word == "跌停价") value = real.limitDown;
          value = CommonCalculator::ValidOrZero(value);
          // The fallback also covers a word that matched none of the above, because value is still
          // 0 then.
          if (value == 0 && Prefs.UseLastClose) value = CommonCalculator::ValidOrZero(real.preClose);
          // Quotes are scaled integers: 350050 with scale 100 gives 3500.5. A scale of 0 is taken
          // as 1 to avoid dividing by zero.
          price = value / static_cast<double>(info.priceScale ? info.priceScale : 1);
        }
        if (price == 0) {
          if (mode == 0) {
            Status(p_.Label1005, "请填入正确的价格。", clRed);
          } else {
            MessageBoxA(nullptr, "请填入正确的价格。  ", "提示", MB_ICONWARNING);
            p_.ClickOrderPanel();
          }
          return;
        }
      }
    }
  }
  if (!TraderApi.QueryMaxOrderVolume) return;
  int32_t result;
  // Without a contract, or on a wxbxg system, the request carries empty codes and zeros; the price
  // worked out above is not used.
  if (wxbxg || !entry) {
    result = TraderApi.QueryMaxOrderVolume("", "", 0, 0, 0, 0);
  } else {
    TComboBox *hedgeBox = mode == 1 ? p_.ComboBoxHedge : p_.ComboBoxHedge2;
    // A missing box or any other text counts as speculation.
    const char hedge = hedgeBox && hedgeBox->Text() == "保值" ? trader::kHedge : trader::kSpeculation;
    result = TraderApi.QueryMaxOrderVolume(entry->ContractId, entry->ExchangeId, price, direction, '0', hedge);
  }
  if (mode == 0) {
    if (result != 0) {
      Status(p_.Label1005, Printed("查询可开数量失败 (%i) ", result), clRed);
      p_.Label1005->SetVisible(true);
    } else if (direction == '0') {
      // Shown for direction '0' alone; a successful request for the other direction leaves the
      // label as it was. Mode 1 says nothing on success.
      Status(p_.Label1005, "正在查询可开数量...", clBlue);
    }
  } else if (mode == 1 && result != 0) {
    MessageBoxA(nullptr, Printed("查询可开数量失败(%i)。  ", result).c_str(), "提示", MB_ICONWARNING);
    p_.ClickTradeArea();
  }
}

// Enables the buttons that exist before asking, so they stay enabled even if the request is
// refused or returns early.
void TradingAreaCommands::XPButton39Click(TObject *sender) {
  for (TWinControl *b : {p_.XPButton33, p_.XPButton34, p_.XPButton37, p_.XPButton32, p_.XPButton2, p_.XPButton35})
    if (b) b->SetEnabled(true);
  RequestMaxVolume(sender, '0');
}

void TradingAreaCommands::ComboBox5Change() {
  // The item text must stay the same as the one RequestMaxVolume compares in mode 1; if one
  // changes alone, the field and the price sent no longer agree.
  p_.XPEdit2->SetEnabled(p_.ComboBox5->Text() != "3.市价");
  p_.FillOrderPrice(STKPTR(255, 255, 0xFFFF), nullptr);
}
