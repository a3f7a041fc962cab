// Descriptors that the message loop of a thread waits on beside its own
// messages; the socket layer uses them to turn socket readiness into window
// messages.
//
// A watch belongs to the thread that registers it. Whenever that thread
// waits in GetMessageA or WaitMessage, or looks in PeekMessageA, the loop
// polls the watched descriptors with the wake-up descriptor and the next
// timer; the callback of a ready descriptor runs on that thread, with the
// events poll reported (POLLIN, POLLOUT, POLLERR, POLLHUP, ...), before the
// next message is taken. Readiness is level-triggered: a callback is called
// again at every look while the descriptor stays ready, so a callback that
// cannot consume the event at once should narrow the events with
// SetDescriptorEvents (0 pauses the watch) until it can. A callback that runs
// a message loop of its own (a modal box) is not called again until it has
// returned; the other messages keep flowing meanwhile.
#pragma once

#include <functional>

namespace platform {

using DescriptorCallback = std::function<void(int fd, short revents)>;

// Watches `fd` for `events` (poll flags) on the calling thread's loop.
// Returns the watch id (never 0), or 0 when fd is negative or no callback is given.
int WatchDescriptor(int fd, short events, DescriptorCallback callback);
// Changes the events of a watch; from any thread.
bool SetDescriptorEvents(int watchId, short events);
// Ends a watch; from any thread. The callback is not called after this
// returns, unless it is running at that moment on the loop's thread.
bool UnwatchDescriptor(int watchId);

}  // namespace platform
