// The main window's page: the page window in the work area, its page
// session loading the last page (mode 0), seen through FramePage.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mainwindow/PageLink.h"

class TMultiViewMain;
class TMultiViewChild;

class MainPage : public FramePage {
 public:
  explicit MainPage(TMFrame *frame);
  ~MainPage() override;

  int PaneCount() override;
  FrameView *Pane(int index) override;
  FrameView *ActivePane() override;
  std::string PagePath() override;
  bool HasEmptyPane() override;
  void SavePage(int mode) override;
  void OpenPage(const std::string &path, int mode) override;

  TMultiViewMain *Window() const override { return window_; }
  void NewPage() override;

 private:
  class PaneView;
  FrameView *ViewOf(TMultiViewChild *pane, size_t slot);

  TMFrame *frame_ = nullptr;
  TMultiViewMain *window_ = nullptr;
  // One per pane index (the last one for the active pane), rebound to its
  // pane at each request.
  std::vector<std::unique_ptr<PaneView>> views_;
};

// The factory the program binds: the page window of the main window.
FramePage *MakeMainPage(TMFrame *frame);
