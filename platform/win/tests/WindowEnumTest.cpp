#include <future>
#include <thread>

#include "platform/win/WinThread.h"
#include "platform/win/WindowEnum.h"
#include "platform/win/tests/WindowTestSupport.h"

using namespace wintest;

namespace {

struct Walk {
  std::vector<HWND> seen;
  HWND stopAt = nullptr;
  HWND destroyOnFirst = nullptr;
};

BOOL Collect(HWND hwnd, LPARAM lParam) {
  auto *w = reinterpret_cast<Walk *>(lParam);
  w->seen.push_back(hwnd);
  if (w->destroyOnFirst && w->seen.size() == 1) DestroyWindow(w->destroyOnFirst);
  return hwnd != w->stopAt;
}

bool Has(const std::vector<HWND> &list, HWND h) { return std::find(list.begin(), list.end(), h) != list.end(); }

}  // namespace

TEST_F(WindowTest, EnumeratesTopLevelWindowsOfAllThreadsOrOne) {
  HWND a = Create(WS_OVERLAPPEDWINDOW);
  HWND b = Create(WS_POPUP);
  HWND child = Create(WS_CHILD, a);
  // A window of another thread, kept alive until the walks are done.
  std::promise<HWND> made;
  std::promise<void> done;
  std::thread other([&] {
    HWND h = CreateWindowExA(0, kClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    made.set_value(h);
    done.get_future().wait();
    DestroyWindow(h);
  });
  HWND foreign = made.get_future().get();
  ASSERT_NE(foreign, nullptr);

  Walk all;
  EXPECT_TRUE(EnumWindows(Collect, reinterpret_cast<LPARAM>(&all)));
  EXPECT_TRUE(Has(all.seen, a) && Has(all.seen, b) && Has(all.seen, foreign));
  EXPECT_FALSE(Has(all.seen, child));  // top-level windows only

  Walk mine;
  EXPECT_TRUE(EnumThreadWindows(GetCurrentThreadId(), Collect, reinterpret_cast<LPARAM>(&mine)));
  EXPECT_EQ(mine.seen, (std::vector<HWND>{b, a}));  // z-order, the newest on top

  // A callback that says stop ends the walk; the thread walk reports it.
  Walk stopped;
  stopped.stopAt = b;
  EXPECT_FALSE(EnumThreadWindows(GetCurrentThreadId(), Collect, reinterpret_cast<LPARAM>(&stopped)));
  EXPECT_EQ(stopped.seen, (std::vector<HWND>{b}));

  // A window the callback destroys is not handed to it afterwards.
  Walk destroying;
  destroying.destroyOnFirst = a;
  EnumThreadWindows(GetCurrentThreadId(), Collect, reinterpret_cast<LPARAM>(&destroying));
  EXPECT_EQ(destroying.seen, (std::vector<HWND>{b}));

  done.set_value();
  other.join();

  // A thread without windows, and no callback.
  Walk none;
  EXPECT_FALSE(EnumThreadWindows(GetCurrentThreadId() + 12345, Collect, reinterpret_cast<LPARAM>(&none)));
  EXPECT_TRUE(none.seen.empty());
  EXPECT_FALSE(EnumWindows(nullptr, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}
