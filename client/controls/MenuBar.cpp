/*
 * Runs a custom-drawn menu bar that also serves as the main window's title area, with caption,
 * window buttons and dragging. LayoutItems measures the captions into m_itemRects and CountFitting
 * decides how many are usable; painting and hit testing then walk the menu with the same LaidOut
 * filter, so the n-th rectangle belongs to the n-th laid-out item. Messages enter through
 * WindowProc, and commands for the main window are posted to it. FillPopupMenu numbers a
 * drop-down's entries and InvokeMenuItemByIndex finds the chosen one by counting again, so the two
 * walks must stay in step.
 */
#include "controls/MenuBar.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "controls/AntialiasedText.h"
#include "controls/Skin.h"
#include "controls/StyledLook.h"
#include "controls/WholeChars.h"
#include "platform/win/WinInput.h"
#include "platform/win/WinPaint.h"
#include "platform/win/WinProfile.h"

namespace vexon::controls {

namespace {

constexpr int kItemPad = 24;       // an item is its caption's width plus this
constexpr int kButtonTop = 15;     // the window buttons react down to this row
constexpr int kButtonArea = 6;     // the buttons start this far into the right image
constexpr int kSupportLeft = 83;   // [83, 156) of the right image: online support
constexpr int kSupportRight = 156;
constexpr int kTradingRight = 79;  // [0, 79): the trading panel

SIZE BitmapSize(HBITMAP image) {
  BITMAP info{};
  // A missing image counts as 0 by 0, so position arithmetic still works without it.
  if (!image || !GetObjectA(image, sizeof info, &info)) return SIZE{0, 0};
  return SIZE{info.bmWidth, info.bmHeight};
}

void DrawImage(HDC dc, HBITMAP image, int x, int y) {
  if (!image) return;
  const SIZE size = BitmapSize(image);
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, image);
  BitBlt(dc, x, y, size.cx, size.cy, source, 0, 0, SRCCOPY);
  // The image must leave this context, because a bitmap can be selected into only one context at a
  // time.
  SelectObject(source, old);
  DeleteDC(source);
}

// Right and bottom edges are outside, so neighbouring items that share an edge never both match.
bool Inside(const RECT &r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// A visible top-level item with a caption takes a place in the bar.
bool LaidOut(const TMenuItem *item) { return item->Visible && !item->Caption.substr(0, 255).empty(); }

}  // namespace

EMenuBar::EMenuBar(TMenu *ownerMenu) : m_pOwnerMenu(ownerMenu) { ReadSkinNumbers(); }

EMenuBar::~EMenuBar() {
  if (m_hCache) DeleteObject(m_hCache);
  Destroy();
}

// The bar's parent is itself a child of the main window, hence two steps up.
HWND EMenuBar::MainWindow() const { return m_hWnd ? GetParent(GetParent(m_hWnd)) : nullptr; }

HFONT EMenuBar::CreateMenuFont() const {
  return CreateFontA(-m_nMenuFontSize, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, m_szMenuFont);
}

void EMenuBar::SetCaptionText(const char *text) {
  CopyWholeChars(m_szCaption, sizeof m_szCaption, text);
  if (m_hWnd) RepaintNow(m_hWnd);
}

// Rectangles run left to right, so the fitting ones come first and the count doubles as an index
// limit. With width 500 and a right image of 160 the limit is 340; right edges of 80, 200 and 340
// give 2, as the comparison is strict.
void EMenuBar::CountFitting() {
  const int limit = m_nWidth - BitmapSize(m_hRightImage).cx;
  m_nFitCount = 0;
  for (int i = 0; i < m_itemRects.GetCount(); ++i)
    if (m_itemRects.GetAt(i).right < limit) ++m_nFitCount;
}

void EMenuBar::LayoutItems() {
  // The hot index refers to the old rectangles and would mark a wrong item after a new layout.
  m_nHotItem = -1;
  const int margin = static_cast<int>(GetPrivateProfileIntA("UI", "MenuBarMargin", 0, SkinFilePath("skin.ini").c_str()));
  TMenuItem *top = m_pOwnerMenu ? m_pOwnerMenu->Items() : nullptr;
  const int count = top ? top->Count() : 0;
  // Sized for the case that every item is laid out, then cut to the real number after the loop.
  m_itemRects.SetCount(count);
  HDC dc = ::GetDC(nullptr);
  HFONT font = CreateMenuFont();
  HGDIOBJ old = SelectObject(dc, font);
  int x = margin, laid = 0;
  for (int i = 0; i < count; ++i) {
    const TMenuItem *item = top->Items(i);
    if (!LaidOut(item)) continue;
    const std::string caption = item->Caption.substr(0, 255);
    SIZE size{};
    GetTextExtentPoint32A(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
    // Items touch without a gap: margin 10 and caption widths 36 and 48 give [10, 70) and [70,
    // 142).
    m_itemRects.SetAt(laid++, RECT{x, 2, x + size.cx + kItemPad, m_nHeight - 2});
    x += size.cx + kItemPad;
  }
  SelectObject(dc, old);
  DeleteObject(font);
  ::ReleaseDC(nullptr, dc);
  m_itemRects.SetCount(laid);
  CountFitting();
}

// Horizontal positions depend on captions and margin only, so a new size changes just the vertical
// edges and the number that fit.
void EMenuBar::Resize(int width, int height) {
  m_nWidth = width;
  m_nHeight = height;
  for (int i = 0; i < m_itemRects.GetCount(); ++i) {
    RECT r = m_itemRects.GetAt(i);
    r.top = 2;
    r.bottom = height - 2;
    m_itemRects.SetAt(i, r);
  }
  CountFitting();
}

// Returns a position among the laid-out items, or -1; this is not an index into the menu.
int EMenuBar::HitTest(int x, int y) const {
  for (int i = 0; i < m_nFitCount && i < m_itemRects.GetCount(); ++i)
    if (Inside(m_itemRects.GetAt(i), x, y)) return i;
  return -1;
}

// Returns the index in the owner's menu instead. If the second of three items is hidden, a point
// on the third gives 1 from HitTest and 2 here.
int EMenuBar::HitTestMenuIndex(int x, int y) const {
  TMenuItem *top = m_pOwnerMenu ? m_pOwnerMenu->Items() : nullptr;
  if (!top) return -1;
  int laid = 0;
  for (int i = 0; i < top->Count() && laid < m_nFitCount; ++i) {
    if (!LaidOut(top->Items(i))) continue;
    if (laid < m_itemRects.GetCount() && Inside(m_itemRects.GetAt(laid), x, y)) return i;
    ++laid;
  }
  return -1;
}

// --- painting -----------------------------------------------------------------

void EMenuBar::PaintBackground(HDC dc) {
  const int width = m_nWidth, height = m_nHeight;
  if (m_hCache && width == m_nCacheWidth && height == m_nCacheHeight) return;
  // The bitmap only grows: going from 800 to 600 wide keeps the 800-wide one and redraws its first
  // 600 columns. If creation fails the handle stays null, Paint skips the copy, and the next paint
  // tries again.
  if (!m_hCache || m_nCacheAllocWidth < width || m_nCacheAllocHeight < height) {
    if (m_hCache) DeleteObject(m_hCache);
    m_nCacheAllocWidth = std::max(m_nCacheAllocWidth, width);
    m_nCacheAllocHeight = std::max(m_nCacheAllocHeight, height);
    m_hCache = CreateCompatibleBitmap(dc, std::max(m_nCacheAllocWidth, 1), std::max(m_nCacheAllocHeight, 1));
    if (!m_hCache) return;
  }
  m_nCacheWidth = width;
  m_nCacheHeight = height;
  HDC cache = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(cache, m_hCache);
  RECT all{0, 0, width, height};
  FillRect(cache, &all, GetSysColorBrush(COLOR_BTNFACE));
  const SIZE left = BitmapSize(m_hLeftImage), right = BitmapSize(m_hRightImage);
  DrawImage(cache, m_hLeftImage, 0, 0);
  DrawImage(cache, m_hRightImage, width - right.cx, 0);
  // The left image's last column and the right image's first; the gap between them is blended row
  // by row.
  const int xL = left.cx - 1, xR = width - right.cx;
  if (m_hLeftImage && m_hRightImage && xR - xL > 1) {
    const int span = xR - xL - 2;  // 0 when a single column lies between
    for (int y = 0; y < left.cy; ++y) {
      const COLORREF a = GetPixel(cache, xL, y), b = GetPixel(cache, xR, y);
      for (int x = xL + 1; x < xR; ++x) {
        const int step = x - xL - 1;
        // The first gap column takes colour a exactly and the last one b. With xL 99 and xR 110,
        // span is 9; from 200 to 110, step 3 gives 200 - 90 * 3 / 9 = 170.
        auto mix = [&](int ca, int cb) { return span > 0 ? ca - (ca - cb) * step / span : ca; };
        SetPixel(cache, x, y,
                 RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b))));
      }
    }
  }
  SelectObject(cache, old);
  DeleteDC(cache);
}

