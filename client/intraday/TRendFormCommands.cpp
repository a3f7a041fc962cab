// The intraday chart's small commands.
#include "intraday/TRendForm.h"

void TRendForm::CursorToFirst() {}

void TRendForm::CursorToLast() {}
