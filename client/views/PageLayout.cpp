/*
 * Turns a binary tree of ratios into pixel rectangles and edits that tree by splits, removals and
 * border drags. Rectangles are derived from the parent down, so a subtree needs LayoutNode once
 * its ratios change. A drag goes from HitTestBorder, which picks node and side, to DragBorderStep,
 * which changes ratios within the pane minimums and recomputes rectangles but leaves the windows
 * alone. The first of two siblings is the left or upper one, and the drag code relies on that.
 */
#include "views/PageLayout.h"

#include <cmath>
#include <initializer_list>

namespace {

bool Horizontal(int side) { return side == 1 || side == 2; }

int Extent(const MVNODE *node, bool horizontal) { return horizontal ? node->width : node->height; }

// Sides 2 and 4 are measured back from the parent's far edge, so they meet it whatever the
// rounding: in a parent at left 10, width 301, ratio 0.25 gives width 75 and left 236.
void PlaceBySide(MVNODE *node) {
  const MVNODE *p = node->parent;
  switch (node->side) {
    case 2:
      node->width = RoundExtent(node->ratio * static_cast<double>(p->width));
      node->left = p->left + p->width - node->width;
      node->top = p->top;
      node->height = p->height;
      break;
    case 3:
      node->left = p->left;
      node->width = p->width;
      node->top = p->top;
      node->height = RoundExtent(node->ratio * static_cast<double>(p->height));
      break;
    case 4:
      node->left = p->left;
      node->width = p->width;
      node->height = RoundExtent(node->ratio * static_cast<double>(p->height));
      node->top = p->top + p->height - node->height;
      break;
    default:
      node->left = p->left;
      node->top = p->top;
      node->width = RoundExtent(static_cast<double>(p->width) * node->ratio);
      node->height = p->height;
      break;
  }
}

// The node takes over `keep`, its other child: children, pane and all.
void TakeOver(MVNODE *node, MVNODE *keep, LayoutSink *sink) {
  MVNODE *gone = node->first == keep ? node->second : node->first;
  node->first = keep->first;
  node->second = keep->second;
  node->pane = keep->pane;
  if (node->first) node->first->parent = node;
  if (node->second) node->second->parent = node;
  if (node->pane && sink) sink->PaneMoved(node->pane, node);
  delete keep;
  // Frees just this node, so it has to be a leaf or its children would be lost.
  delete gone;
}

}  // namespace

int RoundExtent(double x) { return static_cast<int>(std::floor(x + 0.5)); }

void LayoutNode(MVNODE *node, bool moveWindows, bool createPanes, bool zoomed, LayoutSink *sink) {
  if (!node) return;
  for (;;) {
    if (node->parent) PlaceBySide(node);
    if (moveWindows && !zoomed && node->pane && sink) {
      sink->PlacePane(node->pane, node->left + 2, node->top + 2, node->width - 5, node->height - 5);
      sink->FirstLoad(node->pane);
    }
    bool again = false;
    for (MVNODE *child : {node->second, node->first}) {
      if (!child) continue;
      if (!createPanes || !child->IsEmptyLeaf()) {
        LayoutNode(child, moveWindows, createPanes, zoomed, sink);
        continue;
      }
      const bool horizontal = Horizontal(child->side);
      const int minimum = horizontal ? kMinPaneWidth : kMinPaneHeight;
      const int extent = Extent(node, horizontal);
      MVNODE *sibling = child == node->first ? node->second : node->first;
      // With a minimum of 100, ratio 0.2 of 300 gives 60, so the ratios become 1/3 and 2/3; a node
      // 180 wide cannot hold two minimums, and the sibling takes it over whole.
      if (RoundExtent(extent * static_cast<double>(child->ratio)) < minimum && sibling) {
        if (extent < 2 * minimum) {
          TakeOver(node, sibling, sink);
          again = true;
          // Both children are deleted by now, and the list being walked still holds their
          // pointers.
          break;
        }
        child->ratio = static_cast<float>(minimum) / static_cast<float>(extent);
        sibling->ratio = 1.0f - child->ratio;
        // The second child is visited first, so it was laid out with its old ratio.
        if (child == node->first) LayoutNode(sibling, moveWindows, createPanes, zoomed, sink);
      }
      if (sink) child->pane = sink->CreateEmptyPane(child);
      LayoutNode(child, moveWindows, createPanes, zoomed, sink);
      // Needed when the layout placed no window, and so loaded nothing, because `moveWindows` is
      // off or a pane is zoomed.
      if (child->pane && sink) sink->FirstLoad(child->pane);
    }
    if (!again) return;
  }
}

