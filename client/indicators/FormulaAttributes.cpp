// Line attributes, colours and drawing commands of a formula.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "indicators/FormulaParser.h"
#include "foundation/ThemeSettings.h"

namespace formula_parser {

namespace {

// A word as written in the formula and the number stored for it in the variable's style.
struct LineStyle {
  const char *word;
  int32_t code;
};
// Compared in this order, so that the longer words win over their prefixes.
constexpr LineStyle kLineStyles[] = {
    {"KSTICK", 4},   {"BARSTICK", 5}, {"TOWERSTICK", 6}, {"VOLSTICK", 2},    {"COLORSTICK", 1},        {"CIRCLEDOT", 3},
    {"CROSSDOT", 10}, {"POINTDOT", 9}, {"STICK", 8},      {"POINTFIGURE", 7}, {"SSL_VEXOINTERNAL", 11},
};

// Components are kept apart here; ParseColour packs them with red in the lowest byte.
struct ColourWord {
  const char *word;
  uint8_t r, g, b;
};
// These are compared as whole words, so their order does not matter. Several names share one
// colour, such as GREEN and LIME.
constexpr ColourWord kColourWords[] = {
    {"RED", 255, 0, 0},       {"GREEN", 0, 255, 0},       {"MAROON", 128, 0, 0},   {"BLUE", 0, 0, 255},
    {"WHITE", 255, 255, 255}, {"PURPLE", 128, 0, 128},    {"GRAY", 128, 128, 128}, {"OLIVE", 128, 128, 0},
    {"MAGENTA", 255, 0, 255}, {"LIME", 0, 255, 0},        {"BROWN", 132, 0, 0},    {"FUCHSIA", 255, 0, 255},
    {"NAVY", 0, 0, 128},      {"YELLOW", 255, 255, 0},    {"LIRED", 255, 132, 132}, {"TEAL", 0, 128, 128},
    {"SILVER", 192, 192, 192}, {"LIGREEN", 132, 255, 0},  {"CYAN", 0, 255, 255},   {"AQUA", 0, 255, 255},
    {"LIBLUE", 0, 255, 255},
};

}  // namespace

struct DrawCommandName {
  const char *name;
  int32_t code;
};
constexpr DrawCommandName kDrawCommands[] = {
    {"DRAWTEXT", kDrawText},    {"DRAWICON", kDrawIcon},   {"DRAWBMP", kDrawBmp},         {"DRAWBKBMP", kDrawBkBmp},
    {"DRAWGBK", kDrawGbk},      {"DRAWNUMBER", kDrawNumber}, {"FILLRGN", kFillRgn},       {"STICKLINE", kStickLine},
    {"DRAWKLINE", kDrawKLine},  {"PARTLINE", kPartLine},   {"POLYLINE", kPolyLine},       {"DRAWBARLINE", kDrawBarLine},
    {"DRAWLINE", kDrawLine},    {"DRAWSL", kDrawSl},       {"VERTLINE", kVertLine},
};

// The name need not end with a zero, so the lengths are compared before the bytes. 0 means no such
// command, hence a command's code must not be 0.
int32_t DrawCommandCode(const char *text, size_t length) {
  for (const DrawCommandName &d : kDrawCommands)
    if (std::strlen(d.name) == length && std::memcmp(d.name, text, length) == 0) return d.code;
  return 0;
}

// Reads an unsigned decimal that must fill the whole word, and picks the message by what went
// wrong: no digit at the start, a wrong character or range, or too many digits. LINETHICK12 fails
// the range check because 12 is above 7. value and next are set on success only.
bool FormulaParser::ParseSmallNumber(size_t p, int low, int high, const NumberMessages &m, int &value, size_t &next) {
  if (!IsDigit(At(p)) || p >= n_) return Error(m.noDigit, p, 1);
  size_t e = p;
  while (!WordEnds(e)) {
    if (!IsDigit(At(e))) return Error(m.bad, e, 1);
    ++e;
  }
  // Ten digits fit easily into a long long, so the conversion below cannot overflow. Leading zeros
  // count towards the ten.
  if (e - p > 10) return Error(m.tooLong, p, e - p);
  const long long v = std::atoll(s_.substr(p, e - p).c_str());
  if (v < low || v > high) return Error(m.bad, p, e - p);
  value = static_cast<int>(v);
  next = e;
  return true;
}

// Tries the colour words, then a theme index, then six hex digits. theme stays -1 for a fixed
// colour; otherwise both theme and value hold the index, and the caller decides whether to store
// it or look it up.
bool FormulaParser::ParseColour(size_t p, int32_t &value, int &theme, size_t &next) {
  const size_t e = WordEnd(p);
  const std::string text = s_.substr(p, e - p);
  // An error marks at least one character, even where the word is empty.
  const size_t shown = std::max<size_t>(text.size(), 1);
  theme = -1;
  next = e;
  for (const ColourWord &w : kColourWords)
    if (text == w.word) {
      // The layout of a COLORREF: LIRED, 255, 132, 132, becomes 0x8484FF.
      value = w.r | (w.g << 8) | (w.b << 16);
      return true;
    }
  if (text.compare(0, 8, "SYSCOLOR") == 0) {
    const std::string digits = text.substr(8);
    // One digit or two, up to 63: SYSCOLOR7 and SYSCOLOR07 both mean 7, while SYSCOLOR64 is
    // refused. The limit also bounds the index that ParseDrawAttribute uses on ThemeColors.
    const bool ok = (digits.size() == 1 && IsDigit(digits[0])) ||
                    (digits.size() == 2 && IsDigit(digits[0]) && IsDigit(digits[1]) && std::atoi(digits.c_str()) <= 63);
    if (!ok) return Error("颜色值格式不正确。", p, shown);
    theme = std::atoi(digits.c_str());
    value = theme;
    return true;
  }
  if (text.size() == 6) {
    for (size_t i = 0; i < 6; ++i)
      if (!IsHex(static_cast<uint8_t>(text[i]))) return Error("颜色值格式不正确。", p + i, 1);
    // FF8000 gives blue 255, green 128 and red 0, so the text read as one hex number is already
    // the packed value.
    auto pair = [&](int i) { return HexValue(text[i]) * 16 + HexValue(text[i + 1]); };
    // Written blue, green, red.
    value = (pair(0) << 16) | (pair(2) << 8) | pair(4);
    return true;
  }
  return Error("颜色值格式不正确。", p, shown);
}

// After an attribute with a value: blanks, then ",", ";" or the end.
bool FormulaParser::EndOfAttribute(size_t p, size_t &next) {
  p = SkipBlanks(p);
  if (p < n_ && At(p) != ',' && At(p) != ';') return Error("语法错误。", p, 1);
  // next stays on the separator and not behind it, because the callers' loops look at it to see
  // whether another attribute follows.
  next = p;
  return true;
}

// Reads one attribute of a variable, starting behind the comma. The style words are tried first,
// then the attributes with a value; whatever matches none of them is an error that marks the whole
// word.
bool FormulaParser::ParseLineAttribute(size_t p, CVxIndexVariable &var, size_t &next) {
  p = SkipBlanks(p);
  for (const LineStyle &style : kLineStyles) {
    if (!StartsWith(p, style.word)) continue;
    const size_t q = p + std::strlen(style.word);
    // A style word must be followed directly by the separator; unlike after a value, no blanks are
    // skipped here.
    if (q < n_ && At(q) != ',' && At(q) != ';') return Error("语法错误。", q, 1);
    var.style = style.code;
    next = q;
    return true;
  }
  size_t q = 0;
  int v = 0;
  if (StartsWith(p, "PRECIS")) {
    if (!ParseSmallNumber(p + 6, 0, 6,
                          {"语法错误。", "此处需要十进制整数，取值范围 0 - 6 。", "数值太长。此处取值范围为 0 - 6 。"}, v, q))
      return false;
    var.precision = v;
    return EndOfAttribute(q, next);
  }
  if (StartsWith(p, "LINETHICK")) {
    if (!ParseSmallNumber(p + 9, 0, 7, kThicknessMessages, v, q)) return false;
    var.thickness = static_cast<uint32_t>(v);
    return EndOfAttribute(q, next);
  }
  if (StartsWith(p, "COLOR")) {
    int32_t value = 0;
    int theme = -1;
    if (!ParseColour(p + 5, value, theme, q)) return false;
    var.color = static_cast<COLORREF>(value);
    // With a theme colour the field holds an index and no colour; the second flag is what tells
    // the two apart.
    var.flags |= kVarOwnColour;
    if (theme >= 0) var.flags |= kVarThemeColour;
    return EndOfAttribute(q, next);
  }
  return Error("控制符不可识别或不可在此使用。", p, std::max<size_t>(WordEnd(p) - p, 1));
}

// Unlike ParseLineAttribute this expects p to be past the blanks already. Alignment and colour are
// open to all commands, the others depend on the command; one that does not fit falls through to
// the error at the end.
bool FormulaParser::ParseDrawAttribute(size_t p, CVxIndexDraw &draw, size_t &next) {
  const int32_t cmd = draw.command;
  size_t q = 0;
  int v = 0;
  if (StartsWith(p, "ALIGN")) {
    if (!ParseSmallNumber(p + 5, 0, 2,
                          {"语法错误。", "此处需要十进制整数，取值范围 0 - 2 。", "数值太长。此处取值范围为 0 - 2 。"}, v, q))
      return false;
    draw.align = static_cast<uint16_t>(v);
    return EndOfAttribute(q, next);
  }
  if (StartsWith(p, "VALIGN")) {
    if (!ParseSmallNumber(p + 6, 0, 3,
                          {"语法错误。", "此处需要十进制整数，取值范围 0 - 3 。", "数值太长。此处取值范围为 0 - 3 。"}, v, q))
      return false;
    draw.valign = static_cast<uint16_t>(v);
    return EndOfAttribute(q, next);
  }
  if (StartsWith(p, "COLOR")) {
    int32_t value = 0;
    int theme = -1;
    if (!ParseColour(p + 5, value, theme, q)) return false;
    // A command keeps the theme colour's value of the moment.
    draw.colour = theme >= 0 ? static_cast<int32_t>(ThemeColors[theme]) : value;
    return EndOfAttribute(q, next);
  }
  const bool lineCommand =
      cmd == kPartLine || cmd == kPolyLine || cmd == kDrawLine || cmd == kDrawSl || cmd == kVertLine;
  if (lineCommand && StartsWith(p, "LINETHICK")) {
    if (!ParseSmallNumber(p + 9, 0, 7, kThicknessMessages, v, q)) return false;
    draw.thickness = static_cast<uint8_t>(v);
    return EndOfAttribute(q, next);
  }
  if ((cmd == kDrawText || cmd == kDrawNumber) && StartsWith(p, "FONTSIZE")) {
    if (!ParseSmallNumber(p + 8, 8, 72,
                          {"语法错误。此处需要十进制整数，取值范围 8 - 72 。", "此处需要十进制整数，取值范围 8 - 72 。",
                           "数值太长。此处取值范围为 8 - 72 。"},
                          v, q))
      return false;
    draw.fontSize = static_cast<uint8_t>(v);
    return EndOfAttribute(q, next);
  }
  // PARTLINE alone takes a dot style, with the same codes as in kLineStyles.
  if (cmd == kPartLine) {
    for (const LineStyle &dot : {LineStyle{"CIRCLEDOT", 3}, LineStyle{"CROSSDOT", 10}, LineStyle{"POINTDOT", 9}}) {
      if (!StartsWith(p, dot.word)) continue;
      q = p + std::strlen(dot.word);
      if (q < n_ && At(q) != ',' && At(q) != ';') return Error("语法错误。", q, 1);
      draw.dotStyle = static_cast<uint8_t>(dot.code);
      next = q;
      return true;
    }
  }
  return Error("控制符不可识别或不可在此使用。", p, std::max<size_t>(WordEnd(p) - p, 1));
}

// Parses a whole drawing statement: name, arguments in parentheses, attributes. The command is
// built aside and joins ix_.draws only at the end, so a failed one is never added.
bool FormulaParser::ParseDrawCommand(size_t p, size_t &after) {
  const size_t e = NameEnd(p);
  auto draw = std::make_shared<CVxIndexDraw>();
  draw->command = DrawCommandCode(s_.data() + p, e - p);
  if (!draw->command) return Error("内部错误。", e, 1);
  const int32_t cmd = draw->command;
  // What follows "(": a condition or not, the expressions, then a closing text,
  // picture or icon number.
  enum Tail { kNone, kText, kPicture, kIcon };
  // The defaults fit PARTLINE and POLYLINE, a condition and one expression; the switch names only
  // what differs.
  bool condition = true;
  int expressions = 1;
  Tail tail = kNone;
  switch (cmd) {
    case kDrawText: tail = kText; break;
    case kDrawIcon: tail = kIcon; break;
    case kDrawBmp: tail = kPicture; break;
    case kDrawBkBmp: expressions = 0; tail = kPicture; break;
    case kDrawGbk:
    case kDrawNumber: expressions = 3; break;
    case kFillRgn: expressions = 2; break;
    case kStickLine:
    case kDrawLine:
    case kDrawSl: expressions = 4; break;
    case kDrawKLine:
    case kDrawBarLine: condition = false; expressions = 4; break;
    case kVertLine: expressions = 0; break;
    default: break;  // PARTLINE, POLYLINE: cond, a1
  }
  // DRAWTEXT has 1 + 1 + 1 = 3 slots, DRAWKLINE 0 + 4 + 0 = 4 and VERTLINE just its condition, 1.
  const int slots = (condition ? 1 : 0) + expressions + (tail != kNone ? 1 : 0);
  size_t q = SkipBlanks(e);
  if (At(q) != '(' || q >= n_) return Error("语法错误。", q, 1);
  q = q + 1;
  // Shared by all the expressions of the command: one that needs a full recalculation marks the
  // whole command.
  bool fullRecalc = false;
  int argIndex = 0;
  for (int slot = 0; slot < slots; ++slot) {
    q = SkipBlanks(q);
    const bool isTail = tail != kNone && slot == slots - 1;
    if (!isTail) {
      if (q >= n_ || At(q) == ',' || At(q) == ';' || At(q) == ')') return Error("语法错误。", q, 1);
      auto expr = std::make_shared<CVxIndexExpression>();
      size_t end = 0, lastEnd = 0;
      if (!ParseExpression(q, *expr, fullRecalc, end, lastEnd)) return false;
      if (expr->tokens.empty()) return Error("语法错误。", q, 1);
      // The condition has a field of its own, so the first expression after it is args[0]. Without
      // a condition slot 0 goes to args[0].
      if (condition && slot == 0)
        draw->condition = expr;
      else
        draw->args[argIndex++] = expr;
      // ParseExpression stops at the comma or parenthesis without consuming it, so the separator
      // is checked below.
      q = SkipBlanks(end);
    } else if (tail == kIcon) {
      size_t r = q;
      while (!WordEnds(r) && At(r) != ')') {
        if (!IsDigit(At(r))) return Error("此处需要十进制整数，取值范围 1 - 14 。", r, 1);
        ++r;
      }
      if (r - q > 10) return Error("数值太长。此处取值范围为 1 - 14 。", q, r - q);
      const long long icon = std::atoll(s_.substr(q, r - q).c_str());
      // This also catches a missing number: no digits convert to 0, which is below 1.
      if (icon < 1 || icon > 14) return Error("此处需要十进制整数，取值范围 1 - 14 。", q, std::max<size_t>(r - q, 1));
      const int32_t number = static_cast<int32_t>(icon);
      // The number is stored as four raw bytes in the text buffer, not as digits, and has to be
      // read back the same way.
      std::memcpy(draw->text, &number, sizeof number);
      q = SkipBlanks(r);
    } else {
      if (At(q) != '\'' || q >= n_) return Error("此处应使用字符串。", q, 1);
      // There is no escape for a quote, so the next one ends the text; commas and semicolons
      // inside are plain text.
      const size_t close = s_.find('\'', q + 1);
      if (close == std::string::npos) return Error("表达式意外结束。", n_, 0);
      const size_t len = close - q - 1;
      if (len == 0) return Error(tail == kText ? "文字不能为空。" : "图片路径不能为空。", q, 2);
      if (len > 256)
        return Error(tail == kText ? "文字长度不能超过256（128个汉字）。" : "图片路径长度不能超过 256。", q + 1, len);
      std::memcpy(draw->text, s_.data() + q + 1, len);
      q = SkipBlanks(close + 1);
    }
    // A comma must lead to another argument. A parenthesis that closes too early gets the message
    // about missing arguments; after the last slot the check below the loop takes over.
    if (slot < slots - 1) {
      if (At(q) == ',' && q < n_) {
        q = SkipBlanks(q + 1);
        if (q >= n_ || At(q) == ',' || At(q) == ';' || At(q) == ')') return Error("语法错误。", q, 1);
        continue;
      }
      if (At(q) == ')' && q < n_) return Error("函数缺少参数。", q, 1);
      return Error("语法错误。", q, 1);
    }
  }
  if (At(q) != ')' || q >= n_) return Error("语法错误。", q, 1);
  q = SkipBlanks(q + 1);
  while (q < n_ && At(q) != ';') {
    if (At(q) != ',') return Error("语法错误。", q, 1);
    // The start is computed from q before the call overwrites q with the position of the next
    // separator.
    if (!ParseDrawAttribute(SkipBlanks(q + 1), *draw, q)) return false;
  }
  // POLYLINE and DRAWLINE are marked whatever functions they use.
  if (fullRecalc || cmd == kPolyLine || cmd == kDrawLine) draw->flags |= kIndexAlwaysFull;
  ix_.draws.push_back(std::move(draw));
  after = q < n_ ? q + 1 : n_;
  return true;
}

}  // namespace formula_parser
