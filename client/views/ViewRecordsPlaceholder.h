// PLACEHOLDER, to be replaced by the header of the pane records when it
// joins this branch: the two records by size only, and the three functions
// of theirs that a new pane calls. The pane code reads and writes them by
// byte position only (PaneRecordBytes.h), so any layout of these sizes fits.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct VIEW_ATTR_15 {
  uint8_t bytes[660];
};
struct MVCDATA_16 {
  uint8_t bytes[5184];
};
#pragma pack(pop)
static_assert(sizeof(VIEW_ATTR_15) == 660);
static_assert(sizeof(MVCDATA_16) == 5184);

// The defaults of a view kind; 0 when the kind has none.
int SetDefaultViewAttr(VIEW_ATTR_15 *attr, int kind);
// A new pane data record with its markers.
void InitPaneData(MVCDATA_16 *data);
// The UI flags of "Property" in section "UI" of "defui.ini".
uint32_t LoadUiFlags();
