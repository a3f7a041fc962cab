// The column layouts of the other trade systems: the client bill and the
// floating statement, tables whose columns are separated by blanks.
#include <cstdlib>
#include <cstring>
#include <string>

#include "tradelists/SettleRecords.h"
#include "tradelists/SettleStatements.h"
#include "tradelists/SettleStore.h"
#include "tradelists/StatementText.h"
#include "tradelists/StatementWords.h"

using namespace statement_words;

namespace {

// Lines come from StatementLines already trimmed, so a row has no separator in front: "20240105
// ab  12" gives "20240105|ab|12". A column left empty vanishes in the run of blanks and the later
// values move one place left, so each template must name just the columns that are present.
std::string Row(const std::string &line) { return BlanksToSeparator('|', line); }

bool StartsWithAny(const std::string &line, std::initializer_list<const char *> words) {
  for (const char *word : words)
    if (StartsWith(line, word)) return true;
  return false;
}

// "资产帐号": the first after the code header ends it, any other announces
// the account line.
void AssetAccountLine(StatementSections &state) {
  if (!state.AccountHeaderSeen) state.AccountLineNext = true;
  else state.AccountHeaderSeen = false;
}

}  // namespace

// ParseStatement comes here for every trade system number other than 0 and 1. The path goes along
// with the text because ParsePipeText may have to read the same file again in the floating layout.
// When the file can't be read, no list is cleared here.
void SettleStatements::ParseStatementPipe(const char *path) {
  std::string bytes;
  if (ReadStatementFile(path, bytes)) ParsePipeText(bytes, path);
}

void SettleStatements::ParseFuturesBill(const char *path) {
  std::string bytes;
  if (ReadStatementFile(path, bytes)) ParseFuturesBillText(bytes);
}

