// What a pane needs of the page that holds it: the form its window sits in,
// the list of panes, and the active pane. The page window implements it.
#pragma once

#include <cstddef>
#include <vector>

class TMultiViewChild;
class TWinControl;

class CViewPage {
 public:
  CViewPage() = default;
  // The panes still listed forget their page: they may be freed after it.
  virtual ~CViewPage();
  CViewPage(const CViewPage &) = delete;
  CViewPage &operator=(const CViewPage &) = delete;

  // The form whose window holds the panes' windows.
  virtual TWinControl *PageControl() = 0;
  // Makes `pane` the active one: OnDeactivate of the old, OnActivate of the
  // new, and their active flags.
  virtual void SetActiveChild(TMultiViewChild *pane) = 0;

  // False when the list cannot grow: the pane is then not listed.
  bool AddPane(TMultiViewChild *pane);
  // The first equal entry; later entries move up.
  void RemovePane(TMultiViewChild *pane);
  int PaneCount() const { return static_cast<int>(panes_.size()); }
  TMultiViewChild *PaneAt(int index) const { return panes_[static_cast<size_t>(index)]; }

 private:
  std::vector<TMultiViewChild *> panes_;
};
