// A form's menu bar: the top-level items of its main menu in a strip of the
// non-client area between the caption and the client area, painted by the
// window system's menu bar painter. A click on an item, or Alt and its
// accelerator, opens its sub-items as a pop-up menu; the chosen item runs
// through its Click().
#include <algorithm>
#include <cctype>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/win/WinMenu.h"
#include "platform/win/WinPaint.h"

namespace {

// The two vectors run in parallel: an entry's position is its place in the bar, which differs from
// its menu index once an item is left out. With a hidden second item of three, indexes holds 0 and
// 2.
struct BarLayout {
  std::vector<platform::MenuBarItem> items;
  std::vector<int> indexes;  // each one's index among the menu's top-level items
};

// A visible top-level item with a caption takes a place in the bar.
BarLayout LayOut(TMainMenu *menu, const RECT &bar) {
  BarLayout layout;
  TMenuItem *top = menu->Items();
  for (int i = 0; i < top->Count(); ++i) {
    const TMenuItem *item = top->Items(i);
    if (!item->Visible || item->Caption.empty()) continue;
    layout.items.push_back({item->Caption, item->Enabled, {}});
    layout.indexes.push_back(i);
  }
  // Fills in the rectangles of the collected items; painting, hit testing and the pop-up position
  // all read them.
  platform::LayoutMenuBar(layout.items, bar);
  return layout;
}

// Turns a menu index into a place in the bar, or -1 for an item that is not shown. An index of -1,
// meaning nothing is pressed, also gives -1.
int PlaceOf(const BarLayout &layout, int index) {
  auto it = std::find(layout.indexes.begin(), layout.indexes.end(), index);
  return it == layout.indexes.end() ? -1 : static_cast<int>(it - layout.indexes.begin());
}

bool Inside(const RECT &r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

bool TCustomForm::HasMenuBar() const { return menu_ && !IsChildForm(); }

void TCustomForm::SetMenu(TMainMenu *menu) {
  if (menu == menu_) return;
  HandleNeeded();
  // Read before the menu changes, so that the same client size can be restored at the end.
  const RECT client = ClientRect();
  if (menu_) menu_->RemoveFreeNotification(this);
  menu_ = menu;
  menuBarPressed_ = -1;
  if (menu_) menu_->FreeNotification(this);
  if (!handle_) return;
  // SWP_FRAMECHANGED forces a new WM_NCCALCSIZE, where MenuBarMessage reserves or gives up the
  // strip. menu_ must already hold the new value by then.
  SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  SetClientSize(client.right, client.bottom);
}

void TCustomForm::Notification(TComponent *component, TOperation operation) {
  TWinControl::Notification(component, operation);
  // The menu is being destroyed: forgetting it here keeps HasMenuBar and the painting from using a
  // dangling pointer.
  if (operation == opRemove && component == menu_) {
    menu_ = nullptr;
    menuBarPressed_ = -1;
  }
}

RECT TCustomForm::MenuBarRect() const {
  if (!HasMenuBar() || !handle_) return RECT{};
  RECT window{}, client{};
  GetWindowRect(handle_, &window);
  GetClientRect(handle_, &client);
  POINT origin{0, 0};
  ::ClientToScreen(handle_, &origin);
  // The client origin relative to the window is the bar's lower left corner. With the window at
  // (100, 100), the client at (104, 143) and a bar height of 19, the bar runs from y = 24 to 43.
  const int left = origin.x - window.left, bottom = origin.y - window.top;
  return RECT{left, std::max(bottom - GetSystemMetrics(SM_CYMENU), 0), left + client.right, bottom};
}

void TCustomForm::DrawMenuBar() {
  const RECT bar = MenuBarRect();
  if (bar.bottom <= bar.top || !IsWindowVisible(handle_)) return;
  const BarLayout layout = LayOut(menu_, bar);
  // The window DC covers the frame too and has its origin at the window's corner, matching the
  // coordinates of MenuBarRect.
  HDC dc = GetWindowDC(handle_);
  if (!dc) return;
  platform::PaintMenuBar(dc, bar, layout.items, PlaceOf(layout, menuBarPressed_));
  ReleaseDC(handle_, dc);
}

bool TCustomForm::OpenMenuBarItem(int index) {
  if (!HasMenuBar() || !handle_ || index < 0 || index >= menu_->Items()->Count()) return false;
  const BarLayout layout = LayOut(menu_, MenuBarRect());
  const int place = PlaceOf(layout, index);
  TMenuItem *top = menu_->Items()->Items(index);
  if (place < 0 || !top->Enabled) return false;
  top->Click();  // the program may adjust the sub-items before they show
  // Counted after Click, so sub-items added by the handler are seen. An item without any has now
  // done its work.
  if (top->Count() == 0) return true;
  // Kept in a local because the form may be destroyed while the pop-up runs its own message loop.
  const HWND window = handle_;
  menuBarPressed_ = index;
  DrawMenuBar();
  RECT frame{};
  GetWindowRect(window, &frame);
  const RECT &r = layout.items[static_cast<size_t>(place)].rect;
  HMENU popup = CreatePopupMenu();
  TMenu::FillNative(popup, top, 1);
  // TPM_RETURNCMD hands back the chosen command instead of posting it, and 0 when the menu is
  // dismissed. The item rectangle is in window coordinates, so the frame's origin is added to get
  // screen ones.
  const UINT command = static_cast<UINT>(TrackPopupMenuEx(popup, TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD,
                                                          frame.left + r.left, frame.top + r.bottom, window, nullptr));
  DestroyMenu(popup);
  // The form may have gone while its menu was open.
  if (TWinControl::FindControl(window) != this) return true;
  menuBarPressed_ = -1;
  DrawMenuBar();
  // The same 1 was passed to FillNative, so the command leads back to its item. The bar is already
  // redrawn as released when the item runs.
  if (TMenuItem *chosen = command ? TMenu::FindByCommand(top, command, 1) : nullptr) chosen->Click();
  return true;
}

bool TCustomForm::MenuBarKey(WORD key) {
  // Letter and digit keys carry their upper-case ASCII codes. Function and keypad keys whose codes
  // equal lower-case letters pass this test but never match, since the accelerator is upper-cased
  // below.
  if (!HasMenuBar() || key >= 0x80 || !std::isalnum(key)) return false;
  TMenuItem *top = menu_->Items();
  for (int i = 0; i < top->Count(); ++i) {
    const TMenuItem *item = top->Items(i);
    if (item->Visible && std::toupper(static_cast<unsigned char>(platform::MenuAccelerator(item->Caption))) == key)
      return OpenMenuBarItem(i);
  }
  return false;
}

// True means the message is finished, including the default handling where that is wanted; false
// leaves it to the caller.
bool TCustomForm::MenuBarMessage(TMessage &message) {
  if (!HasMenuBar()) return false;
  switch (message.Msg) {
    case WM_NCCALCSIZE: {
      // The default handling comes first: it turns the window rectangle into the client rectangle,
      // whose top is then lowered by the bar's height.
      DefaultHandler(message);
      if (!message.LParam) return true;
      RECT *r = message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS *>(message.LParam)->rgrc[0]
                               : reinterpret_cast<RECT *>(message.LParam);
      // Capped at the bottom, so a very low window gets an empty client area rather than a
      // negative height.
      r->top = std::min<LONG>(r->top + GetSystemMetrics(SM_CYMENU), r->bottom);
      return true;
    }
    case WM_NCPAINT:
      // The frame is painted first, so the bar ends up on top of it.
      DefaultHandler(message);
      DrawMenuBar();
      return true;
    case WM_NCHITTEST: {
      DefaultHandler(message);
      RECT window{};
      GetWindowRect(handle_, &window);
      const POINT p{GET_X_LPARAM(message.LParam) - window.left, GET_Y_LPARAM(message.LParam) - window.top};
      // Reporting HTMENU makes a later click arrive as a non-client button message with that code,
      // which the case below relies on.
      if (Inside(MenuBarRect(), p)) message.Result = HTMENU;
      return true;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: {
      if (message.WParam != static_cast<WPARAM>(HTMENU)) return false;
      RECT window{};
      GetWindowRect(handle_, &window);
      const POINT p{GET_X_LPARAM(message.LParam) - window.left, GET_Y_LPARAM(message.LParam) - window.top};
      const BarLayout layout = LayOut(menu_, MenuBarRect());
      for (size_t i = 0; i < layout.items.size(); ++i)
        if (Inside(layout.items[i].rect, p)) {
          OpenMenuBarItem(layout.indexes[i]);
          break;
        }
      // A click on an empty part of the bar is taken as well.
      return true;
    }
    default: return false;
  }
}
