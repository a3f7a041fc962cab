// The "RichEdit20A" class: the edit's text, selection, keys and clipboard
// (every message it does not take goes on to the edit's procedure), laid
// out in rows that wrap at the client width, with detected addresses drawn
// as links and reported to the parent as EN_LINK.
#include <algorithm>
#include <strings.h>

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win/CtlCommon.h"
#include "platform/win/WinRichEdit.h"

namespace {

// Answers painting, hit testing, scrolling and row movement from a layout that is built afresh for
// each such message and thrown away after it. The edit procedure owns the text, the selection and
// the caret; the state hung on the window as a property adds just the scroll row, the link and
// colour settings and the drag flag. Mouse and key handlers turn points and rows into byte
// positions and send them back as a selection. The next paint then brings a moved caret into view.
// The state exists from WM_NCCREATE to WM_NCDESTROY, and messages outside that span go straight to
// the edit procedure.
constexpr char kRichProp[] = "VxRichEditState";
constexpr int kMargin = 2;

struct RichState {
  bool autoUrl = false;
  DWORD eventMask = ENM_NONE;
  int top = 0;  // the first row shown
  // While this is false the background field is ignored and each paint asks the system for the
  // window colour.
  bool ownBackground = false;
  COLORREF background = 0;
  bool capturing = false;
  int revealCaret = -1;  // the caret position last scrolled into view
};

RichState *StateOf(HWND hwnd) { return platform::ctl::State<RichState>(hwnd, kRichProp); }

LRESULT Edit(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return platform::EditWindowProc(hwnd, message, wParam, lParam);
}

DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }

bool IsLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Positions are byte offsets, so stepping must cross a double-byte character whole. A lead byte
// that is the last byte of the text counts as one, which keeps the result within the text.
int NextPos(const std::string &t, int i) {
  const int n = static_cast<int>(t.size());
  if (i >= n) return n;
  return IsLead(static_cast<unsigned char>(t[static_cast<size_t>(i)])) && i + 1 < n ? i + 2 : i + 1;
}

std::string Text(HWND hwnd) {
  const LRESULT n = Edit(hwnd, WM_GETTEXTLENGTH, 0, 0);
  // WM_GETTEXT counts the terminator in the buffer size but not in its result, hence the extra
  // byte here and the trim to the returned count below.
  std::string text(static_cast<size_t>(std::max<LRESULT>(n, 0)) + 1, '\0');
  const LRESULT got = Edit(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(std::clamp<LRESULT>(got, 0, n)));
  return text;
}

// --- links -----------------------------------------------------------------

bool UrlChar(unsigned char c) { return c > 0x20 && c < 0x7F && !std::strchr("<>\"{}|\\^`", c); }

// Setting bit 0x20 folds capitals onto small letters: 'A' (0x41) becomes 0x61. The neighbours '@'
// and '[' become 0x60 and 0x7B, just outside the range.
bool Alnum(unsigned char c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); }

// Addresses that start with a scheme or "www." at the start of a word and
// run to the first blank, control or non-ASCII character; closing
// punctuation at their end is left out.
std::vector<CHARRANGE> FindLinks(const std::string &t) {
  static const char *const kPrefixes[] = {"http://", "https://", "ftp://", "file://", "mailto:", "news:", "www."};
  std::vector<CHARRANGE> out;
  const size_t n = t.size();
  size_t i = 0;
  bool afterAlnum = false;  // the character before i is an ASCII letter or digit
  while (i < n) {
    const auto c = static_cast<unsigned char>(t[i]);
    if (c >= 0x80) {  // a double-byte character never starts a link
      i += IsLead(c) && i + 1 < n ? 2 : 1;
      afterAlnum = false;
      continue;
    }
    const bool wordStart = !afterAlnum;
    afterAlnum = Alnum(c);
    size_t prefix = 0;
    if (wordStart)
      for (const char *p : kPrefixes) {
        const size_t len = std::strlen(p);
        if (i + len <= n && strncasecmp(t.c_str() + i, p, len) == 0) {
          prefix = len;
          break;
        }
      }
    if (!prefix) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < n && UrlChar(static_cast<unsigned char>(t[end]))) ++end;
    while (end > i + prefix && std::strchr(".,;:!?)]}'", t[end - 1])) --end;
    if (end > i + prefix) out.push_back({static_cast<LONG>(i), static_cast<LONG>(end)});
    // The scan resumes at the end of the run, so the flag has to describe the last character
    // skipped, not the first one of the prefix.
    afterAlnum = Alnum(static_cast<unsigned char>(t[std::max(end, i + 1) - 1]));
    i = std::max(end, i + 1);
  }
  return out;
}

