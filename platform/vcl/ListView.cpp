/*
 * Keeps the columns and rows of a list in ordinary objects and mirrors them in a native list-view
 * window. A new text or setting is stored in the object first and then sent on when a window
 * exists, so CreateWnd can fill a fresh window from the objects at any time. Messages travel
 * through TListView::Send, which may itself create the window, and notifications come back through
 * CNNotify, which turns row and column numbers into objects again. That works only while the
 * object lists and the window keep the same order.
 */
#include "platform/win/WinCtlCommon.h"
#include "platform/vcl/ComCtrls.h"

namespace {

int FormatOf(TAlignment a) { return a == taRightJustify ? LVCFMT_RIGHT : a == taCenter ? LVCFMT_CENTER : LVCFMT_LEFT; }

}  // namespace

// --- columns -------------------------------------------------------------

void TListColumn::SetCaption(const std::string &text) {
  caption_ = text;
  if (!view_ || !view_->HandleAllocated()) return;
  LVCOLUMNA c{};
  c.mask = LVCF_TEXT;
  c.pszText = caption_.data();
  view_->Send(LVM_SETCOLUMNA, static_cast<WPARAM>(index_), reinterpret_cast<LPARAM>(&c));
}

int TListColumn::Width() const {
  // The user may have dragged the divider: the window knows best.
  if (view_ && view_->HandleAllocated()) return static_cast<int>(view_->Send(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(index_), 0));
  return width_;
}

void TListColumn::SetWidth(int width) {
  width_ = width;
  if (view_ && view_->HandleAllocated()) view_->Send(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(index_), MAKELPARAM(static_cast<WORD>(width), 0));
}

void TListColumn::SetAlignment(TAlignment a) {
  alignment_ = a;
  if (!view_ || !view_->HandleAllocated()) return;
  LVCOLUMNA c{};
  c.mask = LVCF_FMT;
  c.fmt = FormatOf(a);
  view_->Send(LVM_SETCOLUMNA, static_cast<WPARAM>(index_), reinterpret_cast<LPARAM>(&c));
}

TListColumn *TListColumns::Add() {
  auto c = std::make_unique<TListColumn>();
  c->view_ = view_;
  // Taken before the push, so the number equals the position: the first column gets 0, the next 1.
  c->index_ = Count();
  columns_.push_back(std::move(c));
  view_->InsertColumnWindow(*columns_.back());
  return columns_.back().get();
}

void TListColumns::Clear() {
  // Goes from the last column to the first so the numbers still to be sent stay valid: three
  // columns are deleted as 2, 1, 0.
  if (view_->HandleAllocated())
    for (int i = Count() - 1; i >= 0; --i) view_->Send(LVM_DELETECOLUMN, static_cast<WPARAM>(i), 0);
  columns_.clear();
}

// --- items ---------------------------------------------------------------

void TListSubItems::SetStrings(int index, const std::string &text) {
  texts_[static_cast<size_t>(index)] = text;
  if (item_) item_->PushText(index + 1);
}

int TListSubItems::Add(const std::string &text) {
  texts_.push_back(text);
  // After the push the count equals the new text's column, as column 0 shows the caption: the
  // first text has index 0, count 1 and column 1.
  if (item_) item_->PushText(Count());
  return Count() - 1;
}

void TListSubItems::Clear() {
  // The count is needed after the texts are gone: PushText then finds nothing for columns 1 to n
  // and blanks each cell.
  const int n = Count();
  texts_.clear();
  if (item_)
    for (int i = 1; i <= n; ++i) item_->PushText(i);
}

// Sends one cell to an existing window; without one nothing is lost, as CreateWnd sends the cells
// later. A column past the last sub-item text gets an empty string.
void TListItem::PushText(int column) const {
  if (!view_ || !view_->HandleAllocated()) return;
  const int index = Index();
  if (index < 0) return;
  std::string text = column == 0 ? caption_ : column - 1 < subItems_.Count() ? subItems_.Strings(column - 1) : std::string();
  LVITEMA it{};
  it.iSubItem = column;
  it.pszText = text.data();
  view_->Send(LVM_SETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&it));
}

void TListItem::SetCaption(const std::string &text) {
  caption_ = text;
  PushText(0);
}

// Searched for on each call rather than stored, so inserting or deleting a row leaves no numbers
// to correct in the others.
int TListItem::Index() const { return view_ ? view_->items_.IndexOf(this) : -1; }

bool TListItem::Selected() const {
  return view_ && view_->HandleAllocated() && view_->Send(LVM_GETITEMSTATE, static_cast<WPARAM>(Index()), LVIS_SELECTED) != 0;
}

bool TListItem::Focused() const {
  return view_ && view_->HandleAllocated() && view_->Send(LVM_GETITEMSTATE, static_cast<WPARAM>(Index()), LVIS_FOCUSED) != 0;
}

