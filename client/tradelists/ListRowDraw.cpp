// The lists' own row drawing: stripes by row index, the selection's
// colours by focus, each cell's text 6 pixels in on one line with an end
// ellipsis, the colour rules of the direction, offset and profit cells, and
// the focus rectangle.
#include <cstring>
#include <string>

#include "platform/win/WinCtlCommon.h"
#include "platform/win/windows.h"
#include "tradelists/ListWords.h"
#include "tradelists/TradingLists.h"
#include "trading/TradeCommon.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255), kStripe = RGB(245, 245, 245), kRed = RGB(255, 0, 0),
                   kGreen = RGB(0, 127, 0), kBlue = RGB(0, 0, 255), kBlack = RGB(0, 0, 0),
                   kMagenta = RGB(210, 0, 210), kCyan = RGB(0, 210, 210);

// Compares bytes from the start. A text shorter than the word, the empty one included, does not
// match.
bool Begins(const std::string &text, const char *word) { return text.compare(0, std::strlen(word), word) == 0; }

// The offset cell of the orders list (trades: the close word after the
// mapping, and no colour of its own for "指定转让").
COLORREF OffsetColour(const std::string &text, bool trades) {
  if (text == MapOffsetWord("订立")) return kBlack;
  // Trades compare with the mapped word, so on WXBXG "平仓" turns magenta there; orders compare with
  // the plain "转让".
  const char *close = trades ? MapOffsetWord("转让") : "转让";
  if (text == close || text == OffsetFlagName('4')) return kMagenta;
  if (text == "转今优先") return kRed;
  if (!trades && text == "指定转让") return kCyan;
  // The other words end here, among them the close-today word and, in the trades list, "指定转让".
  return kBlue;
}

}  // namespace

void TradingLists::XPListView1CustomDrawItem(TObject *, TListItem *item, TCustomDrawState state, bool &defaultDraw) {
  // DrawRow paints the whole row itself, so the control's own drawing is switched off; otherwise
  // it would paint over the result.
  defaultDraw = false;
  DrawRow(Kind::Orders, XPListView1, item, state);
}
void TradingLists::XPListView2CustomDrawItem(TObject *, TListItem *item, TCustomDrawState state, bool &defaultDraw) {
  defaultDraw = false;
  DrawRow(Kind::Trades, XPListView2, item, state);
}
void TradingLists::XPListView3CustomDrawItem(TObject *, TListItem *item, TCustomDrawState state, bool &defaultDraw) {
  defaultDraw = false;
  DrawRow(Kind::Positions, XPListView3, item, state);
}

void TradingLists::DrawRow(Kind kind, TListView *list, TListItem *item, TCustomDrawState state) {
  if (!list || !item) return;
  TCanvas *canvas = list->Canvas();
  const HDC dc = canvas->Handle();
  const int index = item->Index();
  RECT row{};
  // LVM_GETITEMRECT reads its request from the rectangle's left field. The zero set above asks for
  // the bounds of the whole row, so the initialisation must stay.
  if (!dc || index < 0 || !SendMessageA(list->Handle(), LVM_GETITEMRECT, static_cast<WPARAM>(index),
                                        reinterpret_cast<LPARAM>(&row)))
    return;
  const bool focus = GetFocus() == list->Handle();
  const bool selected = state.Contains(cdsSelected);
  // Selection wins over the stripes. Row 0 is white and row 1 striped.
  const COLORREF back = selected ? GetSysColor(focus ? COLOR_HIGHLIGHT : COLOR_BTNFACE) : index % 2 ? kStripe : kWhite;
  // The font's colour may be a system colour code, which GDI does not take, hence ColorToRGB.
  const COLORREF plain = selected ? GetSysColor(focus ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT)
                                  : static_cast<COLORREF>(ColorToRGB(list->Font()->Color()));
  canvas->Brush()->SetColor(static_cast<TColor>(back));
  canvas->FillRect(row);
  SetBkMode(dc, TRANSPARENT);
  // On the highlight background every cell uses the plain highlight text colour. A selected row in
  // a list without focus keeps its cell colours.
  const bool coloured = !(selected && focus);
  int left = row.left;
  for (int c = 0; c < list->Columns()->Count(); ++c) {
    const TListColumn *column = list->Columns()->Items(c);
    const int width = column->Width();
    RECT cell{left + 6, row.top, left + width - 6, row.bottom};
    // Advanced before the width test, so each later cell starts at the right place. With row.left
    // 0 and widths 61 and 70, the texts span 6 to 55 and 67 to 125.
    left += width;
    if (width <= 0) continue;
    // Column 0 is the item's caption and column c is sub-item c - 1. A row with too few sub-items
    // draws empty cells.
    const std::string text = c == 0 ? item->Caption()
                             : c - 1 < item->SubItems()->Count() ? item->SubItems()->Strings(c - 1)
                                                                 : std::string();
    COLORREF colour = plain;
    if (coloured) {
      // The sell word starts with a full-width space and the buy word with "买", so the prefix is
      // enough. Whatever is not a buy turns green.
      if (kind != Kind::Positions && c == 2) colour = Begins(text, "买") ? kRed : kGreen;
      if (kind != Kind::Positions && c == 3) colour = OffsetColour(text, kind == Kind::Trades);
      if (kind == Kind::Positions && c == 1) colour = Begins(text, "买") ? kRed : kGreen;
      if (kind == Kind::Positions && c == 2) colour = Begins(text, "昨") ? kMagenta : Begins(text, "今") ? kBlue : kBlack;
      // Only a leading minus makes a profit cell green, so zero is red.
      if (kind == Kind::Positions && (c == 7 || c == 8)) colour = Begins(text, "-") ? kGreen : kRed;
    }
    SetTextColor(dc, colour);
    const UINT align = column->Alignment() == taRightJustify ? DT_RIGHT
                       : column->Alignment() == taCenter     ? DT_CENTER
                                                             : DT_LEFT;
    // DT_VCENTER works only together with DT_SINGLELINE. DT_NOPREFIX keeps an ampersand in the
    // text from turning into an underline.
    DrawTextA(dc, text.c_str(), -1, &cell, align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
  }
  // Drawn last, since the fill and the texts would cover it.
  if (state.Contains(cdsFocused)) DrawFocusRect(dc, &row);
}