// The position lists are cleared because they show one statement at a time; trades, closes, fees
// and cash movements are added to, so a walk over several days collects them. Lines pass a chain
// of tests in which a title opens a section and a total line, or for the funds the one row of
// values, closes it.
void SettleStatements::ParsePipeText(const std::string &bytes, const char *path) {
  SettleRecordLists &lists = SettleLists();
  StatementSections &state = BeginStatement();
  // Stays empty until the account line is read, and every record and equity point below copies it,
  // so that line has to come before the sections. It holds 9 bytes and the terminator, enough for
  // a text like "20240105".
  char date[10] = {};
  double floatingSum = 0, closeSum = 0;
  bool amountColumn = false, transferNoColumn = false, noExchange = false;
  lists.ChiCangMingXiJsd.Clear();
  lists.ChiCangYingKui.Clear();
  StatementLines lines(bytes, true);
  for (std::string line; lines.Next(line);) {
    // The title marks the other layout, so the file is read afresh by ParseFuturesBill. Returning
    // at once also passes over the two totals after the loop, which ParseFuturesBillText fills in
    // its own way.
    if (StartsWith(line, kFloatingTitle)) {
      ParseFuturesBill(path);
      return;
    }
    if (StartsWith(line, kBillCodeHeader)) {
      state.AccountHeaderSeen = true;
      continue;
    }
    if (StartsWith(line, kAssetAccount)) {
      AssetAccountLine(state);
      continue;
    }
    if (state.AccountLineNext) {
      // A rule between the heading and the account values leaves the flag set, so the next line is
      // tried instead.
      if (StartsWith(line, "-")) continue;
      ScanTemplate(Row(line), "%[^|]|%[^|]|%[^|]|%s",
                   {TextField(CustomerNo), TextField(CustomerName), TextField(date), SkippedText()});
      state.AccountLineNext = false;
    }
    if (StartsWith(line, kBillFunds)) {
      state.InFundsSection = true;
      continue;
    }
    if (state.InFundsSection) {
      if (StartsWithAny(line, {"-", kOpeningEquity, kOpeningBalance, kPreviousEquity, kHeavyRule})) continue;
      std::string row = Row(line);
      // A "%" after a number would not match the "|" of the template: "12.5%|300" would stop after
      // 12.5 and leave the rest at 0. Just the first one in the row is removed.
      const size_t percent = row.find('%');
      if (percent != std::string::npos) row.erase(percent, 1);
      double v[11] = {};
      ScanTemplate(row, "%lf|%lf|%lf|%lf|%lf|%lf|%lf|%lf|%lf|%lf|%lf",
                   {DoubleField(v[0]), DoubleField(v[1]), DoubleField(v[2]), DoubleField(v[3]), DoubleField(v[4]),
                    DoubleField(v[5]), DoubleField(v[6]), DoubleField(v[7]), DoubleField(v[8]), DoubleField(v[9])});
      // Money in and money out stay separate entries of opposite sign: 5000 in and 2000 out add
      // 5000 and -2000, not 3000. Zero amounts add nothing.
      if (v[1] > 0) lists.ChuRuJin.Add(v[1]);
      if (v[2] > 0) lists.ChuRuJin.Add(-v[2]);
      lists.ShouXuFei.Add(v[3]);
      SetOnly(lists.BaoZhengJin, v[8]);
      SetOnly(lists.KeYongZiJin, v[6]);
      // The opening equity is taken from the first statement alone; after that each day adds its
      // closing equity, which serves as the opening of the next. Days going 100 to 110 and 110 to
      // 120 leave 100, 110, 120 in PriceBegin. The count must be tested before the closing value
      // is added, or the first opening would be lost.
      if (lists.PriceBegin.GetCount() == 0) lists.PriceBegin.Add(EquityPoint(date, v[0]));
      SetOnly(lists.PriceEnd, EquityPoint(date, v[5]));
      lists.PriceBegin.Add(EquityPoint(date, v[5]));
      // One row of values is all the funds section holds, so it closes itself without waiting for
      // a total line.
      state.InFundsSection = false;
    }
    // An open section takes the line before the later titles are looked for.
    if (state.InTradesSection) {
      if (StartsWith(line, kBillTotal)) {
        state.InTradesSection = false;
      } else if (StartsWithAny(line, {"-", kHeavyRule})) {
      } else if (StartsWith(line, kBillDealDate)) {
        // The column heading comes before the rows and picks their template. Read by the template
        // without the amount, a row that has one would put the amount into OpenClose, then fail to
        // read the open/close word as the fee and leave Fee at 0.
        amountColumn = Contains(line, kBillAmount);
      } else {
        // Zeroed first, because ScanTemplate leaves every field after a mismatch as it was.
        settle::ChengJiaoJiLu r{};
        PutText(r.StatementDate, date);
        if (amountColumn)
          ScanTemplate(Row(line), "%[^|]|%[^|]|%[^|]|%[^|]|%[^|]|%lf|%d|%lf|%[^|]|%lf",
                       {TextField(r.DealDate), TextField(r.Exchange), TextField(r.Contract), TextField(r.DealNo),
                        TextField(r.BuySell), DoubleField(r.DealPrice), IntField(r.DealVolume),
                        DoubleField(r.DealAmount), TextField(r.OpenClose), DoubleField(r.Fee)});
        else
          ScanTemplate(Row(line), "%[^|]|%[^|]|%[^|]|%[^|]|%[^|]|%lf|%d|%[^|]|%lf",
                       {TextField(r.DealDate), TextField(r.Exchange), TextField(r.Contract), TextField(r.DealNo),
                        TextField(r.BuySell), DoubleField(r.DealPrice), IntField(r.DealVolume),
                        TextField(r.OpenClose), DoubleField(r.Fee)});
        lists.ChengJiaoJiLu.Add(r);
      }
    } else if (Contains(line, kBillTrades)) {
      state.InTradesSection = true;
    } else if (state.InClosesSection) {
      if (StartsWith(line, kBillTotal)) {
        state.InClosesSection = false;
      } else if (StartsWithAny(line, {"-", kHeavyRule})) {
      } else if (StartsWith(line, kBillTransferDate)) {
        // As with the trades, the heading tells whether rows carry the extra column, here the
        // transfer number before BuySell.
        transferNoColumn = Contains(line, kBillTransferNo);
      } else {
        settle::PingCangMingXi r{};
        PutText(r.StatementDate, date);
        if (transferNoColumn)
          ScanTemplate(Row(line), "%[^|]|%[^|]|%[^|]|%[^|]|%[^|]|%lf|%lf|%d|%lf|%lf|%[^|]|%[^|]",
                       {TextField(r.CloseDate), TextField(r.Exchange), TextField(r.Contract), TextField(r.TransferNo),
                        TextField(r.BuySell), DoubleField(r.ClosePrice), DoubleField(r.OpenPrice),
                        IntField(r.CloseVolume), DoubleField(r.PreSettlementPrice), DoubleField(r.CloseProfit),
                        SkippedText(), TextField(r.OpenDate)});
        else
          ScanTemplate(Row(line), "%[^|]|%[^|]|%[^|]|%[^|]|%lf|%lf|%d|%lf|%lf|%[^|]|%[^|]",
                       {TextField(r.CloseDate), TextField(r.Exchange), TextField(r.Contract), TextField(r.BuySell),
                        DoubleField(r.ClosePrice), DoubleField(r.OpenPrice), IntField(r.CloseVolume),
                        DoubleField(r.PreSettlementPrice), DoubleField(r.CloseProfit), SkippedText(),
                        TextField(r.OpenDate)});
        // The close profit is summed from the rows; the total line only ends the section.
        closeSum += r.CloseProfit;
        lists.PingCangMingXi.Add(r);
      }
    } else if (Contains(line, kBillCloses)) {
      state.InClosesSection = true;
    } else if (state.InPositionsSection) {
      if (StartsWith(line, kBillTotal)) {
        state.InPositionsSection = false;
      } else if (StartsWithAny(line, {"-", kBillDealNo, kHeavyRule})) {
      } else if (StartsWith(line, kBillProduct)) {
        // A heading that begins with the product means rows start with the contract and have no
        // exchange before it. The longer template would skip the contract, store the buy volume as
        // its text and stop at the decimal point of the price read as an integer. Once set, it
        // holds for the rest of the statement.
        noExchange = true;
      } else {
        settle::ChiCangMingXiJsd r{};
        PutText(r.StatementDate, date);
        // SkippedText works for text conversions only; "%lf" writes through its pointer without a
        // null test, so a number that is not wanted still needs a variable.
        double unused = 0;
        if (noExchange)
          ScanTemplate(Row(line), "%[^|]|%d|%lf|%d|%lf|%lf|%lf|%lf|%lf",
                       {TextField(r.Contract), IntField(r.BuyVolume), DoubleField(r.BuyAvgPrice),
                        IntField(r.SellVolume), DoubleField(r.SellAvgPrice), DoubleField(r.SettlementPrice),
                        DoubleField(unused), DoubleField(r.PositionProfit), DoubleField(r.Margin)});
        else
          ScanTemplate(Row(line), "%[^|]|%[^|]|%d|%lf|%d|%lf|%lf|%lf|%lf|%lf",
                       {SkippedText(), TextField(r.Contract), IntField(r.BuyVolume), DoubleField(r.BuyAvgPrice),
                        IntField(r.SellVolume), DoubleField(r.SellAvgPrice), DoubleField(r.SettlementPrice),
                        DoubleField(unused), DoubleField(r.PositionProfit), DoubleField(r.Margin)});
        floatingSum += r.PositionProfit;
        lists.ChiCangMingXiJsd.Add(r);
      }
    } else if (Contains(line, kBillPositions)) {
      state.InPositionsSection = true;
    }
  }
  // The floating profit replaces the former value, while the close profit is added as one entry
  // per statement, 0 when there were no closes.
  SetOnly(lists.ChiCangYingKui, floatingSum);
  lists.PingCangYingKui.Add(closeSum);
}

