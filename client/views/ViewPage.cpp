/*
 * Keeps the page's list of pane pointers without owning them; a pane still listed when the page
 * dies is told to detach, not deleted.
 */
#include "views/ViewPage.h"

#include <algorithm>
#include <new>

#include "views/TMultiViewChild.h"

CViewPage::~CViewPage() {
  for (TMultiViewChild *pane : panes_) pane->DetachPage();
}

bool CViewPage::AddPane(TMultiViewChild *pane) {
  try {
    panes_.push_back(pane);
  } catch (const std::bad_alloc &) {
    return false;
  }
  return true;
}

void CViewPage::RemovePane(TMultiViewChild *pane) {
  auto it = std::find(panes_.begin(), panes_.end(), pane);
  if (it != panes_.end()) panes_.erase(it);
}
