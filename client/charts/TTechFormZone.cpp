// The K-line chart's side of the zone statistics.
#include "charts/TTechForm.h"

void TTechForm::OpenZoneStatistics(int, int) {}
