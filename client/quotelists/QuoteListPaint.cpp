/*
 * Paints the quote grid cell by cell from a QuoteListView, which supplies the device context,
 * layout, fonts, rows and highlight tick. RedrawQuoteRow and RedrawQuoteColumn work out cell
 * rectangles and call DrawQuoteCell, which fills the background and then draws either a header or
 * a data cell. For data, ComposeQuoteCell looks up the instrument and lets Compose choose text,
 * colours and font by column id; the result is a QuoteCellLook that DrawQuoteCell paints. Colours
 * travel as 1-based theme entries until Color turns them into real ones. QuoteListPens owns the
 * pens that the view borrows.
 */
#include "quotelists/QuoteListPaint.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/CommonCalculator.h"
#include "analytics/OptionsCalculator.h"
#include "marketdata/ReferMgr.h"
#include "foundation/SettingRecheck.h"
#include "foundation/ThemeSettings.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "platform/win/WinProfile.h"
#include "quotelists/QuoteChangeTick.h"
#include "views/QuoteColumns.h"
#include "views/TChildView.h"

namespace {

constexpr const char *kUserSettingFile = "..\\cfg\\usersetting.ini";
constexpr const char *kCustomColumnFile = "..\\cfg\\CustomColumn.ini";
constexpr char kMissing[] = "---";

// Theme entry n (COLORnn, 1-based).
COLORREF Color(int entry) { return entry >= 1 && entry <= kThemeColorCount ? ThemeColors[entry - 1] : 0; }

int32_t N(int32_t price) { return CommonCalculator::ValidOrZero(price); }

// GetPriceColor as an entry: 19 down, 20 flat, 21 up.
int PriceColor(int32_t value, int32_t reference) { return PriceColorIndex(value, reference) + 1; }
// A field's colour, only when the field has a value.
int FieldColor(int32_t raw, int32_t reference) { return raw == 0 ? 20 : PriceColor(raw, reference); }

// Cuts toward zero but stops at the 32-bit limits, because converting an out-of-range double to an
// integer is undefined in C++.
int32_t Trunc32(double v) {
  if (!(v > -2147483648.0)) return INT32_MIN;  // NaN too
  if (v >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(v);
}

// The changed form of a price colour.
int ChangedColor(int color) {
  switch (color) {
    case 21: return 38;
    case 19: return 36;
    case 20: return 37;
    default: return color;
  }
}

// Stops at a zero, at the field's end or at N - 1 characters, so a fixed-width field without a
// terminator still becomes an ended string.
template <size_t N>
void CopyField(char (&out)[N], const char *field, size_t fieldSize) {
  const size_t n = strnlen(field, fieldSize < N - 1 ? fieldSize : N - 1);
  std::memcpy(out, field, n);
  out[n] = 0;
}

// The name of a column id; an id outside the table has none.
const char *ColumnName(int id, char (&out)[17]) {
  out[0] = 0;
  if (id >= 0 && id < kColumnCount) CopyField(out, ColumnNames[id], sizeof ColumnNames[id]);
  return out;
}

// The "Align" settings of the three columns that may be left-aligned, kept
// in memory: every painted cell of those columns asks.
bool LeftAligned(int id) {
  static SettingRecheck recheck;
  static bool left[3];
  if (recheck.Due()) {
    left[0] = GetPrivateProfileIntA("Align", "ITEM_NO", 0, kUserSettingFile) != 0;
    left[1] = GetPrivateProfileIntA("Align", "ITEM_NAME", 0, kUserSettingFile) != 0;
    left[2] = GetPrivateProfileIntA("Align", "ITEM_CODE", 0, kUserSettingFile) != 0;
  }
  return id == 0 ? left[0] : id == 1 ? left[1] : id == 9 ? left[2] : false;
}

// What a data cell reads of its instrument.
struct Instrument {
  STKPTR key;
  TMarketData *market;
  const STKINFO *entry;
  const STKREAL *real;
  char code[22];
  char displayCode[22];
  // A printf format made from the instrument's decimals: 3 decimals give "%.3f".
  char decimals[16];
  // The divisor for volume columns; Lookup puts 1 in place of a zero multiplier, so dividing by it
  // needs no test.
  double volumeUnit;
  int32_t reference;
};

bool Lookup(const QuotePaintRow &row, Instrument &in) {
  // Tested before the cast to uint8_t, which keeps only the low 8 bits and would turn 257 into
  // market 1.
  if (row.market >= kMaxMarkets) return false;
  in.key = STKPTR(static_cast<uint8_t>(row.market), row.cls, row.index);
  in.market = GetMarketData(row.market);
  in.entry = GetStockInfo(in.key);
  in.real = GetStockRealData(in.key);
  if (!in.market || !in.entry || !in.real) return false;
  CopyField(in.code, in.entry->code, sizeof in.entry->code);
  const STKEXINFO *extra = GetStockExInfo(in.key);
  // An extra code, when there is one, is what the user sees and what TaxRate looks up; the other
  // user settings go by the plain code.
  if (extra && extra->code[0]) CopyField(in.displayCode, extra->code, sizeof extra->code);
  else std::memcpy(in.displayCode, in.code, sizeof in.code);
  std::snprintf(in.decimals, sizeof in.decimals, "%%.%df", in.entry->decimals);
  in.volumeUnit = in.entry->volumeMultiplier ? in.entry->volumeMultiplier : 1;
  in.reference = GetReferencePrice(in.entry);
  return true;
}

// A false result means the column has no value for this instrument, which is different from a
// value of 0.
bool Value(const Instrument &in, int id, double &value) {
  value = 0;
  return GetColumnValue(in.key, id, &value) != 0;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
template <size_t N>
void Format(char (&out)[N], const char *format, double value) {
  std::snprintf(out, N, format, value);
}
#pragma GCC diagnostic pop

// Id 27's two decimals: settlement of some contracts is quoted finer than
// the market's decimals say.
const char *SettlementFormat(const Instrument &in) {
  const uint16_t id = in.market->marketId;
  // For these contracts a raw settlement of 51234 leaves 34 and gets two decimals, while 51200
  // leaves 0 and keeps the market's format.
  if ((id == 2300 || id == 2310 || id == 21004) && std::strncmp(in.code, "0401", 4) == 0 && in.real->settle % 100 != 0)
    return "%.2f";
  return in.decimals;
}

double TaxRate(const Instrument &in) {
  char text[64];
  // A missing entry gives "1" and leaves prices unchanged; text that does not start with a number
  // makes atof give 0.
  GetPrivateProfileStringA("TAXRATE", in.displayCode, "1", text, sizeof text, kCustomColumnFile);
  return std::atof(text);
}

int UserInteger(const Instrument &in) {
  return static_cast<int>(GetPrivateProfileIntA("COLUMN2", in.code, 0, kCustomColumnFile));
}

// Covers the six ids of Compose's user-text case. The null matters to a new caller:
// GetPrivateProfileStringA given a null section lists the section names instead of reading a key.
const char *UserTextSection(int id) {
  switch (id) {
    case 90: return "COLUMN";
    case 91: return "COLUMN1";
    case 95: return "COLUMN5";
    case 96: return "COLUMN6";
    case 97: return "COLUMN7";
    case 98: return "COLUMN8";
    default: return nullptr;
  }
}

// The options calculator's dates and terms of columns 76 to 80.
bool OptionDate(const Instrument &in, int id, char (&out)[160]) {
  OptionsCalculator *options = OptionsCalculator::Get();
  PackedDateTime date = 0;
  const bool known = options && (id == 76   ? options->GetExpireDate(in.key, date)
                                 : id == 77 ? options->GetExerciseStartDate(in.key, date)
                                            : options->GetExerciseEndDate(in.key, date));
  // A date of 0 counts as unknown, even when the calculator reports success.
  if (!known || date == 0) return false;
  std::snprintf(out, sizeof out, "%04u%02u%02u", PackedYear(date), PackedMonth(date), PackedDay(date));
  return true;
}

const char *ExerciseStyle(const Instrument &in) {
  OptionsCalculator *options = OptionsCalculator::Get();
  // The start value -1 matches no style.
  int32_t style = -1;
  if (!options || !options->GetExerciseStyle(in.key, style)) return nullptr;
  switch (style) {
    case 0: return "欧式";
    case 1: return "美式";
    case 2: return "百慕大式";
    default: return nullptr;
  }
}

bool ExerciseRatio(const Instrument &in, char (&out)[160]) {
  OptionsCalculator *options = OptionsCalculator::Get();
  int32_t ratio = 0;
  if (!options || !options->GetExerciseRatio(in.key, ratio)) return false;
  std::snprintf(out, sizeof out, "%d", ratio);
  return true;
}

void UpdateTime(const Instrument &in, double value, char (&out)[160]) {
  uint32_t word;
  // The column's double is not a number here: its first four bytes hold a packed time, so the bits
  // are copied rather than converted. After the shift to reference time, 38789 = 9 * 4096 + 30 *
  // 64 + 5 shows as 09:30:05.
  std::memcpy(&word, &value, sizeof word);
  const PackedTickTime t = CReferMgr::Instance()->MarketToReferTickTime(in.key.market, word);
  std::snprintf(out, sizeof out, "%02u:%02u:%02u", (t >> 12) & 0x3F, (t >> 6) & 0x3F, t & 0x3F);
}

// The price-limit highlight: 21 at the upper limit, 19 at the lower, else 0.
int LimitColor(const Instrument &in, int id) {
  const STKREAL &r = *in.real;
  const int32_t up = N(r.limitUp), down = N(r.limitDown);
  switch (id) {
    case 6:
    case 88: {
      const int32_t last = N(r.last);
      // Without this test a missing price would equal a missing limit, both being 0, and be
      // coloured as if at the limit.
      if (last == 0) return 0;
      return last == up ? 21 : last == down ? 19 : 0;
    }
    case 4: return N(r.high) != 0 && N(r.high) == up ? 21 : 0;
    case 5: return N(r.low) != 0 && N(r.low) == down ? 19 : 0;
    default: return 0;
  }
}

// Needs look.color already set, since a change colour is derived from it. A price at its limit
// wins over a recent change. High and low have no change flag, so they can only get the limit
// highlight.
void Highlight(const QuoteListView &view, const QuotePaintRow &row, const Instrument &in, int id,
               QuoteCellLook &look) {
  if (view.selectedRowFlags & kLimitHighlight) {
    if (const int limit = LimitColor(in, id)) {
      look.background = limit;
      look.color = 42;
      return;
    }
  }
  // Column 88 is the last price times a rate, so it follows the last price's change flag.
  const int changeId = id == 88 ? 6 : id;
  if (!IsFieldChanged(changeId, row.changeFlags, row.changeTick, view.tick)) return;
  const bool price = id == 6 || id == 25 || id == 26 || id == 88;
  // The last price, its taxed form and the last volume are shown inverted whatever the setting;
  // the other columns are inverted only when the view asks for it.
  const bool inverted = id == 6 || id == 88 || id == 24 || view.invertDisplay;
  if (inverted) {
    look.background = 25;
    look.color = 42;
  } else if (price) {
    look.color = ChangedColor(look.color);
  } else if (look.color == 48) {
    // Entry 48 is the plain volume colour that Compose gives columns 7, 28 and 29.
    look.color = 39;
  }
}

// The text of a value in a cell; "---" without one.
template <size_t N>
bool Text(char (&out)[N], bool has, const char *format, double value) {
  if (!has) return false;
  Format(out, format, value);
  return true;
}

// Fills look.text and look.color; false leaves "---".
bool Compose(const QuoteListView &view, const QuotePaintRow &row, const Instrument &in, int id, QuoteCellLook &look) {
  const STKREAL &r = *in.real;
  const int32_t ref = in.reference;
  double v = 0;
  // The id is range-checked before the lookup. Columns made from other columns, such as 32, 88 and
  // 93, fetch their inputs themselves.
  const bool has = id >= 0 && id <= 98 && Value(in, id, v);
  switch (id) {
    case 1:
      look.color = 47;
      CopyField(look.text, in.entry->name, sizeof in.entry->name);
      return true;
    case 9:
      look.color = 47;
      std::snprintf(look.text, sizeof look.text, "%s", in.displayCode);
      return true;
    case 2:
    case 45: return Text(look.text, has, in.decimals, v);
    case 3:
    case 4:
    case 5:
    case 6:
    case 10:
    case 11:
    case 25:
    case 26:
    case 60: {
      // The raw field serves only for the colour; the text comes from v. Ids 10 and 11 fall
      // through to the last price and so share its colour.
      const int32_t field = id == 3 ? r.open : id == 4 ? r.high : id == 5 ? r.low : id == 25 ? r.bid[0].price
                            : id == 26 ? r.ask[0].price : id == 60 ? r.average : r.last;
      look.color = FieldColor(field, ref);
      // The colour is set before this test, so a "---" keeps the colour chosen for the field.
      if (!Text(look.text, has, id == 11 ? "%.2f" : in.decimals, v)) return false;
      if (id == 4 || id == 5 || id == 6 || id == 25 || id == 26) Highlight(view, row, in, id, look);
      return true;
    }
    case 12:
    case 13:
    case 22:
    case 23:
    case 46:
    case 56:
    case 57:
    case 58:
    case 63:
    case 64:
      if (id == 58) look.color = v >= 0 ? 21 : 19;
      return Text(look.text, has, "%.2f", v);
    case 14:
    case 20:
    case 21:
      // The signed value is compared as an integer around a base of 1,000,000: -0.25 becomes
      // 999,975 and counts as down, 1.5 becomes 1,000,150 and counts as up.
      look.color = PriceColor(Trunc32(v * 100 + 1000000), 1000000);
      return Text(look.text, has, "%+.2f", v);
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
      // Multiplying by 1000 brings the value to the scale of the raw reference price, so 12.5 is
      // compared as 12500.
      look.color = PriceColor(Trunc32(v * 1000), ref);
      return Text(look.text, has, in.decimals, v);
    case 27:
      // Settlement is coloured against the previous settlement, not against the reference price.
      look.color = PriceColor(r.settle, r.preSettle);
      return Text(look.text, has, SettlementFormat(in), v);
    case 31:
      look.color = 18;
      if (!has) return false;
      UpdateTime(in, v, look.text);
      return true;
    case 32:
    case 33: {
      look.pair = true;
      double a = 0, b = 0;
      // Column 32 joins the prices of columns 25 and 26, column 33 the volumes of 28 and 29.
      const int first = id == 32 ? 25 : 28, second = id == 32 ? 26 : 29;
      const bool hasA = Value(in, first, a), hasB = Value(in, second, b);
      if (id == 32) {
        look.color = FieldColor(r.bid[0].price, ref);
        look.secondColor = FieldColor(r.ask[0].price, ref);
        // Each half shows its own change through its text colour alone; Highlight is not used, as
        // its background would cover both halves.
        if (IsFieldChanged(25, row.changeFlags, row.changeTick, view.tick)) look.color = ChangedColor(look.color);
        if (IsFieldChanged(26, row.changeFlags, row.changeTick, view.tick))
          look.secondColor = ChangedColor(look.secondColor);
        if (hasA) Format(look.text, in.decimals, a);
        if (hasB) Format(look.second, in.decimals, b);
      } else {
        look.color = IsFieldChanged(28, row.changeFlags, row.changeTick, view.tick) ? 39 : 48;
        look.secondColor = IsFieldChanged(29, row.changeFlags, row.changeTick, view.tick) ? 39 : 48;
        if (hasA) Format(look.text, "%.0f", a / in.volumeUnit);
        if (hasB) Format(look.second, "%.0f", b / in.volumeUnit);
      }
      // A missing half becomes "-" so that the other half can still be shown.
      if (!hasA) std::strcpy(look.text, "-");
      if (!hasB) std::strcpy(look.second, "-");
      return true;
    }
    case 34:
    case 35:
    case 36:
    case 37:
    case 38:
      // Ids 34 to 38 read history entries 0 to 4. Without a history table the cell keeps its
      // default colour.
      if (in.market->priceHist) look.color = FieldColor(in.market->priceHist[in.key.index].last[id - 34], ref);
      return Text(look.text, has, in.decimals, v);
    case 39:
    case 40:
      look.color = FieldColor(id == 39 ? r.limitUp : r.limitDown, ref);
      return Text(look.text, has, in.decimals, v);
    case 47:
    case 48:
    case 62: return Text(look.text, has, "%.4f", v);
    case 65:
    case 66:
    case 67:
    case 68:
    case 69:
    case 70:
    case 71:
    case 72:
    case 73:
      // Zero keeps the default colour and is printed without a sign; other values carry + or -.
      if (has && v != 0) look.color = v >= 0 ? 21 : 19;
      return Text(look.text, has, v != 0 ? "%+.3f" : "%.3f", v);
    case 74:
    case 75:
    // Zero and negative values are treated as missing here.
    case 81: return Text(look.text, has && v > 0, in.decimals, v);
    case 76:
    case 77:
    case 78: return OptionDate(in, id, look.text);
    case 79: {
      const char *style = ExerciseStyle(in);
      if (!style) return false;
      std::snprintf(look.text, sizeof look.text, "%s", style);
      return true;
    }
    case 80: return ExerciseRatio(in, look.text);
    case 82:
    case 83:
    case 84:
    case 85:
    case 86:
    case 87: return Text(look.text, has, "%.2f", v);
    case 88: {
      look.color = FieldColor(r.last, ref);
      double last = 0;
      if (!Value(in, 6, last)) return false;
      // The rate changes the text only: with two decimals, 10.50 at a rate of 0.5 shows 5.25,
      // while the colour still compares the raw last price with the reference.
      Format(look.text, in.decimals, last * TaxRate(in));
      Highlight(view, row, in, id, look);
      return true;
    }
    case 89: {
      look.color = PriceColor(r.settle, r.preSettle);
      double settle = 0;
      if (!Value(in, 27, settle)) return false;
      Format(look.text, SettlementFormat(in), settle * TaxRate(in));
      return true;
    }
    case 90:
    case 91:
    case 95:
    case 96:
    case 97:
    case 98:
      look.color = 47;
      look.font = QuoteFont::Title;
      // The limit of 65 counts the closing zero, so at most 64 characters are shown.
      GetPrivateProfileStringA(UserTextSection(id), in.code, "", look.text, 65, kCustomColumnFile);
      return look.text[0] != 0;
    case 92: {
      look.color = 47;
      const int n = UserInteger(in);
      // An absent entry and an entry of 0 both read as 0 and show "---".
      if (n == 0) return false;
      std::snprintf(look.text, sizeof look.text, "%d", n);
      return true;
    }
    case 93:
    case 94: {
      look.color = 47;
      double last = 0, other = 0;
      if (!Value(in, 6, last)) return false;
      if (id == 93 && !Value(in, 59, other)) return false;
      if (id == 94) other = UserInteger(in);
      // Column 59's value goes in as it is, without the division by volumeUnit that its own cell
      // applies. A last price of 12.5 times 20,000 gives 250,000, shown as "25.00万".
      const double product = last * other;
      if (product == 0) return false;
      FormatScaled(product, look.text, sizeof look.text);
      return true;
    }
    case 7:
    case 24:
    case 28:
    case 29:
    case 59:
    case 61:
      look.color = id == 24 ? 50 : id == 59 || id == 61 ? 49 : 48;
      // 12,300 with a unit of 100 shows as "123". A unit of 1 leaves the value as it is.
      if (!Text(look.text, has, "%.0f", v / in.volumeUnit)) return false;
      if (id != 59 && id != 61) Highlight(view, row, in, id, look);
      return true;
    case 8:
    case 30:
    case 49:
    case 50:
    case 51:
    case 52:
    case 53:
    case 54:
    case 55:
      look.color = 49;
      if (!has) return false;
      // Market kinds 0 and 6 show the value shortened by FormatScaled; the others show a whole
      // number of volume units.
      if (in.market->info.kind == 0 || in.market->info.kind == 6) FormatScaled(v, look.text, sizeof look.text);
      else Format(look.text, "%.0f", v / in.volumeUnit);
      return true;
    default: return false;
  }
}

bool IsEnlargedColumn(int id) { return id == 25 || id == 26 || id == 28 || id == 29; }

HFONT FontOf(const QuoteListView &view, QuoteFont font) {
  switch (font) {
    case QuoteFont::Name: return view.nameFont;
    case QuoteFont::Title: return view.titleFont;
    case QuoteFont::Enlarged: return view.enlargedFont;
    case QuoteFont::Number: break;
  }
  return view.numberFont;
}

// Draws an empty string with an opaque rectangle, which fills it with the background colour. That
// colour stays set in the context, so text drawn afterwards in opaque mode blends with the cell.
void Fill(HDC dc, const RECT &rect, COLORREF color) {
  SetBkColor(dc, color);
  ExtTextOutA(dc, rect.left, rect.top, ETO_OPAQUE, &rect, "", 0, nullptr);
}

void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

void GridLines(const QuoteListView &view, const RECT &rect) {
  if (!view.gridLines) return;
  HGDIOBJ old = view.gridPen ? SelectObject(view.dc, view.gridPen) : nullptr;
  MoveToEx(view.dc, rect.left, rect.bottom - 1, nullptr);
  LineTo(view.dc, rect.right - 1, rect.bottom - 1);
  // LineTo leaves out its end point, so the line aims one pixel above the cell to cover the top
  // pixel as well.
  LineTo(view.dc, rect.right - 1, rect.top - 1);
  if (old) SelectObject(view.dc, old);
}

void SelectedFrame(const QuoteListView &view, int col, const RECT &rect) {
  HPEN pen = view.framePen ? view.framePen : CreatePen(PS_SOLID, 1, RGB(255, 255, 0));
  HGDIOBJ old = SelectObject(view.dc, pen);
  HDC dc = view.dc;
  Line(dc, rect.left, rect.bottom - 1, rect.right, rect.bottom - 1);
  Line(dc, rect.left, rect.top, rect.right, rect.top);
  // Each cell draws only its top and bottom edges; the first column adds the left side and the
  // last one the right, so the cells together form one frame around the row.
  if (col == 0 && view.fixedColumns == 0) Line(dc, rect.left + 1, rect.top, rect.left + 1, rect.bottom);
  else if (col == view.columnCount - 1) Line(dc, rect.right - 1, rect.top, rect.right - 1, rect.bottom);
  SelectObject(dc, old);
  // A pen made here is deleted only after the old one is selected back, since GDI does not delete
  // an object still in use by a context.
  if (!view.framePen) DeleteObject(pen);
}

int ColumnIdAt(const QuoteListView &view, int col) {
  // The -1 for a column outside the list is an id no column has, so its data cell shows "---".
  return view.columnIds && col >= 0 && col < view.columnCount ? view.columnIds[col] : -1;
}

}  // namespace

void FormatScaled(double value, char *out, size_t size) {
  // The unit is chosen by magnitude and the sign is kept: -25,000 gives "-2.50万" and 123,456,789
  // gives "1.23亿".
  const double m = std::fabs(value);
  if (m >= 1e12) std::snprintf(out, size, "%.2f万亿", value * 1e-12);
  else if (m >= 1e8) std::snprintf(out, size, "%.2f亿", value * 1e-8);
  else if (m >= 10000) std::snprintf(out, size, "%.2f万", value * 1e-4);
  else std::snprintf(out, size, "%.2f", value);
}

void ComposeQuoteCell(const QuoteListView &view, const QuotePaintRow &record, int col, int row, int columnId,
                      QuoteCellLook &look) {
  look = QuoteCellLook{};
  if (columnId == 0 || columnId == 1 || columnId == 9) look.align = LeftAligned(columnId) ? kAlignLeft : kAlignRight;
  if (columnId == 1) look.font = QuoteFont::Name;
  // Only the bid and ask columns of the current row are enlarged, and not where they are fixed
  // columns.
  if (IsEnlargedColumn(columnId) && row == view.currentRow && view.bidAskZoom >= 1 && col >= view.fixedColumns)
    look.font = QuoteFont::Enlarged;
  Instrument in{STKPTR(0, 255, 0), nullptr, nullptr, nullptr, {}, {}, {}, 1, 0};
  bool shown = false;
  if (columnId == 0) {
    look.color = 18;
    // Grid row 0 is the header, so the first instrument is numbered 1.
    std::snprintf(look.text, sizeof look.text, "%d", row);
    shown = true;
  } else if (columnId > 0 && columnId <= 98 && Lookup(record, in)) {
    shown = Compose(view, record, in, columnId, look);
  }
  if (!shown) {
    look.pair = false;
    std::strcpy(look.text, kMissing);
  }
}

void DrawQuoteHeaderCell(const QuoteListView &view, const RECT &rect, int col) {
  HDC dc = view.dc;
  HGDIOBJ oldFont = view.titleFont ? SelectObject(dc, view.titleFont) : nullptr;
  const int id = ColumnIdAt(view, col);
  const TMarketData *market = view.blockMarket >= 0 ? GetMarketData(view.blockMarket) : nullptr;

  char text[160];
  char name[17];
  std::snprintf(text, sizeof text, "%s", ColumnName(id, name));
  if (market && market->info.kind == 5) {
    const char *own = id == 2 ? "前均" : id == 6 ? "现价" : id == 24 ? "现量" : id == 27 ? "均价"
                      : id == 30 ? "订货差" : id == 59 ? "订货量" : nullptr;
    if (own) std::snprintf(text, sizeof text, "%s", own);
  }
  int color = 22;
  if (id == view.sortColumn) {
    color = 23;
    // The arrow is added after the name, within what is left of the buffer.
    const size_t n = std::strlen(text);
    std::snprintf(text + n, sizeof text - n, "%s", view.sortDirection == 1 ? "↓" : "↑");
  }
  char key[32];
  // The key joins market id and column id, such as "0_6" for the last price in a list without a
  // market of its own.
  std::snprintf(key, sizeof key, "%u_%d", market ? static_cast<unsigned>(market->marketId) : 0u, id);
  char replaced[127];
  GetPrivateProfileStringA("MARKET", key, "", replaced, sizeof replaced, kUserSettingFile);
  // A configured name replaces the whole text, arrow included; the sort column is then marked by
  // its colour alone.
  if (replaced[0]) std::snprintf(text, sizeof text, "%s", replaced);

  SetTextColor(dc, Color(color));
  const int align = (id == 0 || id == 1 || id == 9) && LeftAligned(id) ? kAlignLeft : kAlignRight;
  TChildView::DrawCellText(dc, rect, text, align, kAlignMiddle);
  if (oldFont) SelectObject(dc, oldFont);
  GridLines(view, rect);
}

void DrawQuoteCell(const QuoteListView &view, int col, int row, const RECT &rect) {
  HDC dc = view.dc;
  if (!dc) return;
  const bool scrolling = col >= view.fixedColumns;
  // Fixed columns are always drawn. Among the others, leftColumn + visibleColumns is let through
  // too, as that column may be partly in sight.
  if (scrolling && (col < view.leftColumn || col > view.leftColumn + view.visibleColumns)) return;

  const bool selected = row == view.currentRow && row > 0;
  int background;
  // The selected row's own background applies only to its scrolling columns; its fixed columns
  // keep the alternating stripe.
  if (selected && scrolling) background = view.selectedRowFlags & kSelectedRowBackground ? 64 : 17;
  else if (row == 0) background = 34;
  else background = row % 2 == 0 ? 63 : 17;
  const RECT widened{rect.left, rect.top, rect.right + 1, rect.bottom};
  Fill(dc, widened, Color(background));
  SetTextColor(dc, Color(20));

  if (row == 0) return DrawQuoteHeaderCell(view, rect, col);
  if (view.rowCount <= 0) {
    TextOutA(dc, rect.left + 1, rect.top + 1, "   ", 3);
    return;
  }

  QuotePaintRow record;
  // Grid row r shows record r - 1. When no record can be had, the cell stays empty but still gets
  // its grid lines.
  if (row - 1 < view.rowCount && view.rows && view.rows->GetPaintRow(row - 1, record)) {
    QuoteCellLook look;
    ComposeQuoteCell(view, record, col, row, ColumnIdAt(view, col), look);
    // Entry 0 means no highlight, which leaves the row's background in place.
    if (look.background) Fill(dc, rect, Color(look.background));
    HFONT font = FontOf(view, look.font);
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    if (look.pair) {
      TChildView::DrawPairCellText(dc, rect, Color(look.color), Color(look.secondColor), look.text, look.second,
                                   look.align, kAlignMiddle);
    } else {
      SetTextColor(dc, Color(look.color));
      TChildView::DrawCellText(dc, rect, look.text, look.align, kAlignMiddle);
    }
    if (oldFont) SelectObject(dc, oldFont);
  }
  GridLines(view, rect);
  // Drawn last so that the frame lies over the grid lines.
  if ((view.selectedRowFlags & kSelectedRowFrame) && selected && scrolling) SelectedFrame(view, col, rect);
}

namespace {

int RowHeight(const QuoteListView &view, int row) {
  // The current row may be taller: a height of 20 with a factor of 1.5 gives 30, and fractions are
  // cut off.
  return row == view.currentRow ? static_cast<int>(view.defaultRowHeight * view.rowFactor) : view.defaultRowHeight;
}

int Width(const QuoteListView &view, int col) {
  return view.columnWidths && col >= 0 && col < view.columnCount ? view.columnWidths[col] : 0;
}

bool RowShown(const QuoteListView &view, int row) {
  // Both ends count, to include a partly shown last row: from row 1 with 10 visible rows, row 11
  // still passes.
  return row >= view.topRow && row <= view.topRow + view.visibleRows;
}

}  // namespace

void RedrawQuoteRow(const QuoteListView &view, int row, bool onlyVisible) {
  if (onlyVisible && !RowShown(view, row)) return;
  // Where the grid has the row: the fixed rows, then the rows from the top
  // row on, each followed by the grid's line.
  const int line = view.lineWidth;
  int top = 0;
  for (int r = 0; r < view.fixedRows; ++r) top += view.defaultRowHeight + line;
  // With height 20, a line of 1, one fixed row and top row 5, row 7 starts at 3 * 21 = 63; a
  // current row in between counts with its own height.
  for (int r = view.topRow; r < row; ++r) top += RowHeight(view, r) + line;
  const int bottom = top + RowHeight(view, row);
  int x = 0;
  // Each call moves x past the column and its line, so columns must be drawn from left to right
  // without gaps.
  auto draw = [&](int col) {
    const RECT rect{x, top, x + Width(view, col), bottom};
    DrawQuoteCell(view, col, row, rect);
    x = rect.right + line;
  };
  for (int c = 0; c < view.fixedColumns && c < view.columnCount; ++c) draw(c);
  int c = view.leftColumn < view.fixedColumns ? view.fixedColumns : view.leftColumn;
  for (const int end = c + view.visibleColumns; c < end && c < view.columnCount; ++c) draw(c);
  // After the full columns, c is the next one; it is drawn if its left edge still lies inside the
  // window.
  if (c < view.columnCount && x < view.width) draw(c);
}

void RedrawQuoteColumn(const QuoteListView &view, int columnId) {
  int col = 0;
  while (col < view.columnCount && ColumnIdAt(view, col) != columnId) ++col;
  if (col >= view.columnCount) return;
  const int line = view.lineWidth;
  int x = 0;
  if (col < view.fixedColumns) {
    for (int c = 0; c < col; ++c) x += Width(view, c) + line;
  } else {
    // A column scrolled out on the left has no place on screen.
    if (col < view.leftColumn) return;
    for (int c = 0; c < view.fixedColumns; ++c) x += Width(view, c) + line;
    for (int c = view.leftColumn; c < col; ++c) x += Width(view, c) + line;
  }
  const int right = x + Width(view, col);
  int y = 0;
  for (int r = 0; r < view.fixedRows; ++r) y += view.defaultRowHeight + line;
  // The rows in sight, the partly shown one included, but none past the
  // grid's last row.
  int last = view.topRow + view.visibleRows;
  if (last > view.rowCount - 1) last = view.rowCount - 1;
  for (int row = view.topRow; row <= last; ++row) {
    const int h = RowHeight(view, row);
    DrawQuoteCell(view, col, row, RECT{x, y, right, y + h});
    // The position is summed row by row because the current row can differ in height.
    y += h + line;
  }
}

QuoteListPens::~QuoteListPens() {
  if (grid_) DeleteObject(grid_);
  if (frame_) DeleteObject(frame_);
}

// Must run before painting with the view, which only borrows the handles: they die with this
// object, and the grid pen is replaced when its theme colour changes.
void QuoteListPens::Apply(QuoteListView &view) {
  const COLORREF color = Color(26);
  if (!grid_ || gridColor_ != color) {
    if (grid_) DeleteObject(grid_);
    grid_ = CreatePen(PS_SOLID, 1, color);
    gridColor_ = color;
  }
  // The frame colour is fixed, so this pen is made once and kept.
  if (!frame_) frame_ = CreatePen(PS_SOLID, 1, RGB(255, 255, 0));
  view.gridPen = grid_;
  view.framePen = frame_;
}