// --- layout ----------------------------------------------------------------

struct Row {
  // At a wrap, end equals the next row's start; at a line break there is a gap. "ab\r\ncd" gives
  // rows 0 to 2 and 4 to 6. NearestPos uses this to tell the two apart.
  int start, end;  // bytes shown on the row, its line break left out
  int x;           // where its text starts
};

// The context is borrowed, and widths are measured on demand, so the layout can be used only while
// that context is alive with the same font selected.
struct Layout {
  std::string text;
  std::vector<Row> rows;
  std::vector<CHARRANGE> links;
  int lineHeight = 1;  // from one row to the next: the font's full height
  int cell = 1;        // the font's cell, centred in its row
  RECT client{};
  std::unordered_map<unsigned, int> widths;
  HDC dc = nullptr;

  int Width(int pos) {
    const int next = NextPos(text, pos);
    unsigned key = static_cast<unsigned char>(text[static_cast<size_t>(pos)]);
    // Lead bytes start at 0x81, so a two-byte key is at least 0x8100 and cannot collide with a
    // single-byte key. The bytes B0 A1 give the key 0xB0A1.
    if (next - pos == 2) key = key << 8 | static_cast<unsigned char>(text[static_cast<size_t>(pos) + 1]);
    auto it = widths.find(key);
    if (it != widths.end()) return it->second;
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str() + pos, next - pos, &size);
    return widths[key] = size.cx;
  }
  // Adds up single character widths, the same figures that wrapping and hit testing use, so the
  // caret, the selection and clicks agree. Both ends must lie on character boundaries.
  int Span(int from, int to) {
    int w = 0;
    for (int p = from; p < to; p = NextPos(text, p)) w += Width(p);
    return w;
  }
  // Counts whole rows only, and at least one so that paging always moves. A client 110 high with
  // rows of 16 gives (110 - 4) / 16 = 6.
  int VisibleRows() const { return std::max(1, (static_cast<int>(client.bottom) - 2 * kMargin) / lineHeight); }
  // The row that shows a position: at a wrap the position starts the next row.
  int RowOf(int pos) const {
    // Starts rise from row to row, so the last match wins. A position inside a line break stays on
    // the row before it: in "ab\r\ncd" position 3 is on row 0 and 4 on row 1.
    int row = 0;
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].start <= pos) row = static_cast<int>(i);
    return row;
  }
  // The top of a row's text.
  int Y(int row, int top) const { return kMargin + (row - top) * lineHeight + (lineHeight - cell) / 2; }
};

// Breaks one paragraph into rows no wider than `room`: after the last blank
// that fits, or inside a word too long for a row of its own.
void WrapParagraph(Layout &l, int from, int to, bool wrap, int room) {
  // An empty paragraph still gets a row. This keeps the row list from ever being empty, which the
  // clamps to the last row depend on.
  if (!wrap || from == to) {
    l.rows.push_back({from, to, 0});
    return;
  }
  int start = from;
  while (start < to) {
    int width = 0, p = start, lastBreak = -1;
    while (p < to) {
      const int w = l.Width(p);
      // A blank never forces a wrap but hangs past the edge, so no row begins with the blank that
      // ended the one before. Requiring p > start puts at least one character on each row, without
      // which a very narrow window would loop forever.
      if (width + w > room && p > start && l.text[static_cast<size_t>(p)] != ' ') break;
      width += w;
      p = NextPos(l.text, p);
      if (l.text[static_cast<size_t>(p - 1)] == ' ') lastBreak = p;
    }
    // With characters 10 wide and room for 40, "aa bb cc" stops at 4, goes back to the break at 3,
    // and gives rows 0 to 3, 3 to 6 and 6 to 8. "abcdef" has no blank and is cut at 4.
    const int end = p < to && lastBreak > start ? lastBreak : p;
    l.rows.push_back({start, end, 0});
    start = end;
  }
}

