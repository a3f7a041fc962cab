/*
 * Keeps a check state for each list item by hanging a heap-allocated Entry on the native item
 * data. That slot would otherwise hold the item's object, so the object moves into the Entry and
 * is reached through two private messages handed to TListBox. Entries are made on the first write
 * and freed in Dispatch before the list box drops the items. User clicks and Space go through
 * Toggle, which raises OnClickCheck; SetState from code does not.
 */
#include "platform/vcl/CheckLst.h"

#include "platform/win/WinCtlStd.h"

namespace {
// The items' own object messages, answered by the list itself.
constexpr UINT kGetObject = WM_APP + 0x3A0;
constexpr UINT kSetObject = WM_APP + 0x3A1;
constexpr int kBox = 13;
constexpr int kBoxArea = kBox + 4;
}  // namespace

TCheckListBox::TCheckListBox(TComponent *AOwner) : TListBox(AOwner, kGetObject, kSetObject) {}

// Both steps belong here, while Dispatch of this class still answers: once this destructor is
// done, messages would reach only the base class.
TCheckListBox::~TCheckListBox() {
  FreeAll();
  DestroyHandle();
}

void TCheckListBox::CreateParams(TCreateParams &params) {
  TListBox::CreateParams(params);
  params.WinClassName = "TCheckListBox";
  if (Style() == lbStandard) params.Style |= LBS_OWNERDRAWFIXED;  // the boxes are drawn here
}

// Null means no window, a bad index, or an item without an Entry when `make` is false. LB_ERR is
// tested first because it is -1 and would otherwise pass for a pointer.
TCheckListBox::Entry *TCheckListBox::EntryOf(int index, bool make) {
  if (!handle_) return nullptr;
  const LRESULT data = SendMessageA(handle_, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
  if (data == LB_ERR) return nullptr;
  if (data || !make) return reinterpret_cast<Entry *>(data);
  auto *e = new Entry;
  SendMessageA(handle_, LB_SETITEMDATA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(e));
  return e;
}

void TCheckListBox::FreeEntry(int index) {
  if (Entry *e = EntryOf(index, false)) {
    // Clearing the slot before the delete lets FreeAll run twice, as from the destructor and then
    // WM_DESTROY, without freeing an Entry again.
    SendMessageA(handle_, LB_SETITEMDATA, static_cast<WPARAM>(index), 0);
    delete e;
  }
}

void TCheckListBox::FreeAll() {
  if (!handle_) return;
  const int n = static_cast<int>(SendMessageA(handle_, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) FreeEntry(i);
}

TCheckBoxState TCheckListBox::State(int index) {
  const Entry *e = EntryOf(index, false);
  return e ? e->state : cbUnchecked;
}

void TCheckListBox::SetState(int index, TCheckBoxState state) {
  Entry *e = EntryOf(index, true);
  if (!e || e->state == state) return;
  e->state = state;
  Invalidate();
}

void TCheckListBox::Toggle(int index) {
  // Turns away an index such as -1, for a click below the last item or Space with nothing
  // selected.
  if (index < 0 || index >= Items()->Count()) return;
  const TCheckBoxState s = State(index);
  // Unchecked goes to checked, checked to grayed if AllowGrayed is set and else to unchecked,
  // grayed to unchecked.
  SetState(index, s == cbUnchecked ? cbChecked : s == cbChecked && AllowGrayed ? cbGrayed : cbUnchecked);
  if (OnClickCheck) OnClickCheck(this);
}

void TCheckListBox::Dispatch(TMessage &message) {
  switch (message.Msg) {
    case kGetObject: {
      const Entry *e = EntryOf(static_cast<int>(message.WParam), false);
      message.Result = e ? reinterpret_cast<LRESULT>(e->object) : 0;
      return;
    }
    case kSetObject:
      if (Entry *e = EntryOf(static_cast<int>(message.WParam), true)) e->object = reinterpret_cast<void *>(message.LParam);
      message.Result = TRUE;
      return;
    // Freed ahead of the base call, since the item data is gone once the list box has removed the
    // item.
    case LB_DELETESTRING: FreeEntry(static_cast<int>(message.WParam)); break;
    case LB_RESETCONTENT:
    case WM_DESTROY: FreeAll(); break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const int x = static_cast<short>(LOWORD(message.LParam)), y = static_cast<short>(HIWORD(message.LParam));
      // The list box handles the press first, so selection is up to date when OnClickCheck runs.
      TListBox::Dispatch(message);
      if (x < kBoxArea) Toggle(ItemAtPos(POINT{x, y}, true));
      return;
    }
    case WM_CHAR:
      if (message.WParam == ' ') {
        Toggle(ItemIndex());
        return;
      }
      break;
    default: break;
  }
  TListBox::Dispatch(message);
}

void TCheckListBox::DrawItem(const DRAWITEMSTRUCT &di) {
  DRAWITEMSTRUCT text = di;
  text.rcItem.left += kBoxArea;
  TListBox::DrawItem(text);
  TCanvas canvas;
  canvas.SetHandle(di.hDC);
  const TCheckBoxState state = State(static_cast<int>(di.itemID));
  RECT back{di.rcItem.left, di.rcItem.top, di.rcItem.left + kBoxArea, di.rcItem.bottom};
  // Painted after the text, in the list's own colour, so a selected row's highlight does not run
  // under the box.
  canvas.Brush()->SetColor(Color());
  canvas.FillRect(back);
  // In a row 16 high the box starts (16 - 13) / 2 = 1 below the row's top.
  const int top = di.rcItem.top + (di.rcItem.bottom - di.rcItem.top - kBox) / 2;
  const RECT box{di.rcItem.left + 2, top, di.rcItem.left + 2 + kBox, top + kBox};
  canvas.Pen()->SetColor(clBtnShadow);
  canvas.Brush()->SetColor(state == cbGrayed ? clBtnFace : clWindow);
  canvas.Rectangle(box);
  if (state != cbUnchecked) {
    canvas.Pen()->SetColor(state == cbGrayed ? clGrayText : clWindowText);
    // The same tick twice, one pixel lower the second time, for a thicker stroke.
    for (int d = 0; d < 2; ++d) {
      canvas.MoveTo(box.left + 3, box.top + 5 + d);
      canvas.LineTo(box.left + 5, box.top + 7 + d);
      canvas.LineTo(box.left + 10, box.top + 2 + d);
    }
  }
  // The context belongs to the sender of the draw request, so the canvas lets go of it before
  // being destroyed.
  canvas.SetHandle(nullptr);
}
