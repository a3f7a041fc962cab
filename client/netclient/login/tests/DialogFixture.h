// The fixture of the network and server dialogs: the market-data client's
// run folder and user folder, a fresh application object with the test
// font, and modal forms answered by a script: each step runs inside the
// modal loop of the form the dialog shows.
#pragma once

#include <deque>
#include <functional>

#include "netclient/tests/NetTestSupport.h"
#include "platform/gdi/TestFont.h"
#include "platform/vcl/vcl.h"
#include "platform/win/WinMessageBox.h"

namespace dialogtest {

class DialogTest : public nettest::NetTest {
 public:
  static constexpr UINT kScriptStep = WM_APP + 77;

  void SetUp() override {
    NetTest::SetUp();
    saved_ = Application;
    Application = new TApplication(nullptr);
    Application->OnMessage = [this](MSG &msg, bool &handled) {
      if (msg.message != kScriptStep || steps_.empty()) return;
      handled = true;
      auto step = std::move(steps_.front());
      steps_.pop_front();
      step();
      if (!steps_.empty()) PostMessageA(msg.hwnd, kScriptStep, 0, 0);
    };
    platform::HeadlessMessageBoxes().Clear();
  }
  void TearDown() override {
    delete Application;
    Application = saved_;
    platform::HeadlessMessageBoxes().Clear();
    NetTest::TearDown();
  }

  // Runs `steps` one by one inside the modal loops that `action` opens, by
  // messages posted to `window`.
  void Scripted(HWND window, std::deque<std::function<void()>> steps, const std::function<void()> &action) {
    steps_ = std::move(steps);
    PostMessageA(window, kScriptStep, 0, 0);
    action();
    EXPECT_TRUE(steps_.empty()) << steps_.size() << " steps were never run";
    steps_.clear();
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
  TApplication *saved_ = nullptr;
  std::deque<std::function<void()>> steps_;
};

}  // namespace dialogtest
