// The price-volume box's picture: header, histogram on the intraday chart's
// price axis, the inverted cursor line with its level box, the natures
// panel of futures and the average prices.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "charts/ShownInstrument.h"
#include "charts/TDrawView.h"
#include "foundation/ThemeSettings.h"
#include "marketdata/DataAgent.h"
#include "platform/vcl/ExtCtrls.h"
#include "views/ViewFonts.h"

namespace {

// Colour numbers start at 1, so Colour(1) is ThemeColors[0].
COLORREF Colour(int number) { return ThemeColors[number - 1]; }

// LineTo leaves out the end point, so a volume line whose length is cut to 0 draws nothing.
void Line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

// The font is put back but the text colour is not, so each caller passes the colour it needs.
void BoxText(HDC dc, int left, int top, int right, int bottom, const char *text, HFONT font, COLORREF colour,
          UINT align) {
  HGDIOBJ old = SelectObject(dc, font);
  SetTextColor(dc, colour);
  RECT box{left, top, right, bottom};
  DrawTextA(dc, text, -1, &box, align | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
}

// Bars of no width arrive with right at or left of left: a left bar of length 0 runs from half to
// half - 1. They are skipped here, so callers need no test.
void Fill(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
  if (right <= left) return;
  HBRUSH brush = CreateSolidBrush(colour);
  const RECT box{left, top, right, bottom};
  FillRect(dc, &box, brush);
  DeleteObject(brush);
}

// Keeps a pen selected for the length of a block. The blocks in the paint methods are there to end
// one pen before the next begins.
class PenScope {
 public:
  PenScope(HDC dc, COLORREF colour) : dc_(dc), pen_(CreatePen(PS_SOLID, 1, colour)), old_(SelectObject(dc, pen_)) {}
  ~PenScope() {
    // A pen that is still selected must not be deleted, so the old one goes back first.
    SelectObject(dc_, old_);
    DeleteObject(pen_);
  }

 private:
  // Members are initialised in the order of declaration: the pen must exist before it is selected
  // to obtain old_.
  HDC dc_;
  HPEN pen_;
  HGDIOBJ old_;
};

int TextHeight(HDC dc, HFONT font) {
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32A(dc, "0", 1, &size);
  SelectObject(dc, old);
  return size.cy;
}

// Above the axis's middle red, below green, at it flat.
COLORREF AgainstMiddle(double price, int32_t high, int32_t low) {
  // The sum is taken in 64 bits because two large prices may overflow 32. The half is truncated:
  // 1005 and 1000 give 1002, so a price of exactly 1002 is flat.
  const int32_t middle = static_cast<int32_t>((static_cast<int64_t>(high) + low) / 2);
  return price > middle ? Colour(21) : price < middle ? Colour(19) : Colour(33);
}

// NaN becomes 0 and huge values stop at 1e9 either way, since converting them to int directly is
// undefined.
int Truncate(double value) {
  if (!(value == value)) return 0;
  return static_cast<int>(std::clamp(std::trunc(value), -1e9, 1e9));
}

}  // namespace

int TDrawView::PriceVolumeBottom() const {
  return Truncate((Panel1->Height() - 52) * static_cast<double>(pvPriceFraction) + 35);
}

// Maps the axis's high to 36 and its low to the bottom. With 1100, 1000 and bottom 235, a price of
// 1050 lands on 36 + 199 * 0.5, cut to 135. Callers must make sure that high and low differ, as
// the share divides by their distance.
int TDrawView::PriceLevelY(int32_t price) const {
  const int bottom = PriceVolumeBottom();
  const double share =
      (static_cast<double>(price) - pvPriceLow) / (static_cast<double>(pvPriceHigh) - pvPriceLow);
  return Truncate(36 + (bottom - 36) * (1 - share));
}

// Draws the whole box off screen and copies it once, so no half-drawn picture shows. The first
// paint without a tick slot only subscribes.
void TDrawView::PriceVolumePaint(TObject *) {
  const int tab = TabChooser->TabIndex();
  if (tab < 0 || tab >= TabChooser->Tabs()->Count() || TabChooser->Tabs()->Strings(tab) != "价") return;
  if (tickSlot == -1) {
    // The agent's first report makes the chart repaint the box.
    SubscribeAllTicks();
    return;
  }
  // The tables, maxima, shares and averages used below are all rebuilt here, so this must come
  // before any drawing.
  ComputePriceVolume();
  const ShownInstrument s(Attr);
  const bool index = s.index;
  // An index is drawn without the two sides, but the user's choice in pvCompare is kept for the
  // next instrument.
  const bool compare = pvCompare && !index;
  const int w = PriceVolume->Width(), h = PriceVolume->Height();
  if (w <= 0 || h <= 0) return;

  HDC screen = PriceVolume->Canvas()->Handle();
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  Fill(dc, 0, 0, w, h, Colour(1));
  SetBkMode(dc, TRANSPARENT);
  const int half = w / 2;
  const int bottom = PriceVolumeBottom();

  {
    PenScope pen(dc, Colour(31));
    if (!index) {
      BoxText(dc, 30, 2, 150, 17, "对比模式", ViewFonts.font04, Colour(31), DT_LEFT | DT_VCENTER);
      // The hollow brush limits Rectangle to its outline. Box and label must stay within the area
      // that PriceVolumeMouseDown tests, x from 15 to 72.
      HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
      Rectangle(dc, 15, 3, 27, 15);
      SelectObject(dc, oldBrush);
      if (compare) {
        static constexpr int kTick[6][4] = {{19, 11, 25, 5}, {19, 12, 25, 6}, {19, 10, 25, 4},
                                            {17, 9, 19, 11}, {17, 10, 19, 12}, {17, 8, 19, 10}};
        // Two strokes, each repeated one pixel higher and lower, make a thick tick.
        for (const auto &stroke : kTick) Line(dc, stroke[0], stroke[1], stroke[2], stroke[3]);
      }
    }
    const char *settings = "设置统计范围";
    BoxText(dc, half, 2, half + 100, 17, settings, ViewFonts.font04, Colour(31), DT_LEFT | DT_VCENTER);
    HGDIOBJ old = SelectObject(dc, ViewFonts.font04);
    SIZE size{};
    // The underline takes the measured width of the text, so it fits whatever font is set.
    GetTextExtentPoint32A(dc, settings, static_cast<int>(std::strlen(settings)), &size);
    SelectObject(dc, old);
    Line(dc, half, 15, half + size.cx, 15);
  }
  {
    PenScope pen(dc, Colour(14));
    Line(dc, 0, 18, w, 18);
    if (compare) Line(dc, half, 18, half, bottom);
    Line(dc, 0, bottom + 1, w, bottom + 1);
    if (pvPriceFraction < 1.0f) Line(dc, 0, bottom, w, bottom);
  }
  // Equal limits mean there is no axis to place prices on, and PriceLevelY would divide by zero.
  if (pvPriceHigh != pvPriceLow) {
    if (compare && pvSideMax != 0) {
      {
        // Sells run right from the middle and buys left, both against pvSideMax, so their lengths
        // can be compared. With w = 200 and half the maximum the length is 96 / 2 = 48: sells from
        // 101 to 149, buys from 52 to 100.
        PenScope pen(dc, Colour(19));
        for (const auto &[price, volume] : pvSellVolumes) {
          const int y = PriceLevelY(price);
          Line(dc, half + 1, y, half + 1 + Truncate((half - 4) * static_cast<double>(volume) / pvSideMax), y);
        }
      }
      PenScope pen(dc, Colour(21));
      for (const auto &[price, volume] : pvBuyVolumes) {
        const int y = PriceLevelY(price);
        Line(dc, half - Truncate((half - 4) * static_cast<double>(volume) / pvSideMax), y, half, y);
      }
    } else if (!compare && pvMax != 0) {
      // One line per price for both sides together, from the left edge and against the largest
      // total.
      PenScope pen(dc, Colour(33));
      for (const auto &[price, volume] : pvVolumes) {
        const int y = PriceLevelY(price);
        Line(dc, 0, y, Truncate((w - 4) * static_cast<double>(volume) / pvMax), y);
      }
    }
  }
  // The new bitmap holds no inverted line, so the cursor code must not try to remove one.
  pvCursorLevel = -1;
  DrawPriceVolumeCursor(dc);
  // The parts below share this y: each draws from it and moves it on for the next.
  int y = bottom + 57;
  if (s.marketKind == 1) DrawTradeNatures(dc, y);
  DrawAveragePrices(dc, y);

  BitBlt(screen, 0, 0, w, h, dc, 0, 0, SRCCOPY);
  // The bitmap must leave the context before it can be deleted.
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

// Serves two callers: the paint passes its memory context, the mouse handler null to update the
// cursor and level box without a full repaint.
void TDrawView::DrawPriceVolumeCursor(HDC dc) {
  if (pvPriceHigh == pvPriceLow) return;
  const int w = PriceVolume->Width(), half = w / 2;
  // Without a context: the box's own place on the panel's window.
  HDC own = nullptr;
  if (!dc) {
    if (!Panel1->HandleAllocated()) return;
    own = dc = GetDC(Panel1->Handle());
    // The origin is moved to the box first, so that the clip rectangle and all drawing below use
    // the box's coordinates and stay inside it.
    SetViewportOrgEx(dc, PriceVolume->Left(), PriceVolume->Top(), nullptr);
    IntersectClipRect(dc, 0, 0, w, PriceVolume->Height());
  }
  const ShownInstrument s(Attr);
  const int32_t level = NearestPriceLevel();
  {
    PenScope pen(dc, Colour(31));
    // R2_NOT inverts what is on the screen and ignores the pen's colour.
    const int oldMode = SetROP2(dc, R2_NOT);
    // Inverting twice puts the picture back: the old line goes first.
    if (pvCursorLevel >= 0) Line(dc, 0, PriceLevelY(pvCursorLevel), w, PriceLevelY(pvCursorLevel));
    if (pvCursor > -1) {
      Line(dc, 0, PriceLevelY(level), w, PriceLevelY(level));
      pvCursorLevel = level;
    }
    SetROP2(dc, oldMode);
  }

  // Height of the histogram. With the panel of 452 and fraction 0.5 it is 200, so the level box
  // starts at 236, just under the histogram.
  const int d = Truncate((Panel1->Height() - 52) * static_cast<double>(pvPriceFraction));
  const int th = TextHeight(dc, ViewFonts.font04);
  {
    PenScope pen(dc, Colour(14));
    HBRUSH fill = CreateSolidBrush(Colour(1));
    HGDIOBJ oldBrush = SelectObject(dc, fill);
    // The filled rectangle wipes the old figures, which a cursor move would otherwise write over.
    // Its sides lie outside the box, so only the top and bottom edges show.
    Rectangle(dc, -1, d + 36, w + 1, d + 2 * th + 66);
    SelectObject(dc, oldBrush);
    DeleteObject(fill);
  }
  SetBkMode(dc, TRANSPARENT);
  char text[64];
  int top = d + 47;
  BoxText(dc, 3, top, half - 3, top + th, "价格", ViewFonts.font04, Colour(31), DT_LEFT);
  const double factor = displayConverted ? displayFactor : 1.0;
  const int decimals = std::clamp(displayConverted ? displayDecimals : s.decimals, 0, 9);
  std::snprintf(text, sizeof text, "%.*f", decimals, level / s.priceUnit * factor);
  BoxText(dc, 3, top, half - 3, top + th, text, ViewFonts.font05, AgainstMiddle(level, pvPriceHigh, pvPriceLow),
       DT_RIGHT);

  top += th + 10;
  // Returns the shared text buffer, so each result must be drawn before the next call. A price
  // missing from the table counts as 0, and whole units are shown: 1250 with a unit of 100 gives
  // 12.
  auto volumeAt = [&](const std::map<int32_t, int32_t> &table) {
    const auto found = table.find(level);
    const uint32_t volume = found == table.end() ? 0u : static_cast<uint32_t>(found->second);
    std::snprintf(text, sizeof text, "%d", static_cast<int>(volume / static_cast<uint32_t>(s.volumeUnit)));
    return text;
  };
  // ComputePriceVolume puts every tick whose direction is not 1 into the sell table, and an index
  // shows that one alone.
  if (s.index) {
    BoxText(dc, 3, top, half - 3, top + th, "成交", ViewFonts.font04, Colour(31), DT_LEFT);
    BoxText(dc, 3, top, half - 3, top + th, volumeAt(pvSellVolumes), ViewFonts.font05, Colour(33), DT_RIGHT);
  } else {
    BoxText(dc, 3, top, half - 3, top + th, "多方成交", ViewFonts.font04, Colour(31), DT_LEFT);
    BoxText(dc, 3, top, half - 3, top + th, volumeAt(pvBuyVolumes), ViewFonts.font05, Colour(21), DT_RIGHT);
    BoxText(dc, half + 3, top, w - 3, top + th, "空方成交", ViewFonts.font04, Colour(31), DT_LEFT);
    BoxText(dc, half + 3, top, w - 3, top + th, volumeAt(pvSellVolumes), ViewFonts.font05, Colour(19), DT_RIGHT);
  }
  // Only a context fetched here is released; one passed in stays with the caller.
  if (own) ReleaseDC(Panel1->Handle(), own);
}

// Draws four rows of paired bars growing outwards from the middle, then a closing line, and leaves
// y on that line.
void TDrawView::DrawTradeNatures(HDC dc, int &y) {
  static constexpr const char *kNames[8] = {"多换", "空换", "双开", "双平", "多开", "空开", "多平", "空平"};
  // Left and right nature of each row; rows 3 and 4 with their exchange
  // parts (indexes of pvOpenExchangePercent).
  struct Row {
    // -1 means no exchange part. Both sides of a row have one or neither has, so testing the left
    // is enough.
    int left, right, leftExchange, rightExchange;
    COLORREF leftColour, rightColour;
  };
  const Row rows[4] = {{0, 1, -1, -1, Colour(21), Colour(19)},
                       {2, 3, -1, -1, Colour(48), Colour(48)},
                       {4, 5, 0, 2, Colour(21), Colour(19)},
                       {7, 6, 3, 1, Colour(21), Colour(19)}};
  const int w = PriceVolume->Width(), half = w / 2;
  const int th = TextHeight(dc, ViewFonts.font04);
  float largest = 0;
  for (float share : pvNaturePercent) largest = std::max(largest, share);
  // If all shares are 0 the large divisor gives bars of length 0 instead of a division by zero.
  const double s = largest > 0 ? largest : 1e8;
  const int k = w / 6 - 1;
  // The largest share fills k pixels. With w = 240, k is 39; if the largest is 40%, a share of 20%
  // gets 19.5, cut to 19.
  auto length = [&](float share) { return Truncate(k * share / s); };
  char text[32];
  int top = y;
  for (const Row &row : rows) {
    top += 10;
    std::snprintf(text, sizeof text, "%2.1f%%", pvNaturePercent[row.left]);
    BoxText(dc, 3, top, w / 3, top + th, kNames[row.left], ViewFonts.font04, Colour(31), DT_LEFT);
    BoxText(dc, 3, top, w / 3, top + th, text, ViewFonts.font05, Colour(33), DT_RIGHT);
    std::snprintf(text, sizeof text, "%2.1f%%", pvNaturePercent[row.right]);
    BoxText(dc, 2 * w / 3, top, w - 3, top + th, kNames[row.right], ViewFonts.font04, Colour(31), DT_RIGHT);
    BoxText(dc, 2 * w / 3, top, w - 3, top + th, text, ViewFonts.font05, Colour(33), DT_LEFT);

    const int left = length(pvNaturePercent[row.left]), right = length(pvNaturePercent[row.right]);
    if (row.leftExchange < 0) {
      Fill(dc, half - left, top, half - 1, top + th, row.leftColour);
      Fill(dc, half + 1, top, half + right, top + th, row.rightColour);
    } else {
      // The exchange part lies inside its bar and may not be longer. For a left bar of 30 with a
      // part of 10, the outer 20 pixels get Colour(48) and the inner ones the side's colour.
      const int leftPart = std::min(left, length(pvOpenExchangePercent[row.leftExchange]));
      const int rightPart = std::min(right, length(pvOpenExchangePercent[row.rightExchange]));
      Fill(dc, half - left, top, half - leftPart, top + th, Colour(48));
      Fill(dc, half - leftPart, top, half - 1, top + th, row.leftColour);
      Fill(dc, half + rightPart, top, half + right, top + th, Colour(48));
      Fill(dc, half + 1, top, half + rightPart, top + th, row.rightColour);
    }
    top += th;
  }
  y = top + 10;
  PenScope pen(dc, Colour(12));
  Line(dc, 0, y, w, y);
}

void TDrawView::DrawAveragePrices(HDC dc, int &y) {
  const ShownInstrument s(Attr);
  const int w = PriceVolume->Width(), half = w / 2;
  const int th = TextHeight(dc, ViewFonts.font04);
  const double factor = displayConverted ? displayFactor : 1.0;
  const int decimals = std::clamp(displayConverted ? displayDecimals : s.decimals, 0, 9);
  char text[64];
  // The averages are already divided by the price unit, while the axis is not, so the value is
  // scaled back for the colour: 10.50 with a unit of 100 is compared as 1050.
  auto average = [&](int left, int right, const char *label, double value) {
    BoxText(dc, left, y, right, y + th, label, ViewFonts.font04, Colour(31), DT_LEFT);
    std::snprintf(text, sizeof text, "%.*f", decimals, value * factor);
    BoxText(dc, left, y, right, y + th, text, ViewFonts.font05,
         AgainstMiddle(value * s.priceUnit, pvPriceHigh, pvPriceLow), DT_RIGHT);
  };
  y += 10;
  if (s.index) {
    // An index has a single average, taken from the sell side, and no shares below it.
    average(3, half - 3, "均价", pvSellAverage);
    y += th;
    return;
  }
  average(3, half - 3, "多方均价", pvBuyAverage);
  average(half + 3, w - 3, "空方均价", pvSellAverage);
  y += th + 10;

  // Without any volume both shares print as 0.0% and the bars are left out.
  const double sum = pvBuyVolume + pvSellVolume;
  const double buyShare = sum != 0 ? pvBuyVolume / sum * 100 : 0;
  const double sellShare = sum != 0 ? pvSellVolume / sum * 100 : 0;
  BoxText(dc, 3, y, w / 3, y + th, "多", ViewFonts.font04, Colour(31), DT_LEFT);
  std::snprintf(text, sizeof text, "%.1f%%", buyShare);
  BoxText(dc, 3, y, w / 3, y + th, text, ViewFonts.font05, Colour(33), DT_RIGHT);
  BoxText(dc, 2 * w / 3, y, w - 3, y + th, "空", ViewFonts.font04, Colour(31), DT_RIGHT);
  std::snprintf(text, sizeof text, "%.1f%%", sellShare);
  BoxText(dc, 2 * w / 3, y, w - 3, y + th, text, ViewFonts.font05, Colour(33), DT_LEFT);
  const double larger = std::max(buyShare, sellShare);
  const int k = w / 6 - 1;
  if (larger > 0) {
    // The larger side fills k pixels and the other is in proportion: volumes of 600 and 200 give
    // 75% and 25%, and with k = 39 bars of 39 and 13.
    Fill(dc, half - Truncate(k * buyShare / larger), y, half - 1, y + th, Colour(21));
    Fill(dc, half + 1, y, half + Truncate(k * sellShare / larger), y + th, Colour(19));
  }
  y += th;
}
