// The list box over the standard "ListBox" class.
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/vcl/StdCtrls.h"
#include "platform/win/WinCtlStd.h"

// Puts a list control over the system's list window, which holds the items, the selection and the
// scroll position, while the control's fields hold the styles. A setting that is a window style is
// stored first and then goes through RecreateKeepingItems, because CreateParams reads the fields
// when the window is rebuilt. Heights and column widths are sent to the live window, and
// HandleCreated sends them again to a new one. Notifications return through Dispatch, which turns
// them into clicks or into DrawItem; there the system's state bits become the set that OnDrawItem
// receives.
TOwnerDrawState OwnerDrawState(UINT itemState) {
  TOwnerDrawState state;
  if (itemState & ODS_SELECTED) state.insert(odSelected);
  if (itemState & ODS_GRAYED) state.insert(odGrayed);
  if (itemState & ODS_DISABLED) state.insert(odDisabled);
  if (itemState & ODS_CHECKED) state.insert(odChecked);
  if (itemState & ODS_FOCUS) state.insert(odFocused);
  if (itemState & ODS_COMBOBOXEDIT) state.insert(odComboBoxEdit);
  if (itemState & ODS_DEFAULT) state.insert(odDefault);
  if (itemState & ODS_HOTLIGHT) state.insert(odHotLight);
  if (itemState & ODS_INACTIVE) state.insert(odInactive);
  if (itemState & ODS_NOACCEL) state.insert(odNoAccel);
  if (itemState & ODS_NOFOCUSRECT) state.insert(odNoFocusRect);
  return state;
}

TListBox::TListBox(TComponent *AOwner) : TListBox(AOwner, LB_GETITEMDATA, LB_SETITEMDATA) {}

// The two message numbers let a derived list keep its item objects by other means than the
// window's item data.
TListBox::TListBox(TComponent *AOwner, UINT getObject, UINT setObject)
    : TStdWinControl(AOwner, platform::ListBoxWindowProc),
      items_(this, LB_ADDSTRING, LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT, LB_GETCOUNT, LB_GETTEXT,
             LB_GETTEXTLEN, getObject, setObject) {
  SetTabStop(true);
  SetColor(clWindow);
  width_ = 121;
  height_ = 97;
}

void TListBox::CreateParams(TCreateParams &params) {
  TStdWinControl::CreateParams(params);
  params.WinClassName = "TListBox";
  params.ExStyle |= WS_EX_CLIENTEDGE;
  params.Style |= LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT;
  // A list in columns scrolls sideways, a plain one downwards.
  params.Style |= columns_ > 0 ? LBS_MULTICOLUMN | WS_HSCROLL : WS_VSCROLL;
  if (sorted_) params.Style |= LBS_SORT;
  // extendedSelect_ counts only together with multiSelect_, which is why SetExtendedSelect
  // rebuilds the window only then.
  if (multiSelect_) params.Style |= extendedSelect_ ? LBS_EXTENDEDSEL : LBS_MULTIPLESEL;
  if (style_ == lbOwnerDrawFixed) params.Style |= LBS_OWNERDRAWFIXED;
  else if (style_ == lbOwnerDrawVariable) params.Style |= LBS_OWNERDRAWVARIABLE;
}

void TListBox::HandleCreated() {
  TStdWinControl::HandleCreated();
  SendMessageA(handle_, LB_SETITEMHEIGHT, 0, itemHeight_);
  ApplyColumnWidth();
}

void TListBox::ApplyColumnWidth() {
  // A client width of 200 with 3 columns gives 66 each. The max keeps the width at 1 when there
  // are more columns than pixels.
  if (handle_ && columns_ > 0)
    SendMessageA(handle_, LB_SETCOLUMNWIDTH, static_cast<WPARAM>(std::max(1, ClientWidth() / columns_)), 0);
}

void TListBox::SetColumns(int v) {
  v = std::max(0, v);
  if (v == columns_) return;
  // Only crossing zero changes the window's style: 0 to 3 rebuilds it, 2 to 3 just sets a new
  // width.
  const bool restyle = (v > 0) != (columns_ > 0);
  columns_ = v;
  if (restyle) RecreateKeepingItems();
  else ApplyColumnWidth();
}

void TListBox::RecreateKeepingItems() {
  // Without a window there are no items to save, and the next one is created from the fields
  // anyway.
  if (!handle_) return;
  std::vector<std::pair<std::string, void *>> kept;
  // Strings and object pointers are copied out while the old window still exists; the objects
  // themselves are not touched.
  for (int i = 0; i < items_.Count(); ++i) kept.emplace_back(items_.Strings(i), items_.Objects(i));
  const int index = ItemIndex();
  RecreateWnd();
  for (auto &[text, object] : kept) items_.AddObject(text, object);
  if (index >= 0) SetItemIndex(index);
}

void TListBox::SetStyle(TListBoxStyle s) {
  if (s == style_) return;
  style_ = s;
  RecreateKeepingItems();
}

void TListBox::SetMultiSelect(bool v) {
  if (v == multiSelect_) return;
  multiSelect_ = v;
  RecreateKeepingItems();
}