int CountPanesAcross(const MVNODE *node, int direction) {
  if (!node->first || !node->second) return node->first ? CountPanesAcross(node->first, direction) : 1;
  const int a = CountPanesAcross(node->first, direction);
  const int b = CountPanesAcross(node->second, direction);
  // Panes add up along the split and the larger count wins across it: one pane left of two stacked
  // ones counts 2 in either direction.
  if (Horizontal(node->first->side) == (direction == 1)) return a + b;
  return a > b ? a : b;
}

bool ClampMinExtent(int &extent, const MVNODE *node, int direction) {
  if (node->IsEmptyLeaf()) return false;
  const int minimum = CountPanesAcross(node, direction) * (direction == 1 ? kMinPaneWidth : kMinPaneHeight);
  if (extent >= minimum) return false;
  extent = minimum;
  return true;
}

// A parent is tried before its children, so the page's outer edge yields the root, which
// DragBorderStep treats as an insertion. At a corner the left or right edge wins. A miss leaves
// `side` 0.
MVNODE *HitTestBorder(MVNODE *node, int x, int y, int &side) {
  if (!node) return nullptr;
  const int l = node->left, t = node->top, w = node->width, h = node->height;
  const bool inRows = t <= y && y < t + h;
  const bool inColumns = l <= x && x < l + w;
  if (l <= x && x < l + 2 && inRows) side = 1;
  else if (l + w - 2 <= x && x <= l + w - 1 && inRows) side = 2;
  else if (t <= y && y < t + 2 && inColumns) side = 3;
  else if (t + h - 2 <= y && y <= t + h - 1 && inColumns) side = 4;
  else side = 0;
  if (side) return node;
  if (MVNODE *hit = HitTestBorder(node->first, x, y, side)) return hit;
  return HitTestBorder(node->second, x, y, side);
}

namespace {

int Complement(int side) { return side + (side % 2 ? 1 : -1); }

// The edge of the page: an empty leaf of `side` takes `distance` pixels of
// the top node, which keeps at least its own minimum. Returns the pixels
// taken, 0 when nothing was inserted.
int InsertAtEdge(MVNODE *root, BorderDrag &drag, int distance) {
  MVNODE *top = root->first;
  if (!top || distance <= 0) return 0;
  const bool horizontal = Horizontal(drag.side);
  const int direction = horizontal ? 1 : 2;
  const int extent = Extent(top, horizontal);
  int rest = extent - distance;
  ClampMinExtent(rest, top, direction);
  // The page's own panes limit the depth: of 500 pixels with two panes across, a pull of 350
  // leaves 150, raised to 200, so 300 are taken.
  distance = extent - rest;
  if (distance <= 0 || extent <= 0) return 0;

  auto *edge = new MVNODE;
  edge->side = drag.side;
  edge->ratio = static_cast<float>(distance) / static_cast<float>(extent);
  auto *inner = new MVNODE;
  inner->parent = root;
  inner->left = top->left;
  inner->top = top->top;
  inner->width = top->width;
  inner->height = top->height;
  inner->side = 1;
  inner->ratio = 1.0f;
  const bool edgeFirst = drag.side == 1 || drag.side == 3;
  inner->first = edgeFirst ? edge : top;
  inner->second = edgeFirst ? top : edge;
  edge->parent = inner;
  top->parent = inner;
  top->side = Complement(drag.side);
  top->ratio = 1.0f - edge->ratio;
  root->first = inner;
  // The next step then finds the new leaf's inner edge under the drag and moves it as a shared
  // border.
  drag.node = edge;
  drag.side = Complement(drag.side);
  LayoutNode(inner, false, false, false, nullptr);
  return distance;
}

}  // namespace

