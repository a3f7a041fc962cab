// What the files of the trade events share: the plug-in's blocks are read
// only inside their 576 bytes and go back through TraderDllFree once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The NUL-terminated text at the offset of the block, cut at the block's
// end; empty for a null block.
std::string TradeBlockText(const void *block, size_t offset = 0);
// The block back to the plug-in; null is nothing.
void ReturnTradeBlock(void *block);
// A failure's text: the block's, or the default when there is none.
std::string FailureText(const void *block, const char *defaultText);
// The trade date of the plug-in (yyyymmdd), "" without one.
std::string PluginTradeDate();
// The investor id the plug-in reports, cut to its 16 bytes.
std::string PluginInvestor();
// A file named by the plug-in for the terminal to load and delete: only
// ".\<plain name>" of the program folder. The file's text, at most
// `limit` bytes; false for any other name (refused) or an unreadable file.
bool ReadPluginTextFile(const std::string &name, size_t limit, std::string &text, bool &refused);

// The word for the positions in messages: "购货量" for TALVORA and FORLINK,
// else "订货量".
std::string HoldingsWord(const std::string &shortName);

// The hedge flag of the order entry ('1' + [Config] HedgeFlag of the
// session, then the hedge boxes'): the positions it counts.
extern char HedgeCharacter;

// An account as the bank combo shows it: every character but the last four
// as '*'; four characters or fewer unchanged.
std::string MaskedAccount(const std::string &account);

// The kinds of the day's statement files (event 42), in the order the
// statement kind combo lists them: the file "<date>_<code>.html".
struct DailyReportKind {
  const char *Code;
  const char *Title;
};
extern const DailyReportKind kDailyReportKinds[19];

// The price basis of the positions' and trades' profits, a digit set by
// event 41 (0 until then).
extern char ProfitPriceBasis;

// The number of the trade event message.
constexpr uint32_t kTradeEventMessage = 2566;
// The charts' redraw of their order and position lines.
constexpr uint32_t kTradeDataChanged = 2565;
