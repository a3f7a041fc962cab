/*
 * Turns a compiled indicator back into text by walking its variables, reference lines and drawing
 * commands in stored order and appending their lines to one string. Expressions go through
 * ListExpression, which prints tokens in postfix order and calls itself for the arguments of a
 * call, so nesting shows as parentheses. Nothing in the indicator is changed, and an operator,
 * function or reference number outside its table prints with a question mark instead of being
 * looked up.
 */
#include "indicators/FormulaListing.h"

#include <cstdio>
#include <cstring>

#include "indicators/VxIndexExpression.h"

namespace {

// The position in the table is the operator code, so 4 gives "*" and 15 gives "OR", while 0 to 3
// and anything from 16 up give "?". A new operator code needs its text at the same position.
const char *OperatorText(uint8_t op) {
  static const char *const kText[] = {"?", "?", "?", "?", "*", "/", "+", "-", "<", ">", "<=", ">=", "=", "<>", "AND", "OR"};
  return op < sizeof kText / sizeof kText[0] ? kText[op] : "?";
}

// Fifteen significant digits print 0.1 as 0.1 and not as 0.10000000000000001. Two doubles that
// differ only beyond that look alike in the listing.
std::string Number(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

}  // namespace

std::string ListExpression(const CVxIndex &index, const CVxIndexExpression &e) {
  std::string out;
  for (const CVxIndexToken &t : e.tokens) {
    if (!out.empty()) out += ' ';
    switch (t.kind) {
      case kTokenOperator: out += OperatorText(t.op); break;
      case kTokenNumber: out += Number(t.number); break;
      case kTokenParam: out += "p" + std::to_string(t.index); break;
      case kTokenVariable: out += "v" + std::to_string(t.index); break;
      case kTokenString: out += "'" + std::string(t.text) + "'"; break;
      case kTokenFunction: {
        if (t.index < 0 || static_cast<size_t>(t.index) >= e.functions.size()) {
          out += "f?";
          break;
        }
        const CVxIndexFunction &f = *e.functions[t.index];
        out += f.name;
        // A call without an argument list prints as its bare name, with no empty parentheses.
        if (!f.args) break;
        out += '(';
        for (const CVxIndexFunctionParam *a = f.args.get(); a; a = a->next.get()) {
          out += ListExpression(index, *a);
          if (a->next) out += ", ";
        }
        out += ')';
        break;
      }
      case kTokenReference: {
        if (t.index < 0 || static_cast<size_t>(t.index) >= e.references.size()) {
          out += "r?";
          break;
        }
        const CVxIndexRefother &r = *e.references[t.index];
        out += "\"" + std::string(r.code) + "@" + std::to_string(r.market) + "$" + r.fieldName + "\"";
        break;
      }
      default: out += "?";
    }
  }
  return out;
}

std::string ListCompiledFormula(const CVxIndex &index) {
  std::string out;
  char buf[200];
  for (const CVxIndexVariable &v : index.vars) {
    std::snprintf(buf, sizeof buf, "VAR %s flags=%#x precis=%d style=%d color=%#x thick=%u: ", v.name, v.flags,
                  v.precision, v.style, static_cast<unsigned>(v.color), v.thickness);
    out += buf;
    // Appended outside buf, so the length of an expression is not bound by the 200 bytes.
    if (v.expression) out += ListExpression(index, *v.expression);
    out += '\n';
  }
  if (index.refLineCount > 0) {
    out += "REFLINE";
    for (int i = 0; i < index.refLineCount; ++i) out += " " + Number(index.refLines[i].value) + "/" + std::to_string(index.refLines[i].type);
    out += '\n';
  }
  for (const auto &d : index.draws) {
    std::snprintf(buf, sizeof buf, "DRAW %d flags=%#x align=%u valign=%u color=%d dot=%u thick=%u font=%u", d->command,
                  d->flags, d->align, d->valign, d->colour, d->dotStyle, d->thickness, d->fontSize);
    out += buf;
    if (d->command == kDrawIcon) {
      int32_t icon = 0;
      // For an icon the first four bytes of the text field hold a binary number, so it must be
      // told apart by command before the field is read as a string.
      std::memcpy(&icon, d->text, sizeof icon);
      out += " icon=" + std::to_string(icon);
    } else if (d->text[0]) {
      out += " text='" + std::string(d->text) + "'";
    }
    if (d->condition) out += " if: " + ListExpression(index, *d->condition);
    for (const auto &a : d->args)
      if (a) out += " | " + ListExpression(index, *a);
    out += '\n';
  }
  if (index.flags & kIndexAlwaysFull) out += "FULL\n";
  return out;
}
