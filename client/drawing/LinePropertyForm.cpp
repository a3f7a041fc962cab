/*
 * Shows one drawn line's colour and one or two anchors in a modal dialog and hands back the edited
 * values. The constructor copies the line and fills the controls from the copies. The colour
 * button changes its copy at once, while dates, times and prices stay in the controls until the
 * confirm button reads them back and sets mrOk. Only on that result does
 * LinePropertyDialog::ShowModal move the copies into the answer, so the line passed in is never
 * written.
 */
#include "drawing/LinePropertyForm.h"

#include <cstdio>
#include <cstdlib>

#include "foundation/PackedDateTime.h"
#include "marketdata/MarketRecords.h"
#include "netclient/LoginHost.h"
#include "netclient/login/PlaceControl.h"

using namespace vexon::controls;

namespace {

TDateTime DateOf(uint32_t t) { return EncodeDate(PackedYear(t), PackedMonth(t), PackedDay(t)); }

TDateTime TimeOf(uint32_t t) { return DateOf(t) + EncodeTime(PackedHour(t), PackedMinute(t), 0, 0); }

// A packed time from a picker's date and another's hour and minute; the
// anchor's own time when the date cannot be packed.
uint32_t Packed(TDateTime date, TDateTime time, uint32_t otherwise) {
  // Only the date is range checked, as DecodeTime yields an hour and minute in range. Seconds are
  // dropped: 9:30:45 packs as 9:30.
  int y, m, d, h, n, s, ms;
  DecodeDate(date, y, m, d);
  DecodeTime(time, h, n, s, ms);
  if (y < 1 || y > 4095 || m < 1 || m > 12 || d < 1 || d > 31) return otherwise;
  return MakePackedDateTime(y, m, d, h, n);
}

}  // namespace

// An anchor count below 2 becomes 1 and a larger one becomes 2, so the loops over anchorCount
// always stay inside the two-element arrays.
TLinePropertyForm::TLinePropertyForm(const STKINFO *info, TComponent *owner, const TLine &line)
    : TForm(owner), kind(line.kind), anchorCount(line.anchorCount < 2 ? 1 : 2), colour(line.colour) {
  SetCaption("自画线属性");
  SetUpDialog(this, 251, 200);
  // A missing second anchor or a null array gives a default LinePoint, which lets both groups
  // below be filled without further checks.
  for (int i = 0; i < 2; ++i) anchors[i] = i < line.anchorCount && line.anchors ? line.anchors[i] : LinePoint{};
  char format[16];
  // The doubled percent sign survives as one, so 2 decimals produce "%.2f"; without an instrument
  // the format is "%.4f".
  std::snprintf(format, sizeof format, "%%.%df", info ? info->decimals : 4);
  auto group = [&](int top, const char *heading, TDateTimePicker *&date, TDateTimePicker *&time, TXPEdit *&edit,
                   const LinePoint &anchor, TLabel **labels) {
    labels[0] = Put(new TLabel(this), this, 8, top, 100, 14, heading);
    labels[1] = Put(new TLabel(this), this, 16, top + 20, 36, 14, "时间:");
    date = Put(new TDateTimePicker(this), this, 56, top + 16, 100, 21);
    time = Put(new TDateTimePicker(this), this, 160, top + 16, 83, 21);
    time->Kind = dtkTime;
    labels[2] = Put(new TLabel(this), this, 16, top + 46, 36, 14, "价格:");
    edit = Put(new TXPEdit(this), this, 56, top + 42, 100, 21);
    date->SetDate(DateOf(anchor.time));
    time->SetDateTime(TimeOf(anchor.time));
    char price[64];
    std::snprintf(price, sizeof price, format, anchor.value);
    edit->SetText(price);
  };
  TLabel *first[3];
  group(8, "端点①坐标", Date1, Time1, Edit1, anchors[0], first);
  Label1 = first[0];
  // The second group is built even for a one-anchor line, so its pointers are valid; secondGroup_
  // keeps the labels so that they can be hidden below.
  group(84, "端点②坐标", Date2, Time2, Edit2, anchors[1], secondGroup_);
  Label2 = secondGroup_[0];
  const int buttons = anchorCount == 1 ? 92 : 166;
  XPButton1 = Put(new TXPButton(this), this, 8, buttons, 75, 25, "颜色");
  XPButton2 = Put(new TXPButton(this), this, 88, buttons, 75, 25, "确定");
  XPButton2->Default = true;
  XPButton3 = Put(new TXPButton(this), this, 168, buttons, 75, 25, "取消");
  XPButton3->Cancel = true;
  XPButton3->ModalResult = mrCancel;
  ColorDialog1 = new TColorDialog(this);
  XPButton1->OnClick = [this](TObject *s) { XPButton1Click(s); };
  XPButton2->OnClick = [this](TObject *s) { XPButton2Click(s); };
  if (anchorCount == 1) {
    for (TControl *c : std::initializer_list<TControl *>{secondGroup_[0], secondGroup_[1], secondGroup_[2], Date2,
                                                          Time2, Edit2})
      c->SetVisible(false);
    SetHeight(158);
  }
}

void TLinePropertyForm::XPButton1Click(TObject *) {
  ColorDialog1->Color = static_cast<TColor>(colour);
  // The mask keeps the three colour bytes and drops the top byte of the TColor. A cancelled colour
  // dialog leaves the copy as it was.
  if (ColorDialog1->Execute()) colour = static_cast<COLORREF>(ColorDialog1->Color) & 0xFFFFFF;
}

void TLinePropertyForm::XPButton2Click(TObject *) {
  TDateTimePicker *dates[2] = {Date1, Date2}, *times[2] = {Time1, Time2};
  TXPEdit *prices[2] = {Edit1, Edit2};
  // Hidden controls are not read: with one anchor, anchors[1] keeps what the constructor copied. A
  // price comes back with the shown decimals only, so 12.3456 displayed as 12.35 returns as 12.35.
  for (int i = 0; i < anchorCount; ++i) {
    // The leading number of the box; 0 when it holds none.
    anchors[i].value = static_cast<float>(std::strtod(prices[i]->Text().c_str(), nullptr));
    anchors[i].time = Packed(dates[i]->Date(), times[i]->Time(), anchors[i].time);
  }
  ModalResult = mrOk;
}

bool LinePropertyDialog::ShowModal(const STKINFO *info, HWND, const TLine &line, LineProperties &answer) {
  auto *form = new TLinePropertyForm(info, Application, line);
  const bool ok = ShowModalFlagged(form) == mrOk;
  // On cancel the answer stays untouched. The form must be read before the delete that follows on
  // both outcomes.
  if (ok) {
    answer.color = form->colour;
    for (int i = 0; i < 2; ++i) {
      answer.time[i] = form->anchors[i].time;
      answer.value[i] = form->anchors[i].value;
    }
  }
  delete form;
  return ok;
}
