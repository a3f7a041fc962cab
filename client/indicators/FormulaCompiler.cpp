/*
 * Compiles formula text into variables, drawing commands and reference lines, with each expression
 * held as postfix tokens. CompileFormula clears the earlier results, raises the text to upper case
 * and hands it to ParseStatement one statement at a time. That chooses between reference lines, a
 * drawing command and a variable; ParseExpression orders the operators with a stack and calls
 * itself through ParseCall for arguments. Names are looked up among what has been compiled so far,
 * so a variable must be defined before it is used. The first error ends the run.
 */
#include "indicators/FormulaCompiler.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "indicators/FormulaParser.h"
#include "indicators/VxIndexExpression.h"
#include "marketdata/StockLookup.h"

CVxIndexExpression::~CVxIndexExpression() = default;
CVxIndexFunction::~CVxIndexFunction() = default;

// Walks the linked list, so the cost grows with the number of arguments.
int CVxIndexFunction::ArgCount() const {
  int n = 0;
  for (const CVxIndexFunctionParam *a = args.get(); a; a = a->next.get()) ++n;
  return n;
}

namespace formula_parser {

namespace {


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
    case kOpAnd:
      return 1;
    // kOpOr lands here as the loosest operator. The parenthesis marker 0 would too, which is why
    // pushOperator tests for it before it compares levels.
    default:
      return 0;
  }
}

// Calls nested deeper than this are refused rather than run the stack out.
constexpr int kMaxCallDepth = 256;

}  // namespace

