/*
 * Gives content views their common set-up, closing behaviour, Escape handling and cell drawing.
 * The constructor prepares fonts and column names before a derived view does its own work. The
 * drawing helpers are static and share one fitting rule: text is measured first, and a cell too
 * small for it gets stars, so a cut-off number is not mistaken for a whole one.
 */
#include "views/TChildView.h"

#include <cstring>

#include "foundation/ThemeSettings.h"
#include "views/QuoteColumns.h"
#include "views/ViewFonts.h"
#include "views/ViewMessages.h"

namespace {

constexpr int kSpare = 3;

// Gives the start of a text along one axis. For a cell from 10 to 110 and a text of 40, align 1
// gives 13, 2 gives 67 and any other value 40.
int Place(int start, int end, int extent, int align) {
  switch (align) {
    case 1: return start + kSpare;
    case 2: return end - extent - kSpare;
    default: return start + (end - start - extent) / 2;
  }
}

SIZE Measure(HDC dc, const char *text) { return TextExtent(dc, text); }

void Stars(HDC dc, const RECT &cell) { TextOutA(dc, cell.left + 2, cell.top + 2, "***", 3); }

}  // namespace

TChildView::TChildView(CViewPage *page, const VIEW_ATTR_15 *, MVCDATA_16 *data, EArray<VIEW_ATTR_15> *history,
                       MVNODE *node)
    : TMultiViewChild(page, data, history, node) {
  Font()->SetName("Tahoma");
  Font()->SetHeight(-12);
  OnClose = [this](TObject *sender, TCloseAction &action) { ChildViewClose(sender, action); };
  ZoomStep = 1;
  RecreateViewFonts();
  LoadColumnNames();
  SetPopupMenu(nullptr);
}

bool TChildView::GoBackOnEscape(const TMessage &message) {
  if (message.Msg != WM_KEYDOWN || message.WParam != VK_ESCAPE) return false;
  // Posted, not sent, so this handler has returned before the page acts on the pane passed in
  // LParam.
  if (HWND page = PageWindow()) PostMessageA(page, kPaneMsgGoBack, 0, reinterpret_cast<LPARAM>(this));
  return true;
}

void TChildView::ChildViewClose(TObject *, TCloseAction &action) {
  DeleteCmdBox();
  // caFree makes the form free itself after closing, so the command box is removed first.
  action = caFree;
}

void TChildView::DrawCellText(HDC dc, const RECT &cell, const char *text, int hAlign, int vAlign) {
  const SIZE size = Measure(dc, text);
  const int width = cell.right - cell.left, height = cell.bottom - cell.top;
  // A text of 40 by 12 needs a cell of at least 46 by 18.
  if (size.cx + 2 * kSpare > width || size.cy + 2 * kSpare > height) {
    Stars(dc, cell);
    return;
  }
  TextOutA(dc, Place(cell.left, cell.right, size.cx, hAlign), Place(cell.top, cell.bottom, size.cy, vAlign), text,
           static_cast<int>(std::strlen(text)));
}

void TChildView::DrawPairCellText(HDC dc, const RECT &cell, COLORREF first, COLORREF second, const char *firstText,
                                  const char *secondText, int hAlign, int vAlign) {
  static const char kSeparator[] = " / ";
  const SIZE a = Measure(dc, firstText), s = Measure(dc, kSeparator), b = Measure(dc, secondText);
  const int total = a.cx + s.cx + b.cx;
  const int width = cell.right - cell.left, height = cell.bottom - cell.top;
  // The three parts are fitted as one text: widths 30, 15 and 25 need 76 pixels. Height and
  // baseline come from the first text alone.
  if (width < total + 2 * kSpare || height < a.cy + 2 * kSpare) {
    Stars(dc, cell);
    return;
  }
  int x = Place(cell.left, cell.right, total, hAlign);
  const int y = Place(cell.top, cell.bottom, a.cy, vAlign);
  const COLORREF old = GetTextColor(dc);
  SetTextColor(dc, first);
  TextOutA(dc, x, y, firstText, static_cast<int>(std::strlen(firstText)));
  x += a.cx;
  SetTextColor(dc, ThemeColors[46]);
  TextOutA(dc, x, y, kSeparator, 3);
  x += s.cx;
  SetTextColor(dc, second);
  TextOutA(dc, x, y, secondText, static_cast<int>(std::strlen(secondText)));
  // The caller's text colour is put back, as the device context is shared with its other drawing.
  SetTextColor(dc, old);
}
