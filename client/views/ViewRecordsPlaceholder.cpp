// PLACEHOLDER: see ViewRecordsPlaceholder.h.
#include "views/ViewRecordsPlaceholder.h"

#include <cstring>

int SetDefaultViewAttr(VIEW_ATTR_15 *attr, int kind) {
  std::memset(attr, 0, sizeof *attr);
  // Low byte first: kind 0x2003 is stored as 0x03, then 0x20, and higher bits of kind are dropped.
  attr->bytes[0] = static_cast<uint8_t>(kind);
  attr->bytes[1] = static_cast<uint8_t>(kind >> 8);
  return 1;
}

void InitPaneData(MVCDATA_16 *data) { std::memset(data, 0, sizeof *data); }

uint32_t LoadUiFlags() { return 0; }
