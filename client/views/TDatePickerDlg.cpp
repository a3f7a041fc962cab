/*
 * Builds a modal day picker whose buttons close it through their ModalResult. The chosen day stays
 * in MonthCalendar1 for the caller to read.
 */
#include "views/TDatePickerDlg.h"

#include "netclient/login/PlaceControl.h"

using namespace vexon::controls;

TDatePickerDlg::TDatePickerDlg(TComponent *AOwner) : TForm(AOwner) {
  SetCaption("选择日期");
  SetBorderStyle(bsDialog);
  Position = poOwnerFormCenter;
  MonthCalendar1 = Put(new TMonthCalendar(this), this, 0, 0, 191, 154);
  Button1 = Put(new TXPButton(this), this, 0, 0, 75, 23, "确定");
  Button1->Default = true;
  Button1->ModalResult = mrOk;
  Button2 = Put(new TXPButton(this), this, 0, 0, 75, 23, "取消");
  Button2->Cancel = true;
  Button2->ModalResult = mrCancel;
  OnShow = [this](TObject *sender) { FormShow(sender); };
}

// The width is set first, because both buttons are placed from the right edge. With a 191-pixel
// calendar and a border of 1 the form is 197 wide, and 75-pixel buttons start at 30 and 110.
void TDatePickerDlg::FormShow(TObject *) {
  const int border = GetSystemMetrics(SM_CXBORDER);
  SetWidth(MonthCalendar1->Width() + 2 * border + 4);
  SetHeight(MonthCalendar1->Height() + Button1->Height() + border + GetSystemMetrics(SM_CYCAPTION) + 18);
  Button1->SetTop(MonthCalendar1->Height() + 7);
  Button2->SetTop(MonthCalendar1->Height() + 7);
  Button2->SetLeft(Width() - Button2->Width() - 12);
  Button1->SetLeft(Width() - Button2->Width() - Button1->Width() - 17);
  // Showing resets the day, so a date set beforehand is lost.
  MonthCalendar1->SetDate(Date());
}
