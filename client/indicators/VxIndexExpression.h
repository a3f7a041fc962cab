// The compiled form of a formula: postfix token arrays, the calls of
// built-in functions with their arguments, cross-instrument references and
// drawing commands.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "indicators/IndexFunctions.h"
#include "platform/win/WinTypes.h"

enum : uint8_t {
  kTokenOperator = 0,
  kTokenNumber = 1,
  kTokenParam = 2,
  kTokenFunction = 3,
  kTokenVariable = 4,  // index -1: the statement's own variable
  kTokenReference = 5,
  kTokenString = 6,
};

enum : uint8_t {
  kOpMul = 4,
  kOpDiv,
  kOpAdd,
  kOpSub,
  kOpLess,
  kOpGreater,
  kOpLessEqual,
  kOpGreaterEqual,
  kOpEqual,
  kOpNotEqual,
  kOpAnd,
  kOpOr,
};

// String constants are kept whole up to 31 bytes, so that an exchange code
// such as 'SH010107' reaches the functions that look it up.
constexpr int kStringConstantMax = 31;

struct CVxIndexToken {
  uint8_t kind = kTokenOperator;
  uint8_t op = 0;
  int32_t index = 0;
  double number = 0;
  char text[kStringConstantMax + 1] = {};
};

class CVxIndexExpressionFunction;
struct IndexFunctionBody;
class CVxIndexRefother;

class CVxIndexExpression {
 public:
  virtual ~CVxIndexExpression();
  // The value at the context's current bar.
  double Evaluate(const IndexBarContext &context) const;
  std::vector<CVxIndexToken> tokens;
  std::vector<std::unique_ptr<CVxIndexExpressionFunction>> functions;  // in call order
  std::vector<std::unique_ptr<CVxIndexRefother>> references;          // in order of occurrence
};

// One argument of a call; the next one follows its link.
class CVxIndexFunctionParam : public CVxIndexExpression {
 public:
  std::unique_ptr<CVxIndexFunctionParam> next;
};

// One call of a built-in function.
class CVxIndexFunction {
 public:
  virtual ~CVxIndexFunction();
  IndexFunctionProc function = nullptr;
  char name[32] = {};
  std::unique_ptr<CVxIndexFunctionParam> args;
  int ArgCount() const;
  // The bound function at the context's current bar; 0 without one.
  double Call(const IndexBarContext &context) const;
  // The table's body of `function`, looked up once for the function it was
  // found for (null for a function the table does not hold).
  mutable const IndexFunctionBody *body = nullptr;
  mutable IndexFunctionProc bodyFor = nullptr;
};

class CVxIndexExpressionFunction : public CVxIndexFunction {};

// "CODE$FIELD": FIELD of another instrument's bars.
class CVxIndexRefother {
 public:
  CVxIndexRefother() = default;
  // Gives up its data agent.
  ~CVxIndexRefother();
  CVxIndexRefother(const CVxIndexRefother &) = delete;
  CVxIndexRefother &operator=(const CVxIndexRefother &) = delete;

  // Finds the instrument and takes a data agent of its bars for the window;
  // the agent held before goes only after the new one is taken, so an agent
  // both share stays loaded. 0 for an empty code.
  int Subscribe(HWND owner, int periodKind, uint32_t periodLength);
  // The field at the referenced bar at or before the current bar's time; 0
  // without an agent or such a bar.
  double GetValue(const IndexBarContext &context) const;

  uint8_t market = 255;  // 0 for SHnnnnnn, 1 for SZnnnnnn, else all markets are searched
  char code[32] = {};
  uint32_t priceDivisor = 1;
  int32_t agent = -1;
  HWND window = nullptr;
  IndexFunctionProc field = nullptr;
  char fieldName[16] = {};
  // The instrument found: market 255 and index 65535 while none is.
  uint8_t keyMarket = 255;
  uint8_t keyClass = 255;
  uint16_t keyIndex = 65535;
};

// The bar whose time equals `time`, else the last one before it; -1 when
// there is none.
int FindBarAtOrBefore(const KLINEDATA *bars, int count, uint32_t time);

enum : int32_t {
  kDrawText = 1,
  kDrawIcon = 2,
  kDrawBmp = 3,
  kDrawBkBmp = 4,
  kDrawGbk = 5,
  kDrawNumber = 7,
  kFillRgn = 8,
  kStickLine = 9,
  kDrawKLine = 10,
  kPartLine = 12,
  kPolyLine = 13,
  kDrawBarLine = 14,
  kDrawLine = 15,
  kDrawSl = 16,
  kVertLine = 17,
};

class CVxIndex;
class EDibBitmap;
struct IndexPane;

// One drawing command of a formula.
class CVxIndexDraw {
 public:
  CVxIndexDraw() = default;
  // Releases its picture.
  ~CVxIndexDraw();
  CVxIndexDraw(const CVxIndexDraw &) = delete;
  CVxIndexDraw &operator=(const CVxIndexDraw &) = delete;

  // The condition and arguments over data bars [first, first + count).
  void Evaluate(CVxIndex &owner, const char *code, int periodKind, int periodLength, const STKINFO *info,
                const KLINEDATA *bars, uint32_t first, uint32_t count, uint32_t priceDivisor);
  bool BitAt(uint32_t bar) const { return bar / 8 < conditionBits.size() && (conditionBits[bar / 8] >> (bar % 8)) & 1; }
  void SetBit(uint32_t bar, bool on);
  // Room for `count` bars.
  void Reserve(uint32_t count);

  int32_t command = 0;
  uint32_t flags = 0;  // 0x400: needs full recalculation
  std::shared_ptr<CVxIndexExpression> condition;
  std::shared_ptr<CVxIndexExpression> args[4];
  uint16_t align = 1;
  uint16_t valign = 1;
  int32_t colour = -1;
  uint8_t dotStyle = 0;  // 0, or 3 CIRCLEDOT, 9 POINTDOT, 10 CROSSDOT
  uint8_t thickness = 1;
  uint8_t fontSize = 0;
  char text[260] = {};  // DRAWTEXT's text, a picture's name, or DRAWICON's number as an int32

  // Evaluated per data bar: the condition, and the arguments A to D.
  std::vector<uint8_t> conditionBits;
  std::vector<double> values[4];
  HBITMAP picture = nullptr;  // loaded once
  POINT last{INT32_MAX, INT32_MAX};  // POLYLINE's and DRAWLINE's last point during one plot
};
