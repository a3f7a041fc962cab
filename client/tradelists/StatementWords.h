// The words the statement parsers look for, in one table. The statements
// are GBK, and so are these literals in every build (the fuzz build
// compiles a GBK copy of the sources), so a byte comparison finds them.
#pragma once

namespace statement_words {

// Both colon layouts.
inline constexpr const char kCustomerNoWord[] = "客户号";
inline constexpr const char kCustomerNameWord[] = "客户名称";
// Six GBK bytes, so a substring search for it also hits longer headings that start with these
// three characters.
inline constexpr const char kTransferDetail[] = "转让明";

// The full-width layout.
inline constexpr const char kFwCustomerNameTemplate[] = "客户名称：%s";
inline constexpr const char kFwCustomerNoTemplate[] = "客户号：%s";
inline constexpr const char kFwTrades[] = "成交";
// The column bar is part of the word, so the character 共 elsewhere in a line does not match;
// kPlTotal has no such guard.
inline constexpr const char kFwTotal[] = "|共";
// Starts with kFwTrades and ends with kFwDate, so a substring test for either of those also hits a
// line holding this heading. Where the two must be told apart, test for the longer word first.
inline constexpr const char kFwDealDate[] = "成交日期";
inline constexpr const char kFwTransferDate[] = "转让日期";
inline constexpr const char kFwPositions[] = "持仓汇总";
inline constexpr const char kFwProduct[] = "品种";
inline constexpr const char kFwDate[] = "日期";
inline constexpr const char kFwOpening[] = "期初结存";
inline constexpr const char kFwFloating[] = "持仓盯市盈亏";
inline constexpr const char kFwCloseProfit[] = "转让盈亏";
inline constexpr const char kFwPledge[] = "质";
// The blanks inside the word count: "手续费" without them is a different byte string (kPlFee).
// kFwDeposit and kPlDeposit differ in the same way.
inline constexpr const char kFwFee[] = "手 续 费";
inline constexpr const char kFwMarginUsed[] = "保证金占用";
inline constexpr const char kFwBaseMargin[] = "基础保证金";
inline constexpr const char kFwDeposit[] = "出 入 金";
inline constexpr const char kFwClosing[] = "期末结存";
inline constexpr const char kFwAvailable[] = "可用资金";

// The ASCII-colon layout.
inline constexpr const char kPlCustomerNoLine[] = "客户号:";
inline constexpr const char kPlCustomerNameTemplate[] = "客户名称:%s";
inline constexpr const char kPlCustomerNoTemplate[] = "客户号:%s";
inline constexpr const char kPlTrades[] = "成交记录";
inline constexpr const char kPlTotal[] = "共";
inline constexpr const char kPlPositions[] = "持仓汇";
inline constexpr const char kPlExchange[] = "交易所";
// Two blanks separate the characters, so a search for kFwDate does not find this one.
inline constexpr const char kPlDate[] = "日  期";
inline constexpr const char kPlDeposit[] = "出入金";
// Read by a scanf function, %lf skips blanks before a number, but a label must follow the previous
// number directly. "出入金:1.5客户权益:20风险度:3" yields three values; a blank before "客户权益" stops the scan
// after one, so the return count has to be checked.
inline constexpr const char kPlDepositTemplate[] = "出入金:%lf客户权益:%lf风险度:%lf";
inline constexpr const char kPlFee[] = "手续费";
inline constexpr const char kPlFeeTemplate[] = "手续费:%lf保证金占用:%lf追加保证金:%lf";
inline constexpr const char kPlCloseProfit[] = "转让盈亏";
inline constexpr const char kPlCloseProfitTemplate[] = "转让盈亏:%lf交割保证金:%lf";
inline constexpr const char kPlBalance[] = "上日结存";
inline constexpr const char kPlDayEnd[] = "当日结存:";
inline constexpr const char kPlAvailable[] = "可用资金:";

// The client bill.
inline constexpr const char kFloatingTitle[] = "交易结算单（浮动）";
inline constexpr const char kBillCodeHeader[] = "客户帐单_交易编码";
inline constexpr const char kAssetAccount[] = "资产帐号";
inline constexpr const char kBillFunds[] = "客户帐单_资金清单";
inline constexpr const char kOpeningEquity[] = "期初权益";
inline constexpr const char kOpeningBalance[] = "期初结存";
inline constexpr const char kPreviousEquity[] = "上日权益";
inline constexpr const char kHeavyRule[] = "━";
inline constexpr const char kBillTrades[] = "成交记录";
inline constexpr const char kBillTotal[] = "合计";
inline constexpr const char kBillDealDate[] = "成交日期";
inline constexpr const char kBillAmount[] = "成交金额";
// Begins with the same characters as kPlCloseProfit, so a substring search for that word hits this
// title too.
inline constexpr const char kBillCloses[] = "转让盈亏单";
inline constexpr const char kBillTransferDate[] = "转让日期";
inline constexpr const char kBillTransferNo[] = "转让编号";
inline constexpr const char kBillPositions[] = "持仓盈亏单";
inline constexpr const char kBillDealNo[] = "成交编号";
inline constexpr const char kBillProduct[] = "商品";

// The floating statement.
inline constexpr const char kFbCodeHeader[] = "期货客户帐单_交易编码";
inline constexpr const char kFbFunds[] = "期货客户帐单_资金清单";
inline constexpr const char kFbTrades[] = "成交记录单";
inline constexpr const char kFbPreviousFunds[] = "上日帐面资金:";
inline constexpr const char kFbEndEquity[] = "期末权益:";
inline constexpr const char kFbDeposit[] = "期间入金:";
inline constexpr const char kFbWithdrawal[] = "期间出金:";
inline constexpr const char kFbFee[] = "期间手续费:";
inline constexpr const char kFbMargin[] = "持仓保证金:";
inline constexpr const char kFbCloseProfit[] = "浮动转让盈亏:";
inline constexpr const char kFbAvailable[] = "可用资金:";

// An answer of the plug-in that the day's statement does not exist.
inline constexpr const char kNotPublished[] = "未发布";
inline constexpr const char kNotGenerated[] = "未生成";

}  // namespace statement_words
