// The pane tree of a page window and its geometry: rectangles by side and
// ratio, the minimum pane sizes, the border hit test and one step of a
// border drag. Pure data; what it asks of windows goes through LayoutSink.
#pragma once

#include <cstdint>

class TMultiViewChild;

// One node of the pane tree. The root is a sentinel for the whole client
// area; the page's content hangs under its first child.
struct MVNODE {
  MVNODE *parent = nullptr;
  MVNODE *first = nullptr;
  MVNODE *second = nullptr;
  TMultiViewChild *pane = nullptr;  // a leaf's pane; null for inner and empty leaves
  int32_t left = 0, top = 0;
  int32_t width = 0, height = 0;
  int32_t side = 1;  // 1 left, 2 right, 3 upper, 4 lower part of the parent
  float ratio = 1.0f;

  bool HasChildren() const { return first || second; }
  bool IsEmptyLeaf() const { return !pane && !HasChildren(); }
};

// What a layout asks of the page window.
class LayoutSink {
 public:
  virtual ~LayoutSink() = default;
  // The pane's window at (left, top) with size (width, height), shown.
  virtual void PlacePane(TMultiViewChild *pane, int left, int top, int width, int height) = 0;
  // Message 2547 unless the pane has loaded.
  virtual void FirstLoad(TMultiViewChild *pane) = 0;
  // A new empty pane for an empty leaf; null when none could be made.
  virtual TMultiViewChild *CreateEmptyPane(MVNODE *leaf) = 0;
  // A pane's leaf was merged into its parent: the pane's node is now `node`.
  virtual void PaneMoved(TMultiViewChild *pane, MVNODE *node) = 0;
};

constexpr int kMinPaneWidth = 100;
constexpr int kMinPaneHeight = 50;

// ⌊x + 0.5⌋.
int RoundExtent(double x);

// Sets the node's rectangle from its parent's by side and ratio (the root
// keeps its own), places its pane when `moveWindows` and nothing is zoomed,
// then lays out the second child and the first. With `createPanes` an empty
// leaf is raised to the minimum size and given a pane, or deleted when the
// node cannot hold it. `sink` may be null when neither flag is set.
void LayoutNode(MVNODE *node, bool moveWindows, bool createPanes, bool zoomed, LayoutSink *sink);

// Panes side by side in a direction (1 horizontal, 2 vertical).
int CountPanesAcross(const MVNODE *node, int direction);
// Raises `extent` to the node's minimum (count × 100 or count × 50, nothing
// for an empty leaf); true when it was raised.
bool ClampMinExtent(int &extent, const MVNODE *node, int direction);

// The node whose 2-pixel edge holds the point, the root tried first, then
// the first subtree and the second; `side` gets the edge (1 to 4).
MVNODE *HitTestBorder(MVNODE *node, int x, int y, int &side);

// A border being dragged.
struct BorderDrag {
  MVNODE *node = nullptr;
  int side = 0;
  int x = 0, y = 0;  // the pointer at the last step
};

// What a drag step moved: the line position before and after, along x for
// sides 1 and 2, along y for sides 3 and 4.
struct DragStep {
  bool moved = false;
  int from = 0, to = 0;
};

// One step of the drag to the pointer at (x, y): a shared border moves
// within the minimum sizes on either side; on the page's outer edge, moving
// inwards inserts an empty leaf at that edge and the drag goes on at its
// inner edge. `root` is the sentinel. Nothing moves while a pane is zoomed.
DragStep DragBorderStep(MVNODE *root, BorderDrag &drag, int x, int y, bool zoomed);

// Splits a leaf with a pane: its pane goes to a new first leaf A, and a new
// empty second leaf B (returned) takes `ratio` of it, below (direction 1) or
// to the right (direction 2). The caller puts the new pane on B and tells
// the old pane its node is A (`node->first`).
MVNODE *SplitLeaf(MVNODE *node, float ratio, int direction);

// Removes a leaf: its sibling takes the parent's place (the parent keeps its
// side and ratio) and the leaf and the sibling's node are deleted. Returns
// the parent; null (and nothing changed) for a leaf without a sibling. The
// pane moved up is reported to `sink`.
MVNODE *RemoveLeaf(MVNODE *leaf, LayoutSink *sink);

// Deletes the nodes of a subtree (not the panes).
void DeleteNodes(MVNODE *node);
