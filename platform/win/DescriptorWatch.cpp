/*
 * Lets a thread's message loop wait on file descriptors together with its own wake-up descriptor.
 * A single list under a mutex holds the watches of all threads, each tied to the queue of the
 * thread that registered it. PollDescriptors picks out its queue's watches, polls them and runs
 * the callbacks of the ready ones, with the lock released during both the wait and the callbacks.
 * RemoveQueueWatches must run before a queue goes away, since the entries hold plain pointers to
 * it.
 */
#include "platform/win/DescriptorWatch.h"

#include <poll.h>

#include <mutex>
#include <vector>

#include "platform/win/WindowInternal.h"

namespace platform::windowing {
namespace {

struct Watch {
  int id;
  int fd;
  short events;
  MessageQueue *queue;
  std::shared_ptr<DescriptorCallback> callback;
};

struct Watches {
  std::mutex mutex;
  std::vector<Watch> list;
  int next = 1;
};

Watches &TheWatches() {
  static Watches watches;
  return watches;
}

Watch *FindLocked(Watches &w, int id) {
  for (Watch &watch : w.list)
    if (watch.id == id) return &watch;
  return nullptr;
}

}  // namespace

bool HasWatches(MessageQueue &queue) {
  Watches &w = TheWatches();
  std::lock_guard lock(w.mutex);
  for (const Watch &watch : w.list)
    if (watch.queue == &queue) return true;
  return false;
}

void RemoveQueueWatches(MessageQueue &queue) {
  Watches &w = TheWatches();
  std::lock_guard lock(w.mutex);
  std::erase_if(w.list, [&](const Watch &watch) { return watch.queue == &queue; });
}

bool PollDescriptors(MessageQueue &queue, int timeoutMs) {
  // A callback that pumps messages itself waits on the wake-up descriptor
  // only: its own descriptor is still ready and would call it again.
  thread_local bool inCallback = false;
  if (inCallback) {
    pollfd wake{queue.WakeFd(), POLLIN, 0};
    const int ready = poll(&wake, 1, timeoutMs);
    if (ready > 0) queue.DrainWake();
    return ready > 0;
  }
  thread_local std::vector<pollfd> fds;  // kept between calls: no allocation per look
  thread_local std::vector<int> ids;
  // fds and ids run in step; slot 0 is the wake-up descriptor, with an id that no watch has.
  fds.assign(1, pollfd{queue.WakeFd(), POLLIN, 0});
  ids.assign(1, 0);
  {
    Watches &w = TheWatches();
    std::lock_guard lock(w.mutex);
    for (const Watch &watch : w.list) {
      // A paused watch is left out altogether, since poll reports POLLERR and POLLHUP even when no
      // events are asked for.
      if (watch.queue != &queue || watch.events == 0) continue;
      fds.push_back(pollfd{watch.fd, watch.events, 0});
      ids.push_back(watch.id);
    }
  }
  const int ready = poll(fds.data(), fds.size(), timeoutMs);
  if (ready <= 0) return false;
  if (fds[0].revents) queue.DrainWake();
  for (size_t i = 1; i < fds.size(); ++i) {
    if (!fds[i].revents) continue;
    std::shared_ptr<DescriptorCallback> callback;
    {
      Watches &w = TheWatches();
      std::lock_guard lock(w.mutex);
      // The callback is shared out under the lock and called without it, so it may add, change or
      // end watches, its own included, without a deadlock and without being destroyed while it
      // runs.
      if (Watch *watch = FindLocked(w, ids[i])) callback = watch->callback;  // gone meanwhile: skipped
    }
    if (!callback) continue;
    // A nested call takes the branch at the top and so leaves fds and ids, which this loop still
    // walks, untouched.
    inCallback = true;
    (*callback)(fds[i].fd, fds[i].revents);
    inCallback = false;
  }
  return true;
}

}  // namespace platform::windowing

namespace platform {

using namespace windowing;

int WatchDescriptor(int fd, short events, DescriptorCallback callback) {
  if (fd < 0 || !callback) return 0;
  MessageQueue &queue = MessageQueue::Current();
  Watches &w = TheWatches();
  std::lock_guard lock(w.mutex);
  int id = w.next++;
  if (w.next <= 0) w.next = 1;
  w.list.push_back(Watch{id, fd, events, &queue, std::make_shared<DescriptorCallback>(std::move(callback))});
  return id;
}

bool SetDescriptorEvents(int watchId, short events) {
  Watches &w = TheWatches();
  std::lock_guard lock(w.mutex);  // a listed watch's queue is alive: it drops its watches as it ends
  Watch *watch = FindLocked(w, watchId);
  if (!watch) return false;
  watch->events = events;
  // The loop's own thread needs no wake: it builds its set anew at the next look.
  if (watch->queue->ThreadId() != CurrentThreadId()) watch->queue->Wake();  // a waiting loop polls the new set
  return true;
}

bool UnwatchDescriptor(int watchId) {
  Watches &w = TheWatches();
  std::lock_guard lock(w.mutex);
  auto before = w.list.size();
  std::erase_if(w.list, [&](const Watch &watch) { return watch.id == watchId; });
  return w.list.size() != before;
}

}  // namespace platform
