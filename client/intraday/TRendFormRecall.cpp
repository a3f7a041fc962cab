// The intraday chart's history recall.
#include "intraday/TRendForm.h"

void TRendForm::LoadHistoryDay(uint32_t) {}
