/*
 * Translates between the pane tree of the page files, which holds typed records, and the page
 * window's images, which hold the same records as raw bytes. Both conversions walk the tree
 * recursively and build a new one, leaving the source as it was.
 */
#include "views/MultiViewPageHost.h"

#include <cstring>
#include <type_traits>

// The records are moved with memcpy, which needs equal sizes and trivially copyable types.
static_assert(sizeof(VIEW_ATTR_15) == kPaneAttrBytes && sizeof(MVCDATA_16) == kPaneDataBytes);
static_assert(std::is_trivially_copyable_v<VIEW_ATTR_15> && std::is_trivially_copyable_v<MVCDATA_16>);

std::unique_ptr<PaneNode> PaneTreeFromImages(const PaneImageNode &image, RecordContext &context) {
  auto node = std::make_unique<PaneNode>();
  node->side = image.side;
  node->ratio = image.ratio;
  // An image with neither pane nor children also becomes a leaf, with the records as the context
  // builds them.
  if (image.hasPane || (!image.first && !image.second)) {
    node->pane = std::make_unique<PaneRecords>(context);
    if (image.hasPane) {
      std::memcpy(&node->pane->attr, image.attr, kPaneAttrBytes);
      std::memcpy(&node->pane->data, image.data, kPaneDataBytes);
    }
    return node;
  }
  // A lone second child stays second.
  if (image.first) node->first = PaneTreeFromImages(*image.first, context);
  if (image.second) node->second = PaneTreeFromImages(*image.second, context);
  return node;
}

std::unique_ptr<PaneImageNode> ImagesFromPaneTree(const PaneNode &node) {
  auto image = std::make_unique<PaneImageNode>();
  image->side = node.side;
  image->ratio = node.ratio;
  if (node.pane) {
    image->hasPane = true;
    std::memcpy(image->attr, &node.pane->attr, kPaneAttrBytes);
    std::memcpy(image->data, &node.pane->data, kPaneDataBytes);
    return image;
  }
  if (node.first) image->first = ImagesFromPaneTree(*node.first);
  if (node.second) image->second = ImagesFromPaneTree(*node.second);
  return image;
}

std::unique_ptr<PaneNode> MultiViewPageHost::CollectPaneTree() {
  std::unique_ptr<PaneImageNode> top = page_.CollectPaneImages();
  return top ? PaneTreeFromImages(*top, context_) : nullptr;
}

void MultiViewPageHost::ShowPaneTree(std::unique_ptr<PaneNode> tree) {
  // A null tree is passed on as null.
  page_.ShowPaneImages(tree ? ImagesFromPaneTree(*tree) : nullptr);
}
