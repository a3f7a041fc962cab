/*
 * Implements a tree of text nodes under a hidden root, and the control that shows it as rows of
 * equal height. Each parent owns its children, and the rows are not stored: painting, hit-testing
 * and key handling rebuild them by walking the expanded nodes. Mouse and arrow keys both select
 * through Select, which asks OnChanging, opens the parents and then tells OnChange. The selection
 * is a raw pointer, so nodes must be taken out of it before they are freed.
 */
#include <algorithm>

#include "platform/vcl/ComCtrls.h"
#include "platform/win/WinInput.h"
#include "platform/win/WinPaint.h"

namespace {

// Appends `node`'s subtree in tree order; only expanded parents' children
// when `shownOnly`.
void Walk(TTreeNode *node, std::vector<TTreeNode *> &out, bool shownOnly) {
  // The starting node is not listed and its own expanded state is not tested. Walking from the
  // hidden root therefore gives no entry for the root, and top-level nodes are always shown.
  for (int i = 0; i < node->Count(); ++i) {
    TTreeNode *child = node->Item(i);
    out.push_back(child);
    if (!shownOnly || child->Expanded()) Walk(child, out, shownOnly);
  }
}

// The right edge of the node's label as Paint draws it (text + 4).
int LabelRight(TTreeView &view, const TTreeNode &node) {
  HDC dc = GetDC(nullptr);
  TCanvas canvas;
  canvas.SetHandle(dc);
  canvas.Font()->Assign(view.Font());
  const SIZE s = canvas.TextExtent(node.Text());
  // The canvas must let go of the context before it is released.
  canvas.SetHandle(nullptr);
  ReleaseDC(nullptr, dc);
  // This has to match the label rectangle in Paint. With an Indent of 20, a level 1 label 30
  // pixels wide ends at 40 + 30 + 4 = 74.
  return (node.Level() + 1) * view.Indent + s.cx + 4;
}

}  // namespace

// --- TTreeNode -------------------------------------------------------------

void TTreeNode::SetText(const std::string &text) {
  text_ = text;
  if (view_) view_->Invalidate();
}

TTreeNode *TTreeNode::Item(int index) const {
  // Null for an index out of range; GetNext relies on this to find that there is no next sibling.
  return index >= 0 && index < Count() ? children_[static_cast<size_t>(index)].get() : nullptr;
}

int TTreeNode::Index() const {
  // The hidden root is the one without a parent, and gets -1.
  if (!parent_) return -1;
  for (int i = 0; i < parent_->Count(); ++i)
    if (parent_->Item(i) == this) return i;
  return -1;
}

int TTreeNode::AbsoluteIndex() const {
  if (!view_) return -1;
  std::vector<TTreeNode *> all;
  // Nodes under collapsed parents count as well, so this is the index TTreeNodes::Item takes, not
  // the row on screen.
  Walk(&view_->items_.root_, all, false);
  const auto it = std::find(all.begin(), all.end(), this);
  return it == all.end() ? -1 : static_cast<int>(it - all.begin());
}

int TTreeNode::Level() const {
  // Starting at -1 makes up for the hidden root, so a top-level node has level 0.
  int level = -1;
  for (const TTreeNode *p = parent_; p; p = p->parent_) ++level;
  return level;
}

void TTreeNode::SetExpanded(bool v) {
  if (expanded_ == v) return;
  // A selection below a collapsed node is kept, though it no longer has a row.
  expanded_ = v;
  if (view_) view_->Invalidate();
}

bool TTreeNode::Selected() const { return view_ && view_->Selected() == this; }

TTreeNode *TTreeNode::GetNext() const {
  // Next in tree order, whether shown or not: the first child, otherwise the next sibling of the
  // node or of its nearest ancestor that has one. For A with child A1, followed by B, the order is
  // A, A1, B, null.
  if (!children_.empty()) return children_[0].get();
  for (const TTreeNode *n = this; n->parent_; n = n->parent_) {
    const int i = n->Index();
    if (TTreeNode *sibling = n->parent_->Item(i + 1)) return sibling;
  }
  return nullptr;
}

// --- TTreeNodes ------------------------------------------------------------

TTreeNodes::TTreeNodes(TTreeView *view) : view_(view) { root_.view_ = view; }

// The node argument is ignored; the new node goes last at the top level.
TTreeNode *TTreeNodes::Add(TTreeNode *, const std::string &text) { return AddChild(nullptr, text); }

TTreeNode *TTreeNodes::AddChild(TTreeNode *parent, const std::string &text) {
  // A null parent stands for the hidden root.
  TTreeNode *owner = parent ? parent : &root_;
  auto node = std::make_unique<TTreeNode>();
  node->view_ = view_;
  node->parent_ = owner;
  node->text_ = text;
  owner->children_.push_back(std::move(node));
  view_->Invalidate();
  // The pointer does not own the node. It stays valid when the list grows, because the list moves
  // owning pointers and not the nodes.
  return owner->children_.back().get();
}

