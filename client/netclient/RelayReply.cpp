/*
 * Splits an answer line into its fields and turns the second into an int that saturates rather
 * than overflows.
 */
#include "netclient/RelayReply.h"

#include <climits>

#include "foundation/PipeField.h"

namespace {

bool ParseDecimal(const char *field, int &value) {
  const char *p = field;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  if (*p < '0' || *p > '9') return false;
  long long magnitude = 0;
  // Once past INT_MAX the magnitude stops growing, but the remaining digits are still consumed and
  // checked: "99999999999" gives INT_MAX, "-2147483648" gives INT_MIN.
  for (; *p >= '0' && *p <= '9'; ++p)
    if (magnitude <= INT_MAX) magnitude = magnitude * 10 + (*p - '0');
  // Text after the digits, as in "12a", refuses the field.
  if (*p) return false;
  if (negative) value = magnitude > INT_MAX ? INT_MIN : static_cast<int>(-magnitude);
  else value = magnitude > INT_MAX ? INT_MAX : static_cast<int>(magnitude);
  return true;
}

}  // namespace

bool ReadRelayReply(const char *reply, int &result, char *text, size_t size) {
  char field[512];
  result = 0;
  if (size > 0) text[0] = 0;
  const char *next = ReadPipeField(reply, field, sizeof field);  // not used
  next = ReadPipeField(next, field, sizeof field);
  if (!ParseDecimal(field, result)) return false;
  ReadPipeField(next, text, size);
  return true;
}