void TListBox::SetExtendedSelect(bool v) {
  if (v == extendedSelect_) return;
  extendedSelect_ = v;
  if (multiSelect_) RecreateKeepingItems();
}

void TListBox::SetSorted(bool v) {
  if (v == sorted_) return;
  sorted_ = v;
  RecreateKeepingItems();  // re-adding sorts them
}

void TListBox::SetItemHeight(int v) {
  if (v <= 0) return;
  itemHeight_ = v;
  if (handle_) SendMessageA(handle_, LB_SETITEMHEIGHT, 0, v);
}

int TListBox::ItemIndex() {
  // With multiple selection there is no single selected item, so the caret's item stands for it.
  return static_cast<int>(SendMessageA(Handle(), multiSelect_ ? LB_GETCARETINDEX : LB_GETCURSEL, 0, 0));
}

void TListBox::SetItemIndex(int index) {
  if (multiSelect_) SendMessageA(Handle(), LB_SETCARETINDEX, static_cast<WPARAM>(index), 0);
  else SendMessageA(Handle(), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// An index out of range answers -1, so the test is for above zero and not for nonzero.
bool TListBox::Selected(int index) { return SendMessageA(Handle(), LB_GETSEL, static_cast<WPARAM>(index), 0) > 0; }

// With single selection, false clears only the item that is selected: while 2 is selected,
// deselecting 1 changes nothing.
void TListBox::SetSelected(int index, bool v) {
  if (index < 0) return;  // -1 would mean all items to the window
  if (multiSelect_) SendMessageA(Handle(), LB_SETSEL, v, index);
  else if (v) SetItemIndex(index);
  else if (ItemIndex() == index) SetItemIndex(-1);
}

int TListBox::SelCount() {
  if (!multiSelect_) return ItemIndex() >= 0 ? 1 : 0;
  return static_cast<int>(SendMessageA(Handle(), LB_GETSELCOUNT, 0, 0));
}

int TListBox::TopIndex() { return static_cast<int>(SendMessageA(Handle(), LB_GETTOPINDEX, 0, 0)); }

void TListBox::SetTopIndex(int index) { SendMessageA(Handle(), LB_SETTOPINDEX, static_cast<WPARAM>(index), 0); }

int TListBox::ItemAtPos(POINT p, bool existing) {
  const LRESULT r = SendMessageA(Handle(), LB_ITEMFROMPOINT, 0, MAKELPARAM(p.x, p.y));
  const int count = items_.Count();
  const RECT client = ClientRect();
  // The high word is zero when the point hit an item, and the low word is then its index.
  if (HIWORD(r) == 0) return LOWORD(r);
  // Outside the items: below the last one inside the window is past the end.
  const bool inside = p.x >= 0 && p.y >= 0 && p.x < client.right && p.y < client.bottom;
  // With 5 items, a miss inside the window gives 5, a place to append at, or -1 when existing is
  // asked for.
  return existing || !inside ? -1 : count;
}

RECT TListBox::ItemRect(int index) {
  RECT r{};
  SendMessageA(Handle(), LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
  return r;
}

void TListBox::DrawItem(const DRAWITEMSTRUCT &di) {
  const TOwnerDrawState state = OwnerDrawState(di.itemState);
  canvas_.SetHandle(di.hDC);
  canvas_.Font()->Assign(Font());
  canvas_.Brush()->SetColor(state.count(odSelected) ? clHighlight : Color());
  // Has to follow the Assign, which would overwrite the colour.
  if (state.count(odSelected)) canvas_.Font()->SetColor(clHighlightText);
  if (OnDrawItem) {
    OnDrawItem(this, static_cast<int>(di.itemID), di.rcItem, state);
  } else {
    canvas_.FillRect(di.rcItem);
    // Centred in its row by the font's height, as the list class draws.
    const std::string &text = items_.Strings(static_cast<int>(di.itemID));
    const int room = di.rcItem.bottom - di.rcItem.top;
    // A row 20 high with text 14 high starts the text 3 below the top.
    canvas_.TextOut(di.rcItem.left + 2, di.rcItem.top + (room - canvas_.TextHeight(text)) / 2, text);
  }
  // Drawn last, or the fill or the handler's painting would cover it.
  if (state.count(odFocused)) canvas_.DrawFocusRect(di.rcItem);
  canvas_.SetHandle(nullptr);
}

void TListBox::Dispatch(TMessage &message) {
  switch (message.Msg) {
    case CN_COMMAND:
      switch (HIWORD(message.WParam)) {
        case LBN_SELCHANGE: TStdWinControl::Click(); return;
        case LBN_DBLCLK: TStdWinControl::DblClick(); return;
        // Other notifications end here and do not reach the base class.
        default: return;
      }
    case CN_DRAWITEM:
      DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT *>(message.LParam));
      message.Result = TRUE;
      return;
    case WM_SIZE:
      // The columns keep sharing the client width.
      TStdWinControl::Dispatch(message);
      // The base class handles the new size first, and the width is divided after that.
      ApplyColumnWidth();
      return;
    default: break;
  }
  TStdWinControl::Dispatch(message);
}
