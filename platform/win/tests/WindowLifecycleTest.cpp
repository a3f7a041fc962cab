/*
 * Follows windows and window classes from creation to their end: the messages sent on the way,
 * failed creation, destruction of whole trees, and handles that have died. It also covers what a
 * window carries while it lives, namely its procedure, extra bytes, properties and text. The tests
 * read the recorded log, often reduced to a few messages so that unrelated ones do not matter.
 * CurrentHandler() steps in where a message must be refused or answered; it returns nullopt to
 * leave a message to the normal processing. An installed handler stays for the rest of the test,
 * and some later steps rely on it.
 */
#include <cstring>
#include <thread>

#include "platform/win/tests/WindowTestSupport.h"

using namespace wintest;

namespace {

using Seq = std::vector<UINT>;

// One style and the messages its creation must send, at the window itself and at its parent.
struct CreationCase {
  const char *name;
  DWORD style;
  bool child;
  DWORD exStyle;
  Seq window;         // what the new window gets
  Seq parentNotices;  // WM_PARENTNOTIFY codes at the parent
};

class Creation : public WindowTest, public ::testing::WithParamInterface<CreationCase> {};

TEST_P(Creation, SendsTheWindowsMessagesInOrder) {
  const CreationCase &c = GetParam();
  HWND parent = c.child ? Create(WS_POPUP, nullptr, {0, 0, 400, 300}) : nullptr;
  // The parent has logged its own creation by now; only what the new window causes may remain.
  Log().clear();
  HWND h = Create(c.style, parent, {10, 20, 210, 170}, c.exStyle, 7);
  ASSERT_NE(h, nullptr);
  // Only these messages are compared. Others, such as those about focus or painting, may come in
  // between without failing a case.
  const Seq lifecycle{WM_GETMINMAXINFO, WM_NCCREATE,    WM_NCCALCSIZE,        WM_CREATE,           WM_SIZE,
                      WM_MOVE,          WM_SHOWWINDOW,  WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_ACTIVATE};
  std::vector<UINT> got;
  for (UINT m : Sequence(h))
    if (std::find(lifecycle.begin(), lifecycle.end(), m) != lifecycle.end()) got.push_back(m);
  EXPECT_EQ(got, c.window);
  Seq notices;
  for (const Logged &l : Log())
    if (l.hwnd == parent && l.message == WM_PARENTNOTIFY) {
      notices.push_back(LOWORD(l.wParam));
      // The notice packs the event in the low word and the child's identifier, the 7 passed above,
      // in the high word.
      EXPECT_EQ(HIWORD(l.wParam), 7);
      EXPECT_EQ(reinterpret_cast<HWND>(l.lParam), h);
    }
  EXPECT_EQ(notices, c.parentNotices);
}

// What a window gets whatever its style. Size comes before move here, whereas a later SetWindowPos
// reports the move first.
const Seq kBase{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE};
// Takes both lists by value, so the shared constants stay as they are while a case builds on them.
Seq With(Seq front, Seq tail) {
  front.insert(front.end(), tail.begin(), tail.end());
  return front;
}
// The addition for a window that is created visible.
const Seq kShown{WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED};

// WM_GETMINMAXINFO comes first, and only for the resizable style. Activation is left to visible
// top-level windows; a visible child gets the rest of the show messages. A parent hears of a new
// child unless WS_EX_NOPARENTNOTIFY is set.
INSTANTIATE_TEST_SUITE_P(
    Styles, Creation,
    ::testing::Values(
        CreationCase{"Overlapped", WS_OVERLAPPEDWINDOW, false, 0, With({WM_GETMINMAXINFO}, kBase), {}},
        CreationCase{"Popup", WS_POPUP, false, 0, kBase, {}},
        CreationCase{"VisibleOverlapped", WS_OVERLAPPEDWINDOW | WS_VISIBLE, false, 0,
                     With(With({WM_GETMINMAXINFO}, kBase), With(kShown, {WM_ACTIVATE})), {}},
        CreationCase{"Child", WS_CHILD, true, 0, kBase, {WM_CREATE}},
        CreationCase{"VisibleChild", WS_CHILD | WS_VISIBLE, true, 0, With(kBase, kShown), {WM_CREATE}},
        CreationCase{"QuietChild", WS_CHILD, true, WS_EX_NOPARENTNOTIFY, kBase, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(WindowTest, CreationSizeAndMoveCarryTheClientArea) {
  HWND h = Create(WS_OVERLAPPEDWINDOW);  // frame 4, caption 19
  auto size = Last(h, WM_SIZE), move = Last(h, WM_MOVE);
  ASSERT_TRUE(size && move);
  EXPECT_EQ(LOWORD(size->lParam), 192);
  EXPECT_EQ(HIWORD(size->lParam), 150 - 8 - 19);
  // WM_MOVE carries the client origin: 14 is 10 plus the frame, 43 is 20 plus the frame and the
  // caption.
  EXPECT_EQ(GET_X_LPARAM(move->lParam), 14);
  EXPECT_EQ(GET_Y_LPARAM(move->lParam), 43);
  RECT client;
  GetClientRect(h, &client);
  EXPECT_EQ(client.right, 192);
  EXPECT_EQ(client.bottom, 123);
  // The creation record reaches WM_NCCREATE and WM_CREATE, and the name becomes the text.
  char text[16];
  // The count leaves out the terminating zero.
  EXPECT_EQ(GetWindowTextA(Create(WS_POPUP, nullptr, {0, 0, 10, 10}, 0, 0, "Caption"), text, sizeof text), 7);
  EXPECT_STREQ(text, "Caption");
}

TEST_F(WindowTest, FailedCreationReturnsNullAndCleansUp) {
  // The message to refuse, the answer that refuses it, and the messages that must be left in the
  // log. A window stopped at WM_NCCREATE never saw WM_CREATE, so it gets no WM_DESTROY either,
  // just WM_NCDESTROY.
  struct Case {
    UINT refuse;
    LRESULT answer;
    Seq tail;
  } cases[] = {{WM_NCCREATE, FALSE, {WM_NCCREATE, WM_NCDESTROY}},
               {WM_CREATE, -1, {WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}}};
  for (const Case &c : cases) {
    Log().clear();
    HWND seen = nullptr;
    CurrentHandler() = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      // Create returns null in these cases, so the handler is the only place to learn the handle
      // that lived for a moment.
      seen = h;
      if (m == c.refuse) return c.answer;
      return std::nullopt;
    };
    EXPECT_EQ(Create(WS_POPUP), nullptr);
    ASSERT_NE(seen, nullptr);
    EXPECT_FALSE(IsWindow(seen));
    Seq got = Sequence(seen, {WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY});
    EXPECT_EQ(got, c.tail);
  }
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
  // A child style without a parent is refused.
  EXPECT_EQ(CreateWindowExA(0, kClassName, "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
}

// WM_DESTROY runs from the top down, parent before children, and only then does WM_NCDESTROY run
// from the bottom up. A window can thus still reach its children in WM_DESTROY, while at
// WM_NCDESTROY they are gone.
TEST_F(WindowTest, DestroyOrderWithChildren) {
  HWND p = Create(WS_POPUP | WS_VISIBLE);
  HWND a = Create(WS_CHILD | WS_VISIBLE, p);
  HWND a1 = Create(WS_CHILD, a);
  HWND b = Create(WS_CHILD, p);
  Log().clear();
  ASSERT_TRUE(DestroyWindow(p));
  // Pairs of window and message, since the order across the four windows is the point here.
  std::vector<std::pair<HWND, UINT>> got;
  for (const Logged &l : Log())
    if (l.message == WM_DESTROY || l.message == WM_NCDESTROY) got.emplace_back(l.hwnd, l.message);
  std::vector<std::pair<HWND, UINT>> expected{{p, WM_DESTROY},    {a, WM_DESTROY},    {a1, WM_DESTROY},
                                              {b, WM_DESTROY},    {a1, WM_NCDESTROY}, {a, WM_NCDESTROY},
                                              {b, WM_NCDESTROY},  {p, WM_NCDESTROY}};
  EXPECT_EQ(got, expected);
  for (HWND h : {p, a, a1, b}) EXPECT_FALSE(IsWindow(h));
}

TEST_F(WindowTest, HandleStaysValidThroughDestroyMessagesAndDeadAfter) {
  HWND h = Create(WS_POPUP);
  bool validInDestroy = false, validInNcDestroy = false;
  CurrentHandler() = [&](HWND hwnd, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_DESTROY) validInDestroy = IsWindow(hwnd);
    if (m == WM_NCDESTROY) validInNcDestroy = IsWindow(hwnd);
    return std::nullopt;
  };
  DestroyWindow(h);
  EXPECT_TRUE(validInDestroy);
  EXPECT_TRUE(validInNcDestroy);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(DestroyWindow(h));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  // Sending to a dead handle yields 0, and posting to it reports failure.
  EXPECT_EQ(SendMessageA(h, WM_USER, 0, 0), 0);
  EXPECT_FALSE(PostMessageA(h, WM_USER, 0, 0));
  // The dead value does not come back soon.
  for (int i = 0; i < 200; ++i) {
    // Creates and destroys in turn, the pattern most likely to bring a freed handle back. A reused
    // value would let stale handles act on a stranger's window.
    HWND n = Create(WS_POPUP);
    ASSERT_NE(n, h);
    DestroyWindow(n);
  }
}

TEST_F(WindowTest, WindowDestroyedWhileHandlingItsOwnMessage) {
  HWND h = Create(WS_POPUP | WS_VISIBLE);
  CurrentHandler() = [&](HWND hwnd, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_USER) return std::nullopt;
    // The window goes away while its procedure is still running, so the code that called the
    // procedure must not rely on the window afterwards.
    DestroyWindow(hwnd);
    EXPECT_FALSE(IsWindow(hwnd));
    return 5;
  };
  // Both messages are queued before the first is handled, so the second is still waiting when its
  // window dies.
  PostMessageA(h, WM_USER, 0, 0);
  PostMessageA(h, WM_USER + 1, 0, 0);  // its receiver dies first: dropped
  Pump();
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(Sequence(h, {WM_USER, WM_USER + 1}), Seq{WM_USER});
  // Through SendMessageA the result still comes back.
  HWND g = Create(WS_POPUP);
  // The handler is still in place: it destroys g as well, and its 5 has to survive that.
  EXPECT_EQ(SendMessageA(g, WM_USER, 0, 0), 5);
  EXPECT_FALSE(IsWindow(g));
}

// A window procedure has no room for a context argument, so the procedure to chain to is kept in a
// global. It must be set before a message can reach SubclassProc.
WNDPROC g_previous = nullptr;
// Answers one message itself and hands on the rest with wParam raised by one, so a test can tell
// from the result which way a message took.
LRESULT SubclassProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER + 1) return 100;
  return CallWindowProcA(g_previous, h, m, w + 1, l);  // changes what the original sees
}

TEST_F(WindowTest, SubclassingReplacesAndChainsTheProcedure) {
  HWND h = Create(WS_POPUP);
  CurrentHandler() = [](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
    if (m >= WM_USER) return static_cast<LRESULT>(w);
    return std::nullopt;
  };
  // Setting the procedure returns the one it replaces, which is what the chain needs.
  g_previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassProc)));
  EXPECT_EQ(g_previous, RecordingProc);
  EXPECT_EQ(GetWindowLongPtrA(h, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(SubclassProc));
  EXPECT_EQ(SendMessageA(h, WM_USER + 1, 0, 0), 100);
  // 41 is raised to 42 on the way, and the handler returns the wParam it receives.
  EXPECT_EQ(SendMessageA(h, WM_USER + 2, 41, 0), 42);
  // The message answered by the subclass never reached RecordingProc, so it is missing from the
  // log.
  EXPECT_EQ(Sequence(h, {WM_USER + 1, WM_USER + 2}), Seq{WM_USER + 2});
  SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_previous));
  // With the old procedure back, the same message is neither answered with 100 nor raised by one.
  EXPECT_EQ(SendMessageA(h, WM_USER + 1, 3, 0), 3);
}

