#include "views/ViewFactory.h"

#include <map>

namespace {
std::map<int, ViewConstructor> &Constructors() {
  static std::map<int, ViewConstructor> constructors;
  return constructors;
}
}  // namespace

void RegisterViewKind(int kind, ViewConstructor make) {
  if (make) Constructors()[kind] = make;
  else Constructors().erase(kind);
}

TMultiViewChild *CreateView(CViewPage *page, const VIEW_ATTR_15 &attr, MVCDATA_16 *data,
                            EArray<VIEW_ATTR_15> *history, MVNODE *node) {
  const int kind = attr.kind;
  auto it = kind ? Constructors().find(kind) : Constructors().end();
  if (it != Constructors().end())
    if (TMultiViewChild *view = it->second(page, attr, data, history, node)) return view;
  return new TMultiViewChild(page, data, history, node);
}
