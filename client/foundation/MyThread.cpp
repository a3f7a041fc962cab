/*
 * Runs one worker thread per object and closes its handle once a wait has seen it end.
 */
#include "foundation/MyThread.h"

#include "platform/win/WinHandle.h"
#include "platform/win/WinSync.h"
#include "platform/win/WinThread.h"

bool MyThread::Start() {
  // Set before the thread exists, because Run may test the flag at once.
  running_ = 1;
  // A handle of an earlier run that nobody waited for would leak otherwise.
  if (thread_) CloseHandle(thread_);
  thread_ = CreateThread(nullptr, 0, ThreadProc, this, 0, &threadId_);
  return thread_ != nullptr;
}

void MyThread::Stop() {
  // The exchange lets one Stop call go on to wait; a later one returns at once.
  if (running_.exchange(0) == 0) return;
  Wait();
}

void MyThread::Wait() {
  if (!thread_) return;
  WaitForSingleObject(thread_, INFINITE);
  CloseHandle(thread_);
  thread_ = nullptr;
}

bool MyThread::WaitEnded(DWORD milliseconds) {
  if (!thread_) return true;
  if (WaitForSingleObject(thread_, milliseconds) != WAIT_OBJECT_0) return false;
  CloseHandle(thread_);
  thread_ = nullptr;
  return true;
}

DWORD WINAPI MyThread::ThreadProc(LPVOID self) {
  if (!self) return 2;
  try {
    static_cast<MyThread *>(self)->Run();
  } catch (...) {
    return 1;
  }
  return 0;
}
