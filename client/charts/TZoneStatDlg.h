// "区间统计": the figures of a stretch of the K-line chart's bars, in a modal
// dialog whose arrows move either end bar by bar. While it is open the chart
// draws the stretch as its zone band, told of it by WM_ZONE_RANGE.
#pragma once

#include <cstdint>

#include "controls/TXPEdit.h"
#include "controls/TXPPriceEdit.h"
#include "controls/TXPUpDown.h"
#include "controls/XPButton.h"
#include "foundation/PackedDateTime.h"
#include "marketdata/StockKeys.h"
#include "platform/vcl/vcl.h"

class KLineBars;

// Posted to the chart after every computation that found a stretch. Both
// parameters are values, never pointers: WParam the time of the stretch's
// first bar, LParam that of its last bar, each a PackedDateTime in the
// market's time as the bars hold it (read back as uint32_t). The chart
// takes it only while a zone dialog is open (ZoneStatDialogOpen), so a
// message still queued when the dialog closed draws no band.
constexpr UINT WM_ZONE_RANGE = 2555;

// What the dialog needs of the chart that opened it (the K-line chart
// implements it).
class ZoneStatOwner {
 public:
  virtual ~ZoneStatOwner() = default;
  // Where WM_ZONE_RANGE goes.
  virtual HWND ZoneWindow() = 0;
  // The chart's bar cache, asked for at every use: the chart reloads it
  // while the dialog is open, which may move or grow its arrays.
  virtual const KLineBars &ZoneBars() = 0;
};

class TZoneStatDlg : public TForm {
 public:
  // `first` and `last` are the stretch's ends in the reference zone; agent
  // kind 6 minute bars, 7 days, 8 weeks, 9 months, 10 quarters.
  TZoneStatDlg(TComponent *AOwner, ZoneStatOwner &chart, const STKPTR &instrument, int agentKind,
               PackedDateTime first, PackedDateTime last);

  // Finds the bars of the stretch, tells the chart and fills the fields.
  void Compute();
  // The arrows: every step of their own position is refused (it stays 0);
  // a step moves the end bar instead, unless it would cross the other end
  // or leave the bars.
  void XPUpDown1ChangingEx(TObject *Sender, bool &AllowChange, int NewValue, TUpDownDirection Direction);
  void XPUpDown2ChangingEx(TObject *Sender, bool &AllowChange, int NewValue, TUpDownDirection Direction);

  int StartIndex() const { return startIndex_; }
  int EndIndex() const { return endIndex_; }
  PackedDateTime FoundStart() const { return foundStart_; }
  PackedDateTime FoundEnd() const { return foundEnd_; }

  TLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label9, *Label10, *Label11,
      *Label12, *Label13, *Label14;
  vexon::controls::TXPEdit *XPEdit1, *XPEdit2;
  vexon::controls::TXPUpDown *XPUpDown1, *XPUpDown2;
  // Opening price, high, low, closing price, volume, amount (or the change
  // of open interest), weighted average, change, amplitude, turnover.
  vexon::controls::TXPPriceEdit *XPPriceEdit1, *XPPriceEdit2, *XPPriceEdit3, *XPPriceEdit4, *XPPriceEdit5,
      *XPPriceEdit6, *XPPriceEdit7, *XPPriceEdit8, *XPPriceEdit9, *XPPriceEdit10;
  vexon::controls::TXPButton *XPButton1;

 private:
  void ClearValues();
  void FillValues();
  // The two ends from the bars at the indices, in the reference zone.
  void TakeBarTimes();
  // The stretch moved to the bars at the indices, computed again.
  void MoveEnds(int start, int end);

  ZoneStatOwner &chart_;
  STKPTR instrument_;
  int agentKind_;
  PackedDateTime startTime_;
  PackedDateTime endTime_;
  int startIndex_ = -1;
  int endIndex_ = -1;
  PackedDateTime foundStart_ = 0;
  PackedDateTime foundEnd_ = 0;
};

// The open zone dialog, null when none: there is only ever one.
extern TZoneStatDlg *TheZoneStatDlg;
inline bool ZoneStatDialogOpen() { return TheZoneStatDlg != nullptr; }

// Opens the dialog modally for the stretch between two times of the chart's
// time axis (market time), with both modal-dialog flags set meanwhile; false,
// and nothing shown, while a zone dialog is open already.
bool ShowZoneStatDialog(TComponent *owner, ZoneStatOwner &chart, const STKPTR &instrument, int agentKind,
                        PackedDateTime first, PackedDateTime last);
