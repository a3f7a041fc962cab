// The alert engine's windows: the fired-alerts window (made, refreshed and
// shown on an alert, closed at shutdown) and the alert list window. Their
// lists come with the engine's own part; here they keep the count of
// refreshes asked of them.
#pragma once

#include "platform/vcl/vcl.h"

class TAlarmWin : public TForm {
 public:
  TAlarmWin();
  void RefreshList() { ++Refreshes; }
  int Refreshes = 0;
};

class TAlartfm : public TForm {
 public:
  explicit TAlartfm(TComponent *owner);
  void RefreshList() { ++Refreshes; }
  int Refreshes = 0;
};

extern TAlarmWin *AlarmWin;
extern TAlartfm *Alartfm;
