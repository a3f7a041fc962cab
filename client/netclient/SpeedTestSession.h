// What both speed-test forms keep while they test: one thread per listed
// server, the number still under test, the fastest time so far and its
// server, and the text of each server's line.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "netclient/NetSpeedTestThread.h"
#include "netclient/ServerList.h"

// The line of a server: its name, then the state of its test. `loginDialog`
// picks the stand-alone test form's widths and spacing over the network
// dialog's; `listed` is the number of servers in the list.
std::string SpeedLineText(const char *name, int speed, bool loginDialog, size_t listed);

class SpeedTestSession {
 public:
  static constexpr int kFailed = 2000;

  ~SpeedTestSession() { Stop(); }
  // Starts a thread for every server (all at once) that reports to `window`;
  // every speed becomes -1 and the fastest is `selected` at 2000.
  void Start(HWND window, std::vector<ServerEntry> &servers, int selected);
  // A result of WM_SPEED_TEST_RESULT: stores the speed (2000 when failed or
  // 2000 or more). True when this server became the fastest. The test stops
  // itself after the last result.
  bool OnResult(int ms, int index);
  // Stops and deletes every thread; nothing is under test afterwards. A
  // result a thread posted before it stopped is taken from the queue, so
  // that it cannot count in the next test.
  void Stop();

  bool Testing() const { return underTest_ > 0; }
  int Fastest() const { return fastestIndex_; }
  int FastestTime() const { return fastest_; }

 private:
  HWND window_ = nullptr;
  std::vector<ServerEntry> *servers_ = nullptr;
  std::vector<std::unique_ptr<NetSpeedTestThread>> threads_;
  int underTest_ = 0;
  int fastest_ = kFailed;
  int fastestIndex_ = -1;
};
