/*
 * Serves broker connections on the loopback address, with one accepting thread and one worker per
 * connection. Serve reads a frame, lets the session judge it, and passes the replies to Answer,
 * which sends them or, in step mode, queues them until a Release call. `lock` guards the sockets,
 * queue, journal, hostile settings and the lists of threads, while `books` guards sessions and
 * accounts. The two are taken one after the other and not nested; keep it so, or two threads could
 * wait on each other.
 */
#include "tools/broker/BrokerServer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "tools/broker/Requests.h"
#include "tools/broker/Wire.h"

namespace broker {

namespace net = mdserver::net;

struct Server::Impl {
  explicit Impl(Options o) : options(std::move(o)), hostile(options.hostile) {}

  struct Pending {
    int fd;
    std::string text;
  };

  Options options;
  // Passed to the accept and read calls, while `stopping` is polled by the timed waits; Stop sets
  // both.
  net::StopSignal stop;
  int listenFd = -1;
  uint16_t port = 0;
  std::thread acceptor;
  std::thread releaser;
  std::atomic<bool> stopping{false};

  // Mutable because the const getters lock it too.
  mutable std::mutex lock;
  std::list<std::thread> workers;
  std::list<std::thread> later;  // the late replies of the hostile mode
  Hostile hostile;
  std::vector<int> open;
  int connections = 0;
  std::deque<Pending> queue;
  std::vector<std::string> journal;
  // The connections' order books, for the fills the test steps; their use
  // by a connection's requests and by the test's fills takes `books`.
  std::mutex books;
  // Points at sessions on the stacks of the Serve threads, so each entry must go before its Serve
  // returns.
  std::map<int, Session *> sessions;
  // Each investor's account, kept across the connections that log in to it.
  std::map<std::string, std::unique_ptr<Book>> accounts;

  // Not to be called with `lock` held, as the mutex cannot be taken twice by one thread; use
  // NoteLocked there.
  void Note(const std::string &line) {
    std::lock_guard<std::mutex> guard(lock);
    NoteLocked(line);
  }
  void NoteLocked(const std::string &line) {
    journal.push_back(line);
    if (options.journalPath.empty()) return;
    // Opened and closed for each line, so another process can read the journal while the server
    // runs. If the file cannot be opened, the line is still kept in memory.
    if (std::FILE *f = std::fopen(options.journalPath.c_str(), "a")) {
      std::fprintf(f, "%s\n", line.c_str());
      std::fclose(f);
    }
  }

  void Write(int fd, const std::string &text) {
    std::lock_guard<std::mutex> guard(lock);
    WriteLocked(fd, text);
  }
  // Under the lock, so that the connection cannot close meanwhile.
  void WriteLocked(int fd, const std::string &text) {
    const bool sent = std::find(open.begin(), open.end(), fd) != open.end() && wire::WriteFrame(fd, text);
    NoteLocked(std::string(sent ? "reply " : "reply failed ") + text);
  }

  void Answer(int fd, const std::string &text) {
    if (options.stepMode) {
      std::lock_guard<std::mutex> guard(lock);
      queue.push_back({fd, text});
      NoteLocked("queued " + text);
      return;
    }
    // Slept without the lock, so other connections go on. The delay counts per reply: three
    // replies at 100 ms take 300 ms.
    if (options.replyDelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(options.replyDelayMs));
    Write(fd, text);
  }

  // The replies of one request after ms, on a thread of their own, so that
  // the connection's later requests are answered meanwhile.
  void AnswerLater(int fd, std::vector<std::string> replies, int ms) {
    std::lock_guard<std::mutex> guard(lock);
    NoteLocked("late by " + std::to_string(ms) + " ms");
    later.emplace_back([this, fd, replies = std::move(replies), ms] {
      const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
      // Waits in steps of 5 ms so that Stop need not sit out the whole delay; replies not yet due
      // are then dropped.
      while (!stopping && std::chrono::steady_clock::now() < due)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (stopping) return;
      for (const std::string &reply : replies) Write(fd, reply);
    });
  }

  void Serve(int fd) {
    std::string text;
    // Called under `books`, as every request of the session is.
    Session session(options, [this](const std::string &investor) {
      std::unique_ptr<Book> &book = accounts[investor];
      if (!book) book = std::make_unique<Book>(options);
      return book.get();
    });
    {
      std::lock_guard<std::mutex> guard(books);
      sessions[fd] = &session;
    }
    while (wire::ReadFrame(fd, stop, &text) == wire::Read::kFrame) {
      Note("request " + MaskPassword(text));
      Hostile now;
      {
        // Copied so that one request sees one setting throughout, and so that `lock` is free again
        // before `books` is taken.
        std::lock_guard<std::mutex> guard(lock);
        now = hostile;
      }
      Verdict v;
      {
        std::lock_guard<std::mutex> guard(books);
        v = session.Take(text, now);
      }
      // A drop ends the connection without sending the replies of this request.
      if (v.drop) break;
      // In step mode the lateness is ignored, since the queue decides when replies go.
      if (v.lateMs > 0 && !options.stepMode) {
        AnswerLater(fd, std::move(v.replies), v.lateMs);
        continue;
      }
      for (const std::string &reply : v.replies) Answer(fd, reply);
    }
    {
      // Under `books`, so FillNext cannot be using the session while it goes away.
      std::lock_guard<std::mutex> guard(books);
      sessions.erase(fd);
    }
    std::lock_guard<std::mutex> guard(lock);
    // Taken off the list before the close and under the same lock, so WriteLocked does not write
    // to a closed descriptor.
    std::erase(open, fd);
    // Replies still queued for a closed connection go nowhere.
    std::erase_if(queue, [fd](const Pending &p) { return p.fd == fd; });
    net::ShutdownFd(fd);
    net::CloseFd(fd);
    NoteLocked("closed");
  }

