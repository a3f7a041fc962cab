// "选择日期": a day picked on a month calendar.
#pragma once

#include "controls/XPButton.h"
#include "platform/vcl/DateTime.h"
#include "platform/vcl/vcl.h"

class TDatePickerDlg : public TForm {
 public:
  explicit TDatePickerDlg(TComponent *AOwner);

  TMonthCalendar *MonthCalendar1;
  vexon::controls::TXPButton *Button1;  // "确定"
  vexon::controls::TXPButton *Button2;  // "取消"

  // Sizes the dialog around the calendar and shows today.
  void FormShow(TObject *Sender);
};