void EMenuBar::Paint(HDC dc) {
  const int width = m_nWidth, height = m_nHeight;
  PaintBackground(dc);
  if (m_hCache) {
    HDC cache = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(cache, m_hCache);
    BitBlt(dc, 0, 0, width, height, cache, 0, 0, SRCCOPY);
    SelectObject(cache, old);
    DeleteDC(cache);
  }

  const SIZE minimize = BitmapSize(m_hMinImage), maximize = BitmapSize(m_hMaxImage), close = BitmapSize(m_hCloseImage);
  const HWND main = MainWindow();
  // Buttons are placed from the right edge with a 2-pixel margin, and OnLeftDown repeats these
  // offsets, so change both together. Three 16-wide images in a bar of 800 start at 750, 766 and
  // 782.
  DrawImage(dc, m_hMinImage, width - minimize.cx - maximize.cx - close.cx - 2, (height - minimize.cy) / 2);
  DrawImage(dc, main && IsZoomed(main) ? m_hRestoreImage : m_hMaxImage, width - maximize.cx - close.cx - 2,
            (height - maximize.cy) / 2);
  DrawImage(dc, m_hCloseImage, width - close.cx - 2, (height - close.cy) / 2);

  SetBkMode(dc, TRANSPARENT);
  HFONT font = CreateMenuFont();
  HGDIOBJ oldFont = SelectObject(dc, font);
  TMenuItem *top = m_pOwnerMenu ? m_pOwnerMenu->Items() : nullptr;
  int laid = 0, lastRight = 0;
  for (int i = 0; top && i < top->Count() && laid < m_nFitCount; ++i) {
    const TMenuItem *item = top->Items(i);
    if (!LaidOut(item)) continue;
    RECT r = m_itemRects.GetAt(laid);
    COLORREF color = m_clrMenuText;
    if (laid == m_nHotItem) {
      HPEN pen = CreatePen(PS_SOLID, 1, m_clrHotBorder);
      HBRUSH brush = CreateSolidBrush(m_clrHotBackground);
      HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
      RoundRect(dc, r.left, r.top, r.right, r.bottom, 5, 5);
      // The old objects go back first, since a pen or brush must not be deleted while selected.
      SelectObject(dc, oldPen);
      SelectObject(dc, oldBrush);
      DeleteObject(pen);
      DeleteObject(brush);
      color = m_clrHotBorder;
    }
    const std::string caption = item->Caption.substr(0, 255);
    // Tested after the hot branch, so this caption keeps its highlight colour even under the
    // mouse.
    if (caption == "特色功能") color = m_clrHighlightText;
    SetTextColor(dc, color);
    DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    lastRight = r.right;
    ++laid;
  }
  SelectObject(dc, oldFont);
  DeleteObject(font);

  if (m_szCaption[0]) {
    HFONT captionFont =
        CreateFontA(-m_nCaptionFontSize, 0, 0, 0, (m_nCaptionFontStyle & 1) ? FW_BOLD : FW_NORMAL,
                    (m_nCaptionFontStyle & 2) ? 1 : 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, m_szCaptionFont);
    HGDIOBJ old = SelectObject(dc, captionFont);
    const int length = static_cast<int>(std::strlen(m_szCaption));
    SIZE text{};
    GetTextExtentPoint32A(dc, m_szCaption, length, &text);
    // The caption is centred between the last drawn item and the right image, and left out if it
    // doesn't fit. Width 800, right image 160 and lastRight 240 leave 400, so a text of 100 starts
    // at 390.
    const int room = width - BitmapSize(m_hRightImage).cx - lastRight;
    if (room >= text.cx) {
      SetTextColor(dc, m_clrCaptionText);
      TextOutAntialiased(dc, lastRight + (room - text.cx) / 2, (height - text.cy) / 2, m_szCaption, length);
    }
    SelectObject(dc, old);
    DeleteObject(captionFont);
  }
}