// Unlike ParsePipeText this is one else-if chain, so a line is used by a single branch, and the
// funds are found by their labels instead of by column. Positions are again those of the latest
// statement only.
void SettleStatements::ParseFuturesBillText(const std::string &bytes) {
  SettleRecordLists &lists = SettleLists();
  lists.ChiCangMingXiJsd.Clear();
  // The zero must be there before the loop, as the position rows are added on to it; a statement
  // without positions keeps 0.
  SetOnly(lists.ChiCangYingKui, 0.0);
  StatementSections &state = BeginStatement();
  char date[10] = {};
  StatementLines lines(bytes, true);
  for (std::string line; lines.Next(line);) {
    if (StartsWith(line, kFbCodeHeader)) {
      state.AccountHeaderSeen = true;
    } else if (StartsWith(line, kAssetAccount)) {
      AssetAccountLine(state);
    } else if (state.AccountLineNext) {
      if (StartsWith(line, "-")) continue;
      ScanTemplate(Row(line), "%[^|]|%[^|]|%[^|]|%s",
                   {TextField(CustomerNo), TextField(CustomerName), TextField(date), SkippedText()});
      state.AccountLineNext = false;
    } else if (StartsWith(line, kFbFunds)) {
      state.InFundsSection = true;
    } else if (state.InFundsSection) {
      // The heavy rule is passed over and the section stays open; a line starting with "-" closes
      // it.
      if (StartsWith(line, kHeavyRule)) continue;
      if (StartsWith(line, "-")) {
        state.InFundsSection = false;
        continue;
      }
      // Finds the label anywhere in the line and reads the number after it, past leading blanks
      // and up to the first character that can't belong to it, so one line may hold several
      // labelled values. Without the label, value keeps what an earlier call stored, so each use
      // below must test the result first.
      auto number = [&line](const char *label, double &value) {
        const size_t at = line.find(label);
        if (at == std::string::npos) return false;
        value = std::atof(line.c_str() + at + std::strlen(label));
        return true;
      };
      double v = 0;
      // The previous funds must be met before the end equity, which also adds to PriceBegin and
      // would make the count nonzero.
      if (number(kFbPreviousFunds, v) && lists.PriceBegin.GetCount() == 0)
        lists.PriceBegin.Add(EquityPoint(date, v));
      if (number(kFbEndEquity, v)) {
        SetOnly(lists.PriceEnd, EquityPoint(date, v));
        lists.PriceBegin.Add(EquityPoint(date, v));
      }
      // Any nonzero amount counts here, negative ones too: a withdrawal of -300 is added as 300.
      if (number(kFbDeposit, v) && v != 0) lists.ChuRuJin.Add(v);
      if (number(kFbWithdrawal, v) && v != 0) lists.ChuRuJin.Add(-v);
      if (number(kFbFee, v)) lists.ShouXuFei.Add(v);
      if (number(kFbMargin, v)) SetOnly(lists.BaoZhengJin, v);
      // The close profit comes from the funds section, so the close rows further down are stored
      // but not summed; adding them as well would count it twice.
      if (number(kFbCloseProfit, v)) lists.PingCangYingKui.Add(v);
      if (number(kFbAvailable, v)) SetOnly(lists.KeYongZiJin, v);
    } else if (state.InTradesSection) {
      // A line starting with "0" ends the section here, not kBillTotal. Rows begin with their
      // date, as in "20240105", and are not caught by it.
      if (StartsWith(line, "0")) {
        state.InTradesSection = false;
      } else if (!StartsWithAny(line, {"-", kBillDealDate, kHeavyRule})) {
        settle::ChengJiaoJiLu r{};
        PutText(r.StatementDate, date);
        ScanTemplate(Row(line), "%[^|]|%[^|]|%[^|]|%[^|]|%[^|]|%[^|]|%lf|%d|%lf|%[^|]|%lf",
                     {TextField(r.DealDate), TextField(r.Exchange), TextField(r.Contract), TextField(r.DealNo),
                      TextField(r.BuySell), SkippedText(), DoubleField(r.DealPrice), IntField(r.DealVolume),
                      DoubleField(r.DealAmount), TextField(r.OpenClose), DoubleField(r.Fee)});
        lists.ChengJiaoJiLu.Add(r);
      }
    } else if (Contains(line, kFbTrades)) {
      state.InTradesSection = true;
    } else if (state.InClosesSection) {
      if (StartsWith(line, "0")) {
        state.InClosesSection = false;
      } else if (!StartsWithAny(line, {"-", kBillTransferDate, kHeavyRule})) {
        settle::PingCangMingXi r{};
        PutText(r.StatementDate, date);
        // The template ends at the close profit, so columns after it are ignored and OpenDate
        // stays empty.
        ScanTemplate(Row(line), "%[^|]|%[^|]|%[^|]|%[^|]|%[^|]|%lf|%lf|%d|%lf|%lf",
                     {TextField(r.CloseDate), TextField(r.Exchange), TextField(r.Contract), TextField(r.TransferNo),
                      TextField(r.BuySell), DoubleField(r.ClosePrice), DoubleField(r.OpenPrice),
                      IntField(r.CloseVolume), DoubleField(r.PreSettlementPrice), DoubleField(r.CloseProfit)});
        lists.PingCangMingXi.Add(r);
      }
    } else if (Contains(line, kBillCloses)) {
      state.InClosesSection = true;
    } else if (state.InPositionsSection) {
      if (StartsWith(line, kBillTotal)) {
        state.InPositionsSection = false;
      } else if (!StartsWithAny(line, {"-", kBillDealNo, kHeavyRule})) {
        settle::ChiCangMingXiJsd r{};
        PutText(r.StatementDate, date);
        double unused = 0;
        ScanTemplate(Row(line), "%[^|]|%[^|]|%d|%lf|%d|%lf|%lf|%lf|%lf|%lf",
                     {SkippedText(), TextField(r.Contract), IntField(r.BuyVolume), DoubleField(r.BuyAvgPrice),
                      IntField(r.SellVolume), DoubleField(r.SellAvgPrice), DoubleField(r.SettlementPrice),
                      DoubleField(unused), DoubleField(r.PositionProfit), DoubleField(r.Margin)});
        lists.ChiCangMingXiJsd.Add(r);
        // Starting from the 0 set above, rows of 120 and -50 give 70.
        AddToOnly(lists.ChiCangYingKui, r.PositionProfit);
      }
    } else if (Contains(line, kBillPositions)) {
      state.InPositionsSection = true;
    }
  }
}
