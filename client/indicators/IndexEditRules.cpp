/*
 * Answers the indicator commands' questions from short name lists, one rights bit and a comparison
 * of two definitions, and keeps changed names readable in a static ring of slots.
 */
#include "indicators/IndexEditRules.h"

#include <strings.h>

#include <cstring>
#include <initializer_list>

#include "netclient/LoginInfo.h"

namespace {

bool NamedOneOf(const char *name, std::initializer_list<const char *> names) {
  for (const char *n : names)
    if (strncasecmp(name, n, 16) == 0) return true;
  return false;
}

}  // namespace

bool IsFixedIndex(const char *name) { return NamedOneOf(name, {"K", "TWR", "BAR", "OX"}); }
bool IsUndeletableIndex(const char *name) { return NamedOneOf(name, {"K", "VOL"}); }
bool IsRestrictedIndex(const char *name) { return NamedOneOf(name, {"JZBD", "JZGZ", "JZSP"}); }

// Right 20 counted from 1 is bit 19, which is byte 2, bit 3 (2 × 8 + 3 = 19).
bool HasIndicatorRight() { return (UserRightsBlock[2] & 0x08) != 0; }

bool IndexDefinitionChanged(const CVxIndex &before, const CVxIndex &after) {
  if (strcasecmp(before.formula.c_str(), after.formula.c_str()) != 0) return true;
  if (before.paramCount != after.paramCount) return true;
  if (std::memcmp(before.params, after.params, sizeof before.params) != 0) return true;
  if (before.Kind() != after.Kind()) return true;
  // The kinds are equal by now, so testing one is enough; the XOR leaves only flags that differ.
  return before.Kind() == kIndexOverMain && ((before.flags ^ after.flags) & kIndexRelativeOverlay);
}

const char *IndexChangedName(const char *name) {
  static char names[64][16];
  static unsigned next = 0;
  char *out = names[next++ % 64];
  std::memset(out, 0, 16);
  std::memcpy(out, name, strnlen(name, 16));
  return out;
}
