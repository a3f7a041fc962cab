#include "charts/DrawViewDropTarget.h"

#include "views/ViewMessages.h"

namespace {

// "market,code" of a quote list's row or of any program: up to 83
// characters; the market is looked up by name when the view reads it.
constexpr DropTextRules kChartDropRules{84, false};

}  // namespace

CDrawViewDropTarget::CDrawViewDropTarget(HWND view) : CHandOverDropTarget(view, WM_DROP_INSTRUMENT, kChartDropRules) {}
