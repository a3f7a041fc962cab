// The page window: a child form filling the main window's client area,
// divided by 2-pixel borders into panes kept in a tree of MVNODEs. It draws
// the pane frames, drags the borders, splits, zooms and closes panes.
#pragma once

#include <string>

#include "platform/vcl/vcl.h"
#include "views/PageLayout.h"
#include "views/PaneImage.h"
#include "views/ViewPage.h"
#include "views/ViewRecordsPlaceholder.h"

class TMultiViewMain : public TForm, public CViewPage, public PaneImageSource, private LayoutSink {
 public:
  TMultiViewMain(TWinControl *mainWindow, int mode, const std::string &path);
  ~TMultiViewMain() override;

  TWinControl *PageControl() override { return this; }
  void SetActiveChild(TMultiViewChild *pane) override;

  TMultiViewChild *SplitPane(MVNODE *node, const VIEW_ATTR_15 &attr, float ratio, int direction);
  void ClosePane(TMultiViewChild *pane);
  void ZoomPane(TMultiViewChild *pane, bool zoom);
  void RelayoutPanes();

  // The panes with their records, for the page files (MultiViewPageHost).
  std::unique_ptr<PaneImageNode> CollectPaneImages() override;
  void ShowPaneImages(std::unique_ptr<PaneImageNode> top) override;

  // The active pane's view when it has the kind and (`any` or) is linked,
  // else the first such pane listed; null when none.
  TMultiViewChild *FindViewByKind(int kind, bool any);
  // Tells each linked chart and company-information view to show the
  // attributes' instrument (Notify code 1); with `raise` the first of them
  // that is not zoomed is zoomed. 1 when the last one told is a chart.
  int ShowInLinkedViews(const VIEW_ATTR_15 &attr, bool raise);

  MVNODE *Root() const { return root_; }
  TMultiViewChild *ActivePane() const { return active_; }
  TMultiViewChild *ZoomedPane() const { return zoomed_; }
  int Mode() const { return mode_; }
  const std::string &Path() const { return path_; }
  bool Dragging() const { return dragging_; }

  COLORREF BorderColor = 0;
  COLORREF InnerBorderColor = 0;
  COLORREF ActiveBorderColor = 0;

  void WndProc(TMessage &message) override;

 protected:
  void FormCreate(TObject *sender);
  void FormPaint(TObject *sender);
  void FormResize(TObject *sender);
  void FormClose(TObject *sender, TCloseAction &action);

 private:
  // LayoutSink.
  void PlacePane(TMultiViewChild *pane, int left, int top, int width, int height) override;
  void FirstLoad(TMultiViewChild *pane) override;
  TMultiViewChild *CreateEmptyPane(MVNODE *leaf) override;
  void PaneMoved(TMultiViewChild *pane, MVNODE *node) override;

  void MouseDown(int x, int y);
  void MouseMove(WPARAM keys, int x, int y);
  void MouseUp();
  void DrawDragLines(int pos);
  void SplitMessage(TMultiViewChild *pane, int direction);
  void PlaceZoomed();
  void PaintFrames(HDC dc, const MVNODE *node);
  void FreePaneTree(MVNODE *node);
  void FreePane(TMultiViewChild *pane);
  RECT FrameRect(const MVNODE *node) const;
  std::unique_ptr<PaneImageNode> ImageOf(const MVNODE *node) const;
  MVNODE *BuildNode(const PaneImageNode &image, MVNODE *parent, int depth);

  MVNODE *root_ = nullptr;
  bool dragging_ = false;
  int mode_ = 0;
  BorderDrag drag_;
  TMultiViewChild *active_ = nullptr;
  TMultiViewChild *zoomed_ = nullptr;
  std::string path_;
  TWinControl *main_ = nullptr;
};

// "已有窗口太小，无法切分。  "
extern const char kPaneTooSmallToSplit[];
