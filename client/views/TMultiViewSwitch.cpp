// View switching of the page window: replacing a pane's view, going back
// through the pane's history.
#include "views/TMultiViewMain.h"

TMultiViewChild *TMultiViewMain::SwitchView(MVNODE *, const VIEW_ATTR_15 &, bool, bool, bool) { return nullptr; }

TMultiViewChild *TMultiViewMain::GoBack(TMultiViewChild *pane) { return pane; }

void TMultiViewMain::CollectPaneState(TMultiViewChild *) {}
