// Per-window data: the GWL/GWLP values and extra bytes, properties, text,
// the enabled state, and the window's class and thread.
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <string>
#include <utility>

#include "platform/win/WindowInternal.h"

namespace platform::windowing {
namespace {

// Property names are atoms in Windows, so they compare without case.
std::string PropKey(LPCSTR name) {
  // Atom 5 becomes "#5", the same key as the string "#5". This test comes first because an atom is
  // not an address that can be read.
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<uintptr_t>(name));
  std::string key(name);
  for (char &c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

// The whole value must fit: with 12 extra bytes, an 8-byte value may start at 0 to 4. Negative
// indexes are refused first, because -4 turned into a size_t plus 8 would wrap to 4 and pass.
template <class T>
bool ExtraSlot(WindowObject &w, int index, T **slot) {
  if (index < 0 || static_cast<size_t>(index) + sizeof(T) > w.extra.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return false;
  }
  *slot = reinterpret_cast<T *>(w.extra.data() + index);
  return true;
}

// Copied bytewise because the index need not be aligned for T. A bad index gives 0 with the last
// error set, which tells it from a stored 0.
template <class T>
T ReadExtra(WindowObject &w, int index) {
  T *slot;
  T value{};
  if (ExtraSlot(w, index, &slot)) std::memcpy(&value, slot, sizeof value);
  return value;
}

template <class T>
T WriteExtra(WindowObject &w, int index, T value) {
  T *slot;
  T old{};
  if (!ExtraSlot(w, index, &slot)) return old;
  std::memcpy(&old, slot, sizeof old);
  std::memcpy(slot, &value, sizeof value);
  return old;
}

// The window's procedure gets a pointer to the change in WM_STYLECHANGING and may edit styleNew,
// so the stored style can differ from the requested one.
DWORD ChangeStyle(WindowObject &w, int index, DWORD value) {
  DWORD &field = index == GWL_STYLE ? w.style : w.exStyle;
  STYLESTRUCT change{field, value};
  SendMessageA(w.handle, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
  // The handler may have destroyed the window, in which case the new style is dropped.
  if (!w.Alive()) return change.styleOld;
  field = change.styleNew;
  SendMessageA(w.handle, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
  return change.styleOld;
}

}  // namespace
}  // namespace platform::windowing

using namespace platform::windowing;

BOOL IsWindow(HWND hwnd) { return Lookup(hwnd) != nullptr; }

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
  WindowPtr w = Need(hwnd);
  if (!w) return 0;
  if (processId) *processId = static_cast<DWORD>(getpid());
  return w->threadId;
}

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
  WindowPtr w = Need(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_ID: return static_cast<LONG_PTR>(w->id);
    case GWLP_USERDATA: return w->userData;
    // Going through LONG extends the sign: a style of 0x80000000 comes back as a negative value,
    // just as the 32-bit call returns it.
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWLP_HWNDPARENT: {
      // The tree mutex keeps the parent or owner from changing between choosing it and reading its
      // handle.
      std::lock_guard lock(TreeMutex());
      WindowObject *up = w->parent ? w->parent : w->owner;
      return reinterpret_cast<LONG_PTR>(up ? up->handle : nullptr);
    }
    // Other indexes are offsets into the extra bytes; an unknown negative one fails in ExtraSlot.
    default: return ReadExtra<LONG_PTR>(*w, index);
  }
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  WindowPtr w = Need(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWLP_WNDPROC:
      // The old procedure is returned so that the new one can pass messages on to it.
      return reinterpret_cast<LONG_PTR>(std::exchange(w->proc, reinterpret_cast<WNDPROC>(value)));
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(std::exchange(w->instance, reinterpret_cast<HINSTANCE>(value)));
    case GWLP_ID: return static_cast<LONG_PTR>(std::exchange(w->id, static_cast<UINT_PTR>(value)));
    case GWLP_USERDATA: return std::exchange(w->userData, value);
    case GWL_STYLE:
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(static_cast<LONG>(ChangeStyle(*w, index, static_cast<DWORD>(value))));
    case GWLP_HWNDPARENT: {
      // For a top-level window this is its owner (always a top-level window).
      WindowPtr newOwner = Lookup(reinterpret_cast<HWND>(value));
      std::lock_guard lock(TreeMutex());
      // A child window keeps its parent here; the call only reports it.
      if (w->parent) return reinterpret_cast<LONG_PTR>(w->parent->handle);
      WindowObject *old = w->owner;
      WindowObject *owner = newOwner ? RootLocked(*newOwner) : nullptr;
      // The value may be one of this window's own children, whose root is this window. It must not
      // own itself, or a walk along the owners would never end.
      if (owner == w.get()) owner = nullptr;
      w->owner = owner;
      return reinterpret_cast<LONG_PTR>(old ? old->handle : nullptr);
    }
    default: return WriteExtra<LONG_PTR>(*w, index, value);
  }
}

// The 32-bit form: extra bytes are read 4 at a time, and just the style, extended style and id are
// taken from the named values.
LONG GetWindowLongA(HWND hwnd, int index) {
  switch (index) {
    case GWL_STYLE:
    case GWL_EXSTYLE:
    case GWL_ID:
      return static_cast<LONG>(GetWindowLongPtrA(hwnd, index));
    default:
      if (index < 0) {  // the pointer indexes need the LongPtr forms
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
      }
      WindowPtr w = Need(hwnd);
      return w ? ReadExtra<LONG>(*w, index) : 0;
  }
}

LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
  switch (index) {
    case GWL_STYLE:
    case GWL_EXSTYLE:
      // The step through DWORD stops the sign from filling the upper half of the wider value.
      return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, static_cast<LONG_PTR>(static_cast<DWORD>(value))));
    case GWL_ID:
      return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, value));
    default:
      if (index < 0) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
      }
      WindowPtr w = Need(hwnd);
      return w ? WriteExtra<LONG>(*w, index, value) : 0;
  }
}

