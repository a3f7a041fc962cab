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
  uint64_t order;  // installation order; the chain runs from the highest
};

constexpr int kFirstType = WH_MSGFILTER;
constexpr int kLastType = WH_MOUSE_LL;

struct Hooks {
  std::mutex mutex;
  std::vector<std::shared_ptr<Hook>> list;  // oldest first
  uintptr_t next = 0x00020010;
  uint64_t order = 0;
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

// The hook of the chain of `type` for the thread that comes after the
// installation order `below` (the first of the chain for UINT64_MAX), or null.
std::shared_ptr<Hook> NextHook(int type, DWORD threadId, uint64_t below) {
  Hooks &hooks = TheHooks();
  std::lock_guard lock(hooks.mutex);
  for (auto it = hooks.list.rbegin(); it != hooks.list.rend(); ++it) {
    const Hook &h = **it;
    if (h.order < below && h.type == type && (h.threadId == 0 || h.threadId == threadId)) return *it;
  }
  return nullptr;
}

// The hook running now on this thread: CallNextHookEx goes on from it, even
// when it unhooked itself meanwhile.
thread_local Hook *t_running = nullptr;

LRESULT Run(const std::shared_ptr<Hook> &hook, int code, WPARAM wParam, LPARAM lParam) {
  Hook *saved = t_running;
  t_running = hook.get();
  LRESULT result = hook->proc(code, wParam, lParam);
  t_running = saved;
  return result;
}

}  // namespace

bool HooksInstalled(int type) {
  if (type < kFirstType || type > kLastType) return false;
  return TheHooks().installed[type - kFirstType].load(std::memory_order_relaxed) > 0;
}

LRESULT CallHooks(int type, int code, WPARAM wParam, LPARAM lParam) {
  auto hook = NextHook(type, CurrentThreadId(), UINT64_MAX);
  return hook ? Run(hook, code, wParam, lParam) : 0;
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
  auto hook = std::make_shared<Hook>(Hook{reinterpret_cast<HHOOK>(hooks.next), type, proc, threadId, ++hooks.order});
  hooks.next += 4;
  hooks.list.push_back(hook);
  hooks.installed[type - kFirstType].fetch_add(1);
  return hook->handle;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<Hook> from;
  if (!t_running) {  // called outside a hook: go on from the named one
    Hooks &hooks = TheHooks();
    std::lock_guard lock(hooks.mutex);
    for (auto &h : hooks.list)
      if (h->handle == hook) from = h;
    if (!from) return 0;
  }
  const Hook &current = t_running ? *t_running : *from;
  auto next = NextHook(current.type, CurrentThreadId(), current.order);
  return next ? Run(next, code, wParam, lParam) : 0;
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
