// Input: key state, TranslateMessage, the keyboard and mouse hooks, and the
// injection of input by the display back ends.
#include <atomic>
#include <cstdlib>

#include "platform/win/DisplayInput.h"
#include "platform/win/WinTime.h"
#include "platform/win/WindowInternal.h"

namespace platform::windowing {
namespace {

// Both coordinates share one atomic word, so a reader can't pair the x of one position with the y
// of another.
std::atomic<uint64_t> g_cursor{0};

// Going through uint32_t stops a negative y from spreading its sign bits over x: (2, -1) packs to
// 0x00000002FFFFFFFF.
uint64_t PackPoint(POINT p) { return (static_cast<uint64_t>(static_cast<uint32_t>(p.x)) << 32) | static_cast<uint32_t>(p.y); }

bool IsKeystroke(UINT m) { return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP; }
bool IsMouse(UINT m) { return m >= WM_MOUSEFIRST && m <= WM_MOUSELAST; }
bool IsNonClientMouse(UINT m) { return m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK; }
bool IsWheel(UINT m) { return m == WM_MOUSEWHEEL || m == WM_MOUSEHWHEEL; }

// Bit 0x80 means held, bit 0x01 toggled. From 0x00, a press gives 0x81, an auto-repeat leaves
// 0x81, the release gives 0x01 and the next press 0x80.
void SetKey(MessageQueue &q, int vk, bool down) {
  BYTE &state = q.keyState[vk & 0xFF];
  if (down && !(state & 0x80)) state ^= 0x01;  // toggled by each press
  state = down ? (state | 0x80) : (state & ~0x80);
}

// Left and right modifier codes also update the generic entry, because KeyChar looks only at
// VK_SHIFT, VK_CONTROL and VK_MENU.
void NoteKey(MessageQueue &q, const MSG &msg) {
  const bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
  const int vk = static_cast<int>(msg.wParam & 0xFF);
  SetKey(q, vk, down);
  if (vk == VK_LSHIFT || vk == VK_RSHIFT) SetKey(q, VK_SHIFT, down);
  if (vk == VK_LCONTROL || vk == VK_RCONTROL) SetKey(q, VK_CONTROL, down);
  if (vk == VK_LMENU || vk == VK_RMENU) SetKey(q, VK_MENU, down);
}

// Sets all five buttons from the flags of one message, so a button whose release was not seen is
// corrected by the next client mouse message. An unchanged button keeps its toggle bit.
void NoteButtons(MessageQueue &q, WPARAM keys) {
  SetKey(q, VK_LBUTTON, keys & MK_LBUTTON);
  SetKey(q, VK_RBUTTON, keys & MK_RBUTTON);
  SetKey(q, VK_MBUTTON, keys & MK_MBUTTON);
  SetKey(q, VK_XBUTTON1, keys & MK_XBUTTON1);
  SetKey(q, VK_XBUTTON2, keys & MK_XBUTTON2);
}

// The character a key gives on a US layout, or -1.
int KeyChar(int vk, const BYTE *state) {
  const bool shift = state[VK_SHIFT] & 0x80;
  const bool ctrl = state[VK_CONTROL] & 0x80;
  // Caps Lock counts by its toggle bit, not by whether the key is held.
  const bool caps = state[VK_CAPITAL] & 0x01;
  if (ctrl && (state[VK_MENU] & 0x80)) return -1;
  if (vk >= 'A' && vk <= 'Z') {
    // Ctrl with a letter gives control codes 1 to 26, so Ctrl+C gives 3.
    if (ctrl) return vk - 'A' + 1;
    // Shift and Caps Lock cancel out: with both on, 'A' (65) becomes 'a' (97).
    return shift != caps ? vk : vk + ('a' - 'A');
  }
  if (vk >= '0' && vk <= '9') {
    if (ctrl) return -1;
    return shift ? ")!@#$%^&*("[vk - '0'] : vk;
  }
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return '0' + (vk - VK_NUMPAD0);
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return ctrl ? '\n' : '\r';
    case VK_BACK: return ctrl ? 0x7F : '\b';
    case VK_TAB: return ctrl ? -1 : '\t';
    case VK_ESCAPE: return 0x1B;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    default: break;
  }
  struct Oem {
    int vk;
    char plain, shifted, control;
  };
  static constexpr Oem kOem[] = {
      {VK_OEM_1, ';', ':', 0},  {VK_OEM_PLUS, '=', '+', 0},   {VK_OEM_COMMA, ',', '<', 0},
      {VK_OEM_MINUS, '-', '_', 0x1F}, {VK_OEM_PERIOD, '.', '>', 0}, {VK_OEM_2, '/', '?', 0},
      {VK_OEM_3, '`', '~', 0},  {VK_OEM_4, '[', '{', 0x1B}, {VK_OEM_5, '\\', '|', 0x1C},
      {VK_OEM_6, ']', '}', 0x1D}, {VK_OEM_7, '\'', '"', 0},
  };
  for (const Oem &o : kOem) {
    if (o.vk != vk) continue;
    // A zero in the control column means that Ctrl gives no character for this key.
    if (ctrl) return o.control ? o.control : -1;
    return shift ? o.shifted : o.plain;
  }
  return -1;
}

// Prefers the focus window, then the active one. IsWindow passes over handles whose window is
// gone, and a null result makes the injecting functions fail.
HWND KeyboardTarget(MessageQueue &q) {
  if (IsWindow(q.focus)) return q.focus;
  if (IsWindow(q.active)) return q.active;
  return nullptr;
}

}  // namespace

void NoteCursorPos(POINT p) { g_cursor.store(PackPoint(p), std::memory_order_relaxed); }

