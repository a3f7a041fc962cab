// The funds reply (1004): its 32 figures, the report ".\<investor>Account.txt"
// filled from the template "..//cfg//AccountTemplate.txt", and event 10
// with the report's path, "AllEnableMoney" and the "SaftRate" text.
#pragma once

#include <string>

#include "plugin/ReplyFields.h"

namespace traxil {

constexpr int kFundsFigures = 32;

// The figure's index for a template key ("TTradeComm" is 16), -1 for none.
int FundsIndex(const char *key);
double ReadFundsAttribute(const XmlNode *data, const char *name);
// The figure as the template's format writes it; a format that is not one
// floating conversion (an integer one for "FZDays") gives no text (false).
bool FormatFundsValue(const char *key, const char *format, const double *figures, std::string *text);
// The line (at most 1023 characters) with its keys filled, as it is
// written; empty when it holds no key.
std::string FillFundsTemplateLine(const char *line, const double *figures);

void OnQueryMoney(const XmlNode *root);

}  // namespace traxil
