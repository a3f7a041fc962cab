// The pane tree's geometry without windows: rectangles, minimum sizes, the
// border hit test, drag steps, splitting and removing leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "views/PageLayout.h"

namespace {

// Panes stand in as distinct tokens; nothing dereferences them.
char tokens[64];
// The index must stay within 0 to 63. Tests hand out low numbers themselves, while RecordingSink
// starts at 10, so a pane made during a layout is never mistaken for one the test placed.
TMultiViewChild *Token(int i) { return reinterpret_cast<TMultiViewChild *>(&tokens[i]); }

// Keeps every call in the order it came, so that tests can check both what a layout reported and
// in which order. Nothing is cleared between two layouts on the same sink.
class RecordingSink : public LayoutSink {
 public:
  struct Placed {
    TMultiViewChild *pane;
    int left, top, width, height;
  };
  void PlacePane(TMultiViewChild *pane, int l, int t, int w, int h) override { placed.push_back({pane, l, t, w, h}); }
  void FirstLoad(TMultiViewChild *pane) override { loads.push_back(pane); }
  // Hands back a token without storing it in the leaf. A test that finds the token in leaf->pane
  // therefore knows that the layout code put it there.
  TMultiViewChild *CreateEmptyPane(MVNODE *leaf) override {
    created.push_back(leaf);
    return Token(next++);
  }
  void PaneMoved(TMultiViewChild *pane, MVNODE *node) override { moved.push_back(pane); }
  // Searches from the end, because a pane can be placed twice when its sibling is raised to the
  // minimum and the pair is laid out again; the last rectangle counts. Null means never placed.
  // The pointer goes into the vector and is good only until the next placement.
  const Placed *Of(TMultiViewChild *pane) const {
    for (auto it = placed.rbegin(); it != placed.rend(); ++it)
      if (it->pane == pane) return &*it;
    return nullptr;
  }
  std::vector<Placed> placed;
  std::vector<TMultiViewChild *> loads, moved;
  std::vector<MVNODE *> created;
  int next = 10;
};

// A page: the sentinel root of a client area (right, bottom) with one pane.
struct Page {
  MVNODE *root = new MVNODE;
  // The root is one larger than the client area both ways, so a client of 640 by 480 gives 641 by
  // 481. The pane sits in root->first, never in the root itself.
  Page(int clientWidth, int clientHeight) {
    root->width = clientWidth + 1;
    root->height = clientHeight + 1;
    root->first = new MVNODE;
    root->first->parent = root;
    root->first->pane = Token(0);
  }
  // Frees the nodes only; the panes are addresses in a static array.
  ~Page() { DeleteNodes(root); }
  // Without a sink both flags are off too, and the call computes rectangles without placing or
  // loading a pane.
  void Layout(LayoutSink *sink) { LayoutNode(root->first, sink != nullptr, sink != nullptr, false, sink); }
  MVNODE *Top() const { return root->first; }
};

// Hooks a new node under parent: sides 1 and 3 (left, upper) become the first child, 2 and 4
// (right, lower) the second. The caller clears the parent's own pane and chooses ratios that add
// up to 1.
MVNODE *Child(MVNODE *parent, int side, float ratio, TMultiViewChild *pane) {
  auto *n = new MVNODE;
  n->parent = parent;
  n->side = side;
  n->ratio = ratio;
  n->pane = pane;
  (side == 1 || side == 3 ? parent->first : parent->second) = n;
  return n;
}

std::string Rect(const MVNODE *n) {
  return std::to_string(n->left) + "," + std::to_string(n->top) + " " + std::to_string(n->width) + "x" +
         std::to_string(n->height);
}

}  // namespace

TEST(PageLayoutTest, OnePaneCoversTheClientAreaPlusOneAndSitsInsideItsFrame) {
  Page page(640, 480);
  RecordingSink sink;
  page.Layout(&sink);
  EXPECT_EQ(Rect(page.Top()), "0,0 641x481");
  const auto *placed = sink.Of(Token(0));
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->left, 2);
  EXPECT_EQ(placed->top, 2);
  // The pane starts 2 pixels inside its node and is 5 smaller, which leaves 3 on the far side: 641
  // gives 636, and 481 gives 476.
  EXPECT_EQ(placed->width, 641 - 5);
  EXPECT_EQ(placed->height, 481 - 5);
  EXPECT_EQ(sink.loads, std::vector<TMultiViewChild *>{Token(0)});
}