POINT LastCursorPos() {
  const uint64_t v = g_cursor.load(std::memory_order_relaxed);
  // The int32_t step restores the sign: a stored 0xFFFFFFFF comes back as -1.
  return POINT{static_cast<LONG>(static_cast<int32_t>(v >> 32)), static_cast<LONG>(static_cast<int32_t>(v))};
}

// Runs the hooks on an input message that Retrieve has found, and returns false if a hook discards
// it. A peek runs them too, with HC_NOREMOVE, but key state changes only on removal. The state
// thus follows the messages the thread has taken, not the input still waiting.
bool AcceptInput(MessageQueue &queue, MSG &msg, bool remove) {
  if (IsMouse(msg.message) || IsNonClientMouse(msg.message)) {
    // Client messages carry client coordinates; wheel and non-client
    // messages screen coordinates already.
    POINT pt{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    const bool client = IsMouse(msg.message) && !IsWheel(msg.message);
    if (client) ClientToScreen(msg.hwnd, &pt);
    msg.pt = pt;
    if (HooksInstalled(WH_MOUSE)) {
      // A non-client message carries its hit-test code in wParam; the others count as the client
      // area.
      const UINT hit = client || IsWheel(msg.message) ? static_cast<UINT>(HTCLIENT) : static_cast<UINT>(msg.wParam);
      MOUSEHOOKSTRUCT info{pt, msg.hwnd, hit, 0};
      if (CallHooks(WH_MOUSE, remove ? HC_ACTION : HC_NOREMOVE, msg.message, reinterpret_cast<LPARAM>(&info)))
        return false;
    }
    // Non-client messages are left out because their wParam is a hit code, not button flags.
    if (remove && client) NoteButtons(queue, msg.wParam);
    return true;
  }
  if (IsKeystroke(msg.message)) {
    // The hook runs before NoteKey, so it still sees the previous key state, and a discarded key
    // leaves that state untouched.
    if (HooksInstalled(WH_KEYBOARD) &&
        CallHooks(WH_KEYBOARD, remove ? HC_ACTION : HC_NOREMOVE, msg.wParam, msg.lParam))
      return false;
    if (remove) NoteKey(queue, msg);
  }
  return true;
}

// Returns the longest prefix within limit bytes that doesn't cut a two-byte character. For 'A',
// 0xC4, 0xE3 and a limit of 2 it returns 1, since the pair would end at 3.
size_t GbkPrefix(const char *text, size_t length, size_t limit) {
  size_t i = 0;
  while (i < length) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // A lead byte at the very end has no partner and counts as a single byte.
    const size_t step = (lead >= 0x81 && lead <= 0xFE && i + 1 < length) ? 2 : 1;
    if (i + step > limit) break;
    i += step;
  }
  return i;
}

}  // namespace platform::windowing

using namespace platform::windowing;

SHORT GetKeyState(int virtualKey) {
  const BYTE state = MessageQueue::Current().keyState[virtualKey & 0xFF];
  // Moves the held bit to the sign bit of the SHORT, so a held key reads as negative: 0x81 becomes
  // 0x8001.
  return static_cast<SHORT>(((state & 0x80) ? 0x8000 : 0) | (state & 0x01));
}

// Depends on the key state that AcceptInput updated when the message was removed, so call it after
// taking the message and before taking the next. TRUE means the message was a keystroke, not that
// a character was queued.
BOOL TranslateMessage(const MSG *msg) {
  if (!msg) return FALSE;
  if (msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP) return TRUE;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
  MessageQueue &queue = MessageQueue::Current();
  const int ch = KeyChar(static_cast<int>(msg->wParam & 0xFF), queue.keyState);
  if (ch >= 0) {
    const UINT charMessage = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    // Taken next, before anything else that waits.
    queue.PostFront(MSG{msg->hwnd, charMessage, static_cast<WPARAM>(ch), msg->lParam, msg->time, msg->pt});
  }
  return TRUE;
}

namespace platform {

bool InjectKey(UINT message, int virtualKey) {
  // Noted before the checks, so input that finds no target still counts as user activity.
  windowing::NoteUserInput();
  if (message != WM_KEYDOWN && message != WM_KEYUP && message != WM_SYSKEYDOWN && message != WM_SYSKEYUP) return false;
  MessageQueue &queue = MessageQueue::Current();
  HWND target = KeyboardTarget(queue);
  if (!target) return false;
  const bool up = message == WM_KEYUP || message == WM_SYSKEYUP;
  DWORD data = 1;                                          // repeat count
  if (message == WM_SYSKEYDOWN || message == WM_SYSKEYUP) data |= 1u << 29;  // Alt held
  // A release always reports the key as previously down; a press does so only if the key is
  // already held, which marks auto-repeat. A plain WM_KEYUP ends up as 0xC0000001.
  if (up || (queue.keyState[virtualKey & 0xFF] & 0x80)) data |= 1u << 30;      // was down
  if (up) data |= 1u << 31;
  return queue.PostKeyboardInput(message, static_cast<WPARAM>(virtualKey), static_cast<LPARAM>(data));
}

bool InjectText(std::string_view gbk) {
  windowing::NoteUserInput();
  return windowing::TextInput(gbk);
}

}  // namespace platform

// Queues one WM_CHAR per byte, so a two-byte GBK character arrives as two messages. If a post
// fails midway, the bytes before it stay queued.
bool platform::windowing::TextInput(std::string_view gbk) {
  MessageQueue &queue = MessageQueue::Current();
  if (!KeyboardTarget(queue)) return false;
  for (char c : gbk)
    if (!queue.PostKeyboardInput(WM_CHAR, static_cast<unsigned char>(c), 1)) return false;
  return true;
}
