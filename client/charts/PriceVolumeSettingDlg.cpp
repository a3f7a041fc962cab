/*
 * Builds the form in code, gives it defaults from the instrument's market and carries a volume
 * limit and a time window between the caller's four numbers and the controls. The constructor ends
 * with FormCreate, so a later Fill overrides the defaults. OKClick checks the entries and sets
 * mrOk only when none was refused, after which Take can read them back. The instrument is looked
 * up anew at each of these steps, and each has its own way out when the market is not found.
 */
#include "charts/PriceVolumeSettingDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "netclient/login/PlaceControl.h"
#include "platform/win/WinMessageBox.h"

namespace {

constexpr int kMaxVolume = 32767;

int Number(const TEdit *edit) {
  // Text without a leading number reads as 0. The clamp matters where long is wider than int.
  const long value = std::strtol(edit->Text().c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

int Minutes(const TDateTimePicker *picker) {
  int hour = 0, minute = 0, second = 0, msec = 0;
  DecodeTime(picker->DateTime(), hour, minute, second, msec);
  return hour * 60 + minute;
}

TDateTime At(TDateTime date, int minutes) {
  // Accepts the stored form, where a time after midnight is 1440 later: 1560 becomes 120 and shows
  // as 02:00. The date itself is not moved on.
  minutes = std::clamp(minutes, 0, 2879);
  if (minutes > 1439) minutes -= 1440;
  return date + EncodeTime(minutes / 60, minutes % 60, 0, 0);
}

// The market's close as a clock minute of the day.
int CloseMinute(const TMarketData &market) {
  return market.info.closeTime >= 1440 ? market.info.closeTime - 1440 : market.info.closeTime;
}

}  // namespace

TPriceVolumeSettingDialog::TPriceVolumeSettingDialog(TComponent *AOwner, const STKPTR &instrument)
    : TForm(AOwner), instrument_(instrument) {
  SetCaption("价量分布图设置");
  SetUpDialog(this, 300, 196);

  GroupBox1 = Put(new TGroupBox(this), this, 8, 6, 284, 126, " 统计范围 ");
  Label1 = Put(new TLabel(this), GroupBox1, 12, 22, 60, 14, "数量:  ≥");
  VolumeLimit = Put(new TEdit(this), GroupBox1, 76, 18, 64, 21);
  VolumeUpDown = Put(new TUpDown(this), GroupBox1, 140, 18, 16, 21);
  VolumeUpDown->SetMin(0);
  VolumeUpDown->SetMax(kMaxVolume);
  VolumeUpDown->SetAssociate(VolumeLimit);
  Label2 = Put(new TLabel(this), GroupBox1, 162, 22, 20, 14, "手");
  Label3 = Put(new TLabel(this), GroupBox1, 12, 50, 40, 14, "时间:");
  All = Put(new TRadioButton(this), GroupBox1, 56, 48, 60, 17, "全部");
  Near = Put(new TRadioButton(this), GroupBox1, 56, 72, 52, 17, "最近");
  TimeLimit = Put(new TEdit(this), GroupBox1, 110, 70, 50, 21);
  TimeUpDown = Put(new TUpDown(this), GroupBox1, 160, 70, 16, 21);
  TimeUpDown->SetMin(0);
  TimeUpDown->SetMax(1440);
  TimeUpDown->SetAssociate(TimeLimit);
  Label4 = Put(new TLabel(this), GroupBox1, 182, 74, 30, 14, "分钟");
  Range = Put(new TRadioButton(this), GroupBox1, 56, 98, 36, 17, "从");
  StartTime = Put(new TDateTimePicker(this), GroupBox1, 94, 96, 76, 21);
  StartTime->Kind = dtkTime;
  Label5 = Put(new TLabel(this), GroupBox1, 176, 100, 16, 14, "到");
  EndTime = Put(new TDateTimePicker(this), GroupBox1, 196, 96, 76, 21);
  EndTime->Kind = dtkTime;
  Default = Put(new TCheckBox(this), this, 12, 140, 160, 17, "保存为默认设置");
  OK = Put(new TButton(this), this, 132, 164, 76, 25, "确定");
  OK->Default = true;
  CANCEL = Put(new TButton(this), this, 216, 164, 76, 25, "取消");
  CANCEL->Cancel = true;
  CANCEL->ModalResult = mrCancel;
  OK->OnClick = [this](TObject *s) { OKClick(s); };
  OnShow = [this](TObject *s) { FormShow(s); };
  // Called last because it writes to the pickers and the edit made above.
  FormCreate(this);
}

void TPriceVolumeSettingDialog::FormCreate(TObject *) {
  const STKINFO *info = GetStockInfo(instrument_);
  TMarketData *market = info ? GetMarketData(info->market) : nullptr;
  // Nine to three o'clock stands in when the market or its sessions are unknown, as the fixed date
  // below does for the trading date.
  int start = 9 * 60, end = 15 * 60;
  date_ = EncodeDate(2014, 1, 1);
  if (market) {
    const CDateTime night = CDateTime::ToNightHours(market->marketTime, market->GetWeekendCutoff(),
                                                    market->CrossesMidnight(), market->info.closeTime);
    const CDateTime day = CDateTime::FromNightHours(night, market->GetWeekendCutoff());
    TDateTime date = 0;
    // Encoded into a separate variable, so that an impossible date leaves the fallback in date_.
    if (TryEncodeDate(day.year, day.month, day.day, date))
      date_ = date;
    if (const MKTCLASS *cls = market->GetClassInfo(info); cls && cls->sessionCount > 0) {
      start = cls->sessionStart[0];
      // From the first session's start to the last one's end; the count is capped so that the
      // index stays inside the array.
      end = cls->sessionEnd[std::min<int>(cls->sessionCount, kMaxSessions) - 1];
    }
  }
  StartTime->SetDateTime(At(date_, start));
  EndTime->SetDateTime(At(date_, end));
  TimeUpDown->SetPosition(30);
  TimeLimit->SetText("30");
}

// Sets only the controls of the given mode; those of the others keep what they had. A mode other
// than 1 or 2 selects the whole day.
void TPriceVolumeSettingDialog::Fill(int32_t volLimit, int32_t mode, int32_t param1, int32_t param2) {
  VolumeUpDown->SetPosition(volLimit);
  VolumeLimit->SetText(std::to_string(volLimit));
  if (mode == 1) {
    Near->SetChecked(true);
    TimeUpDown->SetPosition(param1);
    TimeLimit->SetText(std::to_string(param1));
  } else if (mode == 2) {
    Range->SetChecked(true);
    StartTime->SetDateTime(At(date_, param1));
    EndTime->SetDateTime(At(date_, param2));
  } else {
    All->SetChecked(true);
  }
}

void TPriceVolumeSettingDialog::FormShow(TObject *) {
  // Attached only now, so that values written by the constructor, or by a Fill before the form
  // shows, cannot reach TimeChange and switch the radio choice.
  TimeLimit->OnChange = [this](TObject *s) { TimeChange(s); };
  StartTime->OnChange = [this](TObject *s) { TimeChange(s); };
  EndTime->OnChange = [this](TObject *s) { TimeChange(s); };
}

void TPriceVolumeSettingDialog::TimeChange(TObject *Sender) {
  // Editing a time selects the choice it belongs to, which spares the user a click.
  if (Sender == TimeLimit) Near->SetChecked(true);
  else Range->SetChecked(true);
}

void TPriceVolumeSettingDialog::OKClick(TObject *) {
  const STKINFO *info = GetStockInfo(instrument_);
  TMarketData *market = info ? GetMarketData(info->market) : nullptr;
  // Without the market neither hours nor minutes per day can be checked, so the form closes as
  // cancelled.
  if (!market) {
    ModalResult = mrCancel;
    return;
  }
  bool accepted = true;
  // Refusing does not end the checks, so one click can bring several messages.
  auto refuse = [&](const char *text) {
    MessageBoxA(Handle(), text, "提示", MB_ICONWARNING);
    accepted = false;
  };
  if (Range->Checked()) {
    const int start = Minutes(StartTime), end = Minutes(EndTime);
    // Across midnight an end before the start is the next morning, so long
    // as both lie within the market's hours.
    const bool wrong = market->CrossesMidnight()
                           ? end < start && (start < market->info.openTime || end > CloseMinute(*market))
                           : end < start;
    if (wrong) refuse("起始时间应早于结束时间。  ");
  }
  // The up-down's maximum does not settle what is typed, so the text itself is checked.
  if (Number(VolumeLimit) > kMaxVolume) refuse("数量限制不能超过 32767。  ");
  if (Near->Checked()) {
    const int perDay = market->ClassMinutesPerDay(info->cls);
    if (Number(TimeLimit) > perDay) {
      char text[64];
      std::snprintf(text, sizeof text, "分钟数不能超过 %d。  ", perDay);
      refuse(text);
    }
  }
  // After a refusal ModalResult stays unset and the form remains open for correction.
  if (accepted) ModalResult = mrOk;
}

void TPriceVolumeSettingDialog::Take(int32_t &volLimit, int32_t &mode, int32_t &param1, int32_t &param2) const {
  volLimit = Number(VolumeLimit);
  if (All->Checked()) {
    // The unused parameters are zeroed, so equal choices give equal settings.
    mode = param1 = param2 = 0;
    return;
  }
  if (Near->Checked()) {
    mode = 1;
    param1 = Number(TimeLimit);
    param2 = 0;
    return;
  }
  mode = 2;
  int start = Minutes(StartTime), end = Minutes(EndTime);
  const STKINFO *info = GetStockInfo(instrument_);
  const TMarketData *market = info ? GetMarketData(info->market) : nullptr;
  if (market && market->CrossesMidnight()) {
    // Times after midnight belong to the evening's session.
    if (start < market->info.openTime) start += 1440;
    if (end < market->info.openTime) end += 1440;
    // An end in the next evening: 02:00 to 21:30 is 1560 to 1290 by now and becomes 1560 to 2730.
    // The test against 1440 keeps a day from being added twice.
    if (end < start && end < 1440) end += 1440;
  }
  param1 = start;
  param2 = end;
}
