// Pop-up menu windows ("#32768") and the loop that tracks them.
#include <algorithm>
#include <cctype>
#include <map>
#include <memory>

#include "platform/win/MenuInternal.h"
#include "platform/win/WinGdi.h"
#include "platform/win/WinPaint.h"

namespace platform::menus {

// The two fonts are created on first use and shared by all later callers, who must select them out
// of their DC but not delete them. The negative height asks for a character height of 12 rather
// than a cell height.
HFONT MenuFont(bool bold) {
  static HFONT normal = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 134, 0, 0, 0, 0, "宋体");
  static HFONT heavy = CreateFontA(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, 134, 0, 0, 0, 0, "宋体");
  return bold ? heavy : normal;
}

namespace {

constexpr char kMenuClass[] = "#32768";
constexpr int kItemHeight = 19;
constexpr int kSeparatorHeight = 9;
constexpr int kCheckWidth = 20;   // check mark column
constexpr int kArrowWidth = 16;   // submenu arrow column
constexpr int kTextPad = 8;
constexpr int kFrame = 3;         // the frame round the items: a line and two pixels of menu colour

// One open pop-up in the chain. `rects` and `client` date from the last Layout, so they can lag
// behind the menu's items if those change while it is shown.
struct Level {
  HMENU menu = nullptr;
  HWND window = nullptr;
  int selected = -1;
  std::vector<RECT> rects;  // client coordinates, one per item
  SIZE client{0, 0};
};

// State of one run of TrackPopupMenuEx. levels[0] is the top menu and each further level is the
// submenu opened from the one before. The levels are held by pointer so that a reference to one
// survives the vector growing.
struct Tracking {
  HWND owner = nullptr;
  UINT flags = 0;
  std::vector<std::unique_ptr<Level>> levels;
  bool done = false;
  UINT chosen = 0;
};

// Points to a local of TrackPopupMenuEx while its loop runs and is null otherwise. The helpers
// that open, close, select and hit-test dereference it without a check, so they may run only
// during tracking.
Tracking *g_tracking = nullptr;

// Gives null for a window that is still being created, because its level gets the handle only
// after CreateWindowExA returns. MenuWindowProc must therefore cope with a null level.
Level *LevelOf(HWND window) {
  if (!g_tracking) return nullptr;
  for (auto &l : g_tracking->levels)
    if (l->window == window) return l.get();
  return nullptr;
}

// The text before a tab, and after it (the shortcut column).
std::pair<std::string, std::string> SplitText(const std::string &text) {
  const size_t tab = text.find('\t');
  if (tab == std::string::npos) return {text, ""};
  return {text.substr(0, tab), text.substr(tab + 1)};
}

// Leaves the menu font selected in `dc`; Layout can allow that because it deletes its DC right
// after measuring.
SIZE Measure(HDC dc, const std::string &text, bool bold) {
  SelectObject(dc, MenuFont(bold));
  RECT r{0, 0, 0, 0};
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_CALCRECT);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

// Items go top to bottom; a break starts a new column.
void Layout(Level &level) {
  Menu *m = Find(level.menu);
  level.rects.clear();
  if (!m) return;
  HDC dc = CreateCompatibleDC(nullptr);
  std::vector<std::pair<size_t, size_t>> columns;  // [first, last) per column
  std::vector<int> widths;
  size_t start = 0;
  // Runs one step past the last item so that the final column is closed by the same code. A break
  // flag on the first item of a column is ignored, which avoids empty columns. An empty menu still
  // gets one column without items.
  for (size_t i = 0; i <= m->items.size(); ++i) {
    const bool breakHere =
        i == m->items.size() || (i > start && (m->items[i].type & (MFT_MENUBREAK | MFT_MENUBARBREAK)));
    if (!breakHere) continue;
    int width = 0, shortcut = 0;
    for (size_t k = start; k < i; ++k) {
      const MenuItem &it = m->items[k];
      if (it.Separator()) continue;
      auto [text, keys] = SplitText(it.text);
      const bool bold = it.state & MFS_DEFAULT;
      width = std::max<int>(width, Measure(dc, text, bold).cx);
      if (!keys.empty()) shortcut = std::max<int>(shortcut, Measure(dc, keys, bold).cx + kTextPad * 2);
    }
    // For a text 60 wide and a shortcut 30 wide the column is 20 + 60 + 8 + (30 + 16) + 16 = 150.
    // The widest text and the widest shortcut may come from different items, so the shortcuts line
    // up.
    widths.push_back(kCheckWidth + width + kTextPad + shortcut + kArrowWidth);
    columns.push_back({start, i});
    start = i;
  }
  DeleteDC(dc);
  level.rects.resize(m->items.size());
  int x = 0, height = 0;
  for (size_t c = 0; c < columns.size(); ++c) {
    int y = 0;
    if (c > 0 && (m->items[columns[c].first].type & MFT_MENUBARBREAK)) x += 2;  // room for the bar
    for (size_t k = columns[c].first; k < columns[c].second; ++k) {
      const int h = m->items[k].Separator() ? kSeparatorHeight : kItemHeight;
      level.rects[k] = RECT{x, y, x + widths[c], y + h};
      y += h;
    }
    height = std::max(height, y);
    x += widths[c];
  }
  // At least one pixel each way, so an empty menu still has a valid client size.
  level.client = SIZE{std::max(x, 1), std::max(height, 1)};
}

void DrawCheck(HDC dc, const RECT &r, bool radio, COLORREF color) {
  const int cx = r.left + kCheckWidth / 2, cy = (r.top + r.bottom) / 2;
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HBRUSH brush = CreateSolidBrush(color);
  HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
  if (radio) {
    const POINT dot[] = {{cx, cy - 3}, {cx + 3, cy}, {cx, cy + 3}, {cx - 3, cy}};
    Polygon(dc, dot, 4);
  } else {
    // Three copies of the same stroke, each a pixel lower, give the tick its thickness.
    for (int d = 0; d < 3; ++d) {
      MoveToEx(dc, cx - 3, cy - 1 + d, nullptr);
      LineTo(dc, cx - 1, cy + 1 + d);
      LineTo(dc, cx + 4, cy - 4 + d);
    }
  }
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

void DrawArrow(HDC dc, const RECT &r, COLORREF color) {
  const int x = r.right - kArrowWidth / 2 - 2, cy = (r.top + r.bottom) / 2;
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HBRUSH brush = CreateSolidBrush(color);
  HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
  const POINT tri[] = {{x, cy - 4}, {x + 4, cy}, {x, cy + 4}};
  Polygon(dc, tri, 3);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

void DrawItems(HDC dc, Level &level) {
  Menu *m = Find(level.menu);
  RECT all{0, 0, level.client.cx, level.client.cy};
  FillRect(dc, &all, GetSysColorBrush(COLOR_MENU));
  if (!m) return;
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  HGDIOBJ oldFont = SelectObject(dc, MenuFont(false));
  // Bounded by both lists, because the owner can add or remove items after Layout has made the
  // rectangles.
  for (size_t i = 0; i < m->items.size() && i < level.rects.size(); ++i) {
    const MenuItem &it = m->items[i];
    const RECT r = level.rects[i];
    // The two lines fill the two pixels that Layout left free before a column opened by
    // MFT_MENUBARBREAK.
    if (i > 0 && (it.type & MFT_MENUBARBREAK)) {
      RECT bar{r.left - 2, 0, r.left - 1, level.client.cy};
      FillRect(dc, &bar, GetSysColorBrush(COLOR_BTNSHADOW));
      RECT lit{r.left - 1, 0, r.left, level.client.cy};
      FillRect(dc, &lit, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    }
    if (it.Separator()) {
      // In a separator 9 high that starts at 0, the dark line is row 3 and the light one row 4.
      const int y = (r.top + r.bottom) / 2 - 1;
      RECT dark{r.left + 1, y, r.right - 1, y + 1}, light{r.left + 1, y + 1, r.right - 1, y + 2};
      FillRect(dc, &dark, GetSysColorBrush(COLOR_BTNSHADOW));
      FillRect(dc, &light, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
      continue;
    }
    const bool selected = static_cast<int>(i) == level.selected;
    if (selected) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    // Disabled is tested first, so a greyed item keeps its grey text even on the highlight bar.
    const COLORREF color = it.Disabled() ? GetSysColor(COLOR_GRAYTEXT)
                           : selected    ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                         : GetSysColor(COLOR_MENUTEXT);
    SetTextColor(dc, color);
    SelectObject(dc, MenuFont(it.state & MFS_DEFAULT));
    auto [text, keys] = SplitText(it.text);
    // Text and shortcut share this rectangle, one aligned left and the other right; the width
    // computed by Layout keeps them from overlapping.
    RECT tr{r.left + kCheckWidth, r.top, r.right - kArrowWidth, r.bottom};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (!keys.empty())
      DrawTextA(dc, keys.c_str(), static_cast<int>(keys.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    if (it.state & MFS_CHECKED) DrawCheck(dc, r, it.type & MFT_RADIOCHECK, color);
    if (it.submenu) DrawArrow(dc, r, color);
  }
  SelectObject(dc, oldFont);
  SetBkMode(dc, oldMode);
}

void DrawFrame(HDC dc, HWND window) {
  RECT w{};
  GetWindowRect(window, &w);
  // Window coordinates with the corner at 0,0, as in the DC from GetWindowDC. The outer ring is
  // the shadow line and the other kFrame - 1 rings are menu colour.
  RECT r{0, 0, w.right - w.left, w.bottom - w.top};
  FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
  for (int i = 1; i < kFrame; ++i) {
    r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    FrameRect(dc, &r, GetSysColorBrush(COLOR_MENU));
  }
}

// The message is sent, not posted, so the owner's handler runs before this returns and may change
// menus or call EndMenu. Callers must expect both.
void Notify(UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_tracking && !(g_tracking->flags & TPM_NONOTIFY)) SendMessageA(g_tracking->owner, message, wParam, lParam);
}

// Window procedure of every menu level. Selection, sizing and painting are driven by messages, so
// a subclass of the window can take part; the state itself lives in the Level found by LevelOf.
LRESULT MenuWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Level *level = LevelOf(hwnd);
  switch (message) {
    case MN_SIZEWINDOW:
      // The window size for the items and the frame of the menu window
      // itself: a subclass that widens its frame widens the window too.
      if (level && wParam) {
        Layout(*level);
        // Width in the low word and height in the high word, as OpenLevel unpacks them. A client
        // area of 150 by 47 gives 156 by 53.
        return MAKELONG(static_cast<WORD>(level->client.cx + 2 * kFrame),
                        static_cast<WORD>(level->client.cy + 2 * kFrame));
      }
      return 0;
    case WM_NCCALCSIZE: {
      if (!lParam) return 0;
      // With wParam set, lParam points to NCCALCSIZE_PARAMS, whose first rectangle is the proposed
      // window; otherwise it points to a plain RECT.
      RECT *r = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS *>(lParam)->rgrc[0] : reinterpret_cast<RECT *>(lParam);
      r->left += kFrame;
      r->top += kFrame;
      // The window is created 1 by 1, smaller than its own frame. Without the max, a left edge of
      // 0 would become 3 and the right edge -2.
      r->right = std::max(r->left, r->right - kFrame);
      r->bottom = std::max(r->top, r->bottom - kFrame);
      return 0;
    }
    case WM_NCPAINT: {
      if (HDC dc = GetWindowDC(hwnd)) {
        DrawFrame(dc, hwnd);
        ReleaseDC(hwnd, dc);
      }
      return 0;
    }
    case MN_SELECTITEM: {
      if (!level) return 0;
      // Select passes the index through WPARAM, and the signed cast brings back -1, which means no
      // selection.
      const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
      if (index == level->selected) return 0;
      const int old = level->selected;
      level->selected = index;
      // Only the item losing the highlight and the one gaining it are repainted; -1 falls out at
      // the range check.
      for (int i : {old, index})
        if (i >= 0 && i < static_cast<int>(level->rects.size())) InvalidateRect(hwnd, &level->rects[i], FALSE);
      Menu *m = Find(level->menu);
      if (m && index >= 0 && index < static_cast<int>(m->items.size())) {
        const MenuItem &it = m->items[index];
        UINT f = MF_HILITE | (it.state & (MF_CHECKED | MF_GRAYED)) | (it.Separator() ? MF_SEPARATOR : 0);
        if (it.submenu) f |= MF_POPUP;
        // WM_MENUSELECT names a submenu item by its position and a command by its id; MF_POPUP in
        // the flags tells the owner which one it got.
        const UINT id = it.submenu ? static_cast<UINT>(index) : it.id;
        Notify(WM_MENUSELECT, MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(f)),
               reinterpret_cast<LPARAM>(level->menu));
      }
      return 0;
    }
    case WM_PRINTCLIENT:
      if (level && wParam) DrawItems(reinterpret_cast<HDC>(wParam), *level);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      if (HDC dc = BeginPaint(hwnd, &ps)) {
        if (level) DrawItems(dc, *level);
        EndPaint(hwnd, &ps);
      }
      return 0;
    }
    case WM_ERASEBKGND: return 1;  // the items cover the whole client area
    case WM_PRINT:
      if (wParam && (lParam & PRF_NONCLIENT)) DrawFrame(reinterpret_cast<HDC>(wParam), hwnd);
      if (level && wParam && (lParam & PRF_CLIENT)) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        RECT w{};
        GetWindowRect(hwnd, &w);
        POINT origin{0, 0};
        ClientToScreen(hwnd, &origin);
        POINT old{};
        // The DC's origin is the window corner, but items are drawn in client coordinates. With
        // the window at 100,200 and its client area at 103,203, the origin moves by 3,3 and is put
        // back afterwards.
        OffsetViewportOrgEx(dc, origin.x - w.left, origin.y - w.top, &old);
        DrawItems(dc, *level);
        SetViewportOrgEx(dc, old.x, old.y, nullptr);
      }
      return 0;
    // A click on the menu must not take activation away from the owner's window.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

void RegisterMenuClass() {
  // The static runs the registration once; later calls do nothing.
  static const ATOM atom = [] {
    WNDCLASSA wc{};
    wc.style = CS_SAVEBITS | CS_DBLCLKS;
    wc.lpfnWndProc = MenuWindowProc;
    wc.lpszClassName = kMenuClass;
    return RegisterClassA(&wc);
  }();
  (void)atom;
}

int ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }
int ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

// Opens `menu` as a new level at a screen point; `parentItem` is the item
// of the level above that opens it (-1 for the top level).
void OpenLevel(HMENU menu, int x, int y, int parentItem, const RECT *besideItem) {
  Tracking &t = *g_tracking;
  // Sent before the items are measured, so the owner can still fill in or change the menu.
  Notify(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
         MAKELPARAM(static_cast<WORD>(parentItem < 0 ? 0 : parentItem), 0));
  // The owner's handler may have destroyed the menu or ended the tracking.
  if (!IsMenu(menu) || t.done) return;
  auto level = std::make_unique<Level>();
  level->menu = menu;
  Level *l = level.get();
  t.levels.push_back(std::move(level));
  // Created tiny and hidden, since the real size is known only from the MN_SIZEWINDOW answer
  // below. If creation fails, the level stays in the list with a null window, which the code that
  // uses levels has to check for.
  HWND wnd = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kMenuClass, "", WS_POPUP | WS_BORDER, x, y, 1, 1,
                             t.owner, nullptr, nullptr, nullptr);
  l->window = wnd;
  if (!wnd) return;
  if (Menu *m = Find(menu)) m->window = wnd;
  const LRESULT size = SendMessageA(wnd, MN_SIZEWINDOW, 1, 0);
  int w = LOWORD(size), h = HIWORD(size);
  // The alignment flags apply only to the top menu; a submenu is placed beside its item.
  if (!besideItem) {
    if (t.flags & TPM_RIGHTALIGN) x -= w;
    else if (t.flags & TPM_CENTERALIGN) x -= w / 2;
    if (t.flags & TPM_BOTTOMALIGN) y -= h;
    else if (t.flags & TPM_VCENTERALIGN) y -= h / 2;
  } else if (x + w > ScreenWidth()) {
    x = besideItem->left - w;  // no room on the right: open to the left
  }
  // The inner max keeps the upper bound from going below 0, which std::clamp does not allow; a
  // menu larger than the screen starts at 0. On a screen 1920 wide, a menu 156 wide asked for at
  // 1900 lands at 1764.
  x = std::clamp(x, 0, std::max(0, ScreenWidth() - w));
  y = std::clamp(y, 0, std::max(0, ScreenHeight() - h));
  // SWP_FRAMECHANGED makes the window recompute its client area through WM_NCCALCSIZE;
  // SWP_NOACTIVATE leaves the owner active.
  SetWindowPos(wnd, HWND_TOPMOST, x, y, w, h, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Closes from the deepest level upwards until `keep` levels remain; 0 closes them all. The owner
// gets WM_UNINITMENUPOPUP for each, once that level has left the list.
void CloseLevelsAbove(size_t keep) {
  Tracking &t = *g_tracking;
  while (t.levels.size() > keep) {
    std::unique_ptr<Level> l = std::move(t.levels.back());
    t.levels.pop_back();
    if (Menu *m = Find(l->menu)) m->window = nullptr;
    if (l->window) {
      // The level stays findable while its window goes, for its messages.
      t.levels.push_back(std::move(l));
      HWND w = t.levels.back()->window;
      ShowWindow(w, SW_HIDE);
      DestroyWindow(w);
      l = std::move(t.levels.back());
      t.levels.pop_back();
    }
    Notify(WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(l->menu), 0);
  }
}

// Changes the selection by message only, so `selected`, the repaint and the owner's WM_MENUSELECT
// stay together in MenuWindowProc. An index of -1 clears the selection.
void Select(size_t depth, int index) {
  Tracking &t = *g_tracking;
  if (depth >= t.levels.size()) return;
  Level &l = *t.levels[depth];
  if (l.window && index != l.selected) SendMessageA(l.window, MN_SELECTITEM, static_cast<WPARAM>(index), 0);
}

// Opens the submenu of the selected item of level `depth`.
void OpenSelected(size_t depth, bool selectFirst) {
  Tracking &t = *g_tracking;
  Level &l = *t.levels[depth];
  Menu *m = Find(l.menu);
  if (!m || l.selected < 0 || l.selected >= static_cast<int>(m->items.size())) return;
  const MenuItem &it = m->items[l.selected];
  if (!it.submenu || it.Disabled()) return;
  // The submenu is already open, as when the mouse keeps moving over its item; closing and
  // reopening it would flicker and lose its deeper levels.
  if (t.levels.size() > depth + 1 && t.levels[depth + 1]->menu == it.submenu) return;
  CloseLevelsAbove(depth + 1);
  RECT r = l.rects[l.selected];
  POINT tl{r.left, r.top}, br{r.right, r.bottom};
  ClientToScreen(l.window, &tl);
  ClientToScreen(l.window, &br);
  RECT screenItem{tl.x, tl.y, br.x, br.y};
  RECT w{};
  GetWindowRect(l.window, &w);
  OpenLevel(it.submenu, w.right, tl.y, l.selected, &screenItem);
  // OpenLevel can return without adding a level, so the depth is checked again. The first item
  // that is not a separator is selected, even if it is disabled.
  if (selectFirst && t.levels.size() > depth + 1) {
    Menu *sub = Find(it.submenu);
    for (size_t i = 0; sub && i < sub->items.size(); ++i)
      if (!sub->items[i].Separator()) {
        Select(depth + 1, static_cast<int>(i));
        break;
      }
  }
}

// Runs the selected item of level `depth`: a command ends the menu, a
// submenu opens.
void Execute(size_t depth) {
  Tracking &t = *g_tracking;
  Level &l = *t.levels[depth];
  Menu *m = Find(l.menu);
  if (!m || l.selected < 0 || l.selected >= static_cast<int>(m->items.size())) return;
  const MenuItem &it = m->items[l.selected];
  if (it.Separator() || it.Disabled()) return;
  if (it.submenu) {
    OpenSelected(depth, true);
    return;
  }
  // Only records the result. The loop in TrackPopupMenuEx sees `done`, closes the levels and then
  // delivers the command.
  t.chosen = it.id;
  t.done = true;
}

// The deepest level under a screen point and the item there (-1 for none).
bool HitTest(POINT screen, size_t *depth, int *item) {
  Tracking &t = *g_tracking;
  // Counts down from the deepest level, so a submenu lying over its parent gets the hit. A point
  // on the frame, or below a short column, counts as inside with item -1.
  for (size_t d = t.levels.size(); d-- > 0;) {
    Level &l = *t.levels[d];
    RECT w{};
    if (!l.window || !GetWindowRect(l.window, &w)) continue;
    if (screen.x < w.left || screen.x >= w.right || screen.y < w.top || screen.y >= w.bottom) continue;
    POINT c = screen;
    ScreenToClient(l.window, &c);
    *depth = d;
    *item = -1;
    for (size_t i = 0; i < l.rects.size(); ++i) {
      const RECT &r = l.rects[i];
      if (c.x >= r.left && c.x < r.right && c.y >= r.top && c.y < r.bottom) *item = static_cast<int>(i);
    }
    return true;
  }
  return false;
}

void OnMouse(const MSG &msg) {
  Tracking &t = *g_tracking;
  POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
  // The coordinates are relative to the window the message was addressed to, which under capture
  // need not be the one below the pointer, so the hit test uses screen coordinates.
  if (msg.hwnd) ClientToScreen(msg.hwnd, &p);
  size_t depth = 0;
  int item = -1;
  const bool inside = HitTest(p, &depth, &item);
  switch (msg.message) {
    case WM_MOUSEMOVE:
      if (!inside) return;
      // Over the frame nothing changes, so the current selection and its submenu stay.
      if (item < 0) return;
      Select(depth, item);
      if (Find(t.levels[depth]->menu)->items[item].submenu)
        OpenSelected(depth, false);
      else
        CloseLevelsAbove(depth + 1);
      return;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      if (!inside) {
        t.done = true;  // a click elsewhere closes the menu
        return;
      }
      // A press only selects; the release runs the item. A release outside is ignored, so a menu
      // opened on a button press stays up when that button is let go.
      Select(depth, item);
      return;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      if (msg.message == WM_RBUTTONUP && !(t.flags & TPM_RIGHTBUTTON)) return;
      if (inside && item >= 0) {
        Select(depth, item);
        Execute(depth);
      }
      return;
    default: return;
  }
}

// Searches from the item behind `after` and wraps round, testing `after` itself last. With three
// items, after = 1 tries 2, 0, 1, and after = -1 tries 0, 1, 2.
int FindAccelerator(Menu *m, char key, int after) {
  const int n = static_cast<int>(m->items.size());
  const int wanted = std::tolower(static_cast<unsigned char>(key));
  for (int step = 1; step <= n; ++step) {
    const int i = (after + step + n) % n;
    const char accelerator = MenuAccelerator(m->items[i].text);
    if (accelerator && std::tolower(static_cast<unsigned char>(accelerator)) == wanted) return i;
  }
  return -1;
}

void OnKey(const MSG &msg) {
  Tracking &t = *g_tracking;
  if (t.levels.empty()) return;
  // Keys go to the deepest open level, wherever the mouse is.
  const size_t depth = t.levels.size() - 1;
  Level &l = *t.levels[depth];
  Menu *m = Find(l.menu);
  if (!m) return;
  const int n = static_cast<int>(m->items.size());
  if (msg.message == WM_CHAR) {
    const int first = FindAccelerator(m, static_cast<char>(msg.wParam), l.selected);
    if (first < 0) return;
    // Searching on from the match comes back to it only if no other item has that letter. A unique
    // letter runs its item; a shared one just moves the selection to the next match at each press.
    const bool unique = FindAccelerator(m, static_cast<char>(msg.wParam), first) == first;
    Select(depth, first);
    if (unique) Execute(depth);
    return;
  }
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return;
  switch (msg.wParam) {
    case VK_DOWN:
    case VK_UP: {
      if (n == 0) return;
      const int dir = msg.wParam == VK_DOWN ? 1 : -1;
      // Without a selection, Down starts from -1 and reaches item 0, while Up starts from n and
      // reaches n - 1. The step count ends the search even if all items are separators.
      int i = l.selected < 0 ? (dir > 0 ? -1 : n) : l.selected;
      for (int step = 0; step < n; ++step) {
        i = (i + dir + n) % n;
        if (!m->items[i].Separator()) break;
      }
      Select(depth, i);
      return;
    }
    case VK_RIGHT: OpenSelected(depth, true); return;
    case VK_LEFT:
      // Keeping `depth` levels drops just the deepest one; its parent keeps its selection.
      if (depth > 0) CloseLevelsAbove(depth);
      return;
    case VK_RETURN: Execute(depth); return;
    case VK_ESCAPE:
      if (depth > 0) CloseLevelsAbove(depth);
      else t.done = true;
      return;
    case VK_MENU:
    case VK_F10: t.done = true; return;
    default: return;
  }
}

}  // namespace
}  // namespace platform::menus

using namespace platform::menus;

// Runs its own message loop until a command is chosen, the menu is dismissed, the owner goes or
// the program quits. Only one menu can be tracked at a time, so a call made from inside the loop
// fails.
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS *) {
  if (!IsMenu(menu)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  if (g_tracking || !owner || !IsWindow(owner)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  RegisterMenuClass();
  Tracking tracking;
  tracking.owner = owner;
  tracking.flags = flags;
  g_tracking = &tracking;
  Notify(WM_ENTERMENULOOP, TRUE, 0);
  Notify(WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
  OpenLevel(menu, x, y, -1, nullptr);
  // With capture, mouse messages outside the menu windows come here as well, which is how OnMouse
  // learns of a click elsewhere.
  if (!tracking.levels.empty() && tracking.levels[0]->window) SetCapture(tracking.levels[0]->window);
  MSG msg;
  bool quit = false;
  while (!tracking.done && !tracking.levels.empty()) {
    if (!GetMessageA(&msg, nullptr, 0, 0)) {
      quit = true;
      break;
    }
    if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) {
      OnMouse(msg);
      continue;
    }
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN || msg.message == WM_CHAR) {
      // TranslateMessage posts the WM_CHAR that OnKey needs for accelerator letters. Key messages
      // are not dispatched, so the focused window does not act on them too.
      if (msg.message != WM_CHAR) TranslateMessage(&msg);
      OnKey(msg);
      continue;
    }
    if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    if (!IsWindow(owner)) tracking.done = true;
  }
  // Has to come before the levels are closed, because LevelOf recognises the capture window
  // through them. Capture held by another window is left alone.
  if (GetCapture() && LevelOf(GetCapture())) ReleaseCapture();
  // Flags of 0xFFFF with a null menu tell the owner that the menu has closed.
  Notify(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  CloseLevelsAbove(0);
  Notify(WM_EXITMENULOOP, TRUE, 0);
  // Cleared only after the last helper and Notify have run, since they read it, and before
  // returning, since it points to a local.
  g_tracking = nullptr;
  // GetMessageA has consumed the WM_QUIT, so it is posted again for the program's outer loop.
  if (quit) PostQuitMessage(static_cast<int>(msg.wParam));
  const UINT chosen = tracking.chosen;
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  // Posted, so the owner handles the command after this call has returned. An id of 0 cannot be
  // told from no choice and sends nothing.
  if (chosen && !(flags & TPM_NONOTIFY) && IsWindow(owner)) PostMessageA(owner, WM_COMMAND, chosen, 0);
  return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT *) {
  return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

BOOL EndMenu() {
  if (!g_tracking) return FALSE;
  // Only sets the flag; TrackPopupMenuEx closes the windows when its loop next tests it.
  g_tracking->done = true;
  return TRUE;
}

BOOL GetMenuItemRect(HWND window, HMENU menu, UINT item, RECT *rect) {
  if (!rect || !g_tracking) return FALSE;
  for (auto &l : g_tracking->levels) {
    // Answers only for menus now on screen in the tracked chain, by position; a null `window`
    // accepts any level showing `menu`.
    if (l->menu != menu || (window && l->window != window) || item >= l->rects.size()) continue;
    POINT tl{l->rects[item].left, l->rects[item].top}, br{l->rects[item].right, l->rects[item].bottom};
    ClientToScreen(l->window, &tl);
    ClientToScreen(l->window, &br);
    *rect = RECT{tl.x, tl.y, br.x, br.y};
    return TRUE;
  }
  return FALSE;
}