TEST(PageLayoutTest, RectanglesBySideRoundHalfUpAndLayTheSecondChildFirst) {
  struct Case {
    int side;
    float ratio;
    int parentWidth, parentHeight;
    const char *expected;
  } cases[] = {
      {1, 0.5f, 802, 600, "0,0 401x600"},     {2, 0.5f, 802, 600, "401,0 401x600"},
      {3, 0.25f, 800, 402, "0,0 800x101"},    {4, 0.25f, 800, 402, "0,301 800x101"},  // 100.5 rounds up
      {1, 0.3f, 11, 5, "0,0 3x5"},            {2, 0.7f, 11, 5, "3,0 8x5"},            // 3.3 and 7.7
  };
  for (const Case &c : cases) {
    // The parent is a bare rectangle with no first or second child set, so each case shows the
    // formula alone. For side 4 with 402 high and ratio 0.25, the height is 101 and the top is 402
    // - 101 = 301.
    MVNODE parent;
    parent.width = c.parentWidth;
    parent.height = c.parentHeight;
    MVNODE child;
    child.parent = &parent;
    child.side = c.side;
    child.ratio = c.ratio;
    LayoutNode(&child, false, false, false, nullptr);
    EXPECT_EQ(Rect(&child), c.expected) << "side " << c.side;
  }

  Page page(801, 600);
  MVNODE *top = page.Top();
  top->pane = nullptr;
  Child(top, 1, 0.5f, Token(1));
  Child(top, 2, 0.5f, Token(2));
  RecordingSink sink;
  page.Layout(&sink);
  EXPECT_EQ(Rect(top->first), "0,0 401x601");
  EXPECT_EQ(Rect(top->second), "401,0 401x601");
  ASSERT_EQ(sink.placed.size(), 2u);
  // The second child is placed first, and its pane starts at 401 + 2 = 403.
  EXPECT_EQ(sink.placed[0].pane, Token(2));
  EXPECT_EQ(sink.placed[0].left, 403);
}

TEST(PageLayoutTest, EmptyLeavesAreRaisedToTheMinimumOrDeleted) {
  struct Case {
    int side;
    float ratio;
    int clientWidth, clientHeight;
    bool kept;
    float emptyRatio;
  } cases[] = {
      {1, 0.05f, 799, 400, true, 100.0f / 800},  // 40 wide → 100
      {2, 0.05f, 799, 400, true, 100.0f / 800},
      {3, 0.05f, 799, 399, true, 50.0f / 400},   // 20 high → 50
      {4, 0.05f, 799, 399, true, 50.0f / 400},
      {1, 0.3f, 199, 400, true, 0.3f * 1.0f},    // 60 of 200, raised: 100 ÷ 200
      {1, 0.3f, 198, 400, false, 0},             // 199 < 200: deleted
      {3, 0.3f, 400, 98, false, 0},              // 99 < 100
      {2, 0.5f, 799, 400, true, 0.5f},           // already large enough
  };
  for (const Case &c : cases) {
    Page page(c.clientWidth, c.clientHeight);
    MVNODE *top = page.Top();
    top->pane = nullptr;
    // Sides come in pairs, 1 with 2 and 3 with 4: an odd side's partner is one higher, an even
    // one's is one lower.
    const int other = c.side % 2 ? c.side + 1 : c.side - 1;
    MVNODE *empty = Child(top, c.side, c.ratio, nullptr);
    MVNODE *full = Child(top, other, 1 - c.ratio, Token(1));
    RecordingSink sink;
    page.Layout(&sink);
    if (c.kept) {
      ASSERT_EQ(sink.created.size(), 1u) << "side " << c.side;
      EXPECT_EQ(empty->pane, Token(10));
      // Sides 1 and 2 share the parent's width, with a minimum of 100 each; sides 3 and 4 share
      // its height, with a minimum of 50.
      const int extent = c.side <= 2 ? top->width : top->height;
      const int minimum = c.side <= 2 ? 100 : 50;
      // With 800 wide and ratio 0.05 the leaf would get 40, so it is raised to 100 and its ratio
      // becomes 0.125. The sibling falls to 0.875, or 700 wide, and the two still add up to 800.
      const float expected = RoundExtent(extent * double(c.ratio)) < minimum ? float(minimum) / extent : c.ratio;
      EXPECT_FLOAT_EQ(empty->ratio, expected);
      EXPECT_FLOAT_EQ(full->ratio, 1 - expected);
      EXPECT_EQ((c.side <= 2 ? empty->width : empty->height) + (c.side <= 2 ? full->width : full->height), extent)
          << "the sibling laid out again";
      EXPECT_NE(sink.Of(Token(10)), nullptr);
      EXPECT_NE(std::find(sink.loads.begin(), sink.loads.end(), Token(10)), sink.loads.end());
    } else {
      // Two minimums do not fit: 199 is less than 2 * 100. No pane is made for the empty leaf; the
      // parent becomes a leaf again, takes over the sibling's pane, reports the move through the
      // sink and gives the pane the whole area.
      EXPECT_TRUE(sink.created.empty());
      EXPECT_FALSE(top->HasChildren());
      EXPECT_EQ(top->pane, Token(1));
      EXPECT_EQ(sink.moved, std::vector<TMultiViewChild *>{Token(1)});
      EXPECT_EQ(Rect(top), "0,0 " + std::to_string(c.clientWidth + 1) + "x" + std::to_string(c.clientHeight + 1));
      EXPECT_EQ(sink.Of(Token(1))->width, c.clientWidth + 1 - 5);
    }
  }
}

