// A pane of a page: a borderless child form inside the page's window that
// holds one content view. An empty pane (view kind 0) paints a hint and
// offers the pane menu. It also declares the view interface, the ten
// operations every content view overrides as it needs.
#pragma once

#include <cstdint>

#include "foundation/EArray.h"
#include "marketdata/StockKeys.h"
#include "platform/vcl/vcl.h"
#include "views/PagingList.h"
#include "views/ViewAttr.h"

class CViewPage;
class TMVCmdBox;
struct MVNODE;

class TMultiViewChild : public TForm {
 public:
  // Without pane data or history the pane makes its own.
  TMultiViewChild(CViewPage *page, MVCDATA_16 *data, EArray<VIEW_ATTR_15> *history, MVNODE *node);
  ~TMultiViewChild() override;

  // The view interface, in this order.
  virtual int Notify(int code, STKPTR instrument, int parameter, intptr_t data);
  virtual void Print() {}
  virtual void Reload() {}
  virtual void ApplySettings();
  virtual void CollectInstruments(EArray<STKMS> &list) {}
  virtual void OnActivate() {}
  virtual void OnDeactivate() {}
  virtual void UpdateHotKeyCaptions() {}
  virtual void SyncFrameInstrument();
  virtual void UpdateCycleButtons();

  // A left click in the pane and the commands that show a view.
  void Activate();

  int RequestId() const { return requestId_; }
  // A view that replaces another in its pane answers for its requests.
  void TakeOverRequestId(int32_t id) { requestId_ = id; }
  CViewPage *Page() const { return page_; }
  // The page's window, where the pane's commands go; null without a page.
  HWND PageWindow() const;
  TMVCmdBox *CmdBox() const { return cmdBox_; }

  // Set by the page.
  bool Active = false;
  bool Zoomed = false;
  MVNODE *Node = nullptr;

  VIEW_ATTR_15 Attr{};
  bool Linked = false;
  // Owned by the pane until a view switch hands them on (the new holder
  // nulls these first).
  EArray<VIEW_ATTR_15> *History = nullptr;
  MVCDATA_16 *Data = nullptr;
  bool Loaded = false;
  // The charts' and company information's paging list and position: one
  // counted reference, given back when the view goes.
  PagingRef Paging;
  // The list handed beside new attributes, or none: the view pages through
  // that one (a reference added) and gives back the one it held.
  void TakePaging(const PagingRef &paging);

  TPopupMenu *MVCPM1 = nullptr;

  // The page is going away before the pane.
  void DetachPage() { page_ = nullptr; }

  void WndProc(TMessage &message) override;

 protected:
  void FormClose(TObject *sender, TCloseAction &action);
  void FormPaint(TObject *sender);
  void FormResize(TObject *sender);
  void MVCPM1Popup(TObject *sender);
  void DeleteCmdBox();
  // Message 2547: the deferred first load.
  void FirstLoad();

  TMVCmdBox *cmdBox_ = nullptr;

 private:
  void BuildMenu();
  void FillNewPaneData();
  void PlaceCmdBox();

  CViewPage *page_ = nullptr;
  int requestId_ = 0;
  bool mouseTracked_ = false;
  TMenuItem *zoomItem_ = nullptr;
  TMenuItem *webItem_ = nullptr;
};

// The view's empty-pane hint.
extern const char kEmptyPaneHint[];
// Web pages may be opened in panes: "EnableCreateWebPage" of "Setting.ini" is 1.
bool WebPagesEnabled();
