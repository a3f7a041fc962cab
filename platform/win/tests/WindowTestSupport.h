// A window class whose procedure records every message it gets, and a
// fixture that cleans up the windows and the queue of the test thread.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/win/WinWindow.h"

namespace wintest {

struct Logged {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Answers a message instead of DefWindowProcA when it returns a value.
using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

inline std::vector<Logged> &Log() {
  static std::vector<Logged> log;
  return log;
}

inline Handler &CurrentHandler() {
  static Handler handler;
  return handler;
}

inline std::mutex &LogMutex() {
  static std::mutex mutex;
  return mutex;
}

// Windows of other threads record too; read the log after they are done.
inline LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  {
    std::lock_guard lock(LogMutex());
    Log().push_back(Logged{hwnd, message, wParam, lParam});
  }
  if (CurrentHandler())
    if (auto result = CurrentHandler()(hwnd, message, wParam, lParam)) return *result;
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

constexpr const char *kClassName = "VxTestWindow";
constexpr int kExtraBytes = 16;

class WindowTest : public ::testing::Test {
 public:
  void SetUp() override {
    static const ATOM atom = [] {
      WNDCLASSA wc{};
      wc.style = CS_DBLCLKS;
      wc.lpfnWndProc = RecordingProc;
      wc.cbWndExtra = kExtraBytes;
      wc.lpszClassName = kClassName;
      return RegisterClassA(&wc);
    }();
    ASSERT_NE(atom, 0);
    Log().clear();
    CurrentHandler() = nullptr;
  }

  void TearDown() override {
    CurrentHandler() = nullptr;
    for (auto it = created_.rbegin(); it != created_.rend(); ++it)
      if (IsWindow(*it)) DestroyWindow(*it);
    Drain();
    Log().clear();
  }

  HWND Create(DWORD style, HWND parent = nullptr, RECT r = {10, 20, 210, 170}, DWORD exStyle = 0, UINT_PTR id = 0,
              const char *name = "") {
    HWND h = CreateWindowExA(exStyle, kClassName, name, style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                             parent, reinterpret_cast<HMENU>(id), nullptr, nullptr);
    if (h) created_.push_back(h);
    return h;
  }

  // Takes and dispatches everything that is waiting; bounded so that a
  // fault shows as a failure instead of a hang.
  static int Pump() {
    MSG msg;
    int n = 0;
    while (n < 10000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
      ++n;
    }
    EXPECT_LT(n, 10000) << "the queue never ran dry";
    return n;
  }

  // Drops what is waiting without dispatching (a left WM_QUIT too).
  static void Drain() {
    MSG msg;
    for (int n = 0; n < 10000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
      if (msg.message == WM_PAINT) ValidateRect(msg.hwnd, nullptr);
    }
  }

  // The messages a window got, in order, optionally only those listed.
  static std::vector<UINT> Sequence(HWND hwnd, std::initializer_list<UINT> only = {}) {
    std::vector<UINT> out;
    for (const Logged &l : Log())
      if (l.hwnd == hwnd && (only.size() == 0 || std::find(only.begin(), only.end(), l.message) != only.end()))
        out.push_back(l.message);
    return out;
  }

  static std::optional<Logged> Last(HWND hwnd, UINT message) {
    for (auto it = Log().rbegin(); it != Log().rend(); ++it)
      if (it->hwnd == hwnd && it->message == message) return *it;
    return std::nullopt;
  }

  std::vector<HWND> created_;
};

}  // namespace wintest
