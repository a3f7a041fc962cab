// The intraday chart's keys.
#include "intraday/TRendForm.h"

void TRendForm::FormKeyDown(TObject *, WORD &, TShiftState) {}

void TRendForm::FormKeyUp(TObject *, WORD &, TShiftState) {}

void TRendForm::ChartKeyDown(WORD key, bool shift) {
  TShiftState state;
  if (shift) state << ssShift;
  FormKeyDown(nullptr, key, state);
}