TEST(PageLayoutTest, MinimumExtentCountsPanesSideBySide) {
  Page page(800, 600);
  MVNODE *top = page.Top();
  top->pane = nullptr;
  MVNODE *left = Child(top, 1, 0.5f, nullptr);
  Child(top, 2, 0.5f, Token(1));
  Child(left, 3, 0.5f, Token(2));
  MVNODE *lower = Child(left, 4, 0.5f, nullptr);
  Child(lower, 1, 0.5f, Token(3));
  Child(lower, 2, 0.5f, Token(4));
  // Along the width, side by side children add up and stacked ones count as the larger. left has
  // one pane above two, so it counts 2, and top counts 2 + 1 = 3. Along the height it is the other
  // way round: lower counts 1, left 1 + 1 = 2, and top the larger of 2 and 1.
  EXPECT_EQ(CountPanesAcross(top, 1), 3);
  EXPECT_EQ(CountPanesAcross(top, 2), 2);
  EXPECT_EQ(CountPanesAcross(left, 1), 2);
  // left needs room for two panes whichever way it is measured: 2 * 100 = 200 across, so 150 is
  // raised, and 2 * 50 = 100 down, so 99 is raised. True means that the extent was changed.
  int extent = 150;
  EXPECT_TRUE(ClampMinExtent(extent, left, 1));
  EXPECT_EQ(extent, 200);
  extent = 99;
  EXPECT_TRUE(ClampMinExtent(extent, left, 2));
  EXPECT_EQ(extent, 100);
  extent = 3;
  // A leaf without a pane sets no minimum, so even 3 stays as it is.
  MVNODE empty;
  EXPECT_FALSE(ClampMinExtent(extent, &empty, 1));
  EXPECT_EQ(extent, 3);
}

TEST(PageLayoutTest, HitTestFindsTwoPixelEdgesRootFirst) {
  Page page(801, 600);
  MVNODE *top = page.Top();
  top->pane = nullptr;
  MVNODE *a = Child(top, 1, 0.5f, Token(1));
  MVNODE *b = Child(top, 2, 0.5f, Token(2));
  // The page is 802 wide, so a covers x 0 to 400 and b covers 401 to 801. The two columns on each
  // side of the seam belong to different nodes: 399 and 400 are a's right edge, 401 and 402 are
  // b's left edge.
  page.Layout(nullptr);
  struct Case {
    int x, y;
    MVNODE *node;
    int side;
  } cases[] = {
      {0, 300, page.root, 1}, {1, 300, page.root, 1},   {2, 300, nullptr, 0},
      {801, 300, page.root, 2}, {800, 300, page.root, 2}, {400, 0, page.root, 3},
      {400, 600, page.root, 4}, {399, 300, a, 2},       {400, 300, a, 2},
      {401, 300, b, 1},        {402, 300, b, 1},        {403, 300, nullptr, 0},
  };
  // At x 0 a's own left edge would match as well, but the root is asked first and wins. A drag
  // from there therefore counts as one from the page edge. The side is checked only after a hit.
  for (const Case &c : cases) {
    int side = -1;
    EXPECT_EQ(HitTestBorder(page.root, c.x, c.y, side), c.node) << c.x << "," << c.y;
    if (c.node) {
      EXPECT_EQ(side, c.side) << c.x << "," << c.y;
    }
  }
}