// --- mouse --------------------------------------------------------------------

void EMenuBar::InvalidateItem(int index) {
  // Accepts -1, so callers can pass the hot index without testing it.
  if (index < 0 || index >= m_itemRects.GetCount()) return;
  const RECT r = m_itemRects.GetAt(index);
  InvalidateRect(m_hWnd, &r, FALSE);
}

void EMenuBar::Post(UINT message, WPARAM wParam) {
  // Posting lets the mouse handler return before the main window acts on the command, which may be
  // to close.
  if (HWND main = MainWindow()) PostMessageA(main, message, wParam, 0);
}

void EMenuBar::OnMouseMove(int x, int y, WPARAM keys) {
  // One leave notice is requested per stay; WM_MOUSELEAVE clears the flag so that the next entry
  // asks again.
  if (!m_bTracking) {
    m_bTracking = 1;
    RequestLeaveNotice(m_hWnd);
  }
  const int hot = HitTest(x, y);
  if (hot != m_nHotItem) {
    InvalidateItem(m_nHotItem);
    InvalidateItem(hot);
    m_nHotItem = hot;
    UpdateWindow(m_hWnd);
  }
  const HWND main = MainWindow();
  // Capture is taken only by a press on a free spot, so a press on an item doesn't drag. The bar
  // moves with the window, so x - m_nGrabX is the distance still to go: grabbed at 50 and now at
  // 58, the window moves 8 and the pointer is back at 50.
  if ((keys & MK_LBUTTON) && GetCapture() == m_hWnd && main && !IsZoomed(main)) {
    RECT r{};
    GetWindowRect(main, &r);
    SetWindowPos(main, nullptr, r.left + x - m_nGrabX, r.top + y - m_nGrabY, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// Takes the position from HitTest for the highlight and rectangle, and looks up the menu index
// separately from the same point.
void EMenuBar::OpenItem(int item, int x, int y) {
  m_nHotItem = item;
  RepaintNow(m_hWnd);
  TMenuItem *top = nullptr;
  const int index = HitTestMenuIndex(x, y);
  if (index >= 0) {
    top = m_pOwnerMenu->Items()->Items(index);
    top->Click();  // the program may adjust the sub-items first
  }
  UINT chosen = 0;
  if (top) {
    HMENU popup = CreatePopupMenu();
    // Numbering starts at 1 because TrackPopupMenu returns 0 when nothing is chosen.
    FillPopupMenu(popup, top, 1);
    const RECT r = m_itemRects.GetAt(item);
    POINT corner{r.left, r.bottom};
    ClientToScreen(m_hWnd, &corner);
    chosen = static_cast<UINT>(
        TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD, corner.x, corner.y, 0, m_hWnd, nullptr));
    DestroyMenu(popup);
  }
  // TrackPopupMenu dispatches messages while the menu is open, so the window may be destroyed
  // before it returns.
  if (!m_hWnd) return;  // the bar went while its menu was open
  m_nHotItem = -1;
  RepaintNow(m_hWnd);
  // Counts through the live menu again, so visibility must not have changed since FillPopupMenu
  // ran.
  if (top && chosen > 0) InvokeMenuItemByIndex(top, chosen, 1);
}

void EMenuBar::OnLeftDown(int x, int y) {
  const int width = m_nWidth, rightWidth = BitmapSize(m_hRightImage).cx;
  // The first 6 columns of the right image still belong to the menu and drag area.
  if (x < width - rightWidth + kButtonArea) {
    const int item = HitTest(x, y);
    if (item < 0) {
      SetCapture(m_hWnd);
      m_nGrabX = x;
      m_nGrabY = y;
      return;
    }
    OpenItem(item, x, y);
    return;
  }
  const int close = BitmapSize(m_hCloseImage).cx, maximize = BitmapSize(m_hMaxImage).cx,
            minimize = BitmapSize(m_hMinImage).cx;
  const HWND main = MainWindow();
  // Buttons are tested from right to left, so each needs only its left edge. A point left of all
  // three, or below this row, falls through to the panels.
  if (y <= kButtonTop) {
    if (x >= width - 2 - close) {
      Post(WM_SYSCOMMAND, SC_CLOSE);
      return;
    }
    if (x >= width - 2 - close - maximize) {
      Post(WM_SYSCOMMAND, main && IsZoomed(main) ? SC_RESTORE : SC_MAXIMIZE);
      return;
    }
    if (x >= width - 2 - close - maximize - minimize) {
      Post(WM_SYSCOMMAND, SC_MINIMIZE);
      return;
    }
  }
  // Never below kButtonArea here, since smaller offsets were handled above. Offsets 79 to 82, and
  // 156 upwards, do nothing.
  const int d = x - (width - rightWidth);
  if (d >= kSupportLeft && d < kSupportRight) Post(WM_DEFERRED_OPEN, 0);
  else if (d < kTradingRight) Post(WM_DEFERRED_OPEN, 1);
}

void EMenuBar::OnLeftDoubleClick(int x, int y) {
  // A double click at the far left closes the window, as on a standard title bar's icon.
  if (x > 0 && x < 20 && y > 0 && y < m_nHeight) {
    Post(WM_SYSCOMMAND, SC_CLOSE);
    return;
  }
  if (x < m_nWidth - BitmapSize(m_hRightImage).cx + 7 && HitTest(x, y) < 0) {
    const HWND main = MainWindow();
    Post(WM_SYSCOMMAND, main && IsZoomed(main) ? SC_RESTORE : SC_MAXIMIZE);
  }
}

LRESULT EMenuBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      if (HDC dc = BeginPaint(m_hWnd, &ps)) {
        Paint(dc);
        EndPaint(m_hWnd, &ps);
      }
      return 0;
    }
    // Claims the erase as done; Paint covers the bar from the cached background, and erasing first
    // would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEMOVE: OnMouseMove(MouseX(lParam), MouseY(lParam), wParam); return 0;
    case WM_MOUSELEAVE:
      m_bTracking = 0;
      if (m_nHotItem >= 0) {
        InvalidateItem(m_nHotItem);
        m_nHotItem = -1;
        UpdateWindow(m_hWnd);
      }
      return 0;
    case WM_LBUTTONDOWN: OnLeftDown(MouseX(lParam), MouseY(lParam)); return 0;
    case WM_LBUTTONUP:
      // Releases only the bar's own capture, which ends a drag.
      if (GetCapture() == m_hWnd) ReleaseCapture();
      return 0;
    case WM_LBUTTONDBLCLK: OnLeftDoubleClick(MouseX(lParam), MouseY(lParam)); return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: return 0;
    case WM_SIZE:
      Resize(LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam)));
      return EWnd::WindowProc(message, wParam, lParam);
    default: return EWnd::WindowProc(message, wParam, lParam);
  }
}

