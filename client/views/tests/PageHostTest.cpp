// The page window's tree as the page files see it: the plain pane tree
// turned into record images and back, byte for byte.
#include <gtest/gtest.h>

#include <cstring>

#include "views/MultiViewPageHost.h"
#include "views/tests/RecordFixtures.h"
#include "views/tests/RecordGenerators.h"

namespace {

// A single slot stands in for the page window: showing fills it and collecting moves the tree out,
// so a second collect without a show in between gives null.
class ImageStore : public PaneImageSource {
 public:
  std::unique_ptr<PaneImageNode> CollectPaneImages() override { return std::move(stored); }
  void ShowPaneImages(std::unique_ptr<PaneImageNode> top) override { stored = std::move(top); }
  std::unique_ptr<PaneImageNode> stored;
};

std::unique_ptr<PaneNode> Leaf(RecordContext &context, int side, float ratio, int16_t kind) {
  auto node = std::make_unique<PaneNode>();
  node->side = side;
  node->ratio = ratio;
  node->pane = std::make_unique<PaneRecords>(context);
  node->pane->attr.kind = kind;
  node->pane->data.linked = 1;
  return node;
}

}  // namespace

TEST(PageHostTest, TreesPassThroughTheImagesUnchanged) {
  fixtures::FakeContext context = recordgen::Context();
  auto top = std::make_unique<PaneNode>();
  top->side = 1;
  top->ratio = 1.0f;
  top->first = Leaf(context, 1, 0.3f, 0x2001);
  top->second = Leaf(context, 2, 0.7f, 0x1002);
  std::strcpy(top->second->pane->attr.url, "http://a");

  ImageStore store;
  MultiViewPageHost host(store, context);
  // The bytes are taken first because ShowPaneTree takes the tree over and leaves top null.
  const std::string before = PageBody(*top, context);
  host.ShowPaneTree(std::move(top));
  ASSERT_NE(store.stored, nullptr);
  // An inner node has children and no pane, so its image says hasPane false; the leaf below it
  // says true. The way back needs this to tell the two apart.
  EXPECT_FALSE(store.stored->hasPane);
  EXPECT_TRUE(store.stored->second->hasPane);
  // The host works on the store both ways, so this tree is rebuilt from the images alone. Equal
  // bytes mean that sides, ratios and records all survived both conversions.
  std::unique_ptr<PaneNode> back = host.CollectPaneTree();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(PageBody(*back, context), before);
  EXPECT_EQ(back->second->pane->attr.kind, 0x1002);
  EXPECT_STREQ(back->second->pane->attr.url, "http://a");

  // The collect above emptied the store, and a null image tree has to come back as a null pane
  // tree.
  EXPECT_EQ(host.CollectPaneTree(), nullptr) << "a page without panes";
  CPageData name{};
  EXPECT_FALSE(host.AskPageName(name)) << "no dialog handed in";
}
