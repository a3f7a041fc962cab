// The two statement layouts whose headers are a name, a colon and a value:
// the full-width colon (trade system 0) and the ASCII colon (trade system 1).
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tradelists/SettleRecords.h"
#include "tradelists/SettleStatements.h"
#include "tradelists/SettleStore.h"
#include "tradelists/StatementText.h"
#include "tradelists/StatementWords.h"

using namespace statement_words;

namespace {

// Full-width rows are read from their first 127 (trades) or 511 bytes.
constexpr size_t kTradeRowBytes = 127;
constexpr size_t kOtherRowBytes = 511;
// Cuts the deposit, fee and close-profit lines of the ASCII-colon layout, after their blanks are
// removed.
constexpr size_t kSummaryLineBytes = 127;

// The statements give the contract in two columns: "cu" and "2405" become "cu2405".
template <size_t N>
void JoinContract(char (&contract)[N], const char *product, const char *month) {
  PutText(contract, std::string(product) + month);
}

// The customer header of both layouts: the name from where it stands, the
// number from the line's start.
void ReadCustomer(const std::string &line, const char *nameTemplate, const char *noTemplate, char (&name)[32],
                  char (&number)[16]) {
  // The caller must have found the name word in the line: without it the position would be npos
  // and the first substr would throw. The word also divides the line, so that the number template
  // sees only the text before it.
  const size_t at = line.find(kCustomerNameWord);
  ScanTemplate(std::string_view(line).substr(at), nameTemplate, {TextField(name)});
  ScanTemplate(std::string_view(line).substr(0, at), noTemplate, {TextField(number)});
}

// A row with too few tokens yields empty text for the absent columns instead of reading past the
// vector. The fallback is static because a reference to it is returned.
const std::string &TokenAt(const std::vector<std::string> &tokens, size_t i) {
  static const std::string none;
  return i < tokens.size() ? tokens[i] : none;
}

}  // namespace

void SettleStatements::ParseStatementFullWidth(const char *path) {
  std::string bytes;
  // When the file cannot be read, the lists, the customer fields and the section flags all stay as
  // they were.
  if (ReadStatementFile(path, bytes)) ParseFullWidthText(bytes);
}

void SettleStatements::ParseStatementPlain(const char *path) {
  std::string bytes;
  if (ReadStatementFile(path, bytes)) ParsePlainText(bytes);
}

