// The K-line chart's mouse.
#include "charts/TTechForm.h"

void TTechForm::FormMouseDown(TObject *, TMouseButton, TShiftState, int, int) {}

void TTechForm::FormMouseMove(TObject *sender, TShiftState shift, int x, int y) {
  TDrawView::FormMouseMove(sender, shift, x, y);
}

void TTechForm::FormMouseUp(TObject *, TMouseButton, TShiftState, int, int) {}

void TTechForm::FormDblClick(TObject *) {}

void TTechForm::DoubleClickAt(int, int) {}
