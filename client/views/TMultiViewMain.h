// The page window: a child form filling the main window's client area,
// divided by 2-pixel borders into panes kept in a tree of MVNODEs. It draws
// the pane frames, drags the borders, splits, zooms and closes panes; its
// page session loads the page of its mode and saves it.
#pragma once

#include <functional>
#include <string>

#include "platform/vcl/vcl.h"
#include "views/PageLayout.h"
#include "views/PageSession.h"
#include "views/PagingList.h"
#include "views/ViewAttr.h"
#include "views/ViewPage.h"

class TMultiViewMain : public TForm, public CViewPage, public PageHost, private LayoutSink {
 public:
  // `context` turns the page files' names and texts into this run's ids.
  TMultiViewMain(TWinControl *mainWindow, int mode, const std::string &path,
                 RecordContext &context = DefaultRecordContext());
  ~TMultiViewMain() override;

  TWinControl *PageControl() override { return this; }
  void SetActiveChild(TMultiViewChild *pane) override;

  TMultiViewChild *SplitPane(MVNODE *node, const VIEW_ATTR_15 &attr, float ratio, int direction);
  void ClosePane(TMultiViewChild *pane);
  void ZoomPane(TMultiViewChild *pane, bool zoom);
  void RelayoutPanes();

  // PageHost: the panes with their records, for the page files.
  std::unique_ptr<PaneNode> CollectPaneTree() override;
  void ShowPaneTree(std::unique_ptr<PaneNode> tree) override;
  // The naming dialog, over the main window.
  bool AskPageName(CPageData &chosen) override;
  void BuildPagesMenu(int selected) override {
    if (PagesMenu) PagesMenu(selected);
  }
  // The main window's pages menu; unset, there is none to mark.
  std::function<void(int)> PagesMenu;

  // Save modes of PageSession.h.
  void SavePage(int saveMode) { session_.SavePage(saveMode); }
  // Another page in place of this one (open modes of PageSession.h: 1 no
  // automatic save first, 2 the default page).
  void OpenPage(const std::string &path, int openMode);
  // The check of the main window's "自动保存页面(&A)"; unset, never saved.
  std::function<bool()> AutoSavePages;
  PageSession &Session() { return session_; }

  // The active pane's view when it has the kind and (`any` or) is linked,
  // else the first such pane listed; null when none.
  TMultiViewChild *FindViewByKind(int kind, bool any);
  // Tells each linked chart and company-information view to show the
  // attributes' instrument (Notify code 1); with `raise` the first of them
  // that is not zoomed is zoomed. Each of them takes `paging` as its own
  // (one reference added). 1 when the last one told is a chart.
  int ShowInLinkedViews(const VIEW_ATTR_15 &attr, bool raise, const PagingRef &paging = {});

  // Replaces the view of the node's pane with a new view of the
  // attributes' kind, handing over the pane's data and history
  // (TMultiViewSwitch.cpp). An intraday, K-line or company-information view
  // takes `paging` with a reference of its own; a list it cannot take is
  // given back (one built for it, never counted, is freed). A kind without
  // a view gives a quote list with its defaults. The new view, or null when
  // the node holds no pane.
  TMultiViewChild *SwitchView(MVNODE *node, const VIEW_ATTR_15 &attr, bool activateMain, bool news,
                              bool collectState, const PagingRef &paging = {});
  // The pane's previous view (message 2546). The pane's view after the step.
  TMultiViewChild *GoBack(TMultiViewChild *pane);
  // Copies what the live view shows into its attributes and pane data.
  void CollectPaneState(TMultiViewChild *pane);

  MVNODE *Root() const { return root_; }
  TMultiViewChild *ActivePane() const { return active_; }
  TMultiViewChild *ZoomedPane() const { return zoomed_; }
  int Mode() const { return session_.Mode(); }
  const std::string &Path() const { return session_.Path(); }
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
  // Messages 2539-2545 and 2849: another view in the pane.
  void SwitchContent(TMultiViewChild *pane, UINT msg, WPARAM wParam);
  // Messages 2549 and 2550: the chart's previous and next item keys.
  void ChartStep(TMultiViewChild *pane, UINT msg);
  // 2545: the address typed into the URL dialog; false when none.
  bool AskWebUrl(char (&url)[128]);
  bool Listed(const TMultiViewChild *pane) const;
  static void SwapStripButton(TMultiViewChild *pane, int from, int to);
  void PlaceZoomed();
  void PaintFrames(HDC dc, const MVNODE *node);
  void FreePaneTree(MVNODE *node);
  void FreePane(TMultiViewChild *pane);
  RECT FrameRect(const MVNODE *node) const;
  std::unique_ptr<PaneNode> TreeOf(const MVNODE *node) const;
  MVNODE *BuildNode(const PaneNode &tree, MVNODE *parent, int depth);

  MVNODE *root_ = nullptr;
  bool dragging_ = false;
  BorderDrag drag_;
  TMultiViewChild *active_ = nullptr;
  TMultiViewChild *zoomed_ = nullptr;
  TWinControl *main_ = nullptr;
  RecordContext &context_;
  PageSession session_;
};

// "已有窗口太小，无法切分。  "
extern const char kPaneTooSmallToSplit[];
