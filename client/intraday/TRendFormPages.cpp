// The trade-detail page: its title and the list of the day's trades in
// column groups, painted off screen and copied in one block.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/CommonCalculator.h"
#include "charts/ShownInstrument.h"
#include "foundation/CDateTime.h"
#include "marketdata/ReferMgr.h"
#include "foundation/ThemeSettings.h"
#include "intraday/DetailColumns.h"
#include "intraday/TRendForm.h"
#include "marketdata/DataAgent.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/StdCtrls.h"
#include "views/ViewFonts.h"
#include "views/ViewHelpers.h"

namespace {

// Theme keys count from 1: Theme(1) reads ThemeColors[0], so a key of 0 is not allowed.
COLORREF Theme(int key) { return ThemeColors[key - 1]; }

bool ShownByCodeOnly(int cls) { return (cls >= 110 && cls <= 112) || cls == 211; }

// The brush lives for this call only; deleting it here keeps repeated painting from using up GDI
// handles.
void FillBox(HDC dc, const RECT &r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// LineTo leaves out the end point, so a line from 0 to width ends on the last pixel column, width
// - 1.
void Line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

// Right-aligned in [left, right), centred vertically on a text of height h.
void RightText(HDC dc, int left, int right, int top, int rowHeight, int h, const char *text) {
  (void)left;
  // The text is placed from its measured width back from the right edge, so one that is too wide
  // runs out to the left. With a row of 28 and h = 20 it starts 4 pixels below top.
  SIZE s{};
  const int n = static_cast<int>(std::strlen(text));
  GetTextExtentPoint32A(dc, text, n, &s);
  TextOutA(dc, right - s.cx, top + (rowHeight - h) / 2, text, n);
}

int SideColour(uint8_t side) { return side == 1 ? 21 : side == 2 ? 19 : 20; }

}  // namespace

int TRendForm::ShownInstrumentKind() const { return ShownInstrument(Attr).marketKind; }

// Connects the page controls to the form. The handlers capture this, so the form has to outlive
// any event the controls can still raise.
void TRendForm::BindPages() {
  OwnerDrawPanel1->BevelOuter = bvNone;
  OwnerDrawPanel1->SetColor(clBlack);
  OwnerDrawPanel1->OnPaint = [this](TObject *sender) {
    OwnerDrawPanel1Draw(sender, OwnerDrawPanel1->Canvas()->Handle(), OwnerDrawPanel1->ClientRect());
  };
  OwnerDrawPanel1->OnMouseDown = [this](TObject *s, TMouseButton b, TShiftState sh, int x, int y) {
    OwnerDrawPanel1MouseDown(s, b, sh, x, y);
  };
  // The pages' controls hold the focus while shown: their keys are the view's.
  OwnerDrawPanel1->OnKeyDown = [this](TObject *s, WORD &k, TShiftState sh) { FormKeyDown(s, k, sh); };
  OwnerDrawPanel1->OnKeyUp = [this](TObject *s, WORD &k, TShiftState sh) { FormKeyUp(s, k, sh); };
  for (TDrawGrid *g : {DrawGrid2, DrawGrid3}) {
    g->OnKeyDown = [this](TObject *s, WORD &k, TShiftState sh) { FormKeyDown(s, k, sh); };
    g->OnKeyUp = [this](TObject *s, WORD &k, TShiftState sh) { FormKeyUp(s, k, sh); };
  }
  Panel5->Alignment = taLeftJustify;
  Panel5->SetColor(clBlack);
  // A press on the page's title or on the data window makes the pane active.
  Panel5->OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int, int) { Activate(); };
  WatchPage->OnMouseDown = [this](TObject *, TMouseButton, TShiftState, int, int) { Activate(); };
  Panel4->Alignment = taLeftJustify;
  for (TDrawGrid *g : {DrawGrid2, DrawGrid3}) {
    // The grids paint no cell contents of their own; the OnDrawCell handlers below have to draw
    // each cell completely.
    g->DefaultDrawing = false;
    g->SetFixedCols(0);
    g->SetColor(clBlack);
  }
  DrawGrid3->ScrollBars = ssNone;
  DrawGrid2->OnDrawCell = [this](TObject *s, int c, int r, RECT rect, TGridDrawState st) {
    DrawGrid2DrawCell(s, c, r, rect, st);
  };
  DrawGrid3->OnDrawCell = [this](TObject *s, int c, int r, RECT rect, TGridDrawState st) {
    DrawGrid3DrawCell(s, c, r, rect, st);
  };
}

