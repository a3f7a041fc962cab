/*
 * Runs a speed test over a list of servers and formats each server's line. Start marks every
 * server as running and starts its thread; the results come back as window messages, which the
 * window's owner passes to OnResult. The session keeps a pointer to the caller's vector, so that
 * vector must stay alive and in the same order while results arrive.
 */
#include "netclient/SpeedTestSession.h"

#include <cstdio>
#include <cstring>

#include "netclient/NetMessages.h"
#include "platform/win/WinWindow.h"

namespace {

// The pattern is made first with the width, then filled with the name and
// an empty text or the time, exactly as the forms have always done.
std::string Fill(const char *patternFormat, int width, const char *name, const char *text, int ms, bool timed) {
  // With width 20, "%%s%%%ds" becomes "%s%20s", which then takes the name and the padded text.
  char pattern[64];
  std::snprintf(pattern, sizeof pattern, patternFormat, width);
  char line[128];
  if (timed)
    std::snprintf(line, sizeof line, pattern, name, ms);
  else
    std::snprintf(line, sizeof line, pattern, name, text);
  return line;
}

}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
std::string SpeedLineText(const char *name, int speed, bool loginDialog, size_t listed) {
  // The width is what the name leaves over, in bytes: an 8-byte name in the login form with six
  // servers gives 35 - 2 - 8 = 25. A negative width still makes a valid pattern, since printf
  // reads the minus as left alignment.
  const int width = (loginDialog ? 35 : 26) - (listed >= 6 ? 2 : 0) - static_cast<int>(std::strlen(name));
  if (speed == 0) return name;
  if (speed < 0) return Fill(loginDialog ? "%%s%%%ds  正在测试" : "%%s%%%ds正在测试", width, name, "", 0, false);
  if (speed >= SpeedTestSession::kFailed)
    return Fill(loginDialog ? "%%s%%%ds  测试失败" : "%%s%%%ds测试失败", width, name, "", 0, false);
  const char *word = speed >= 100 ? "较慢" : speed >= 50 ? "一般" : "很快";
  char format[32];
  // This pass only inserts the word, so percent signs meant for the last pass are written four
  // times: "%%%%s" becomes "%%s" here and "%s" in Fill.
  std::snprintf(format, sizeof format, loginDialog ? "%%%%s%%%%%%ddms    %s" : "%%%%s%%%%%%ddms  %s", word);
  return Fill(format, width, name, "", speed, true);
}
#pragma GCC diagnostic pop

void SpeedTestSession::Start(HWND window, std::vector<ServerEntry> &servers, int selected) {
  // Must come before window_ changes, because Stop clears old results from the previous window's
  // queue.
  Stop();
  window_ = window;
  servers_ = &servers;
  // Only a time below 2000 can beat this, so if every server fails the selected one remains the
  // fastest.
  fastest_ = kFailed;
  fastestIndex_ = selected;
  underTest_ = static_cast<int>(servers.size());
  for (ServerEntry &server : servers) server.speed = -1;
  for (size_t i = 0; i < servers.size(); ++i) {
    threads_.push_back(std::make_unique<NetSpeedTestThread>(window, static_cast<int>(i), servers[i]));
    threads_.back()->Start();
  }
}

bool SpeedTestSession::OnResult(int ms, int index) {
  // Results that arrive when nothing is under test, or with an index outside the list, are
  // ignored.
  if (!servers_ || index < 0 || static_cast<size_t>(index) >= servers_->size() || underTest_ <= 0) return false;
  if (ms < 0 || ms >= kFailed) ms = kFailed;
  (*servers_)[static_cast<size_t>(index)].speed = ms;
  --underTest_;
  // Strictly less, so of two equal times the first to arrive keeps its place.
  const bool fastest = ms < fastest_;
  if (fastest) {
    fastest_ = ms;
    fastestIndex_ = index;
  }
  if (underTest_ == 0) Stop();
  return fastest;
}

void SpeedTestSession::Stop() {
  // All threads are stopped before the queue is emptied; a thread still running could post another
  // result after the sweep.
  for (auto &thread : threads_) thread->Stop();
  if (!threads_.empty() && window_) {
    MSG stale;
    while (PeekMessageA(&stale, window_, WM_SPEED_TEST_RESULT, WM_SPEED_TEST_RESULT, PM_REMOVE)) {
    }
  }
  threads_.clear();
  underTest_ = 0;
}
