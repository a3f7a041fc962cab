/*
 * Keeps the page's panes as a tree whose leaves hold the pane windows, and turns messages and
 * mouse input into changes of that tree. A change is made in the tree first; the layout code then
 * gets this window as its sink and moves the pane windows to match. The frames belong to this form
 * and are drawn from the nodes' rectangles. active_ and zoomed_ are plain pointers into the tree's
 * panes and must be cleared or moved before a pane is deleted. Calls into a pane can close others,
 * so loops and later steps look again at the pane list.
 */
#include "views/TMultiViewMain.h"

#include <cstring>

#include "controls/Skin.h"
#include "foundation/ThemeSettings.h"
#include "platform/win/WinGdi.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinPaint.h"
#include "platform/win/WinProfile.h"
#include "views/PageManager.h"
#include "views/TMVCmdBox.h"
#include "views/TMultiViewChild.h"
#include "views/TTranspWnd.h"
#include "views/ViewFactory.h"
#include "views/ViewFrame.h"
#include "views/ViewMessages.h"

const char kPaneTooSmallToSplit[] = "已有窗口太小，无法切分。  ";

namespace {

// FrameRect here is the Windows call, which draws a border one unit wide; the member of that name
// only computes a rectangle. The brush is made for this one call and must be deleted with it, or
// each repaint would leak a GDI object.
void Frame(HDC dc, RECT r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FrameRect(dc, &r, brush);
  DeleteObject(brush);
}

// One pixel in on each side: {0, 0, 100, 50} gives {1, 1, 99, 49}. A second Frame drawn there
// touches the first, which makes the 2-pixel border.
RECT Inset(RECT r) { return RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}; }

}  // namespace

// The zoom button of a pane's strip becomes the restore button and back.
void TMultiViewMain::SwapStripButton(TMultiViewChild *pane, int from, int to) {
  TMVCmdBox *box = pane->CmdBox();
  // A pane need not have a strip; then there is nothing to swap.
  if (!box) return;
  for (int i = 0; i < box->Count(); ++i)
    if (box->Kind(i) == from) box->SetKind(i, to);
  box->Refresh();
}

// The session receives this window as its host before the body runs, while root_ is still null.
// The root is made in the body ahead of the OnCreate handler, so FormCreate can rely on it.
TMultiViewMain::TMultiViewMain(TWinControl *mainWindow, int mode, const std::string &path, RecordContext &context)
    : TForm(mainWindow), main_(mainWindow), context_(context), session_(*this, mode, path, context) {
  SetBorderStyle(bsNone);
  SetBorderIcons(0);
  Font()->SetName("Tahoma");
  Font()->SetHeight(-12);
  const std::string skin = vexon::controls::SkinFilePath("skin.ini");
  // A colour missing from the skin file reads as 0, which is black.
  BorderColor = GetPrivateProfileIntA("Color", "SubWndBorder", 0, skin.c_str());
  InnerBorderColor = GetPrivateProfileIntA("Color", "SubWndBorderInner", 0, skin.c_str());
  ActiveBorderColor = GetPrivateProfileIntA("Color", "ActiveSubWndBorder", 0, skin.c_str());
  root_ = new MVNODE;
  EnsureTranspWnd(mainWindow);
  OnCreate = [this](TObject *sender) { FormCreate(sender); };
  OnPaint = [this](TObject *sender) { FormPaint(sender); };
  OnResize = [this](TObject *sender) { FormResize(sender); };
  OnClose = [this](TObject *sender, TCloseAction &action) { FormClose(sender, action); };
  if (mainWindow) {
    SetParent(mainWindow);
    RECT client{};
    // Without a window handle the rectangle stays zero and the page starts with no size; a later
    // resize lays it out.
    if (mainWindow->HandleAllocated()) GetClientRect(mainWindow->Handle(), &client);
    SetBounds(0, 0, client.right, client.bottom);
  }
}

// After FormClose the first subtree is already null and only the root is left to delete. Otherwise
// the panes go here, and the link is cleared so that DeleteNodes does not walk freed nodes.
TMultiViewMain::~TMultiViewMain() {
  FreePaneTree(root_->first);
  root_->first = nullptr;
  DeleteNodes(root_);
  root_ = nullptr;
}

