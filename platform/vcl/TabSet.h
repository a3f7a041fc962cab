// The tab set: a row of tabs along an edge, laid out from StartMargin, the
// selected one drawn raised. Everything it does goes through WndProc, so a
// derived set can lay out, hit-test and paint in its own way.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/Controls.h"

class TTabSet;

class TTabSetTabs {
 public:
  explicit TTabSetTabs(TTabSet *owner) : owner_(owner) {}
  int Add(const std::string &text);
  void Insert(int index, const std::string &text);
  void Delete(int index);
  void Clear();
  int Count() const { return static_cast<int>(tabs_.size()); }
  const std::string &Strings(int index) const { return tabs_[static_cast<size_t>(index)]; }
  const std::string &operator[](int index) const { return Strings(index); }
  void SetStrings(int index, const std::string &text);
  int IndexOf(const std::string &text) const;

 private:
  void Changed();
  TTabSet *owner_;
  std::vector<std::string> tabs_;
};

using TTabChangeEvent = std::function<void(TObject *Sender, int NewTab, bool &AllowChange)>;

class TTabSet : public TCustomControl {
 public:
  explicit TTabSet(TComponent *AOwner);
  TTabSetTabs *Tabs() { return &tabs_; }
  int TabIndex() const { return tabIndex_; }
  // Asks OnChange first; -1 selects none.
  void SetTabIndex(int index);
  int StartMargin() const { return startMargin_; }
  void SetStartMargin(int v);
  int EndMargin() const { return endMargin_; }
  void SetEndMargin(int v);
  // The tab at a client x, -1 for none (the base lays tabs out by text width).
  int ItemAtPos(POINT p) const;
  RECT ItemRect(int index) const;

  TTabChangeEvent OnChange;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  int TabWidth(int index) const;

 private:
  friend class TTabSetTabs;
  void TabsChanged();
  TTabSetTabs tabs_{this};
  int tabIndex_ = -1;
  int startMargin_ = 5;
  int endMargin_ = 5;
};