HFONT FontOf(HWND hwnd) {
  auto font = reinterpret_cast<HFONT>(Edit(hwnd, WM_GETFONT, 0, 0));
  return font ? font : platform::ctl::DefaultFont();
}

// Lays the text out with the window's font selected into dc.
Layout MakeLayout(HWND hwnd, HDC dc, const RichState &s) {
  Layout l;
  l.dc = dc;
  l.text = Text(hwnd);
  GetClientRect(hwnd, &l.client);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  // The height is kept at one or more because the row height built from it is a divisor in
  // VisibleRows and the hit tests.
  l.cell = std::max<int>(tm.tmHeight, 1);
  l.lineHeight = l.cell + std::max<int>(tm.tmExternalLeading, 0);
  const DWORD style = Style(hwnd);
  const bool wrap = !(style & ES_AUTOHSCROLL);
  const int room = std::max(1, static_cast<int>(l.client.right) - 2 * kMargin);
  int from = 0;
  // Each pass handles one paragraph. Text ending in a line break gets a last empty row, so "ab\n"
  // yields rows 0 to 2 and 3 to 3 and the caret has somewhere to stand after the break.
  for (;;) {
    const size_t nl = l.text.find('\n', static_cast<size_t>(from));
    int to = nl == std::string::npos ? static_cast<int>(l.text.size()) : static_cast<int>(nl);
    const int next = nl == std::string::npos ? -1 : to + 1;
    if (to > from && l.text[static_cast<size_t>(to - 1)] == '\r') --to;
    WrapParagraph(l, from, to, wrap, room);
    if (next < 0) break;
    from = next;
  }
  for (Row &row : l.rows) {
    int shownEnd = row.end;  // blanks at a wrap take no room in the alignment
    while (shownEnd > row.start && l.text[static_cast<size_t>(shownEnd - 1)] == ' ') --shownEnd;
    const int w = l.Span(row.start, shownEnd);
    row.x = kMargin;
    // Centring uses the whole client width. An unwrapped row wider than the client gets a negative
    // x and runs past both edges.
    if (style & ES_CENTER) row.x = (static_cast<int>(l.client.right) - w) / 2;
    else if (style & ES_RIGHT) row.x = static_cast<int>(l.client.right) - kMargin - w;
  }
  if (s.autoUrl) l.links = FindLinks(l.text);
  return l;
}

// A layout on the window's own context, released when it goes.
struct WindowLayout {
  HWND hwnd;
  HDC dc;
  HGDIOBJ old;
  Layout layout;
  // Members are initialised in the order they are declared, so the context exists before the font
  // is selected into it. The layout is made in the body because it measures with that font.
  WindowLayout(HWND h, const RichState &s) : hwnd(h), dc(GetDC(h)), old(SelectObject(dc, FontOf(h))) {
    layout = MakeLayout(h, dc, s);
  }
  // The old font goes back first, since a context must not be released with the window's font
  // still selected.
  ~WindowLayout() {
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
  }
  WindowLayout(const WindowLayout &) = delete;
  WindowLayout &operator=(const WindowLayout &) = delete;
};

// With 10 rows of which 6 fit, the top row can be at most 4; when everything fits it is 0.
int MaxTop(const Layout &l) { return std::max(0, static_cast<int>(l.rows.size()) - l.VisibleRows()); }

// The position nearest a point: the row under it, the character boundary
// nearest its x.
int NearestPos(Layout &l, int top, int x, int y) {
  // Division rounds towards zero, so a point just above the first row would count as inside it
  // without the extra step back. With rows of 16, y = -10 gives -12 / 16 = 0, then -1. Drags
  // outside the window rely on this and on the clamp.
  const int row = std::clamp(top + (y - kMargin) / l.lineHeight - (y < kMargin ? 1 : 0), 0,
                             static_cast<int>(l.rows.size()) - 1);
  const Row &r = l.rows[static_cast<size_t>(row)];
  int left = r.x, pos = r.start;
  while (pos < r.end) {
    const int w = l.Width(pos);
    // The boundary changes at the middle of a cell: for a character 10 wide starting at 2, x = 6
    // lands before it and x = 7 after it.
    if (x < left + w / 2) break;
    left += w;
    pos = NextPos(l.text, pos);
  }
  // A wrapped row ends before the next row's first character.
  const bool wrapped = static_cast<size_t>(row) + 1 < l.rows.size() && l.rows[static_cast<size_t>(row) + 1].start == r.end;
  // The end of a wrapped row is also the start of the next, and RowOf would put the caret there. A
  // click beyond the text therefore lands before the row's last character.
  if (wrapped && pos == r.end && pos > r.start) {
    // Double-byte text cannot be stepped backwards reliably, so the last character is found by
    // walking from the row's start.
    int p = r.start, prev = r.start;
    while (p < r.end) prev = p, p = NextPos(l.text, p);
    pos = prev;
  }
  return pos;
}

