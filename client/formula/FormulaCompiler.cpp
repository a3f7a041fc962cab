/*
 * Compiles the text of an indicator formula into a CVxIndex: variables with postfix expressions,
 * drawing commands and reference lines. CompileFormula upper-cases the text, then has one
 * FormulaParser take it statement by statement, each call returning where the next one starts.
 * ParseStatement sends a statement to the reference-line, drawing or expression parser, and
 * ParseExpression and ParseCall call each other for nested functions. Statements see only the
 * variables compiled before them, so their order matters. The first error stops the work, is kept
 * with its position and length, and leaves the rest of the index cleared.
 */
#include "formula/FormulaCompiler.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "formula/VxIndexExpression.h"
#include "foundation/ThemeSettings.h"
#include "marketdata/StockLookup.h"

CVxIndexExpression::~CVxIndexExpression() = default;
CVxIndexFunction::~CVxIndexFunction() = default;

// Walks the linked list that ParseCall builds, so the cost grows with the number of arguments; a
// call without arguments has a null list and gives 0.
int CVxIndexFunction::ArgCount() const {
  int n = 0;
  for (const CVxIndexFunctionParam *a = args.get(); a; a = a->next.get()) ++n;
  return n;
}

namespace {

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

// Needs no terminator, since the length must match before the bytes are compared: DRAWLINE is not
// taken for the start of a longer name. The result 0 means "not a command", so no command may have
// the code 0.
int32_t DrawCommandCode(const char *text, size_t length) {
  for (const DrawCommandName &d : kDrawCommands)
    if (std::strlen(d.name) == length && std::memcmp(d.name, text, length) == 0) return d.code;
  return 0;
}

struct LineStyle {
  const char *word;
  int32_t code;
};
// Compared in this order, so that the longer words win over their prefixes.
constexpr LineStyle kLineStyles[] = {
    {"KSTICK", 4},   {"BARSTICK", 5}, {"TOWERSTICK", 6}, {"VOLSTICK", 2},    {"COLORSTICK", 1},        {"CIRCLEDOT", 3},
    {"CROSSDOT", 10}, {"POINTDOT", 9}, {"STICK", 8},      {"POINTFIGURE", 7}, {"SSL_VEXOINTERNAL", 11},
};

struct ColourWord {
  const char *word;
  uint8_t r, g, b;
};
// Compared as whole words, so the order is free and several words may share one colour.
// ParseColour packs them with red in the low byte: LIRED (255, 132, 132) becomes 0x8484FF.
constexpr ColourWord kColourWords[] = {
    {"RED", 255, 0, 0},       {"GREEN", 0, 255, 0},       {"MAROON", 128, 0, 0},   {"BLUE", 0, 0, 255},
    {"WHITE", 255, 255, 255}, {"PURPLE", 128, 0, 128},    {"GRAY", 128, 128, 128}, {"OLIVE", 128, 128, 0},
    {"MAGENTA", 255, 0, 255}, {"LIME", 0, 255, 0},        {"BROWN", 132, 0, 0},    {"FUCHSIA", 255, 0, 255},
    {"NAVY", 0, 0, 128},      {"YELLOW", 255, 255, 0},    {"LIRED", 255, 132, 132}, {"TEAL", 0, 128, 128},
    {"SILVER", 192, 192, 192}, {"LIGREEN", 132, 255, 0},  {"CYAN", 0, 255, 255},   {"AQUA", 0, 255, 255},
    {"LIBLUE", 0, 255, 255},
};

bool IsBlank(uint8_t c) { return (c >= 1 && c <= 32) || c == 127 || c == 255; }
// The lead byte of a double-byte character. Together with IsTrail it keeps such characters whole
// in names, because a trail byte may have the same value as an ASCII letter.
bool IsLead(uint8_t c) { return c >= 0x81 && c != 0xFF; }
bool IsTrail(uint8_t c) { return c >= 0x40 && c != 0x7F && c != 0xFF; }
// Upper case only: CompileFormula has already raised the letters, and a lower-case one would be
// refused as a wrong character.
bool IsLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
bool IsHex(uint8_t c) { return IsDigit(c) || (c >= 'A' && c <= 'F'); }
// Expects a byte that passed IsHex; 'C' gives 12.
int HexValue(uint8_t c) { return IsDigit(c) ? c - '0' : c - 'A' + 10; }

// Operator levels, tightest highest.
int Level(uint8_t op) {
  switch (op) {
    case kOpMul:
    case kOpDiv:
      return 5;
    case kOpAdd:
    case kOpSub:
      return 4;
    case kOpLess:
    case kOpGreater:
    case kOpLessEqual:
    case kOpGreaterEqual:
      return 3;
    case kOpEqual:
    case kOpNotEqual:
      return 2;
    // AND binds tighter than OR, which falls to the default: A OR B AND C becomes A B C AND OR.
    case kOpAnd:
      return 1;
    default:
      return 0;
  }
}

// Calls nested deeper than this are refused rather than run the stack out.
constexpr int kMaxCallDepth = 256;

// Parses statements straight into the CVxIndex it is given. The Parse methods take a start
// position and return true with the position after what they read, or false once Error() has
// filled in the index's error.
class FormulaParser {
 public:
  FormulaParser(CVxIndex &index, const std::string &text, bool skipCheck)
      : ix_(index), s_(text), n_(text.size()), skipCheck_(skipCheck) {}