// --- construction and the tree ------------------------------------------

void TMultiViewMain::FormCreate(TObject *) {
  if (Mode() != kPageEmptyPane) {
    session_.Create();
    return;
  }
  // The root has neither pane nor children at this point, so SplitPane only hangs a leaf under it;
  // the ratio and direction passed here are not used.
  VIEW_ATTR_15 empty{};
  if (TMultiViewChild *pane = SplitPane(root_, empty, 1.0f, 1)) pane->Activate();
}

void TMultiViewMain::FormClose(TObject *, TCloseAction &action) {
  FreePaneTree(root_->first);
  root_->first = nullptr;
  active_ = zoomed_ = nullptr;
  action = caFree;
}

// The caller must already have taken the pane out of its node. active_ and zoomed_ are cleared
// before the close message, so nothing that runs during it finds this pane through them; the
// message is sent, not posted, so its handling is over before the delete.
void TMultiViewMain::FreePane(TMultiViewChild *pane) {
  if (active_ == pane) active_ = nullptr;
  if (zoomed_ == pane) zoomed_ = nullptr;
  if (pane->HandleAllocated()) SendMessageA(pane->Handle(), WM_CLOSE, 0, 0);
  delete pane;  // its posted release finds no window
}

// Closes and deletes a whole subtree. The link in the parent is left as it is, so each caller
// nulls it afterwards.
void TMultiViewMain::FreePaneTree(MVNODE *node) {
  if (!node) return;
  MVNODE *first = node->first, *second = node->second;
  if (TMultiViewChild *pane = node->pane) {
    node->pane = nullptr;
    FreePane(pane);
  }
  FreePaneTree(first);
  FreePaneTree(second);
  delete node;
}

// --- the page's tree for the page files ------------------------------------

std::unique_ptr<PaneNode> TMultiViewMain::TreeOf(const MVNODE *node) const {
  auto tree = std::make_unique<PaneNode>();
  tree->side = node->side;
  tree->ratio = node->ratio;
  if (TMultiViewChild *pane = node->pane) {
    // The record is a copy of the pane's attributes and data, so the tree stays valid after the
    // pane is gone. It is only as fresh as the last CollectPaneState.
    tree->pane = std::make_unique<PaneRecords>(context_);
    tree->pane->attr = pane->Attr;
    if (pane->Data) tree->pane->data = *pane->Data;
    return tree;
  }
  if (node->first) tree->first = TreeOf(node->first);
  if (node->second) tree->second = TreeOf(node->second);
  return tree;
}

// Brings each pane's records up to date before TreeOf copies them. The result starts at the root's
// first child, not at the root itself, and ShowPaneTree hangs it back in the same place. A page
// without panes gives null.
std::unique_ptr<PaneNode> TMultiViewMain::CollectPaneTree() {
  if (!root_->first || PaneCount() == 0) return nullptr;
  for (int i = 0; i < PaneCount(); ++i) CollectPaneState(PaneAt(i));
  return TreeOf(root_->first);
}

// Rebuilds nodes and panes from a stored tree. `depth` falls by one per level, and at 0 a node
// becomes a leaf whatever children the record names, which bounds both the recursion and the tree.
MVNODE *TMultiViewMain::BuildNode(const PaneNode &tree, MVNODE *parent, int depth) {
  auto *node = new MVNODE;
  node->parent = parent;
  node->side = tree.side;
  node->ratio = tree.ratio;
  // A node without children is a leaf even without records: an empty pane.
  if (tree.pane || depth <= 0 || (!tree.first && !tree.second)) {
    // The pane gets its own copy of the data, since `tree` is freed by the caller; with a null
    // history it starts one of its own.
    if (tree.pane) node->pane = CreateView(this, tree.pane->attr, new MVCDATA_16(tree.pane->data), nullptr, node);
    else node->pane = CreateEmptyPane(node);
    return node;
  }
  if (tree.first) node->first = BuildNode(*tree.first, node, depth - 1);
  if (tree.second) node->second = BuildNode(*tree.second, node, depth - 1);
  return node;
}

