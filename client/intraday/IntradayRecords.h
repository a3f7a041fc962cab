// The computed geometry of the intraday and tick charts: filled by the
// series classes, read by the painters. Coordinates grow downwards.
#pragma once

#include <cstdint>

// One point of a drawn line.
struct MinutePoint {
  int32_t x;
  int32_t y;
  float value;  // the price in currency, or the line's value
  int32_t hour;
  int32_t minute;
  int32_t rawPrice;
  double volume;
  int32_t openInterest;
  double amount;
};

// Points of one line of a day; the advance/decline buffer has one more, its
// first point being the reference line.
constexpr int kMinutePointCapacity = 1450;
constexpr int kAdvanceDeclinePointCapacity = 1451;

// One horizontal grid line.
struct GridLine {
  int32_t x1, y1, x2, y2;
  float value;
  float percent;
  int32_t oiValue;  // volume grid only
  uint8_t kind;     // 1 above the reference line, 2 the reference line, 3 below
  uint8_t visible;
};

// One vertical time line.
struct TimeLine {
  int32_t x1, y1, x2, y2;
  int32_t timeCode;  // hour * 100 + minute * 100 / 60
  uint8_t visible;
};

// A time caption under the chart, "%02d:%02d".
struct TimeLabel {
  int32_t x, y;
  char text[7];
  uint8_t visible;
  int32_t minute;  // 0..59
};

// Where the painter writes a caption; (-16, -16) hides it.
struct LabelAnchor {
  int32_t x, y;
};

constexpr LabelAnchor kHiddenLabel{-16, -16};
