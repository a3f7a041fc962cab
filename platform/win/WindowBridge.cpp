#include "platform/win/WindowBridge.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/win/MessageQueue.h"
#include "platform/win/Path.h"
#include "platform/win/WinException.h"
#include "platform/win/WinFolders.h"
#include "platform/win/WinTime.h"
#include "platform/win/WinWindow.h"

namespace {

// The display options notice of the configuration program: the only
// message an outside program may post to the main window.
constexpr uint32_t kAcceptedFromOutside = 2128;
constexpr size_t kMaxClients = 16;
// A program sends a frame whole: one that holds part of a frame longer is
// dropped, so that idle halves cannot keep the places of real programs.
constexpr uint64_t kPartialFrameMs = 1000;

struct Client {
  int fd;
  pid_t pid;
  platform::BridgeReader reader{kAcceptedFromOutside};
  uint64_t partSince = 0;  // GetTickCount64 when part of a frame came; 0: none held
};

struct Bridge {
  std::mutex lock;  // everything below
  HWND window = nullptr;
  int listener = -1;
  int wake[2] = {-1, -1};
  std::string path;
  std::vector<Client> clients;
  std::thread thread;
};

Bridge &TheBridge() {
  static Bridge *bridge = new Bridge;  // lives until exit: the thread may outlast static destruction
  return *bridge;
}

bool SameUser(int fd, pid_t *pid) {
  ucred cred{};
  socklen_t length = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 || cred.uid != getuid()) return false;
  if (pid) *pid = cred.pid;
  return true;
}

bool Address(const std::string &path, sockaddr_un *at) {
  *at = sockaddr_un{};
  at->sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof at->sun_path) return false;
  std::memcpy(at->sun_path, path.c_str(), path.size() + 1);
  return true;
}

void Accept(Bridge &b) {
  const int fd = accept4(b.listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) return;
  pid_t pid = 0;
  if (!SameUser(fd, &pid) || b.clients.size() >= kMaxClients) {
    close(fd);
    return;
  }
  b.clients.push_back(Client{fd, pid});
}

// False when the client is to be dropped.
bool ReadClient(Bridge &b, Client &c) {
  uint8_t bytes[256];
  const ssize_t n = recv(c.fd, bytes, sizeof bytes, 0);
  if (n < 0) return errno == EAGAIN || errno == EINTR;
  if (n == 0) return false;
  std::vector<platform::BridgeMessage> messages;
  const bool ok = c.reader.Feed(bytes, static_cast<size_t>(n), messages);
  for (const platform::BridgeMessage &m : messages) {
    // Only for the window the program was given.
    if (m.window != reinterpret_cast<uintptr_t>(b.window)) return false;
    // A notice says "read the settings again": one waiting is enough.
    platform::windowing::PostMessageOnce(b.window, m.message, static_cast<WPARAM>(m.wParam),
                                         static_cast<LPARAM>(m.lParam));
  }
  if (!c.reader.HoldsPart())
    c.partSince = 0;
  else if (!c.partSince)
    c.partSince = GetTickCount64();
  return ok;
}

// Drops the clients that held part of a frame too long; the time until the
// next of them is due, -1 for none.
int DropStalledClients(Bridge &b) {
  const uint64_t now = GetTickCount64();
  int wait = -1;
  for (size_t k = 0; k < b.clients.size();) {
    Client &c = b.clients[k];
    if (c.partSince && now - c.partSince >= kPartialFrameMs) {
      close(c.fd);
      b.clients.erase(b.clients.begin() + static_cast<long>(k));
      continue;
    }
    if (c.partSince) {
      const int left = static_cast<int>(c.partSince + kPartialFrameMs - now);
      if (wait < 0 || left < wait) wait = left;
    }
    ++k;
  }
  return wait;
}

void Serve(Bridge &b) {
  platform::EnsureFaultStack();  // a fault here still reaches the filter
  for (;;) {
    std::vector<pollfd> fds;
    int wait;
    {
      std::lock_guard guard(b.lock);
      wait = DropStalledClients(b);
      fds.push_back({b.wake[0], POLLIN, 0});
      fds.push_back({b.listener, POLLIN, 0});
      for (const Client &c : b.clients) fds.push_back({c.fd, POLLIN, 0});
    }
    if (poll(fds.data(), fds.size(), wait) < 0 && errno != EINTR) return;
    if (fds[0].revents) return;
    std::lock_guard guard(b.lock);
    for (size_t i = 2; i < fds.size(); ++i) {
      if (!fds[i].revents) continue;
      for (size_t k = 0; k < b.clients.size(); ++k) {
        if (b.clients[k].fd != fds[i].fd) continue;
        if (!ReadClient(b, b.clients[k])) {
          close(b.clients[k].fd);
          b.clients.erase(b.clients.begin() + static_cast<long>(k));
        }
        break;
      }
    }
    if (fds[1].revents & POLLIN) Accept(b);
  }
}

