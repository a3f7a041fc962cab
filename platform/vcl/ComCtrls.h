// The common controls: the list view (report style, columns, a header
// reachable by its messages, row and multi-selection, custom draw; rows stay
// in the order they were added), the tab control and the page control with
// its sheets; the tree view.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/NativeControl.h"

class TListView;
class TListItem;

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
enum TCustomDrawStateFlag : uint16_t {
  cdsSelected = 1,
  cdsGrayed = 2,
  cdsDisabled = 4,
  cdsChecked = 8,
  cdsFocused = 16,
  cdsHot = 64,
};
enum TCustomDrawStage { cdPrePaint, cdPostPaint, cdPreErase, cdPostErase };
struct TCustomDrawState {
  uint16_t bits = 0;
  bool Contains(TCustomDrawStateFlag f) const { return (bits & f) != 0; }
};

class TListColumn {
 public:
  const std::string &Caption() const { return caption_; }
  void SetCaption(const std::string &text);
  int Width() const;
  void SetWidth(int width);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a);
  int Index() const { return index_; }

 private:
  friend class TListColumns;
  friend class TListView;
  TListView *view_ = nullptr;
  int index_ = 0;
  std::string caption_;
  int width_ = 50;
  TAlignment alignment_ = taLeftJustify;
};

class TListColumns {
 public:
  explicit TListColumns(TListView *view) : view_(view) {}
  TListColumn *Add();
  int Count() const { return static_cast<int>(columns_.size()); }
  TListColumn *Items(int index) const { return columns_[static_cast<size_t>(index)].get(); }
  void Clear();

 private:
  friend class TListView;
  TListView *view_;
  std::vector<std::unique_ptr<TListColumn>> columns_;
};

// The texts after the caption, one per further column.
class TListSubItems {
 public:
  int Count() const { return static_cast<int>(texts_.size()); }
  const std::string &Strings(int index) const { return texts_[static_cast<size_t>(index)]; }
  void SetStrings(int index, const std::string &text);
  int Add(const std::string &text);
  void Clear();

 private:
  friend class TListItem;
  friend class TListItems;
  TListItem *item_ = nullptr;
  std::vector<std::string> texts_;
};

class TListItem {
 public:
  const std::string &Caption() const { return caption_; }
  void SetCaption(const std::string &text);
  TListSubItems *SubItems() { return &subItems_; }
  bool Selected() const;
  void SetSelected(bool v);
  bool Focused() const;
  void SetFocused(bool v);
  int Index() const;
  TListView *ListView() const { return view_; }
  void *Data = nullptr;

 private:
  friend class TListItems;
  friend class TListSubItems;
  friend class TListView;
  void PushText(int column) const;
  TListView *view_ = nullptr;
  std::string caption_;
  TListSubItems subItems_;
};

class TListItems {
 public:
  explicit TListItems(TListView *view) : view_(view) {}
  TListItem *Add();
  TListItem *Insert(int index);
  int Count() const { return static_cast<int>(items_.size()); }
  TListItem *Item(int index) const { return items_[static_cast<size_t>(index)].get(); }
  void Delete(int index);
  void Clear();
  int IndexOf(const TListItem *item) const;

 private:
  friend class TListView;
  TListView *view_;
  std::vector<std::unique_ptr<TListItem>> items_;
};

using TLVSelectItemEvent = std::function<void(TObject *Sender, TListItem *Item, bool Selected)>;
using TLVCustomDrawItemEvent =
    std::function<void(TObject *Sender, TListItem *Item, TCustomDrawState State, bool &DefaultDraw)>;
using TLVColumnClickEvent = std::function<void(TObject *Sender, TListColumn *Column)>;

class TListView : public TNativeControl {
 public:
  explicit TListView(TComponent *AOwner);
  ~TListView() override;

  TListColumns *Columns() { return &columns_; }
  TListItems *Items() { return &items_; }

