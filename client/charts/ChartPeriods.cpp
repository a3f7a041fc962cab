/*
 * Looks up the menu caption of a period code by position, code 1 at entry 0, so the table has to
 * keep the order of the ChartPeriod values.
 */
#include "charts/ChartPeriods.h"

namespace {

const char *const kCaptions[kChartPeriodCount] = {
    "1分钟       1", "3分钟",       "任意分      M", "5分钟       2", "15分钟      3",
    "30分钟      4", "60分钟      5", "日线        6", "周线        7", "月线        8",
    "季线        9", "任意天      D", "120分钟",     "240分钟",
};

}  // namespace

const char *ChartPeriodCaption(int code) {
  return code >= 1 && code <= kChartPeriodCount ? kCaptions[code - 1] : nullptr;
}
