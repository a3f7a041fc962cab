// A page's panes as plain bytes: the tree with each pane's two records as
// stored. The page window hands its panes over in this form and builds them
// from it, so that it does not depend on the records' declarations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

constexpr size_t kPaneAttrBytes = 660;
constexpr size_t kPaneDataBytes = 5184;

struct PaneImageNode {
  int side = 1;
  float ratio = 1.0f;
  bool hasPane = false;  // a leaf with a pane; its two records follow
  uint8_t attr[kPaneAttrBytes] = {};
  uint8_t data[kPaneDataBytes] = {};
  std::unique_ptr<PaneImageNode> first, second;
};

class PaneImageSource {
 public:
  virtual ~PaneImageSource() = default;
  // The page's top node; null when the page has no pane.
  virtual std::unique_ptr<PaneImageNode> CollectPaneImages() = 0;
  // Replaces the panes by those of the tree and activates the first one.
  virtual void ShowPaneImages(std::unique_ptr<PaneImageNode> top) = 0;
};