// Makes one pass over the lines. Section titles set a flag, the lines that follow are scanned as
// rows of that section, and the total line clears the flag. The remaining tests pick up the date
// and the summary lines by their first words. Trades, closes, fees and deposits add up over the
// statements read, while positions, margin, available funds and floating profit describe the
// latest values found.
void SettleStatements::ParseFullWidthText(const std::string &bytes) {
  SettleRecordLists &lists = SettleLists();
  lists.ChiCangMingXi.Clear();
  StatementSections &state = BeginStatement();
  // Stays empty until the date line is met. Rows and equity points copy its value at that moment,
  // so the date line has to come before them to be dated.
  char date[16] = {};
  StatementLines lines(bytes, false);
  for (std::string line; lines.Next(line);) {
    if (Contains(line, kCustomerNoWord)) {
      if (!Contains(line, kCustomerNameWord)) continue;
      ReadCustomer(line, kFwCustomerNameTemplate, kFwCustomerNoTemplate, CustomerName, CustomerNo);
    }
    if (StartsWith(line, kFwTrades)) {
      state.InTradesSection = true;
      continue;
    }
    if (state.InTradesSection) {
      if (StartsWith(line, kFwTotal)) {
        state.InTradesSection = false;
        continue;
      }
      // Column headings and ruled lines are no rows; they are passed over with the section left
      // open.
      if (Contains(line, kFwDealDate) || StartsWith(line, "-")) continue;
      // Zeroed first, so a column that the scan does not fill reads as 0 or empty text.
      settle::ChengJiaoJiLu r{};
      char product[32] = {}, month[32] = {};
      ScanTemplate(CopyTextFrom(RemoveBlanks(line), 0, kTradeRowBytes),
                   "|%[^|]|%[^|]|%[^|]|%[^|]|%[^|]|%[^|]|%lf|%d|%lf|%[^|]|%lf|%lf|%[^|]|",
                   {TextField(r.DealDate), TextField(r.Exchange), TextField(product), TextField(month),
                    TextField(r.BuySell), TextField(r.SpecHedge), DoubleField(r.DealPrice), IntField(r.DealVolume),
                    DoubleField(r.DealAmount), TextField(r.OpenClose), DoubleField(r.Fee), DoubleField(r.CloseProfit),
                    TextField(r.DealNo)});
      JoinContract(r.Contract, product, month);
      PutText(r.StatementDate, date);
      lists.ChengJiaoJiLu.Add(r);
    }
    if (StartsWith(line, kTransferDetail)) {
      state.InClosesSection = true;
      continue;
    }
    if (state.InClosesSection) {
      if (StartsWith(line, kFwTotal)) {
        state.InClosesSection = false;
        continue;
      }
      if (Contains(line, kFwTransferDate) || StartsWith(line, "-")) continue;
      // This layout's rows supply no transfer number, so TransferNo stays empty.
      settle::PingCangMingXi r{};
      char product[32] = {}, month[32] = {};
      ScanTemplate(CopyTextFrom(RemoveBlanks(line), 0, kOtherRowBytes),
                   "|%[^|]|%[^|]|%[^|]|%[^|]|%[^|]|%[^|]|%d|%lf|%lf|%lf|%lf|",
                   {TextField(r.CloseDate), TextField(r.Exchange), TextField(product), TextField(month),
                    TextField(r.OpenDate), TextField(r.BuySell), IntField(r.CloseVolume), DoubleField(r.OpenPrice),
                    DoubleField(r.PreSettlementPrice), DoubleField(r.ClosePrice), DoubleField(r.CloseProfit)});
      JoinContract(r.Contract, product, month);
      PutText(r.StatementDate, date);
      lists.PingCangMingXi.Add(r);
    }
    if (StartsWith(line, kFwPositions)) {
      state.InPositionsSection = true;
      continue;
    }
    if (state.InPositionsSection) {
      if (StartsWith(line, kFwTotal)) {
        state.InPositionsSection = false;
        continue;
      }
      if (Contains(line, kFwProduct) || StartsWith(line, "-")) continue;
      settle::ChiCangMingXi r{};
      char product[32] = {}, month[32] = {};
      // The record has no field for the two settlement prices. They are scanned only so that the
      // profit and margin after them land in the right targets.
      double settlement[2] = {};
      ScanTemplate(CopyTextFrom(RemoveBlanks(line), 0, kOtherRowBytes), "|%[^|]|%[^|]|%d|%lf|%d|%lf|%lf|%lf|%lf|%lf|%[^|]",
                   {TextField(product), TextField(month), IntField(r.BuyVolume), DoubleField(r.BuyAvgPrice),
                    IntField(r.SellVolume), DoubleField(r.SellAvgPrice), DoubleField(settlement[0]),
                    DoubleField(settlement[1]), DoubleField(r.PositionProfit), DoubleField(r.Margin),
                    TextField(r.SpecHedge)});
      JoinContract(r.Contract, product, month);
      lists.ChiCangMingXi.Add(r);
    }
    if (StartsWith(line, kFwDate)) {
      // After "日期" and the full-width colon.
      const std::string text = CopyTextFrom(line, 6, 11);
      // Dates are compared as numbers, so text after the digits makes no difference: "20240105"
      // and "20240105 " are the same day. Leaving at a match keeps the trades and totals that
      // follow from being counted twice.
      const int number = std::atoi(text.c_str());
      for (int32_t i = 0; i < lists.TongJiRiQi.GetCount(); ++i)
        if (std::atoi(lists.TongJiRiQi.GetAt(i).Date) == number) return;  // this statement was read before
      PutText(date, text);
      settle::TongJiRiQi seen{};
      PutText(seen.Date, text);
      lists.TongJiRiQi.Add(seen);
    }
    if (StartsWith(line, kFwOpening)) {
      for (const std::string &token : ValueTokens(line)) {
        const double v = TokenValue(token);
        if (std::fabs(v) > 1.0) {
          // Only the first statement gives an opening point; later ones add just their closing
          // equity. An opening of 100000 with closings of 101000 and 99500 gives the series
          // 100000, 101000, 99500.
          if (lists.PriceBegin.GetCount() == 0) lists.PriceBegin.Add(EquityPoint(date, v));
          break;
        }
      }
    }
    if (StartsWith(line, kFwFloating)) {
      for (const std::string &token : ValueTokens(line)) {
        const double v = TokenValue(token);
        if (std::fabs(v) >= 1.0) {
          SetOnly(lists.ChiCangYingKui, v);
          break;
        }
      }
    }
    if (StartsWith(line, kFwCloseProfit)) {
      for (const std::string &token : ValueTokens(line)) {
        // Numbers from the pledge label on belong to another item, so the search for the close
        // profit ends there.
        if (StartsWith(token, kFwPledge)) break;
        const double v = TokenValue(token);
        if (std::fabs(v) >= 1.0) {
          // Amounts below 1 are not entered, so this list can hold fewer entries than there were
          // statements.
          lists.PingCangYingKui.Add(v);
          break;
        }
      }
    }
    if (StartsWith(line, kFwFee)) {
      // The fee is the first number of at least 1 before "保证金占用", the
      // margin the first above 1 from it on.
      const std::vector<std::string> tokens = ValueTokens(line);
      bool taken = false;
      // With the tokens 12.5, "保证金占用", 5000 the first is entered as the fee. The label then starts
      // the inner loop, which takes 5000 as the margin and leaves the index on it.
      for (size_t i = 0; i < tokens.size(); ++i) {
        if (StartsWith(tokens[i], kFwMarginUsed)) {
          for (; i < tokens.size(); ++i) {
            // The code after this loop looks at the token where it stopped. Without the flag, a
            // line with no fee of at least 1 would have its margin entered as the fee.
            taken = true;
            if (StartsWith(tokens[i], kFwBaseMargin)) break;
            const double m = TokenValue(tokens[i]);
            if (std::fabs(m) > 1.0) {
              SetOnly(lists.BaoZhengJin, m);
              break;
            }
          }
          // Both loops share the index, so one that ran off the end must leave before the token is
          // read below.
          if (i >= tokens.size()) break;
        }
        const double v = TokenValue(tokens[i]);
        if (std::fabs(v) >= 1.0 && !taken) {
          lists.ShouXuFei.Add(v);
          taken = true;
        }
      }
    }
    if (StartsWith(line, kFwDeposit)) {
      const std::vector<std::string> tokens = ValueTokens(line);
      bool taken = false;
      for (size_t i = 0; i < tokens.size(); ++i) {
        const double v = TokenValue(tokens[i]);
        if (std::fabs(v) >= 1.0 && !taken) {
          lists.ChuRuJin.Add(v);
          taken = true;
        }
        if (StartsWith(tokens[i], kFwClosing)) {
          // Ends the search for a deposit. On a day without one, a later number of the line would
          // otherwise be entered as money paid in.
          taken = true;
          if (++i >= tokens.size()) break;
          const double equity = TokenValue(tokens[i]);
          if (std::fabs(equity) > 1.0) {
            // The closing equity extends the series and also replaces the latest equity, so
            // PriceEnd matches the last closing entered.
            lists.PriceBegin.Add(EquityPoint(date, equity));
            SetOnly(lists.PriceEnd, EquityPoint(date, equity));
          }
        } else if (StartsWith(tokens[i], kFwAvailable)) {
          if (++i >= tokens.size()) break;
          const double available = TokenValue(tokens[i]);
          if (std::fabs(available) > 1.0) {
            SetOnly(lists.KeYongZiJin, available);
            break;
          }
        }
      }
    }
  }
}