  TViewStyle ViewStyle() const { return viewStyle_; }
  void SetViewStyle(TViewStyle v);
  bool RowSelect() const { return rowSelect_; }
  void SetRowSelect(bool v);
  bool MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool v);
  bool GridLines() const { return gridLines_; }
  void SetGridLines(bool v);
  bool ShowColumnHeaders() const { return showColumnHeaders_; }
  void SetShowColumnHeaders(bool v);
  bool HideSelection = true;

  // The first selected item, or null; selecting one clears the others.
  TListItem *Selected() const;
  void SetSelected(TListItem *item);
  int ItemIndex() const;
  void SetItemIndex(int index);
  int SelCount() const;
  TListItem *ItemFocused() const;
  TListItem *GetItemAt(int x, int y) const;
  TListItem *TopItem() const;

  // Drawing in OnCustomDrawItem goes here, on the list's own context.
  TCanvas *Canvas() { return &canvas_; }

  TLVSelectItemEvent OnSelectItem;
  TLVCustomDrawItemEvent OnCustomDrawItem;
  TLVColumnClickEvent OnColumnClick;

 protected:
  void CreateParams(TCreateParams &params) override;
  void CreateWnd() override;
  void CNNotify(TMessage &message) override;
  bool WantsKey(WORD key) const override;

 private:
  friend class TListColumn;
  friend class TListColumns;
  friend class TListItem;
  friend class TListItems;
  friend class TListSubItems;
  LRESULT Send(UINT msg, WPARAM w, LPARAM l) const;
  void InsertColumnWindow(const TListColumn &c);
  void InsertItemWindow(int index);
  void PushExStyle();

  TListColumns columns_{this};
  TListItems items_{this};
  TViewStyle viewStyle_ = vsIcon;
  bool rowSelect_ = false;
  bool multiSelect_ = false;
  bool gridLines_ = false;
  bool showColumnHeaders_ = true;
  TCanvas canvas_;
};

// --- tabs ------------------------------------------------------------------

using TTabChangingEvent = std::function<void(TObject *Sender, bool &AllowChange)>;

class TTabStrings {
 public:
  int Count() const { return static_cast<int>(texts_.size()); }
  const std::string &Strings(int index) const { return texts_[static_cast<size_t>(index)]; }
  int Add(const std::string &text);
  void Insert(int index, const std::string &text);
  // Replaces one tab's text; the current tab stays.
  void Put(int index, const std::string &text);
  void Delete(int index);
  void Clear();

 private:
  friend class TCustomTabControl;
  friend class TTabSheet;
  class TCustomTabControl *owner_ = nullptr;
  std::vector<std::string> texts_;
};

// The tabs over a page area; a tab the user picks is asked for with
// OnChanging first and told with OnChange after.
class TCustomTabControl : public TNativeControl {
 public:
  explicit TCustomTabControl(TComponent *AOwner);

  int TabIndex() const;
  // Set by the program: no events.
  void SetTabIndex(int index);
  // While set, the tab under the pointer is repainted as the pointer
  // enters and leaves it.
  bool HotTrack = false;
  // The tab under the pointer while HotTrack is set; -1 for none.
  int HotTab() const { return hotTab_; }
  // The page area in client coordinates.
  RECT DisplayRect();

  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;

 protected:
  void CreateWnd() override;
  void CNNotify(TMessage &message) override;
  void Dispatch(TMessage &message) override;
  bool WantsKey(WORD key) const override { return key == VK_LEFT || key == VK_RIGHT; }
  virtual bool CanChange();
  virtual void Change();
  TTabStrings tabs_;
  int tabIndex_ = -1;

 protected:
  friend class TTabStrings;
  friend class TTabSheet;
  void PushTabs();

 private:
  void SetHotTab(int index);
  int hotTab_ = -1;
  bool leaveAsked_ = false;
};

class TTabControl : public TCustomTabControl {
 public:
  explicit TTabControl(TComponent *AOwner) : TCustomTabControl(AOwner) {}
  TTabStrings *Tabs() { return &tabs_; }
};

class TPageControl;

class TTabSheet : public TWinControl {
 public:
  explicit TTabSheet(TComponent *AOwner);
  ~TTabSheet() override;
  TPageControl *PageControl() const { return pageControl_; }
  void SetPageControl(TPageControl *control);
  int PageIndex() const;
  void SetCaption(const std::string &text) override;
  bool TabVisible = true;

 protected:
  void CreateParams(TCreateParams &params) override;

 private:
  friend class TPageControl;
  TPageControl *pageControl_ = nullptr;
};

