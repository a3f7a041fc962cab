// The critical-section mutex of the worker threads and its scoped lock. The
// lock's flag lets one code path serve callers that already hold the mutex
// (flag 0: nothing is taken) and callers that do not (flag 1).
#pragma once

#include "platform/win/WinSync.h"

class MyMutex {
 public:
  MyMutex() { InitializeCriticalSection(&section_); }
  virtual ~MyMutex() { DeleteCriticalSection(&section_); }
  MyMutex(const MyMutex &) = delete;
  MyMutex &operator=(const MyMutex &) = delete;

  // The thread that holds it may lock it again.
  void Lock() { EnterCriticalSection(&section_); }
  void Unlock() { LeaveCriticalSection(&section_); }

 private:
  CRITICAL_SECTION section_;
};

class MyLock {
 public:
  MyLock(MyMutex *mutex, int flag) : mutex_(flag ? mutex : nullptr) {
    if (mutex_) mutex_->Lock();
  }
  virtual ~MyLock() {
    if (mutex_) mutex_->Unlock();
  }
  MyLock(const MyLock &) = delete;
  MyLock &operator=(const MyLock &) = delete;

 private:
  MyMutex *mutex_;
};
