/*
 * Appends the attributes of a view being left to a pane's history, after taking out the newest
 * older entry of the same kind and trimming the oldest entries at the limit.
 */
#include "views/PaneHistory.h"

namespace {

// Flag bit 3: the intraday chart in tick mode.
bool TickMode(const VIEW_ATTR_15 &attr) { return (attr.flags & 8) != 0; }

}  // namespace

void RecordLeftView(EArray<VIEW_ATTR_15> &history, const VIEW_ATTR_15 &left) {
  const int kind = left.kind;
  // For these two kinds the search stops before entry 0, so a home entry of the same kind is not
  // taken out here.
  const int oldest = kind == kViewQuoteList || kind == kViewOptionBoard ? 1 : 0;
  for (int i = history.GetCount() - 1; i >= oldest; --i) {
    const VIEW_ATTR_15 &entry = history.GetAt(i);
    if (entry.kind != kind) continue;
    if (kind == kViewIntraday && TickMode(entry) != TickMode(left)) continue;
    history.Remove(i, 1);
    break;
  }
  if (history.GetCount() >= kHistoryLimit) history.Remove(0, kHistoryDropped);
  history.Add(left);
}
