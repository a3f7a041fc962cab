// The tool bar's own look: the skin's ramp behind the buttons, a rounded
// frame on the hot one and its image from the skin's strip, drawn
// transparently over the ramp.
#include "mainwindow/TMFrame.h"
#include "platform/vcl/ToolBar.h"
#include "platform/win/WinInput.h"
#include "platform/win/WinWindow.h"

// Paints the tool bar in two stages and the left panel in one. The bar's pre-paint lays the colour
// ramp, and each button's pre-paint then puts a frame and an image over it. Colours, image strip
// and mask colour come from Skin, and the GDI objects made here are released in the same call.
void TMFrame::ToolBar1AdvancedCustomDraw(TToolBar *Sender, const RECT &ARect, TCustomDrawStage Stage, bool &) {
  if (Stage != cdPrePaint) return;
  FillColorRamp(Sender->Canvas()->Handle(), ARect, Skin.ToolBarTop, Skin.ToolBarBottom);
}

void TMFrame::ToolBar1AdvancedCustomDrawButton(TToolBar *Sender, TToolButton *Button, TCustomDrawState State,
                                               TCustomDrawStage Stage, bool &DefaultDraw) {
  if (Stage != cdPrePaint) return;
  // A button the bar cuts off (window too small) keeps the plain look.
  if (Sender->Width() < Button->Left() + Button->Width()) return;
  // The default drawing is off from here on, so without a strip, an image index or a blit function
  // the button shows its frame at most.
  DefaultDraw = false;
  HDC dc = Sender->Canvas()->Handle();
  const RECT r = Button->BoundsRect();
  bool hot = State.Contains(cdsSelected) || State.Contains(cdsChecked) || State.Contains(cdsHot);
  // State may not name the button under the mouse, so the cursor is tested too, with the right and
  // bottom edges outside.
  if (!hot) {
    POINT cursor{};
    if (GetCursorPos(&cursor) && Sender->HandleAllocated()) {
      ::ScreenToClient(Sender->Handle(), &cursor);
      hot = cursor.x >= r.left && cursor.x < r.right && cursor.y >= r.top && cursor.y < r.bottom;
    }
  }
  if (hot) {
    HBRUSH brush = CreateSolidBrush(Skin.HotBackground);
    HPEN pen = CreatePen(PS_SOLID, 1, Skin.CtrlBorder);
    HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
    RoundRect(dc, r.left, r.top, r.right, r.bottom, 5, 5);
    // A brush or pen must leave the device context before it is deleted.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
  }
  const int index = Button->ImageIndex();
  TransparentBltProc blit = TransparentBltFunction();
  if (!Skin.ToolBarImages || index < 0 || !blit) return;
  // A pressed button's image moves one pixel right and down: edges 10 and 40 with a width of 16
  // give x 17, pressed 18.
  const int shift = State.Contains(cdsSelected) ? 1 : 0;
  const int x = (r.left + r.right - Skin.ImageWidth) / 2 + shift;
  const int y = (r.top + r.bottom - Skin.ImageHeight + 1) / 2 + shift;
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, Skin.ToolBarImages);
  blit(dc, x, y, Skin.ImageWidth, Skin.ImageHeight, source, Skin.ImageWidth * index, 0, Skin.ImageWidth,
       Skin.ImageHeight, Skin.ToolBarMask);
  SelectObject(source, old);
  DeleteDC(source);
}

void TMFrame::PageLeftPanelDraw(TObject *, HDC dc, RECT *rect) {
  HBRUSH brush = CreateSolidBrush(Skin.ToolBarTop);
  FillRect(dc, rect, brush);
  DeleteObject(brush);
}
