// The panel's page "资" for bonds and treasury futures: reference data,
// duration and convexity at the last price, and the conversion factors
// against the treasury futures of each delivery month.
#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstring>

#include "analytics/BondsCalculator.h"
#include "analytics/BondsDataCenter.h"
#include "charts/TDrawView.h"
#include "foundation/ThemeSettings.h"
#include "marketdata/MarketRecords.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "platform/vcl/ExtCtrls.h"
#include "views/ViewFonts.h"

namespace {

STKPTR ShownKey(const VIEW_ATTR_15 &attr) { return STKPTR(attr.stock.market, attr.stock.cls, attr.stock.index); }

int TextHeight(HDC dc, HFONT font, const char *text) { return TextExtent(dc, text, font).cy; }

// Above 0 by at least the double's epsilon: else the value stays empty.
void Positive(char (&out)[64], const char *format, double value) {
  out[0] = 0;
  if (value > DBL_EPSILON) std::snprintf(out, sizeof out, format, value);
}

// Splits a yyyymmdd number: 20240315 gives 20240315 / 10000 = 2024, 202403 % 100 = 3 and 20240315
// % 100 = 15, printed as 2024-03-15. A date of 0 leaves the text empty.
void Ymd(char (&out)[64], uint32_t date) {
  out[0] = 0;
  if (date) std::snprintf(out, sizeof out, "%04u-%02u-%02u", date / 10000, date / 100 % 100, date % 100);
}

}  // namespace

