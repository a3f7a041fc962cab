// WSAAsyncSelect: a selected socket is watched by the loop of its window's
// thread, and each network event is posted to the window once until the
// call that re-enables it. What the watch waits for is recomputed after
// every change, so a ready descriptor whose event is not wanted yet never
// keeps the loop spinning.
//
// A watch can only be made on the thread whose loop runs it. A selection
// made on another thread goes through that thread's hub: an event
// descriptor that the thread watches from its WSAStartup on, whose callback
// takes the waiting registrations.
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/win/DescriptorWatch.h"
#include "platform/win/SockInternal.h"
#include "platform/win/WinThread.h"
#include "platform/win/WinWindow.h"

namespace platform::sock {
namespace {

struct Hub {
  int fd = -1;
  int watchId = 0;
  std::vector<uintptr_t> pending;
};

struct Hubs {
  std::mutex mutex;
  std::unordered_map<DWORD, std::shared_ptr<Hub>> byThread;
};

Hubs &TheHubs() {
  static Hubs *hubs = new Hubs;
  return *hubs;
}

int Available(int fd) {
  int n = 0;
  return ioctl(fd, FIONREAD, &n) == 0 ? n : 0;
}

// The poll events the socket's watch needs now. Under the socket's lock.
short Wanted(Socket &s) {
  if (s.events == 0 || s.closed.load() || s.closePosted) return 0;
  short ev = 0;
  if (s.listening) return (s.acceptArmed && (s.events & kFdAccept)) ? POLLIN : 0;
  if (s.connecting) return POLLOUT;
  const bool wantWrite = s.writeArmed && (s.events & kFdWrite);
  if (s.type == kDgram) {
    if (s.readArmed && (s.events & kFdRead)) ev |= POLLIN;
    if (wantWrite && !s.hupSeen) ev |= POLLOUT;
    return ev;
  }
  if (!s.connected) return 0;
  const bool wantRead = s.readArmed && (s.events & kFdRead);
  // The close is looked for once the data before it have been taken; it is
  // noted even when FD_CLOSE is not selected, so that it is looked for once.
  if (wantRead || Available(s.fd) == 0) ev |= POLLIN | POLLRDHUP;
  // After a hang-up poll reports at once whatever is asked: ask only for
  // what will be acted on.
  if (wantWrite && !s.hupSeen) ev |= POLLOUT;
  return ev;
}

void Apply(Socket &s) {
  if (s.watchId > 0) SetDescriptorEvents(s.watchId, Wanted(s));
}

using Post = std::pair<WORD, WORD>;  // event, error

// Runs on the window's thread when the descriptor is ready.
void OnReady(uintptr_t handle, short revents) {
  SocketPtr s = Find(handle);
  if (!s) return;
  std::vector<Post> posts;
  HWND window;
  UINT message;
  {
    std::lock_guard lock(s->mutex);
    if (s->events == 0 || s->closed.load()) return;
    window = s->window;
    message = s->message;
    if (revents & (POLLHUP | POLLERR)) s->hupSeen = true;
    if (s->listening) {
      if ((revents & POLLIN) && s->acceptArmed) {
        s->acceptArmed = false;
        if (s->events & kFdAccept) posts.emplace_back(kFdAccept, 0);
      }
    } else if (s->connecting) {
      if (revents & (POLLOUT | POLLERR | POLLHUP)) {
        int error = 0;
        socklen_t size = sizeof error;
        if (getsockopt(s->fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
        s->connecting = false;
        s->connected = error == 0;
        s->hupSeen = false;
        if (s->events & kFdConnect) posts.emplace_back(kFdConnect, static_cast<WORD>(FromErrno(error)));
        if (!error) revents = POLLOUT;
        else revents = 0;
      }
    } else if (s->type == kDgram) {
      if ((revents & (POLLIN | POLLERR)) && s->readArmed) {
        s->readArmed = false;
        if (s->events & kFdRead) posts.emplace_back(kFdRead, 0);
      }
    } else if (s->connected && (revents & (POLLIN | POLLRDHUP | POLLHUP | POLLERR))) {
      if (Available(s->fd) > 0) {
        if (s->readArmed) {
          s->readArmed = false;
          if (s->events & kFdRead) posts.emplace_back(kFdRead, 0);
        }
      } else {
        char c;
        ssize_t n = ::recv(s->fd, &c, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n > 0 && s->readArmed) {
          s->readArmed = false;
          if (s->events & kFdRead) posts.emplace_back(kFdRead, 0);
        } else if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
          s->closePosted = true;
          const WORD error = n == 0 ? 0 : static_cast<WORD>(FromErrno(errno));
          if (s->events & kFdClose) posts.emplace_back(kFdClose, error);
        }
      }
    }
    if ((revents & POLLOUT) && s->writeArmed && (s->connected || s->type == kDgram) && !s->listening) {
      s->writeArmed = false;
      if (s->events & kFdWrite) posts.emplace_back(kFdWrite, 0);
    }
    Apply(*s);
  }
  for (const Post &p : posts)
    PostMessageA(window, message, static_cast<WPARAM>(handle), MAKELPARAM(p.first, p.second));
}

// Under the socket's lock, on the window's thread.
void Watch(Socket &s) {
  const uintptr_t handle = s.handle;
  s.watchId = WatchDescriptor(s.fd, Wanted(s), [handle](int, short revents) { OnReady(handle, revents); });
  s.watchThread = GetCurrentThreadId();
}

void Unwatch(Socket &s) {
  if (s.watchId > 0) UnwatchDescriptor(s.watchId);
  s.watchId = 0;
  s.watchThread = 0;
}

void TakePending(const std::shared_ptr<Hub> &hub) {
  uint64_t count;
  while (read(hub->fd, &count, sizeof count) > 0) {
  }
  std::vector<uintptr_t> pending;
  {
    Hubs &h = TheHubs();
    std::lock_guard lock(h.mutex);
    pending.swap(hub->pending);
  }
  const DWORD self = GetCurrentThreadId();
  for (uintptr_t handle : pending) {
    SocketPtr s = Find(handle);
    if (!s) continue;
    std::lock_guard lock(s->mutex);
    if (s->watchId == -1 && s->events && GetWindowThreadProcessId(s->window, nullptr) == self) Watch(*s);
  }
}

// The hub of a thread, when that thread's loop still runs it.
std::shared_ptr<Hub> LiveHub(DWORD thread) {
  Hubs &h = TheHubs();
  std::lock_guard lock(h.mutex);
  auto it = h.byThread.find(thread);
  if (it == h.byThread.end()) return nullptr;
  if (!SetDescriptorEvents(it->second->watchId, POLLIN)) {
    h.byThread.erase(it);  // its thread ended; the descriptor is kept, the watch may still hold it
    return nullptr;
  }
  return it->second;
}

}  // namespace

void PrepareThreadForSelect() {
  const DWORD self = GetCurrentThreadId();
  if (LiveHub(self)) return;
  auto hub = std::make_shared<Hub>();
  hub->fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (hub->fd < 0) return;
  std::weak_ptr<Hub> weak = hub;
  hub->watchId = WatchDescriptor(hub->fd, POLLIN, [weak](int, short) {
    if (auto h = weak.lock()) TakePending(h);
  });
  Hubs &h = TheHubs();
  std::lock_guard lock(h.mutex);
  h.byThread[self] = std::move(hub);
}

int Select(uintptr_t handle, HWND window, UINT message, long events) {
  SocketPtr s = Find(handle);
  if (!s) return -1;
  const DWORD thread = events ? GetWindowThreadProcessId(window, nullptr) : 0;
  if (events && !thread) {
    SetError(kEInval);
    return -1;
  }
  std::lock_guard lock(s->mutex);
  s->nonBlocking = true;
  if (events == 0) {
    Unwatch(*s);
    s->events = 0;
    s->window = nullptr;
    return 0;
  }
  s->window = window;
  s->message = message;
  s->events = events;
  // A selection re-enables reads and accepts; FD_WRITE keeps its own state.
  s->readArmed = true;
  s->acceptArmed = true;
  if (s->watchId > 0 && s->watchThread == thread) {
    Apply(*s);
    return 0;
  }
  Unwatch(*s);
  if (thread == GetCurrentThreadId()) {
    Watch(*s);
    return s->watchId > 0 ? 0 : (SetError(kENoBufs), -1);
  }
  std::shared_ptr<Hub> hub = LiveHub(thread);
  if (!hub) {
    SetError(kEInval);
    return -1;
  }
  s->watchId = -1;
  {
    Hubs &h = TheHubs();
    std::lock_guard hubLock(h.mutex);
    hub->pending.push_back(handle);
  }
  uint64_t one = 1;
  if (write(hub->fd, &one, sizeof one) < 0) {
  }  // a full counter is already readable
  return 0;
}

void Rearm(Socket &s) {
  std::lock_guard lock(s.mutex);
  Apply(s);
}

void Unselect(Socket &s) {
  std::lock_guard lock(s.mutex);
  Unwatch(s);
  s.events = 0;
}

}  // namespace platform::sock
