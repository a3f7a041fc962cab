// The main window's menu bar. The main window has no caption and no menu bar
// of its own: this strip across its top draws both, the skin's left and
// right images with a colour gradient between them, the captions of the
// main menu's top-level items, the window buttons, two buttons in the right
// image (the online-support client and the trading panel) and a caption
// text. A click on an item opens its submenu as a pop-up menu built from
// the menu items and fires the chosen item; the empty strip drags the main
// window and a double click on it maximizes or restores. Commands go to the
// main window, the bar's grandparent, as posted messages.
// GUI thread only.
#pragma once

#include <cstdint>

#include "foundation/EArray.h"
#include "foundation/EWnd.h"
#include "platform/vcl/Menus.h"

namespace vexon::controls {

// Posted to the main window: 0 starts the online-support client, 1 opens the
// trading panel.
constexpr UINT WM_DEFERRED_OPEN = 2531;

class EMenuBar : public EWnd {
 public:
  explicit EMenuBar(TMenu *ownerMenu);
  ~EMenuBar() override;

  // At most 63 characters; repaints when the window exists.
  void SetCaptionText(const char *text);
  // Measures the items again (after top-level items were shown, hidden or
  // renamed, or another skin was loaded).
  void LayoutItems();
  void Resize(int width, int height);
  // The laid-out item under the point (among those that fit), or -1.
  int HitTest(int x, int y) const;
  // The owner menu's index of the top-level item under the point, or -1.
  int HitTestMenuIndex(int x, int y) const;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The skin, filled by the skin loading, which owns and replaces the images.
  HBITMAP m_hLeftImage = nullptr;
  HBITMAP m_hRightImage = nullptr;
  HBITMAP m_hMinImage = nullptr;
  HBITMAP m_hMaxImage = nullptr;
  HBITMAP m_hRestoreImage = nullptr;
  HBITMAP m_hCloseImage = nullptr;
  COLORREF m_clrMenuText = 0;
  COLORREF m_clrHighlightText = 0;
  COLORREF m_clrHotBackground = 0xC6FDD7;
  COLORREF m_clrHotBorder = 0;  // also the hot item's text
  COLORREF m_clrCaptionText = 255;
  char m_szCaption[64] = {};
  char m_szMenuFont[32] = "宋体";
  int m_nMenuFontSize = 12;
  char m_szCaptionFont[32] = "隶书";
  int m_nCaptionFontSize = 14;
  int m_nCaptionFontStyle = 0;  // bit 0 bold, bit 1 italic

  // Forgets the hot item and a press (a new skin repaints the bar plain).
  void ResetHover() {
    m_nHotItem = -1;
    m_nGrabX = m_nGrabY = -1;
  }
  int GetHotItem() const { return m_nHotItem; }
  int GetFitCount() const { return m_nFitCount; }
  int GetItemCount() const { return m_itemRects.GetCount(); }
  RECT GetItemRect(int index) const { return m_itemRects.GetAt(index); }

 private:
  HWND MainWindow() const;
  HFONT CreateMenuFont() const;
  void CountFitting();
  void PaintBackground(HDC dc);
  void Paint(HDC dc);
  void InvalidateItem(int index);
  void OnMouseMove(int x, int y, WPARAM keys);
  void OnLeftDown(int x, int y);
  void OnLeftDoubleClick(int x, int y);
  void OpenItem(int item, int x, int y);
  void Post(UINT message, WPARAM wParam);

  uint8_t m_bTracking = 0;
  int m_nGrabX = -1;
  int m_nGrabY = -1;
  int m_nHotItem = -1;
  int m_nFitCount = 0;
  HBITMAP m_hCache = nullptr;
  int m_nCacheWidth = 0, m_nCacheHeight = 0;            // drawn for
  int m_nCacheAllocWidth = 0, m_nCacheAllocHeight = 0;  // its size
  TMenu *m_pOwnerMenu;
  EArray<RECT> m_itemRects{32};
};

// Fills a pop-up menu from the visible sub-items of `item`, numbering the
// entries from `first` (a submenu's entries before the entry that opens it,
// whose click handler runs first); returns the next free number.
UINT FillPopupMenu(HMENU menu, TMenuItem *item, UINT first);
// Fires the sub-item that FillPopupMenu numbered `number`: 0 when found,
// else the next number.
UINT InvokeMenuItemByIndex(TMenuItem *item, UINT number, UINT first);

}  // namespace vexon::controls