TTreeNode *TTreeNodes::Insert(TTreeNode *sibling, const std::string &text) {
  // Without a usable sibling in this view, the node is added last at the top level.
  if (!sibling || !sibling->parent_ || sibling->view_ != view_) return AddChild(nullptr, text);
  TTreeNode *owner = sibling->parent_;
  auto node = std::make_unique<TTreeNode>();
  node->view_ = view_;
  node->parent_ = owner;
  node->text_ = text;
  // Taken before the move, which leaves the owning pointer empty.
  TTreeNode *made = node.get();
  auto &list = owner->children_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == sibling) {
      list.insert(it, std::move(node));
      // The insert may invalidate the iterator, so the loop must not go on.
      break;
    }
  view_->Invalidate();
  return made;
}

void TTreeNodes::Delete(TTreeNode *node) {
  if (!node || !node->parent_ || node->view_ != view_) return;
  // This must precede the erase: it follows parent links up from the selection, and the erase
  // frees the node with its whole subtree.
  view_->NodeRemoved(node);
  auto &siblings = node->parent_->children_;
  siblings.erase(std::find_if(siblings.begin(), siblings.end(), [&](const auto &p) { return p.get() == node; }));
  view_->Invalidate();
}

void TTreeNodes::Clear() {
  // Cleared before the nodes are freed, and without OnChanging or OnChange.
  view_->selected_ = nullptr;
  root_.children_.clear();
  view_->Invalidate();
}

int TTreeNodes::Count() const {
  std::vector<TTreeNode *> all;
  Walk(const_cast<TTreeNode *>(&root_), all, false);
  return static_cast<int>(all.size());
}

TTreeNode *TTreeNodes::Item(int index) const {
  std::vector<TTreeNode *> all;
  // Each call walks the whole tree, collapsed parts included.
  Walk(const_cast<TTreeNode *>(&root_), all, false);
  return index >= 0 && index < static_cast<int>(all.size()) ? all[static_cast<size_t>(index)] : nullptr;
}

// --- TTreeView -------------------------------------------------------------

TTreeView::TTreeView(TComponent *AOwner) : TCustomControl(AOwner) {
  width_ = 121;
  height_ = 97;
  SetColor(clWindow);
  SetTabStop(true);
}

TTreeView::~TTreeView() = default;

void TTreeView::NodeRemoved(TTreeNode *node) {
  // A selection inside the removed subtree is dropped, without events.
  for (TTreeNode *n = selected_; n; n = n->parent_) {
    if (n == node) {
      selected_ = nullptr;
      return;
    }
  }
}

int TTreeView::ItemHeight() const {
  // A negative font height gives the character height in pixels: -11 makes rows of 17. Zero or a
  // positive height falls back to 12, giving 18.
  const int h = -const_cast<TTreeView *>(this)->Font()->Height();
  return (h > 0 ? h : 12) + 6;
}

void TTreeView::ShownNodes(std::vector<TTreeNode *> &rows) const {
  Walk(const_cast<TTreeNode *>(&items_.root_), rows, true);
}

TTreeNode *TTreeView::GetNodeAt(int, int y) const {
  // Needed before the division, which rounds toward zero and would put -3 in row 0.
  if (y < 0) return nullptr;
  std::vector<TTreeNode *> rows;
  ShownNodes(rows);
  // With rows of 17, y = 40 falls in row 2.
  const size_t row = static_cast<size_t>(y / ItemHeight());
  return row < rows.size() ? rows[row] : nullptr;
}

bool TTreeView::Select(TTreeNode *node) {
  // Selecting the same node again succeeds without events. A null node clears the selection and
  // does raise them.
  if (node == selected_) return true;
  bool allow = true;
  if (OnChanging) OnChanging(this, node, allow);
  if (!allow) return false;
  selected_ = node;
  // The parents of a selected node open so that it shows.
  for (TTreeNode *p = node ? node->parent_ : nullptr; p && p->parent_; p = p->parent_) p->expanded_ = true;
  Invalidate();
  // Runs after the state is set, so the handler sees the new selection; a refused change never
  // gets here.
  if (OnChange) OnChange(this, node);
  return true;
}

void TTreeView::SetSelected(TTreeNode *node) {
  // A node of another view is ignored, as this view could not clear it from the selection on
  // deletion.
  if (node && node->view_ != this) return;
  Select(node);
}

void TTreeView::FullExpand() {
  std::vector<TTreeNode *> all;
  Walk(&items_.root_, all, false);
  // The field is set directly so that one repaint serves all nodes. Childless nodes are marked
  // too, so children added to them later show at once.
  for (TTreeNode *n : all) n->expanded_ = true;
  Invalidate();
}

