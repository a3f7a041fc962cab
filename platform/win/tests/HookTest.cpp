/*
 * Checks message hooks: what each kind receives, whether it may change or stop what it sees, and
 * in which order a chain runs. The hook procedures are plain functions, so they report through
 * globals such as g_seen and g_order, which the tests read after sending, posting or injecting
 * something. HookTest clears g_seen before each test and removes the hooks installed through
 * Hook() afterwards. Window creation sends messages too, so a test that counts calls either clears
 * the record after creating its window or creates it before hooking.
 */
#include <thread>

#include "platform/win/DisplayInput.h"
#include "platform/win/tests/WindowTestSupport.h"

using namespace wintest;

namespace {

// One call of a hook, copied out because the structure behind lParam is only good during the call.
// Fields that a hook kind does not supply stay 0 or null, and only the return hook fills in
// result.
struct Seen {
  int code;
  WPARAM wParam;
  UINT message;
  HWND hwnd;
  LRESULT result;
};

std::vector<Seen> g_seen;
// Handed to CallNextHookEx by the two window procedure hooks, so a test assigns it when it
// installs one of them.
HHOOK g_hook = nullptr;

LRESULT CallWndHook(int code, WPARAM w, LPARAM l) {
  auto *cwp = reinterpret_cast<CWPSTRUCT *>(l);
  g_seen.push_back(Seen{code, w, cwp->message, cwp->hwnd, 0});
  return CallNextHookEx(g_hook, code, w, l);
}

LRESULT CallWndRetHook(int code, WPARAM w, LPARAM l) {
  auto *ret = reinterpret_cast<CWPRETSTRUCT *>(l);
  g_seen.push_back(Seen{code, w, ret->message, ret->hwnd, ret->lResult});
  return CallNextHookEx(g_hook, code, w, l);
}

class HookTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    g_seen.clear();
  }
  void TearDown() override {
    // Hooks go before the base class cleans up, so its messages no longer reach them.
    for (HHOOK h : hooks_) UnhookWindowsHookEx(h);
    WindowTest::TearDown();
  }
  HHOOK Hook(int type, HOOKPROC proc) {
    HHOOK h = SetWindowsHookExA(type, proc, nullptr, GetCurrentThreadIdForTest());
    hooks_.push_back(h);
    return h;
  }
  // Takes the thread id from a short-lived window, as a window belongs to the thread that made it.
  // Hook() evaluates this before it installs anything, so the new hook does not see the probe.
  static DWORD GetCurrentThreadIdForTest() {
    HWND probe = CreateWindowExA(0, kClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    DWORD id = GetWindowThreadProcessId(probe, nullptr);
    DestroyWindow(probe);
    return id;
  }
  std::vector<HHOOK> hooks_;
};

// The messages recorded for one window, in order, leaving out those of other windows.
std::vector<UINT> Messages(HWND hwnd) {
  std::vector<UINT> out;
  for (const Seen &s : g_seen)
    if (s.hwnd == hwnd) out.push_back(s.message);
  return out;
}

TEST_F(HookTest, CallWindowProcedureHookSeesEverySentMessage) {
  g_hook = Hook(WH_CALLWNDPROC, CallWndHook);
  HWND h = Create(WS_POPUP);
  std::vector<UINT> creation = Messages(h);
  EXPECT_EQ(creation, (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}));
  g_seen.clear();
  SendMessageA(h, WM_USER, 0, 0);
  PostMessageA(h, WM_USER + 1, 0, 0);  // dispatched, not sent: not seen
  Pump();
  // SendMessageA blocks the other thread until this one handles the message, so joining here would
  // hang. The loop below keeps calling PeekMessageA, which lets the sent message in.
  std::thread([h] { SendMessageA(h, WM_USER + 2, 0, 0); }).detach();
  MSG msg;
  while (g_seen.size() < 2) PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[0].message, WM_USER);
  EXPECT_EQ(g_seen[0].wParam, 1u);  // sent by this thread
  EXPECT_EQ(g_seen[1].message, WM_USER + 2u);
  EXPECT_EQ(g_seen[1].wParam, 0u);  // from another thread, seen on this one
}

TEST_F(HookTest, ReturnHookSeesTheResult) {
  g_hook = Hook(WH_CALLWNDPROCRET, CallWndRetHook);
  HWND h = Create(WS_POPUP);
  CurrentHandler() = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_USER) return 1234;
    return std::nullopt;
  };
  // Drops the messages from creating the window, so the single entry expected below is WM_USER.
  g_seen.clear();
  EXPECT_EQ(SendMessageA(h, WM_USER, 0, 0), 1234);
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].result, 1234);
}

LRESULT RewriteHook(int code, WPARAM w, LPARAM l) {
  auto *msg = reinterpret_cast<MSG *>(l);
  // Changes the caller's own message in place, which is what makes the window receive WM_USER + 2.
  if (msg->message == WM_USER + 1) msg->message = WM_USER + 2;
  g_seen.push_back(Seen{code, w, msg->message, msg->hwnd, 0});
  return CallNextHookEx(nullptr, code, w, l);
}

TEST_F(HookTest, GetMessageHookMayRewriteTheMessage) {
  Hook(WH_GETMESSAGE, RewriteHook);
  HWND h = Create(WS_POPUP);
  PostMessageA(h, WM_USER + 1, 0, 0);
  MSG msg;
  // Looking without removing runs the hook but leaves the message queued, so Pump() runs the hook
  // a second time, now with PM_REMOVE.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(g_seen.back().wParam, static_cast<WPARAM>(PM_NOREMOVE));
  Pump();
  EXPECT_EQ(Sequence(h, {WM_USER + 1, WM_USER + 2}), std::vector<UINT>{WM_USER + 2});
  EXPECT_EQ(g_seen.back().wParam, static_cast<WPARAM>(PM_REMOVE));
}

