// The two K-line items of the main menu that the bar builder obeys. The main
// window keeps these in step with the checked state of its menu items.
#pragma once

// "K线仅历史数据(&K)": bars from stored history only.
extern bool BarsFromHistoryOnly;
// "K线根数折半(&H)": only the older half of the bars is shown.
extern bool BarsHalfCount;
