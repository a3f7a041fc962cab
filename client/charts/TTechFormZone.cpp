// The K-line chart's side of the zone statistics: it opens the dialog over a
// stretch of its bars and draws the stretch the dialog reports.
#include "charts/TTechForm.h"
#include "charts/ChartPeriods.h"

void TTechForm::OpenZoneStatistics(int firstIndex, int lastIndex) {
  // Positions of the time axis, which the mouse and the viewport count in.
  const uint32_t *axis = barCache.timeAxis();
  const int count = static_cast<int>(barCache.timeCount());
  if (ZoneStatDialogOpen() || !axis || count == 0) return;
  if (firstIndex < 0) firstIndex = 0;
  if (lastIndex >= count) lastIndex = count - 1;
  if (firstIndex > lastIndex) return;
  uint32_t period = 0;
  const int kind = AgentKind(period);
  const STKPTR key(Attr.stock.market, Attr.stock.cls, Attr.stock.index);
  // The dialog reads the bars afresh through ZoneBars at every use: a
  // reload while it is open may move them.
  if (!ShowZoneStatDialog(this, *this, key, kind, axis[firstIndex], axis[lastIndex])) return;
  zoneFirstTime = zoneLastTime = nullptr;
  PaintChart();
  UpdateScreen(true);
  UpdateDataWindow();
}

void TTechForm::NZoneStatClick(TObject *) {
  const uint32_t times = barCache.timeCount();
  if (times == 0) return;
  const uint32_t first = barCache.FirstVisibleBar(Viewport());
  OpenZoneStatistics(static_cast<int>(first < times ? first : times - 1), static_cast<int>(times) - 1);
}
