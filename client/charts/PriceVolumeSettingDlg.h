// "价量分布图设置": which ticks the price-volume box counts, by a least
// volume and a time window (all, the last minutes, or from a time to a
// time), kept for the view and, when asked, as the default of new views.
#pragma once

#include <cstdint>

#include "marketdata/StockKeys.h"
#include "platform/vcl/ComCtrlsBasic.h"
#include "platform/vcl/DateTime.h"
#include "platform/vcl/vcl.h"

class TPriceVolumeSettingDialog : public TForm {
 public:
  TPriceVolumeSettingDialog(TComponent *AOwner, const STKPTR &instrument);

  void FormCreate(TObject *Sender);
  void FormShow(TObject *Sender);
  void TimeChange(TObject *Sender);
  void OKClick(TObject *Sender);

  // The view's range into the controls, and the controls' back after an OK
  // (the mode: 0 all, 1 the last minutes, 2 from start to end in minutes
  // since midnight, a night-session time 1440 later).
  void Fill(int32_t volLimit, int32_t mode, int32_t param1, int32_t param2);
  void Take(int32_t &volLimit, int32_t &mode, int32_t &param1, int32_t &param2) const;

  TGroupBox *GroupBox1;
  TLabel *Label1, *Label2, *Label3, *Label4, *Label5;
  TEdit *VolumeLimit;
  TUpDown *VolumeUpDown;
  TRadioButton *All, *Near, *Range;
  TEdit *TimeLimit;
  TUpDown *TimeUpDown;
  TDateTimePicker *StartTime, *EndTime;
  TCheckBox *Default;
  TButton *OK, *CANCEL;

 private:
  STKPTR instrument_;
  // The trading date the pickers show.
  TDateTime date_ = 0;
};
