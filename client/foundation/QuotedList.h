// Splits a settings value into items, with quotes that group and a
// backslash that makes a quote character plain.
#pragma once

#include <string>
#include <vector>

// Items are appended to `out` (empty ones dropped); false when the text ends
// inside a quote.
bool SplitQuotedList(const char *text, const char *delimiters, std::vector<std::string> &out);