// Walks the lines like the full-width parser, but splits rows into tokens and reads them by index,
// and its totals come from scan templates.
void SettleStatements::ParsePlainText(const std::string &bytes) {
  SettleRecordLists &lists = SettleLists();
  lists.ChiCangMingXiJsd.Clear();
  // The floating profit is built up from the position rows below, so each statement starts it at
  // 0. Rows of 150 and -40 leave 110.
  SetOnly(lists.ChiCangYingKui, 0.0);
  StatementSections &state = BeginStatement();
  char date[10] = {};
  StatementLines lines(bytes, false);
  for (std::string line; lines.Next(line);) {
    if (Contains(line, kPlCustomerNoLine)) {
      if (!Contains(line, kCustomerNameWord)) continue;
      ReadCustomer(line, kPlCustomerNameTemplate, kPlCustomerNoTemplate, CustomerName, CustomerNo);
    }
    if (StartsWith(line, kPlTrades)) state.InTradesSection = true;
    if (state.InTradesSection) {
      // Rows begin with a date such as 20240105, so the leading "2" is enough to pass over
      // headings and ruled lines.
      if (StartsWith(line, "2")) {
        const std::vector<std::string> t = ValueTokens(line);
        settle::ChengJiaoJiLu r{};
        PutText(r.StatementDate, date);
        PutText(r.DealDate, TokenAt(t, 0));
        PutText(r.Exchange, TokenAt(t, 1));
        PutText(r.Contract, TokenAt(t, 2) + TokenAt(t, 3));
        PutText(r.BuySell, TokenAt(t, 4));
        r.DealPrice = TokenValue(TokenAt(t, 5));
        r.DealVolume = TokenInt(TokenAt(t, 6));
        PutText(r.OpenClose, TokenAt(t, 7));
        r.DealAmount = TokenValue(TokenAt(t, 8));
        r.Fee = TokenValue(TokenAt(t, 9));
        PutText(r.SpecHedge, TokenAt(t, 10));
        r.CloseProfit = TokenValue(TokenAt(t, 11));
        lists.ChengJiaoJiLu.Add(r);
      }
      if (StartsWith(line, kPlTotal)) state.InTradesSection = false;
    }
    if (StartsWith(line, kTransferDetail)) state.InClosesSection = true;
    if (state.InClosesSection) {
      if (StartsWith(line, "2")) {
        const std::vector<std::string> t = ValueTokens(line);
        settle::PingCangMingXi r{};
        PutText(r.StatementDate, date);
        PutText(r.CloseDate, TokenAt(t, 0));
        PutText(r.Exchange, TokenAt(t, 1));
        PutText(r.Contract, TokenAt(t, 2) + TokenAt(t, 3));
        // Token 4 of a close row is not used; the direction is token 5.
        PutText(r.BuySell, TokenAt(t, 5));
        r.ClosePrice = TokenValue(TokenAt(t, 6));
        PutText(r.OpenDate, TokenAt(t, 7));
        r.OpenPrice = TokenValue(TokenAt(t, 8));
        r.CloseVolume = TokenInt(TokenAt(t, 9));
        r.PreSettlementPrice = TokenInt(TokenAt(t, 10));
        r.CloseProfit = TokenValue(TokenAt(t, 11));
        lists.PingCangMingXi.Add(r);
      }
      if (StartsWith(line, kPlTotal)) state.InClosesSection = false;
    }
    if (StartsWith(line, kPlPositions)) {
      state.InPositionsSection = true;
      continue;
    }
    if (state.InPositionsSection) {
      if (StartsWith(line, kPlTotal)) {
        state.InPositionsSection = false;
        continue;
      }
      // Position rows begin with the exchange, not a date, so they cannot be told by a "2".
      // Whatever is neither the total, the heading nor a rule is taken as a row until the total
      // line closes the section.
      if (StartsWith(line, kPlExchange) || StartsWith(line, "-")) continue;
      const std::vector<std::string> t = ValueTokens(line);
      settle::ChiCangMingXiJsd r{};
      PutText(r.StatementDate, date);
      PutText(r.Exchange, TokenAt(t, 0));
      PutText(r.Contract, TokenAt(t, 1) + TokenAt(t, 2));
      r.BuyVolume = TokenInt(TokenAt(t, 3));
      r.BuyAvgPrice = TokenValue(TokenAt(t, 4));
      r.SellVolume = TokenInt(TokenAt(t, 5));
      r.SellAvgPrice = TokenValue(TokenAt(t, 6));
      // Tokens 7 and 10 of a position row are passed over; the record keeps one settlement price
      // and one margin.
      r.SettlementPrice = TokenValue(TokenAt(t, 8));
      r.PositionProfit = TokenValue(TokenAt(t, 9));
      r.Margin = TokenValue(TokenAt(t, 11));
      PutText(r.SpecHedge, TokenAt(t, 12));
      lists.ChiCangMingXiJsd.Add(r);
      AddToOnly(lists.ChiCangYingKui, r.PositionProfit);
    }
    if (StartsWith(line, kPlDate)) {
      // After "日  期" and the colon.
      const std::string text = CopyTextFrom(line, 7, 11);
      PutText(date, text);
      settle::TongJiRiQi seen{};
      PutText(seen.Date, text);
      lists.TongJiRiQi.Add(seen);
    }
    if (StartsWith(line, kPlDeposit)) {
      // The equity and risk are scanned but not kept; the balance line supplies the equity.
      double amount = 0, equity = 0, risk = 0;
      ScanTemplate(CopyTextFrom(RemoveBlanks(line), 0, kSummaryLineBytes), kPlDepositTemplate,
                   {DoubleField(amount), DoubleField(equity), DoubleField(risk)});
      lists.ChuRuJin.Add(amount);  // this layout keeps amounts of 0
    }
    if (StartsWith(line, kPlFee)) {
      double fee = 0, margin = 0, call = 0;
      ScanTemplate(CopyTextFrom(RemoveBlanks(line), 0, kSummaryLineBytes), kPlFeeTemplate,
                   {DoubleField(fee), DoubleField(margin), DoubleField(call)});
      // Fees gather one entry per fee line, while the margin replaces the one before it.
      lists.ShouXuFei.Add(fee);
      SetOnly(lists.BaoZhengJin, margin);
    }
    if (StartsWith(line, kPlCloseProfit)) {
      double profit = 0, delivery = 0;
      ScanTemplate(CopyTextFrom(RemoveBlanks(line), 0, kSummaryLineBytes), kPlCloseProfitTemplate,
                   {DoubleField(profit), DoubleField(delivery)});
      lists.PingCangYingKui.Add(profit);
    }
    if (StartsWith(line, kPlBalance)) {
      const std::vector<std::string> tokens = ValueTokens(line);
      // Settled before the loop, because the day-end branch adds to the same list and would make
      // the count nonzero.
      bool openingPending = lists.PriceBegin.GetCount() == 0;
      // Starts after the line's own label. For the tokens label, 100000, day-end label, 101000, an
      // empty series gets 100000 as its opening and then 101000 as the day's closing.
      for (size_t i = 1; i < tokens.size(); ++i) {
        if (StartsWith(tokens[i], kPlDayEnd)) {
          if (++i >= tokens.size()) break;
          const double equity = TokenValue(tokens[i]);
          lists.PriceBegin.Add(EquityPoint(date, equity));
          SetOnly(lists.PriceEnd, EquityPoint(date, equity));
        }
        if (StartsWith(tokens[i], kPlAvailable)) {
          if (++i >= tokens.size()) break;
          SetOnly(lists.KeYongZiJin, TokenValue(tokens[i]));
        }
        if (openingPending) {
          // The opening point carries no date here, whereas the full-width parser gives it the
          // date of its statement.
          lists.PriceBegin.Add(EquityPoint("", TokenValue(tokens[i])));
          openingPending = false;
        }
      }
    }
  }
}
