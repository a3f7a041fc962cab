#include "analytics/TOptionFilterForm.h"

TOptionFilterForm::TOptionFilterForm(TComponent *owner) : TForm(owner) {
  SetCaption("期权筛选");
  SetClientSize(640, 420);
  // Its owner keeps the pointer: closing only hides it.
  OnClose = [](TObject *, TCloseAction &action) { action = caHide; };
}
