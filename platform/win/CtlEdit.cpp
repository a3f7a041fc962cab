// The "Edit" class: single- and multi-line text in GBK, caret and
// selection by byte offsets that never split a double-byte character,
// clipboard, password display, length limit, read-only and digits-only
// entry, alignment, and the EN_* notifications to the parent. A multi-line
// edit scrolls by lines, and across by pixels when its lines are kept whole
// (ES_AUTOHSCROLL), with the frame's bars, the wheel and the caret.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/win/CtlCommon.h"
#include "platform/win/WinCtlStd.h"
#include "platform/win/WinGdi.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinMessages.h"
#include "platform/win/WinPaint.h"

namespace {

// Keeps the text and selection in an EditState and draws everything itself, the caret included.
// Typed, pasted and deleted text goes through ReplaceSel, which edits the string and lets Changed
// copy it to the window and notify the parent. MoveCaret only sets offsets and asks for a repaint;
// Paint scrolls a moved caret into view before it draws. Lines, Shown and LineX supply the layout
// that painting, hit testing and scrolling share, so that all three agree. The last function
// registers this class along with the other standard ones.
constexpr char kEditProp[] = "VxEditState";
constexpr char kGoneProp[] = "VxEditGone";
constexpr int kMargin = 2;

struct EditState {
  std::string text;
  // Byte offsets into text. The selection lies between them in either order, and equal offsets
  // mean there is none.
  int anchor = 0, caret = 0;
  int limit = 30000;
  unsigned char pendingLead = 0;  // first byte of a double-byte character typed
  HFONT font = nullptr;
  int scroll = 0;  // pixels (single line) or lines (multi-line) scrolled away
  int hscroll = 0;  // pixels a multi-line edit's lines are scrolled to the left
  int revealCaret = -1;  // the caret position a multi-line edit last scrolled into view
  bool modified = false;
  // Zero shows the text itself; a set character also stops Copy.
  char password = 0;
  bool capturing = false;
};

// The range of first bytes in GBK. Second bytes overlap it, so a byte can be classified only by
// walking the text from a known boundary.
bool IsLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// A lead byte with nothing after it counts as a character of one byte, so the result never passes
// the end.
int NextPos(const std::string &t, int i) {
  const int n = static_cast<int>(t.size());
  if (i >= n) return n;
  return IsLead(static_cast<unsigned char>(t[static_cast<size_t>(i)])) && i + 1 < n ? i + 2 : i + 1;
}

// The character boundary at or before i.
int SnapPos(const std::string &t, int i) {
  i = std::clamp(i, 0, static_cast<int>(t.size()));
  int p = 0;
  // The walk starts at 0, a sure boundary. In A, a double-byte character and B, offset 2 lies
  // inside the character and gives 1.
  while (p < i) {
    const int q = NextPos(t, p);
    if (q > i) break;
    p = q;
  }
  return p;
}

// Walks from the start as SnapPos does and keeps the last boundary before i, or 0 if there is
// none. In A, a double-byte character and B, offset 3 gives 1.
int PrevPos(const std::string &t, int i) {
  int p = 0, prev = 0;
  while (p < i) {
    prev = p;
    p = NextPos(t, p);
  }
  return prev;
}

DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }
bool Multi(HWND hwnd) { return (Style(hwnd) & ES_MULTILINE) != 0; }

// Makes the state on first use, filled with the window's text. EditWindowProc keeps WM_NCCREATE
// and the two destruction messages away from here.
EditState &State(HWND hwnd) {
  if (auto *s = static_cast<EditState *>(GetPropA(hwnd, kEditProp))) return *s;
  if (GetPropA(hwnd, kGoneProp)) {
    // Messages after the window's destruction began find an empty state.
    static thread_local EditState scratch;
    // Wiped on each call, so that what one late message writes is gone for the next.
    scratch = EditState{};
    return scratch;
  }
  auto *s = new EditState;
  // The text the window was made with, whole.
  const LRESULT length = DefWindowProcA(hwnd, WM_GETTEXTLENGTH, 0, 0);
  std::string buffer(static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, '\0');
  const LRESULT n = DefWindowProcA(hwnd, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
  s->text.assign(buffer.data(), static_cast<size_t>(std::clamp<LRESULT>(n, 0, length)));
  if (Style(hwnd) & ES_MULTILINE) s->limit = 0x7FFFFFFE;
  if (Style(hwnd) & ES_PASSWORD) s->password = '*';
  SetPropA(hwnd, kEditProp, s);
  return *s;
}

void Notify(HWND hwnd, WORD code) {
  if (HWND parent = GetParent(hwnd))
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetWindowLongPtrA(hwnd, GWLP_ID)), code),
                 reinterpret_cast<LPARAM>(hwnd));
}

