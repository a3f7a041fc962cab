/*
 * Holds the bar width and gap tables, indexed by zoom level, and the functions that read them. A
 * level passes through SoundZoomLevel before it indexes a table, so a bad argument or stored
 * setting cannot reach past the end.
 */
#include "charts/kline/KLineZoom.h"

#include "foundation/ConfigureMgr.h"

// Stored with nine significant digits; 11 and 12 differ only in the gap.
const double kZoomBarWidth[kZoomLevelCount] = {
    0.5, 0.533333333, 0.571428571, 0.61538461, 0.666666667, 0.727272727, 0.8, 0.888888889, 1.0, 1.142857,
    1.333333333, 1.5, 1.5, 2.166666667, 2.4, 3.0, 5.0, 5.5, 6.0, 7.0, 9.0, 11.0, 13.0, 15.0, 17.0, 19.0,
    21.0, 23.0, 25.0};
const double kZoomBarGap[kZoomLevelCount] = {0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
                                             0,   0.1, 0.5, 0.5, 0.8, 1.0, 1.0, 1.5, 2.0, 2.0,
                                             2.0, 2.0, 2.0, 2.0, 3.0, 3.0, 3.0, 3.0, 3.0};

int SoundZoomLevel(int level) { return level >= 0 && level < kZoomLevelCount ? level : kDefaultZoomLevel; }

// The default level 16 gives 5.0 + 1.0 = 6 pixels per bar.
double ZoomBarStep(int level) {
  const int sound = SoundZoomLevel(level);
  return kZoomBarWidth[sound] + kZoomBarGap[sound];
}

int ReadZoomLevel() {
  return SoundZoomLevel(ConfigureMgr::Instance()->ReadInt(5, "Parameter", "ZoomLevel", kDefaultZoomLevel));
}
