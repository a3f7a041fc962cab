#include "views/PaneHistory.h"

#include "views/PaneRecordBytes.h"

namespace {

constexpr size_t kAttrFlags = 388;  // int32; bit 3: the intraday chart in tick mode
constexpr int kKindIntraday = 0x1001;
constexpr int kKindQuoteList = 0x2001;
constexpr int kKindOptionBoard = 0x2006;

bool TickMode(const VIEW_ATTR_15 &attr) { return (panebytes::Get<int32_t>(attr, kAttrFlags) & 8) != 0; }

}  // namespace

void RecordLeftView(EArray<VIEW_ATTR_15> &history, const VIEW_ATTR_15 &left) {
  const int kind = panebytes::ViewKind(left);
  const int oldest = kind == kKindQuoteList || kind == kKindOptionBoard ? 1 : 0;
  for (int i = history.GetCount() - 1; i >= oldest; --i) {
    const VIEW_ATTR_15 &entry = history.GetAt(i);
    if (panebytes::ViewKind(entry) != kind) continue;
    if (kind == kKindIntraday && TickMode(entry) != TickMode(left)) continue;
    history.Remove(i, 1);
    break;
  }
  if (history.GetCount() >= kHistoryLimit) history.Remove(0, kHistoryDropped);
  history.Add(left);
}
