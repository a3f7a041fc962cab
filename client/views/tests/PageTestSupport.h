// A run tree with a user folder for the page tests, and a page window that
// records what it was given.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ConfigureMgr.h"
#include "foundation/UserPath.h"
#include "platform/testing/TempDir.h"
#include "platform/win/WinMessageBox.h"
#include "views/PageIndex.h"
#include "views/PageSession.h"
#include "views/tests/PageGenerators.h"

namespace pagetest {

using platform::testing::TempDir;

// Counts the calls that ask it for something and keeps the last tree shown. The context is held by
// reference and must outlive the host.
class FakeHost : public PageHost {
 public:
  explicit FakeHost(RecordContext &context) : context_(context) {}
  // Always gives a new tree with one K-line pane, whatever was shown before, so a saved file has a
  // known content and size.
  std::unique_ptr<PaneNode> CollectPaneTree() override {
    ++collected;
    auto node = std::make_unique<PaneNode>();
    node->side = 1;
    node->ratio = 1.0f;
    node->pane = std::make_unique<PaneRecords>(context_);
    node->pane->attr.kind = kViewKLine;
    return node;
  }
  void ShowPaneTree(std::unique_ptr<PaneNode> tree) override { shown = std::move(tree); }
  bool AskPageName(CPageData &chosen) override {
    ++asked;
    // An empty answer plays the user who cancels. Chosen is then left untouched.
    if (answer.empty()) return false;
    chosen = CPageData{};
    SetFieldText(chosen.name, sizeof chosen.name, answer);
    return true;
  }
  void BuildPagesMenu(int selected) override { menus.push_back(selected); }

  int collected = 0, asked = 0;
  std::string answer;
  std::vector<int> menus;
  std::unique_ptr<PaneNode> shown;

 private:
  RecordContext &context_;
};

// Resets the globals that the page code shares, namely the user path, the page table and the
// recorded boxes, both before and after a test, so that no test depends on another.
class PageFolders {
 public:
  PageFolders() {
    std::strcpy(UserPath, "..\\user\\");
    ConfigureMgr::Instance()->Init();
    std::filesystem::create_directories("../user");
    std::filesystem::create_directories("../cfg");
    Pages() = PageTable{};
    platform::HeadlessMessageBoxes().Clear();
  }
  ~PageFolders() {
    Pages() = PageTable{};
    UserPath[0] = '\0';
    platform::HeadlessMessageBoxes().Clear();
  }

 private:
  // As a member it exists before the constructor body makes the folders and goes only after the
  // destructor body has run.
  TempDir dir_;
};

// One path as the page files store it, padded with zeros to 260 bytes. A path of 260 or more would
// be left without a terminating zero.
inline std::string LastPageBytes(const std::string &path) {
  std::string bytes = path;
  bytes.resize(260, '\0');
  return bytes;
}

}  // namespace pagetest
