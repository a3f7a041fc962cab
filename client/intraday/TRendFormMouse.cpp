// The intraday chart's mouse.
#include "intraday/TRendForm.h"

void TRendForm::FormMouseDown(TObject *, TMouseButton, TShiftState, int, int) {}

void TRendForm::FormMouseMove(TObject *sender, TShiftState shift, int x, int y) {
  TDrawView::FormMouseMove(sender, shift, x, y);
}

void TRendForm::FormMouseUp(TObject *, TMouseButton, TShiftState, int, int) {}