// Replaces all panes. The old ones go first, and the new ones are laid out before the first is
// activated, so that its node already has a place. A null tree leaves the page without panes.
void TMultiViewMain::ShowPaneTree(std::unique_ptr<PaneNode> tree) {
  FreePaneTree(root_->first);
  root_->first = nullptr;
  active_ = zoomed_ = nullptr;
  if (tree) root_->first = BuildNode(*tree, root_, kMaxPaneDepth);
  RelayoutPanes();
  if (PaneCount() > 0) PaneAt(0)->Activate();
  Invalidate();
}

void TMultiViewMain::OpenPage(const std::string &path, int openMode) {
  // A drag holds a pointer to a node that the new page is about to delete, so it is ended first.
  if (dragging_) MouseUp();
  // The last argument asks for an automatic save. Open mode 1 makes it false without calling
  // AutoSavePages; mode 2 makes it whatever the callback answers, or false when none is set.
  session_.OpenPage(path, openMode, openMode != 1 && AutoSavePages && AutoSavePages());
  FormResize(this);
}

bool TMultiViewMain::AskPageName(CPageData &chosen) {
  return AskNewPageName(main_ ? static_cast<TComponent *>(main_) : this, chosen, [](bool on) {
    // The frame is looked up at each call, so one that is absent when the callback runs is simply
    // skipped.
    if (CViewFrame *frame = ViewFrame()) {
      frame->SetHotKeysSuspended(on);
      frame->SetDialogShowing(on);
    }
  });
}

// --- layout -----------------------------------------------------------------

