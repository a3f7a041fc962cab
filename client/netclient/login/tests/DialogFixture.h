// The fixture of the network and server dialogs: the market-data client's
// run folder and user folder, a fresh application object with the test
// font, and modal forms answered by a script: each step runs inside the
// modal loop of the form the dialog shows.
#pragma once

#include <deque>
#include <functional>
#include <memory>

#include "netclient/tests/NetTestSupport.h"
#include "platform/gdi/TestFont.h"
#include "platform/testing/ModalScript.h"
#include "platform/vcl/vcl.h"
#include "platform/win/WinMessageBox.h"

namespace dialogtest {

class DialogTest : public nettest::NetTest {
 public:
  void SetUp() override {
    NetTest::SetUp();
    script_ = std::make_unique<platform::testing::ModalScript>();
    platform::HeadlessMessageBoxes().Clear();
  }
  void TearDown() override {
    script_.reset();
    platform::HeadlessMessageBoxes().Clear();
    NetTest::TearDown();
  }

  // Runs `steps` one by one inside the modal loops that `action` opens, by
  // messages posted to `window`.
  void Scripted(HWND window, std::deque<std::function<void()>> steps, const std::function<void()> &action) {
    script_->Run(window, std::move(steps), action);
  }

  // The form of type T that `owner` made and shows now.
  template <typename T>
  static T *Shown(TComponent *owner) {
    for (int i = 0; i < owner->ComponentCount(); ++i)
      if (auto *form = dynamic_cast<T *>(owner->Components(i)); form && form->Visible()) return form;
    return nullptr;
  }

 protected:
  platform::gdi::ScopedTestFont testFont_;
  std::unique_ptr<platform::testing::ModalScript> script_;
};

}  // namespace dialogtest