// Turns infix into postfix: operands go straight to the output, operators wait on the stack until
// a looser or equal one arrives. A+B*2 becomes A B 2 * +. Parsing stops before a comma, a
// semicolon, an unmatched closing parenthesis or the end, and end points there. Empty input
// succeeds with no tokens, so callers that need an operand test for that.
bool FormulaParser::ParseExpression(size_t p, CVxIndexExpression &target, bool &fullRecalc, size_t &end,
                                    size_t &lastEnd) {
  std::vector<uint8_t> ops;  // 0: an open parenthesis
  // Together these tell what may come next: an operand at the start or after an operator, an
  // operator once an operand is complete.
  bool operandSeen = false, operatorWaiting = false;
  int depth = 0;
  int tokenCount = 0;
  Prev prev = Prev::None;
  lastEnd = p;
  auto output = [&](const CVxIndexToken &t) { target.tokens.push_back(t); };
  auto popOperator = [&] {
    CVxIndexToken t;
    t.op = ops.back();
    output(t);
    ops.pop_back();
  };
  // Taking off equal levels too makes operators group from the left: A-B-C becomes A B - C -. An
  // open parenthesis stops the popping, so operators outside it wait.
  auto pushOperator = [&](uint8_t op) {
    while (!ops.empty() && ops.back() != 0 && Level(ops.back()) >= Level(op)) popOperator();
    ops.push_back(op);
  };
  auto operand = [&](size_t e) {
    operandSeen = true;
    operatorWaiting = false;
    prev = Prev::Other;
    ++tokenCount;
    lastEnd = e;
  };
  // A call or a reference: the token names the node just appended.
  auto nodeOperand = [&](uint8_t kind, size_t nodes, size_t e) {
    CVxIndexToken t;
    t.kind = kind;
    // nodes is the size after the append, so the node's index is one less.
    t.index = static_cast<int32_t>(nodes - 1);
    output(t);
    operand(e);
  };
  for (;;) {
    p = SkipBlanks(p);
    const uint8_t c = At(p);
    if (p >= n_ || c == ',' || c == ';') break;
    const bool operandExpected = !operandSeen || operatorWaiting;
    const bool operatorMay = operandSeen && !operatorWaiting;
    if (c == ')') {
      // With no parenthesis open in this expression, this one belongs to the enclosing call or
      // drawing command and is left for it.
      if (depth == 0) break;
      // An empty pair or one closing after an operator would leave the
      // postfix short of an operand.
      if (operandExpected) return Error("语法错误。", p, 1);
      while (!ops.empty() && ops.back() != 0) popOperator();
      // Drops the marker of the matching open parenthesis, which must not reach the output.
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
      // Tested before any lookup, so in an expression these two words are always operators.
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
      // A following parenthesis makes the name a call. A variable or parameter with the same name
      // is then an error and does not quietly win or lose.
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
        // Arguments live in nodes of their own, so target gains a single function node and a
        // single token however deep the call is.
        target.functions.push_back(std::move(node));
        nodeOperand(kTokenFunction, target.functions.size(), after);
        p = after;
        continue;
      }
      CVxIndexToken t;
      int i = -1;
      // Without a parenthesis the order is parameter, earlier variable, function that needs no
      // arguments, then the statement's own name. Names above 15 characters skip the first two, as
      // ParseStatement refuses longer variable names.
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
        // The variable being defined is not in the list yet, so -1 stands for a reference to
        // itself.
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
      // A number may begin with a point only while no operator is waiting: .5+A is accepted, A+.5
      // is not, A+0.5 is.
      if (c == '.') {
        if (operatorMay) return Error("语法错误。", p, 1);
        if (operatorWaiting) return Error("运算符使用有误。", p, 1);
      } else if (!operandExpected) {
        return Error("语法错误。", p, 1);
      }
      CVxIndexToken t;
      t.kind = kTokenNumber;
      // The leading zero turns .5 into 0.5 and does not change other numbers, since strtod reads
      // 012 as 12.
      t.number = std::strtod(("0" + s_.substr(p, e - p)).c_str(), nullptr);
      output(t);
      operand(e);
      p = e;
      continue;
    }
    if (c == '\'') {
      const size_t close = s_.find('\'', p + 1);
      if (close == std::string::npos) return Error("缺少对应的 ' 。", p, 1);
      // A string has to be the first token of its expression; even an open parenthesis before it
      // is refused.
      if (tokenCount > 0) return Error("语法错误。", p, 1);
      CVxIndexToken t;
      t.kind = kTokenString;
      // Longer strings are cut to the limit without an error.
      std::memcpy(t.text, s_.data() + p + 1, std::min<size_t>(close - p - 1, kStringConstantMax));
      output(t);
      operand(close + 1);
      p = close + 1;
      continue;
    }
    if (c == '"') {
      // As with strings, nothing may come before a reference, though operators may follow it.
      if (tokenCount > 0) return Error("语法错误。", p, 1);
      auto node = std::make_unique<CVxIndexRefother>();
      size_t after = 0;
      if (!ParseReference(p, *node, after)) return false;
      target.references.push_back(std::move(node));
      nodeOperand(kTokenReference, target.references.size(), after);
      p = after;
      continue;
    }
    uint8_t op = 0;
    size_t len = 1;
    switch (c) {
      case '<':
        // One character of lookahead separates < from <> and <=; len then covers both characters
        // for the error mark and the advance.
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
    if (op == kOpAdd || op == kOpSub) {
      const size_t q = SkipBlanks(p + 1);
      const uint8_t d = At(q);
      const bool startsOperand = q < n_ && (IsLetter(d) || IsDigit(d) || d == '(' || (IsLead(d) && IsTrail(At(q + 1))) ||
                                            (d == '.' && IsDigit(At(q + 1))));
      // A sign counts as unary only at the start or after a parenthesis, a comparison, AND or OR.
      // There nothing on the stack binds as tightly as a minus, so the added 0 - X stays together:
      // A>-B becomes A 0 B - >. After * the push would take the * off first, so A*-B is refused
      // below.
      const bool afterStart = prev == Prev::None || prev == Prev::Open || prev == Prev::Compare || prev == Prev::AndOr;
      if (startsOperand && afterStart) {
        // 0 - X; a unary plus gives nothing.
        if (op == kOpSub) {
          CVxIndexToken zero;
          zero.kind = kTokenNumber;
          output(zero);
          pushOperator(kOpSub);
        }
        // Set for a plus as well, although it pushed nothing, so that an operand still has to
        // follow.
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
    // Remembered only to decide whether the next sign is unary; arithmetic operators do not allow
    // one.
    prev = Level(op) == 3 || Level(op) == 2 ? Prev::Compare : Prev::Other;
    ++tokenCount;
    p = lastEnd = p + len;
  }
  end = p;
  if (operatorWaiting) return Error("表达式意外结束。", p, 0);
  // Must come before the last popping, which would otherwise output the marker of an open
  // parenthesis as an operator.
  if (depth > 0) return Error("括号不匹配。", p, 0);
  while (!ops.empty()) popOperator();
  return true;
}

// Reads the arguments of one call from its opening parenthesis and links them to the node in their
// written order. after is set behind the closing parenthesis.
bool FormulaParser::ParseCall(size_t namePos, size_t nameEnd, size_t open, const IndexFunctionEntry &entry,
                              CVxIndexExpressionFunction &node, bool &fullRecalc, size_t &after) {
  const size_t nameLen = nameEnd - namePos;
  if (++callDepth_ > kMaxCallDepth) return Error("内存不足。", namePos, nameLen);
  // Lowers the count again on each later return, so it measures nesting and not the number of
  // calls in the formula.
  struct DepthGuard {
    int &depth;
    ~DepthGuard() { --depth; }
  } guard{callDepth_};
  std::memcpy(node.name, entry.name, sizeof entry.name);
  node.function = entry.function;
  // Points at the empty link where the next argument goes, so appending needs no walk along the
  // list.
  std::unique_ptr<CVxIndexFunctionParam> *tail = &node.args;
  int count = 0;
  size_t p = open + 1;
  for (;;) {
    p = SkipBlanks(p);
    if (At(p) == ')' && p < n_) {
      // Reached both for an empty list and after the last argument, so this one test covers both.
      if (count < entry.minArgs) return Error("函数缺少参数。", namePos, nameLen);
      after = p + 1;
      break;
    }
    auto arg = std::make_unique<CVxIndexFunctionParam>();
    size_t end = 0, lastEnd = 0;
    if (!ParseExpression(p, *arg, fullRecalc, end, lastEnd)) return false;
    if (arg->tokens.empty()) return Error("语法错误。", p, 1);
    // Checked after parsing so that the error can mark the whole surplus argument, up to its last
    // token.
    if (count >= entry.maxArgs) return Error("函数参数过多。", p, lastEnd - p);
    ++count;
    *tail = std::move(arg);
    tail = &(*tail)->next;
    p = SkipBlanks(end);
    if (At(p) == ',' && p < n_) {
      p = SkipBlanks(p + 1);
      const uint8_t d = At(p);
      // Without this a trailing comma, as in F(A,), would reach the closing test above and pass.
      if (!(IsLetter(d) || IsDigit(d) || d == '+' || d == '-' || d == '(' || d == '.' || IsLead(d)) || p >= n_)
        return Error("语法错误。", p, 1);
      continue;
    }
    if (At(p) != ')' || p >= n_) return Error("语法错误。", p, 1);
  }
  // Only ever raised. As the same variable is passed down through nested calls, an inner function
  // marks the whole statement.
  if (entry.flags & kIndexFunctionFullRecalc) fullRecalc = true;
  return true;
}

// Reads a quoted "code$field" naming another instrument. Blanks around both parts are ignored, and
// errors mark the part at fault.
bool FormulaParser::ParseReference(size_t p, CVxIndexRefother &node, size_t &after) {
  size_t q = p + 1;
  while (q < n_ && IsBlank(At(q))) ++q;
  const size_t close = s_.find('"', q);
  if (close == std::string::npos) return Error("语法错误，无与之匹配的 \" 。", p, 1);
  const size_t dollar = s_.find('$', q);
  // A dollar sign beyond the closing quote belongs to later text and does not count.
  if (dollar == std::string::npos || dollar > close) return Error("语法错误，目前仅支持跨品种数据调用。", p, 1);
  size_t codeEnd = dollar;
  while (codeEnd > q && IsBlank(At(codeEnd - 1))) --codeEnd;
  if (codeEnd == q) return Error("语法错误，请指定需要引用数据的品种代码。", dollar, 1);
  std::string code = s_.substr(q, codeEnd - q);
  uint8_t market = 255;
  // Up to six characters are taken as a bare code, with market 255 for no exchange given. Longer
  // ones must be SH or SZ and six digits: SH600000 gives market 0 and code 600000. Seven
  // characters are refused.
  if (code.size() > 6) {
    bool exchange = code.size() == 8 && code[0] == 'S' && (code[1] == 'H' || code[1] == 'Z');
    for (size_t i = 2; exchange && i < 8; ++i) exchange = IsDigit(static_cast<uint8_t>(code[i]));
    if (!exchange) return Error("语法错误，品种代码太长。", q, code.size());
    market = code[1] == 'H' ? 0 : 1;
    code = code.substr(2);
  }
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
  // The quoted form has no place for arguments, so only fields that take none can be referenced.
  if (entry.maxArgs != 0) return Error("语法错误，数据类型不可引用。", f, fieldEnd - f);
  node.market = market;
  // The last byte of the field is left out of the copy to keep room for the ending zero.
  std::memcpy(node.code, code.data(), std::min<size_t>(code.size(), sizeof node.code - 1));
  node.field = entry.function;
  std::memcpy(node.fieldName, entry.name, sizeof node.fieldName);
  node.agent = -1;
  after = close + 1;
  return true;
}

// Reads the list of numbers behind REFLINE:. A second list is refused once a line has been stored.
// The end is tested before each number, so an empty list and a comma before the semicolon are both
// accepted.
bool FormulaParser::ParseRefLines(size_t namePos, size_t p, size_t &after) {
  if (ix_.refLineCount > 0) return Error("参考线重复定义。", namePos, 7);
  for (;;) {
    p = SkipBlanks(p);
    if (StatementEnds(p, after)) return true;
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
        // Counts the digits written after the point, which the value alone would lose: 2.50 gives
        // 2.5 with two decimals.
        if (points) ++decimals;
      }
      ++e;
    }
    // At least one digit is needed, on either side of the point: 5. and .5 pass, a lone point does
    // not.
    if (e - p >= 32 || points > 1 || digits == 0) return Error("语法错误，数值格式不正确。", p, std::max<size_t>(e - p, 1));
    const size_t q = SkipBlanks(e);
    if (q < n_ && At(q) != ',' && At(q) != ';') return Error("语法错误，数值格式不正确。", q, 1);
    const double value = std::strtod(("0" + s_.substr(p, e - p)).c_str(), nullptr);
    // Repeated values and those past the sixteenth are dropped.
    ix_.AddRefLine(negative ? -value : value, decimals);
    p = At(q) == ',' && q < n_ ? q + 1 : q;
  }
}

