/*
 * Keeps a native tab control in step with a list of texts. Changes made through TTabStrings end in
 * PushTabs, which rebuilds the window's tabs; tabIndex_ stands in for the selection while there is
 * no window. A page control adds sheets in pages_, which has to run parallel to tabs_, because one
 * index addresses both. InsertPage and RemovePage change the two together, and ShowActive then
 * shows the sheet of the selected tab and hides the others.
 */
#include "platform/win/WinCtlCommon.h"
#include "platform/win/WinInput.h"
#include "platform/vcl/ComCtrls.h"

// --- tab texts -------------------------------------------------------------

int TTabStrings::Add(const std::string &text) {
  Insert(Count(), text);
  return Count() - 1;
}

void TTabStrings::Insert(int index, const std::string &text) {
  // A position outside the list is moved to the nearest end, whereas Put and Delete ignore one.
  index = std::clamp(index, 0, Count());
  texts_.insert(texts_.begin() + index, text);
  if (owner_) owner_->PushTabs();
}

void TTabStrings::Put(int index, const std::string &text) {
  if (index < 0 || index >= Count()) return;
  texts_[static_cast<size_t>(index)] = text;
  if (owner_) owner_->PushTabs();
}

void TTabStrings::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  texts_.erase(texts_.begin() + index);
  if (owner_) owner_->PushTabs();
}

void TTabStrings::Clear() {
  texts_.clear();
  if (owner_) owner_->PushTabs();
}

// --- the tab control -------------------------------------------------------

TCustomTabControl::TCustomTabControl(TComponent *AOwner) : TNativeControl(AOwner, WC_TABCONTROLA) {
  tabs_.owner_ = this;
  SetTabStop(true);
  width_ = 289;
  height_ = 193;
}

void TCustomTabControl::CreateWnd() {
  TNativeControl::CreateWnd();
  hotTab_ = -1;
  leaveAsked_ = false;  // a new window has asked for nothing yet
  PushTabs();
}