// Any percent other than 100 shows the reading progress; 100 shows the finished title. Without an
// instrument the old caption stays.
void TRendForm::SetDetailTitle(int percent) {
  const ShownInstrument s(Attr);
  if (!s.info) return;
  char text[128];
  // The doubled %% prints a plain percent sign: 40 ends in "40%".
  if (percent != 100) std::snprintf(text, sizeof text, " 正在读取数据: %u%%", static_cast<unsigned>(percent));
  else if (ShownByCodeOnly(s.info->cls))
    std::snprintf(text, sizeof text, " 成交明细－%.21s    PageUp 上翻、PageDown 下翻", s.info->code);
  else
    std::snprintf(text, sizeof text, " 成交明细－%.21s(%.21s)    PageUp 上翻、PageDown 下翻", s.info->name,
                  s.info->code);
  Panel5->SetCaption(text);
}

// Works like SetDetailTitle but writes to Panel4, and its title has no paging hint.
void TRendForm::SetDistributionTitle(int percent) {
  const ShownInstrument s(Attr);
  if (!s.info) return;
  char text[128];
  if (percent != 100) std::snprintf(text, sizeof text, " 正在读取数据: %u%%", static_cast<unsigned>(percent));
  else if (ShownByCodeOnly(s.info->cls)) std::snprintf(text, sizeof text, " 价量分布－%.21s", s.info->code);
  else std::snprintf(text, sizeof text, " 价量分布－%.21s(%.21s)", s.info->name, s.info->code);
  Panel4->SetCaption(text);
}

void TRendForm::ShowDetailPage() {
  Panel2->Show();
  // Only marks the panel for painting; the trades are read and drawn later, when its OnPaint calls
  // OwnerDrawPanel1Draw.
  OwnerDrawPanel1->Invalidate();
  SetDetailTitle(100);
}

void TRendForm::OwnerDrawPanel1MouseDown(TObject *, TMouseButton button, TShiftState, int x, int y) {
  Activate();
  if (button != mbRight) return;
  // The press arrives in the panel's coordinates, while the menu is placed on the screen.
  const POINT at = OwnerDrawPanel1->ClientToScreen(POINT{x, y});
  PopupMenu1->Popup(at.x, at.y);
}

