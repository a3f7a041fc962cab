// Thread hooks. A chain runs from the hook installed last to the first;
// each hook passes the call on with CallNextHookEx.
#include <array>
#include <mutex>
#include <vector>

#include "platform/win/WindowInternal.h"

namespace platform::windowing {
namespace {

struct Hook {
  HHOOK handle;
  int type;
  HOOKPROC proc;
  DWORD threadId;  // 0: every thread
};

constexpr int kFirstType = WH_MSGFILTER;
constexpr int kLastType = WH_MOUSE_LL;

struct Hooks {
  std::mutex mutex;
  std::vector<std::shared_ptr<Hook>> list;  // oldest first
  uintptr_t next = 0x00020010;
  std::array<std::atomic<int>, kLastType - kFirstType + 1> installed{};
};

Hooks &TheHooks() {
  static Hooks hooks;
  return hooks;
}

bool Supported(int type) {
  switch (type) {
    case WH_KEYBOARD:
    case WH_GETMESSAGE:
    case WH_CALLWNDPROC:
    case WH_CBT:
    case WH_MOUSE:
    case WH_CALLWNDPROCRET:
      return true;
    default:
      return false;
  }
}

// The hook after `after` in the chain of `type` for the thread (the first
// hook of the chain when `after` is null), or null.
std::shared_ptr<Hook> NextHook(int type, DWORD threadId, HHOOK after) {
  Hooks &hooks = TheHooks();
  std::lock_guard lock(hooks.mutex);
  bool passed = after == nullptr;
  for (auto it = hooks.list.rbegin(); it != hooks.list.rend(); ++it) {
    const Hook &h = **it;
    if (!passed) {
      passed = h.handle == after;
      continue;
    }
    if (h.type == type && (h.threadId == 0 || h.threadId == threadId)) return *it;
  }
  return nullptr;
}

}  // namespace

bool HooksInstalled(int type) {
  if (type < kFirstType || type > kLastType) return false;
  return TheHooks().installed[type - kFirstType].load(std::memory_order_relaxed) > 0;
}

LRESULT CallHooks(int type, int code, WPARAM wParam, LPARAM lParam) {
  auto hook = NextHook(type, CurrentThreadId(), nullptr);
  return hook ? hook->proc(code, wParam, lParam) : 0;
}

void RemoveThreadHooks(DWORD threadId) {
  Hooks &hooks = TheHooks();
  std::lock_guard lock(hooks.mutex);
  std::erase_if(hooks.list, [&](const std::shared_ptr<Hook> &h) {
    if (h->threadId != threadId) return false;
    hooks.installed[h->type - kFirstType].fetch_sub(1);
    return true;
  });
}

}  // namespace platform::windowing

using namespace platform::windowing;

HHOOK SetWindowsHookExA(int type, HOOKPROC proc, HINSTANCE, DWORD threadId) {
  if (!Supported(type)) {
    SetLastError(ERROR_INVALID_HOOK_FILTER);
    return nullptr;
  }
  if (!proc) {
    SetLastError(ERROR_INVALID_FILTER_PROC);
    return nullptr;
  }
  Hooks &hooks = TheHooks();
  std::lock_guard lock(hooks.mutex);
  auto hook = std::make_shared<Hook>(Hook{reinterpret_cast<HHOOK>(hooks.next), type, proc, threadId});
  hooks.next += 4;
  hooks.list.push_back(hook);
  hooks.installed[type - kFirstType].fetch_add(1);
  return hook->handle;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  int type = 0;
  bool known = false;
  {
    Hooks &hooks = TheHooks();
    std::lock_guard lock(hooks.mutex);
    for (auto &h : hooks.list) {
      if (h->handle != hook) continue;
      type = h->type;
      known = true;
    }
  }
  if (!known) return 0;  // unhooked meanwhile: the chain ends here
  auto next = NextHook(type, CurrentThreadId(), hook);
  return next ? next->proc(code, wParam, lParam) : 0;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  Hooks &hooks = TheHooks();
  std::lock_guard lock(hooks.mutex);
  for (auto it = hooks.list.begin(); it != hooks.list.end(); ++it) {
    if ((*it)->handle != hook) continue;
    hooks.installed[(*it)->type - kFirstType].fetch_sub(1);
    hooks.list.erase(it);
    return TRUE;
  }
  SetLastError(ERROR_INVALID_HOOK_HANDLE);
  return FALSE;
}
