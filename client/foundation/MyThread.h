// The base of the worker threads. A derived class supplies Run; Start runs it
// on a new thread and Stop waits for it to return (it does not interrupt it).
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/win/WinTypes.h"

class MyThread {
 public:
  MyThread() = default;
  // Does nothing to the thread: owners Stop it before deleting the object.
  virtual ~MyThread() = default;
  MyThread(const MyThread &) = delete;
  MyThread &operator=(const MyThread &) = delete;

  // True when a thread was made. The running flag is set first and stays set
  // when the thread cannot be made.
  virtual bool Start();
  // When running: clears the flag, then waits for the thread to end.
  virtual void Stop();
  virtual void Run() = 0;

  // Waits for the thread to end and closes its handle.
  void Wait();
  // Waits at most `milliseconds`; true (the handle closed) when the thread
  // has ended or none was made.
  bool WaitEnded(DWORD milliseconds);
  // Clears the running flag, then runs `unblock` every 20 ms until the
  // thread has ended: what Run blocks on after one pass (a socket it made
  // just then) is released by the next.
  template <class Unblock>
  void StopUnblocking(Unblock unblock) {
    running_.store(0);
    do unblock();
    while (!WaitEnded(20));
  }

  // The thread's entry: 2 for a null argument, else 0 when Run returns and 1
  // when it ends with an exception.
  static DWORD WINAPI ThreadProc(LPVOID self);

 protected:
  // Read by Run on its own thread to stop early once Stop was called.
  std::atomic<int32_t> running_{0};
  HANDLE thread_ = nullptr;
  DWORD threadId_ = 0;
};
