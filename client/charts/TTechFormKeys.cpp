// The K-line chart's keys.
#include "charts/TTechForm.h"

void TTechForm::FormKeyDown(TObject *, WORD &, TShiftState) {}

void TTechForm::FormKeyUp(TObject *, WORD &, TShiftState) {}

void TTechForm::ChartKeyDown(WORD key, bool shift) {
  TShiftState state;
  if (shift) state << ssShift;
  FormKeyDown(nullptr, key, state);
}
