// The formula compiler against a corpus of formulas, valid and malformed:
// each compiled form, or each first error with its byte position and
// length, is compared with its golden text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "indicators/FormulaCompiler.h"
#include "indicators/FormulaListing.h"
#include "indicators/VxIndexExpression.h"
#include "foundation/ThemeSettings.h"
#include "marketdata/tests/MarketFixtures.h"
#include "platform/testing/TempDir.h"

namespace {

// Feeds small formula texts to CompileFormula and compares the outcome, folded into one string,
// with a golden text. Compile prepares an index with two parameters, compiles into it and returns
// either the listing of the compiled form or the error with its place. Check runs a table of Case
// rows through it with the instrument check skipped. Tests that need other parameters, the stored
// formula text or the market table set up their own state and call CompileFormula or Compile
// directly. ThemeColors and the market table are global state, so they are filled in before the
// formulas that read them.
struct Case {
  const char *formula;
  const char *golden;  // the listing, or "ERROR message @position+length"
};

// An indicator with the parameters N and M, compiled without the instrument
// check; a failure must leave it cleared.
std::string Compile(const std::string &formula, bool skipCheck = true) {
  // A fresh index for each formula, so that no statement, parameter or error of an earlier case
  // can reach the next one.
  CVxIndex index;
  SetIndexName(index.name, "T");
  index.paramCount = 2;
  std::strcpy(index.params[0].name, "N");
  // Lower case on purpose: the formula text is upper-cased, yet "A: MA(C,N)+m;" must find this
  // name as p1 and "M: C;" must clash with it, so parameter names have to be matched without
  // regard to case.
  std::strcpy(index.params[1].name, "m");
  if (CompileFormula(index, formula.c_str(), skipCheck)) {
    // The stored, upper-cased formula compiles to the same form again.
    const std::string listing = ListCompiledFormula(index);
    // Copied out before the second compile, because that call writes index.formula itself and must
    // not read its source from the string it is replacing.
    const std::string stored = index.formula;
    // EXPECT and not ASSERT, since the fatal gtest macros return without a value and do not build
    // in a function that returns a string.
    EXPECT_TRUE(CompileFormula(index, stored.c_str(), skipCheck)) << stored;
    // The second compile goes into the same, already filled index. The equal listing therefore
    // also shows that a compile replaces the earlier statements; had they stayed, A would clash
    // with itself or be listed twice.
    EXPECT_EQ(ListCompiledFormula(index), listing) << stored;
    return listing;
  }
  std::string out = "ERROR " + index.error.message + " @" + std::to_string(index.error.position) + "+" +
                    std::to_string(index.error.length);
  // The mark is added as soon as one of the four is left over. An empty formula is refused with
  // the index untouched, so name "T" and the two parameters remain and its golden text carries the
  // mark.
  if (index.name[0] || !index.vars.empty() || !index.draws.empty() || index.paramCount) out += " (not cleared)";
  return out;
}

// A mismatch is reported with its formula and the loop goes on, so one run shows the failing rows
// of a table together. The rows are C strings, which means a formula in a table cannot contain a
// zero byte.
void Check(const Case *cases, size_t count) {
  for (size_t i = 0; i < count; ++i) EXPECT_EQ(Compile(cases[i].formula), cases[i].golden) << cases[i].formula;
}

// Operators come after their operands, so 1+2*3 is listed as 1 2 3 * + and needs no brackets. A
// leading minus becomes a subtraction from 0 at the rank of binary minus: -C*O turns into 0 C O *
// -, which is 0-(C*O), and C=-O+H negates O before H is added.
TEST(FormulaCompilerTest, ExpressionsBecomePostfix) {
  // In the listing p0 is a parameter by its index, v0 an earlier variable, and v-1 the variable
  // being defined, as in A+BARSCOUNT. Flag 0x1 goes with ":" and is absent for ":=". A quoted
  // reference is split into code, market and data type: SH600000 gives 600000@0, while cu1009
  // names no market and gets 255. The comma in "C<=O, C>=O" ends the expression, so C>=O is read
  // as a line attribute and refused.
  const Case cases[] = {
      {"A: 1+2*3;", "VAR A flags=0x1 precis=4 style=0 color=0 thick=1: 1 2 3 * +\n"},
      {"A: (1+2)*3;", "VAR A flags=0x1 precis=4 style=0 color=0 thick=1: 1 2 + 3 *\n"},
      {"A: 1-2-3;", "VAR A flags=0x1 precis=4 style=0 color=0 thick=1: 1 2 - 3 -\n"},
      {"A: -C;", "VAR A flags=0x1 precis=4 style=0 color=0 thick=1: 0 C -\n"},
      {"A: -C*O;", "VAR A flags=0x1 precis=4 style=0 color=0 thick=1: 0 C O * -\n"},
      {"A: C=-O+H;", "VAR A flags=0x1 precis=4 style=0 color=0 thick=1: C 0 O - H + =\n"},
      {"A: C>O AND C>REF(C,1) OR V>0;",
       "VAR A flags=0x1 precis=4 style=0 color=0 thick=1: C O > C REF(C, 1) > AND V 0 > OR\n"},
      {"A: C*(-1);", "VAR A flags=0x1 precis=4 style=0 color=0 thick=1: C 0 1 - *\n"},
      {"A: +C<>O;", "VAR A flags=0x1 precis=4 style=0 color=0 thick=1: C O <>\n"},
      {"A: C<=O, C>=O;", "ERROR 控制符不可识别或不可在此使用。 @9+4"},
      {"A: .5+C;", "VAR A flags=0x1 precis=4 style=0 color=0 thick=1: 0.5 C +\n"},
      {"MA5:MA(CLOSE,5);", "VAR MA5 flags=0x1 precis=4 style=0 color=0 thick=1: MA(CLOSE, 5)\n"},
      {"x:=c;y:x*2;",
       "VAR X flags=0 precis=4 style=0 color=0 thick=1: C\nVAR Y flags=0x1 precis=4 style=0 color=0 thick=1: v0 2 *\n"},
      {"A: MA(C,N)+m;", "VAR A flags=0x1 precis=4 style=0 color=0 thick=1: MA(C, p0) p1 +\n"},
      {"A: A+BARSCOUNT;", "VAR A flags=0x1 precis=4 style=0 color=0 thick=1: v-1 BARSCOUNT +\n"},
      {"C>O;", "VAR  flags=0x1 precis=4 style=0 color=0 thick=1: C O >\n"},
      {"A: MAX(C,O,H,L,1,2,3,4,5,6,7,8,9,10,11,12);",
       "VAR A flags=0x1 precis=4 style=0 color=0 thick=1: MAX(C, O, H, L, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12)\n"},
      {"A: \"SH600000$CLOSE\"+1;", "VAR A flags=0x1 precis=4 style=0 color=0 thick=1: \"600000@0$CLOSE\" 1 +\n"},
      {"A: MAX(\" cu1009 $ H \",C);", "VAR A flags=0x1 precis=4 style=0 color=0 thick=1: MAX(\"CU1009@255$H\", C)\n"},
      {"A: BONDSINFO2('sh010107',5);",
       "VAR A flags=0x1 precis=4 style=0 color=0 thick=1: BONDSINFO2('SH010107', 5)\n"},
      {"{a comment} A {x}: {y} C {z} + {w} MA {v} (C, {u} 5) {t} ; {never closed",
       "VAR A flags=0x1 precis=4 style=0 color=0 thick=1: C MA(C, 5) +\n"},
      {"A: C{directly after a token}+1;", "VAR A flags=0x1 precis=4 style=0 color=0 thick=1: C 1 +\n"},
      {";;A: C", "VAR A flags=0x1 precis=4 style=0 color=0 thick=1: C\n"},
  };
  Check(cases, std::size(cases));
}

// Positions are byte offsets from 0 into the formula as written, with blanks counted. In "A:
// MA(C,5, 6+1 );" the surplus argument is reported at 11 with length 3, without the blanks around
// it. An expression that stops too early has length 0 at the place where more was expected, as
// @5+0 for "A: 1+;".
TEST(FormulaCompilerTest, ErrorsGiveMessagePositionAndLength) {
  // The rows also fix which of several possible errors comes first. A sign is accepted at the
  // start of an expression or bracket but not after "*" or "-", hence C*-1 fails at the minus
  // while C*(-1) compiles. A name of 16 bytes is undefined when it is used and too long when it is
  // declared. SH600000 splits into market and code, but the eight bytes of SX600000 are refused
  // together as too long a code.
  const Case cases[] = {
      {"", "ERROR 指标公式不能为空。 @0+0 (not cleared)"},  // nothing to clear
      {"  {only a comment} ", "ERROR 指标公式不能为空。 @0+0 (not cleared)"},
      {"A: MA(C);", "ERROR 函数缺少参数。 @3+2"},
      {"A: MA(C,5,6);", "ERROR 函数参数过多。 @10+1"},
      {"A: MA(C,5, 6+1 );", "ERROR 函数参数过多。 @11+3"},
      {"A: X;", "ERROR 变量未定义。 @3+1"},
      {"A: 1+;", "ERROR 表达式意外结束。 @5+0"},
      {"A: (1+2", "ERROR 括号不匹配。 @7+0"},
      {"A: (1+2;", "ERROR 括号不匹配。 @7+0"},
      {"A: C*-1;", "ERROR 语法错误。 @5+1"},
      {"A: C - -1;", "ERROR 语法错误。 @7+1"},
      {"A: C+.5;", "ERROR 运算符使用有误。 @5+1"},
      {"A: -.5;", "ERROR 运算符使用有误。 @4+1"},
      {"A: C .5;", "ERROR 语法错误。 @5+1"},
      {"A: 1.2.3;", "ERROR 语法错误，数值格式不正确。 @6+1"},
      {"A: .;", "ERROR 语法错误。 @3+1"},
      {"A: 123456789012345678901234567890123;", "ERROR 数值太长。 @3+33"},
      {"A: C+'X';", "ERROR 语法错误。 @5+1"},
      {"A: 'X;", "ERROR 缺少对应的 ' 。 @3+1"},
      {"A: C O;", "ERROR 语法错误。 @5+1"},
      {"A: C AND;", "ERROR 表达式意外结束。 @8+0"},
      {"A: AND C;", "ERROR 语法错误。 @3+3"},
      {"A: C OR OR O;", "ERROR 语法错误。 @8+2"},
      {"A: C**O;", "ERROR 语法错误。 @5+1"},
      {"A: C<<>O;", "ERROR 语法错误。 @5+2"},
      {"A: C#O;", "ERROR 错误字符。 @4+1"},
      {"A: C\x81\x30;", "ERROR 错误字符。 @4+1"},
      {"A: FOO(C);", "ERROR 不支持此函数。 @3+3"},
      {"A: ABCDEFGHIJKLMNOP(C);", "ERROR 不支持此函数。 @3+16"},
      {"A: ABCDEFGHIJKLMNOP;", "ERROR 变量未定义。 @3+16"},
      {"A: MA;", "ERROR 变量未定义。 @3+2"},
      {"A: DRAWTEXT(C>O,L,'A');", "ERROR 绘图函数应单独使用，且不能有名称。 @3+8"},
      {"MA:C; B: MA(C,5);", "ERROR 由于已定义了同名的变量，此函数不再可用。请更改同名变量的名称。 @9+2"},
      {"A: M(C);", "ERROR 不支持此函数。 @3+1"},
      {"A: C+ ABS (C) ABS(C);", "ERROR 语法错误。 @14+1"},
      {"A: MA(,5);", "ERROR 语法错误。 @6+1"},
      {"A: MA(C,);", "ERROR 语法错误。 @8+1"},
      {"A: MA(C,5;", "ERROR 语法错误。 @9+1"},
      {"A: MA(C,5", "ERROR 语法错误。 @9+0"},
      {"A: MAX(C,\"SH600000$C\");", "ERROR 语法错误。 @9+1"},
      {"A: MAX(C,'X');", "ERROR 语法错误。 @9+1"},
      {"A: C+\"SH600000$C\";", "ERROR 语法错误。 @5+1"},
      {"A: C);", "ERROR 语法错误。 @4+1"},
      {"A: ();", "ERROR 语法错误。 @4+1"},
      {"A: C(1);", "ERROR 函数参数过多。 @5+1"},
      {"A: 1 (2);", "ERROR 语法错误。 @5+1"},
      {", A: C;", "ERROR 语法错误。 @0+1"},
      {"A: C O", "ERROR 语法错误。 @5+1"},
      {"ABCDEFGHIJKLMNOP: C;", "ERROR 变量名太长，名称最长为 15 个字符。 @0+16"},
      {"N: C;", "ERROR 变量名称与参数名称重复，请使用其它名称。 @0+1"},
      {"M: C;", "ERROR 变量名称与参数名称重复，请使用其它名称。 @0+1"},
      {"A: C; A: O;", "ERROR 变量名称与已有变量相同，请使用其它名称。 @6+1"},
      {"A:", "ERROR 变量的表达式不能为空。 @0+1"},
      {"A: ;", "ERROR 变量的表达式不能为空。 @0+1"},
      {"A:= , 1;", "ERROR 变量的表达式不能为空。 @0+1"},
      {"A: N(C);", "ERROR 不支持此函数。 @3+1"},
      {"A: \"SH600000C\";", "ERROR 语法错误，目前仅支持跨品种数据调用。 @3+1"},
      {"A: \"SH600000$C;", "ERROR 语法错误，无与之匹配的 \" 。 @3+1"},
      {"A: \" $C\";", "ERROR 语法错误，请指定需要引用数据的品种代码。 @5+1"},
      {"A: \"SH6000001$C\";", "ERROR 语法错误，品种代码太长。 @4+9"},
      {"A: \"SX600000$C\";", "ERROR 语法错误，品种代码太长。 @4+8"},
      {"A: \"600000$ \";", "ERROR 语法错误，请指定需要引用的数据类型。 @10+1"},
      {"A: \"600000$FOO\";", "ERROR 语法错误，指定的数据类型不存在。 @11+3"},
      {"A: \"600000$MA\";", "ERROR 语法错误，数据类型不可引用。 @11+2"},
  };
  Check(cases, std::size(cases));
}

TEST(FormulaCompilerTest, ParameterNamesTakeFunctionsAway) {
  // Built by hand, because Compile has fixed parameter names and this case needs one that equals a
  // function name.
  CVxIndex index;
  SetIndexName(index.name, "T");
  index.paramCount = 1;
  // Lower case again, so the clash with MA has to be found without regard to case.
  std::strcpy(index.params[0].name, "ma");
  ASSERT_FALSE(CompileFormula(index, "A: MA(C,5);", true));
  // The text speaks of a parameter; a variable called MA gives a different message, so the
  // compiler must know which kind of name took the function away.
  EXPECT_EQ(index.error.message, "由于已定义了同名的参数，此函数不再可用。请更改同名参数的名称。");
  EXPECT_EQ(index.error.position, 3);
  EXPECT_EQ(index.error.length, 2);
  // The refused compile has wiped the name set above, the same clearing that Compile checks for
  // its table rows.
  EXPECT_EQ(index.name[0], 0);
}

// A two-byte character counts as two bytes in positions, lengths and the limit for names: the four
// pairs of the undefined-name and long-name rows are measured as bytes, so eight characters make
// 16 and exceed 15. Upper-casing has to step over trail bytes, because 61 after 81 is half of a
// character and not the letter a; changing it to 41 would make another character. A lead byte
// without a valid trail byte is an error of length 1.
TEST(FormulaCompilerTest, GbkBytesCountAndUpperCasingSparesTrailBytes) {
  // 指标 in GBK: D6 B8 B1 EA; a pair with a lower-case trail byte: 81 61.
  const Case cases[] = {
      {"\xD6\xB8\xB1\xEA: c; b: \xD6\xB8\xB1\xEA*2;",
       "VAR \xD6\xB8\xB1\xEA flags=0x1 precis=4 style=0 color=0 thick=1: C\n"
       "VAR B flags=0x1 precis=4 style=0 color=0 thick=1: v0 2 *\n"},
      {"a\x81\x61: c; x: a\x81\x61;",
       "VAR A\x81\x61 flags=0x1 precis=4 style=0 color=0 thick=1: C\n"
       "VAR X flags=0x1 precis=4 style=0 color=0 thick=1: v0\n"},
      {"A: \xD6\xB8;", "ERROR 变量未定义。 @3+2"},
      {"A: C+\xD6\x7F;", "ERROR 错误字符。 @5+1"},
      {"A: C+\xD6\xFF;", "ERROR 错误字符。 @5+1"},
      {"A: C+\xD6\x3F;", "ERROR 错误字符。 @5+1"},
      {"A: C+\x80\x40;", "ERROR 错误字符。 @5+1"},
      {"A:\x7F\xFF\x01 C;", "VAR A flags=0x1 precis=4 style=0 color=0 thick=1: C\n"},
      {"\xD6\xB8\xB1\xEA\xD6\xB8\xB1\xEA\xD6\xB8\xB1\xEA\xD6\xB8\xB1\xEA: C;",
       "ERROR 变量名太长，名称最长为 15 个字符。 @0+16"},
  };
  Check(cases, std::size(cases));

  CVxIndex index;
  // No name and no parameters are set here; this part is about the text that the compile stores in
  // the index.
  ASSERT_TRUE(CompileFormula(index, " {keep me} drawtext(c>o,l,'up');", true));
  // The comment keeps its lower case while code and the quoted string are upper-cased. The string
  // therefore reaches the drawing command as UP, which is also what the DRAWTEXT listings show.
  EXPECT_EQ(index.formula, " {keep me} DRAWTEXT(C>O,L,'UP');");
}

// Each line is listed as its value and the number of decimals it was written with, so .5 gives
// 0.5/1 and "3." gives 3/0. A sign may stand apart from its number.
TEST(FormulaCompilerTest, ReferenceLines) {
  // The long row has 19 numbers: the repeated 1 is dropped, and of the 18 values left the first 16
  // are kept without an error. An empty list is accepted and defines nothing. A malformed 1.2.3 is
  // reported as a whole, @9+5, where an ordinary expression points at the second dot.
  const Case cases[] = {
      {"REFLINE: 20, 50, 80;", "REFLINE 20/0 50/0 80/0\n"},
      {"REFLINE: 0.5;", "REFLINE 0.5/1\n"},
      {"REFLINE: - 1.25, +.5, 3.;", "REFLINE -1.25/2 0.5/1 3/0\n"},
      {"REFLINE: 1,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18;",
       "REFLINE 1/0 2/0 3/0 4/0 5/0 6/0 7/0 8/0 9/0 10/0 11/0 12/0 13/0 14/0 15/0 16/0\n"},
      {"REFLINE:;A: C;", "VAR A flags=0x1 precis=4 style=0 color=0 thick=1: C\n"},
      {"REFLINE: 1; REFLINE: 2;", "ERROR 参考线重复定义。 @12+7"},
      {"REFLINE: A;", "ERROR 设置参考线时必须使用数值。 @9+1"},
      {"REFLINE: 1 2;", "ERROR 语法错误，数值格式不正确。 @11+1"},
      {"REFLINE: 1.2.3;", "ERROR 语法错误，数值格式不正确。 @9+5"},
      {"REFLINE: -;", "ERROR 语法错误，数值格式不正确。 @10+1"},
  };
  Check(cases, std::size(cases));
}

TEST(FormulaCompilerTest, LineAttributes) {
  // A recognisable colour, which must not turn up below: a line keeps the number of the system
  // colour, so COLORSYSCOLOR5 is listed as color=0x5 with flags 0x7 and not as 0x123456.
  ThemeColors[5] = 0x123456;
  // COLORSTICK has to be taken as a style before the COLOR prefix is read as a colour. Hex digits
  // stand in the order blue, green, red, so COLOR0000FF equals COLORRED, 0xff. Of several styles
  // the last one wins, here TOWERSTICK with 6. A blank after a plain word such as COLORSTICK is an
  // error, but after a number, as in "LINETHICK3 ,", it is allowed. Eleven digits are refused for
  // their length even if the value would be 1.
  const Case cases[] = {
      {"A: C,COLORSTICK;", "VAR A flags=0x1 precis=4 style=1 color=0 thick=1: C\n"},
      {"A: C,COLORSTICK", "VAR A flags=0x1 precis=4 style=1 color=0 thick=1: C\n"},
      {"A: C,COLORSTICK ;", "ERROR 语法错误。 @15+1"},
      {"A: C,COLORSTICK\n", "ERROR 语法错误。 @15+1"},
      {"A: C, VOLSTICK,PRECIS2, LINETHICK3 ,COLORRED;",
       "VAR A flags=0x3 precis=2 style=2 color=0xff thick=3: C\n"},
      {"A: C,COLOR0000FF;", "VAR A flags=0x3 precis=4 style=0 color=0xff thick=1: C\n"},
      {"A: C,COLORFF0000;", "VAR A flags=0x3 precis=4 style=0 color=0xff0000 thick=1: C\n"},
      {"A: C,COLORLIRED;", "VAR A flags=0x3 precis=4 style=0 color=0x8484ff thick=1: C\n"},
      {"A: C,COLORSYSCOLOR5;", "VAR A flags=0x7 precis=4 style=0 color=0x5 thick=1: C\n"},
      {"A: C,COLORSYSCOLOR63;", "VAR A flags=0x7 precis=4 style=0 color=0x3f thick=1: C\n"},
      {"A: C,COLORSYSCOLOR64;", "ERROR 颜色值格式不正确。 @10+10"},
      {"A: C,COLORSYSCOLOR;", "ERROR 颜色值格式不正确。 @10+8"},
      {"A: C,COLOR00G0FF;", "ERROR 颜色值格式不正确。 @12+1"},
      {"A: C,COLORPINK;", "ERROR 颜色值格式不正确。 @10+4"},
      {"A: C,CIRCLEDOT,CROSSDOT,POINTDOT,STICK,POINTFIGURE,SSL_VEXOINTERNAL,KSTICK,BARSTICK,TOWERSTICK;",
       "VAR A flags=0x1 precis=4 style=6 color=0 thick=1: C\n"},
      {"A: C,LINETHICK8;", "ERROR 此处需要十进制整数，取值范围 0 - 7 。 @14+1"},
      {"A: C,LINETHICK;", "ERROR 语法错误。此处需要十进制整数，取值范围 0 - 7 。 @14+1"},
      {"A: C,LINETHICK1X;", "ERROR 此处需要十进制整数，取值范围 0 - 7 。 @15+1"},
      {"A: C,LINETHICK00000000001;", "ERROR 数值太长。此处取值范围为 0 - 7 。 @14+11"},
      {"A: C,PRECIS7;", "ERROR 此处需要十进制整数，取值范围 0 - 6 。 @11+1"},
      {"A: C,PRECIS;", "ERROR 语法错误。 @11+1"},
      {"A: C,PRECIS2 X;", "ERROR 语法错误。 @13+1"},
      {"A: C,FONTSIZE12;", "ERROR 控制符不可识别或不可在此使用。 @5+10"},
      {"A: C, ;", "ERROR 控制符不可识别或不可在此使用。 @6+1"},
  };
  Check(cases, std::size(cases));
}

TEST(FormulaCompilerTest, DrawingCommands) {
  // Unlike a line, a drawing command stores the colour itself: COLORSYSCOLOR5 is listed as
  // 1193046, which is 0x123456.
  ThemeColors[5] = 0x123456;
  // The condition is listed after "if:" and the other expressions after bars; DRAWKLINE has no
  // condition, so its four prices are plain arguments. Text and icon numbers are taken out of the
  // arguments into fields of their own. A colour of -1 means that none was given. POLYLINE asks
  // for full recalculation even with simple arguments, PARTLINE does not.
  const Case cases[] = {
      {"DRAWTEXT(C>O,L,'up'),FONTSIZE12,COLORRED;",
       "DRAW 1 flags=0 align=1 valign=1 color=255 dot=0 thick=1 font=12 text='UP' if: C O > | L\n"},
      {"DRAWICON(C>O,L,14),ALIGN0,VALIGN3;",
       "DRAW 2 flags=0 align=0 valign=3 color=-1 dot=0 thick=1 font=0 icon=14 if: C O > | L\n"},
      {"DRAWBKBMP(1,'SKY.BMP');", "DRAW 4 flags=0 align=1 valign=1 color=-1 dot=0 thick=1 font=0 text='SKY.BMP' if: 1\n"},
      {"DRAWKLINE(H,O,L,C);", "DRAW 10 flags=0 align=1 valign=1 color=-1 dot=0 thick=1 font=0 | H | O | L | C\n"},
      {"VERTLINE(C>O),LINETHICK2,COLORSYSCOLOR5;",
       "DRAW 17 flags=0 align=1 valign=1 color=1193046 dot=0 thick=2 font=0 if: C O >\n"},
      {"PARTLINE(C>O,C),CROSSDOT;", "DRAW 12 flags=0 align=1 valign=1 color=-1 dot=10 thick=1 font=0 if: C O > | C\n"},
      {"POLYLINE(C>O,C);", "DRAW 13 flags=0x400 align=1 valign=1 color=-1 dot=0 thick=1 font=0 if: C O > | C\nFULL\n"},
      {"STICKLINE(C>O,C,O,ZIG(3,10),0);",
       "DRAW 9 flags=0x400 align=1 valign=1 color=-1 dot=0 thick=1 font=0 if: C O > | C | O | ZIG(3, 10) | 0\nFULL\n"},
      {"DRAWICON(C>O,L,15);", "ERROR 此处需要十进制整数，取值范围 1 - 14 。 @15+2"},
      {"DRAWICON(C>O,L,1X);", "ERROR 此处需要十进制整数，取值范围 1 - 14 。 @16+1"},
      {"VERTLINE(C>O,1);", "ERROR 语法错误。 @12+1"},
      {"DRAWKLINE(H,O,L);", "ERROR 函数缺少参数。 @15+1"},
      {"DRAWKLINE(H,,L,C);", "ERROR 语法错误。 @12+1"},
      {"DRAWKLINE();", "ERROR 语法错误。 @10+1"},
      {"DRAWKLINE H,O,L,C;", "ERROR 语法错误。 @10+1"},
      {"PARTLINE(C>O,C),FONTSIZE12;", "ERROR 控制符不可识别或不可在此使用。 @16+10"},
      {"PARTLINE(C>O,C),CROSSDOT ;", "ERROR 语法错误。 @24+1"},
      {"DRAWTEXT(C>O,L,'A'),LINETHICK2;", "ERROR 控制符不可识别或不可在此使用。 @20+10"},
      {"DRAWTEXT(C>O,L,UP);", "ERROR 此处应使用字符串。 @15+1"},
      {"DRAWTEXT(C>O,L,'');", "ERROR 文字不能为空。 @15+2"},
      {"DRAWBMP(C>O,L,'');", "ERROR 图片路径不能为空。 @14+2"},
      {"DRAWTEXT(C>O,L,'UP);", "ERROR 表达式意外结束。 @20+0"},
      {"DRAWTEXT(C>O,L,'A'),FONTSIZE7;", "ERROR 此处需要十进制整数，取值范围 8 - 72 。 @28+1"},
      {"DRAWTEXT(C>O,L,'A'),FONTSIZE;", "ERROR 语法错误。此处需要十进制整数，取值范围 8 - 72 。 @28+1"},
      {"DRAWTEXT(C>O,L,'A'),ALIGN3;", "ERROR 此处需要十进制整数，取值范围 0 - 2 。 @25+1"},
      {"DRAWTEXT(C>O,L,'A') X;", "ERROR 语法错误。 @20+1"},
      {"DRAWTEXT(C>O,L,'A'", "ERROR 语法错误。 @18+0"},
  };
  Check(cases, std::size(cases));
  // One byte more than the 256 that both messages name as the limit.
  const std::string longText(257, 'X');
  // The reported range is the text without its quotes: the quote is byte 15, so the text starts at
  // 16. For an empty string the range covers the two quotes instead, @15+2.
  EXPECT_EQ(Compile("DRAWTEXT(C>O,L,'" + longText + "');"), "ERROR 文字长度不能超过256（128个汉字）。 @16+257");
  EXPECT_EQ(Compile("DRAWBMP(C>O,L,'" + longText + "');"), "ERROR 图片路径长度不能超过 256。 @15+257");
}

TEST(FormulaCompilerTest, NumberRangesOfTheAttributes) {
  // Each attribute puts its own range into the message, so a mixed-up table entry would show here.
  // The pair of PARTLINE rows sets the blank after POINTDOT, an error, against the blank after
  // LINETHICK3, which passes. DRAWICO shows that the beginning of a command name is not enough to
  // match it.
  const Case cases[] = {
      {"A: C,PRECIS12345678901;", "ERROR 数值太长。此处取值范围为 0 - 6 。 @11+11"},
      {"DRAWTEXT(C>O,L,'A'),FONTSIZE12345678901;", "ERROR 数值太长。此处取值范围为 8 - 72 。 @28+11"},
      {"DRAWTEXT(C>O,L,'A'),ALIGN12345678901;", "ERROR 数值太长。此处取值范围为 0 - 2 。 @25+11"},
      {"DRAWTEXT(C>O,L,'A'),ALIGN;", "ERROR 语法错误。 @25+1"},
      {"DRAWTEXT(C>O,L,'A'),VALIGN4;", "ERROR 此处需要十进制整数，取值范围 0 - 3 。 @26+1"},
      {"DRAWTEXT(C>O,L,'A'),VALIGN12345678901;", "ERROR 数值太长。此处取值范围为 0 - 3 。 @26+11"},
      {"DRAWICON(C>O,L,12345678901);", "ERROR 数值太长。此处取值范围为 1 - 14 。 @15+11"},
      {"DRAWICON(C>O,L,0);", "ERROR 此处需要十进制整数，取值范围 1 - 14 。 @15+1"},
      {"PARTLINE(C>O,C),LINETHICK3,POINTDOT , COLOR00FF00;", "ERROR 语法错误。 @35+1"},
      {"PARTLINE(C>O,C),LINETHICK3 ,POINTDOT, COLOR00FF00 ;",
       "DRAW 12 flags=0 align=1 valign=1 color=65280 dot=9 thick=3 font=0 if: C O > | C\n"},
      {"DRAWICO(C);", "ERROR 不支持此函数。 @0+7"},
  };
  Check(cases, std::size(cases));
}

// Functions such as BACKSET and REFX make values depend on later bars, so a statement that uses
// them gets flag 0x400 and the indicator gets FULL.
TEST(FormulaCompilerTest, FullRecalculationReachesStatementCommandAndIndicator) {
  // The flag has to climb out of nested arguments, as from BACKSET inside MA, but stays with its
  // own statement: in "A: C; B: REFX(C,1);" A keeps 0x1 while B has 0x401. REF looks back and sets
  // nothing.
  const Case cases[] = {
      {"A: MA(BACKSET(C>O,2),5);", "VAR A flags=0x401 precis=4 style=0 color=0 thick=1: MA(BACKSET(C O >, 2), 5)\nFULL\n"},
      {"A: C; B: REFX(C,1);",
       "VAR A flags=0x1 precis=4 style=0 color=0 thick=1: C\nVAR B flags=0x401 precis=4 style=0 color=0 thick=1: REFX(C, 1)\nFULL\n"},
      {"A: FILTER(C>O,3)+SAR(10,2,20)+SAR_VEXO(10,2,20);",
       "VAR A flags=0x401 precis=4 style=0 color=0 thick=1: FILTER(C O >, 3) SAR(10, 2, 20) + SAR_VEXO(10, 2, 20) +\nFULL\n"},
      {"DRAWLINE(C>O,C,C<O,O,0);",
       "DRAW 15 flags=0x400 align=1 valign=1 color=-1 dot=0 thick=1 font=0 if: C O > | C | C O < | O | 0\nFULL\n"},
      {"A: REF(C,1);", "VAR A flags=0x1 precis=4 style=0 color=0 thick=1: REF(C, 1)\n"},
  };
  Check(cases, std::size(cases));
}

TEST(FormulaCompilerTest, InstrumentCheckUsesTheMarketTable) {
  // Declared before the table scope and therefore destroyed after it.
  platform::testing::TempDir dir;
  fixtures::MarketTableScope table;
  fixtures::WriteNameTable("SH", {fixtures::MakeStock(0, "600036", "A")});
  fixtures::LoadMarkets({fixtures::MakeMarket(1000, 0, "SH", 8, 5, 930, 1500, {{10, "A", {}}})});
  // The market holds 600036 alone, so 600000 is unknown. The error covers the code together with
  // its market prefix, eight bytes from 4.
  EXPECT_EQ(Compile("A: \"SH600000$CLOSE\";", false), "ERROR 错误，指定的品种不存在。 @4+8");
  // The same formula and the same table with the check skipped, which shows that the refusal above
  // comes from the check and not from the syntax.
  EXPECT_EQ(Compile("A: \"SH600000$CLOSE\";", true),
            "VAR A flags=0x1 precis=4 style=0 color=0 thick=1: \"600000@0$CLOSE\"\n");
  EXPECT_EQ(Compile("A: \"SH600036$CLOSE\";", false),
            "VAR A flags=0x1 precis=4 style=0 color=0 thick=1: \"600036@0$CLOSE\"\n");
  // Without a market prefix the code is still found, and the compiled form keeps 255 instead of
  // the market in which it was found.
  EXPECT_EQ(Compile("A: \"600036$CLOSE\";", false),
            "VAR A flags=0x1 precis=4 style=0 color=0 thick=1: \"600036@255$CLOSE\"\n");
}

TEST(FormulaCompilerTest, DeepNestingIsRefusedNotOverflowed) {
  // Each "ABS(" adds one level of nested calls and four bytes.
  std::string deep;
  for (int i = 0; i < 300; ++i) deep += "ABS(";
  deep += "C";
  deep += std::string(300, ')');
  // The error points at the first call that is too deep: 3 + 4 * 256 = 1027, so 256 nested calls
  // are taken and the 257th is refused.
  EXPECT_EQ(Compile("A: " + deep + ";"), "ERROR 内存不足。 @1027+3");
  std::string parens = "A: " + std::string(100000, '(') + "C" + std::string(100000, ')') + ";";
  // Plain brackets do not use up that depth. With 100000 pairs this also fails if the parser takes
  // a stack frame for each bracket.
  EXPECT_EQ(Compile(parens), "VAR A flags=0x1 precis=4 style=0 color=0 thick=1: C\n");
}

}  // namespace
