// Modal forms answered by a script in tests. The application object takes
// the script's message: each step runs inside whichever modal loop is
// running when its message arrives, then the next step is posted to the
// same window. Made without an application object, the script makes a fresh
// one and brings the previous one back at the end.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <utility>

#include "platform/vcl/vcl.h"

namespace platform::testing {

class ModalScript {
 public:
  static constexpr UINT kStep = WM_APP + 77;
  using Step = std::function<void()>;

  ModalScript() : saved_(Application), owned_(true) {
    Application = new TApplication(nullptr);
    Hook();
  }
  explicit ModalScript(TApplication *application) : saved_(application), owned_(false) { Hook(); }
  ~ModalScript() {
    if (!owned_) {
      Application->OnMessage = nullptr;
      return;
    }
    delete Application;
    Application = saved_;
  }
  ModalScript(const ModalScript &) = delete;
  ModalScript &operator=(const ModalScript &) = delete;

  // Queues the steps; the first runs once `window` gets its message.
  void Start(HWND window, std::deque<Step> steps) {
    steps_ = std::move(steps);
    PostMessageA(window, kStep, 0, 0);
  }
  // Start, then the action that opens the modal loops; every step must have
  // run by its end.
  void Run(HWND window, std::deque<Step> steps, const std::function<void()> &action) {
    Start(window, std::move(steps));
    action();
    EXPECT_TRUE(steps_.empty()) << steps_.size() << " steps were never run";
    steps_.clear();
  }
  bool Done() const { return steps_.empty(); }

 private:
  void Hook() {
    Application->OnMessage = [this](MSG &msg, bool &handled) {
      if (msg.message != kStep || steps_.empty()) return;
      handled = true;
      Step step = std::move(steps_.front());
      steps_.pop_front();
      step();
      if (!steps_.empty()) PostMessageA(msg.hwnd, kStep, 0, 0);
    };
  }

  TApplication *saved_;
  bool owned_;
  std::deque<Step> steps_;
};

// The visible form of that class shown last, or null.
template <typename T>
T *ShownForm() {
  for (int i = Screen->FormCount() - 1; i >= 0; --i)
    if (auto *f = dynamic_cast<T *>(Screen->Forms(i)); f && f->Visible()) return f;
  return nullptr;
}

// Starts the steps with the window's first timer: input waits behind posted
// messages, so steps posted at once would run before a click that opens the
// loop they are meant for.
inline void StartAtFirstTimer(ModalScript &script, HWND window, std::deque<ModalScript::Step> steps) {
  static std::pair<ModalScript *, std::deque<ModalScript::Step>> pending;
  pending = {&script, std::move(steps)};
  SetTimer(window, 0x7A11, 0, [](HWND h, UINT, UINT_PTR id, DWORD) {
    KillTimer(h, id);
    pending.first->Start(h, std::move(pending.second));
  });
}

}  // namespace platform::testing