class TPageControl : public TCustomTabControl {
 public:
  explicit TPageControl(TComponent *AOwner) : TCustomTabControl(AOwner) {}
  ~TPageControl() override;
  int PageCount() const { return static_cast<int>(pages_.size()); }
  TTabSheet *Pages(int index) const { return pages_[static_cast<size_t>(index)]; }
  TTabSheet *ActivePage() const;
  void SetActivePage(TTabSheet *page);
  int ActivePageIndex() const { return TabIndex(); }
  void SetActivePageIndex(int index);

 protected:
  void Change() override;
  void AlignControls(TControl *changed) override;

 private:
  friend class TTabSheet;
  void InsertPage(TTabSheet *page);
  void RemovePage(TTabSheet *page);
  void ShowActive();
  std::vector<TTabSheet *> pages_;
};

// --- the tree view ---------------------------------------------------------

class TTreeView;
class TTreeNodes;

class TTreeNode {
 public:
  const std::string &Text() const { return text_; }
  void SetText(const std::string &text);
  void *Data = nullptr;
  // Pictures of the tree's image list, by index; -1 none.
  int ImageIndex = -1;
  int SelectedIndex = -1;
  TTreeNode *Parent() const { return parent_ && parent_->parent_ ? parent_ : nullptr; }
  int Count() const { return static_cast<int>(children_.size()); }
  TTreeNode *Item(int index) const;
  // The place among its siblings, and in the whole tree in tree order.
  int Index() const;
  int AbsoluteIndex() const;
  int Level() const;
  bool Expanded() const { return expanded_; }
  void SetExpanded(bool v);
  void Expand() { SetExpanded(true); }
  void Collapse() { SetExpanded(false); }
  bool Selected() const;
  // The next node in tree order, or null.
  TTreeNode *GetNext() const;
  TTreeView *TreeView() const { return view_; }

 private:
  friend class TTreeNodes;
  friend class TTreeView;
  TTreeView *view_ = nullptr;
  TTreeNode *parent_ = nullptr;
  std::string text_;
  std::vector<std::unique_ptr<TTreeNode>> children_;
  bool expanded_ = false;
};

class TTreeNodes {
 public:
  explicit TTreeNodes(TTreeView *view);
  // A node after the last top-level node; `sibling` is not used to place it.
  TTreeNode *Add(TTreeNode *sibling, const std::string &text);
  TTreeNode *AddChild(TTreeNode *parent, const std::string &text);
  // A node among `sibling`'s siblings, just before it; after the last
  // top-level node without one.
  TTreeNode *Insert(TTreeNode *sibling, const std::string &text);
  void Delete(TTreeNode *node);
  void Clear();
  // All nodes in tree order.
  int Count() const;
  TTreeNode *Item(int index) const;
  TTreeNode *GetFirstNode() const { return root_.children_.empty() ? nullptr : root_.children_[0].get(); }

 private:
  friend class TTreeView;
  friend class TTreeNode;
  TTreeView *view_;
  TTreeNode root_;
};

using TTVChangingEvent = std::function<void(TObject *Sender, TTreeNode *Node, bool &AllowChange)>;
using TTVChangedEvent = std::function<void(TObject *Sender, TTreeNode *Node)>;

// Nodes drawn one per row, children indented under expanded parents; a
// click or the arrow keys select, asking OnChanging first.
class TTreeView : public TCustomControl {
 public:
  explicit TTreeView(TComponent *AOwner);
  ~TTreeView() override;
  TTreeNodes *Items() { return &items_; }
  TTreeNode *Selected() const { return selected_; }
  void SetSelected(TTreeNode *node);
  int Indent = 19;
  bool ReadOnly = false;
  bool HideSelection = true;
  void FullExpand();
  void FullCollapse();
  // The node on a row at client point y, or null.
  TTreeNode *GetNodeAt(int x, int y) const;
  int ItemHeight() const;

  TTVChangingEvent OnChanging;
  TTVChangedEvent OnChange;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void WndProc(TMessage &message) override;
  bool WantsKey(WORD key) const override;

 private:
  friend class TTreeNodes;
  friend class TTreeNode;
  // The nodes shown, in row order.
  void ShownNodes(std::vector<TTreeNode *> &rows) const;
  // Selects `node` when OnChanging allows it; true when selected.
  bool Select(TTreeNode *node);
  void NodeRemoved(TTreeNode *node);
  TTreeNodes items_{this};
  TTreeNode *selected_ = nullptr;
};