TEST(PageLayoutTest, DragStopsAtOneHundredAndAtTwoHundredForTwoPanes) {
  Page page(801, 600);
  MVNODE *top = page.Top();
  top->pane = nullptr;
  MVNODE *a = Child(top, 1, 0.5f, Token(1));
  MVNODE *b = Child(top, 2, 0.5f, nullptr);
  Child(b, 1, 0.5f, Token(2));
  Child(b, 2, 0.5f, Token(3));
  page.Layout(nullptr);

  // a's right edge to the left, far past its minimum.
  BorderDrag drag{a, 2, 400, 300};
  // The pointer at 10 would leave a about 11 wide. It stops at 100, and b gets 802 - 100 = 702.
  // The border is reported at 99, the last column of a node that starts at 0.
  DragStep step = DragBorderStep(page.root, drag, 10, 300, false);
  EXPECT_TRUE(step.moved);
  EXPECT_EQ(a->width, 100);
  EXPECT_EQ(b->width, 702);
  EXPECT_EQ(step.from, 400);
  EXPECT_EQ(step.to, 99);
  EXPECT_EQ(drag.x, 99);
  // The step stored the border's real place in drag.x and not the pointer's, so a further pull
  // against the minimum changes nothing and reports no move.
  EXPECT_FALSE(DragBorderStep(page.root, drag, 5, 300, false).moved) << "already at the minimum";
  EXPECT_FALSE(DragBorderStep(page.root, drag, 99, 400, false).moved) << "no move along x";

  // b's left edge to the right: b holds two panes side by side.
  drag = BorderDrag{b, 1, b->left, 300};
  step = DragBorderStep(page.root, drag, 790, 300, false);
  EXPECT_TRUE(step.moved);
  EXPECT_EQ(b->width, 200);
  EXPECT_EQ(a->width, 602);
  EXPECT_FLOAT_EQ(a->ratio + b->ratio, 1.0f);

  // The outer edge of a first child is its parent's: nothing.
  drag = BorderDrag{a, 1, 0, 300};
  // Only a border between two siblings can be moved from a node. Side 1 of a first child has no
  // sibling beyond it, zoomed or not.
  EXPECT_FALSE(DragBorderStep(page.root, drag, 50, 300, false).moved);
  EXPECT_FALSE(DragBorderStep(page.root, drag, 50, 300, true).moved);
}

