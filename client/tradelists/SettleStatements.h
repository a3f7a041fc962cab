// The settlement statements of the trading report: the walk over the trade
// days of a range, taking each statement from the store or asking the
// plug-in for it (QuerySettlementInfo; the answer comes back as trade event
// 4), and the four statement parsers chosen by the trade system's number.
// The report dialog derives from this class: it shows the status lines and
// owns the window the walk posts to. GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/CDateTime.h"
#include "platform/win/WinTypes.h"

// Messages to the report dialog's window: the walk has ended (WParam 0,
// LParam 0), and a statement the plug-in could not give (WParam the text or
// 0; the dialog gives the buffer back).
constexpr UINT WM_STATEMENTS_READY = 3524;
constexpr UINT WM_STATEMENT_FAILED = 3525;

// The walk of the process, one at a time: the date of the statement being
// handled (empty when no walk runs) and the steps taken in the range.
extern char StatementWalkDate[16];
extern int32_t StatementWalkCount;

class SettleStatements {
 public:
  virtual ~SettleStatements() = default;

  // The range, "yyyymmdd" texts; RangeDays counts both ends. The walk never
  // reaches CurrentTradeDay (date only).
  char RangeStart[16] = {};
  char RangeEnd[16] = {};
  int32_t RangeDays = 0;
  CDateTime CurrentTradeDay;
  // From the statements' headers.
  char CustomerName[32] = {};
  char CustomerNo[16] = {};

  // The walk's part of the report's start, once the range is set: makes the
  // store's folder, takes the first trade day from the store or asks for it.
  // False when the range holds no trade day (nothing was asked); the
  // result of QuerySettlementInfo when it asked goes to queryResult. The
  // report empties PriceBegin and PriceEnd before.
  bool StartStatementWalk(int *queryResult = nullptr);
  // Takes one statement: the path of its file or the plug-in's text, in a
  // writable buffer of at least 5 bytes that may become "temp" (the work
  // file). 0, or the result of QuerySettlementInfo when it asked for one.
  int OnSettlementReceived(char *statementPath);
  // The next trade day of the range into the walk date buffer (16 bytes);
  // false and an empty buffer when the walk ends.
  bool NextMissingStatementDate(char *walkDate);

  // The plug-in's number of its trade system (0 without a plug-in).
  static int32_t TradeSystemNumber();

  void ParseStatementFullWidth(const char *path);
  void ParseStatementPlain(const char *path);
  void ParseStatementPipe(const char *path);
  void ParseFuturesBill(const char *path);
  // The parser of the trade system's number: 0 full-width colons, 1 ASCII
  // colons, any other the column layouts.
  void ParseStatement(int32_t tradeSystem, const char *path);

 protected:
  // The dialog's window; the walk posts WM_STATEMENTS_READY to it and stops
  // when it is gone.
  virtual HWND StatementWindow() const = 0;
  // A line for the dialog's status line.
  virtual void ShowStatementStatus(const std::string &text) { (void)text; }
  // The plug-in refused the request for a later day of the walk (its
  // result): the walk stops there.
  virtual void StatementRequestFailed(int result) { (void)result; }

 private:
  // Restores the store file of the walk date into the work file; false
  // (and the day to be asked for) when it is missing or damaged.
  bool RestoreFromStore(const char *investor, char *workFile);
  void ParseFullWidthText(const std::string &bytes);
  void ParsePlainText(const std::string &bytes);
  void ParsePipeText(const std::string &bytes, const char *path);
  void ParseFuturesBillText(const std::string &bytes);
};
