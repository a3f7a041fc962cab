// Menu bars: the captions of a window's top-level menu items in a strip,
// drawn with the pop-up menus' face and colours.
#include <algorithm>

#include "platform/win/MenuInternal.h"
#include "platform/win/WinGdi.h"

namespace platform {
namespace {

constexpr int kItemMargin = 7;  // left and right of each caption

void Line(HDC dc, int x0, int y0, int x1, int y1, int colour) {
  RECT r{x0, y0, x1, y1};
  FillRect(dc, &r, GetSysColorBrush(colour));
}

}  // namespace

char MenuAccelerator(std::string_view text) {
  for (size_t k = 0; k + 1 < text.size(); ++k) {
    if (static_cast<unsigned char>(text[k]) >= 0x80) {
      ++k;  // a double-byte character is never a prefix
      continue;
    }
    if (text[k] != '&') continue;
    if (text[k + 1] == '&') {
      ++k;
      continue;
    }
    return text[k + 1];
  }
  return 0;
}

void LayoutMenuBar(std::vector<MenuBarItem> &items, const RECT &bar) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, menus::MenuFont(false));
  int x = bar.left;
  for (MenuBarItem &item : items) {
    RECT text{0, 0, 0, 0};
    DrawTextA(dc, item.caption.c_str(), static_cast<int>(item.caption.size()), &text, DT_SINGLELINE | DT_CALCRECT);
    const int width = text.right - text.left + 2 * kItemMargin;
    item.rect = RECT{x, bar.top, x + width, bar.bottom};
    x += width;
  }
  SelectObject(dc, old);
  DeleteDC(dc);
}

void PaintMenuBar(HDC dc, const RECT &bar, const std::vector<MenuBarItem> &items, int pressed) {
  FillRect(dc, &bar, GetSysColorBrush(COLOR_MENUBAR));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  HGDIOBJ oldFont = SelectObject(dc, menus::MenuFont(false));
  for (size_t i = 0; i < items.size(); ++i) {
    const MenuBarItem &item = items[i];
    RECT r = item.rect;
    if (r.left >= bar.right) break;
    r.right = std::min(r.right, bar.right);
    if (static_cast<int>(i) == pressed) {
      // The classic pressed look: a one-pixel sunken edge, the text a pixel lower right.
      Line(dc, r.left, r.top, r.right, r.top + 1, COLOR_BTNSHADOW);
      Line(dc, r.left, r.top, r.left + 1, r.bottom, COLOR_BTNSHADOW);
      Line(dc, r.left, r.bottom - 1, r.right, r.bottom, COLOR_BTNHIGHLIGHT);
      Line(dc, r.right - 1, r.top, r.right, r.bottom, COLOR_BTNHIGHLIGHT);
      r = RECT{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
    }
    SetTextColor(dc, GetSysColor(item.enabled ? COLOR_MENUTEXT : COLOR_GRAYTEXT));
    DrawTextA(dc, item.caption.c_str(), static_cast<int>(item.caption.size()), &r,
              DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  }
  SelectObject(dc, oldFont);
  SetBkMode(dc, oldMode);
}

}  // namespace platform