// The character whose cell holds the point, or -1.
int CharAt(Layout &l, int top, int x, int y) {
  // Unlike NearestPos this takes no nearest match: margins and the space beside or below the text
  // give -1, so links react only on their own characters.
  if (y < kMargin) return -1;
  const int row = top + (y - kMargin) / l.lineHeight;
  if (row >= static_cast<int>(l.rows.size())) return -1;
  const Row &r = l.rows[static_cast<size_t>(row)];
  int left = r.x;
  for (int pos = r.start; pos < r.end; pos = NextPos(l.text, pos)) {
    const int w = l.Width(pos);
    if (x >= left && x < left + w) return pos;
    left += w;
  }
  return -1;
}

// Accepts the -1 that CharAt returns. The result points into the layout and is valid only as long
// as it.
const CHARRANGE *LinkAt(const Layout &l, int pos) {
  if (pos < 0) return nullptr;
  for (const CHARRANGE &link : l.links)
    if (pos >= link.cpMin && pos < link.cpMax) return &link;
  return nullptr;
}

POINT PosToPoint(Layout &l, int top, int pos) {
  pos = std::clamp(pos, 0, static_cast<int>(l.text.size()));
  const int row = l.RowOf(pos);
  const Row &r = l.rows[static_cast<size_t>(row)];
  // A position inside a line break is shown at the end of its row. Rows above the top one get a y
  // above the client area.
  return POINT{r.x + l.Span(r.start, std::min(pos, r.end)), l.Y(row, top)};
}

// Leaves revealCaret alone, so the paint that follows does not pull the view back to the caret.
void ScrollTo(HWND hwnd, RichState &s, const Layout &l, int top) {
  top = std::clamp(top, 0, MaxTop(l));
  if (top == s.top) return;
  s.top = top;
  InvalidateRect(hwnd, nullptr, TRUE);
}

void RevealCaret(HWND hwnd, RichState &s, const Layout &l) {
  const int caret = static_cast<int>(Edit(hwnd, EM_GETCARETINDEX, 0, 0));
  // Acts only when the caret has moved since the last paint; otherwise wheel and scroll bar
  // movement would be undone at once. Setting revealCaret to -1 forces a fresh look.
  if (caret == s.revealCaret) return;
  s.revealCaret = caret;
  // The view moves just far enough: with top 0 and 6 visible rows, a caret on row 8 makes the top
  // 3.
  const int row = l.RowOf(caret);
  if (row < s.top) s.top = row;
  else if (row >= s.top + l.VisibleRows()) s.top = row - l.VisibleRows() + 1;
  s.top = std::clamp(s.top, 0, MaxTop(l));
}

// --- painting --------------------------------------------------------------

void DrawRun(HDC dc, Layout &l, int x, int y, int from, int to, COLORREF colour, bool underline) {
  if (from >= to) return;
  SetTextColor(dc, colour);
  TextOutA(dc, x, y, l.text.c_str() + from, to - from);
  if (underline) {
    RECT line{x, y + l.cell - 1, x + l.Span(from, to), y + l.cell};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &line, brush);
    DeleteObject(brush);
  }
}

