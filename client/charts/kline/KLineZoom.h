// The K-line chart's zoom levels: level 0-28 gives a bar width and the gap
// after it, in pixels; a bar position takes both.
#pragma once

constexpr int kZoomLevelCount = 29;
constexpr int kDefaultZoomLevel = 16;

extern const double kZoomBarWidth[kZoomLevelCount];
extern const double kZoomBarGap[kZoomLevelCount];

// The level itself when it is one of the table's, else the default.
int SoundZoomLevel(int level);
// Width plus gap of a level (an unknown level counts as the default).
double ZoomBarStep(int level);
// "ZoomLevel" of [Parameter] in the colour and font settings; a stored value
// outside the table gives the default.
int ReadZoomLevel();
