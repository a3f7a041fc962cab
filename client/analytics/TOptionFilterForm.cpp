/*
 * Builds a grid of all options that have a record in the option data centre, one row each. The
 * loading walks the market tables to collect the keys, sizes the grid by their number, then fills
 * each row from the instrument, the option's record, its quote and the calculator. It runs once in
 * the constructor and again at each show, so nothing is kept between two loads but the grid's
 * cells.
 */
#include "analytics/TOptionFilterForm.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "analytics/OptionsCalculator.h"
#include "analytics/OptionsDataCenter.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"

namespace {

// The position of a title is the column number that LoadOptions writes to, so a new title in the
// middle shifts the numbers used there.
const char *const kTitles[] = {"代码", "名称", "类型", "行权价格", "到期日", "最新", "隐含波动率", "Delta", "杠杆比率"};
constexpr int kColumns = sizeof kTitles / sizeof kTitles[0];

std::string Number(bool given, int decimals, double v) {
  // The value is ignored when it is not given, so callers may pass a leftover one.
  if (!given) return "---";
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

}  // namespace

TOptionFilterForm::TOptionFilterForm(TComponent *owner) : TForm(owner) {
  SetCaption("期权筛选");
  SetClientSize(640, 420);
  OptionGrid = new TStringGrid(this);
  OptionGrid->SetParent(this);
  OptionGrid->SetAlign(alClient);
  OptionGrid->SetColCount(kColumns);
  OptionGrid->SetFixedCols(0);
  OptionGrid->Options = goRowSelect | goThumbTracking;
  // Its owner keeps the pointer: closing only hides it.
  OnClose = [](TObject *, TCloseAction &action) { action = caHide; };
  OnShow = [this](TObject *) { LoadOptions(); };
  LoadOptions();
}

void TOptionFilterForm::LoadOptions() {
  OptionsDataCenter *centre = OptionsDataCenter::Get();
  OptionsCalculator *calc = OptionsCalculator::Get();
  std::vector<STKPTR> options;
  // Without a centre the loop does not start and the list stays empty, so the centre is not used
  // further down.
  for (int m = 0; centre && m < MarketCount; ++m)
    if (TMarketData *market = MarketDataList[m])
      for (int i = 0; market->stockInfo && i < market->loadedCount; ++i) {
        const STKPTR key(&market->stockInfo[i]);
        if (centre->FindOptionsData(key)) options.push_back(key);
      }
  OptionGrid->SetRowCount(static_cast<int>(options.size()) + 1);
  // A grid needs at least one row that is not fixed, so the heading is fixed only when options
  // follow it.
  OptionGrid->SetFixedRows(options.empty() ? 0 : 1);
  for (int c = 0; c < kColumns; ++c) OptionGrid->SetCells(c, 0, kTitles[c]);
  for (size_t r = 0; r < options.size(); ++r) {
    const STKPTR &key = options[r];
    const STKINFO *entry = GetStockInfo(key);
    const OptionsData *data = centre->FindOptionsData(key);
    const double scale = entry->priceScale ? entry->priceScale : 1.0;
    const int row = static_cast<int>(r) + 1;
    const STKREAL *real = GetStockRealData(key);
    double v = 0;
    // A code may fill its whole field without a terminating null, so its length is bounded by the
    // field.
    OptionGrid->SetCells(0, row, std::string(entry->code, strnlen(entry->code, sizeof entry->code)));
    OptionGrid->SetCells(1, row, calc->GetShortName(key));
    OptionGrid->SetCells(2, row, data->callPut < 0 ? "认购" : data->callPut > 0 ? "认沽" : "");
    // The strike is an integer in the price scale: 3500 at scale 1000 with 3 decimals shows as
    // "3.500".
    OptionGrid->SetCells(3, row, Number(data->strike > 0, entry->decimals, data->strike / scale));
    char day[16] = {};
    if (data->expireDate)
      std::snprintf(day, sizeof day, "%04u-%02u-%02u", PackedYear(data->expireDate), PackedMonth(data->expireDate),
                    PackedDay(data->expireDate));
    OptionGrid->SetCells(4, row, day);
    OptionGrid->SetCells(5, row, Number(real && real->last > 0, entry->decimals, real ? real->last / scale : 0));
    using Figure = bool (OptionsCalculator::*)(const STKPTR &, double &);
    // Each entry ties a grid column to a calculator method and its decimals; a further figure of
    // the same signature needs only an entry and its title.
    const struct {
      int column;
      Figure figure;
      int decimals;
    } figures[] = {{6, &OptionsCalculator::GetImpliedVolatility, 2},
                   {7, &OptionsCalculator::GetDelta, 4},
                   {8, &OptionsCalculator::GetLeverage, 2}};
    for (const auto &f : figures) {
      const bool given = (calc->*f.figure)(key, v);
      OptionGrid->SetCells(f.column, row, Number(given, f.decimals, v));
    }
  }
}