// An existing name has its value replaced, so a key occurs once in the list. GetPropA and
// RemovePropA rely on that when they stop at the first match.
BOOL SetPropA(HWND hwnd, LPCSTR name, HANDLE value) {
  WindowPtr w = Need(hwnd);
  if (!w || !name) return FALSE;
  std::string key = PropKey(name);
  for (auto &[k, v] : w->props) {
    if (k != key) continue;
    v = value;
    return TRUE;
  }
  w->props.emplace_back(std::move(key), value);
  return TRUE;
}

HANDLE GetPropA(HWND hwnd, LPCSTR name) {
  WindowPtr w = Lookup(hwnd);
  if (!w || !name) return nullptr;
  const std::string key = PropKey(name);
  for (auto &[k, v] : w->props)
    if (k == key) return v;
  return nullptr;
}

// The value goes back to the caller and is not freed here. It is copied out before the erase,
// which invalidates the iterator.
HANDLE RemovePropA(HWND hwnd, LPCSTR name) {
  WindowPtr w = Lookup(hwnd);
  if (!w || !name) return nullptr;
  const std::string key = PropKey(name);
  for (auto it = w->props.begin(); it != w->props.end(); ++it) {
    if (it->first != key) continue;
    HANDLE value = it->second;
    w->props.erase(it);
    return value;
  }
  return nullptr;
}

// The text is set by message, so a window procedure can act on it or refuse it.
BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
  if (!Need(hwnd)) return FALSE;
  return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // Cleared before the window is looked up, so a bad handle still leaves a terminated string.
  buffer[0] = '\0';
  WindowPtr w = Need(hwnd);
  if (!w) return 0;
  if (w->threadId == CurrentThreadId())
    return static_cast<int>(SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
  // Another thread's window: its stored text, without waiting for that thread.
  std::lock_guard lock(TreeMutex());
  // One byte is reserved for the terminating zero, so a buffer of size 1 has room for no text. The
  // lock keeps the owning thread's text from changing during the copy, provided that writers hold
  // it too.
  const size_t n = GbkPrefix(w->text.data(), w->text.size(), static_cast<size_t>(size) - 1);
  std::memcpy(buffer, w->text.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

// The same split as in GetWindowTextA: a window of this thread is asked by message, another
// thread's gives its stored length in bytes.
int GetWindowTextLengthA(HWND hwnd) {
  WindowPtr w = Need(hwnd);
  if (!w) return 0;
  if (w->threadId == CurrentThreadId()) return static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0));
  std::lock_guard lock(TreeMutex());
  return static_cast<int>(w->text.size());
}

// Returns whether the window was disabled before the call. When the state already matches, no
// message is sent.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  WindowPtr w = Need(hwnd);
  if (!w) return FALSE;
  const BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  if (enable && wasDisabled) {
    w->style &= ~WS_DISABLED;
    SendMessageA(hwnd, WM_ENABLE, TRUE, 0);
  } else if (!enable && !wasDisabled) {
    // Sent while the window is still enabled, so it can end a drag or a menu first. Its handler
    // may also destroy the window.
    SendMessageA(hwnd, WM_CANCELMODE, 0, 0);
    if (!w->Alive()) return wasDisabled;
    w->style |= WS_DISABLED;
    // Focus belongs to a thread, so it is dropped only when the caller's thread owns the window. A
    // focused control inside the window counts too, or it would go on taking keys.
    if (w->threadId == CurrentThreadId()) {
      HWND focus = GetFocus();
      if (focus && (focus == hwnd || IsChild(hwnd, focus))) SetFocus(nullptr);
    }
    // The style bit is already set, so a handler that calls IsWindowEnabled sees the new state.
    SendMessageA(hwnd, WM_ENABLE, FALSE, 0);
  }
  return wasDisabled;
}

// A handle without a window counts as not enabled.
BOOL IsWindowEnabled(HWND hwnd) {
  WindowPtr w = Lookup(hwnd);
  return w && !(w->style & WS_DISABLED);
}

// Gives the name in the spelling it was registered with, whatever case the window was created by.
int GetClassNameA(HWND hwnd, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  WindowPtr w = Need(hwnd);
  if (!w) {
    buffer[0] = '\0';
    return 0;
  }
  const std::string &name = w->cls->name;
  const size_t n = GbkPrefix(name.data(), name.size(), static_cast<size_t>(size) - 1);
  std::memcpy(buffer, name.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}
