// Views made by kind. Each view kind registers its constructor; a kind
// without one (and kind 0) gives an empty pane.
#pragma once

#include "foundation/EArray.h"
#include "views/TMultiViewChild.h"

// Makes the view of `attr`'s kind; the view keeps `data` and `history`
// (either may be null: the pane makes its own).
using ViewConstructor = TMultiViewChild *(*)(CViewPage *page, const VIEW_ATTR_15 &attr, MVCDATA_16 *data,
                                             EArray<VIEW_ATTR_15> *history, MVNODE *node);

// Replaces any constructor of the kind; null removes it.
void RegisterViewKind(int kind, ViewConstructor make);
bool HasViewKind(int kind);

// The news or web view (kind 0x2003) takes a news flag: 1 news, 0 the web
// page at the attributes' URL.
using NewsViewConstructor = TMultiViewChild *(*)(CViewPage *page, bool news, const VIEW_ATTR_15 &attr,
                                                 MVCDATA_16 *data, EArray<VIEW_ATTR_15> *history, MVNODE *node);
void RegisterNewsView(NewsViewConstructor make);

TMultiViewChild *CreateView(CViewPage *page, const VIEW_ATTR_15 &attr, MVCDATA_16 *data,
                            EArray<VIEW_ATTR_15> *history, MVNODE *node, bool news = false);
