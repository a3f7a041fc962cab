// The panel's page "资" for options: the option's terms and the figures of
// the options calculator, "-" where it gives none.
#include <cstdio>
#include <cstring>

#include "analytics/OptionsCalculator.h"
#include "analytics/OptionsDataCenter.h"
#include "charts/TDrawView.h"
#include "marketdata/BondCalc.h"
#include "marketdata/MarketRecords.h"
#include "marketdata/StockLookup.h"
#include "foundation/PackedDateSteps.h"
#include "views/ViewFonts.h"

namespace {

// The key is built from the shown attributes on each paint, so the page follows a change of
// instrument without a copy of its own.
STKPTR ShownKey(const VIEW_ATTR_15 &attr) { return STKPTR(attr.stock.market, attr.stock.cls, attr.stock.index); }

// The ANSI text call counts bytes, and 2 covers one double-byte character. The old font goes back
// into the context before the height is returned.
int LabelHeight(HDC dc) {
  HGDIOBJ old = SelectObject(dc, ViewFonts.font04);
  SIZE size{};
  GetTextExtentPoint32A(dc, "测", 2, &size);
  SelectObject(dc, old);
  return size.cy;
}

using Figure = bool (OptionsCalculator::*)(const STKPTR &, double &);

}  // namespace

void TDrawView::PaintOptionDetails(HDC dc) {
  const STKPTR key = ShownKey(Attr);
  OptionsDataCenter *centre = OptionsDataCenter::Get();
  const OptionsData *data = centre ? centre->FindOptionsData(key) : nullptr;
  OptionsCalculator *options = OptionsCalculator::Get();
  // Without a terms record or a calculator the page stays empty; not even the labels are drawn.
  if (!data || !options) return;
  const STKINFO *entry = GetStockInfo(key);
  const double factor = displayConverted ? displayFactor : 1.0;
  // A missing entry or a zero scale becomes 1, so the strike is never divided by zero. A strike of
  // 25000 with scale 100 and factor 1 prints as 250.00.
  const double unit = entry && entry->priceScale ? entry->priceScale : 1.0;
  const int rowHeight = LabelHeight(dc);
  char value[64];
  int y = 0;

  const int32_t kind = data->kindCode, sign = data->callPut, style = data->exerciseStyle, strike = data->strike;
  const PackedDateTime expiry = data->expireDate;
  // A code outside the three known ones gives an empty value, but the row is still drawn. Each
  // call's result is the next row's y.
  y = DrawDetailRow(dc, y, "类型", kind == 110 ? "期货期权" : kind == 111 ? "股票期权" : kind == 112 ? "股指期权" : "",
                    rowHeight, false);
  y = DrawDetailRow(dc, y, "行权方式", style == 0 ? "欧式" : style == 1 ? "美式" : style == 2 ? "百慕大式" : "", rowHeight,
                    false);
  y = DrawDetailRow(dc, y, "期权种类", sign < 0 ? "认购" : sign > 0 ? "认沽" : "", rowHeight, false);
  // All rows share this buffer. It is emptied before each conditional print, or a row without a
  // value would repeat the text of an earlier one.
  value[0] = 0;
  if (strike >= 1) std::snprintf(value, sizeof value, "%.2f", strike * factor / unit);
  y = DrawDetailRow(dc, y, "行权价格", value, rowHeight, true);
  const bool valid = expiry != 0 && IsValidPackedDateTime(expiry);
  value[0] = 0;
  if (valid)
    std::snprintf(value, sizeof value, "%04u-%02u-%02u", PackedYear(expiry), PackedMonth(expiry), PackedDay(expiry));
  y = DrawDetailRow(dc, y, "到期日", value, rowHeight, true);
  value[0] = 0;
  // An unusable expiry becomes -1 and, like a negative count, leaves the row blank; a count of 0
  // is still printed.
  const int32_t days = valid ? CountBondDays(LocalToday(), expiry) : -1;
  if (days >= 0) std::snprintf(value, sizeof value, "%d", static_cast<int>(days));
  y = DrawDetailRow(dc, y, "剩余天数", value, rowHeight, true);

  // Holding the getter as a member pointer lets one lambda draw figures that differ only in label,
  // source and precision.
  struct Row {
    const char *label;
    Figure figure;
    const char *format;
  };
  static const Row kFirst[] = {{"内在价值", &OptionsCalculator::GetIntrinsicValue, "%.2f"},
                               {"时间价值", &OptionsCalculator::GetTimeValue, "%.2f"},
                               {"溢价率", &OptionsCalculator::GetPremiumRate, "%.2f"},
                               {"杠杆比率", &OptionsCalculator::GetLeverage, "%.2f"}};
  // Gamma gets eight decimals because small values would vanish with two: 0.0004 would print as
  // 0.00.
  static const Row kSecond[] = {{"历史波动率", &OptionsCalculator::GetHistoricalVolatility, "%.2f"},
                                {"Delta", &OptionsCalculator::GetDelta, "%.2f"},
                                {"Gamma", &OptionsCalculator::GetGamma, "%.8f"},
                                {"Rho", &OptionsCalculator::GetRho, "%.2f"},
                                {"Theta", &OptionsCalculator::GetTheta, "%.2f"},
                                {"Vega", &OptionsCalculator::GetVega, "%.2f"}};
  // Works on the enclosing buffer and y by reference, so the order of the calls is the order of
  // the rows. A getter that returns false gives "-", which keeps a missing figure apart from a
  // real 0.00.
  auto figureRow = [&](const Row &row) {
    double v = 0;
    if ((options->*row.figure)(key, v)) std::snprintf(value, sizeof value, row.format, v);
    else std::snprintf(value, sizeof value, "-");
    y = DrawDetailRow(dc, y, row.label, value, rowHeight, true);
  };
  for (const Row &row : kFirst) figureRow(row);
  // The ratio is an integer and its getter does not fit Figure, so this row is written out between
  // the two tables.
  int32_t ratio = 0;
  if (options->GetExerciseRatio(key, ratio)) std::snprintf(value, sizeof value, "%d", static_cast<int>(ratio));
  else std::snprintf(value, sizeof value, "-");
  y = DrawDetailRow(dc, y, "行权比例", value, rowHeight, true);
  for (const Row &row : kSecond) figureRow(row);
}