bool FormulaParser::ParseStatement(size_t p, size_t &after) {
  // Reset so that only a named statement can refer to itself.
  statementName_.clear();
  p = SkipBlanks(p);
  if (StatementEnds(p, after)) return true;
  if (At(p) == ',') return Error("语法错误。", p, 1);
  CVxIndexVariable var;
  var.flags = 0;
  // The values a line has when no attribute changes them.
  var.precision = 4;
  var.thickness = 1;
  size_t start = p;
  bool named = false;
  if (NameStart(p)) {
    const size_t e = NameEnd(p);
    const size_t q = SkipBlanks(e);
    const std::string name = s_.substr(p, e - p);
    // The colon decides first, so a name followed by one is a definition even if it is also the
    // name of a drawing command.
    if (At(q) == ':' && q < n_) {
      if (name.size() >= 16) return Error("变量名太长，名称最长为 15 个字符。", p, name.size());
      if (name == "REFLINE") return ParseRefLines(p, q + 1, after);
      if (ParamIndex(name) >= 0) return Error("变量名称与参数名称重复，请使用其它名称。", p, name.size());
      if (VariableIndex(name) >= 0) return Error("变量名称与已有变量相同，请使用其它名称。", p, name.size());
      size_t r = q + 1;
      // The equals sign must follow the colon directly. A definition with := leaves flag 0x1
      // unset, while one with a plain colon sets it, as does an unnamed expression further down.
      if (At(r) == '=' && r < n_) {
        ++r;
      } else {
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
  while (q < n_ && At(q) != ';') {
    if (At(q) != ',') return Error("语法错误。", q, 1);
    // As in ParseDrawCommand, q moves to the next separator on success, so the loop ends at the
    // semicolon or the end of the text.
    if (!ParseLineAttribute(q + 1, var, q)) return false;
  }
  if (fullRecalc) var.flags |= kIndexAlwaysFull;
  var.expression = std::move(expr);
  // Added only once complete: later statements find it by name, and a failed one leaves no
  // half-built variable.
  ix_.vars.push_back(std::move(var));
  after = q < n_ ? q + 1 : n_;
  return true;
}

}  // namespace formula_parser

using formula_parser::FormulaParser;
using formula_parser::IsLead;
using formula_parser::IsTrail;

bool IsDrawCommandName(const char *text, size_t length) { return text && formula_parser::DrawCommandCode(text, length) != 0; }

bool CompileFormula(CVxIndex &index, const char *text, bool skipInstrumentCheck) {
  std::string copy = text ? text : "";  // the text may be the indicator's own formula
  index.refLineCount = 0;
  std::memset(index.refLines, 0, sizeof index.refLines);
  index.vars.clear();
  index.draws.clear();
  index.error = CVxIndexError{};
  index.computed = 0;
  // Used only to find where the formula begins, before the case is changed; blanks and comments in
  // front keep their form.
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
    if (IsLead(c) && i + 1 < copy.size() && IsTrail(static_cast<uint8_t>(copy[i + 1]))) {
      ++i;
    } else if (c >= 'a' && c <= 'z') {
      copy[i] = static_cast<char>(c - 'a' + 'A');
    }
  }
  // The stored formula is the raised text, and positions in errors refer to it; the change keeps
  // the length, so they fit the given text too.
  index.formula = copy;
  FormulaParser parser(index, index.formula, skipInstrumentCheck);
  size_t p = first;
  while (p < index.formula.size()) {
    size_t after = p;
    if (!parser.ParseStatement(p, after)) {
      // Put aside so that the message and position survive the clearing of the index.
      const CVxIndexError error = index.error;
      index.Clear();
      index.error = error;
      return false;
    }
    p = after;
  }
  // A single variable or drawing command that needs a full recalculation marks the whole index.
  for (const CVxIndexVariable &v : index.vars)
    if (v.flags & kIndexAlwaysFull) index.flags |= kIndexAlwaysFull;
  for (const auto &d : index.draws)
    if (d->flags & kIndexAlwaysFull) index.flags |= kIndexAlwaysFull;
  return true;
}
