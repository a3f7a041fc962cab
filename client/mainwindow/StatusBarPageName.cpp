// The status bar's page-name panel: hidden for good, its drawing and its
// pop-up of the pages still run when called.
#include <cstring>

#include "foundation/ThemeSettings.h"
#include "mainwindow/TMFrame.h"
#include "platform/vcl/Menus.h"

void TMFrame::Panel3Draw(TObject *, HDC dc, RECT *rect) {
  HBRUSH brush = CreateSolidBrush(ThemeColors[53]);  // COLOR54
  FillRect(dc, rect, brush);
  DeleteObject(brush);
  HFONT font = CreateFontA(14, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Tahoma");
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ThemeColors[51]);  // COLOR52
  TextOutA(dc, 2, -1, CurrentPageName, static_cast<int>(strnlen(CurrentPageName, sizeof CurrentPageName)));
  SelectObject(dc, old);
  DeleteObject(font);
}

void TMFrame::Panel3Click(TObject *) {
  if (!PopupMenu2 || !Panel3) return;
  POINT at{Panel3->Width() + 1, -1};
  ::ClientToScreen(Panel3->Handle(), &at);
  PopupMenu2->Popup(at.x, at.y);
}

void TMFrame::Panel3ContextPopup(TObject *sender, POINT, bool &handled) {
  Panel3Click(sender);
  handled = true;
}