// Has no check for a window, unlike Selected: Send may create one here, and CreateWnd fills it
// with this row before the state arrives. The state mask leaves the focus alone.
void TListItem::SetSelected(bool v) {
  if (!view_) return;
  LVITEMA it{};
  it.stateMask = LVIS_SELECTED;
  it.state = v ? LVIS_SELECTED : 0;
  view_->Send(LVM_SETITEMSTATE, static_cast<WPARAM>(Index()), reinterpret_cast<LPARAM>(&it));
}

void TListItem::SetFocused(bool v) {
  if (!view_) return;
  LVITEMA it{};
  it.stateMask = LVIS_FOCUSED;
  it.state = v ? LVIS_FOCUSED : 0;
  view_->Send(LVM_SETITEMSTATE, static_cast<WPARAM>(Index()), reinterpret_cast<LPARAM>(&it));
}

TListItem *TListItems::Add() { return Insert(Count()); }

TListItem *TListItems::Insert(int index) {
  index = std::clamp(index, 0, Count());
  auto item = std::make_unique<TListItem>();
  item->view_ = view_;
  item->subItems_.item_ = item.get();
  TListItem *raw = item.get();
  // The list must hold the item before the window is told, because InsertItemWindow reads it back
  // by index and PushText looks it up with Index.
  items_.insert(items_.begin() + index, std::move(item));
  view_->InsertItemWindow(index);
  return raw;
}

void TListItems::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  // Sent while the item is still listed. If Send creates the window here, CreateWnd fills it from
  // the list, and with the item already erased the message would hit the row after it.
  view_->Send(LVM_DELETEITEM, static_cast<WPARAM>(index), 0);
  items_.erase(items_.begin() + index);
}

void TListItems::Clear() {
  view_->Send(LVM_DELETEALLITEMS, 0, 0);
  items_.clear();
}

int TListItems::IndexOf(const TListItem *item) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == item) return static_cast<int>(i);
  return -1;
}

// --- the view ------------------------------------------------------------

TListView::TListView(TComponent *AOwner) : TNativeControl(AOwner, WC_LISTVIEWA) {
  SetTabStop(true);
  SetColor(clWindow);
  width_ = 250;
  height_ = 150;
}

TListView::~TListView() {
  BeginDestroy();
  DestroyHandle();  // before the items go, so no notification finds them gone
}

// The window is made on first use once the control has a parent, so that a
// selection set before the form shows is kept.
LRESULT TListView::Send(UINT msg, WPARAM w, LPARAM l) const {
  auto *self = const_cast<TListView *>(this);
  if (!handle_ && Parent() && !Destroying()) self->HandleNeeded();
  return handle_ ? SendMessageA(handle_, msg, w, l) : 0;
}

void TListView::CreateParams(TCreateParams &params) {
  TNativeControl::CreateParams(params);
  params.Style |= static_cast<DWORD>(viewStyle_) == vsReport ? LVS_REPORT : viewStyle_ == vsList ? LVS_LIST : LVS_ICON;
  // vsSmallIcon has come out of the choice above as LVS_ICON, so the type bits are replaced here.
  if (viewStyle_ == vsSmallIcon) params.Style = (params.Style & ~LVS_TYPEMASK) | LVS_SMALLICON;
  if (!multiSelect_) params.Style |= LVS_SINGLESEL;
  if (!HideSelection) params.Style |= LVS_SHOWSELALWAYS;
  if (!showColumnHeaders_) params.Style |= LVS_NOCOLUMNHEADER;
}

// A new window is given the columns and rows the control holds.
void TListView::CreateWnd() {
  TNativeControl::CreateWnd();
  // Without this return, PushExStyle would reach Send with no handle and ask for the window again
  // from inside its creation.
  if (!handle_) return;
  PushExStyle();
  for (const auto &c : columns_.columns_) InsertColumnWindow(*c);
  for (int i = 0; i < items_.Count(); ++i) InsertItemWindow(i);
}

void TListView::PushExStyle() {
  const DWORD ex = (rowSelect_ ? LVS_EX_FULLROWSELECT : 0) | (gridLines_ ? LVS_EX_GRIDLINES : 0);
  Send(LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES, static_cast<LPARAM>(ex));
}

void TListView::InsertColumnWindow(const TListColumn &c) {
  if (!handle_) return;
  std::string text = c.caption_;
  LVCOLUMNA col{};
  col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
  col.pszText = text.data();
  col.cx = c.width_;
  col.fmt = FormatOf(c.alignment_);
  Send(LVM_INSERTCOLUMNA, static_cast<WPARAM>(c.index_), reinterpret_cast<LPARAM>(&col));
}

void TListView::InsertItemWindow(int index) {
  // Stops before Send could create the window: CreateWnd would then insert this row along with the
  // rest, and the code below would insert it a second time.
  if (!handle_) return;
  TListItem *item = items_.Item(index);
  std::string text = item->caption_;
  LVITEMA it{};
  it.mask = LVIF_TEXT | LVIF_PARAM;
  it.iItem = index;
  it.pszText = text.data();
  it.lParam = reinterpret_cast<LPARAM>(item);
  Send(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it));
  for (int i = 0; i < item->subItems_.Count(); ++i) item->PushText(i + 1);
}

