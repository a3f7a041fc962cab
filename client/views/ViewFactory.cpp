/*
 * Keeps a table from view kind to constructor, with the news constructor in a pointer of its own,
 * and makes panes from them. CreateView tries the news constructor, then the table, then a plain
 * TMultiViewChild, so registration must come before the call.
 */
#include "views/ViewFactory.h"

#include <map>

namespace {
std::map<int, ViewConstructor> &Constructors() {
  static std::map<int, ViewConstructor> constructors;
  return constructors;
}
NewsViewConstructor g_newsView = nullptr;
}  // namespace

void RegisterViewKind(int kind, ViewConstructor make) {
  if (make) Constructors()[kind] = make;
  else Constructors().erase(kind);
}

bool HasViewKind(int kind) {
  if (!kind) return false;
  if (kind == kViewNews && g_newsView) return true;
  return Constructors().count(kind) != 0;
}

void RegisterNewsView(NewsViewConstructor make) { g_newsView = make; }

TMultiViewChild *CreateView(CViewPage *page, const VIEW_ATTR_15 &attr, MVCDATA_16 *data,
                            EArray<VIEW_ATTR_15> *history, MVNODE *node, bool news) {
  const int kind = attr.kind;
  if (kind == kViewNews && g_newsView)
    if (TMultiViewChild *view = g_newsView(page, news, attr, data, history, node)) return view;
  // A news constructor that returns null falls through to here, and kind 0 skips the search.
  auto it = kind ? Constructors().find(kind) : Constructors().end();
  if (it != Constructors().end())
    if (TMultiViewChild *view = it->second(page, attr, data, history, node)) return view;
  return new TMultiViewChild(page, data, history, node);
}