  // Comments in braces count as blanks, and one that is never closed runs to the end of the text.
  // Returns n_ when nothing else is left.
  size_t SkipBlanks(size_t p) const {
    while (p < n_) {
      if (IsBlank(At(p))) {
        ++p;
      } else if (s_[p] == '{') {
        const size_t close = s_.find('}', p + 1);
        p = close == std::string::npos ? n_ : close + 1;
      } else {
        break;
      }
    }
    return p;
  }

  bool ParseStatement(size_t p, size_t &after);

 private:
  // What came before a plus or minus, which decides whether it may be a sign: after None, Open,
  // Compare or AndOr it may, after Other it may not.
  enum class Prev { None, Open, Compare, AndOr, Other };

  // Gives 0 past the end, so looking one byte ahead needs no separate bounds check.
  uint8_t At(size_t p) const { return p < n_ ? static_cast<uint8_t>(s_[p]) : 0; }
  bool StartsWith(size_t p, const char *word) const {
    const size_t len = std::strlen(word);
    return p + len <= n_ && s_.compare(p, len, word) == 0;
  }
  bool NameStart(size_t p) const { return IsLetter(At(p)) || (IsLead(At(p)) && IsTrail(At(p + 1))); }
  // Digits are allowed here but not in NameStart, so MA5 is one name while 5MA starts as a number.
  size_t NameEnd(size_t p) const {
    while (p < n_) {
      if (IsLetter(At(p)) || IsDigit(At(p))) {
        ++p;
      } else if (IsLead(At(p)) && IsTrail(At(p + 1))) {
        p += 2;
      } else {
        break;
      }
    }
    return p;
  }
  // The end of a word or number of an attribute: a blank, ",", ";", a
  // comment or the end.
  bool WordEnds(size_t p) const {
    const uint8_t c = At(p);
    return p >= n_ || IsBlank(c) || c == ',' || c == ';' || c == '{';
  }
  size_t WordEnd(size_t p) const {
    while (!WordEnds(p)) ++p;
    return p;
  }

  // Always returns false, so that callers can report and leave in one statement. The marked range
  // is cut to the text: in a text of 10 bytes, position 8 with length 5 is stored with length 2,
  // and a position at the end gets length 0.
  bool Error(const char *message, size_t position, size_t length) {
    if (position > n_) position = n_;
    if (position >= n_) length = 0;
    if (position + length > n_) length = n_ - position;
    ix_.error.message = message;
    ix_.error.position = static_cast<int>(position);
    ix_.error.length = static_cast<int>(length);
    return false;
  }

  // Ignores case and refuses a name that would fill the whole field, so a cut-off parameter name
  // cannot match a longer word. Returns -1 if there is none.
  int ParamIndex(const std::string &name) const {
    for (int i = 0; i < ix_.paramCount && i < kIndexMaxParams; ++i)
      if (strncasecmp(ix_.params[i].name, name.c_str(), sizeof ix_.params[i].name) == 0 &&
          name.size() < sizeof ix_.params[i].name)
        return i;
    return -1;
  }
  // Finds only variables already pushed to the index. The statement being parsed is not among
  // them; its own name is handled through statementName_.
  int VariableIndex(const std::string &name) const {
    if (name.empty()) return -1;
    for (size_t i = 0; i < ix_.vars.size(); ++i)
      if (ix_.vars[i].name[0] && strcasecmp(ix_.vars[i].name, name.c_str()) == 0) return static_cast<int>(i);
    return -1;
  }

  bool ParseExpression(size_t p, CVxIndexExpression &target, bool &fullRecalc, size_t &end, size_t &lastEnd);
  bool ParseCall(size_t namePos, size_t nameEnd, size_t open, const IndexFunctionEntry &entry,
                 CVxIndexExpressionFunction &node, bool &fullRecalc, size_t &after);
  bool ParseReference(size_t p, CVxIndexRefother &node, size_t &after);
  bool ParseRefLines(size_t namePos, size_t p, size_t &after);
  bool ParseLineAttribute(size_t p, CVxIndexVariable &var, size_t &next);
  bool ParseDrawCommand(size_t p, size_t &after);
  bool ParseDrawAttribute(size_t p, CVxIndexDraw &draw, size_t &next);
  bool ParseColour(size_t p, int32_t &value, int &theme, size_t &next);
  // The messages for a missing first digit, for a wrong character or a value out of range, and for
  // more than ten digits.
  struct NumberMessages {
    const char *noDigit, *bad, *tooLong;
  };
  bool ParseSmallNumber(size_t p, int low, int high, const NumberMessages &m, int &value, size_t &next);
  bool EndOfAttribute(size_t p, size_t &next);