TEST_F(WindowTest, WindowDataExtraBytesAndProperties) {
  HWND h = Create(WS_CHILD, Create(WS_POPUP), {0, 0, 10, 10}, 0, 33);
  // Each slot is 8 bytes wide. The call returns the previous value, which is 0 in a new window.
  EXPECT_EQ(SetWindowLongPtrA(h, 0, 11), 0);
  EXPECT_EQ(SetWindowLongPtrA(h, 8, 22), 0);
  EXPECT_EQ(GetWindowLongPtrA(h, 0), 11);
  EXPECT_EQ(GetWindowLongPtrA(h, 8), 22);
  // 9 + 8 = 17. As 0 may also be a valid old value, only the error code tells the failure.
  EXPECT_EQ(SetWindowLongPtrA(h, 9, 1), 0);  // would reach past the 16 bytes
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
  // The slot at 8 holds 22, which fits into its low four bytes, so the four bytes from 12 on are
  // zero.
  EXPECT_EQ(GetWindowLongA(h, 12), 0);  // the high half of the second slot
  EXPECT_EQ(SetWindowLongPtrA(h, GWLP_USERDATA, 1234), 0);
  EXPECT_EQ(GetWindowLongPtrA(h, GWLP_USERDATA), 1234);
  EXPECT_EQ(GetWindowLongPtrA(h, GWLP_ID), 33);
  EXPECT_EQ(GetDlgCtrlID(h), 33);

  Log().clear();
  // Returns the old style, and announces the change before and after it is made.
  LONG old = SetWindowLongA(h, GWL_STYLE, WS_CHILD | WS_BORDER);
  EXPECT_EQ(static_cast<DWORD>(old), static_cast<DWORD>(WS_CHILD));
  EXPECT_EQ(Sequence(h, {WM_STYLECHANGING, WM_STYLECHANGED}), (Seq{WM_STYLECHANGING, WM_STYLECHANGED}));
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)), WS_CHILD | WS_BORDER);

  int value = 0;
  EXPECT_TRUE(SetPropA(h, "Owner", &value));
  EXPECT_EQ(GetPropA(h, "OWNER"), &value);  // names compare without case
  // Removing a property hands its value back to the caller; the next lookup finds nothing.
  EXPECT_EQ(RemovePropA(h, "owner"), &value);
  EXPECT_EQ(GetPropA(h, "Owner"), nullptr);
}

