// The alert editor: it works on its own copy of the alert record it is
// given, names the instrument in Label5, shows the five thresholds as
// shown values (prices in the instrument's decimals, percents, volume in
// the market's unit), each with a check box that sets or clears it, and the
// sound file with a browse and a play button. OK refuses a value out of
// range with a text that says why; after OK (modal result 1) Alert holds the
// edited record.
#pragma once

#include <string>

#include "news/TAlarm.h"
#include "platform/vcl/vcl.h"

namespace vexon::controls {
class TXPPriceEdit;
}

class TModifyAlert : public TForm {
 public:
  TModifyAlert(TComponent *owner, const AlarmData &alert);

  void OkClick(TObject *sender);
  void CancelClick(TObject *sender);
  void BrowseClick(TObject *sender);
  void PlayClick(TObject *sender);

  // The record the fields give, or the text that refuses them.
  bool ReadFields(AlarmData &out, std::string &refusal);

  AlarmData Alert;
  TLabel *Label5 = nullptr;
  TCheckBox *Checks[kAlarmThresholds] = {};
  vexon::controls::TXPPriceEdit *Edits[kAlarmThresholds] = {};
  TEdit *SoundEdit = nullptr;
  TButton *BrowseButton = nullptr;
  TButton *PlayButton = nullptr;
  TButton *OkButton = nullptr;
  TButton *CancelButton = nullptr;

 private:
  void ShowThresholds();
};

// How an alert's instrument is named: the code alone for the option
// classes (codes 110 to 112) and class 211, else "name(code)"; every "&"
// doubled so that a label shows it. Empty when the key names no instrument.
std::string AlertInstrumentLabel(const STKPTR &instrument);

// A threshold as the editor and the alert lists show it ("" when unset):
// prices in the instrument's decimals, percents with two decimals.
std::string AlertThresholdText(const AlarmData &alert, int threshold);