// The program file of a process and of a path, resolved.
std::string ProcessProgram(pid_t pid) {
  char link[64], target[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/%ld/exe", static_cast<long>(pid));
  const ssize_t n = readlink(link, target, sizeof target - 1);
  if (n <= 0) return {};
  target[n] = '\0';
  return target;
}

}  // namespace

std::string platform::BridgeSocketPath(long pid) {
  const std::string folder = PrivateRuntimeFolder();
  return folder.empty() ? std::string() : folder + "/bridge-" + std::to_string(pid);
}

bool StartWindowBridge(HWND mainWindow) {
  Bridge &b = TheBridge();
  std::lock_guard guard(b.lock);
  if (b.listener >= 0 || !mainWindow) return false;
  const std::string path = platform::BridgeSocketPath(getpid());
  sockaddr_un at;
  if (!Address(path, &at)) return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  unlink(path.c_str());  // one of an earlier process of this id, gone
  if (bind(fd, reinterpret_cast<sockaddr *>(&at), sizeof at) != 0 || chmod(path.c_str(), 0600) != 0 ||
      listen(fd, 8) != 0 || pipe2(b.wake, O_CLOEXEC) != 0) {
    close(fd);
    unlink(path.c_str());
    return false;
  }
  b.window = mainWindow;
  b.listener = fd;
  b.path = path;
  b.thread = std::thread([&b] { Serve(b); });
  return true;
}

void StopWindowBridge() {
  Bridge &b = TheBridge();
  std::thread thread;
  {
    std::lock_guard guard(b.lock);
    if (b.listener < 0) return;
    const char stop = 1;
    (void)!write(b.wake[1], &stop, 1);
    thread = std::move(b.thread);
  }
  thread.join();
  std::lock_guard guard(b.lock);
  for (const Client &c : b.clients) close(c.fd);
  b.clients.clear();
  close(b.listener);
  close(b.wake[0]);
  close(b.wake[1]);
  unlink(b.path.c_str());
  b.listener = b.wake[0] = b.wake[1] = -1;
  b.window = nullptr;
}

int PostToBridgeClients(LPCSTR program, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!program) return 0;
  char resolved[PATH_MAX];
  if (!realpath(platform::HostPath(program).c_str(), resolved)) return 0;
  const std::string frame = platform::BridgeFrameBytes({message, 0, wParam, static_cast<int64_t>(lParam)});
  Bridge &b = TheBridge();
  std::lock_guard guard(b.lock);
  int reached = 0;
  for (const Client &c : b.clients) {
    if (ProcessProgram(c.pid) != resolved) continue;
    // A program that does not read is not waited for.
    if (send(c.fd, frame.data(), frame.size(), MSG_DONTWAIT | MSG_NOSIGNAL) == static_cast<ssize_t>(frame.size()))
      ++reached;
  }
  return reached;
}

namespace platform {

BridgeClient::~BridgeClient() {
  if (fd_ >= 0) close(fd_);
}

bool BridgeClient::Connect(long pid) {
  if (fd_ >= 0) return false;
  sockaddr_un at;
  if (!Address(BridgeSocketPath(pid ? pid : getppid()), &at)) return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  if (connect(fd, reinterpret_cast<sockaddr *>(&at), sizeof at) != 0 || !SameUser(fd, nullptr)) {
    close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

bool BridgeClient::Post(uint64_t window, uint32_t message, uint64_t wParam, int64_t lParam) {
  if (fd_ < 0) return false;
  const std::string frame = BridgeFrameBytes({message, window, wParam, lParam});
  return send(fd_, frame.data(), frame.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(frame.size());
}

bool BridgeClient::Receive(BridgeMessage *message, int timeoutMs) {
  while (pending_.empty()) {
    if (fd_ < 0) return false;
    pollfd p{fd_, POLLIN, 0};
    const int ready = poll(&p, 1, timeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    uint8_t bytes[256];
    const ssize_t n = recv(fd_, bytes, sizeof bytes, 0);
    if (n <= 0 || !reader_.Feed(bytes, static_cast<size_t>(n), pending_)) {
      close(fd_);
      fd_ = -1;
      if (pending_.empty()) return false;
    }
  }
  *message = pending_.front();
  pending_.erase(pending_.begin());
  return true;
}

}  // namespace platform
