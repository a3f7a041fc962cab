/*
 * Keeps the process-wide list of window classes and answers the Windows calls that register, query
 * and remove them. Both registration calls end in Register, the older one after widening its
 * structure with a null small icon, and lookups by string or by atom end in FindLocked. One mutex
 * guards the list and the atom counter, so the duplicate check and the insertion are a single
 * step. Classes are held by shared pointers, so a caller can go on using one after the lock is
 * released.
 */
#include "platform/win/WindowClass.h"

#include <strings.h>

#include <mutex>
#include <vector>

namespace platform::windowing {
namespace {

// Atoms of registered classes start where Windows puts them.
constexpr ATOM kFirstAtom = 0xC000;
constexpr int kMaxExtraBytes = 4096;

struct Registry {
  std::mutex mutex;
  std::vector<std::shared_ptr<WindowClass>> classes;
  ATOM nextAtom = kFirstAtom;
};

// Built on the first call, so a class registered during static initialization already finds a
// working list.
Registry &Classes() {
  static Registry registry;
  return registry;
}

// The caller must hold the registry's mutex. An atom is a small number in a pointer's place, so it
// has to be told apart before the string comparison would read from it.
std::shared_ptr<WindowClass> FindLocked(Registry &reg, LPCSTR name) {
  if (!name) return nullptr;
  if (IS_INTRESOURCE(name)) {
    const ATOM atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
    for (auto &c : reg.classes)
      if (c->atom == atom) return c;
    return nullptr;
  }
  for (auto &c : reg.classes)
    if (strcasecmp(c->name.c_str(), name) == 0) return c;
  return nullptr;
}

ATOM Register(const WNDCLASSEXA &wc) {
  // The name must be a real string here: an atom can look up a class but not name a new one.
  if (!wc.lpszClassName || IS_INTRESOURCE(wc.lpszClassName) || !*wc.lpszClassName || wc.cbClsExtra < 0 ||
      wc.cbWndExtra < 0 || wc.cbClsExtra > kMaxExtraBytes || wc.cbWndExtra > kMaxExtraBytes) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Registry &reg = Classes();
  std::lock_guard lock(reg.mutex);
  if (FindLocked(reg, wc.lpszClassName)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  // The counter is 16 bits wide and wraps to 0 after 0xFFFF, which allows 16384 registrations from
  // 0xC000. Unregistering a class does not give its atom back.
  if (reg.nextAtom == 0) {  // every atom handed out
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  auto c = std::make_shared<WindowClass>();
  c->atom = reg.nextAtom++;
  c->name = wc.lpszClassName;
  c->style = wc.style;
  c->proc = wc.lpfnWndProc;
  c->classExtra = wc.cbClsExtra;
  c->windowExtra = wc.cbWndExtra;
  c->instance = wc.hInstance;
  c->icon = wc.hIcon;
  c->smallIcon = wc.hIconSm;
  c->cursor = wc.hCursor;
  c->background = wc.hbrBackground;
  // A menu given by resource number is not kept; Fill then reports a null menu name.
  if (wc.lpszMenuName && !IS_INTRESOURCE(wc.lpszMenuName)) c->menuName = wc.lpszMenuName;
  reg.classes.push_back(c);
  return c->atom;
}

// The string pointers lead into the class object and last only as long as it does. cbSize is left
// to the caller.
void Fill(const WindowClass &c, WNDCLASSEXA *out) {
  out->style = c.style;
  out->lpfnWndProc = c.proc;
  out->cbClsExtra = c.classExtra;
  out->cbWndExtra = c.windowExtra;
  out->hInstance = c.instance;
  out->hIcon = c.icon;
  out->hCursor = c.cursor;
  out->hbrBackground = c.background;
  out->lpszMenuName = c.menuName.empty() ? nullptr : c.menuName.c_str();
  out->lpszClassName = c.name.c_str();
  out->hIconSm = c.smallIcon;
}

}  // namespace

std::shared_ptr<WindowClass> FindClass(LPCSTR name) {
  Registry &reg = Classes();
  std::lock_guard lock(reg.mutex);
  return FindLocked(reg, name);
}

}  // namespace platform::windowing

using namespace platform::windowing;

ATOM RegisterClassA(const WNDCLASSA *wc) {
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  WNDCLASSEXA ex{sizeof(WNDCLASSEXA), wc->style,        wc->lpfnWndProc, wc->cbClsExtra,
                 wc->cbWndExtra,      wc->hInstance,    wc->hIcon,       wc->hCursor,
                 wc->hbrBackground,   wc->lpszMenuName, wc->lpszClassName, nullptr};
  return Register(ex);
}

ATOM RegisterClassExA(const WNDCLASSEXA *wc) {
  if (!wc || wc->cbSize != sizeof(WNDCLASSEXA)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return Register(*wc);
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
  Registry &reg = Classes();
  std::lock_guard lock(reg.mutex);
  auto c = FindLocked(reg, className);
  if (!c) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // CreateWindowExA raises this count for each window it makes, which keeps the class registered
  // while it is in use.
  if (c->windows.load() > 0) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  std::erase(reg.classes, c);
  return TRUE;
}

BOOL GetClassInfoExA(HINSTANCE, LPCSTR className, WNDCLASSEXA *out) {
  auto c = FindClass(className);
  if (!c) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  if (!out) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  out->cbSize = sizeof(WNDCLASSEXA);
  Fill(*c, out);
  out->lpszClassName = className;  // the caller's own name, which outlives an unregistered class
  return c->atom;  // Windows hands back the atom as the true value
}

BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, WNDCLASSA *out) {
  if (!out) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  WNDCLASSEXA ex{};
  BOOL result = GetClassInfoExA(instance, className, &ex);
  if (!result) return FALSE;
  *out = WNDCLASSA{ex.style,   ex.lpfnWndProc, ex.cbClsExtra,    ex.cbWndExtra,  ex.hInstance,
                   ex.hIcon,   ex.hCursor,     ex.hbrBackground, ex.lpszMenuName, ex.lpszClassName};
  return result;
}
