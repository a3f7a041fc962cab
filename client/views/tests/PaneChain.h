// Test pages of panes side by side: each pane the left half of what is left.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "views/PageFile.h"

namespace panetest {

// The leaves in order: every one but the last is the first child (side 1)
// of a node that halves the room left; null for no leaves.
inline std::unique_ptr<PaneNode> SideBySide(std::vector<std::unique_ptr<PaneNode>> leaves) {
  std::unique_ptr<PaneNode> top;
  PaneNode *slot = nullptr;
  for (size_t i = 0; i < leaves.size(); ++i) {
    std::unique_ptr<PaneNode> leaf = std::move(leaves[i]);
    std::unique_ptr<PaneNode> &place = slot ? slot->second : top;
    if (i + 1 == leaves.size()) {
      leaf->side = i ? 2 : 0;
      leaf->ratio = 0.5f;
      place = std::move(leaf);
      break;
    }
    auto inner = std::make_unique<PaneNode>();
    inner->side = i ? 2 : 0;
    inner->ratio = 0.5f;
    leaf->side = 1;
    leaf->ratio = 0.5f;
    inner->first = std::move(leaf);
    slot = inner.get();
    place = std::move(inner);
  }
  return top;
}

}  // namespace panetest
