// What the chart's and the manager's indicator commands share: which
// indicators may be changed or deleted, the right the restricted ones need,
// and whether an edit obliges the charts to reload a definition.
#pragma once

#include "indicators/VxIndex.h"

// K, TWR, BAR and OX (case ignored) cannot be changed.
bool IsFixedIndex(const char *name);
// K and VOL cannot be deleted.
bool IsUndeletableIndex(const char *name);
// JZBD, JZGZ and JZSP need right 20 of the user-rights block.
bool IsRestrictedIndex(const char *name);
bool HasIndicatorRight();
// The formula (case ignored), the parameters, the placement or an
// overlay's relative flag differ.
bool IndexDefinitionChanged(const CVxIndex &before, const CVxIndex &after);

// A copy of the name for WM_INDICATOR_CHANGED posted to the main window: it
// stays readable until the message was handled (the last 64 copies are
// kept).
const char *IndexChangedName(const char *name);
