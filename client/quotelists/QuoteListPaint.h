// The quote list's cell painting: every cell of the grid is painted here
// from the instrument's records at paint time, by its column id. The view
// fills a QuoteListView with what it holds and calls the functions below
// from the grid's cell event and its own row and column repaints.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win/WinGdi.h"

// Cell text alignment as the view base's cell texts take it: horizontal 1
// left, 0 centred, 2 right; vertical 1 top, 0 centred, 2 bottom.
enum : int { kAlignCentre = 0, kAlignLeft = 1, kAlignRight = 2 };
enum : int { kAlignMiddle = 0, kAlignTop = 1, kAlignBottom = 2 };

// What painting needs of one row record.
struct QuotePaintRow {
  uint16_t market = 0;  // market index; 256 and above name no market
  uint8_t cls = 255;
  uint16_t index = 0;  // instrument index within the market
  uint16_t changeTick = 0;
  uint32_t changeFlags = 0;
};

// The view's rows by record index (grid row - 1); false for none.
class QuoteRowSource {
 public:
  virtual ~QuoteRowSource() = default;
  virtual bool GetPaintRow(int record, QuotePaintRow &out) const = 0;
};

// The selected-row flags.
enum : uint32_t { kSelectedRowBackground = 0x1, kSelectedRowFrame = 0x2, kLimitHighlight = 0x4 };

struct QuoteListView {
  HDC dc = nullptr;

  // Grid: the column id of each grid column and its width.
  const int *columnIds = nullptr;
  const int *columnWidths = nullptr;
  int columnCount = 0;
  int fixedColumns = 0;
  int leftColumn = 0;      // first scrolling column shown
  int visibleColumns = 0;  // scrolling columns wholly shown
  int fixedRows = 1;
  int topRow = 1;
  int visibleRows = 0;  // rows wholly shown
  int currentRow = 1;
  int defaultRowHeight = 20;
  double rowFactor = 1.0;  // the current row's height over the default
  int width = 0;           // of the grid's client area
  int lineWidth = 0;       // the grid's line after each row and column

  // Rows.
  const QuoteRowSource *rows = nullptr;
  int rowCount = 0;
  uint16_t tick = 0;

  // Header.
  int sortColumn = 0;         // a column id
  uint8_t sortDirection = 1;  // 1 descending
  int blockMarket = -1;       // market index of the current block, -1 without a block

  // Options.
  bool gridLines = false;
  bool invertDisplay = false;
  uint32_t selectedRowFlags = kSelectedRowBackground;
  int bidAskZoom = 0;

  HFONT nameFont = nullptr;
  HFONT numberFont = nullptr;
  HFONT titleFont = nullptr;
  HFONT enlargedFont = nullptr;
  // The pen of the grid lines (COLOR26) and of the selected row's frame;
  // without them the lines take the context's pen and the frame makes its own.
  HPEN gridPen = nullptr;
  HPEN framePen = nullptr;
};

// The pens of a view, made once and again when the theme changes them.
class QuoteListPens {
 public:
  QuoteListPens() = default;
  ~QuoteListPens();
  QuoteListPens(const QuoteListPens &) = delete;
  QuoteListPens &operator=(const QuoteListPens &) = delete;
  // Fills the view's pens.
  void Apply(QuoteListView &view);

 private:
  HPEN grid_ = nullptr;
  COLORREF gridColor_ = 0;
  HPEN frame_ = nullptr;
};

// One cell at grid column `col` and grid row `row` (0 the header).
void DrawQuoteCell(const QuoteListView &view, int col, int row, const RECT &rect);
void DrawQuoteHeaderCell(const QuoteListView &view, const RECT &rect, int col);
// Every visible cell of one grid row; with `onlyVisible`, nothing for a
// row outside the visible ones.
void RedrawQuoteRow(const QuoteListView &view, int row, bool onlyVisible);
// The cells of one column id in the visible rows.
void RedrawQuoteColumn(const QuoteListView &view, int columnId);

// What a data cell shows: colours are theme entries, 1-based (COLORnn).
enum class QuoteFont : uint8_t { Number, Name, Title, Enlarged };
struct QuoteCellLook {
  char text[160] = {};
  char second[64] = {};  // the right part of a pair
  bool pair = false;
  int color = 20;
  int secondColor = 20;
  int background = 0;  // 0: the row's own
  int align = 2;       // kAlignRight
  QuoteFont font = QuoteFont::Number;
};
// The look of the data cell of `columnId` for the row (grid row `row`, in
// grid column `col`).
void ComposeQuoteCell(const QuoteListView &view, const QuotePaintRow &record, int col, int row, int columnId,
                      QuoteCellLook &look);
// A value in 万亿, 亿 or 万 with two decimals.
void FormatScaled(double value, char *out, size_t size);