// Reads the trades afresh at each paint and lays them out group by group in a memory bitmap. The
// single copy at the end avoids flicker. The frame and background are drawn even when there is no
// instrument.
void TRendForm::OwnerDrawPanel1Draw(TObject *, HDC target, const RECT &rect) {
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  // Left before any GDI object is created, so there is nothing to release on this path.
  if (width <= 0 || height <= 0) return;
  const ShownInstrument s(Attr);
  HDC dc = CreateCompatibleDC(target);
  HBITMAP bitmap = CreateCompatibleBitmap(target, width, height);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  const DetailColumns columns = MeasureDetailColumns(dc, s.marketKind);
  const DetailScreen screen = DetailScreenOf(columns, width, height);
  // The width left over is shared among the groups: 1000 pixels with three groups of 300 leave 33
  // for each. The max matters when the window is narrower than its one group.
  const int spare = std::max(0, (width - screen.groups * columns.groupWidth) / screen.groups);
  const int rowHeight = columns.rowHeight;

  int count = 0;
  const TICKREC *ticks =
      tickSlot != -1 ? reinterpret_cast<const TICKREC *>(GetDataAgentData(tickSlot, count)) : nullptr;
  if (!ticks) count = 0;
  // A Tag of -1 follows the newest trades; any other value is the index of the first trade shown.
  const int first = DetailFirstShown(OwnerDrawPanel1->Tag, count, screen);

  const RECT all{0, 0, width, height};
  FillBox(dc, all, Theme(1));
  HPEN pen = CreatePen(PS_SOLID, 1, Theme(14));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  Line(dc, 0, 0, width, 0);
  Line(dc, 0, rowHeight, width, rowHeight);
  Line(dc, width - 1, 0, width - 1, height);
  Line(dc, 0, height - 1, width, height - 1);
  SetBkMode(dc, TRANSPARENT);

  if (s.info) {
    // An invalid reference counts as 0, and the change column then shows the price itself.
    const int32_t reference = CommonCalculator::ValidOrZero(GetReferencePriceByPtr(s.key));
    const double unit = s.priceUnit;
    char priceFormat[16], changeFormat[16];
    std::snprintf(priceFormat, sizeof priceFormat, "%%8.%df", std::min(s.decimals, 9));
    std::snprintf(changeFormat, sizeof changeFormat, "%%.%df", std::min(s.decimals, 9));
    // The last two entries are null here. They are not reached, because columns.count is at most 5
    // unless openClose fills them in.
    const char *headers[7] = {"时间", "价格", "涨跌", "现手", "性质"};
    if (columns.openClose) {
      headers[4] = "开仓";
      headers[5] = "平仓";
      headers[6] = "性质";
    }
    CReferMgr *refer = CReferMgr::Instance();
    const int year = s.market ? s.market->GetTradeDay().year : 0;
    const uint16_t marketId = s.market ? s.market->marketId : 0;
    const STKREAL *real = GetStockRealData(s.key);
    for (int g = 0; g < screen.groups; ++g) {
      const int x0 = g * (columns.groupWidth + spare);
      Line(dc, x0, 0, x0, height);
      if (ViewFonts.font04) SelectObject(dc, ViewFonts.font04);
      SetTextColor(dc, Theme(31));
      int x = x0;
      for (int c = 0; c < columns.count; ++c) {
        RightText(dc, x, x + columns.widths[c], 0, rowHeight, columns.charHeight, headers[c]);
        x += columns.widths[c];
      }
      for (int row = 0; row < screen.rows; ++row) {
        // The trades run down one group and go on in the next: with first 120 and 30 rows, group
        // 1, row 2 shows trade 152.
        const int i = first + g * screen.rows + row;
        // Ends this group only, but the groups after it start at even higher indexes and stop at
        // their first row.
        if (i >= count) break;
        const TICKREC &t = ticks[i];
        // Row 0 of the page holds the headings, so the trades start one row lower.
        const int top = (row + 1) * rowHeight;
        char text[64];
        int cx = x0;
        // Prints whatever text holds at that moment and moves cx on by one column. The calls must
        // therefore come from left to right, each after its text is written. A null font keeps the
        // one selected before.
        auto cell = [&](int c, COLORREF colour, HFONT font, int h) {
          if (font) SelectObject(dc, font);
          SetTextColor(dc, colour);
          RightText(dc, cx, cx + columns.widths[c], top, rowHeight, h, text);
          cx += columns.widths[c];
        };
        CDateTime at;
        at.FromTickTime(t.time);
        at.year = year;
        if (s.market) at = CDateTime::FromNightHours(at, s.market->GetWeekendCutoff());
        // Only the hour is converted; minutes and seconds are printed as the trade has them.
        const int hour = refer ? refer->MarketHourToRefer(s.key.market, at.hour) : at.hour;
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, at.minute, at.second);
        cell(0, Theme(31), ViewFonts.font05, columns.digitHeight);
        const COLORREF priceColour = GetPriceColor(t.price, reference);
        std::snprintf(text, sizeof text, priceFormat, t.price / unit);
        cell(1, priceColour, nullptr, columns.digitHeight);
        std::snprintf(text, sizeof text, changeFormat, (t.price - reference) / unit);
        cell(2, priceColour, nullptr, columns.digitHeight);
        const double lots = t.volume / static_cast<double>(s.volumeUnit);
        std::snprintf(text, sizeof text, "%.0f", lots);
        cell(3, Theme(SideColour(t.direction)), nullptr, columns.digitHeight);
        // Kinds without the nature column have just four columns, so the open interest is not
        // looked at.
        if (!columns.nature) continue;
        // The change is measured against the trade before, even if that one is on an earlier
        // screen. The day's first trade is compared with the previous open interest, or with 0
        // when there is no quote.
        const double previous = i > 0 ? ticks[i - 1].openInterest : (real ? real->preOpenInterest : 0);
        const double change = static_cast<double>(t.openInterest) - previous;
        if (columns.openClose) {
          double open = 0, close = 0;
          TradeOpenClose(lots, change, marketId, open, close);
          // The sign of the change is compared with 0, so both columns take the rising, falling or
          // unchanged colour.
          const COLORREF colour = GetPriceColor(change > 0 ? 1 : change < 0 ? -1 : 0, 0);
          std::snprintf(text, sizeof text, "%.0f", open);
          cell(4, colour, nullptr, columns.digitHeight);
          std::snprintf(text, sizeof text, "%.0f", close);
          cell(5, colour, nullptr, columns.digitHeight);
        }
        std::snprintf(text, sizeof text, "%s",
                      DetailNatureText(static_cast<int>(change), static_cast<int>(lots), t.direction, s.marketKind));
        // The nature column is the last one, index 6 with open and close columns and 4 without. It
        // leaves font04 selected, which is why the time cell of the next row selects font05 again.
        cell(columns.count - 1, Theme(SideColour(t.direction)), ViewFonts.font04, columns.charHeight);
      }
    }
  }
  BitBlt(target, rect.left, rect.top, width, height, dc, 0, 0, SRCCOPY);
  // The pen and the bitmap are taken out of the DC first, since GDI objects must not be deleted
  // while selected.
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
}