  void Accept() {
    for (;;) {
      const int fd = net::AcceptConnection(listenFd, stop);
      if (fd < 0) return;
      // Held until the worker is listed, so Stop finds the socket and its thread together. The
      // worker's first write needs the socket in `open`.
      std::lock_guard<std::mutex> guard(lock);
      open.push_back(fd);
      ++connections;
      NoteLocked("connected");
      workers.emplace_back([this, fd] { Serve(fd); });
    }
  }
};

Server::Server(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}
Server::~Server() { Stop(); }

// False when the port cannot be listened on; no thread is started then.
bool Server::Start(uint16_t port) {
  impl_->listenFd = net::ListenLoopback(net::ParseAddress("127.0.0.1"), port);
  if (impl_->listenFd < 0) return false;
  impl_->port = net::LocalPort(impl_->listenFd);
  impl_->acceptor = std::thread([this] { impl_->Accept(); });
  return true;
}

uint16_t Server::Port() const { return impl_->port; }

// The order matters. The acceptor is joined first so that no new worker appears, then the sockets
// are shut down to wake the workers. They are joined without the lock because Serve takes it to
// finish. The late threads come last, as workers may add to them until they end. A second call
// finds no threads left to join.
void Server::Stop() {
  impl_->stopping = true;
  impl_->stop.Raise();
  if (impl_->acceptor.joinable()) impl_->acceptor.join();
  if (impl_->releaser.joinable()) impl_->releaser.join();
  std::list<std::thread> workers, later;
  {
    std::lock_guard<std::mutex> guard(impl_->lock);
    for (int fd : impl_->open) net::ShutdownFd(fd);
    workers.swap(impl_->workers);
  }
  for (std::thread &t : workers) t.join();
  {
    std::lock_guard<std::mutex> guard(impl_->lock);
    later.swap(impl_->later);
  }
  for (std::thread &t : later) t.join();
  net::CloseFd(impl_->listenFd);
  impl_->listenFd = -1;
}

// Taking the text and writing it happen under one lock, so releases keep the queue's order. True
// means a text was taken, even if the write failed.
bool Server::ReleaseNext() {
  std::lock_guard<std::mutex> guard(impl_->lock);
  if (impl_->queue.empty()) return false;
  const Impl::Pending next = impl_->queue.front();
  impl_->queue.pop_front();
  impl_->WriteLocked(next.fd, next.text);
  return true;
}

// The lock is free between texts, so replies queued meanwhile go out too.
void Server::ReleaseAll() {
  while (ReleaseNext()) {
  }
}

void Server::ReleaseAfter(int ms) {
  // An earlier release is waited for first; assigning over a thread that was not joined would end
  // the program.
  if (impl_->releaser.joinable()) impl_->releaser.join();
  impl_->releaser = std::thread([this, ms] {
    const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!impl_->stopping && std::chrono::steady_clock::now() < due)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!impl_->stopping) ReleaseAll();
  });
}

int Server::FillNext(int volume) {
  Hostile now;
  {
    std::lock_guard<std::mutex> guard(impl_->lock);
    now = impl_->hostile;
  }
  int fd = -1, lots = 0;
  std::vector<std::string> pushes;
  {
    std::lock_guard<std::mutex> guard(impl_->books);
    // Goes by descriptor number and stops at the first session that fills anything, so one call
    // fills on one connection at most.
    for (const auto &[connection, session] : impl_->sessions) {
      lots = session->Fill(volume, now, &pushes);
      if (lots > 0) {
        fd = connection;
        break;
      }
    }
  }
  impl_->Note("fill " + std::to_string(lots) + " of " + std::to_string(volume));
  // Sent after `books` is released, through Answer, so step mode and the reply delay apply to
  // fills as well.
  for (const std::string &push : pushes) impl_->Answer(fd, push);
  return lots;
}

void Server::SetHostile(const Hostile &hostile) {
  std::lock_guard<std::mutex> guard(impl_->lock);
  impl_->hostile = hostile;
}

// Goes to the open connections at once, past the queue and the delay.
void Server::Push(const std::string &text) {
  std::lock_guard<std::mutex> guard(impl_->lock);
  for (int fd : impl_->open) impl_->WriteLocked(fd, text);
}

size_t Server::Queued() const {
  std::lock_guard<std::mutex> guard(impl_->lock);
  return impl_->queue.size();
}

int Server::OpenConnections() const {
  std::lock_guard<std::mutex> guard(impl_->lock);
  return static_cast<int>(impl_->open.size());
}

// Counts the connections accepted since the start; unlike OpenConnections it does not fall when
// one closes.
int Server::Connections() const {
  std::lock_guard<std::mutex> guard(impl_->lock);
  return impl_->connections;
}

std::vector<std::string> Server::Journal() const {
  std::lock_guard<std::mutex> guard(impl_->lock);
  return impl_->journal;
}

}  // namespace broker