LRESULT EatX(int code, WPARAM vk, LPARAM l) {
  g_seen.push_back(Seen{code, vk, 0, nullptr, 0});
  // A result other than 0 discards the key; other keys go on to the next hook.
  return vk == 'X' ? 1 : CallNextHookEx(nullptr, code, vk, l);
}

MOUSEHOOKSTRUCT g_mouse;
LRESULT WatchMouse(int code, WPARAM message, LPARAM l) {
  // Keeps only the latest mouse event. The right click is discarded but still seen, so it is the
  // one checked at the end.
  g_mouse = *reinterpret_cast<MOUSEHOOKSTRUCT *>(l);
  return message == WM_RBUTTONDOWN;  // eats right clicks
}

TEST_F(HookTest, KeyboardAndMouseHooksSeeAndMayDiscardInput) {
  Hook(WH_KEYBOARD, EatX);
  Hook(WH_MOUSE, WatchMouse);
  HWND h = Create(WS_POPUP | WS_VISIBLE, nullptr, {100, 200, 300, 300});
  SetFocus(h);
  Pump();
  // Showing and focusing the window logs messages of its own, which must not mix with the input.
  Log().clear();
  platform::InjectKey(WM_KEYDOWN, 'X');
  platform::InjectKey(WM_KEYDOWN, 'Y');
  platform::InjectMouse(h, WM_LBUTTONDOWN, MK_LBUTTON, {5, 6});
  platform::InjectMouse(h, WM_RBUTTONDOWN, MK_RBUTTON, {5, 6});
  Pump();
  std::vector<WPARAM> keys;
  for (const Logged &l : Log())
    if (l.message == WM_KEYDOWN) keys.push_back(l.wParam);
  EXPECT_EQ(keys, std::vector<WPARAM>{'Y'});
  EXPECT_EQ(Sequence(h, {WM_LBUTTONDOWN, WM_RBUTTONDOWN}), std::vector<UINT>{WM_LBUTTONDOWN});
  EXPECT_EQ(g_mouse.hwnd, h);
  // The window starts at (100, 200) and the click is at (5, 6) inside it, so the hook gets (105,
  // 206).
  EXPECT_EQ(g_mouse.pt.x, 105);  // screen coordinates
  EXPECT_EQ(g_mouse.pt.y, 206);
}

CREATESTRUCTA g_created;
LRESULT VetoNamedRefused(int code, WPARAM w, LPARAM l) {
  if (code == HCBT_CREATEWND) {
    // Copies the structure but not the text it points to, so the name is compared here, and
    // afterwards only plain values such as cx may be used.
    g_created = *reinterpret_cast<CBT_CREATEWNDA *>(l)->lpcs;
    g_seen.push_back(Seen{code, w, 0, reinterpret_cast<HWND>(w), 0});
    if (std::string(g_created.lpszName) == "Refused") return 1;
  }
  return CallNextHookEx(nullptr, code, w, l);
}

TEST_F(HookTest, CbtHookSeesCreationFirstAndMayRefuseIt) {
  Hook(WH_CBT, VetoNamedRefused);
  HWND h = Create(WS_POPUP, nullptr, {1, 2, 31, 42}, 0, 0, "Fine");
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].hwnd, h);
  // The rectangle runs from 1 to 31, so the width is 30.
  EXPECT_EQ(g_created.cx, 30);
  EXPECT_EQ(Sequence(h).front(), static_cast<UINT>(WM_NCCREATE));
  Log().clear();
  EXPECT_EQ(Create(WS_POPUP, nullptr, {0, 0, 10, 10}, 0, 0, "Refused"), nullptr);
  EXPECT_TRUE(Log().empty());  // no message reached it
  // The hook was given a handle for the refused window, and that handle must not stay valid.
  EXPECT_FALSE(IsWindow(g_seen.back().hwnd));
}

std::vector<int> g_order;
HHOOK g_first = nullptr, g_second = nullptr;
LRESULT FirstHook(int code, WPARAM w, LPARAM l) {
  g_order.push_back(1);
  return CallNextHookEx(g_first, code, w, l);
}
LRESULT SecondHook(int code, WPARAM w, LPARAM l) {
  g_order.push_back(2);
  UnhookWindowsHookEx(g_second);  // a hook may remove itself while it runs
  // The handle has just been removed, yet passing it on must still reach FirstHook.
  return CallNextHookEx(g_second, code, w, l);
}

TEST_F(HookTest, ChainRunsFromTheLastInstalledAndSurvivesUnhooking) {
  g_order.clear();
  // Created before the hooks, so g_order holds only the two messages sent below.
  HWND h = Create(WS_POPUP);
  g_first = Hook(WH_CALLWNDPROC, FirstHook);
  // Installed without Hook(), because SecondHook removes it during its first call.
  g_second = SetWindowsHookExA(WH_CALLWNDPROC, SecondHook, nullptr, 0);  // 0: every thread
  SendMessageA(h, WM_USER, 0, 0);
  SendMessageA(h, WM_USER, 0, 0);
  // The first message runs the later hook and then the earlier one, giving 2, 1. The second finds
  // only FirstHook, giving the last 1.
  EXPECT_EQ(g_order, (std::vector<int>{2, 1, 1}));
  EXPECT_FALSE(UnhookWindowsHookEx(g_second));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HOOK_HANDLE);
  // The journal hook is a kind that is not supported, so installing it gives null.
  EXPECT_EQ(SetWindowsHookExA(WH_JOURNALRECORD, FirstHook, nullptr, 0), nullptr);
}

}  // namespace