void TTreeView::FullCollapse() {
  std::vector<TTreeNode *> all;
  Walk(&items_.root_, all, false);
  for (TTreeNode *n : all) n->expanded_ = false;
  Invalidate();
}

void TTreeView::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (CanFocus() && !Focused()) SetFocus();
  // The press of a double click was a click first: the selection it made
  // stands, and what OnDblClick selected is not undone.
  if (button == mbLeft && !shift.Contains(ssDouble)) {
    if (TTreeNode *node = GetNodeAt(x, y)) {
      // A click on the button left of the text opens or closes the node.
      const int textLeft = (node->Level() + 1) * Indent;
      // The button strip is one Indent wide: at level 1 with an Indent of 20 it covers 20 to 39.
      // On a childless node a click there selects instead.
      if (node->Count() && x < textLeft && x >= textLeft - Indent) node->SetExpanded(!node->Expanded());
      // Right of the label is no item's (the focus click of a corner
      // selects nothing), as in a tree without full-row selection.
      else if (x < LabelRight(*this, *node)) Select(node);
    }
  }
  TCustomControl::MouseDown(button, shift, x, y);
}

bool TTreeView::WantsKey(WORD key) const {
  // These are the keys WndProc moves by, so the two lists belong together.
  return key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT;
}

void TTreeView::WndProc(TMessage &message) {
  if (message.Msg == WM_KEYDOWN) {
    WORD key = static_cast<WORD>(message.WParam);
    // When DoKeyDown returns true, the tree does not act on the key.
    if (DoKeyDown(key, message.LParam)) return;
    std::vector<TTreeNode *> rows;
    ShownNodes(rows);
    const auto it = std::find(rows.begin(), rows.end(), selected_);
    // Also -1 when the selection is hidden under a collapsed parent. Down then goes to the first
    // row and Up does nothing.
    const int at = it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
    switch (key) {
      case VK_DOWN:
        if (at + 1 < static_cast<int>(rows.size())) Select(rows[static_cast<size_t>(at + 1)]);
        break;
      case VK_UP:
        if (at > 0) Select(rows[static_cast<size_t>(at - 1)]);
        break;
      case VK_RIGHT:
        if (selected_) selected_->SetExpanded(true);
        break;
      case VK_LEFT:
        // Left first closes an open node, and on a closed one moves to its parent. The level test
        // keeps the hidden root from being selected.
        if (selected_ && selected_->Expanded()) selected_->SetExpanded(false);
        else if (selected_ && selected_->Level() > 0) Select(selected_->parent_);
        break;
      default: break;
    }
    // No key press goes on to the inherited WndProc, even one the switch does not handle.
    return;
  }
  TCustomControl::WndProc(message);
}

void TTreeView::Paint() {
  const RECT client = ClientRect();
  canvas_.Brush()->SetColor(Color());
  canvas_.FillRect(client);
  canvas_.Font()->Assign(Font());
  std::vector<TTreeNode *> rows;
  ShownNodes(rows);
  const int h = ItemHeight();
  const bool showSelection = Focused() || !HideSelection;
  for (size_t i = 0; i < rows.size(); ++i) {
    TTreeNode *n = rows[i];
    const int top = static_cast<int>(i) * h;
    // Rows have equal height, so once one starts below the client area the rest do too.
    if (top >= client.bottom) break;
    const int textLeft = (n->Level() + 1) * Indent;
    if (n->Count()) {
      // The open / closed box.
      const int cx = textLeft - Indent / 2, cy = top + h / 2;
      canvas_.Pen()->SetColor(clGray);
      canvas_.Brush()->SetColor(Color());
      canvas_.Rectangle(cx - 4, cy - 4, cx + 5, cy + 5);
      canvas_.Pen()->SetColor(clWindowText);
      canvas_.MoveTo(cx - 2, cy);
      canvas_.LineTo(cx + 3, cy);
      // The horizontal stroke alone is a minus; a closed node gets the vertical one as well,
      // making a plus.
      if (!n->Expanded()) {
        canvas_.MoveTo(cx, cy - 2);
        canvas_.LineTo(cx, cy + 3);
      }
    }
    const SIZE s = canvas_.TextExtent(n->Text());
    // The 4 extra pixels leave 2 on each side of the text.
    RECT r{textLeft, top, textLeft + s.cx + 4, top + h};
    const bool selected = n == selected_ && showSelection;
    canvas_.Brush()->SetColor(selected ? clHighlight : Color());
    canvas_.FillRect(r);
    canvas_.Font()->SetColor(selected ? clHighlightText : Font()->Color());
    // With a clear brush the text is drawn without a background of its own; the next row's fill
    // needs the solid style back.
    canvas_.Brush()->SetStyle(bsClear);
    canvas_.TextOut(textLeft + 2, top + (h - s.cy) / 2, n->Text());
    canvas_.Brush()->SetStyle(bsSolid);
  }
}
