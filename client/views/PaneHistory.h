// The history of a pane: the attributes of the views it showed before, at
// most one per view kind (per tick or minute mode for the intraday chart),
// newest last, the oldest kept as home when it is a quote list or an option
// board.
#pragma once

#include "foundation/EArray.h"
#include "views/ViewAttr.h"

constexpr int kHistoryLimit = 20;
constexpr int kHistoryDropped = 5;

// The attributes of the view a pane leaves: the older entry of its kind goes,
// the 5 oldest go at 20 entries, then they are appended.
void RecordLeftView(EArray<VIEW_ATTR_15> &history, const VIEW_ATTR_15 &left);
