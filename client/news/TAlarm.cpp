#include "news/TAlarm.h"

#include <cstring>
#include <string>

#include "foundation/UserPath.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Path.h"
#include "platform/win/WinTypes.h"

TAlarm *Alarm = nullptr;
std::function<void(const STKPTR &, const STKREAL &)> TAlarm::CheckQuoteHook;

namespace {

std::string StorePath() { return platform::HostPath(std::string(UserPath) + "ALARM.SET"); }

void ClearFiredState(AlarmData &alert) {
  alert.fired = 0;
  std::memset(alert.fireTime, 0, sizeof alert.fireTime);
}

}  // namespace

TAlarm::TAlarm() { Load(); }

TAlarm::~TAlarm() { Save(); }

bool TAlarm::Load() {
  Alerts.clear();
  unkept_.clear();
  std::string bytes;
  if (!platform::ReadWholeFile(StorePath(), bytes)) {
    // A missing store is an empty one; one that could not be read is never
    // saved over.
    mayWrite_ = GetLastError() == ERROR_FILE_NOT_FOUND;
    return false;
  }
  mayWrite_ = true;
  size_t at = 0;
  for (; at + sizeof(AlarmData) <= bytes.size() && Alerts.size() < static_cast<size_t>(kMaxAlarms);
       at += sizeof(AlarmData)) {
    AlarmData alert;
    std::memcpy(static_cast<void *>(&alert), bytes.data() + at, sizeof alert);
    Alerts.push_back(alert);
  }
  unkept_ = bytes.substr(at);
  return true;
}

bool TAlarm::Save() const {
  if (!UserPath[0] || !mayWrite_) return false;
  std::string bytes(reinterpret_cast<const char *>(Alerts.data()), Alerts.size() * sizeof(AlarmData));
  return platform::WriteFileAtomic(StorePath(), bytes + unkept_);
}

void TAlarm::CheckQuote(const STKPTR &key, const STKREAL &real) {
  if (CheckQuoteHook) CheckQuoteHook(key, real);
}

int TAlarm::AddAlert(const AlarmData &alert) {
  if (Alerts.size() >= static_cast<size_t>(kMaxAlarms)) return -1;
  Alerts.push_back(alert);
  ClearFiredState(Alerts.back());
  return static_cast<int>(Alerts.size()) - 1;
}

void TAlarm::ClearFired() {
  for (AlarmData &alert : Alerts) ClearFiredState(alert);
}
