// The option board's painting and hit test: two header lines (the sides
// and the underlying's quote, then the column names), then per expiry a
// title line and its strikes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "analytics/OptionBoardColumns.h"
#include "analytics/TReportTStl.h"
#include "foundation/CommonCalculator.h"
#include "foundation/ThemeSettings.h"
#include "marketdata/BondCalc.h"
#include "marketdata/MarketRecords.h"
#include "marketdata/StockLookup.h"
#include "views/QuoteColumns.h"
#include "views/ViewFonts.h"
#include "platform/win/WinPaint.h"
#include "views/ViewHelpers.h"

namespace {

// These lines stay in place while the rows scroll beneath them; painting and hit test both count
// from here.
constexpr int kHeaderLines = 2;

struct Column {
  int id;
  int left, right;
};

// Values of these columns are written with the instrument's own decimals. All but 74, 75 and 81
// are also coloured against the reference price.
bool IsPriceColumn(int id) {
  switch (id) {
    case 2: case 3: case 4: case 5: case 6: case 25: case 26: case 27: case 41: case 42: case 45: case 60:
    case 74: case 75: case 81: return true;
    default: return false;
  }
}

// These columns are written as whole numbers and stay blank without a value.
bool IsVolumeColumn(int id) {
  switch (id) {
    case 7: case 24: case 28: case 29: case 30: case 43: case 44: case 59: case 61: return true;
    default: return false;
  }
}

// Three parts of the first colour to one of the second, per channel: 0 and 200 give 50, so a shade
// stays close to the background.
COLORREF Blend(COLORREF a, COLORREF b) {
  return RGB((GetRValue(a) * 3 + GetRValue(b)) / 4, (GetGValue(a) * 3 + GetGValue(b)) / 4,
             (GetBValue(a) * 3 + GetBValue(b)) / 4);
}

void Fill(HDC dc, const RECT &r, COLORREF colour) {
  // The brush lives for this one fill and must be deleted, since GDI objects are not freed by
  // themselves.
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

// Up, down or flat by the sign.
COLORREF SignColor(double v) { return v > 0 ? GetPriceColor(2, 1) : v < 0 ? GetPriceColor(1, 2) : GetPriceColor(0, 0); }

// The cell's text and colour; an option without a value shows "---" in its
// price and figure columns, nothing in its volumes.
COLORREF CellText(const STKPTR &key, int id, char (&out)[48]) {
  const STKINFO *entry = GetStockInfo(key);
  const COLORREF plain = ThemeColors[30];
  out[0] = 0;
  if (!entry) return plain;
  double v = 0;
  // A value that is infinite or not a number counts as missing, which also keeps it from the
  // rounding below.
  const bool has = GetColumnValue(key, id, &v) && std::isfinite(v);
  if (!has) {
    if (!IsVolumeColumn(id)) std::snprintf(out, sizeof out, "---");
    return plain;
  }
  if (IsPriceColumn(id)) {
    std::snprintf(out, sizeof out, "%.*f", entry->decimals, v);
    if (id == 74 || id == 75 || id == 81) return plain;
    const double scale = entry->priceScale ? entry->priceScale : 1.0;
    // The colour compares raw integers, so the value is scaled back. Rounding matters: 0.57 times
    // 100 is just under 57 in a double and would be cut to 56.
    return GetPriceColor(static_cast<int32_t>(std::llround(v * scale)), GetReferencePrice(entry));
  }
  if (IsVolumeColumn(id)) {
    std::snprintf(out, sizeof out, "%.0f", v);
    return plain;
  }
  if (id == 10) {
    std::snprintf(out, sizeof out, "%.*f", entry->decimals, v);
    return SignColor(v);
  }
  // Columns of no other group get two decimals.
  std::snprintf(out, sizeof out, "%.2f", v);
  if (id == 11) return SignColor(v);
  return plain;
}

// The last price in display units, or the reference price when there is no last one. The result is
// 0 without a record or quote, which PaintBoard takes as no spot.
double PriceOf(const STKPTR &key) {
  const STKINFO *entry = GetStockInfo(key);
  const STKREAL *real = GetStockRealData(key);
  if (!entry || !real) return 0;
  int32_t raw = CommonCalculator::ValidOrZero(real->last);
  if (raw <= 0) raw = GetReferencePrice(entry);
  return raw / static_cast<double>(entry->priceScale ? entry->priceScale : 1);
}

}  // namespace

// Positions in client pixels, computed anew for each paint and each click so that both agree. In
// both lists the first column is next to the strike and the last is the outermost.
struct TReportTStl::Geometry {
  int lineHeight = 20;
  int strikeLeft = 0, strikeRight = 0;
  std::vector<Column> calls, puts;
};

TReportTStl::Geometry TReportTStl::Measure(HDC dc, const RECT &client) const {
  Geometry g;
  const SIZE digit = TextExtent(dc, "0", ViewFonts.font05);
  const SIZE label = TextExtent(dc, "测", ViewFonts.font04);
  g.lineHeight = std::max<int>(digit.cy, label.cy) + 6;
  const int width = client.right - client.left;
  const int strike = std::max<int>(10 * digit.cx, TextExtent(dc, "行权价", ViewFonts.font04).cx) + 8;
  // The strike column is centred: a client 800 wide from 0 with a strike width of 78 puts it at
  // 361 to 439.
  g.strikeLeft = client.left + (width - strike) / 2;
  g.strikeRight = g.strikeLeft + strike;
  // A column is as wide as its digits, or its name where that is wider.
  auto widthOf = [&](const ColumnScheme &scheme, int j) {
    const int id = scheme.ids[j];
    // An id outside the name table adds no name width, and the table is not read for it.
    const int name = id >= 0 && id < kColumnCount ? static_cast<int>(TextExtent(dc, ColumnNames[id], ViewFonts.font04).cx) : 0;
    return std::max(std::clamp(scheme.widths[j], kMinSchemeWidth, kMaxSchemeWidth) * static_cast<int>(digit.cx), name) + 8;
  };
  int x = g.strikeLeft;
  // Calls are laid out leftwards from the strike: with x at 361 and a width of 68, the first
  // covers 293 to 361 and the next ends at 293. They may run past the client's edge.
  for (int j = 0; j < std::clamp(OpCTableDef.count, 0, kMaxSchemeColumns); ++j) {
    const int w = widthOf(OpCTableDef, j);
    g.calls.push_back(Column{OpCTableDef.ids[j], x - w, x});
    x -= w;
  }
  x = g.strikeRight;
  for (int j = 0; j < std::clamp(OpPTableDef.count, 0, kMaxSchemeColumns); ++j) {
    const int w = widthOf(OpPTableDef, j);
    g.puts.push_back(Column{OpPTableDef.ids[j], x, x + w});
    x += w;
  }
  return g;
}

// Paints back to front: background, header, shading, cells, then the vertical rules. Each title
// and each strike takes one line number, whether visible or not, and OptionAt has to count the
// same way.
void TReportTStl::PaintBoard(HDC dc, const RECT &client) {
  Fill(dc, client, ThemeColors[0]);
  // Text must not paint its own background, or it would cover the shading of the halves.
  SetBkMode(dc, TRANSPARENT);
  const Geometry g = Measure(dc, client);
  const int h = g.lineHeight;
  HGDIOBJ oldFont = SelectObject(dc, ViewFonts.font04);
  HPEN grid = CreatePen(PS_SOLID, 1, ThemeColors[46]);
  // The former pen and font are kept to be put back at the end.
  HGDIOBJ oldPen = SelectObject(dc, grid);

  // Line 0: the sides and the underlying's quote.
  const STKINFO *under = GetStockInfo(Underlying);
  SetTextColor(dc, ThemeColors[21]);
  TChildView::DrawCellText(dc, RECT{client.left, 0, g.strikeLeft, h}, "认购", 0, 0);
  TChildView::DrawCellText(dc, RECT{g.strikeRight, 0, client.right, h}, "认沽", 0, 0);
  if (!under || Expiries.empty()) {
    SetTextColor(dc, ThemeColors[30]);
    TChildView::DrawCellText(dc, RECT{client.left, 3 * h, client.right, 5 * h}, "没有期权", 0, 0);
  }
  if (under) {
    char text[96];
    const std::string name(under->name, strnlen(under->name, sizeof under->name));
    std::snprintf(text, sizeof text, "%s %.*f", name.c_str(), under->decimals, PriceOf(Underlying));
    const STKREAL *real = GetStockRealData(Underlying);
    SetTextColor(dc, real ? GetPriceColor(CommonCalculator::ValidOrZero(real->last), GetReferencePrice(under))
                          : ThemeColors[30]);
    SelectObject(dc, ViewFonts.font05);
    // The quote is wider than the strike column, so it gets 120 pixels more on either side.
    TChildView::DrawCellText(dc, RECT{g.strikeLeft - 120, 0, g.strikeRight + 120, h}, text, 0, 0);
  }
  // Line 1: the column names, the strike's in the middle.
  SelectObject(dc, ViewFonts.font04);
  SetTextColor(dc, ThemeColors[21]);
  for (const std::vector<Column> *side : {&g.calls, &g.puts})
    for (const Column &c : *side)
      if (c.id >= 0 && c.id < kColumnCount)
        TChildView::DrawCellText(dc, RECT{c.left, h, c.right, 2 * h}, ColumnNames[c.id], 2, 0);
  TChildView::DrawCellText(dc, RECT{g.strikeLeft, h, g.strikeRight, 2 * h}, "行权价", 0, 0);
  Line(dc, client.left, 2 * h - 1, client.right, 2 * h - 1);

  // A spot of 0 means no price is known, and then neither side is shaded.
  const double spot = PriceOf(Underlying);
  const PackedDateTime today = LocalToday();
  int line = 0;
  // The index is checked against the list before use; the null key only stands in when nothing is
  // current.
  const STKPTR current = CurrentOption >= 0 && CurrentOption < static_cast<int>(Options.size())
                             ? Options[static_cast<size_t>(CurrentOption)]
                             : STKPTR(static_cast<const STKINFO *>(nullptr));
  for (const OptionBoardExpiry &e : Expiries) {
    const int titleTop = (kHeaderLines + line++ - TopLine) * h;
    if (titleTop >= kHeaderLines * h && titleTop < client.bottom) {
      char title[96];
      const int32_t days = CountBondDays(today, e.expiry);
      // An expiry already past shows 0 days instead of a negative number.
      std::snprintf(title, sizeof title, "%04u-%02u-%02u 到期  剩余%d天", PackedYear(e.expiry), PackedMonth(e.expiry),
                    PackedDay(e.expiry), static_cast<int>(std::max(days, 0)));
      Fill(dc, RECT{client.left, titleTop, client.right, titleTop + h}, Blend(ThemeColors[0], ThemeColors[46]));
      SelectObject(dc, ViewFonts.font04);
      SetTextColor(dc, ThemeColors[22]);
      TChildView::DrawCellText(dc, RECT{client.left, titleTop, client.right, titleTop + h}, title, 0, 0);
    }
    for (const OptionBoardRow &row : e.rows) {
      const int top = (kHeaderLines + line++ - TopLine) * h;
      const bool shown = top >= kHeaderLines * h && top < client.bottom;
      // Either option of the strike can supply the scale and decimals; the put serves when there
      // is no call.
      const STKINFO *any = GetStockInfo(row.hasCall ? row.call : row.put);
      const double scale = any && any->priceScale ? any->priceScale : 1.0;
      const double strike = row.strike / scale;
      for (int side = 0; side < 2 && shown; ++side) {
        const STKPTR &key = side == 0 ? row.call : row.put;
        const std::vector<Column> &columns = side == 0 ? g.calls : g.puts;
        // Without columns there is no outermost one to take the half's edge from.
        if (columns.empty()) continue;
        // The half reaches from the strike to its outermost column, cut off at the client's edge.
        const int left = side == 0 ? std::max<int>(client.left, columns.back().left) : g.strikeRight;
        const int right = side == 0 ? g.strikeLeft : std::min<int>(client.right, columns.back().right);
        // In the money: a call below the underlying, a put above it.
        if (spot > 0 && (side == 0 ? strike < spot : strike > spot))
          Fill(dc, RECT{left, top, right, top + h}, Blend(ThemeColors[0], ThemeColors[32]));
        // Tested after the shading, so the half of a missing option is still shaded like its
        // neighbours.
        if (!row.Has(side)) continue;
        SelectObject(dc, ViewFonts.font05);
        for (const Column &c : columns) {
          // Columns wholly outside the client are skipped, which saves their value lookups.
          if (c.right < client.left || c.left > client.right) continue;
          char text[48];
          SetTextColor(dc, CellText(key, c.id, text));
          TChildView::DrawCellText(dc, RECT{c.left, top, c.right, top + h}, text, 2, 0);
        }
        // The frame comes after the cells so that their text does not cover it.
        if (CurrentOption >= 0 && key.market == current.market && key.index == current.index) {
          HBRUSH frame = CreateSolidBrush(ThemeColors[32]);
          const RECT r{left, top, right, top + h};
          FrameRect(dc, &r, frame);
          DeleteObject(frame);
        }
      }
      if (shown) {
        char text[48];
        // Without a record for either option the strike is shown unscaled with 2 decimals.
        std::snprintf(text, sizeof text, "%.*f", any ? any->decimals : 2, strike);
        SelectObject(dc, ViewFonts.font05);
        SetTextColor(dc, ThemeColors[30]);
        TChildView::DrawCellText(dc, RECT{g.strikeLeft, top, g.strikeRight, top + h}, text, 0, 0);
        Line(dc, client.left, top + h - 1, client.right, top + h - 1);
      }
    }
  }
  Line(dc, g.strikeLeft, h, g.strikeLeft, client.bottom);
  Line(dc, g.strikeRight, h, g.strikeRight, client.bottom);
  // The grid pen has to leave the device context before it is deleted, as GDI does not delete a
  // selected pen properly.
  SelectObject(dc, oldPen);
  DeleteObject(grid);
  SelectObject(dc, oldFont);
}

// Finds the board line under the point, then walks the expiries to it while counting the options
// passed. The index is written only on success. Everything left of the strike column belongs to
// the calls, everything right of it to the puts.
bool TReportTStl::OptionAt(int x, int y, int &index) {
  RECT client{};
  GetClientRect(Handle(), &client);
  HDC dc = GetDC(Handle());
  const Geometry g = Measure(dc, client);
  // The geometry holds plain numbers, so the device context is needed only for measuring the text.
  ReleaseDC(Handle(), dc);
  const int lineOf = y / g.lineHeight - kHeaderLines + TopLine;
  if (y < kHeaderLines * g.lineHeight || lineOf < 0) return false;
  const bool call = x < g.strikeLeft, put = x >= g.strikeRight;
  if (!call && !put) return false;
  int line = 0, at = 0;
  for (const OptionBoardExpiry &e : Expiries) {
    ++line;  // the title
    for (const OptionBoardRow &row : e.rows) {
      const bool hasCall = row.hasCall, hasPut = row.hasPut;
      if (line++ == lineOf) {
        // With 4 options before this row, its call is index 4 and its put 5; a put without a call
        // is index 4. A click on a missing side finds nothing.
        if (call && hasCall) index = at;
        else if (put && hasPut) index = at + (hasCall ? 1 : 0);
        else return false;
        return true;
      }
      // Each flag adds 1 when set, so a strike with one side moves the index by one only.
      at += hasCall + hasPut;
    }
  }
  return false;
}
