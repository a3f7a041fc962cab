// The alert editor: it works on its own copy of the alert record it is
// given, names the instrument in Label5, and after OK (modal result 1)
// holds the edited record in Alert.
#pragma once

#include <string>

#include "news/TAlarm.h"
#include "platform/vcl/vcl.h"

class TModifyAlert : public TForm {
 public:
  TModifyAlert(TComponent *owner, const AlarmData &alert);

  void OkClick(TObject *sender);
  void CancelClick(TObject *sender);

  AlarmData Alert;
  TLabel *Label5 = nullptr;
  TButton *OkButton = nullptr;
  TButton *CancelButton = nullptr;
};

// How an alert's instrument is named: the code alone for the option
// classes (codes 110 to 112) and class 211, else "name(code)"; every "&"
// doubled so that a label shows it. Empty when the key names no instrument.
std::string AlertInstrumentLabel(const STKPTR &instrument);
