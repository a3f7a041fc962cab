/*
 * Gives panes their request ids and keeps a process-wide list of them, so that a server reply can
 * be led back to the window that asked. A token carries the id and not a pointer, so a reply for a
 * pane already unlisted finds nothing and yields null. Panes must be unlisted before they are
 * destroyed, because the lookup reads through each listed pointer.
 */
#include "views/PaneRequests.h"

#include <algorithm>
#include <vector>

#include "netclient/RankingReply.h"
#include "views/TMultiViewChild.h"

int32_t NextPaneRequestId = 1;

namespace {
std::vector<TMultiViewChild *> &AllPanes() {
  // A local static exists from the first call on, whatever the order of static initialisation.
  static std::vector<TMultiViewChild *> panes;
  return panes;
}
}  // namespace

int32_t TakePaneRequestId() {
  const int32_t id = NextPaneRequestId;
  NextPaneRequestId += 16;
  return id;
}

void ListPane(TMultiViewChild *pane) { AllPanes().push_back(pane); }

void UnlistPane(TMultiViewChild *pane) {
  auto &panes = AllPanes();
  panes.erase(std::remove(panes.begin(), panes.end(), pane), panes.end());
}

TMultiViewChild *FindPaneByRequestId(int32_t requestId) {
  for (TMultiViewChild *pane : AllPanes())
    if (pane->RequestId() == requestId) return pane;
  return nullptr;
}

HWND FindPaneWindow(void *token) {
  const intptr_t id = reinterpret_cast<intptr_t>(token);
  // Checked before narrowing: a 64-bit token of 0x100000001 would otherwise become id 1.
  if (id <= 0 || id > INT32_MAX) return nullptr;
  TMultiViewChild *pane = FindPaneByRequestId(static_cast<int32_t>(id));
  return pane && pane->HandleAllocated() ? pane->Handle() : nullptr;
}

void InstallPaneFinder() {
  // Starts from the current hooks so that only findPane changes.
  RankingViews views = GetRankingViews();
  views.findPane = FindPaneWindow;
  SetRankingViews(views);
}
