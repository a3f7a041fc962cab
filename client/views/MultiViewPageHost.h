// The page window as the page files see it: the plain tree of PageFile.h
// turned into the page window's panes and back. The naming dialog and the
// pages menu are the main window's, handed in.
#pragma once

#include <functional>

#include "views/PageSession.h"
#include "views/PaneImage.h"

class MultiViewPageHost : public PageHost {
 public:
  MultiViewPageHost(PaneImageSource &page, RecordContext &context = DefaultRecordContext()) : page_(page), context_(context) {}

  std::unique_ptr<PaneNode> CollectPaneTree() override;
  void ShowPaneTree(std::unique_ptr<PaneNode> tree) override;
  bool AskPageName(CPageData &chosen) override { return askName ? askName(chosen) : false; }
  void BuildPagesMenu(int selected) override {
    if (buildMenu) buildMenu(selected);
  }

  std::function<bool(CPageData &)> askName;
  std::function<void(int)> buildMenu;

 private:
  PaneImageSource &page_;
  RecordContext &context_;
};

// The conversions, by the records' bytes.
std::unique_ptr<PaneNode> PaneTreeFromImages(const PaneImageNode &image, RecordContext &context);
std::unique_ptr<PaneImageNode> ImagesFromPaneTree(const PaneNode &node);
