// Which page the page window shows, loading it and saving it: the page mode
// and path of the window, the start-up choice through "LP3.DAT", the three
// save modes. The page window implements PageHost; this side never touches
// panes, only the plain tree.
#pragma once

#include <memory>
#include <string>

#include "views/PageFile.h"

// What the page files ask of the page window (and, through it, of the main
// window).
class PageHost {
 public:
  virtual ~PageHost() = default;
  // The current tree, each pane's live state collected into its records
  // first; null when the page has no pane.
  virtual std::unique_ptr<PaneNode> CollectPaneTree() = 0;
  // Replaces the panes by those of the tree and activates the first one.
  virtual void ShowPaneTree(std::unique_ptr<PaneNode> tree) = 0;
  // The naming dialog of a save under a new name: false when cancelled.
  virtual bool AskPageName(CPageData &chosen) = 0;
  // The main window's pages menu, the given page marked.
  virtual void BuildPagesMenu(int selected) = 0;
};

// Page modes.
constexpr int kPageFromFile = 0;
constexpr int kPageEmptyPane = 1;
constexpr int kPageDefault = 2;
// Save modes.
constexpr int kSavePage = 0;
constexpr int kSaveAsNew = 1;
constexpr int kSaveAutomatic = 2;

constexpr const char *kDefaultPageFile = "..\\CFG\\Default.ppg";

class PageSession {
 public:
  // Mode 2 starts with the path "Default", the others with the given one.
  // `context` turns names and texts of the records into this run's ids.
  PageSession(PageHost &host, int mode, const std::string &path, RecordContext &context = DefaultRecordContext());

  int Mode() const { return mode_; }
  const std::string &Path() const { return path_; }

  // The page window's creation: the page of the mode shown.
  void Create();
  // Reads a page file into the window; any failure shows "Default" with one
  // quote list.
  void LoadPage(const std::string &path);
  // Open modes: 1 no automatic save first, 2 the default page. `autoSave`
  // is the check of the main window's "自动保存页面(&A)".
  void OpenPage(const std::string &path, int openMode, bool autoSave);
  void SavePage(int saveMode);

 private:
  void SaveInPlace();
  void SaveAsNew();

  PageHost &host_;
  RecordContext &context_;
  int mode_;
  std::string path_;
};

// "%sLP3.DAT": the page shown last; empty when fewer than 260 bytes are read.
std::string ReadLastPage();
bool WriteLastPage(const std::string &path);
