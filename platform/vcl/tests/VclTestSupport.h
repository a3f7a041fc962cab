// A fresh application object and a manual clock for each test, and the
// windows and queue cleaned up after it.
#pragma once

#include <gtest/gtest.h>

#include "platform/vcl/vcl.h"
#include "platform/win/DisplayInput.h"
#include "platform/win/WinTime.h"

namespace vcltest {

class VclTest : public ::testing::Test {
 public:
  VclTest() : clock_(100000), useClock_(clock_) {}

  void SetUp() override {
    saved_ = Application;
    Application = new TApplication(nullptr);
  }

  void TearDown() override {
    delete Application;  // frees the forms it owns
    Application = saved_;
    MSG msg;
    for (int n = 0; n < 10000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++n)
      if (msg.message == WM_PAINT) ValidateRect(msg.hwnd, nullptr);
  }

  // Handles what waits, as the application's loop would.
  static void Pump() { Application->ProcessMessages(); }

  static void Key(int vk) {
    platform::InjectKey(WM_KEYDOWN, vk);
    platform::InjectKey(WM_KEYUP, vk);
  }

  platform::ManualClock clock_;
  platform::ScopedClock useClock_;
  TApplication *saved_ = nullptr;
};

}  // namespace vcltest
