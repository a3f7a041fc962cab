// A timer component: OnTimer every Interval milliseconds while Enabled. It
// runs through the message loop, so it fires inside modal loops too, and a
// timer that fell behind fires once, not once per missed period.
#pragma once

#include "platform/vcl/TComponent.h"
#include "platform/vcl/VclTypes.h"

class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent *AOwner);
  ~TTimer() override;

  unsigned Interval() const { return interval_; }
  void SetInterval(unsigned ms);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  TNotifyEvent OnTimer;

 private:
  unsigned interval_ = 1000;
  bool enabled_ = true;
  HWND window_ = nullptr;
  void Update();
  static LRESULT WindowProc(HWND, UINT, WPARAM, LPARAM);
};
