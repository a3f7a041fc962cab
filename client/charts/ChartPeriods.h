// The chart period codes 1 to 14: the period of a K-line chart, the main
// window's period commands and the tags of the K-line period menu.
#pragma once

enum ChartPeriod : int {
  kPeriodMin1 = 1,
  kPeriodMin3 = 2,
  kPeriodAnyMin = 3,  // the view keeps the number of minutes
  kPeriodMin5 = 4,
  kPeriodMin15 = 5,
  kPeriodMin30 = 6,
  kPeriodMin60 = 7,
  kPeriodDay = 8,
  kPeriodWeek = 9,
  kPeriodMonth = 10,
  kPeriodQuarter = 11,
  kPeriodAnyDay = 12,  // the view keeps the number of days
  kPeriodMin120 = 13,
  kPeriodMin240 = 14,
};
constexpr int kChartPeriodCount = 14;

// The caption of a period code in the K-line period menu; null outside 1..14.
const char *ChartPeriodCaption(int code);