TEST_F(WindowTest, TextIsCutOnlyBetweenGbkCharacters) {
  HWND h = Create(WS_POPUP);
  ASSERT_TRUE(SetWindowTextA(h, "提示信息"));  // 8 bytes
  EXPECT_EQ(GetWindowTextLengthA(h), 8);
  char buffer[16];
  // The size includes the terminating zero and a character takes 2 bytes. Size 8 leaves room for 7
  // bytes, so three characters fit and the odd byte stays unused; size 2 leaves one byte, which is
  // too little for any character.
  struct {
    int size;
    const char *expected;
  } cases[] = {{16, "提示信息"}, {9, "提示信息"}, {8, "提示信"}, {4, "提"}, {2, ""}, {1, ""}};
  for (const auto &c : cases) {
    // Filled with a visible letter, so a missing terminator would show up in the comparison.
    std::memset(buffer, 'x', sizeof buffer);
    int n = GetWindowTextA(h, buffer, c.size);
    EXPECT_STREQ(buffer, c.expected) << c.size;
    EXPECT_EQ(n, static_cast<int>(std::strlen(c.expected)));
  }
  // Another thread reads the text without waiting for this one.
  std::string seen;
  // This thread waits in join and handles no messages, so a read that had to send one here would
  // never finish.
  std::thread([&] {
    char b[16];
    GetWindowTextA(h, b, sizeof b);
    seen = b;
  }).join();
  EXPECT_EQ(seen, "提示信息");
}

