// Small text helpers of the block files.
#pragma once

#include <string>

// The next entry of a list of zero-terminated entries (as the INI list reads
// give them), past empty entries and leading blanks; null at the end. `left`
// counts the characters of the list not yet passed and is kept up to date.
const char *NextToken(const char *&cursor, int &left);

// The parts before and after the first `separator`, each without leading and
// trailing blanks, CR and LF. Without a separator the whole text is `before`
// and the result is false.
bool SplitAtChar(const char *text, char separator, std::string &before, std::string &after);

// The position from which the rest of `text` equals `suffix` without regard
// to ASCII case, or -1.
int FindSuffixNoCase(const char *text, const char *suffix);