DragStep DragBorderStep(MVNODE *root, BorderDrag &drag, int x, int y, bool zoomed) {
  DragStep step;
  MVNODE *n = drag.node;
  if (!n || !drag.side || zoomed) return step;
  const bool horizontal = Horizontal(drag.side);
  const int from = horizontal ? drag.x : drag.y;
  const int to = horizontal ? x : y;
  int d = to - from;
  if (d == 0) return step;
  step.from = from;

  if (n == root) {
    const bool inwards = drag.side == 1 || drag.side == 3 ? d > 0 : d < 0;
    if (!inwards) return step;
    const int used = InsertAtEdge(root, drag, d > 0 ? d : -d);
    if (used <= 0) return step;
    step.moved = true;
    step.to = from + (d > 0 ? used : -used);
    (horizontal ? drag.x : drag.y) = step.to;
    return step;
  }

  MVNODE *p = n->parent;
  // Only the border between the two children can move here; an edge shared with a node further up
  // changes nothing.
  const bool innerEdge = (drag.side == 1 || drag.side == 3) ? n == p->second : n == p->first;
  if (!innerEdge || !p->first || !p->second || Horizontal(p->first->side) != horizontal) return step;
  MVNODE *nearChild = p->first, *farChild = p->second;
  const int direction = horizontal ? 1 : 2;
  const int nearExtent = Extent(nearChild, horizontal);
  const int farExtent = Extent(farChild, horizontal);
  // Just the shrinking side is held to its minimum: a single pane 300 wide pushed by 250 would be
  // 50, is raised to 100, and `d` becomes 200.
  if (d > 0) {
    int extent = farExtent - d;
    ClampMinExtent(extent, farChild, direction);
    d = farExtent - extent;
  } else {
    int extent = nearExtent + d;
    ClampMinExtent(extent, nearChild, direction);
    d = extent - nearExtent;
  }
  if (d == 0) return step;
  const int parentExtent = Extent(p, horizontal);
  if (parentExtent <= 0) return step;
  nearChild->ratio = static_cast<float>(nearExtent + d) / static_cast<float>(parentExtent);
  farChild->ratio = 1.0f - nearChild->ratio;
  LayoutNode(nearChild, false, false, false, nullptr);
  LayoutNode(farChild, false, false, false, nullptr);
  step.moved = true;
  // The drag position follows the border, not the pointer, so a pointer beyond the limit has to
  // come back before the border turns round.
  step.to = from + d;
  (horizontal ? drag.x : drag.y) += d;
  return step;
}

MVNODE *SplitLeaf(MVNODE *node, float ratio, int direction) {
  auto *a = new MVNODE;
  auto *b = new MVNODE;
  a->parent = b->parent = node;
  a->pane = node->pane;
  b->ratio = ratio;
  a->ratio = 1.0f - ratio;
  if (direction == 1) {
    b->side = 4;
    a->side = 3;
    b->left = a->left = node->left;
    b->width = a->width = node->width;
    b->height = RoundExtent(ratio * static_cast<double>(node->height));
    b->top = node->top + node->height - b->height;
    a->top = node->top;
    // The first leaf gets what rounding left, so the two add up exactly: 101 at ratio 0.3 splits
    // into 71 and 30.
    a->height = node->height - b->height;
  } else {
    b->side = 2;
    a->side = 1;
    b->top = a->top = node->top;
    b->height = a->height = node->height;
    b->width = RoundExtent(ratio * static_cast<double>(node->width));
    b->left = node->left + node->width - b->width;
    a->left = node->left;
    a->width = node->width - b->width;
  }
  node->first = a;
  node->second = b;
  // LayoutNode places a window for any node with a pane, so an inner node must not keep one.
  node->pane = nullptr;
  return b;
}

// `leaf` and its sibling are dangling afterwards; the parent's rectangle is unchanged, but a
// subtree moved up needs a new layout.
MVNODE *RemoveLeaf(MVNODE *leaf, LayoutSink *sink) {
  MVNODE *parent = leaf ? leaf->parent : nullptr;
  if (!parent) return nullptr;
  MVNODE *sibling = parent->first == leaf ? parent->second : parent->first;
  if (!sibling) return nullptr;
  TakeOver(parent, sibling, sink);
  return parent;
}

// The parent's link to `node` is not cleared.
void DeleteNodes(MVNODE *node) {
  if (!node) return;
  DeleteNodes(node->first);
  DeleteNodes(node->second);
  delete node;
}