void Paint(HWND hwnd, RichState &s, HDC dc) {
  HGDIOBJ oldFont = SelectObject(dc, FontOf(hwnd));
  Layout l = MakeLayout(hwnd, dc, s);
  RevealCaret(hwnd, s, l);
  // RevealCaret returns early when the caret has not moved, yet the text may have shrunk or the
  // window grown, so the top row is limited again here.
  s.top = std::clamp(s.top, 0, MaxTop(l));
  if (Style(hwnd) & WS_VSCROLL)
    platform::ctl::SetFrameBar(hwnd, SB_VERT, static_cast<int>(l.rows.size()), l.VisibleRows(), s.top);
  const bool disabled = !IsWindowEnabled(hwnd);
  if (s.ownBackground) {
    HBRUSH brush = CreateSolidBrush(s.background);
    FillRect(dc, &l.client, brush);
    DeleteObject(brush);
  } else {
    FillRect(dc, &l.client, GetSysColorBrush(COLOR_WINDOW));
  }
  SetBkMode(dc, TRANSPARENT);
  const COLORREF text = GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
  const COLORREF link = disabled ? text : RGB(0, 0, 255);
  DWORD selStart = 0, selEnd = 0;
  Edit(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
  const bool focused = GetFocus() == hwnd;
  const bool showSel = selStart != selEnd && (focused || (Style(hwnd) & ES_NOHIDESEL));
  const int caret = static_cast<int>(Edit(hwnd, EM_GETCARETINDEX, 0, 0));
  const int caretRow = l.RowOf(caret);
  for (int row = s.top; row < static_cast<int>(l.rows.size()); ++row) {
    const int y = l.Y(row, s.top);
    // Tests the top of the row, so a last row that fits only in part is still drawn.
    if (y >= l.client.bottom) break;
    const Row &r = l.rows[static_cast<size_t>(row)];
    // Runs of plain text and of links.
    int x = r.x, pos = r.start;
    while (pos < r.end) {
      const CHARRANGE *in = LinkAt(l, pos);
      int end = r.end;
      if (in) {
        end = std::min<int>(end, in->cpMax);
      } else {
        for (const CHARRANGE &k : l.links)
          if (k.cpMin > pos && k.cpMin < end) end = k.cpMin;
      }
      DrawRun(dc, l, x, y, pos, end, in ? link : text, in != nullptr);
      x += l.Span(pos, end);
      pos = end;
    }
    // Clips the selection to this row. The selected part is painted over the finished runs, so
    // links lose their colour and underline inside it.
    const int a = std::max<int>(static_cast<int>(selStart), r.start), b = std::min<int>(static_cast<int>(selEnd), r.end);
    if (showSel && a < b) {
      const int left = r.x + l.Span(r.start, a);
      RECT sel{left, y, left + l.Span(a, b), y + l.cell};
      FillRect(dc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
      DrawRun(dc, l, left, y, a, b, GetSysColor(COLOR_HIGHLIGHTTEXT), false);
    }
    if (focused && row == caretRow) {
      const int cx = r.x + l.Span(r.start, std::min(caret, r.end));
      RECT bar{cx, y, cx + 1, y + l.cell};
      FillRect(dc, &bar, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
  }
  SelectObject(dc, oldFont);
}

// --- input -----------------------------------------------------------------

// EN_LINK for a mouse message over a link; true when the parent took it.
bool LinkNotify(HWND hwnd, RichState &s, UINT message, WPARAM wParam, LPARAM lParam, POINT at) {
  // Checked before the layout is built, as this runs on every mouse move.
  if (!s.autoUrl || !(s.eventMask & ENM_LINK)) return false;
  WindowLayout w(hwnd, s);
  const CHARRANGE *link = LinkAt(w.layout, CharAt(w.layout, s.top, at.x, at.y));
  if (!link) return false;
  ENLINK info{};
  info.msg = message;
  info.wParam = wParam;
  info.lParam = lParam;
  info.chrg = *link;
  return platform::ctl::Notify(hwnd, &info.nmhdr, EN_LINK) != 0;
}

// Separate from LinkNotify because the hand cursor is shown even when the parent has not asked for
// EN_LINK.
bool OverLink(HWND hwnd, RichState &s, POINT at) {
  if (!s.autoUrl) return false;
  WindowLayout w(hwnd, s);
  return LinkAt(w.layout, CharAt(w.layout, s.top, at.x, at.y)) != nullptr;
}

void Select(HWND hwnd, int anchor, int caret) {
  Edit(hwnd, EM_SETSEL, static_cast<WPARAM>(anchor), caret);
}

int Anchor(HWND hwnd) {
  DWORD start = 0, end = 0;
  Edit(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const int caret = static_cast<int>(Edit(hwnd, EM_GETCARETINDEX, 0, 0));
  // EM_GETSEL gives the ends in ascending order, so the anchor is whichever end the caret is not
  // at. With ends 3 and 8 and the caret at 3 it is 8; with no selection it is the caret itself.
  return caret == static_cast<int>(start) ? static_cast<int>(end) : static_cast<int>(start);
}

void MouseDown(HWND hwnd, RichState &s, WPARAM wParam, POINT at) {
  if (GetFocus() != hwnd) SetFocus(hwnd);
  WindowLayout w(hwnd, s);
  const int pos = NearestPos(w.layout, s.top, at.x, at.y);
  Select(hwnd, (wParam & MK_SHIFT) ? Anchor(hwnd) : pos, pos);
  // Capture keeps the moves coming when the drag leaves the window. The flag is set afterwards
  // because WM_CAPTURECHANGED clears it.
  SetCapture(hwnd);
  s.capturing = true;
}

void MouseMove(HWND hwnd, RichState &s, POINT at) {
  if (!s.capturing || GetCapture() != hwnd) return;
  WindowLayout w(hwnd, s);
  // Scrolls one row per mouse message, and before the position is looked up, so the selection
  // extends to the row now under the pointer.
  if (at.y < 0) ScrollTo(hwnd, s, w.layout, s.top - 1);
  else if (at.y >= w.layout.client.bottom) ScrollTo(hwnd, s, w.layout, s.top + 1);
  Select(hwnd, Anchor(hwnd), NearestPos(w.layout, s.top, at.x, at.y));
}

// Up, Down, Page Up, Page Down, Home and End move by rows; true when handled.
bool KeyDown(HWND hwnd, RichState &s, WPARAM key) {
  // Left, Right and the remaining keys go on to the edit procedure, as they need no knowledge of
  // rows.
  if (key != VK_UP && key != VK_DOWN && key != VK_PRIOR && key != VK_NEXT && key != VK_HOME && key != VK_END)
    return false;
  if (GetKeyState(VK_CONTROL) < 0 && (key == VK_HOME || key == VK_END)) {
    WindowLayout w(hwnd, s);
    const int pos = key == VK_HOME ? 0 : static_cast<int>(w.layout.text.size());
    Select(hwnd, GetKeyState(VK_SHIFT) < 0 ? Anchor(hwnd) : pos, pos);
    return true;
  }
  WindowLayout w(hwnd, s);
  Layout &l = w.layout;
  const int caret = static_cast<int>(Edit(hwnd, EM_GETCARETINDEX, 0, 0));
  const int row = l.RowOf(caret);
  // The column is taken from the caret at each press and not remembered, so passing through a
  // short row moves the caret left for good.
  const POINT at = PosToPoint(l, s.top, caret);
  int pos = caret;
  const int last = static_cast<int>(l.rows.size()) - 1;
  switch (key) {
    case VK_HOME: pos = l.rows[static_cast<size_t>(row)].start; break;
    case VK_END: pos = l.rows[static_cast<size_t>(row)].end; break;
    default: {
      const int step = key == VK_UP ? -1 : key == VK_DOWN ? 1 : key == VK_PRIOR ? -l.VisibleRows() : l.VisibleRows();
      const int target = std::clamp(row + step, 0, last);
      // On the first or last row the caret stays put, but the Select below still drops the
      // selection when Shift is up.
      if (target == row) break;
      pos = NearestPos(l, s.top, at.x, l.Y(target, s.top));
      // The view pages along with the caret, so the caret keeps its height in the window where the
      // limits allow.
      if (key == VK_PRIOR || key == VK_NEXT) ScrollTo(hwnd, s, l, s.top + step);
      break;
    }
  }
  Select(hwnd, GetKeyState(VK_SHIFT) < 0 ? Anchor(hwnd) : pos, pos);
  return true;
}

void VScroll(HWND hwnd, RichState &s, WORD code, int thumb) {
  WindowLayout w(hwnd, s);
  const Layout &l = w.layout;
  ScrollTo(hwnd, s, l, platform::ctl::ScrollTarget(code, s.top, 1, l.VisibleRows(), MaxTop(l), thumb));
}

int GetTextRange(HWND hwnd, TEXTRANGEA *range) {
  if (!range || !range->lpstrText) return 0;
  const std::string text = Text(hwnd);
  const int n = static_cast<int>(text.size());
  const int from = std::clamp<int>(range->chrg.cpMin, 0, n);
  // A negative cpMax means the end of the text: the range 2 to -1 of five bytes copies three. The
  // caller's buffer needs one more byte for the terminator, and no size is passed to check
  // against.
  const int to = range->chrg.cpMax < 0 ? n : std::clamp<int>(range->chrg.cpMax, from, n);
  text.copy(range->lpstrText, static_cast<size_t>(to - from), static_cast<size_t>(from));
  range->lpstrText[to - from] = '\0';
  return to - from;
}

// The coordinates are signed, as they must be for a captured drag to the left of or above the
// window.
POINT ClientPoint(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

}  // namespace

namespace platform {

LRESULT CALLBACK RichEditWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    delete StateOf(hwnd);
    SetPropA(hwnd, kRichProp, new RichState);
    return Edit(hwnd, message, wParam, lParam);
  }
  if (message == WM_NCDESTROY) {
    delete static_cast<RichState *>(RemovePropA(hwnd, kRichProp));
    return Edit(hwnd, message, wParam, lParam);
  }
  // Windows sends some messages before WM_NCCREATE, and others may follow the removal of the
  // state, so null is a normal case here.
  RichState *state = StateOf(hwnd);
  if (!state) return Edit(hwnd, message, wParam, lParam);
  RichState &s = *state;
  switch (message) {
    case WM_ERASEBKGND: return 1;  // the paint fills the background
    case WM_PAINT:
    case WM_PRINTCLIENT:
      return ctl::PaintOrPrint(hwnd, message == WM_PRINTCLIENT ? wParam : 0, [&](HDC dc) { Paint(hwnd, s, dc); });
    case WM_SIZE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return Edit(hwnd, message, wParam, lParam);
    case WM_SETTEXT:  // new text shows from its start
      s.top = 0;
      s.revealCaret = -1;
      return Edit(hwnd, message, wParam, lParam);
    case WM_SETCURSOR: {
      // WM_SETCURSOR carries no position, so the pointer is asked for. The parent gets the first
      // say, and the hand is set only if it declines.
      POINT at{};
      GetCursorPos(&at);
      ScreenToClient(hwnd, &at);
      if (LOWORD(lParam) == HTCLIENT && LinkNotify(hwnd, s, message, wParam, lParam, at)) return TRUE;
      if (LOWORD(lParam) == HTCLIENT && OverLink(hwnd, s, at)) {
        SetCursor(LoadCursorA(nullptr, IDC_HAND));
        return TRUE;
      }
      return Edit(hwnd, message, wParam, lParam);
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A press the parent takes neither moves the caret nor starts a drag.
      if (LinkNotify(hwnd, s, message, wParam, lParam, ClientPoint(lParam))) return 0;
      MouseDown(hwnd, s, wParam, ClientPoint(lParam));
      return 0;
    case WM_MOUSEMOVE:
      if (LinkNotify(hwnd, s, message, wParam, lParam, ClientPoint(lParam))) return 0;
      MouseMove(hwnd, s, ClientPoint(lParam));
      return 0;
    case WM_LBUTTONUP:
      if (s.capturing) {
        // Cleared before the release, which itself sends WM_CAPTURECHANGED. The parent hears of
        // the button only after the drag has ended.
        s.capturing = false;
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      LinkNotify(hwnd, s, message, wParam, lParam, ClientPoint(lParam));
      return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
      if (LinkNotify(hwnd, s, message, wParam, lParam, ClientPoint(lParam))) return 0;
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_CAPTURECHANGED: s.capturing = false; return 0;
    case WM_KEYDOWN:
      if (KeyDown(hwnd, s, wParam)) return 0;
      return Edit(hwnd, message, wParam, lParam);
    case WM_VSCROLL: VScroll(hwnd, s, LOWORD(wParam), static_cast<short>(HIWORD(wParam))); return 0;
    case WM_HSCROLL: return 0;  // rows fit the width or run past it; nothing scrolls across
    case EM_GETFIRSTVISIBLELINE: return s.top;
    case EM_LINESCROLL: {
      WindowLayout w(hwnd, s);
      // The limit keeps the sum within an int whatever count the caller sends.
      ScrollTo(hwnd, s, w.layout, s.top + static_cast<int>(std::clamp<LPARAM>(lParam, -0x10000000, 0x10000000)));
      return TRUE;
    }
    case WM_MOUSEWHEEL: {
      // Whole notches only: a delta of 60 gives 0. Turning forward is positive and so lowers the
      // top row.
      const int notches = static_cast<short>(HIWORD(wParam)) / 120;
      WindowLayout w(hwnd, s);
      ScrollTo(hwnd, s, w.layout, s.top - notches * ctl::kWheelLines);
      return 0;
    }
    case EM_SCROLLCARET:
      // Nothing scrolls yet; the next paint finds the caret changed and reveals it.
      s.revealCaret = -1;
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case EM_CHARFROMPOS: {
      // The point comes through a pointer, not packed into lParam as for a plain edit.
      if (!lParam) return -1;
      const auto *p = reinterpret_cast<const POINTL *>(lParam);
      WindowLayout w(hwnd, s);
      return NearestPos(w.layout, s.top, static_cast<int>(p->x), static_cast<int>(p->y));
    }
    case EM_POSFROMCHAR: {
      if (!wParam) return 0;
      WindowLayout w(hwnd, s);
      const POINT p = PosToPoint(w.layout, s.top, static_cast<int>(lParam));
      *reinterpret_cast<POINTL *>(wParam) = POINTL{p.x, p.y};
      return 0;
    }
    case EM_GETTEXTRANGE: return GetTextRange(hwnd, reinterpret_cast<TEXTRANGEA *>(lParam));
    case EM_EXGETSEL: {
      DWORD start = 0, end = 0;
      Edit(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
      if (lParam) *reinterpret_cast<CHARRANGE *>(lParam) = CHARRANGE{static_cast<LONG>(start), static_cast<LONG>(end)};
      return 0;
    }
    case EM_EXSETSEL: {
      if (!lParam) return 0;
      const auto *r = reinterpret_cast<const CHARRANGE *>(lParam);
      Edit(hwnd, EM_SETSEL, static_cast<WPARAM>(static_cast<int>(r->cpMin)), r->cpMax);
      DWORD end = 0;
      // Read back, so the caller gets the end the edit procedure settled on and not the one it
      // asked for.
      Edit(hwnd, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&end));
      return static_cast<LRESULT>(end);
    }
    case EM_GETSELTEXT: {
      if (!lParam) return 0;
      DWORD start = 0, end = 0;
      Edit(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
      TEXTRANGEA range{{static_cast<LONG>(start), static_cast<LONG>(end)}, reinterpret_cast<LPSTR>(lParam)};
      return GetTextRange(hwnd, &range);
    }
    case EM_EXLIMITTEXT: return Edit(hwnd, EM_LIMITTEXT, lParam ? static_cast<WPARAM>(lParam) : 0x7FFFFFFE, 0);
    case EM_SETEVENTMASK: {
      const DWORD old = s.eventMask;
      s.eventMask = static_cast<DWORD>(lParam);
      return static_cast<LRESULT>(old);
    }
    case EM_GETEVENTMASK: return static_cast<LRESULT>(s.eventMask);
    case EM_AUTOURLDETECT:
      s.autoUrl = wParam != 0;
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case EM_GETAUTOURLDETECT: return s.autoUrl;
    case EM_SETBKGNDCOLOR: {
      const COLORREF old = s.ownBackground ? s.background : GetSysColor(COLOR_WINDOW);
      // A zero wParam selects the colour in lParam; any other value returns to the system window
      // colour.
      s.ownBackground = wParam == 0;
      s.background = static_cast<COLORREF>(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return static_cast<LRESULT>(old);
    }
    default: break;
  }
  return Edit(hwnd, message, wParam, lParam);
}

void RegisterRichEditClass() {
  // The static's initialiser runs once, so repeated calls do not register the class again.
  static const bool done = [] {
    RegisterStandardControls();
    WNDCLASSA wc{};
    // Without this style the double-click messages handled above would never arrive.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = RichEditWindowProc;
    wc.hCursor = LoadCursorA(nullptr, IDC_IBEAM);
    wc.lpszClassName = RICHEDIT_CLASSA;
    RegisterClassA(&wc);
    return true;
  }();
  (void)done;
}

}  // namespace platform