// The window's tabs are made again from the list; the current tab stays
// where it can.
void TCustomTabControl::PushTabs() {
  // With three tabs and index 2, deleting a tab gives index 1. An emptied list gives -1, and the
  // next tab added brings it back to 0.
  if (tabIndex_ >= tabs_.Count()) tabIndex_ = tabs_.Count() - 1;
  if (tabIndex_ < 0 && tabs_.Count() > 0) tabIndex_ = 0;
  if (!handle_) return;
  SendMessageA(handle_, TCM_DELETEALLITEMS, 0, 0);
  for (int i = 0; i < tabs_.Count(); ++i) {
    // A local copy, because TCITEMA takes a pointer to writable text.
    std::string text = tabs_.Strings(i);
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    SendMessageA(handle_, TCM_INSERTITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  }
  if (tabIndex_ >= 0) SendMessageA(handle_, TCM_SETCURSEL, static_cast<WPARAM>(tabIndex_), 0);
}

int TCustomTabControl::TabIndex() const {
  // Once there is a window its own selection counts, since the user can change it there.
  return handle_ ? static_cast<int>(SendMessageA(handle_, TCM_GETCURSEL, 0, 0)) : tabIndex_;
}

void TCustomTabControl::SetTabIndex(int index) {
  if (index < -1 || index >= tabs_.Count()) return;
  tabIndex_ = index;
  // TCM_SETCURSEL sends no TCN_SELCHANGE, so a change made from code does not raise OnChange.
  if (handle_ && index >= 0) SendMessageA(handle_, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
  Invalidate();
}

RECT TCustomTabControl::DisplayRect() {
  RECT r = ClientRect();
  // FALSE asks for the way from the window's rectangle to the area left beside the tabs.
  if (handle_) SendMessageA(handle_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  return r;
}

bool TCustomTabControl::CanChange() {
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  return allow;
}

void TCustomTabControl::Change() {
  if (OnChange) OnChange(this);
}

void TCustomTabControl::CNNotify(TMessage &message) {
  const auto *hdr = reinterpret_cast<const NMHDR *>(message.LParam);
  if (hdr->code == TCN_SELCHANGING) {
    // The answer is inverted: TRUE tells the window to refuse the switch.
    message.Result = CanChange() ? FALSE : TRUE;
  } else if (hdr->code == TCN_SELCHANGE) {
    // Stored before Change, so the new index outlives the window if it is made again.
    tabIndex_ = TabIndex();
    Change();
  }
}

// Hot tracking: the tab the pointer enters and the one it leaves are
// repainted, and the window asks to hear when the pointer leaves it.
void TCustomTabControl::Dispatch(TMessage &message) {
  if (handle_ && message.Msg == WM_MOUSEMOVE && HotTrack) {
    TCHITTESTINFO info{};
    info.pt = POINT{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
    // Off the tabs the hit test returns -1, the same value that stands for no hot tab.
    SetHotTab(static_cast<int>(SendMessageA(handle_, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info))));
    if (!leaveAsked_) {
      TRACKMOUSEEVENT track{};
      track.cbSize = sizeof track;
      track.dwFlags = TME_LEAVE;
      track.hwndTrack = handle_;
      track.dwHoverTime = HOVER_DEFAULT;
      leaveAsked_ = TrackMouseEvent(&track) != FALSE;
    }
  } else if (message.Msg == WM_MOUSELEAVE) {
    // A tracking request is used up by one WM_MOUSELEAVE, so the next move has to ask again.
    leaveAsked_ = false;
    SetHotTab(-1);
  }
  TNativeControl::Dispatch(message);
}

void TCustomTabControl::SetHotTab(int index) {
  if (index == hotTab_) return;
  for (const int i : {hotTab_, index}) {
    RECT r{};
    if (i >= 0 && SendMessageA(handle_, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)))
      InvalidateRect(handle_, &r, TRUE);
  }
  hotTab_ = index;
}

// --- page control ----------------------------------------------------------

TTabSheet::TTabSheet(TComponent *AOwner) : TWinControl(AOwner) { SetVisible(false); }

TTabSheet::~TTabSheet() {
  BeginDestroy();
  if (pageControl_) pageControl_->RemovePage(this);
}

void TTabSheet::CreateParams(TCreateParams &params) {
  TWinControl::CreateParams(params);
  params.WinClassName = "TTabSheet";
}

void TTabSheet::SetPageControl(TPageControl *control) {
  if (control == pageControl_) return;
  if (pageControl_) pageControl_->RemovePage(this);
  // Stored after RemovePage, which sets the field to null for the old control.
  pageControl_ = control;
  if (control) {
    // The parent comes first, because InsertPage may show the sheet, and its window then needs a
    // parent.
    SetParent(control);
    control->InsertPage(this);
  }
}

int TTabSheet::PageIndex() const {
  if (!pageControl_) return -1;
  for (int i = 0; i < pageControl_->PageCount(); ++i)
    if (pageControl_->Pages(i) == this) return i;
  return -1;
}

void TTabSheet::SetCaption(const std::string &text) {
  TWinControl::SetCaption(text);
  if (pageControl_) {
    const int i = PageIndex();
    pageControl_->tabs_.texts_[static_cast<size_t>(i)] = text;
    pageControl_->PushTabs();
  }
}

TPageControl::~TPageControl() {
  BeginDestroy();
  // The sheets are cut loose here because the base destructor deletes them later as children.
  // Their destructors would otherwise call RemovePage on a page control whose members are already
  // gone.
  for (TTabSheet *p : pages_) p->pageControl_ = nullptr;
  pages_.clear();
}

void TPageControl::InsertPage(TTabSheet *page) {
  pages_.push_back(page);
  // Adding the first tab selects it through PushTabs, so the first sheet is shown without further
  // steps.
  tabs_.Add(page->Caption());
  ShowActive();
}

void TPageControl::RemovePage(TTabSheet *page) {
  for (size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i] == page) {
      pages_.erase(pages_.begin() + static_cast<long>(i));
      page->pageControl_ = nullptr;
      tabs_.Delete(static_cast<int>(i));
      break;
    }
  if (!Destroying()) ShowActive();
}

TTabSheet *TPageControl::ActivePage() const {
  const int i = TabIndex();
  return i >= 0 && i < PageCount() ? pages_[static_cast<size_t>(i)] : nullptr;
}

void TPageControl::SetActivePage(TTabSheet *page) { SetActivePageIndex(page ? page->PageIndex() : -1); }

void TPageControl::SetActivePageIndex(int index) {
  SetTabIndex(index);
  ShowActive();
}

void TPageControl::Change() {
  // The sheets are switched before OnChange runs, so its handler finds the new page showing.
  ShowActive();
  TCustomTabControl::Change();
}

void TPageControl::ShowActive() {
  TTabSheet *active = ActivePage();
  // Placed before it is shown, so the sheet appears at its final size.
  if (active) AlignControls(nullptr);
  for (TTabSheet *p : pages_) p->SetVisible(p == active);
}

void TPageControl::AlignControls(TControl *changed) {
  TCustomTabControl::AlignControls(changed);
  const RECT r = DisplayRect();
  // Sheets fill the display area whatever their Align says, hidden ones included.
  for (TTabSheet *p : pages_) p->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
}