  CVxIndex &ix_;
  // A reference, with its length taken once in n_: the string must outlive the parser and keep its
  // length while parsing runs.
  const std::string &s_;
  const size_t n_;
  const bool skipCheck_;
  std::string statementName_;  // the name a statement may use for itself
  int callDepth_ = 0;
};

// Turns infix text into postfix tokens in target, holding operators back on a stack until their
// right operand is out. It stops at ",", ";" or a ")" it did not open and leaves that character to
// the caller. An empty expression succeeds with no tokens, so callers check for that. end is where
// it stopped; lastEnd is the end of the last token, without trailing blanks.
bool FormulaParser::ParseExpression(size_t p, CVxIndexExpression &target, bool &fullRecalc, size_t &end,
                                    size_t &lastEnd) {
  std::vector<uint8_t> ops;  // 0: an open parenthesis
  bool operandSeen = false, operatorWaiting = false;
  int depth = 0;
  int tokenCount = 0;
  Prev prev = Prev::None;
  lastEnd = p;
  auto output = [&](const CVxIndexToken &t) { target.tokens.push_back(t); };
  // Operators of the same or a higher level go out first, which makes equal levels group from the
  // left: A-B-C becomes A B - C -. In A+B*C the plus stays on the stack, giving A B C * +. The 0
  // of an open parenthesis stops the loop.
  auto pushOperator = [&](uint8_t op) {
    while (!ops.empty() && ops.back() != 0 && Level(ops.back()) >= Level(op)) {
      CVxIndexToken t;
      t.op = ops.back();
      output(t);
      ops.pop_back();
    }
    ops.push_back(op);
  };
  auto operand = [&](size_t e) {
    operandSeen = true;
    operatorWaiting = false;
    prev = Prev::Other;
    ++tokenCount;
    lastEnd = e;
  };
  for (;;) {
    p = SkipBlanks(p);
    const uint8_t c = At(p);
    if (p >= n_ || c == ',' || c == ';') break;
    // Exactly one of these two is true at each step. An open parenthesis changes neither flag, so
    // an operand is still expected after it.
    const bool operandExpected = !operandSeen || operatorWaiting;
    const bool operatorMay = operandSeen && !operatorWaiting;
    if (c == ')') {
      // Not ours: this closes the call or drawing command around the expression.
      if (depth == 0) break;
      // An empty pair or one closing after an operator would leave the
      // postfix short of an operand.
      if (operandExpected) return Error("语法错误。", p, 1);
      while (!ops.empty() && ops.back() != 0) {
        CVxIndexToken t;
        t.op = ops.back();
        output(t);
        ops.pop_back();
      }
      // Removes the 0 that marked the opening parenthesis; the parentheses themselves leave no
      // token behind.
      if (!ops.empty()) ops.pop_back();
      --depth;
      ++p;
      prev = Prev::Other;
      ++tokenCount;
      lastEnd = p;
      continue;
    }
    if (c == '(') {
      // After an operand it would leave two operands side by side.
      if (!operandExpected) return Error("语法错误。", p, 1);
      ops.push_back(0);
      ++depth;
      ++p;
      prev = Prev::Open;
      ++tokenCount;
      lastEnd = p;
      continue;
    }
    if (IsLetter(c) || IsLead(c)) {
      if (IsLead(c) && !IsTrail(At(p + 1))) return Error("错误字符。", p, 1);
      const size_t e = NameEnd(p);
      const std::string name = s_.substr(p, e - p);
      // Tested before the name lookups, so AND and OR act as operators here even if something else
      // bears that name.
      if (name == "AND" || name == "OR") {
        if (!operatorMay) return Error("语法错误。", p, name.size());
        pushOperator(name == "AND" ? kOpAnd : kOpOr);
        operatorWaiting = true;
        prev = Prev::AndOr;
        ++tokenCount;
        p = lastEnd = e;
        continue;
      }
      const size_t q = SkipBlanks(e);
      IndexFunctionEntry entry{};
      // Blanks and comments may stand between a name and its parenthesis. With one, the name must
      // be a function, and a variable or parameter of the same name makes it an error instead of a
      // silent choice.
      if (At(q) == '(' && q < n_) {
        if (!FindIndexFunctionN(name.data(), name.size(), entry)) {
          if (IsDrawCommandName(name.data(), name.size()))
            return Error("绘图函数应单独使用，且不能有名称。", p, name.size());
          return Error("不支持此函数。", p, name.size());
        }
        if (VariableIndex(name) >= 0)
          return Error("由于已定义了同名的变量，此函数不再可用。请更改同名变量的名称。", p, name.size());
        if (ParamIndex(name) >= 0)
          return Error("由于已定义了同名的参数，此函数不再可用。请更改同名参数的名称。", p, name.size());
        if (!operandExpected) return Error("语法错误。", p, 1);
        auto node = std::make_unique<CVxIndexExpressionFunction>();
        size_t after = 0;
        if (!ParseCall(p, e, q, entry, *node, fullRecalc, after)) return false;
        target.functions.push_back(std::move(node));
        CVxIndexToken t;
        t.kind = kTokenFunction;
        // The token holds only a position in target.functions, so entries there must not be
        // reordered or removed afterwards.
        t.index = static_cast<int32_t>(target.functions.size() - 1);
        output(t);
        operand(after);
        p = after;
        continue;
      }
      CVxIndexToken t;
      int i = -1;
      // The order decides what a shared name means: parameter, then variable, then a function that
      // can do without arguments, and last the statement's own name. Longer names skip the first
      // two lookups, since 15 bytes is the limit for variables.
      if (name.size() <= 15 && (i = ParamIndex(name)) >= 0) {
        t.kind = kTokenParam;
        t.index = i;
      } else if (name.size() <= 15 && (i = VariableIndex(name)) >= 0) {
        t.kind = kTokenVariable;
        t.index = i;
      } else if (FindIndexFunctionN(name.data(), name.size(), entry) && entry.minArgs == 0) {
        auto node = std::make_unique<CVxIndexExpressionFunction>();
        std::memcpy(node->name, entry.name, sizeof entry.name);
        node->function = entry.function;
        target.functions.push_back(std::move(node));
        t.kind = kTokenFunction;
        t.index = static_cast<int32_t>(target.functions.size() - 1);
      } else if (!statementName_.empty() && name == statementName_) {
        t.kind = kTokenVariable;
        // The variable has no index yet, because it is pushed only when its statement is complete;
        // -1 stands for the statement's own value.
        t.index = -1;
      } else {
        return Error("变量未定义。", p, name.size());
      }
      if (!operandExpected) return Error("语法错误。", p, 1);
      output(t);
      operand(e);
      p = e;
      continue;
    }
    if (IsDigit(c) || c == '.') {
      if (c == '.' && !IsDigit(At(p + 1))) return Error("语法错误。", p, 1);
      size_t e = p;
      bool point = false;
      while (IsDigit(At(e)) || At(e) == '.') {
        if (At(e) == '.') {
          if (point) return Error("语法错误，数值格式不正确。", e, 1);
          point = true;
        }
        ++e;
      }
      if (e - p >= 32) return Error("数值太长。", p, e - p);
      if (c == '.') {
        if (operatorMay) return Error("语法错误。", p, 1);
        if (operatorWaiting) return Error("运算符使用有误。", p, 1);
      } else if (!operandExpected) {
        return Error("语法错误。", p, 1);
      }
      CVxIndexToken t;
      t.kind = kTokenNumber;
      // The leading 0 turns ".5" into "0.5" and leaves other numbers as they are: "12.5" is read
      // as "012.5". Exponents are not collected above, so they never get here.
      t.number = std::strtod(("0" + s_.substr(p, e - p)).c_str(), nullptr);
      output(t);
      operand(e);
      p = e;
      continue;
    }
    if (c == '\'') {
      // A plain byte search works with double-byte text, because the quote's value lies below the
      // range of trail bytes.
      const size_t close = s_.find('\'', p + 1);
      if (close == std::string::npos) return Error("缺少对应的 ' 。", p, 1);
      // A quoted string must be the first token of its expression; not even a parenthesis or a
      // sign may precede it.
      if (tokenCount > 0) return Error("语法错误。", p, 1);
      CVxIndexToken t;
      t.kind = kTokenString;
      // Longer strings are cut to kStringConstantMax bytes without an error.
      std::memcpy(t.text, s_.data() + p + 1, std::min<size_t>(close - p - 1, kStringConstantMax));
      output(t);
      operand(close + 1);
      p = close + 1;
      continue;
    }
    if (c == '"') {
      if (tokenCount > 0) return Error("语法错误。", p, 1);
      auto node = std::make_unique<CVxIndexRefother>();
      size_t after = 0;
      if (!ParseReference(p, *node, after)) return false;
      target.references.push_back(std::move(node));
      CVxIndexToken t;
      t.kind = kTokenReference;
      t.index = static_cast<int32_t>(target.references.size() - 1);
      output(t);
      operand(after);
      p = after;
      continue;
    }
    uint8_t op = 0;
    size_t len = 1;
    switch (c) {
      case '<':
        op = At(p + 1) == '>' ? kOpNotEqual : At(p + 1) == '=' ? kOpLessEqual : kOpLess;
        len = op == kOpLess ? 1 : 2;
        break;
      case '>':
        op = At(p + 1) == '=' ? kOpGreaterEqual : kOpGreater;
        len = op == kOpGreater ? 1 : 2;
        break;
      case '=':
        op = kOpEqual;
        break;
      case '*':
        op = kOpMul;
        break;
      case '/':
        op = kOpDiv;
        break;
      case '+':
        op = kOpAdd;
        break;
      case '-':
        op = kOpSub;
        break;
      default:
        return Error("错误字符。", p, 1);
    }
    // A sign is accepted at the start, after "(", after a comparison and after AND or OR, if an
    // operand follows. -A*B becomes 0 A B * -, and A>-B becomes A 0 B - >. After an arithmetic
    // operator, as in A*-B, it falls through to the syntax error below.
    if (op == kOpAdd || op == kOpSub) {
      const size_t q = SkipBlanks(p + 1);
      const uint8_t d = At(q);
      const bool startsOperand = q < n_ && (IsLetter(d) || IsDigit(d) || d == '(' || (IsLead(d) && IsTrail(At(q + 1))) ||
                                            (d == '.' && IsDigit(At(q + 1))));
      const bool afterStart = prev == Prev::None || prev == Prev::Open || prev == Prev::Compare || prev == Prev::AndOr;
      if (startsOperand && afterStart) {
        // 0 - X; a unary plus gives nothing.
        if (op == kOpSub) {
          CVxIndexToken zero;
          zero.kind = kTokenNumber;
          output(zero);
          pushOperator(kOpSub);
        }
        operatorWaiting = true;
        prev = Prev::Other;
        ++tokenCount;
        p = lastEnd = p + 1;
        continue;
      }
    }
    if (!operatorMay) return Error("语法错误。", p, len);
    pushOperator(op);
    operatorWaiting = true;
    // Levels 2 and 3 are the comparisons, the only operators of this branch after which a sign may
    // stand.
    prev = Level(op) == 3 || Level(op) == 2 ? Prev::Compare : Prev::Other;
    ++tokenCount;
    p = lastEnd = p + len;
  }
  end = p;
  // The end came while an operator still lacked its right operand, as in "A+".
  if (operatorWaiting) return Error("表达式意外结束。", p, 0);
  if (depth > 0) return Error("括号不匹配。", p, 0);
  // No 0 can be left on the stack here, since the depth check has passed; what remains are
  // operators, innermost last.
  while (!ops.empty()) {
    CVxIndexToken t;
    t.op = ops.back();
    output(t);
    ops.pop_back();
  }
  return true;
}

// Parses the arguments from just behind the parenthesis at open and fills node. The number of
// arguments is checked against the table entry: too few is reported at the function's name, too
// many at the first argument beyond the limit.
bool FormulaParser::ParseCall(size_t namePos, size_t nameEnd, size_t open, const IndexFunctionEntry &entry,
                              CVxIndexExpressionFunction &node, bool &fullRecalc, size_t &after) {
  const size_t nameLen = nameEnd - namePos;
  // Only calls recurse, through ParseExpression and back; plain parentheses just grow a vector
  // there and need no limit.
  if (++callDepth_ > kMaxCallDepth) return Error("内存不足。", namePos, nameLen);
  struct DepthGuard {
    int &depth;
    ~DepthGuard() { --depth; }
  } guard{callDepth_};
  std::memcpy(node.name, entry.name, sizeof entry.name);
  node.function = entry.function;
  // Points at the empty link where the next argument goes, which keeps the list in written order
  // without walking it.
  std::unique_ptr<CVxIndexFunctionParam> *tail = &node.args;
  int count = 0;
  size_t p = open + 1;
  for (;;) {
    p = SkipBlanks(p);
    if (At(p) == ')' && p < n_) {
      if (count < entry.minArgs) return Error("函数缺少参数。", namePos, nameLen);
      after = p + 1;
      break;
    }
    auto arg = std::make_unique<CVxIndexFunctionParam>();
    size_t end = 0, lastEnd = 0;
    if (!ParseExpression(p, *arg, fullRecalc, end, lastEnd)) return false;
    if (arg->tokens.empty()) return Error("语法错误。", p, 1);
    if (count >= entry.maxArgs) return Error("函数参数过多。", p, lastEnd - p);
    ++count;
    *tail = std::move(arg);
    tail = &(*tail)->next;
    p = SkipBlanks(end);
    if (At(p) == ',' && p < n_) {
      p = SkipBlanks(p + 1);
      const uint8_t d = At(p);
      // An operand must follow the comma, so F(A,) is refused. Quotes are not among the accepted
      // starts, so a string or a reference can only be the first argument.
      if (!(IsLetter(d) || IsDigit(d) || d == '+' || d == '-' || d == '(' || d == '.' || IsLead(d)) || p >= n_)
        return Error("语法错误。", p, 1);
      continue;
    }
    if (At(p) != ')' || p >= n_) return Error("语法错误。", p, 1);
  }
  // Set once and never taken back, so one such function at any depth marks the whole statement.
  if (entry.flags & kIndexFunctionFullRecalc) fullRecalc = true;
  return true;
}

// Reads a quoted reference to another instrument's data, the code before "$" and the field after
// it. Blanks around both parts are dropped. An eight-character code starting with SH or SZ yields
// market 0 or 1 and its six digits; a code of up to six characters keeps market 255, meaning that
// none was given.
bool FormulaParser::ParseReference(size_t p, CVxIndexRefother &node, size_t &after) {
  size_t q = p + 1;
  while (q < n_ && IsBlank(At(q))) ++q;
  const size_t close = s_.find('"', q);
  if (close == std::string::npos) return Error("语法错误，无与之匹配的 \" 。", p, 1);
  const size_t dollar = s_.find('$', q);
  if (dollar == std::string::npos || dollar > close) return Error("语法错误，目前仅支持跨品种数据调用。", p, 1);
  size_t codeEnd = dollar;
  while (codeEnd > q && IsBlank(At(codeEnd - 1))) --codeEnd;
  if (codeEnd == q) return Error("语法错误，请指定需要引用数据的品种代码。", dollar, 1);
  std::string code = s_.substr(q, codeEnd - q);
  uint8_t market = 255;
  if (code.size() > 6) {
    bool exchange = code.size() == 8 && code[0] == 'S' && (code[1] == 'H' || code[1] == 'Z');
    for (size_t i = 2; exchange && i < 8; ++i) exchange = IsDigit(static_cast<uint8_t>(code[i]));
    if (!exchange) return Error("语法错误，品种代码太长。", q, code.size());
    market = code[1] == 'H' ? 0 : 1;
    code = code.substr(2);
  }
  // Without this check a reference compiles even if its instrument is not in the table.
  if (!skipCheck_) {
    int marketIndex = market == 255 ? 0 : market;
    if (!FindStockByCodeEx(code.c_str(), marketIndex, market == 255))
      return Error("错误，指定的品种不存在。", q, codeEnd - q);
  }
  size_t f = dollar + 1;
  while (f < close && IsBlank(At(f))) ++f;
  size_t fieldEnd = close;
  while (fieldEnd > f && IsBlank(At(fieldEnd - 1))) --fieldEnd;
  if (fieldEnd == f) return Error("语法错误，请指定需要引用的数据类型。", dollar, 1);
  IndexFunctionEntry entry{};
  if (!FindIndexFunctionN(s_.data() + f, fieldEnd - f, entry))
    return Error("语法错误，指定的数据类型不存在。", f, fieldEnd - f);
  // The field has to be a function that takes no arguments at all, since a reference has no room
  // for them.
  if (entry.maxArgs != 0) return Error("语法错误，数据类型不可引用。", f, fieldEnd - f);
  node.market = market;
  std::memcpy(node.code, code.data(), std::min<size_t>(code.size(), sizeof node.code - 1));
  node.field = entry.function;
  std::memcpy(node.fieldName, entry.name, sizeof node.fieldName);
  node.agent = -1;
  after = close + 1;
  return true;
}

// Reads the numbers after "REFLINE:", so that "20, -80.5;" gives 20 with 0 decimals and -80.5 with
// 1. A comma before the semicolon or the end is accepted. A second list is refused once the first
// has added a line, and the 7 marks the word REFLINE itself.
bool FormulaParser::ParseRefLines(size_t namePos, size_t p, size_t &after) {
  if (ix_.refLineCount > 0) return Error("参考线重复定义。", namePos, 7);
  for (;;) {
    p = SkipBlanks(p);
    if (p >= n_) {
      after = n_;
      return true;
    }
    if (At(p) == ';') {
      after = p + 1;
      return true;
    }
    const uint8_t c = At(p);
    if (!(IsDigit(c) || c == '+' || c == '-' || c == '.')) return Error("设置参考线时必须使用数值。", p, 1);
    bool negative = false;
    if (c == '+' || c == '-') {
      negative = c == '-';
      p = SkipBlanks(p + 1);
    }
    size_t e = p;
    int points = 0, digits = 0, decimals = 0;
    while (IsDigit(At(e)) || At(e) == '.') {
      if (At(e) == '.') {
        ++points;
      } else {
        ++digits;
        // Counts the digits behind the point, so that a line written as 80.50 keeps two decimals.
        if (points) ++decimals;
      }
      ++e;
    }
    if (e - p >= 32 || points > 1 || digits == 0) return Error("语法错误，数值格式不正确。", p, std::max<size_t>(e - p, 1));
    const size_t q = SkipBlanks(e);
    if (q < n_ && At(q) != ',' && At(q) != ';') return Error("语法错误，数值格式不正确。", q, 1);
    const double value = std::strtod(("0" + s_.substr(p, e - p)).c_str(), nullptr);
    // Repeated values and those past the sixteenth are dropped.
    ix_.AddRefLine(negative ? -value : value, decimals);
    p = At(q) == ',' && q < n_ ? q + 1 : q;
  }
}

// Reads an unsigned number that must reach the end of its word, so "3X" fails at the X. value and
// next are written only on success.
bool FormulaParser::ParseSmallNumber(size_t p, int low, int high, const NumberMessages &m, int &value, size_t &next) {
  if (!IsDigit(At(p)) || p >= n_) return Error(m.noDigit, p, 1);
  size_t e = p;
  while (!WordEnds(e)) {
    if (!IsDigit(At(e))) return Error(m.bad, e, 1);
    ++e;
  }
  // Checked before the conversion, so that the digits always fit into a long long.
  if (e - p > 10) return Error(m.tooLong, p, e - p);
  const long long v = std::atoll(s_.substr(p, e - p).c_str());
  if (v < low || v > high) return Error(m.bad, p, e - p);
  value = static_cast<int>(v);
  next = e;
  return true;
}

// Accepts a colour word, SYSCOLOR with a number from 0 to 63, or six hex digits. theme stays -1
// except for SYSCOLOR, where value holds the theme index and not a colour.
bool FormulaParser::ParseColour(size_t p, int32_t &value, int &theme, size_t &next) {
  const size_t e = WordEnd(p);
  const std::string text = s_.substr(p, e - p);
  const size_t shown = std::max<size_t>(text.size(), 1);
  theme = -1;
  next = e;
  for (const ColourWord &w : kColourWords)
    if (text == w.word) {
      value = w.r | (w.g << 8) | (w.b << 16);
      return true;
    }
  if (text.compare(0, 8, "SYSCOLOR") == 0) {
    const std::string digits = text.substr(8);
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
  next = p;
  return true;
}

// Applies one attribute behind a variable's expression. The style words come before the COLOR
// prefix, because COLORSTICK would otherwise be read as a colour named STICK.
bool FormulaParser::ParseLineAttribute(size_t p, CVxIndexVariable &var, size_t &next) {
  p = SkipBlanks(p);
  for (const LineStyle &style : kLineStyles) {
    if (!StartsWith(p, style.word)) continue;
    const size_t q = p + std::strlen(style.word);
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
    if (!ParseSmallNumber(p + 9, 0, 7,
                          {"语法错误。此处需要十进制整数，取值范围 0 - 7 。", "此处需要十进制整数，取值范围 0 - 7 。",
                           "数值太长。此处取值范围为 0 - 7 。"},
                          v, q))
      return false;
    var.thickness = static_cast<uint32_t>(v);
    return EndOfAttribute(q, next);
  }
  if (StartsWith(p, "COLOR")) {
    int32_t value = 0;
    int theme = -1;
    if (!ParseColour(p + 5, value, theme, q)) return false;
    var.color = static_cast<COLORREF>(value);
    // 0x2 says that a colour was given, and 0x4 that var.color holds a theme index, so the theme
    // can be looked up later.
    var.flags |= 0x2;
    if (theme >= 0) var.flags |= 0x4;
    return EndOfAttribute(q, next);
  }
  return Error("控制符不可识别或不可在此使用。", p, std::max<size_t>(WordEnd(p) - p, 1));
}

// Applies one attribute behind a drawing command. ALIGN, VALIGN and COLOR are accepted for every
// command; the others depend on draw.command, which must therefore be set beforehand. An attribute
// that does not suit the command gets the same error as an unknown word.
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
    if (!ParseSmallNumber(p + 9, 0, 7,
                          {"语法错误。此处需要十进制整数，取值范围 0 - 7 。", "此处需要十进制整数，取值范围 0 - 7 。",
                           "数值太长。此处取值范围为 0 - 7 。"},
                          v, q))
      return false;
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

// Parses a whole drawing statement and adds it to the index only when everything, attributes
// included, was read without error.
bool FormulaParser::ParseDrawCommand(size_t p, size_t &after) {
  const size_t e = NameEnd(p);
  auto draw = std::make_shared<CVxIndexDraw>();
  draw->command = DrawCommandCode(s_.data() + p, e - p);
  if (!draw->command) return Error("内部错误。", e, 1);
  const int32_t cmd = draw->command;
  // What follows "(": a condition or not, the expressions, then a closing text,
  // picture or icon number.
  enum Tail { kNone, kText, kPicture, kIcon };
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
  // DRAWTEXT has a condition, one expression and a text, so 3 slots; STICKLINE has 1 + 4 = 5;
  // DRAWKLINE has no condition, so 4; VERTLINE has the condition alone, so 1.
  const int slots = (condition ? 1 : 0) + expressions + (tail != kNone ? 1 : 0);
  size_t q = SkipBlanks(e);
  if (At(q) != '(' || q >= n_) return Error("语法错误。", q, 1);
  q = q + 1;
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
      // The condition has a field of its own, so args starts with the first expression behind it.
      if (condition && slot == 0)
        draw->condition = expr;
      else
        draw->args[argIndex++] = expr;
      q = SkipBlanks(end);
    } else if (tail == kIcon) {
      size_t r = q;
      while (!WordEnds(r) && At(r) != ')') {
        if (!IsDigit(At(r))) return Error("此处需要十进制整数，取值范围 1 - 14 。", r, 1);
        ++r;
      }
      if (r - q > 10) return Error("数值太长。此处取值范围为 1 - 14 。", q, r - q);
      const long long icon = std::atoll(s_.substr(q, r - q).c_str());
      // An empty slot ends up here too, since no digits convert to 0.
      if (icon < 1 || icon > 14) return Error("此处需要十进制整数，取值范围 1 - 14 。", q, std::max<size_t>(r - q, 1));
      const int32_t number = static_cast<int32_t>(icon);
      // The icon number is stored in the text field as the bytes of an int32_t, not as digits; a
      // reader has to look at the command before using the field.
      std::memcpy(draw->text, &number, sizeof number);
      q = SkipBlanks(r);
    } else {
      if (At(q) != '\'' || q >= n_) return Error("此处应使用字符串。", q, 1);
      const size_t close = s_.find('\'', q + 1);
      if (close == std::string::npos) return Error("表达式意外结束。", n_, 0);
      const size_t len = close - q - 1;
      if (len == 0) return Error(tail == kText ? "文字不能为空。" : "图片路径不能为空。", q, 2);
      if (len > 256)
        return Error(tail == kText ? "文字长度不能超过256（128个汉字）。" : "图片路径长度不能超过 256。", q + 1, len);
      std::memcpy(draw->text, s_.data() + q + 1, len);
      q = SkipBlanks(close + 1);
    }
    if (slot < slots - 1) {
      if (At(q) == ',' && q < n_) {
        q = SkipBlanks(q + 1);
        if (q >= n_ || At(q) == ',' || At(q) == ';' || At(q) == ')') return Error("语法错误。", q, 1);
        continue;
      }
      // A ")" before the last slot means that arguments are missing; anything else here is a plain
      // syntax error.
      if (At(q) == ')' && q < n_) return Error("函数缺少参数。", q, 1);
      return Error("语法错误。", q, 1);
    }
  }
  if (At(q) != ')' || q >= n_) return Error("语法错误。", q, 1);
  q = SkipBlanks(q + 1);
  while (q < n_ && At(q) != ';') {
    if (At(q) != ',') return Error("语法错误。", q, 1);
    // The start is computed from the old q before the call writes the new one, so each round moves
    // on to the next "," or ";" or the end.
    if (!ParseDrawAttribute(SkipBlanks(q + 1), *draw, q)) return false;
  }
  // POLYLINE and DRAWLINE carry the flag whatever their arguments are; other commands get it only
  // from a function used inside them.
  if (fullRecalc || cmd == kPolyLine || cmd == kDrawLine) draw->flags |= kIndexAlwaysFull;
  ix_.draws.push_back(std::move(draw));
  after = q < n_ ? q + 1 : n_;
  return true;
}

