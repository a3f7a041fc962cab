// "期权筛选(&O)": one option filter window at a time; a window not marked to
// be kept gives way to a new one.
#include "analytics/TOptionFilterForm.h"
#include "mainwindow/TMFrame.h"

void TMFrame::OptionFiltClick(TObject *) {
  if (OptionFilterForm && !OptionFilterForm->Keep) {
    delete OptionFilterForm;
    OptionFilterForm = nullptr;
  }
  if (!OptionFilterForm) OptionFilterForm = new TOptionFilterForm(this);
  OptionFilterForm->Show();
  OptionFilterForm->BringToFront();
}