// Call this once the text and both offsets are final, because the parent may send messages back
// while it handles the notifications.
void Changed(HWND hwnd, EditState &s) {
  s.modified = true;
  // Keeps the window text current for WM_GETTEXT, which has no case in EditWindowProc. Sending
  // WM_SETTEXT to the edit itself would reset the caret and scrolling.
  DefWindowProcA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s.text.c_str()));
  InvalidateRect(hwnd, nullptr, TRUE);
  Notify(hwnd, EN_UPDATE);
  Notify(hwnd, EN_CHANGE);
}

// Puts text in place of the selection; what does not fit the limit is cut at
// a character boundary. False when nothing could go in.
bool ReplaceSel(HWND hwnd, EditState &s, std::string insert) {
  // A single-line edit takes only the first line: ab, a line break and cd insert ab. Read-only is
  // not tested here; the key, paste and clear handlers test it before they call.
  if (!Multi(hwnd)) {
    const size_t eol = insert.find_first_of("\r\n");
    if (eol != std::string::npos) insert.resize(eol);
  }
  const int start = std::min(s.anchor, s.caret), end = std::max(s.anchor, s.caret);
  // The selection is about to go, so its bytes count as free: a limit of 10, a text of 9 and a
  // selection of 3 leave 10 - (9 - 3) = 4. Room is negative when the text is already over the
  // limit, and is then taken as 0.
  const long long room = static_cast<long long>(s.limit) - (static_cast<long long>(s.text.size()) - (end - start));
  if (static_cast<long long>(insert.size()) > room) {
    insert.resize(static_cast<size_t>(SnapPos(insert, static_cast<int>(std::max<long long>(room, 0)))));
    Notify(hwnd, EN_MAXTEXT);
    // With a selection the work goes on, and the selected text is deleted even if none of the new
    // text fits.
    if (insert.empty() && start == end) return false;
  }
  if (insert.empty() && start == end) return true;
  s.text.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), insert);
  s.anchor = s.caret = start + static_cast<int>(insert.size());
  Changed(hwnd, s);
  return true;
}

bool ReadOnly(HWND hwnd) { return (Style(hwnd) & ES_READONLY) != 0; }

