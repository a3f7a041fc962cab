// What the numbered commands share: the page and its active view, bringing
// a found view forward, the instrument and paging list taken from the
// active view, the view switch of the active pane and the tick preference.
// GUI thread only.
#pragma once

#include "views/PagingList.h"
#include "views/ViewAttr.h"
#include "views/ViewCommands.h"

class TMFrame;
class TMultiViewChild;
class TMultiViewMain;

namespace commands {

// What a command shows: the attributes and, beside them, the paging list
// taken from the active view (a chart's own, or one made from a list's rows
// with no reference counted yet). The view shown takes the list as its
// Paging with one reference of its own.
struct ShowAttributes {
  VIEW_ATTR_15 attr;
  PagingRef paging;
};

// The main window's page window; null before it exists.
TMultiViewMain *PageOf(TMFrame &frame);
// The active pane's view, null when there is none.
TMultiViewChild *ActiveView(TMultiViewMain *page);
int KindOf(const TMultiViewChild *view);
bool IsChart(int kind);
bool TickMode(const TMultiViewChild *view);
ChartCommands *ChartOf(TMultiViewChild *view);
// Half a second of window messages, for a view a command just opened to
// load.
void LetNewViewLoad();

// Makes the found view the active pane; when another pane is zoomed, 2534
// asks the page to zoom this one instead.
void Bring(TMultiViewMain &page, TMultiViewChild *view);
// The second half of Bring alone.
void ZoomInstead(TMultiViewMain &page, TMultiViewChild *view);
// Replaces the active pane's view; the new view or null.
TMultiViewChild *SwitchActive(TMultiViewMain &page, const ShowAttributes &show);

// The active view's instrument and current block into the attributes, and
// its paging list beside them (a quote list's rows make a new one).
void TakeInstrument(TMultiViewChild *view, ShowAttributes &show);
// Hands the attributes to a found view (the list as its Paging, Notify code
// 1 with the attributes), brings it forward (unless `activate` is false: then
// only a zoomed other pane gives way); else switches the active pane. The
// view shown, or null.
TMultiViewChild *ShowInFoundOrActive(TMultiViewMain &page, TMultiViewChild *found, ShowAttributes &show,
                                     bool activate = true);
// A list no view took is freed.
void DropUnclaimed(ShowAttributes &show);

// The tick preference of "闪电图优先(&T)" after an intraday chart was shown:
// an existing view both ways, a new one only from tick to minute mode.
void ApplyTickPreference(bool tickFirst, TMultiViewChild *view, bool newView);

}  // namespace commands