TEST_F(WindowTest, ClassRegistration) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "vxtestwindow";  // the same name in other case
  // Class names compare without case, so this counts as the class that is already there.
  EXPECT_EQ(RegisterClassA(&wc), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);

  wc.lpszClassName = "VxOtherClass";
  // A negative count of extra bytes is refused, and the name stays free for the registration that
  // follows.
  wc.cbWndExtra = -1;
  EXPECT_EQ(RegisterClassA(&wc), 0);
  wc.cbWndExtra = 0;
  ATOM atom = RegisterClassA(&wc);
  ASSERT_NE(atom, 0);
  WNDCLASSA info{};
  EXPECT_TRUE(GetClassInfoA(nullptr, MAKEINTATOM(atom), &info));
  EXPECT_EQ(info.lpfnWndProc, DefWindowProcA);
  // The atom can stand in for the class name, both here and in GetClassInfoA.
  HWND h = CreateWindowExA(0, MAKEINTATOM(atom), "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  char name[32];
  EXPECT_EQ(GetClassNameA(h, name, sizeof name), 12);
  EXPECT_STREQ(name, "VxOtherClass");
  EXPECT_FALSE(UnregisterClassA("VxOtherClass", nullptr));  // a window of it still lives
  EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
  DestroyWindow(h);
  // Works now that the last window of the class is gone; afterwards the name is unknown again.
  EXPECT_TRUE(UnregisterClassA("VxOtherClass", nullptr));
  EXPECT_FALSE(GetClassInfoA(nullptr, "VxOtherClass", &info));
}

}  // namespace