// Reads one statement and returns the position behind its ";". Empty statements are accepted and
// add nothing. A name followed by ":" or ":=" defines a variable, a drawing command's name starts
// a drawing, and anything else is an unnamed expression.
bool FormulaParser::ParseStatement(size_t p, size_t &after) {
  // Must be cleared each time, or a statement could refer to the name of the one before it as its
  // own.
  statementName_.clear();
  p = SkipBlanks(p);
  if (p >= n_) {
    after = n_;
    return true;
  }
  if (At(p) == ';') {
    after = p + 1;
    return true;
  }
  if (At(p) == ',') return Error("语法错误。", p, 1);
  CVxIndexVariable var;
  var.flags = 0;
  var.precision = 4;
  var.thickness = 1;
  size_t start = p;
  bool named = false;
  if (NameStart(p)) {
    const size_t e = NameEnd(p);
    const size_t q = SkipBlanks(e);
    const std::string name = s_.substr(p, e - p);
    if (At(q) == ':' && q < n_) {
      if (name.size() >= 16) return Error("变量名太长，名称最长为 15 个字符。", p, name.size());
      // Tested before the parameter and variable lookups, so REFLINE always starts a list of
      // reference lines and never names a variable.
      if (name == "REFLINE") return ParseRefLines(p, q + 1, after);
      if (ParamIndex(name) >= 0) return Error("变量名称与参数名称重复，请使用其它名称。", p, name.size());
      if (VariableIndex(name) >= 0) return Error("变量名称与已有变量相同，请使用其它名称。", p, name.size());
      size_t r = q + 1;
      if (At(r) == '=' && r < n_) {
        ++r;
      } else {
        // A plain ":" sets 0x1, as does an expression without a name below; ":=" leaves it clear.
        var.flags |= 0x1;
      }
      r = SkipBlanks(r);
      if (r >= n_ || At(r) == ',' || At(r) == ';') return Error("变量的表达式不能为空。", p, name.size());
      SetIndexName(var.name, name.c_str());
      statementName_ = name;
      start = r;
      named = true;
    } else if (IsDrawCommandName(name.data(), name.size())) {
      return ParseDrawCommand(p, after);
    }
  }
  if (!named) var.flags |= 0x1;
  auto expr = std::make_shared<CVxIndexExpression>();
  bool fullRecalc = false;
  size_t end = 0, lastEnd = 0;
  if (!ParseExpression(start, *expr, fullRecalc, end, lastEnd)) return false;
  size_t q = SkipBlanks(end);
  // An expression that stopped at an unmatched ")" is caught here, since only attributes may
  // follow it.
  while (q < n_ && At(q) != ';') {
    if (At(q) != ',') return Error("语法错误。", q, 1);
    if (!ParseLineAttribute(q + 1, var, q)) return false;
  }
  if (fullRecalc) var.flags |= kIndexAlwaysFull;
  var.expression = std::move(expr);
  // From here on later statements can find the variable by name, and its position in vars is the
  // index their tokens hold.
  ix_.vars.push_back(std::move(var));
  after = q < n_ ? q + 1 : n_;
  return true;
}

}  // namespace

