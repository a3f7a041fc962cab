#include "foundation/PeriodOrder.h"

#include <cstring>
#include <string>

#include "foundation/ConfigureMgr.h"

// Before any load: codes in order, the tick chart hidden.
uint8_t PeriodOrder[kPeriodCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
uint8_t PeriodVisible[kPeriodCount] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

namespace {

constexpr const char *kTokens[kPeriodCount] = {"T", "1", "3", "Y", "5", "15", "30", "60",
                                               "D", "W", "M", "S", "X", "120", "240"};
constexpr char kDefaultOrder[] = "0T,11,13,15,115,130,160,1120,1240,0Y,1D,1W,1M,1S,0X";

// The code of the token at `text` that a comma or the end follows, with the
// token's length; -1 when none. At most one token can qualify.
int TokenAt(const char *text, size_t *length) {
  for (int code = 0; code < kPeriodCount; ++code) {
    size_t n = std::strlen(kTokens[code]);
    if (std::strncmp(text, kTokens[code], n) == 0 && (text[n] == ',' || text[n] == '\0')) {
      *length = n;
      return code;
    }
  }
  return -1;
}

}  // namespace

const char *PeriodToken(int code) { return code >= 0 && code < kPeriodCount ? kTokens[code] : nullptr; }

void ParseCycleOrder(const char *text) {
  char buffer[64];
  ConfigureMgr::CopyString(text ? text : "", buffer, sizeof buffer);
  size_t length = std::strlen(buffer);
  int taken = 0;
  size_t pos = 0;
  while (pos < length && taken < kPeriodCount) {
    PeriodVisible[taken] = buffer[pos] != '0';
    size_t tokenLength = 0;
    int code = TokenAt(buffer + pos + 1, &tokenLength);
    if (code < 0) {
      pos += 2;  // the flag and one character more: the scan goes on from there
      continue;
    }
    pos += 1 + tokenLength + (buffer[pos + 1 + tokenLength] == ',' ? 1 : 0);
    bool repeated = false;
    for (int i = 0; i < taken; ++i) repeated = repeated || PeriodOrder[i] == code;
    if (repeated) continue;
    PeriodOrder[taken++] = static_cast<uint8_t>(code);
  }
  for (int code = 0; code < kPeriodCount && taken < kPeriodCount; ++code) {
    bool present = false;
    for (int i = 0; i < taken; ++i) present = present || PeriodOrder[i] == code;
    if (present) continue;
    PeriodOrder[taken] = static_cast<uint8_t>(code);
    PeriodVisible[taken] = 0;
    ++taken;
  }
}

void LoadCycleOrder() {
  ParseCycleOrder(ConfigureMgr::Instance()->ReadString(4, "Parameter", "CycleOrder", kDefaultOrder).c_str());
}

void SaveCycleOrder() {
  std::string text;
  for (int i = 0; i < kPeriodCount; ++i) {
    const char *token = PeriodToken(PeriodOrder[i]);
    if (!token) continue;
    text += PeriodVisible[i] ? '1' : '0';
    text += token;
    text += ',';
  }
  if (!text.empty()) text.pop_back();
  ConfigureMgr::Instance()->WriteString(4, "Parameter", "CycleOrder", text.c_str());
}
