// The skinned pop-up menus. A hook on the GUI thread's sent messages notices
// every menu window ("#32768") as it is created, shown or sized and
// subclasses it: from then on its frame is a border in the menu colour with
// a gradient stripe down its left side, the items (still drawn by the menu
// window itself) are painted through an off-screen bitmap, and a move of the
// selection repaints only the two items involved. Hiding or destroying the
// window gives it its own procedure back. No item is owner-drawn.
// GUI thread only.
#pragma once

#include <map>
#include <memory>

#include "platform/win/WinGdi.h"
#include "platform/win/WinMenu.h"
#include "platform/win/WinWindow.h"

namespace vexon::controls {

// The skin's menu colours ("MenuDark", "MenuLight" of the skin's "skin.ini"),
// set by the skin loading.
extern COLORREF g_clrMenuDark;
extern COLORREF g_clrMenuLight;
constexpr COLORREF kDefaultMenuDark = 0x88600D;
constexpr COLORREF kDefaultMenuLight = 0xD0C09F;

// The colours of the styled tab sets (the skin's "TabSet" ... "TabSetHotCaption"
// of section "Color"), set by the skin loading; until then these defaults.
extern COLORREF g_clrTabSet;
extern COLORREF g_clrTabSetLight;
extern COLORREF g_clrTabSetCaption;
extern COLORREF g_clrTabSetCol;
extern COLORREF g_clrTabSetHot;
extern COLORREF g_clrTabSetHotLight;
extern COLORREF g_clrTabSetHotCaption;
constexpr COLORREF kDefaultTabSet = 0;
constexpr COLORREF kDefaultTabSetLight = 0xFFFFFF;
constexpr COLORREF kDefaultTabSetCaption = 0xFFFFFF;
constexpr COLORREF kDefaultTabSetCol = 0xFFFFFF;
constexpr COLORREF kDefaultTabSetHot = 0xFFFFFF;
constexpr COLORREF kDefaultTabSetHotLight = 0;
constexpr COLORREF kDefaultTabSetHotCaption = 0;

// Each menu window is this much wider, its items this much further right.
constexpr int kMenuStripeRoom = 5;
constexpr int kMenuStripeWidth = 5;
constexpr int kMenuStripeInset = 3;

// The skin state of one menu window.
struct CSkinMenu {
  int selected = -2;  // the item selected last; -2 none yet
  HMENU menu = nullptr;
  CSkinMenu *parent = nullptr;  // the state of the menu that opened this one
  BOOL animate = FALSE;         // SPI_GETMENUANIMATION when the state was made
  int firstShow = 1;            // until the first selection change
  WNDPROC ownProc = nullptr;    // the menu window's own procedure
  HWND window = nullptr;

  void SetMenu(HMENU menu, CSkinMenu *parent);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The client rectangle covering items `newIndex` and `oldIndex`.
  RECT GetItemsRect(int newIndex, int oldIndex) const;
  void PaintFrame(HDC dc) const;
  void PaintClient(HDC dc) const;
};

// Installs the hook for the calling (GUI) thread, once; always 1.
int InstallMenuHook();
LRESULT CALLBACK SkinMenuHookProc(int code, WPARAM wParam, LPARAM lParam);
void OnMenuWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
bool IsMenuWindow(HWND window);
int AttachSkinMenu(HWND window);
int DetachSkinMenu(HWND window);
CSkinMenu *FindParentSkinMenu(HMENU menu);
LRESULT CALLBACK SkinMenuWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The attached menu windows and their states (empty while no menu is open).
const std::map<HWND, std::shared_ptr<CSkinMenu>> &SkinMenus();

// Drawing helpers.
void FillSolidRect(HDC dc, const RECT &rect, COLORREF color);
void FillSolidRectXY(HDC dc, int x, int y, int width, int height, COLORREF color);
// Top and left edges in `topLeft`, right and bottom in `bottomRight`.
void DrawFrameRect(HDC dc, int x, int y, int width, int height, COLORREF topLeft, COLORREF bottomRight);
// 0 when no gradient could be drawn.
int GradientFillRect(HDC dc, const RECT &rect, COLORREF color1, COLORREF color2, bool horizontal);
// Menu dark at the top to menu light at the bottom; 0 for a missing or
// empty rectangle.
int FillMenuStripe(HDC dc, const RECT *rect);

}  // namespace vexon::controls