std::string Selected(const EditState &s) {
  const int start = std::min(s.anchor, s.caret), end = std::max(s.anchor, s.caret);
  return s.text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

void Copy(const EditState &s) {
  if (s.password || s.anchor == s.caret) return;  // a password is never copied out
  platform::SetClipboardText(Selected(s));
}

void Paste(HWND hwnd, EditState &s) {
  if (ReadOnly(hwnd)) return;
  const std::string text = platform::ClipboardText();
  // Empty text would make ReplaceSel delete the selection, so an empty clipboard stops here.
  if (!text.empty()) ReplaceSel(hwnd, s, text);
}

// --- layout --------------------------------------------------------------

struct Line {
  int start, end;  // byte range without the line break
};

// Returns at least one line, so the result of LineOf is always a valid index. For ab, CR LF, cd a
// multi-line edit gets the ranges 0 to 2 and 4 to 6, and a break at the very end leaves an empty
// last line.
std::vector<Line> Lines(HWND hwnd, const std::string &t) {
  std::vector<Line> out;
  if (!Multi(hwnd)) {
    out.push_back({0, static_cast<int>(t.size())});
    return out;
  }
  int start = 0;
  for (;;) {
    // Searching by bytes is enough, since the second byte of a GBK character is never below 0x40.
    const size_t nl = t.find('\n', static_cast<size_t>(start));
    if (nl == std::string::npos) {
      out.push_back({start, static_cast<int>(t.size())});
      return out;
    }
    int end = static_cast<int>(nl);
    if (end > start && t[static_cast<size_t>(end - 1)] == '\r') --end;
    out.push_back({start, end});
    start = static_cast<int>(nl) + 1;
  }
}

// What is shown for a byte range: the text, or one password character per
// character.
std::string Shown(const EditState &s, int from, int to) {
  if (!s.password) return s.text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
  std::string out;
  // Steps by character, so a double-byte one shows as a single password character.
  for (int p = from; p < to; p = NextPos(s.text, p)) out += s.password;
  return out;
}

int TextWidth(HDC dc, const std::string &text) {
  SIZE size{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// A line of text: the font's cell, and the distance from one line to the
// next, the font's full height (the cell and the face's room between lines).
struct LineBox {
  int cell, pitch;
};

LineBox LineHeight(HDC dc) {
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  // At least 1, because the pitch built from it is used as a divisor.
  const int cell = std::max<int>(tm.tmHeight, 1);
  return LineBox{cell, cell + std::max<int>(tm.tmExternalLeading, 0)};
}

// Where a line's text starts, after alignment and scrolling.
int LineX(HWND hwnd, HDC dc, const EditState &s, const Line &line, int clientWidth) {
  const DWORD style = Style(hwnd);
  const int w = TextWidth(dc, Shown(s, line.start, line.end));
  int x = kMargin;
  // In a client 100 wide, a text of 40 starts at 30 when centred and at 58 when set right, before
  // scrolling is taken off.
  if (style & ES_CENTER) x = (clientWidth - w) / 2;
  else if (style & ES_RIGHT) x = clientWidth - kMargin - w;
  // In a multi-line edit s.scroll counts lines, so the pixels to take off are in hscroll.
  return x - (Multi(hwnd) ? s.hscroll : s.scroll);
}

// Finds the first line that ends at or after pos. A position inside a line break belongs to the
// next line, and one past the text to the last.
int LineOf(const std::vector<Line> &lines, int pos) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (pos <= lines[i].end) return static_cast<int>(i);
  return static_cast<int>(lines.size()) - 1;
}

// Selects the font that Paint uses, so measured widths match the drawn ones. The dc and `old` must
// go back through ReleaseFontDC.
HDC FontDC(HWND hwnd, const EditState &s, HGDIOBJ &old) {
  HDC dc = GetDC(hwnd);
  old = s.font ? SelectObject(dc, s.font) : SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  return dc;
}

void ReleaseFontDC(HWND hwnd, HDC dc, HGDIOBJ old) {
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
}

// --- scrolling -------------------------------------------------------------

bool ScrollsAcross(HWND hwnd) { return Multi(hwnd) && (Style(hwnd) & ES_AUTOHSCROLL); }

// What a multi-line edit's view holds: its lines, the whole lines that fit,
// the widest line with its margins and the client width (pixels, 0 wide
// while lines are not scrolled across), a character's width (a step across).
struct View {
  int lines, visible, width, room, step;
  // The highest first line: 20 lines with 6 visible give 14, and a text that fits gives 0.
  int LastTop() const { return std::max(0, lines - visible); }
  int LastLeft() const { return std::max(0, width - room); }
};

View Measure(HWND hwnd, HDC dc, const EditState &s) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  const std::vector<Line> lines = Lines(hwnd, s.text);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  // A client 100 high with a pitch of 16 holds (100 - 4) / 16 = 6 whole lines. At least one counts
  // as visible, so a page step still moves a very low window.
  View v{static_cast<int>(lines.size()), std::max(1, (static_cast<int>(rc.bottom) - 2 * kMargin) / LineHeight(dc).pitch),
         0, static_cast<int>(rc.right), std::max<int>(tm.tmAveCharWidth, 1)};
  // Measures every line of the text, and a multi-line edit comes through here on each paint.
  if (ScrollsAcross(hwnd))
    for (const Line &line : lines) v.width = std::max(v.width, TextWidth(dc, Shown(s, line.start, line.end)) + 2 * kMargin);
  return v;
}

View MeasureNow(HWND hwnd, const EditState &s) {
  HGDIOBJ old;
  HDC dc = FontDC(hwnd, s, old);
  const View v = Measure(hwnd, dc, s);
  ReleaseFontDC(hwnd, dc, old);
  return v;
}

void UpdateBars(HWND hwnd, const EditState &s, const View &v) {
  if (Style(hwnd) & WS_VSCROLL) platform::ctl::SetFrameBar(hwnd, SB_VERT, v.lines, v.visible, s.scroll);
  if ((Style(hwnd) & WS_HSCROLL) && ScrollsAcross(hwnd)) platform::ctl::SetFrameBar(hwnd, SB_HORZ, v.width, v.room, s.hscroll);
}

// Keeps a multi-line view within its text; a caret moved since it was last
// shown is brought into view, down and across.
void FollowCaret(HWND hwnd, HDC dc, EditState &s, const View &v) {
  // Only a moved caret is followed; otherwise each paint would undo what the wheel or a bar has
  // scrolled.
  if (s.caret != s.revealCaret) {
    s.revealCaret = s.caret;
    const std::vector<Line> lines = Lines(hwnd, s.text);
    const int index = LineOf(lines, s.caret);
    if (index < s.scroll) s.scroll = index;
    else if (index >= s.scroll + v.visible) s.scroll = index - v.visible + 1;
    if (ScrollsAcross(hwnd)) {
      const Line &line = lines[static_cast<size_t>(index)];
      // The old hscroll is already taken off x, so the overshoot is added to it: in a room of 100,
      // x 130 adds 130 - 98 = 32.
      const int x = LineX(hwnd, dc, s, line, v.room) + TextWidth(dc, Shown(s, line.start, s.caret));
      if (x > v.room - kMargin) s.hscroll += x - (v.room - kMargin);
      else if (x < kMargin) s.hscroll -= kMargin - x;
    }
  }
  // Needed even when the caret has not moved, since a larger window can leave the old offsets past
  // the last position.
  s.scroll = std::clamp(s.scroll, 0, v.LastTop());
  s.hscroll = ScrollsAcross(hwnd) ? std::clamp(s.hscroll, 0, v.LastLeft()) : 0;
}

// Moves a multi-line view to a first line and a left offset; the caret stays
// where it is, out of view if it must.
void ScrollView(HWND hwnd, EditState &s, const View &v, int top, int left) {
  top = std::clamp(top, 0, v.LastTop());
  left = ScrollsAcross(hwnd) ? std::clamp(left, 0, v.LastLeft()) : 0;
  // Marks the caret as shown, ahead of the early return, so the next paint does not scroll back to
  // it.
  s.revealCaret = s.caret;
  if (top == s.scroll && left == s.hscroll) return;
  s.scroll = top;
  s.hscroll = left;
  UpdateBars(hwnd, s, v);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// A line step is one line down or one average character across, and a page is the visible part.
// The other direction's offset is passed on unchanged.
void BarScroll(HWND hwnd, EditState &s, bool vertical, WORD code, int thumb) {
  const View v = MeasureNow(hwnd, s);
  if (vertical) ScrollView(hwnd, s, v, platform::ctl::ScrollTarget(code, s.scroll, 1, v.visible, v.LastTop(), thumb), s.hscroll);
  else ScrollView(hwnd, s, v, s.scroll, platform::ctl::ScrollTarget(code, s.hscroll, v.step, v.room, v.LastLeft(), thumb));
}

// Scrolls so that the caret shows: a single line by pixels, a multi-line
// view as FollowCaret does, its bars kept in step.
void KeepCaretVisible(HWND hwnd, HDC dc, EditState &s) {
  if (Multi(hwnd)) {
    const View v = Measure(hwnd, dc, s);
    FollowCaret(hwnd, dc, s, v);
    UpdateBars(hwnd, s, v);
    return;
  }
  RECT rc{};
  GetClientRect(hwnd, &rc);
  const Line line{0, static_cast<int>(s.text.size())};
  // The second pass measures again with the offset the first one set. In a client 100 wide, a
  // caret at 130 adds 32 to scroll and then sits at 98.
  for (int pass = 0; pass < 2; ++pass) {
    const int x = LineX(hwnd, dc, s, line, rc.right) + TextWidth(dc, Shown(s, 0, s.caret));
    if (x > rc.right - kMargin) s.scroll += x - (rc.right - kMargin);
    else if (x < kMargin && s.scroll > 0) s.scroll = std::max(0, s.scroll - (kMargin - x));
  }
}

int HitTest(HWND hwnd, EditState &s, int x, int y) {
  HGDIOBJ old;
  HDC dc = FontDC(hwnd, s, old);
  RECT rc{};
  GetClientRect(hwnd, &rc);
  const std::vector<Line> lines = Lines(hwnd, s.text);
  int index = 0;
  // Lines above or below the view can be hit too, so a drag past the edge moves the caret there
  // and the next paint scrolls after it.
  if (Multi(hwnd))
    index = std::clamp((y - kMargin) / LineHeight(dc).pitch + s.scroll, 0, static_cast<int>(lines.size()) - 1);
  const Line &line = lines[static_cast<size_t>(index)];
  const int x0 = LineX(hwnd, dc, s, line, rc.right);
  int pos = line.start;
  while (pos < line.end) {
    const int next = NextPos(s.text, pos);
    const int left = x0 + TextWidth(dc, Shown(s, line.start, pos));
    const int right = x0 + TextWidth(dc, Shown(s, line.start, next));
    // The nearer side of a character wins: for one from 20 to 30, x 24 stops before it and x 25
    // goes past it.
    if (x < (left + right) / 2) break;
    pos = next;
  }
  ReleaseFontDC(hwnd, dc, old);
  return pos;
}

void Paint(HWND hwnd, EditState &s) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  RECT rc{};
  GetClientRect(hwnd, &rc);
  const bool disabled = !IsWindowEnabled(hwnd);
  // The default colours go in before the parent is asked, so that any it sets in the dc stay in
  // force.
  SetTextColor(dc, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  HBRUSH brush = nullptr;
  if (HWND parent = GetParent(hwnd))
    brush = reinterpret_cast<HBRUSH>(SendMessageA(parent, disabled || ReadOnly(hwnd) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                                                  reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
  FillRect(dc, &rc, brush ? brush : GetSysColorBrush(disabled || ReadOnly(hwnd) ? COLOR_BTNFACE : COLOR_WINDOW));
  HGDIOBJ oldFont = s.font ? SelectObject(dc, s.font) : SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  // Measures with the font selected above, and has to run before scroll and hscroll are used for
  // the layout below.
  KeepCaretVisible(hwnd, dc, s);
  // A cell of 16 with a leading of 2 gives a pitch of 18 and an inset of 1; a single-line edit
  // leaves the leading out.
  const LineBox box = LineHeight(dc);
  const int h = box.cell;
  // Lines follow each other at the full height, the text centred in each.
  const int pitch = Multi(hwnd) ? box.pitch : h, inset = (pitch - h) / 2;
  const bool focused = GetFocus() == hwnd;
  const int selStart = std::min(s.anchor, s.caret), selEnd = std::max(s.anchor, s.caret);
  const bool showSel = selStart != selEnd && (focused || (Style(hwnd) & ES_NOHIDESEL));
  const std::vector<Line> lines = Lines(hwnd, s.text);
  const int top = Multi(hwnd) ? kMargin : std::max(0, (rc.bottom - h) / 2);
  for (size_t i = static_cast<size_t>(Multi(hwnd) ? s.scroll : 0); i < lines.size(); ++i) {
    const int y = top + (static_cast<int>(i) - (Multi(hwnd) ? s.scroll : 0)) * pitch + inset;
    if (y >= rc.bottom) break;
    const Line &line = lines[i];
    const int x0 = LineX(hwnd, dc, s, line, rc.right);
    const std::string shown = Shown(s, line.start, line.end);
    TextOutA(dc, x0, y, shown.c_str(), static_cast<int>(shown.size()));
    // The selection is cut to this line's range, and that part is painted again in highlight
    // colours over the plain text.
    const int a = std::max(selStart, line.start), b = std::min(selEnd, line.end);
    if (showSel && a < b) {
      const int left = x0 + TextWidth(dc, Shown(s, line.start, a));
      const std::string part = Shown(s, a, b);
      RECT sel{left, y, left + TextWidth(dc, part), y + h};
      FillRect(dc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
      const COLORREF oldColor = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      TextOutA(dc, left, y, part.c_str(), static_cast<int>(part.size()));
      SetTextColor(dc, oldColor);
    }
    if (focused && s.caret >= line.start && s.caret <= line.end && LineOf(lines, s.caret) == static_cast<int>(i)) {
      const int cx = x0 + TextWidth(dc, Shown(s, line.start, s.caret));
      // The caret is a strip one pixel wide within the painting, so each move of it needs a
      // repaint.
      RECT caret{cx, y, cx + 1, y + h};
      FillRect(dc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
  }
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

// --- keys ----------------------------------------------------------------

void MoveCaret(HWND hwnd, EditState &s, int pos, bool extend) {
  // Callers may pass any offset, as it is clamped and snapped here. Scrolling is left to the next
  // paint.
  s.caret = SnapPos(s.text, pos);
  if (!extend) s.anchor = s.caret;
  InvalidateRect(hwnd, nullptr, TRUE);
}

void KeyDown(HWND hwnd, EditState &s, WPARAM key) {
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool hasSel = s.anchor != s.caret;
  const std::vector<Line> lines = Lines(hwnd, s.text);
  const Line &line = lines[static_cast<size_t>(LineOf(lines, s.caret))];
  switch (key) {
    case VK_LEFT:
      // With a selection and no shift, the arrow drops the selection and goes to its left edge
      // instead of moving by a character.
      MoveCaret(hwnd, s, hasSel && !shift ? std::min(s.anchor, s.caret) : PrevPos(s.text, s.caret), shift);
      break;
    case VK_RIGHT:
      MoveCaret(hwnd, s, hasSel && !shift ? std::max(s.anchor, s.caret) : NextPos(s.text, s.caret), shift);
      break;
    case VK_HOME: MoveCaret(hwnd, s, line.start, shift); break;
    case VK_END: MoveCaret(hwnd, s, line.end, shift); break;
    case VK_DELETE:
      if (ReadOnly(hwnd)) break;
      if (shift) {
        Copy(s);
        ReplaceSel(hwnd, s, "");
        break;
      }
      // Stretches the empty selection over the next character for ReplaceSel to delete. At the end
      // of the text it stays empty and nothing is sent.
      if (!hasSel) s.caret = NextPos(s.text, s.caret);
      ReplaceSel(hwnd, s, "");
      break;
    case VK_INSERT:
      if (GetKeyState(VK_CONTROL) < 0) Copy(s);
      else if (shift) Paste(hwnd, s);
      break;
    default: break;
  }
}

// A double-byte character arrives as two messages of one byte each; the first waits in pendingLead
// until the second completes the pair.
void Char(HWND hwnd, EditState &s, unsigned char c) {
  const DWORD style = Style(hwnd);
  // Comes before the IsLead test, because a second byte may lie in the same range and would be
  // taken for the start of another pair.
  if (s.pendingLead) {
    const char pair[2] = {static_cast<char>(s.pendingLead), static_cast<char>(c)};
    s.pendingLead = 0;
    // By now the pair is used up, so a refused character leaves no byte behind for the next one.
    if (ReadOnly(hwnd) || (style & ES_NUMBER)) return;
    ReplaceSel(hwnd, s, std::string(pair, 2));
    return;
  }
  switch (c) {
    // Ctrl+A: the first call puts the anchor at 0, the second takes the caret to the end.
    case 1: MoveCaret(hwnd, s, 0, false), MoveCaret(hwnd, s, static_cast<int>(s.text.size()), true); return;
    case 3: Copy(s); return;
    case 22: Paste(hwnd, s); return;
    case 24:
      // A password edit leaves before the delete, as Copy would do nothing and the text would be
      // lost.
      if (ReadOnly(hwnd) || s.password) return;
      Copy(s);
      ReplaceSel(hwnd, s, "");
      return;
    case 8:
      if (ReadOnly(hwnd)) return;
      // Backspace stretches the empty selection back over one whole character, which may be two
      // bytes.
      if (s.anchor == s.caret) s.anchor = PrevPos(s.text, s.caret);
      ReplaceSel(hwnd, s, "");
      return;
    case '\r':
      if ((style & ES_MULTILINE) && !ReadOnly(hwnd)) ReplaceSel(hwnd, s, "\r\n");
      return;
    default: break;
  }
  if (c < 0x20) return;
  if (IsLead(c)) {
    s.pendingLead = c;
    return;
  }
  if (ReadOnly(hwnd)) return;
  if ((style & ES_NUMBER) && (c < '0' || c > '9')) {
    MessageBeep(0);
    return;
  }
  ReplaceSel(hwnd, s, std::string(1, static_cast<char>(c)));
}

int TextPos(const EditState &s, LPARAM v) {
  return v < 0 ? static_cast<int>(s.text.size()) : SnapPos(s.text, static_cast<int>(v));
}

}  // namespace

namespace platform {

LRESULT CALLBACK EditWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY || message == WM_NCDESTROY) {
    delete static_cast<EditState *>(RemovePropA(hwnd, kEditProp));
    // The value only has to be non-null. It makes State hand out the scratch state until
    // WM_NCDESTROY, where a new one would otherwise be allocated.
    if (message == WM_DESTROY) SetPropA(hwnd, kGoneProp, reinterpret_cast<HANDLE>(1));
    else RemovePropA(hwnd, kGoneProp);
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  if (message == WM_NCCREATE) return DefWindowProcA(hwnd, message, wParam, lParam);
  EditState &s = State(hwnd);
  switch (message) {
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      if (Multi(hwnd)) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_SETTEXT:
      s.text = lParam ? reinterpret_cast<const char *>(lParam) : "";
      // With a limit of 2, A followed by a double-byte character is cut to A.
      if (static_cast<int>(s.text.size()) > s.limit) s.text.resize(static_cast<size_t>(SnapPos(s.text, s.limit)));
      s.anchor = s.caret = 0;
      s.scroll = s.hscroll = 0;
      s.revealCaret = -1;
      // Text set by message counts as unmodified and sends EN_CHANGE without EN_UPDATE, so Changed
      // is not used here.
      s.modified = false;
      DefWindowProcA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s.text.c_str()));
      InvalidateRect(hwnd, nullptr, TRUE);
      Notify(hwnd, EN_CHANGE);
      return TRUE;
    case WM_SETFONT:
      s.font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s.font);
    case WM_ERASEBKGND: return 1;  // the paint fills the background
    case WM_PAINT: Paint(hwnd, s); return 0;
    case WM_SETFOCUS:
      InvalidateRect(hwnd, nullptr, TRUE);
      Notify(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // A lead byte typed before the focus was lost must not pair up with the first byte typed
      // afterwards.
      s.pendingLead = 0;
      InvalidateRect(hwnd, nullptr, TRUE);
      Notify(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (GetFocus() != hwnd) SetFocus(hwnd);
      MoveCaret(hwnd, s, HitTest(hwnd, s, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), (wParam & MK_SHIFT) != 0);
      // The capture keeps the moves of a drag coming when the mouse leaves the window.
      SetCapture(hwnd);
      s.capturing = true;
      return 0;
    case WM_MOUSEMOVE:
      if (s.capturing && GetCapture() == hwnd)
        MoveCaret(hwnd, s, HitTest(hwnd, s, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), true);
      return 0;
    case WM_LBUTTONUP:
      if (s.capturing) {
        s.capturing = false;
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED: s.capturing = false; return 0;
    case WM_KEYDOWN: KeyDown(hwnd, s, wParam); return 0;
    case WM_CHAR: Char(hwnd, s, static_cast<unsigned char>(wParam)); return 0;
    case WM_COPY: Copy(s); return 0;
    case WM_CUT:
      if (!ReadOnly(hwnd) && !s.password) {
        Copy(s);
        ReplaceSel(hwnd, s, "");
      }
      return 0;
    case WM_PASTE: Paste(hwnd, s); return 0;
    case WM_CLEAR:
      if (!ReadOnly(hwnd)) ReplaceSel(hwnd, s, "");
      return 0;
    case EM_GETSEL: {
      const DWORD start = static_cast<DWORD>(std::min(s.anchor, s.caret));
      const DWORD end = static_cast<DWORD>(std::max(s.anchor, s.caret));
      if (wParam) *reinterpret_cast<DWORD *>(wParam) = start;
      if (lParam) *reinterpret_cast<DWORD *>(lParam) = end;
      // The pointers receive the full offsets, but the result has only 16 bits for each, so 70000
      // comes back as 65535.
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(std::min<DWORD>(start, 0xFFFF)),
                                           static_cast<WORD>(std::min<DWORD>(end, 0xFFFF))));
    }
    case EM_SETSEL: {
      // Cut to int first, so that 0xFFFFFFFF also counts as -1.
      const auto start = static_cast<LPARAM>(static_cast<int>(wParam));
      if (start < 0) {  // -1 removes the selection and keeps the caret
        s.anchor = s.caret;
      } else {
        s.anchor = TextPos(s, start);
        // An end of -1 is the end of the text, so 0 and -1 select everything. The caret goes to
        // the given end, even one before the start.
        s.caret = TextPos(s, static_cast<int>(lParam));
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case EM_REPLACESEL: ReplaceSel(hwnd, s, lParam ? reinterpret_cast<const char *>(lParam) : ""); return 0;
    case EM_LIMITTEXT:
      // Zero asks for the highest limit. Text already longer than the new limit is left as it is.
      s.limit = wParam ? static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFE)) : 0x7FFFFFFE;
      return 0;
    case EM_GETLIMITTEXT: return s.limit;
    case EM_GETCARETINDEX: return s.caret;
    case EM_SETREADONLY: {
      const LONG style = GetWindowLongA(hwnd, GWL_STYLE);
      // The window style is the only record of this, and ReadOnly reads it on each call.
      SetWindowLongA(hwnd, GWL_STYLE, wParam ? (style | static_cast<LONG>(ES_READONLY)) : (style & ~static_cast<LONG>(ES_READONLY)));
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case EM_SETPASSWORDCHAR:
      s.password = static_cast<char>(wParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case EM_GETPASSWORDCHAR: return static_cast<unsigned char>(s.password);
    case EM_GETMODIFY: return s.modified;
    case EM_SETMODIFY: s.modified = wParam != 0; return 0;
    case EM_GETLINECOUNT: return static_cast<LRESULT>(Lines(hwnd, s.text).size());
    case EM_LINEINDEX: {
      const std::vector<Line> lines = Lines(hwnd, s.text);
      // An index of -1 asks for the caret's line, and one past the last line returns -1.
      const int index = static_cast<int>(wParam) < 0 ? LineOf(lines, s.caret) : static_cast<int>(wParam);
      return index < static_cast<int>(lines.size()) ? lines[static_cast<size_t>(index)].start : -1;
    }
    case EM_LINEFROMCHAR: {
      const std::vector<Line> lines = Lines(hwnd, s.text);
      return LineOf(lines, static_cast<int>(wParam) < 0 ? s.caret : TextPos(s, static_cast<LPARAM>(wParam)));
    }
    case WM_VSCROLL:
    case WM_HSCROLL:
      if (!Multi(hwnd)) break;
      BarScroll(hwnd, s, message == WM_VSCROLL, LOWORD(wParam), static_cast<int>(HIWORD(wParam)));
      return 0;
    case WM_MOUSEWHEEL:
      if (!Multi(hwnd)) break;
      // One notch is 120: a delta of -240 gives -2 * 3 = -6, which moves the view six lines down.
      // ScrollView keeps the result in range.
      ScrollView(hwnd, s, MeasureNow(hwnd, s), s.scroll - static_cast<short>(HIWORD(wParam)) / 120 * platform::ctl::kWheelLines,
                 s.hscroll);
      return 0;
    case EM_GETFIRSTVISIBLELINE: return Multi(hwnd) ? s.scroll : 0;
    case EM_LINESCROLL: {
      if (!Multi(hwnd)) return FALSE;
      const View v = MeasureNow(hwnd, s);
      // Counts are bounded before they are multiplied or added.
      const auto across = static_cast<int>(std::clamp<long long>(static_cast<int>(wParam), -0x100000, 0x100000));
      const auto down = static_cast<int>(std::clamp<LPARAM>(lParam, -0x10000000, 0x10000000));
      // wParam counts characters, turned into pixels by their average width, and lParam counts
      // lines.
      ScrollView(hwnd, s, v, s.scroll + down, s.hscroll + across * v.step);
      return TRUE;
    }
    case EM_SCROLLCARET:
      // No caret position equals -1, so the next paint of a multi-line edit scrolls to the caret
      // even if it has not moved.
      s.revealCaret = -1;
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case EM_EMPTYUNDOBUFFER: return 0;
    case EM_CANUNDO: return FALSE;
    default: break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

void RegisterStandardControls() {
  static const bool done = [] {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = EditWindowProc;
    wc.lpszClassName = WC_EDITA;
    RegisterClassA(&wc);
    // The same wc is filled again, so each class keeps CS_DBLCLKS, without which no
    // WM_LBUTTONDBLCLK would arrive. The drop list's class is registered by the first combo box
    // instead.
    wc.lpfnWndProc = ComboBoxWindowProc;
    wc.lpszClassName = WC_COMBOBOXA;
    RegisterClassA(&wc);
    wc.lpfnWndProc = UpDownWindowProc;
    wc.lpszClassName = UPDOWN_CLASSA;
    RegisterClassA(&wc);
    wc.lpfnWndProc = ListBoxWindowProc;
    wc.lpszClassName = WC_LISTBOXA;
    RegisterClassA(&wc);
    wc.lpfnWndProc = ScrollBarWindowProc;
    wc.lpszClassName = WC_SCROLLBARA;
    RegisterClassA(&wc);
    wc.lpfnWndProc = TrackBarWindowProc;
    wc.lpszClassName = TRACKBAR_CLASSA;
    RegisterClassA(&wc);
    return true;
  }();
  (void)done;
}

}  // namespace platform