// Accepts a null text, for which it returns false.
bool IsDrawCommandName(const char *text, size_t length) { return text && DrawCommandCode(text, length) != 0; }

bool CompileFormula(CVxIndex &index, const char *text, bool skipInstrumentCheck) {
  std::string copy = text ? text : "";  // the text may be the indicator's own formula
  index.refLineCount = 0;
  std::memset(index.refLines, 0, sizeof index.refLines);
  index.vars.clear();
  index.draws.clear();
  index.error = CVxIndexError{};
  index.computed = 0;
  FormulaParser probe(index, copy, skipInstrumentCheck);
  const size_t first = probe.SkipBlanks(0);
  if (first >= copy.size()) {
    index.error.message = "指标公式不能为空。";
    return false;
  }
  // Upper case from the first character that is neither blank nor in a
  // comment; the trail byte of a double-byte character is left as it is.
  for (size_t i = first; i < copy.size(); ++i) {
    const uint8_t c = static_cast<uint8_t>(copy[i]);
    // Skips the pair as a whole, since changing a trail byte in the range of a to z would turn it
    // into another character.
    if (IsLead(c) && i + 1 < copy.size() && IsTrail(static_cast<uint8_t>(copy[i + 1]))) {
      ++i;
    } else if (c >= 'a' && c <= 'z') {
      copy[i] = static_cast<char>(c - 'a' + 'A');
    }
  }
  // Raising the case changes no lengths, so error positions also fit the text as the caller wrote
  // it. The parser below refers to this string and not to the local copy.
  index.formula = copy;
  FormulaParser parser(index, index.formula, skipInstrumentCheck);
  size_t p = first;
  while (p < index.formula.size()) {
    size_t after = p;
    if (!parser.ParseStatement(p, after)) {
      // Copied out first and put back after Clear(), so that the message survives while the
      // half-built index is dropped.
      const CVxIndexError error = index.error;
      index.Clear();
      index.error = error;
      return false;
    }
    p = after;
  }
  // One variable or drawing that needs the full calculation marks the whole indicator.
  for (const CVxIndexVariable &v : index.vars)
    if (v.flags & kIndexAlwaysFull) index.flags |= kIndexAlwaysFull;
  for (const auto &d : index.draws)
    if (d->flags & kIndexAlwaysFull) index.flags |= kIndexAlwaysFull;
  return true;
}