// Draws the page into a memory bitmap and copies it to the screen with one BitBlt, so the clearing
// and the single rows are not seen as flicker. The instrument's class picks the bond rows or the
// option rows; an unknown instrument or another class shows the bare background.
void TDrawView::PaintBox1Paint(TObject *) {
  if (!PaintBox1->Visible()) return;
  HDC target = PaintBox1->Canvas()->Handle();
  const RECT box = PaintBox1->ClientRect();
  const int w = std::max(1, static_cast<int>(box.right)), h = std::max(1, static_cast<int>(box.bottom));
  HDC dc = CreateCompatibleDC(target);
  // Made from the target DC: a new memory DC holds a 1 x 1 monochrome bitmap, and a bitmap
  // compatible with it would be monochrome too.
  HBITMAP bitmap = CreateCompatibleBitmap(target, w, h);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  HBRUSH fill = CreateSolidBrush(ThemeColors[0]);
  const RECT all{0, 0, w, h};
  FillRect(dc, &all, fill);
  DeleteObject(fill);
  SetBkMode(dc, TRANSPARENT);
  const STKINFO *entry = GetStockInfo(ShownKey(Attr));
  TMarketData *market = entry ? GetMarketData(entry->market) : nullptr;
  if (market && market->IsClass102Or202(entry->cls)) PaintBondDetails(dc);
  else if (market && market->IsClass110To112(entry->cls)) PaintOptionDetails(dc);
  BitBlt(target, 0, 0, w, h, dc, 0, 0, SRCCOPY);
  // The bitmap has to leave the DC before it can be deleted.
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

// Draws one label and its value and returns the y for the next row, so callers chain the calls.
// The row starts 4 pixels down, plus the amount by which the value font is taller than the label
// font: with heights 14 and 16, y = 0 and rowHeight 14, top is 16 - 14 + 4 = 6 and the result 20.
// An empty value still uses up its row.
int TDrawView::DrawDetailRow(HDC dc, int y, const char *label, const char *value, int rowHeight, bool number) {
  const int labelHeight = TextHeight(dc, ViewFonts.font04, "测");
  const int valueHeight = TextHeight(dc, ViewFonts.font05, "测");
  const int top = y + std::max(labelHeight, valueHeight) - labelHeight + 4;
  const int w = PaintBox1->Width();
  SetTextColor(dc, ThemeColors[30]);
  HGDIOBJ old = SelectObject(dc, ViewFonts.font04);
  RECT left{3, top, w / 2 - 3, top + rowHeight};
  DrawTextA(dc, label, static_cast<int>(std::strlen(label)), &left, DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS);
  if (value && value[0]) {
    SelectObject(dc, number ? ViewFonts.font05 : ViewFonts.font04);
    // The value's box begins at a third of the width while the label's runs to the middle, so a
    // long value may reach into the label's half; right alignment keeps a short one clear of it.
    RECT right{w / 3 + 3, top, w - 3, top + rowHeight};
    DrawTextA(dc, value, static_cast<int>(std::strlen(value)), &right, DT_RIGHT | DT_SINGLELINE | DT_END_ELLIPSIS);
  }
  SelectObject(dc, old);
  return top + rowHeight;
}

// Draws the rows from top to bottom, filling the one value buffer anew before each call. Without a
// bond record or a table entry nothing is drawn.
void TDrawView::PaintBondDetails(HDC dc) {
  const STKPTR key = ShownKey(Attr);
  BondsDataCenter *centre = BondsDataCenter::Get();
  const BondData *bond = centre ? centre->GetBondData(key) : nullptr;
  const STKINFO *entry = GetStockInfo(key);
  if (!bond || !entry) return;
  TMarketData *market = GetMarketData(entry->market);
  const MKTCLASS *cls = market ? market->GetClassInfo(entry) : nullptr;
  // The flag goes into the duration calculation and also ends the page before the conversion
  // factors, which are listed for bonds only.
  const bool future = cls && cls->code == 102;
  // Applied to the issue price, face value, coupon rate and interest; duration, convexity and term
  // are shown unscaled.
  const double factor = displayConverted ? displayFactor : 1.0;

  const STKREAL *real = GetStockRealData(key);
  const int32_t last = real ? real->last : 0;
  // Prices are integers scaled by priceScale: a last of 101250 at scale 1000 is 101.25. While last
  // is 0 the reference price stands in, and a scale of 0 counts as 1 to avoid dividing by zero.
  const double price = (last ? last : GetReferencePrice(entry)) / static_cast<double>(entry->priceScale ? entry->priceScale : 1);
  // Both stay 0 when there is no calculator, and Positive then leaves the two values empty.
  double duration = 0, convexity = 0;
  if (BondsCalculator *calculator = BondsCalculator::Get())
    calculator->CalcDurationConvexity(*bond, price, future, duration, convexity);

  const int rowHeight = TextHeight(dc, ViewFonts.font04, "测");
  char value[64];
  int y = 0;
  Positive(value, "%.2f", duration);
  y = DrawDetailRow(dc, y, "修正久期", value, rowHeight, true);
  Positive(value, "%.2f", convexity);
  y = DrawDetailRow(dc, y, "凸性", value, rowHeight, true);
  Ymd(value, bond->issueDate);
  y = DrawDetailRow(dc, y, "发行日", value, rowHeight, true);
  Ymd(value, bond->valueDate);
  y = DrawDetailRow(dc, y, "起息日", value, rowHeight, true);
  Ymd(value, bond->maturityDate);
  y = DrawDetailRow(dc, y, "到期日", value, rowHeight, true);
  Positive(value, "%.0f年", bond->term);
  y = DrawDetailRow(dc, y, "期限", value, rowHeight, false);
  Positive(value, "%.2f", bond->issuePrice * factor);
  y = DrawDetailRow(dc, y, "发行价", value, rowHeight, true);
  Positive(value, "%.2f", bond->faceValue * factor);
  y = DrawDetailRow(dc, y, "面额", value, rowHeight, true);
  Positive(value, "%.2f", bond->couponRate * factor);
  y = DrawDetailRow(dc, y, "票面利率", value, rowHeight, true);
  // Cleared first, so that a payment type outside 0 to 2 shows no value instead of the coupon rate
  // still in the buffer.
  value[0] = 0;
  if (bond->paymentType == 0) std::snprintf(value, sizeof value, "贴现");
  else if (bond->paymentType == 1) std::snprintf(value, sizeof value, "到期还本付息");
  else if (bond->paymentType == 2) std::snprintf(value, sizeof value, "每年付息 %i 次", static_cast<int>(bond->couponsPerYear));
  y = DrawDetailRow(dc, y, "付息方式", value, rowHeight, false);
  Positive(value, "%.2f", bond->accruedInterest * factor);
  y = DrawDetailRow(dc, y, "利息", value, rowHeight, true);
  value[0] = 0;
  // Zero days is a real value and is printed, which Positive would suppress; a negative count
  // stays empty.
  if (bond->daysToMaturity >= 0) std::snprintf(value, sizeof value, "%d", static_cast<int>(bond->daysToMaturity));
  y = DrawDetailRow(dc, y, "到期天数", value, rowHeight, true);
  if (future || !centre) return;

  // Each row's own future: the product and delivery month of the row.
  for (const char *product : {"TF", "T"})
    for (int month : {3, 6, 9, 12}) {
      char pattern[16], label[32];
      std::snprintf(pattern, sizeof pattern, "%s??%02d", product, month);
      std::snprintf(label, sizeof label, "%s%02d转换因子", product, month);
      const STKPTR found = centre->FindFutureByPattern(pattern);
      // Class 255 means that no future matched. The row is skipped without moving y, so the rows
      // after it close up.
      if (found.cls == 255) continue;
      const double conversion = centre->GetConversionFactor(key, found);
      // The negated comparison also skips a NaN, which a test for <= 0 would let through.
      if (!(conversion > 0)) continue;
      std::snprintf(value, sizeof value, "%f", conversion);
      y = DrawDetailRow(dc, y, label, value, rowHeight, true);
    }
}
