// The journal the trading stand-ins keep of the calls they took, in the file
// that VEXON_TRADE_JOURNAL names (none without it): one line per call, led by
// the library's name. A password is journalled by its length only.
#pragma once

#include <string>

namespace standin {

void Journal(const char *library, const std::string &line);

}  // namespace standin
