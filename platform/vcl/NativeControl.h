// A class-library control around one of the layer's common control window
// classes. Its window is of a class of its own that shares the common
// class's procedure: messages go through WndProc first, and whatever the
// class library does not take, painting and erasing included, goes on to
// the common control's procedure.
#pragma once

#include "platform/vcl/Controls.h"

class TNativeControl : public TWinControl {
 public:
  TNativeControl(TComponent *AOwner, const char *nativeClass);
  // The window goes while this class can still pass its last messages on,
  // so that the common control frees what it holds.
  ~TNativeControl() override;

  void DefaultHandler(TMessage &message) override;

 protected:
  void CreateParams(TCreateParams &params) override;
  void Dispatch(TMessage &message) override;
  // The notification of its own window, reflected by the parent.
  virtual void CNNotify(TMessage &message) {}

 private:
  const char *nativeClass_;
  WNDPROC nativeProc_ = nullptr;
};
