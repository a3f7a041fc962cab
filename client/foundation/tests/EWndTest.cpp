/*
 * Tests how EWnd ties a C++ object to a window: binding at creation, size tracking, unbinding at
 * destruction, text measuring and message routing. RecordingWnd logs a message together with the
 * stored size before handing it on, so the tests read both order and state from its list. In the
 * thread test a worker sends and posts to the window, and the thread that created the window has
 * to pump messages before the worker can finish.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "foundation/EWnd.h"
#include "foundation/MyThread.h"
#include "platform/gdi/TestFont.h"

namespace {

class RecordingWnd : public EWnd {
 public:
  struct Seen {
    UINT message;
    int width;
    int height;
  };
  std::vector<Seen> seen;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The size is copied on entry, before EWnd::WindowProc runs, so a record shows what was
    // already stored when the handler was called.
    seen.push_back({message, m_nWidth, m_nHeight});
    // Twice wParam is an answer the sender can check: 21 gives 42. WM_APP ends here and does not
    // reach EWnd.
    if (message == WM_APP) return static_cast<LRESULT>(wParam * 2);
    return EWnd::WindowProc(message, wParam, lParam);
  }

  bool Saw(UINT message) const {
    for (const Seen &s : seen)
      if (s.message == message) return true;
    return false;
  }
  // Gives seen.size() for a message that was not recorded, so a missing message compares as later
  // than any recorded one.
  size_t IndexOf(UINT message) const {
    for (size_t i = 0; i < seen.size(); ++i)
      if (seen[i].message == message) return i;
    return seen.size();
  }
};

// Pumps the GUI thread's queue until `done` or a real-time limit.
void PumpUntil(const std::atomic<bool> &done) {
  // The elapsed time is an unsigned difference, so the limit still holds if the tick counter wraps
  // during the wait.
  DWORD start = GetTickCount();
  MSG msg;
  // PeekMessageA also delivers messages sent from other threads. They are handled inside that call
  // and not returned in msg, which is what releases a worker blocked in SendMessageA.
  while (!done && GetTickCount() - start < 5000) {
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    Sleep(1);
  }
}

}  // namespace

TEST(EWnd, HandlerSeesCreateFirstAndSizeIsStoredBeforeIt) {
  RecordingWnd wnd;
  // Made at another size than the one sent below, so that only the message
  // can set 400 x 200.
  ASSERT_TRUE(wnd.Create(0, WS_POPUP, 0, 0, 300, 100, nullptr));
  ASSERT_NE(wnd.GetHandle(), nullptr);
  ASSERT_NE(wnd.seen.back().width, 400);
  ASSERT_FALSE(wnd.seen.empty());
  // WM_NCCREATE and WM_NCCALCSIZE come before the binding and go to DefWindowProcA.
  EXPECT_EQ(wnd.seen.front().message, static_cast<UINT>(WM_CREATE));
  EXPECT_FALSE(wnd.Saw(WM_NCCREATE));
  EXPECT_FALSE(wnd.Saw(WM_NCCALCSIZE));

  // The low word of lParam is the width and the high word the height: 0x0190 is 400 and 0x00C8 is
  // 200.
  SendMessageA(wnd.GetHandle(), WM_SIZE, 0, 0x00C80190);
  ASSERT_EQ(wnd.seen.back().message, static_cast<UINT>(WM_SIZE));
  EXPECT_EQ(wnd.seen.back().width, 400);
  EXPECT_EQ(wnd.seen.back().height, 200);
  EXPECT_EQ(EWnd::FromHandle(wnd.GetHandle()), &wnd);
}

TEST(EWnd, NcDestroyUnbindsAndTheObjectCanBeCreatedAgain) {
  RecordingWnd wnd;
  ASSERT_TRUE(wnd.Create(0, WS_POPUP, 0, 0, 10, 10, nullptr));
  HWND first = wnd.GetHandle();
  wnd.Destroy();
  // A missing WM_DESTROY would get the index seen.size() and fail here. A missing WM_NCDESTROY
  // would pass, so the next check requires it as the last record.
  EXPECT_LT(wnd.IndexOf(WM_DESTROY), wnd.IndexOf(WM_NCDESTROY));
  EXPECT_EQ(wnd.seen.back().message, static_cast<UINT>(WM_NCDESTROY));
  EXPECT_EQ(wnd.GetHandle(), nullptr);
  EXPECT_EQ(EWnd::FromHandle(first), nullptr);
  EXPECT_FALSE(IsWindow(first));

  ASSERT_TRUE(wnd.Create(0, WS_POPUP, 0, 0, 10, 10, nullptr));
  EXPECT_NE(wnd.GetHandle(), first);
}

TEST(EWnd, GetTextExtentWithNoDcAndNoFontMeasuresInTheWindowsDcAndReleasesIt) {
  platform::gdi::ScopedTestFont testFont;
  RecordingWnd wnd;
  ASSERT_TRUE(wnd.Create(0, WS_POPUP, 0, 0, 100, 20, nullptr));
  // The count is compared with this starting value instead of zero, so contexts held elsewhere do
  // not matter.
  const size_t before = platform::WindowContextsInUse();
  SIZE size = wnd.GetTextExtent("提示12");  // two wide and two narrow characters
  EXPECT_EQ(size.cx, 2 * platform::gdi::kTestFontWide + 2 * platform::gdi::kTestFontNarrow);
  EXPECT_EQ(size.cy, platform::gdi::kTestFontAscent + platform::gdi::kTestFontDescent);
  EXPECT_EQ(platform::WindowContextsInUse(), before);

  // A given context and font are used as given; the context keeps its font.
  HDC dc = wnd.GetDC();
  HFONT font = CreateFontA(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "VexonTest");
  // The font selected before the call is remembered, because GetTextExtent has to select the given
  // font to measure and then put this one back.
  HGDIOBJ own = GetCurrentObject(dc, OBJ_FONT);
  EXPECT_EQ(wnd.GetTextExtent("1", dc, font).cx, platform::gdi::kTestFontNarrow);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), own);
  // The one extra context is the caller's own from GetDC: GetTextExtent must not release a context
  // that was passed in.
  EXPECT_EQ(platform::WindowContextsInUse(), before + 1);
  wnd.ReleaseDC(dc);
  EXPECT_EQ(platform::WindowContextsInUse(), before);
  DeleteObject(font);

  WNDCLASSA wc{};
  ASSERT_TRUE(GetClassInfoA(nullptr, "EWnd", &wc));
  EXPECT_EQ(wc.hCursor, LoadCursorA(nullptr, IDC_ARROW));
}

TEST(EWnd, TwoObjectsReceiveOnlyTheirOwnMessages) {
  RecordingWnd a, b;
  ASSERT_TRUE(a.Create(0, WS_POPUP, 0, 0, 10, 10, nullptr));
  ASSERT_TRUE(b.Create(0, WS_POPUP, 0, 0, 10, 10, nullptr));
  size_t before = b.seen.size();
  EXPECT_EQ(SendMessageA(a.GetHandle(), WM_APP, 21, 0), 42);
  EXPECT_EQ(b.seen.size(), before);
}

TEST(EWnd, DeletingTheObjectDestroysItsWindow) {
  HWND handle;
  {
    // The scope ends with the window still open. By the time the EWnd part is destroyed the
    // RecordingWnd part is gone, so messages sent then can no longer reach the recording override.
    RecordingWnd wnd;
    ASSERT_TRUE(wnd.Create(0, WS_POPUP, 0, 0, 10, 10, nullptr));
    handle = wnd.GetHandle();
  }
  EXPECT_FALSE(IsWindow(handle));
  EXPECT_EQ(EWnd::FromHandle(handle), nullptr);
}

namespace {

// A worker that reports to a window the way the login threads do.
class ReportingThread : public MyThread {
 public:
  explicit ReportingThread(HWND target) : target_(target) {}
  std::atomic<bool> done{false};
  LRESULT sendResult = 0;
  DWORD workerThread = 0;

  void Run() override {
    workerThread = GetCurrentThreadId();
    // Blocks until the GUI thread has handled the message, so sendResult holds the window's
    // answer: 50 gives 100.
    sendResult = SendMessageA(target_, WM_APP, 50, 0);
    PostMessageA(target_, WM_APP + 1, 7, 0);
    // Set last, so a true value means that both messages have gone out.
    done = true;
  }

 private:
  HWND target_;
};

class ThreadCheckingWnd : public RecordingWnd {
 public:
  DWORD handledOn = 0;
  std::atomic<bool> posted{false};
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Noted before the base class answers, so handledOn is already set when the sender gets its
    // result.
    if (message == WM_APP || message == WM_APP + 1) handledOn = GetCurrentThreadId();
    if (message == WM_APP + 1) posted = true;
    return RecordingWnd::WindowProc(message, wParam, lParam);
  }
};

}  // namespace

TEST(EWnd, WorkerMessagesAreHandledOnTheGuiThread) {
  ThreadCheckingWnd wnd;
  ASSERT_TRUE(wnd.Create(0, WS_POPUP, 0, 0, 10, 10, nullptr));
  ReportingThread worker(wnd.GetHandle());
  ASSERT_TRUE(worker.Start());
  // Pumping has to come before Stop, since the worker cannot leave SendMessageA until this thread
  // processes messages.
  PumpUntil(wnd.posted);
  worker.Stop();
  // The posted message can be handled before the worker sets done, so this check relies on Stop
  // waiting for Run to end.
  EXPECT_TRUE(worker.done);
  EXPECT_EQ(worker.sendResult, 100);  // the GUI thread's answer
  EXPECT_EQ(wnd.handledOn, GetCurrentThreadId());
  EXPECT_NE(worker.workerThread, GetCurrentThreadId());
}
