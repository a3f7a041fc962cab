// A private run tree under the temporary folder, removed when the program
// ends (its static objects' destruction), so that runs leave nothing behind.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace benchsupport {

inline std::filesystem::path MakeRunTree() {
  struct Tree {
    std::filesystem::path root;
    ~Tree() {
      std::error_code ec;
      std::filesystem::current_path(std::filesystem::temp_directory_path(ec), ec);
      std::filesystem::remove_all(root, ec);
    }
  };
  static Tree tree;
  if (tree.root.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vexon-bench-XXXXXX").string();
    tree.root = mkdtemp(pattern.data());
  }
  return tree.root;
}

}  // namespace benchsupport
