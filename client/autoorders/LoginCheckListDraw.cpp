// The login check list's rows painted by hand: white rows, the selection in
// the highlight colour (button face without the focus), the first column
// cut with an end ellipsis, the delete mark as the blue link "删除" with
// both characters underlined, the focus rectangle.
#include <string>

#include "autoorders/LoginCheckList.h"
#include "platform/win/WinCtlCommon.h"
#include "platform/win/windows.h"

namespace {

constexpr COLORREF kRowColour = RGB(255, 255, 255), kLinkColour = RGB(0, 0, 255);

}  // namespace

// The default drawing is switched off before anything can return, so a row that cannot be measured
// is left unpainted rather than drawn in the control's own style.
void LoginCheckList::XPListView5CustomDrawItem(TListItem *item, TCustomDrawState state, bool &defaultDraw) {
  defaultDraw = false;
  if (!item) return;
  TCanvas *canvas = list_->Canvas();
  const HDC dc = canvas->Handle();
  const int index = item->Index();
  RECT row{};
  if (!dc || index < 0 ||
      !SendMessageA(list_->Handle(), LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&row)))
    return;
  const bool focus = GetFocus() == list_->Handle();
  const bool selected = state.Contains(cdsSelected);
  const COLORREF back = selected ? GetSysColor(focus ? COLOR_HIGHLIGHT : COLOR_BTNFACE) : kRowColour;
  // Highlighted text needs both selection and focus; on the button-face background the list's own
  // font colour is kept. ColorToRGB resolves system colour constants, which GDI does not accept.
  const COLORREF plain = selected && focus ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                           : static_cast<COLORREF>(ColorToRGB(list_->Font()->Color()));
  canvas->Brush()->SetColor(static_cast<TColor>(back));
  canvas->FillRect(row);
  SetBkMode(dc, TRANSPARENT);
  int left = row.left;
  for (int c = 0; c < list_->Columns()->Count(); ++c) {
    const TListColumn *column = list_->Columns()->Items(c);
    const int width = column->Width();
    // Text is inset by 4 pixels on both sides: a column 70 wide starting at 0 draws from 4 to 66.
    RECT cell{left + 4, row.top, left + width - 4, row.bottom};
    left += width;
    if (width <= 0) continue;
    // Column 0 is the item's caption, so column c reads sub-item c - 1; a missing sub-item draws
    // as empty.
    std::string text = c == 0 ? item->Caption()
                       : c - 1 < item->SubItems()->Count() ? item->SubItems()->Strings(c - 1)
                                                           : std::string();
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    if (column->Alignment() == taRightJustify) format |= DT_RIGHT;
    if (c == 0) format |= DT_END_ELLIPSIS;
    HFONT underlined = nullptr, previous = nullptr;
    if (c == kMarkColumnIndex) {
      SetTextColor(dc, kLinkColour);
      if (text == "-") {
        text = "删除";
        LOGFONTA font{};
        // The link's font is the current one with the underline added, so it follows the list's
        // face and size.
        if (GetObjectA(GetCurrentObject(dc, OBJ_FONT), sizeof font, &font)) {
          font.lfUnderline = 1;
          underlined = CreateFontIndirectA(&font);
          if (underlined) previous = reinterpret_cast<HFONT>(SelectObject(dc, underlined));
        }
      }
    } else {
      SetTextColor(dc, plain);
    }
    DrawTextA(dc, text.c_str(), -1, &cell, format);
    if (underlined) {
      // The previous font goes back first, because a font still selected into a device context
      // must not be deleted.
      SelectObject(dc, previous);
      DeleteObject(underlined);
    }
  }
  if (state.Contains(cdsFocused)) DrawFocusRect(dc, &row);
}
