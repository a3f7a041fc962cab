/*
 * Reads attributes of a parsed reply into fixed-width fields and numbers, and maps the component's
 * letters to the record's flags. The typed readers go through Find, which logs a missing
 * attribute, and then leave the target as it was, so callers set it beforehand. RootText differs:
 * it empties its target first and logs nothing.
 */
#include "plugin/ReplyFields.h"

#include <cstdlib>
#include <cstring>

#include "plugin/TradeLogger.h"

namespace traxil {

// The out buffer needs max + 1 bytes; a null value gives an empty string.
void CopyField(char *out, const char *value, size_t max) {
  const size_t n = value ? strnlen(value, max) : 0;
  if (n) std::memcpy(out, value, n);
  out[n] = '\0';
}

const char *Attributes::Quiet(const char *name) const {
  if (!element_) return nullptr;
  const rapidxml::xml_attribute<> *a = element_->first_attribute(name);
  return a ? a->value() : nullptr;
}

void Attributes::LogMissing(const char *name) const {
  const std::string line = std::string("CEventHanderClass::") + method_ + " " + name + " not found";
  WriteTradeLogLine(0, line.c_str());
}

const char *Attributes::Find(const char *name) const {
  const char *value = Quiet(name);
  if (!value) LogMissing(name);
  return value;
}

bool Attributes::Text(const char *name, char *field, size_t max) const {
  const char *value = Find(name);
  if (!value) return false;
  CopyField(field, value, max);
  return true;
}

bool Attributes::Int(const char *name, int32_t *out) const {
  const char *value = Find(name);
  if (!value) return false;
  // Values beyond 32 bits are clamped: "3000000000" becomes 2147483647. Text without a number
  // gives 0 and still counts as read.
  const long long n = std::strtoll(value, nullptr, 10);
  *out = n > INT32_MAX ? INT32_MAX : n < INT32_MIN ? INT32_MIN : static_cast<int32_t>(n);
  return true;
}

bool Attributes::Double(const char *name, double *out) const {
  const char *value = Find(name);
  if (!value) return false;
  *out = std::strtod(value, nullptr);
  return true;
}

bool RootText(const XmlNode *root, const char *name, char *out, size_t max) {
  out[0] = '\0';
  const rapidxml::xml_attribute<> *a = root ? root->first_attribute(name) : nullptr;
  if (!a) return false;
  CopyField(out, a->value(), max);
  return true;
}

bool ErrCodeOf(const XmlNode *root, int32_t *number, char text[8]) {
  const bool present = RootText(root, "ErrCode", text, 7);
  *number = present ? std::atoi(text) : 0;
  return present;
}

// "093015" becomes "09:30:15", while a short "0930" ends as "09:30:". Six characters and two
// colons fill eight bytes, and the ninth stays the terminator.
void ClockText(const char *value, char out[9]) {
  std::memset(out, 0, 9);
  const size_t n = value ? strnlen(value, 6) : 0;
  size_t o = 0;
  for (size_t i = 0; i < n; ++i) {
    out[o++] = value[i];
    if ((i == 1 || i == 3) && o < 8) out[o++] = ':';
  }
}

char DirectionOf(const char *buyOrSale) { return buyOrSale && std::strcmp(buyOrSale, "B") == 0 ? '0' : '1'; }

// Unknown letters and a missing value share '3'.
char OffsetOf(const char *openFlat) {
  if (!openFlat) return '3';
  if (!std::strcmp(openFlat, "A")) return '0';
  if (!std::strcmp(openFlat, "B")) return '1';
  if (!std::strcmp(openFlat, "C")) return '7';
  if (!std::strcmp(openFlat, "E")) return '6';
  return '3';
}

}  // namespace traxil