// --- pop-up menus from menu items --------------------------------------------------

UINT FillPopupMenu(HMENU menu, TMenuItem *item, UINT n) {
  if (!item) return n;
  for (int i = 0; i < item->Count(); ++i) {
    TMenuItem *sub = item->Items(i);
    if (!sub->Visible) continue;
    HMENU submenu = nullptr;
    if (sub->Count() > 0) {
      // Clicked before its children are read, so its handler can still change them.
      sub->Click();
      submenu = CreatePopupMenu();
      n = FillPopupMenu(submenu, sub, n);
    }
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_STRING | MIIM_DATA | (submenu ? MIIM_SUBMENU : 0);
    info.fType = (sub->IsLine() ? MFT_SEPARATOR : 0) | (sub->Break == mbBarBreak ? MFT_MENUBARBREAK : 0) |
                 (sub->RadioItem ? MFT_RADIOCHECK : 0);
    info.fState = (sub->Checked ? MFS_CHECKED : 0) | (sub->Default ? MFS_DEFAULT : 0) |
                  (sub->Enabled ? 0 : MFS_DISABLED | MFS_GRAYED);
    info.wID = n;
    // The submenu now belongs to its parent menu, so DestroyMenu on the outermost one frees it as
    // well.
    info.hSubMenu = submenu;
    info.dwItemData = static_cast<ULONG_PTR>(sub->Tag);
    std::string caption = sub->Caption.substr(0, 127);
    info.dwTypeData = caption.data();
    info.cch = static_cast<UINT>(caption.size());
    InsertMenuItemA(menu, n, TRUE, &info);
    ++n;
  }
  return n;
}

// Repeats FillPopupMenu's count and clicks the entry whose number matches. It returns 0 once
// found, otherwise the next number, so counting must start above 0.
UINT InvokeMenuItemByIndex(TMenuItem *item, UINT number, UINT n) {
  if (!item) return n;
  for (int i = 0; i < item->Count(); ++i) {
    TMenuItem *sub = item->Items(i);
    if (!sub->Visible) continue;
    if (sub->Count() > 0) {
      n = InvokeMenuItemByIndex(sub, number, n);
      // Found inside the submenu; stopping here keeps the outer levels from counting on and
      // clicking a second entry.
      if (n == 0) return 0;
    }
    if (n == number) {
      sub->Click();
      return 0;
    }
    ++n;
  }
  return n;
}

}  // namespace vexon::controls