TEST(PageLayoutTest, DraggingInFromThePageEdgeInsertsAnEmptyLeaf) {
  struct Case {
    int side, fromX, fromY, toX, toY;
    bool inserted;
  } cases[] = {
      {1, 0, 300, 150, 300, true},    {2, 801, 300, 651, 300, true}, {3, 400, 0, 400, 150, true},
      {4, 400, 600, 400, 450, true},  {1, 1, 300, -20, 300, false},  {2, 801, 300, 900, 300, false},
      {3, 400, 1, 400, -5, false},    {4, 400, 600, 400, 700, false},
  };
  for (const Case &c : cases) {
    Page page(801, 600);
    // Laying out first gives the top node its 802 by 601, from which the new leaf's share is
    // computed.
    page.Layout(nullptr);
    MVNODE *old = page.Top();
    BorderDrag drag{page.root, c.side, c.fromX, c.fromY};
    const DragStep step = DragBorderStep(page.root, drag, c.toX, c.toY, false);
    EXPECT_EQ(step.moved, c.inserted) << "side " << c.side;
    if (!c.inserted) {
      // A pull outwards must leave the very same top node in place, not an equal copy.
      EXPECT_EQ(page.Top(), old);
      continue;
    }
    // The old top node is not changed into an inner node. A new one takes its place with side 1
    // and ratio 1, and the old node becomes the child opposite the dragged edge.
    MVNODE *inner = page.Top();
    ASSERT_NE(inner, old);
    EXPECT_EQ(inner->side, 1);
    EXPECT_FLOAT_EQ(inner->ratio, 1.0f);
    const bool edgeFirst = c.side == 1 || c.side == 3;
    MVNODE *edge = edgeFirst ? inner->first : inner->second;
    EXPECT_EQ(edgeFirst ? inner->second : inner->first, old);
    // The step adds a leaf without a pane; a pane comes only with a later layout that has a sink.
    EXPECT_TRUE(edge->IsEmptyLeaf());
    EXPECT_EQ(edge->side, c.side);
    const int extent = c.side <= 2 ? 802 : 601;
    EXPECT_FLOAT_EQ(edge->ratio, 150.0f / extent);
    EXPECT_EQ(old->parent, inner);
    EXPECT_EQ(old->side, c.side % 2 ? c.side + 1 : c.side - 1);
    EXPECT_FLOAT_EQ(old->ratio, 1 - edge->ratio);
    // The drag now holds the new leaf by its inner border, so the next mouse move resizes that
    // leaf and does not insert another. After a pull from side 1 the leaf is held at its side 2.
    EXPECT_EQ(drag.node, edge);
    EXPECT_EQ(drag.side, old->side);
    EXPECT_EQ(step.to, c.side <= 2 ? c.toX : c.toY);
    EXPECT_EQ(c.side <= 2 ? edge->width : edge->height, 150);
  }

  // A page zoomed or too small for the top node's minimum inserts nothing.
  Page page(801, 600);
  page.Layout(nullptr);
  BorderDrag drag{page.root, 1, 0, 300};
  EXPECT_FALSE(DragBorderStep(page.root, drag, 150, 300, true).moved);
  // The refused step left drag as it was, so it can be used again. The pointer at 790 would leave
  // the old pane about 11 wide; it keeps 100.
  EXPECT_TRUE(DragBorderStep(page.root, drag, 790, 300, false).moved);
  EXPECT_EQ(page.Top()->second->width, 100) << "the old pane keeps its minimum";
}

TEST(PageLayoutTest, SplitAndRemoveLeaves) {
  Page page(800, 601);
  page.Layout(nullptr);
  MVNODE *top = page.Top();
  // Direction 1 puts the new leaf below the old pane. The page is 602 high, so both halves get
  // 301. The old pane moves into a new first child, and top itself becomes the inner node.
  MVNODE *b = SplitLeaf(top, 0.5f, 1);
  EXPECT_EQ(top->first->pane, Token(0));
  EXPECT_EQ(top->pane, nullptr);
  EXPECT_EQ(b, top->second);
  EXPECT_EQ(Rect(b), "0,301 801x301");
  EXPECT_EQ(Rect(top->first), "0,0 801x301");
  EXPECT_EQ(top->first->side, 3);
  EXPECT_EQ(b->side, 4);
  // A split returns its new leaf without a pane. It is filled here so that the next split has a
  // pane to move into b's first child.
  b->pane = Token(1);
  MVNODE *c = SplitLeaf(b, 0.25f, 2);
  // 801 * 0.25 = 200.25 gives 200 for the new right leaf, which leaves 601 for the old pane.
  EXPECT_EQ(Rect(c), "601,301 200x301");
  EXPECT_EQ(Rect(b->first), "0,301 601x301");
  EXPECT_FLOAT_EQ(b->first->ratio, 0.75f);
  c->pane = Token(2);

  // Removing the lower right leaf: b becomes Token(1)'s leaf again.
  RecordingSink sink;
  // The removed leaf and its sibling both go, and their parent takes over the sibling's pane while
  // keeping its own side and place in the tree. c must not be used after this call.
  EXPECT_EQ(RemoveLeaf(c, &sink), b);
  EXPECT_EQ(b->pane, Token(1));
  EXPECT_FALSE(b->HasChildren());
  EXPECT_EQ(b->side, 4);
  EXPECT_EQ(sink.moved, std::vector<TMultiViewChild *>{Token(1)});
  // The upper leaf: the top node takes b's pane.
  EXPECT_EQ(RemoveLeaf(top->first, &sink), top);
  EXPECT_EQ(top->pane, Token(1));
  // The top node hangs under the sentinel root and has no sibling to give way to, so the call
  // refuses and the tree stays as it was.
  EXPECT_EQ(RemoveLeaf(top, &sink), nullptr) << "the only pane";
  EXPECT_EQ(page.Top(), top);
}