void TMultiViewMain::PlacePane(TMultiViewChild *pane, int left, int top, int width, int height) {
  if (!pane->HandleAllocated()) return;
  // The flags also show a hidden pane, so placing is enough to bring it back, and they leave
  // activation and stacking alone.
  SetWindowPos(pane->Handle(), nullptr, left, top, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

// Posted, so the loading runs after the layout in progress has finished.
void TMultiViewMain::FirstLoad(TMultiViewChild *pane) {
  if (!pane->Loaded && pane->HandleAllocated()) PostMessageA(pane->Handle(), kPaneMsgFirstLoad, 0, 0);
}

TMultiViewChild *TMultiViewMain::CreateEmptyPane(MVNODE *leaf) {
  VIEW_ATTR_15 empty{};
  return CreateView(this, empty, nullptr, nullptr, leaf);
}

// Keeps the pane's back pointer true to the tree; ClosePane, SplitMessage and the view switches
// all start from it.
void TMultiViewMain::PaneMoved(TMultiViewChild *pane, MVNODE *node) { pane->Node = node; }

void TMultiViewMain::PlaceZoomed() {
  RECT client{};
  GetClientRect(Handle(), &client);
  // Leaves 2 pixels on each side for the active frame: a client area of 800 by 600 gives a pane of
  // 796 by 596 at (2, 2).
  PlacePane(zoomed_, client.left + 2, client.top + 2, client.right - client.left - 4,
            client.bottom - client.top - 4);
  FirstLoad(zoomed_);
}

void TMultiViewMain::RelayoutPanes() {
  if (!HandleAllocated()) return;
  RECT client{};
  GetClientRect(Handle(), &client);
  // A node's size counts one more than its frame covers. A client area 800 wide gives a root of
  // 801, and FrameRect takes the 1 off again, so a node filling the page ends exactly at 800.
  root_->width = client.right + 1;
  root_->height = client.bottom + 1;
  LayoutNode(root_->first, true, true, zoomed_ != nullptr, this);
  LayoutNode(root_->second, true, true, zoomed_ != nullptr, this);
  // The zoomed pane is placed last and takes the client area rather than its node's rectangle.
  if (zoomed_) PlaceZoomed();
}

void TMultiViewMain::FormResize(TObject *) {
  // The frames follow the nodes, so the layout must be current before the repaint.
  RelayoutPanes();
  Invalidate();
}

// --- panes ------------------------------------------------------------------

TMultiViewChild *TMultiViewMain::SplitPane(MVNODE *node, const VIEW_ATTR_15 &attr, float ratio, int direction) {
  if (!node) return nullptr;
  if (node->pane) {
    TMultiViewChild *old = node->pane;
    // SplitLeaf turns the leaf into a parent: the old pane now belongs to its first child, and the
    // new view goes into the leaf returned. Nothing is placed here; the caller lays out `node`.
    MVNODE *b = SplitLeaf(node, ratio, direction);
    old->Node = node->first;
    b->pane = CreateView(this, attr, nullptr, nullptr, b, true);
    Invalidate();
    return b->pane;
  }
  // A node with children but no pane cannot take one. A node with neither gets a single leaf
  // covering its whole area.
  if (node->HasChildren()) return nullptr;
  auto *leaf = new MVNODE;
  leaf->parent = node;
  leaf->left = node->left;
  leaf->top = node->top;
  leaf->width = node->width;
  leaf->height = node->height;
  node->first = leaf;
  leaf->pane = CreateView(this, attr, nullptr, nullptr, leaf, true);
  return leaf->pane;
}

void TMultiViewMain::ClosePane(TMultiViewChild *pane) {
  if (!pane || !pane->Node) return;
  MVNODE *leaf = pane->Node;
  MVNODE *parent = leaf->parent;
  // The last pane of a page stays: its leaf hangs under the root and has no sibling to take over
  // the space.
  if (!parent || (parent == root_ && !root_->second)) return;
  MVNODE *sibling = parent->first == leaf ? parent->second : parent->first;
  if (!sibling) return;
  // The next pane is activated while this one is still alive and in the tree, because
  // SetActiveChild calls the outgoing pane and reads its node.
  if (pane == active_ && PaneCount() > 1) {
    TMultiViewChild *next = PaneAt(0) == pane ? PaneAt(1) : PaneAt(0);
    next->Activate();
  }
  // The pane leaves the leaf before the leaf is deleted, so it can be closed on its own below. Of
  // the nodes read above, only `parent` may be used after this.
  leaf->pane = nullptr;
  RemoveLeaf(leaf, this);  // deletes the leaf and the sibling's node
  // Must be read before FreePane, which clears zoomed_. Closing a zoomed pane needs the whole page
  // laid out, since zooming had hidden the others; otherwise the parent's area is enough.
  const bool wasZoomed = pane == zoomed_;
  FreePane(pane);
  if (wasZoomed) {
    zoomed_ = nullptr;
    RelayoutPanes();
  } else if (HandleAllocated()) {
    LayoutNode(parent, true, true, zoomed_ != nullptr, this);
  }
  Invalidate();
}

void TMultiViewMain::ZoomPane(TMultiViewChild *pane, bool zoom) {
  if (!pane) return;
  if (zoom) {
    if (pane == zoomed_) return;
    // Zooming from one pane straight to another: the former only loses its mark and button here,
    // and the loop below hides it with the rest.
    if (zoomed_) {
      zoomed_->Zoomed = false;
      SwapStripButton(zoomed_, 2, 1);
    }
    zoomed_ = pane;
    SwapStripButton(pane, 1, 2);
    pane->Zoomed = true;
    // A pane hidden may close panes: the list is read afresh each time.
    for (int i = 0; i < PaneCount(); ++i) {
      TMultiViewChild *other = PaneAt(i);
      if (other != pane && other->HandleAllocated()) ShowWindow(other->Handle(), SW_HIDE);
    }
    // Hiding the others may have changed the zoom, so the pane is placed and activated only if it
    // is still the zoomed one.
    if (zoomed_ == pane) {
      PlaceZoomed();
      if (pane != active_) pane->Activate();
    }
  } else {
    if (pane != zoomed_) return;
    SwapStripButton(pane, 2, 1);
    pane->Zoomed = false;
    zoomed_ = nullptr;
    for (int i = 0; i < PaneCount(); ++i) {
      TMultiViewChild *other = PaneAt(i);
      // Shown without activation, so the focus does not jump through the panes. The layout that
      // follows returns the zoomed pane to its node's area and picks up size changes made
      // meanwhile.
      if (other->HandleAllocated()) ShowWindow(other->Handle(), SW_SHOWNA);
    }
    RelayoutPanes();
  }
  Invalidate();
}

// --- views by kind and linked views ----------------------------------------

bool TMultiViewMain::Listed(const TMultiViewChild *pane) const {
  // Compares addresses only and does not read through `pane`, so a pointer to a deleted pane may
  // be passed.
  if (!pane) return false;
  for (int i = 0; i < PaneCount(); ++i)
    if (PaneAt(i) == pane) return true;
  return false;
}

TMultiViewChild *TMultiViewMain::FindViewByKind(int kind, bool any) {
  auto fits = [kind, any](TMultiViewChild *pane) {
    // Only the low 16 bits count, so -1 and 0xFFFF are the same kind.
    return (pane->Attr.kind & 0xFFFF) == (kind & 0xFFFF) && (any || pane->Linked);
  };
  if (active_ && fits(active_)) return active_;
  for (int i = 0; i < PaneCount(); ++i)
    if (fits(PaneAt(i))) return PaneAt(i);
  return nullptr;
}

int TMultiViewMain::ShowInLinkedViews(const VIEW_ATTR_15 &attr, bool raise, const PagingRef &paging) {
  const STKPTR instrument(attr.stock.market, attr.stock.cls, attr.stock.index);
  const int block = attr.currentBlock;
  int result = 0;
  bool raised = false;
  // A view told may close panes: the list is read afresh at each step.
  for (int i = 0; i < PaneCount(); ++i) {
    TMultiViewChild *pane = PaneAt(i);
    const int kind = pane->Attr.kind;
    if (!pane->Linked || (kind != kViewIntraday && kind != kViewKLine && kind != kViewCompanyInfo)) continue;
    // Always handed, so that attributes without a list leave none behind.
    pane->TakePaging(paging);
    pane->Notify(1, instrument, block, reinterpret_cast<intptr_t>(&attr));
    result = kind == kViewCompanyInfo ? 0 : 1;
    // The view told may have closed itself, so its place in the list is checked before it is used
    // again. Zooming is posted, as it hides and may close panes while this loop is running. A pane
    // already zoomed does not use up the raise.
    if (raise && !raised && i < PaneCount() && PaneAt(i) == pane && pane != zoomed_ && HandleAllocated()) {
      PostMessageA(Handle(), kPaneMsgZoom, 0, reinterpret_cast<LPARAM>(pane));
      raised = true;
    }
  }
  return result;
}

// --- frames -----------------------------------------------------------------

RECT TMultiViewMain::FrameRect(const MVNODE *node) const {
  return RECT{node->left, node->top, node->left + node->width - 1, node->top + node->height - 1};
}

// The old pane is told and its frame redrawn while it is still active_; only then does the new one
// take over. Either callback may change the active pane, hence the checks of active_ after each.
void TMultiViewMain::SetActiveChild(TMultiViewChild *pane) {
  if (pane == active_) return;
  if (TMultiViewChild *old = active_) {
    old->Active = false;
    old->OnDeactivate();
    if (!zoomed_ && old->Node && HandleAllocated() && active_ == old) {
      HDC dc = GetDC(Handle());
      const RECT r = FrameRect(old->Node);
      Frame(dc, r, BorderColor);
      // Paints over the inner line of the active frame: with the inner colour for a quote list,
      // else with the background.
      Frame(dc, Inset(r),
            old->Attr.kind == kViewQuoteList ? InnerBorderColor : ThemeColors[0]);
      ReleaseDC(Handle(), dc);
    }
  }
  active_ = pane;
  if (!pane) return;
  pane->Active = true;
  pane->OnActivate();
  if (active_ != pane || !HandleAllocated()) return;
  RECT r{};
  if (zoomed_) GetClientRect(Handle(), &r);
  else if (pane->Node) r = FrameRect(pane->Node);
  HDC dc = GetDC(Handle());
  Frame(dc, r, ActiveBorderColor);
  Frame(dc, Inset(r), ActiveBorderColor);
  ReleaseDC(Handle(), dc);
  // The pane also takes the keyboard focus, so keys go to it directly.
  if (pane->HandleAllocated()) {
    ShowWindow(pane->Handle(), SW_SHOWNA);
    ::SetFocus(pane->Handle());
  }
}

// Inner nodes hold no pane and only pass the call down. Other views than quote lists need no inner
// line, as FormPaint has just filled it with the background.
void TMultiViewMain::PaintFrames(HDC dc, const MVNODE *node) {
  if (!node) return;
  if (TMultiViewChild *pane = node->pane) {
    const RECT r = FrameRect(node);
    if (pane == active_) {
      Frame(dc, r, ActiveBorderColor);
      Frame(dc, Inset(r), ActiveBorderColor);
    } else {
      Frame(dc, r, BorderColor);
      if (pane->Attr.kind == kViewQuoteList) Frame(dc, Inset(r), InnerBorderColor);
    }
  }
  PaintFrames(dc, node->first);
  PaintFrames(dc, node->second);
}

void TMultiViewMain::FormPaint(TObject *) {
  HDC dc = Canvas()->Handle();
  RECT client{};
  GetClientRect(Handle(), &client);
  // The whole area is filled here because WM_ERASEBKGND is answered without erasing.
  HBRUSH fill = CreateSolidBrush(ThemeColors[0]);
  FillRect(dc, &client, fill);
  DeleteObject(fill);
  if (zoomed_) {
    Frame(dc, client, ActiveBorderColor);
    Frame(dc, Inset(client), ActiveBorderColor);
  } else {
    PaintFrames(dc, root_);
  }
}

// --- the splitter drag ------------------------------------------------------

void TMultiViewMain::DrawDragLines(int pos) {
  TTranspWnd *lines = TranspWnd();
  const MVNODE *n = drag_.node;
  if (!lines || !n) return;
  // Sides 1 and 2 are borders moved along x and give an upright line; the others move along y. The
  // line is as long as the dragged node, not the page.
  const bool vertical = drag_.side == 1 || drag_.side == 2;
  if (vertical) lines->DrawLines(true, pos, n->top, n->top + n->height);
  else lines->DrawLines(false, pos, n->left, n->left + n->width);
}

void TMultiViewMain::MouseDown(int x, int y) {
  if (zoomed_) return;
  int side = 0;
  MVNODE *hit = HitTestBorder(root_, x, y, side);
  if (!hit) return;
  if (TTranspWnd *lines = TranspWnd(); lines && main_ && main_->HandleAllocated()) {
    // The line window is placed in the main window's coordinates, so the page's origin is
    // converted before it is laid over the client area.
    POINT origin{0, 0};
    MapWindowPoints(Handle(), main_->Handle(), &origin, 1);
    RECT client{};
    GetClientRect(Handle(), &client);
    SetWindowPos(lines->Handle(), nullptr, origin.x, origin.y, client.right, client.bottom,
                 SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOOWNERZORDER | SWP_SHOWWINDOW);
  }
  // Set before the first line is drawn, since DrawDragLines reads the node and side from it. The
  // capture keeps moves and the button release coming when the mouse leaves the page.
  drag_ = BorderDrag{hit, side, x, y};
  DrawDragLines(side <= 2 ? x : y);
  dragging_ = true;
  SetCapture(Handle());
}

void TMultiViewMain::MouseMove(WPARAM keys, int x, int y) {
  // The comparison is exact: with Ctrl or Shift held as well, the drag does not step. Only the
  // lines follow the mouse; the panes are placed in MouseUp.
  if (keys == MK_LBUTTON && drag_.side) {
    const DragStep step = DragBorderStep(root_, drag_, x, y, zoomed_ != nullptr);
    if (step.moved) {
      DrawDragLines(step.from);
      DrawDragLines(step.to);
    }
    return;
  }
  if (dragging_) return;
  int side = 0;
  Cursor = !zoomed_ && HitTestBorder(root_, x, y, side) ? (side <= 2 ? crHSplit : crVSplit) : crDefault;
}

// Also called by OpenPage to end a drag early. Without a drag it does nothing.
void TMultiViewMain::MouseUp() {
  if (!dragging_) return;
  if (TTranspWnd *lines = TranspWnd(); lines && lines->HandleAllocated()) ShowWindow(lines->Handle(), SW_HIDE);
  drag_ = BorderDrag{};
  dragging_ = false;
  RelayoutPanes();
  ReleaseCapture();
}

// --- messages ---------------------------------------------------------------

void TMultiViewMain::SplitMessage(TMultiViewChild *pane, int direction) {
  if (zoomed_ || !pane || !pane->Node) return;
  MVNODE *node = pane->Node;
  // Direction 1 shares out the height and 2 the width. A height of 99 is refused, while 100 is
  // split into halves of about 50.
  if ((direction == 1 && node->height < 100) || (direction == 2 && node->width < 200)) {
    MessageBoxA(Handle(), kPaneTooSmallToSplit, "提示", MB_ICONERROR | MB_TOPMOST);
    return;
  }
  VIEW_ATTR_15 empty{};
  SplitPane(node, empty, 0.5f, direction);
  // The pane that was split stays the active one. `node` is now the parent of both halves, so
  // laying it out places the two.
  pane->Activate();
  LayoutNode(node, true, true, false, this);
}

void TMultiViewMain::WndProc(TMessage &message) {
  // A pane named by a message counts only while it is still listed: a
  // posted message can outlive its pane.
  auto paneOf = [this, &message]() -> TMultiViewChild * {
    auto *named = reinterpret_cast<TMultiViewChild *>(message.LParam);
    return Listed(named) ? named : nullptr;
  };
  // The signed cast matters during a drag: with the mouse captured, a point left of the page
  // arrives as 0xFFFB and must read as -5.
  const int x = static_cast<int16_t>(LOWORD(message.LParam));
  const int y = static_cast<int16_t>(HIWORD(message.LParam));
  switch (message.Msg) {
    case WM_ERASEBKGND: message.Result = 1; return;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of the command itself, so they are masked off before the
      // comparison.
      if ((message.WParam & 0xFFF0) == SC_RESTORE || (message.WParam & 0xFFF0) == SC_MINIMIZE) return;
      break;
    case WM_KEYDOWN:
      if (active_ && active_->HandleAllocated())
        PostMessageA(active_->Handle(), WM_KEYDOWN, message.WParam, message.LParam);
      break;
    case WM_LBUTTONDOWN: MouseDown(x, y); break;
    case WM_MOUSEMOVE: MouseMove(message.WParam, x, y); break;
    case WM_LBUTTONUP: MouseUp(); break;
    case kPaneMsgZoom:
    case kPaneMsgRestore:
      ZoomPane(paneOf(), message.Msg == kPaneMsgZoom);
      // Posted even when the named pane is gone and nothing was zoomed.
      if (main_ && main_->HandleAllocated()) PostMessageA(main_->Handle(), WM_REBUILD_SUBSCRIPTIONS, 0, 0);
      message.Result = 0;
      return;
    case kPaneMsgSplitHorizontal:
    case kPaneMsgSplitVertical:
      SplitMessage(paneOf(), message.Msg == kPaneMsgSplitHorizontal ? 1 : 2);
      message.Result = 0;
      return;
    case kPaneMsgClose:
      // A zoomed pane is not closed by this message; it has to be restored first.
      if (paneOf() && paneOf() != zoomed_) ClosePane(paneOf());
      message.Result = 0;
      return;
    case kPaneMsgShowQuoteList:
    case kPaneMsgShowTickChart:
    case kPaneMsgShowIntraday:
    case kPaneMsgShowKLine:
    case kPaneMsgShowCompanyInfo:
    case kPaneMsgShowNews:
    case kPaneMsgShowWebPage:
    case kPaneMsgShowOptionBoard:
      SwitchContent(paneOf(), message.Msg, message.WParam);
      message.Result = 0;
      return;
    case kPaneMsgGoBack:
      if (TMultiViewChild *pane = paneOf()) GoBack(pane);
      message.Result = 0;
      return;
    case kPaneMsgPreviousItem:
    case kPaneMsgNextItem:
      ChartStep(paneOf(), message.Msg);
      message.Result = 0;
      return;
    default: break;
  }
  // Cases that break still get the form's own handling; those that return are finished.
  TForm::WndProc(message);
}
