// The path of keyboard input, real or made by the program, and the key
// state as it is now.
#include <atomic>

#include "platform/win/DisplayInput.h"
#include "platform/win/Encoding.h"
#include "platform/win/WinCodePage.h"
#include "platform/win/WinInput.h"
#include "platform/win/WindowInternal.h"

namespace platform::windowing {
namespace {

// Bit 0x80: down; bit 0x01: pressed since GetAsyncKeyState last looked.
std::atomic<uint8_t> g_async[256];

bool Down(int vk) { return g_async[vk & 0xFF].load(std::memory_order_relaxed) & 0x80; }

void Set(int vk, bool down) {
  std::atomic<uint8_t> &s = g_async[vk & 0xFF];
  // A release clears 0x80 but leaves 0x01, so a tap that began and ended between two looks is
  // still reported.
  if (down) s.fetch_or(0x81, std::memory_order_relaxed);
  else s.fetch_and(static_cast<uint8_t>(~0x80), std::memory_order_relaxed);
}

// The generic key a left or right modifier arrives as.
int Generic(int vk) {
  switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU: return VK_MENU;
    default: return vk;
  }
}

// The window with the focus on this thread's queue, else the active one; null when neither is a
// live window.
HWND KeyboardTarget() {
  MessageQueue &q = MessageQueue::Current();
  if (IsWindow(q.focus)) return q.focus;
  if (IsWindow(q.active)) return q.active;
  return nullptr;
}

}  // namespace

// A left or right modifier is recorded under its generic key as well, so code that asks for
// VK_SHIFT need not know the side.
void NoteAsyncKey(int vk, bool down) {
  Set(vk, down);
  const int generic = Generic(vk);
  if (generic != vk) Set(generic, down);
}

// A missing bit counts as a release, so keys must hold the state of all five buttons and not just
// the one that changed.
void NoteButtonsNow(WPARAM keys) {
  NoteAsyncKey(VK_LBUTTON, keys & MK_LBUTTON);
  NoteAsyncKey(VK_RBUTTON, keys & MK_RBUTTON);
  NoteAsyncKey(VK_MBUTTON, keys & MK_MBUTTON);
  NoteAsyncKey(VK_XBUTTON1, keys & MK_XBUTTON1);
  NoteAsyncKey(VK_XBUTTON2, keys & MK_XBUTTON2);
}

WPARAM CurrentMouseKeys() {
  WPARAM keys = 0;
  if (Down(VK_LBUTTON)) keys |= MK_LBUTTON;
  if (Down(VK_RBUTTON)) keys |= MK_RBUTTON;
  if (Down(VK_MBUTTON)) keys |= MK_MBUTTON;
  if (Down(VK_XBUTTON1)) keys |= MK_XBUTTON1;
  if (Down(VK_XBUTTON2)) keys |= MK_XBUTTON2;
  if (Down(VK_SHIFT)) keys |= MK_SHIFT;
  if (Down(VK_CONTROL)) keys |= MK_CONTROL;
  return keys;
}

}  // namespace platform::windowing

using namespace platform::windowing;

namespace platform::windowing {

// Records the key, then posts the matching message to the current thread's queue. Without a target
// window it returns false, but the key state has already changed.
bool KeyEvent(int virtualKey, bool down, bool extended) {
  if (virtualKey <= 0 || virtualKey > 0xFE) return false;
  const int vk = Generic(virtualKey);
  // Read before NoteAsyncKey, or each press would look like a repeat.
  const bool wasDown = Down(virtualKey) || Down(vk);
  NoteAsyncKey(virtualKey, down);
  if (virtualKey == VK_RCONTROL || virtualKey == VK_RMENU) extended = true;
  // Read after the event is recorded. When Alt itself is released alt is already false, which is
  // why the test below names VK_MENU separately.
  const bool alt = Down(VK_MENU), ctrl = Down(VK_CONTROL);
  // Alt with Ctrl is AltGr on many keyboards: plain keys.
  const bool sys = (vk == VK_MENU && !ctrl) || (alt && !ctrl && vk != VK_MENU) || vk == VK_F10;
  const UINT message = sys ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  HWND target = KeyboardTarget();
  if (!target) return false;
  DWORD data = 1;  // repeat count
  if (extended) data |= 1u << 24;
  if (alt && !ctrl) data |= 1u << 29;
  // Bit 30 says the key was down before, bit 31 that it is going up: a first press of a plain key
  // gives 1, a repeat 0x40000001 and the release 0xC0000001.
  if (!down || wasDown) data |= 1u << 30;
  if (!down) data |= 1u << 31;
  return MessageQueue::Current().PostKeyboardInput(message, static_cast<WPARAM>(vk), static_cast<LPARAM>(data));
}

}  // namespace platform::windowing

namespace platform {

bool InjectKeyEvent(int virtualKey, bool down, bool extended) {
  // Marks the event as user input first; keybd_event goes to KeyEvent without this step.
  NoteUserInput();
  return KeyEvent(virtualKey, down, extended);
}

}  // namespace platform

SHORT GetAsyncKeyState(int virtualKey) {
  std::atomic<uint8_t> &s = g_async[virtualKey & 0xFF];
  // Reading and clearing the pressed bit is one atomic step, so two callers cannot both get the
  // same press. A key still held after a new press returns 0x8001, then 0x8000 on the next call.
  const uint8_t v = s.fetch_and(static_cast<uint8_t>(~0x01), std::memory_order_relaxed);
  return static_cast<SHORT>(((v & 0x80) ? 0x8000 : 0) | (v & 0x01));
}

void keybd_event(BYTE virtualKey, BYTE, DWORD flags, ULONG_PTR) {
  KeyEvent(virtualKey, !(flags & KEYEVENTF_KEYUP), (flags & KEYEVENTF_EXTENDEDKEY) != 0);
}

// Handles the entries in order and returns how many it passed on, which does not mean that a
// window received them. An entry that is neither mouse nor keyboard ends the run: if the third is
// such a one, the result is 2.
UINT SendInput(UINT count, INPUT *inputs, int size) {
  // A different size means the caller's INPUT layout is not this one, and stepping through the
  // array would misread it.
  if (!inputs || size != static_cast<int>(sizeof(INPUT))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  UINT done = 0;
  for (; done < count; ++done) {
    const INPUT &in = inputs[done];
    if (in.type == INPUT_MOUSE) {
      mouse_event(in.mi.dwFlags, static_cast<DWORD>(in.mi.dx), static_cast<DWORD>(in.mi.dy), in.mi.mouseData,
                  in.mi.dwExtraInfo);
    } else if (in.type == INPUT_KEYBOARD) {
      if (in.ki.dwFlags & KEYEVENTF_UNICODE) {
        // A character without a key: typed text, once on the way down.
        if (!(in.ki.dwFlags & KEYEVENTF_KEYUP))
          TextInput(platform::Utf8ToGbk(platform::Utf16ToUtf8(std::u16string(1, static_cast<char16_t>(in.ki.wScan)))));
      } else {
        keybd_event(static_cast<BYTE>(in.ki.wVk), 0, in.ki.dwFlags, in.ki.dwExtraInfo);
      }
    } else {
      break;
    }
  }
  return done;
}
