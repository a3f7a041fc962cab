/*
 * Exercises the message queue, the loop calls and injected input, mostly through the public
 * Windows functions. Messages get in by posting, by sending from another thread, as injected keys
 * and mouse events, or through a watched descriptor; the tests then take them out with
 * PeekMessageA, GetMessageA or Pump and look at the returned message or the log of what the
 * windows handled. A window belongs to the thread that made it, so which thread creates, pumps and
 * destroys it matters throughout. Tests that could hang carry a time limit or a watchdog thread.
 */
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "platform/win/DescriptorWatch.h"
#include "platform/win/DisplayInput.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/WinTime.h"
#include "platform/win/tests/WindowTestSupport.h"

using namespace wintest;
using namespace std::chrono_literals;

namespace {

using Seq = std::vector<UINT>;

// Waits until another thread's SendMessageA to this thread is queued.
void WaitForIncomingSend() {
  // Must run on the receiving thread, since it looks at the caller's own queue. It only polls and
  // takes nothing out, so the send is still pending afterwards. The limit is 5000 waits of at
  // least 1 ms, about five seconds or more.
  auto &queue = platform::windowing::MessageQueue::Current();
  for (int i = 0; i < 5000 && !queue.HasSent(); ++i) std::this_thread::sleep_for(1ms);
  ASSERT_TRUE(queue.HasSent());
}

// Runs `work` on a thread and fails, instead of hanging, when it does not
// end within the time.
void WithinSeconds(int seconds, std::function<void()> work) {
  // Shared with the thread, so that the promise still exists when the thread is detached and
  // outlives this call.
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  std::thread t([done, work = std::move(work)] {
    work();
    done->set_value();
  });
  if (finished.wait_for(std::chrono::seconds(seconds)) != std::future_status::ready) {
    // Destroying a thread object that is still joinable ends the whole program, and joining would
    // hang, so a late thread is let go before the failure is reported.
    t.detach();
    FAIL() << "did not finish in time";
  }
  t.join();
}

enum Source { kSent, kPosted, kInput, kQuit, kPaint, kTimer };

// One parameter set: what is put into the queue, and the order in which it has to come out again.
struct OrderCase {
  const char *name;
  std::vector<Source> queued;  // in this order
  Seq taken;                   // the order messages come out (a sent one: when it is handled)
};

class RetrievalOrder : public WindowTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(RetrievalOrder, FollowsWindowsOrder) {
  // Time stands still unless the test advances it, so the 10 ms timer falls due through
  // Advance(10) and not because the machine is slow.
  platform::ManualClock clock(1000);
  platform::ScopedClock useClock(clock);
  HWND h = Create(WS_POPUP | WS_VISIBLE);
  // A new visible window has a paint waiting. Left in the queue, it would add a WM_PAINT to cases
  // that do not ask for one.
  Pump();  // its first paint
  std::thread sender;
  for (Source s : GetParam().queued) {
    switch (s) {
      case kSent:
        // SendMessageA returns only after this thread has handled the message, so it needs a
        // thread of its own, which can be joined only after the peek loop below.
        sender = std::thread([h] { SendMessageA(h, WM_USER + 9, 0, 0); });
        WaitForIncomingSend();
        break;
      case kPosted: PostMessageA(h, WM_USER + 1, 0, 0); break;
      case kInput: PostMessageA(h, WM_KEYDOWN, 'A', 0); break;
      case kQuit: PostQuitMessage(3); break;
      case kPaint: InvalidateRect(h, nullptr, FALSE); break;
      case kTimer:
        SetTimer(h, 1, 10, nullptr);
        clock.Advance(10);
        break;
    }
  }
  Log().clear();
  Seq taken;
  MSG msg;
  // WM_PAINT keeps coming back while a window has an invalid area, so the count stops the loop if
  // painting never settles.
  for (int i = 0; i < 20 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    // A sent message is never returned by PeekMessageA but handled inside it, so only the log
    // shows it. It is noted before the message that the same call returned, and only if nothing
    // was taken earlier; a send handled later would be missing from the list and fail the case.
    if (taken.empty() && !Sequence(h, {WM_USER + 9}).empty()) taken.push_back(WM_USER + 9);
    taken.push_back(msg.message);
    if (msg.message == WM_QUIT) {
      EXPECT_EQ(msg.wParam, 3u);
    }
    DispatchMessageA(&msg);
  }
  // With nothing else queued, the call that handles the send returns FALSE and the loop body never
  // runs, so the log is looked at once more.
  if (taken.empty() && !Sequence(h, {WM_USER + 9}).empty()) taken.push_back(WM_USER + 9);
  if (sender.joinable()) sender.join();
  KillTimer(h, 1);
  EXPECT_EQ(taken, GetParam().taken);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, RetrievalOrder,
    ::testing::Values(
        OrderCase{"AllReversed",
                  {kTimer, kPaint, kQuit, kInput, kPosted, kSent},
                  {WM_USER + 9, WM_USER + 1, WM_KEYDOWN, WM_QUIT, WM_PAINT, WM_TIMER}},
        OrderCase{"InputAfterPosted", {kInput, kPosted}, {WM_USER + 1, WM_KEYDOWN}},
        OrderCase{"QuitWaitsForPostedAndInput", {kQuit, kInput, kPosted}, {WM_USER + 1, WM_KEYDOWN, WM_QUIT}},
        OrderCase{"PaintBeforeTimer", {kTimer, kPaint}, {WM_PAINT, WM_TIMER}},
        OrderCase{"PaintAfterPosted", {kPaint, kPosted}, {WM_USER + 1, WM_PAINT}},
        OrderCase{"SentBeforePosted", {kPosted, kSent}, {WM_USER + 9, WM_USER + 1}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(WindowTest, FiltersTakeOnlyTheirMessages) {
  HWND a = Create(WS_POPUP);
  HWND b = Create(WS_POPUP);
  HWND child = Create(WS_CHILD, a);
  PostMessageA(b, WM_USER + 1, 0, 0);
  PostMessageA(child, WM_USER + 2, 0, 0);
  PostMessageA(a, WM_USER + 3, 0, 0);
  PostThreadMessageA(GetWindowThreadProcessId(a, nullptr), WM_USER + 4, 0, 0);
  MSG msg;
  // The oldest message, WM_USER + 1, belongs to b and is passed over. The filter on a also covers
  // its child, whose WM_USER + 2 was posted before a's own WM_USER + 3.
  ASSERT_TRUE(PeekMessageA(&msg, a, 0, 0, PM_REMOVE));  // the window and its children
  EXPECT_EQ(msg.message, WM_USER + 2u);
  // The range takes in both WM_USER + 3 and WM_USER + 4 and gives the older one. PM_NOREMOVE
  // leaves it in place, which is why it turns up again as the last message below.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 3, WM_USER + 4, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_USER + 3u);
  ASSERT_TRUE(PeekMessageA(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));  // thread messages only
  EXPECT_EQ(msg.message, WM_USER + 4u);
  EXPECT_EQ(msg.hwnd, nullptr);
  // Without a filter the two that are left come out in the order they were posted.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 1u);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 3u);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  DestroyWindow(b);
  EXPECT_EQ(PeekMessageA(&msg, b, 0, 0, PM_REMOVE), FALSE);
  // The error value is -1, not FALSE, so a loop that only tests for nonzero would go on running;
  // loops here compare with > 0.
  EXPECT_EQ(GetMessageA(&msg, b, 0, 0), -1);
}

// As in Windows, a queue holds at most 10,000 posted messages; a post of
// one message once adds nothing while an equal one waits.
TEST_F(WindowTest, PostedMessagesAreBoundedAndAPostOnceWaitsOnce) {
  HWND a = Create(WS_POPUP);
  using platform::windowing::kMaxPostedMessages;
  using platform::windowing::PostMessageOnce;
  for (size_t i = 0; i < kMaxPostedMessages; ++i) ASSERT_TRUE(PostMessageA(a, WM_USER, i, 0)) << i;
  SetLastError(0);
  EXPECT_FALSE(PostMessageA(a, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_QUOTA);
  // Thread messages and messages posted once count against the same limit as window messages, so a
  // full queue refuses them too.
  EXPECT_FALSE(PostThreadMessageA(GetWindowThreadProcessId(a, nullptr), WM_USER, 0, 0));
  EXPECT_FALSE(PostMessageOnce(a, WM_USER + 1, 0, 0));
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_TRUE(PostMessageA(a, WM_USER, 0, 0));  // room again
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }

  // The two messages differ only in lParam, which is enough to make them unequal. Of the 2000
  // posts one of each stays waiting, so two are taken, and every repeat still reports success.
  for (int i = 0; i < 1000; ++i) {
    ASSERT_TRUE(PostMessageOnce(a, WM_USER + 1, 3, 4));
    ASSERT_TRUE(PostMessageOnce(a, WM_USER + 1, 3, 5));
  }
  int taken = 0;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ++taken;
  EXPECT_EQ(taken, 2);
  EXPECT_TRUE(PostMessageOnce(a, WM_USER + 1, 3, 4));  // taken: it may wait again
  EXPECT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  DestroyWindow(a);
  EXPECT_FALSE(PostMessageOnce(a, WM_USER + 1, 3, 4));
}

TEST_F(WindowTest, MessagePostedFromAWorkerIsHandledOnTheGuiThread) {
  HWND h = Create(WS_POPUP);
  const DWORD gui = GetWindowThreadProcessId(h, nullptr);
  DWORD handledOn = 0;
  WPARAM value = 0;
  CurrentHandler() = [&](HWND hwnd, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_USER + 5) return std::nullopt;
    // InSendMessage is true only while a message sent by another thread is being handled, so this
    // tells a posted message from a sent one.
    handledOn = GetWindowThreadProcessId(hwnd, nullptr) == gui && !InSendMessage() ? gui : 0;
    value = w;
    return 0;
  };
  // The worker has ended before the message is taken: a post does not wait for its handling, and
  // the message outlives the thread that posted it.
  std::thread([h] { EXPECT_TRUE(PostMessageA(h, WM_USER + 5, 77, 0)); }).join();
  MSG msg;
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
  DispatchMessageA(&msg);
  EXPECT_EQ(value, 77u);
  EXPECT_EQ(handledOn, gui);
  // A thread with no queue cannot be posted to.
  EXPECT_FALSE(PostThreadMessageA(0x7FFFFFF0, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
}

TEST_F(WindowTest, SendFromAWorkerWaitsForTheGuiThreadsResult) {
  HWND h = Create(WS_POPUP);
  std::atomic<bool> inSend{false};
  CurrentHandler() = [&](HWND, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
    if (m != WM_USER + 6) return std::nullopt;
    inSend = InSendMessage();
    return static_cast<LRESULT>(w + l);
  };
  std::atomic<bool> returned{false};
  // A plain variable is enough here because it is read only after the join; the flag below is read
  // while the worker still runs and has to be atomic.
  LRESULT result = 0;
  std::thread worker([&] {
    result = SendMessageA(h, WM_USER + 6, 20, 22);
    returned = true;
  });
  WaitForIncomingSend();
  // Gives a send that wrongly returns early the time to set the flag before it is checked.
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(returned);  // it waits for this thread to take it
  MSG msg;
  // The handler runs inside this call and answers 20 + 22 = 42, which releases the worker.
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // handles sent messages even when it removes nothing
  worker.join();
  EXPECT_EQ(result, 42);
  EXPECT_TRUE(inSend);
}

TEST_F(WindowTest, SendToAWindowDestroyedMeanwhileAnswersZero) {
  HWND h = Create(WS_POPUP);
  CurrentHandler() = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // A handler that ran would answer 7, so the 0 expected below shows that the send ended without
    // reaching it.
    if (m == WM_USER) return 7;
    return std::nullopt;
  };
  LRESULT result = -1;
  std::thread worker([&] { result = SendMessageA(h, WM_USER, 0, 0); });
  // The send has to be queued before the window goes. Otherwise the worker might send to a handle
  // that is already invalid, which is a different path.
  WaitForIncomingSend();
  DestroyWindow(h);
  Pump();
  worker.join();
  EXPECT_EQ(result, 0);
}

TEST_F(WindowTest, CrossThreadSendsInBothDirectionsDoNotDeadlock) {
  // Thread A runs a loop; thread B sends to A's window, whose handler sends
  // back to B's window while B still waits for its answer.
  std::atomic<HWND> windowOfB{nullptr};
  CurrentHandler() = [&](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
    // With w = 10, this runs on thread A and sends 10 to B's window. B handles that while waiting
    // in its own SendMessageA and answers 20, and A adds 1, so B gets 21. If a waiting sender took
    // no incoming sends, both threads would wait forever.
    if (m == WM_USER + 1) return SendMessageA(windowOfB.load(), WM_USER + 2, w, 0) + 1;
    if (m == WM_USER + 2) return static_cast<LRESULT>(w * 2);
    return std::nullopt;
  };
  // The work runs on a thread of its own, which plays thread B: it creates windowOfB and so is the
  // one that has to answer for it.
  WithinSeconds(10, [&] {
    std::promise<HWND> made;
    std::thread a([&] {
      HWND own = CreateWindowExA(0, kClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
      made.set_value(own);
      MSG msg;
      while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
      DestroyWindow(own);
    });
    // Waits until A has made its window; the handle does not exist before that.
    HWND windowOfA = made.get_future().get();
    // Has to be set before the send below, because A's handler reads it as soon as the message
    // arrives.
    windowOfB = CreateWindowExA(0, kClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(SendMessageA(windowOfA, WM_USER + 1, 10, 0), 10 * 2 + 1);
    // GetMessageA returns 0 for WM_QUIT and so ends A's loop. PostQuitMessage would not do, since
    // it acts on the calling thread.
    PostThreadMessageA(GetWindowThreadProcessId(windowOfA, nullptr), WM_QUIT, 0, 0);
    a.join();
    // Only the thread that made a window can destroy it, so A and B each destroy their own.
    DestroyWindow(windowOfB);
  });
}

TEST_F(WindowTest, WindowsOfAThreadThatEndedAreGone) {
  HWND left = nullptr;
  std::thread([&] {
    left = CreateWindowExA(0, kClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    PostMessageA(left, WM_USER, 0, 0);
  }).join();
  // Shows that the window was made at all; without this, IsWindow would also be false for a
  // creation that failed.
  ASSERT_NE(left, nullptr);
  EXPECT_FALSE(IsWindow(left));
  EXPECT_EQ(SendMessageA(left, WM_USER, 0, 0), 0);
  EXPECT_FALSE(PostMessageA(left, WM_USER, 0, 0));
}

TEST_F(WindowTest, GetMessageBlocksUntilAnotherThreadPosts) {
  HWND h = Create(WS_POPUP);
  auto start = std::chrono::steady_clock::now();
  std::atomic<bool> done{false};
  std::thread poster([h] {
    std::this_thread::sleep_for(50ms);
    PostMessageA(h, WM_USER + 1, 0, 0);
  });
  // A watchdog so that a lost wake-up fails the test instead of hanging it.
  std::thread watchdog([h, &done] {
    // 300 waits of 10 ms give about three seconds before the marker message is posted. The marker
    // also ends GetMessageA, but with the wrong message number, so the check below fails.
    for (int i = 0; i < 300 && !done; ++i) std::this_thread::sleep_for(10ms);
    if (!done) PostMessageA(h, WM_USER + 99, 0, 0);
  });
  MSG msg;
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
  done = true;
  poster.join();
  watchdog.join();
  EXPECT_EQ(msg.message, WM_USER + 1u);
  // Shows that the call really waited. A return at once would come long before the poster's 50 ms
  // are over.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 40ms);
  // The watchdog may have posted its marker just before it saw the flag, so the queue is emptied.
  Drain();
}

TEST_F(WindowTest, NestedLoopTakesThePendingMessagesAcross) {
  HWND h = Create(WS_POPUP);
  CurrentHandler() = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // The inner loop runs while WM_USER + 1 is still being dispatched and takes WM_USER + 2 and
    // WM_USER + 3. The single DispatchMessageA below therefore handles all three, and the queue is
    // empty when it returns.
    if (m == WM_USER + 1) Pump();  // a modal loop
    return std::nullopt;
  };
  for (UINT m : {WM_USER + 1, WM_USER + 2, WM_USER + 3}) PostMessageA(h, m, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  DispatchMessageA(&msg);
  EXPECT_EQ(Sequence(h, {WM_USER + 1, WM_USER + 2, WM_USER + 3}), (Seq{WM_USER + 1, WM_USER + 2, WM_USER + 3}));
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowTest, QuitEndsTheLoop) {
  Create(WS_POPUP);
  PostQuitMessage(9);
  MSG msg;
  // FALSE here is the normal end of a loop, not an error; the message is still filled in and
  // carries the exit code in wParam.
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 9u);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));  // taken once
}

// The held keys are pressed in the listed order before the key and released in reverse order after
// it.
struct KeyCase {
  std::vector<int> held;
  int key;
  int expected;  // -1: no character
};

TEST_F(WindowTest, TranslateMessageTurnsKeysIntoCharacters) {
  HWND h = Create(WS_POPUP | WS_VISIBLE);
  SetFocus(h);
  Pump();
  // Shift and caps lock cancel each other for letters, so both together give a small a. Control
  // with a letter gives its place in the alphabet, so C gives 3. Keys without a character, such as
  // F1 and the arrows, must produce no WM_CHAR.
  const KeyCase cases[] = {{{}, 'A', 'a'},         {{VK_SHIFT}, 'A', 'A'},      {{VK_CAPITAL}, 'A', 'A'},
                           {{VK_SHIFT, VK_CAPITAL}, 'A', 'a'}, {{VK_SHIFT}, '1', '!'}, {{}, VK_OEM_2, '/'},
                           {{VK_SHIFT}, VK_OEM_2, '?'}, {{VK_CONTROL}, 'C', 3},  {{}, VK_RETURN, '\r'},
                           {{}, VK_NUMPAD7, '7'},   {{}, VK_F1, -1},            {{}, VK_LEFT, -1}};
  for (const KeyCase &c : cases) {
    for (int k : c.held) platform::InjectKey(WM_KEYDOWN, k);
    platform::InjectKey(WM_KEYDOWN, c.key);
    platform::InjectKey(WM_KEYUP, c.key);
    for (auto it = c.held.rbegin(); it != c.held.rend(); ++it) platform::InjectKey(WM_KEYUP, *it);
    // Caps lock changes on the press and stays on after the release, so it takes a second press to
    // keep it from changing the next case.
    if (std::find(c.held.begin(), c.held.end(), VK_CAPITAL) != c.held.end()) {  // toggle caps lock back off
      platform::InjectKey(WM_KEYDOWN, VK_CAPITAL);
      platform::InjectKey(WM_KEYUP, VK_CAPITAL);
    }
    // The injected keys are still waiting in the queue and reach the log only through Pump, so
    // clearing it here loses none of them.
    Log().clear();
    Pump();
    std::vector<int> chars;
    for (const Logged &l : Log())
      if (l.message == WM_CHAR) chars.push_back(static_cast<int>(l.wParam));
    EXPECT_EQ(chars, c.expected < 0 ? std::vector<int>{} : std::vector<int>{c.expected}) << c.key;
  }
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
  // Typed GBK text arrives byte by byte, lead byte first.
  platform::InjectText("提示");
  Log().clear();
  Pump();
  std::vector<int> bytes;
  for (const Logged &l : Log())
    if (l.message == WM_CHAR) bytes.push_back(static_cast<int>(l.wParam));
  // Two bytes for each of the two characters, each byte in a WM_CHAR of its own: CC E1, then CA
  // BE.
  EXPECT_EQ(bytes, (std::vector<int>{0xCC, 0xE1, 0xCA, 0xBE}));
}

TEST_F(WindowTest, InjectedMouseInputFindsItsWindow) {
  HWND top = Create(WS_POPUP | WS_VISIBLE, nullptr, {100, 100, 400, 300});
  HWND child = Create(WS_CHILD | WS_VISIBLE, top, {10, 10, 110, 60});
  HWND disabled = Create(WS_CHILD | WS_VISIBLE | WS_DISABLED, top, {200, 10, 250, 60});
  Pump();
  Log().clear();
  // The point is given in the client coordinates of the top window. The child starts at 10, 10, so
  // 20, 30 reaches it as 10, 20.
  ASSERT_TRUE(platform::InjectMouse(top, WM_MOUSEMOVE, 0, {20, 30}));
  ASSERT_TRUE(platform::InjectMouse(top, WM_LBUTTONDOWN, MK_LBUTTON, {20, 30}));
  ASSERT_TRUE(platform::InjectMouse(top, WM_LBUTTONUP, 0, {20, 30}));
  ASSERT_TRUE(platform::InjectMouse(top, WM_LBUTTONDOWN, MK_LBUTTON, {21, 30}));  // soon after: a double click
  ASSERT_TRUE(platform::InjectMouse(top, WM_LBUTTONDOWN, MK_LBUTTON, {210, 20}));  // over a disabled child
  Pump();
  EXPECT_EQ(Sequence(child, {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}),
            (Seq{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}));
  EXPECT_EQ(Last(child, WM_MOUSEMOVE)->lParam, MAKELPARAM(10, 20));
  EXPECT_EQ(Sequence(disabled), Seq{});
  // The disabled child is passed over and the press goes to its parent, in the parent's own
  // coordinates.
  EXPECT_EQ(Last(top, WM_LBUTTONDOWN)->lParam, MAKELPARAM(210, 20));
  // The capture takes the mouse wherever it is.
  SetCapture(child);
  // 250, 150 lies outside the child, which ends at 110, 60. The position is still given relative
  // to its corner: 250 - 10 = 240 and 150 - 10 = 140.
  platform::InjectMouse(top, WM_MOUSEMOVE, 0, {250, 150});
  Pump();
  EXPECT_EQ(Last(child, WM_MOUSEMOVE)->lParam, MAKELPARAM(240, 140));
  ReleaseCapture();
  // A disabled top-level window (behind a modal dialog) takes no input.
  EnableWindow(top, FALSE);
  EXPECT_FALSE(platform::InjectMouse(top, WM_LBUTTONDOWN, MK_LBUTTON, {20, 30}));
}

TEST_F(WindowTest, WatchedDescriptorWakesTheLoopAndRunsOnItsThread) {
  HWND h = Create(WS_POPUP);
  int fds[2];
  // The reading end must not block, because the callback reads until the pipe is empty and would
  // otherwise hang on the last read.
  ASSERT_EQ(pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
  const DWORD gui = GetWindowThreadProcessId(h, nullptr);
  int calls = 0;
  bool onGuiThread = false;
  int id = platform::WatchDescriptor(fds[0], POLLIN, [&](int fd, short revents) {
    char c;
    // Unread bytes would keep the descriptor ready, and the callback would be run again, so it
    // empties the pipe each time.
    while (read(fd, &c, 1) == 1) {
    }
    ++calls;
    onGuiThread = (revents & POLLIN) && IsWindow(h) && GetWindowThreadProcessId(h, nullptr) == gui;
    // GetMessageA does not return for the callback itself, so a posted message brings control back
    // to the test.
    PostMessageA(h, WM_USER + 8, 0, 0);
  });
  ASSERT_NE(id, 0);
  std::atomic<bool> done{false};
  std::thread writer([&] {
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(write(fds[1], "x", 1), 1);
    for (int i = 0; i < 300 && !done; ++i) std::this_thread::sleep_for(10ms);
    if (!done) PostMessageA(h, WM_USER + 99, 0, 0);  // watchdog
  });
  MSG msg;
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
  done = true;
  writer.join();
  EXPECT_EQ(msg.message, WM_USER + 8u);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(onGuiThread);

  EXPECT_TRUE(platform::UnwatchDescriptor(id));
  // The byte stays unread in the pipe. The descriptor is ready again, but the callback must not
  // run once the watch is gone.
  EXPECT_EQ(write(fds[1], "y", 1), 1);
  Pump();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(platform::UnwatchDescriptor(id));
  // Closed only after the watch has been removed, so that no watch is left on a number the system
  // may give to another file.
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
