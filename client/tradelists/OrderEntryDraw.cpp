// The order buttons' drawn captions: the standard panel's price band over
// "买入" and "卖出", the keyboard panel's keys, the quick-deal bar's
// coloured words.
#include <string>

#include "platform/win/WinGdi.h"
#include "platform/win/windows.h"
#include "tradelists/OrderEntry.h"
#include "trading/TradingPrefs.h"

namespace {

// The grey of the band's line and of a disabled button's text.
constexpr COLORREF kGrey = 10070188;

// A font selected into the DC for the scope.
class ScopedFont {
 public:
  // A positive height asks for the cell height and a negative one for the character height, which
  // is why callers pass both 16 and -12.
  ScopedFont(HDC dc, int height, int weight, bool underline, const char *face)
      : dc_(dc), font_(CreateFontA(height, 0, 0, 0, weight, FALSE, underline ? TRUE : FALSE, FALSE, DEFAULT_CHARSET,
                                   OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face)),
        old_(SelectObject(dc, font_)) {}
  // The previous font goes back first, because a GDI font must not be deleted while it is selected
  // into a DC.
  ~ScopedFont() {
    SelectObject(dc_, old_);
    DeleteObject(font_);
  }
  // A copy would restore and delete the same font a second time.
  ScopedFont(const ScopedFont &) = delete;
  ScopedFont &operator=(const ScopedFont &) = delete;

 private:
  // Members are initialised in this order, so font_ must stand before old_, whose initialiser
  // selects it.
  HDC dc_;
  HFONT font_;
  HGDIOBJ old_;
};

// The rectangle is taken by value because DrawTextA wants a writable one. DT_SINGLELINE is needed
// for vertical centring and bottom alignment to work, and DT_NOPREFIX draws an '&' as it is.
void Text(HDC dc, const std::string &text, RECT r, UINT format) {
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_SINGLELINE | DT_NOPREFIX);
}

// Measures with the font currently selected in the DC, so the font must be selected before the
// call. A failed measurement leaves the width at 0.
int TextWidth(HDC dc, const std::string &text) {
  SIZE size{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// The caption after a key drawn underlined at the left edge.
void KeyCaption(TControl &button, HDC dc, const RECT &r, const std::string &key) {
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, button.Enabled() ? RGB(0, 0, 0) : kGrey);
  RECT rest = r;
  if (KeyboardMode() && !key.empty()) {
    ScopedFont font(dc, 16, FW_NORMAL, true, "system");
    Text(dc, key, RECT{r.left + 1, r.top, r.right, r.bottom}, DT_LEFT | DT_VCENTER);
    // The caption is centred in what the key leaves over: with left 0 and a key 8 pixels wide it
    // starts at 11. This is measured inside the block, while the key's font is still selected.
    rest.left = r.left + 1 + TextWidth(dc, key) + 2;
  }
  ScopedFont font(dc, -12, FW_NORMAL, false, "宋体");
  Text(dc, button.Caption(), rest, DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS);
}

}  // namespace

void OrderEntry::XPButton1032DrawCaption(TObject *sender, HDC dc, RECT *rect) {
  auto *button = dynamic_cast<TControl *>(sender);
  if (!button || !dc || !rect) return;
  const RECT r = *rect;
  // The upper band takes 5/14 of the height. For a button 42 high from top 0 the band ends at 15,
  // the line lies at 17 and the caption begins at 18.
  const int band = r.top + (r.bottom - r.top) * 5 / 14;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, button->Enabled() ? RGB(0, 0, 0) : kGrey);
  ScopedFont font(dc, 16, FW_NORMAL, false, "system");
  // The hint's first character is not drawn, and a hint of one character or none leaves the band
  // empty.
  const std::string hint = button->Hint.size() > 1 ? button->Hint.substr(1) : std::string();
  Text(dc, hint, RECT{r.left, r.top, r.right, band}, DT_CENTER | DT_BOTTOM | DT_END_ELLIPSIS);
  HPEN pen = CreatePen(PS_SOLID, 1, kGrey);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, r.left, band + 2, nullptr);
  LineTo(dc, r.right, band + 2);
  // The pen is taken out of the DC before it is deleted.
  SelectObject(dc, old);
  DeleteObject(pen);
  Text(dc, button->Caption(), RECT{r.left, band + 3, r.right, r.bottom}, DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS);
}

// The button's Tag, written as a number, is the key shown; in keyboard mode it appears underlined
// before the caption.
void OrderEntry::XPButton32DrawCaption(TObject *sender, HDC dc, RECT *rect) {
  auto *button = dynamic_cast<TControl *>(sender);
  if (!button || !dc || !rect) return;
  KeyCaption(*button, dc, *rect, std::to_string(button->Tag));
}

// Here the key comes from the hint, without a leading '^': "^B" shows B, and an empty hint shows
// the caption alone.
void OrderEntry::XPButton38DrawCaption(TObject *sender, HDC dc, RECT *rect) {
  auto *button = dynamic_cast<TControl *>(sender);
  if (!button || !dc || !rect) return;
  const std::string &hint = button->Hint;
  KeyCaption(*button, dc, *rect, !hint.empty() && hint[0] == '^' ? hint.substr(1) : hint);
}

// The Tag, 0 to 5, picks the caption, which is then cut into side and offset so that each gets its
// own colour. Tag 3, "卖转今", is drawn with a green side and a blue offset; any other Tag draws
// nothing.
void OrderEntry::XPButton42DrawCaption(TObject *sender, HDC dc, RECT *rect) {
  static const char *const kCaptions[] = {"买订立", "卖订立", "买转今", "卖转今", "买转让", "卖转让"};
  auto *button = dynamic_cast<TControl *>(sender);
  if (!button || !dc || !rect || button->Tag < 0 || button->Tag > 5) return;
  const std::string caption = kCaptions[button->Tag];
  // GBK: two bytes a character.
  const std::string side = caption.substr(0, 2), offset = caption.substr(2);
  const COLORREF red = RGB(255, 0, 0), green = RGB(0, 128, 0), blue = RGB(0, 0, 255);
  const COLORREF sideColour = side == "买" ? red : green;
  const COLORREF offsetColour = offset == "订立" ? red : offset == "转今" ? blue : green;
  ScopedFont font(dc, -14, FW_BOLD, false, "宋体");
  SetBkMode(dc, TRANSPARENT);
  const int a = TextWidth(dc, side), b = TextWidth(dc, offset);
  // Both parts are centred as one word: in a width of 100 with parts of 14 and 28 the text starts
  // 29 from the left edge, and the second part follows at 43.
  const int left = rect->left + (rect->right - rect->left - a - b) / 2;
  SetTextColor(dc, sideColour);
  Text(dc, side, RECT{left, rect->top, left + a, rect->bottom}, DT_LEFT | DT_VCENTER);
  SetTextColor(dc, offsetColour);
  Text(dc, offset, RECT{left + a, rect->top, left + a + b, rect->bottom}, DT_LEFT | DT_VCENTER);
}