// The style is read in CreateParams, so a change needs a new window; an equal value returns early
// to spare the rebuild.
void TListView::SetViewStyle(TViewStyle v) {
  if (v == viewStyle_) return;
  viewStyle_ = v;
  RecreateWnd();
}

void TListView::SetRowSelect(bool v) {
  rowSelect_ = v;
  PushExStyle();
}

void TListView::SetGridLines(bool v) {
  gridLines_ = v;
  PushExStyle();
}

void TListView::SetMultiSelect(bool v) {
  if (v == multiSelect_) return;
  multiSelect_ = v;
  RecreateWnd();
}

void TListView::SetShowColumnHeaders(bool v) {
  if (v == showColumnHeaders_) return;
  showColumnHeaders_ = v;
  RecreateWnd();
}

int TListView::ItemIndex() const {
  // Starting from -1 searches from the first row, so with several rows selected the lowest is
  // returned.
  return handle_ ? static_cast<int>(Send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)) : -1;
}

TListItem *TListView::Selected() const {
  const int i = ItemIndex();
  return i >= 0 && i < items_.Count() ? items_.Item(i) : nullptr;
}

void TListView::SetItemIndex(int index) {
  LVITEMA it{};
  it.stateMask = LVIS_SELECTED;
  // Row -1 means every row, so this clears the whole selection; an index out of range, such as -1,
  // then leaves nothing selected.
  Send(LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&it));
  if (index >= 0 && index < items_.Count()) {
    it.state = it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    Send(LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&it));
  }
}

void TListView::SetSelected(TListItem *item) { SetItemIndex(item ? item->Index() : -1); }

int TListView::SelCount() const { return static_cast<int>(Send(LVM_GETSELECTEDCOUNT, 0, 0)); }

TListItem *TListView::ItemFocused() const {
  const int i = handle_ ? static_cast<int>(Send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED)) : -1;
  return i >= 0 && i < items_.Count() ? items_.Item(i) : nullptr;
}

TListItem *TListView::GetItemAt(int x, int y) const {
  LVHITTESTINFO info{};
  info.pt = POINT{x, y};
  const int i = handle_ ? static_cast<int>(Send(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info))) : -1;
  return i >= 0 && i < items_.Count() ? items_.Item(i) : nullptr;
}

TListItem *TListView::TopItem() const {
  const int i = static_cast<int>(Send(LVM_GETTOPINDEX, 0, 0));
  return i >= 0 && i < items_.Count() ? items_.Item(i) : nullptr;
}

bool TListView::WantsKey(WORD key) const { return key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT; }

void TListView::CNNotify(TMessage &message) {
  const auto *hdr = reinterpret_cast<const NMHDR *>(message.LParam);
  switch (hdr->code) {
    case LVN_ITEMCHANGED: {
      const auto *nm = reinterpret_cast<const NMLISTVIEW *>(message.LParam);
      // This notice also reports focus changes, so only a flip of the selected bit counts. Moving
      // the selection from row 2 to row 5 raises the event twice, with false for row 2 and true
      // for row 5.
      const bool was = (nm->uOldState & LVIS_SELECTED) != 0, now = (nm->uNewState & LVIS_SELECTED) != 0;
      if (was != now && OnSelectItem && nm->iItem >= 0 && nm->iItem < items_.Count())
        OnSelectItem(this, items_.Item(nm->iItem), now);
      break;
    }
    case LVN_COLUMNCLICK: {
      const auto *nm = reinterpret_cast<const NMLISTVIEW *>(message.LParam);
      if (OnColumnClick && nm->iSubItem >= 0 && nm->iSubItem < columns_.Count()) OnColumnClick(this, columns_.Items(nm->iSubItem));
      break;
    }
    case NM_CUSTOMDRAW: {
      auto *cd = reinterpret_cast<NMLVCUSTOMDRAW *>(message.LParam);
      message.Result = CDRF_DODEFAULT;
      if (!OnCustomDrawItem) break;
      if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) {
        // Asking for item notices here is what makes the CDDS_ITEMPREPAINT stage below arrive.
        message.Result = CDRF_NOTIFYITEMDRAW;
      } else if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
        const int i = static_cast<int>(cd->nmcd.dwItemSpec);
        if (i < 0 || i >= items_.Count()) break;
        TCustomDrawState state;
        if (cd->nmcd.uItemState & CDIS_SELECTED) state.bits |= cdsSelected;
        if (cd->nmcd.uItemState & CDIS_FOCUS) state.bits |= cdsFocused;
        bool defaultDraw = true;
        canvas_.SetHandle(cd->nmcd.hdc);
        canvas_.Font()->Assign(Font());
        OnCustomDrawItem(this, items_.Item(i), state, defaultDraw);
        // The device context is on loan for the length of the notice, so the canvas gives it up
        // before returning.
        canvas_.SetHandle(nullptr);
        message.Result = defaultDraw ? CDRF_DODEFAULT : CDRF_SKIPDEFAULT;
      }
      break;
    }
    default: break;
  }
}
