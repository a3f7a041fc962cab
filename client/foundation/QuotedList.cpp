#include "foundation/QuotedList.h"

#include "foundation/CommonCalculator.h"

// The calendars split their lists by the same rules as every list setting.
bool SplitQuotedList(const char *text, const char *delimiters, std::vector<std::string> &out) {
  std::vector<std::string> items;
  CommonCalculator splitter;
  int whole = splitter.SplitString(text ? text : "", delimiters ? delimiters : "", items);
  out.insert(out.end(), items.begin(), items.end());
  return whole != 0;
}
