/*
 * Keeps the alert list, tests quotes against it and stores it as raw records. Load fills Alerts
 * and keeps any bytes it did not take in, and Save writes both back in that order. CheckQuote
 * finds an instrument's alerts through an index of list positions, asks AlarmHits which thresholds
 * are met, then marks the alert, plays its sound and posts a message to the main window. The index
 * holds positions, so each method that changes the list ends with Reindex.
 */
#include "news/TAlarm.h"

#include <cmath>
#include <cstring>
#include <string>

#include "foundation/UserPath.h"
#include "marketdata/ContractExpiry.h"
#include "marketdata/StockLookup.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Path.h"
#include "platform/win/WinWindow.h"
#include "platform/win/WinSound.h"
#include "platform/win/WinTime.h"
#include "platform/win/WinTypes.h"
#include "views/FrameMessages.h"
#include "views/ViewFrame.h"

TAlarm *Alarm = nullptr;
std::function<void(const STKPTR &, const STKREAL &)> TAlarm::CheckQuoteHook;

namespace {

std::string StorePath() { return platform::HostPath(std::string(UserPath) + "ALARM.SET"); }

void ClearFiredState(AlarmData &alert) {
  alert.fired = 0;
  std::memset(alert.fireTime, 0, sizeof alert.fireTime);
}

// The market takes the low bits and the index the upper 16: market 1 with index 5 gives 5 * 65536
// + 1 = 327681.
uint32_t InstrumentSlot(const STKPTR &key) { return static_cast<uint32_t>(key.market) | uint32_t{key.index} << 16; }

bool Set(uint32_t threshold) { return threshold != kAlarmUnset; }

uint32_t DateOf(const SYSTEMTIME &t) { return (uint32_t{t.wYear} * 100 + t.wMonth) * 100 + t.wDay; }

// Fired on a day before `today`: a store read after the day roll was missed
// (the program was not running at midnight) still holds yesterday's fires.
bool FiredBefore(const AlarmData &alert, uint32_t today) {
  SYSTEMTIME at;
  std::memcpy(&at, alert.fireTime, sizeof at);
  // Strictly earlier, so an alert whose stored date lies after today, as when the clock was set
  // back, stays fired.
  return DateOf(at) < today;
}

}  // namespace

uint32_t AlarmHits(const AlarmData &alert, const STKINFO *entry, const STKREAL &real) {
  uint32_t hits = 0;
  const uint32_t *t = alert.thresholds;
  // A price of 0 is no trade yet.
  if (real.last > 0) {
    // Widened to 64 bits so that the unsigned thresholds compare correctly and the products below
    // do not overflow.
    const int64_t last = real.last;
    if (Set(t[kAlarmPriceAbove]) && last >= int64_t{t[kAlarmPriceAbove]}) hits |= 1u << kAlarmPriceAbove;
    if (Set(t[kAlarmPriceBelow]) && last <= int64_t{t[kAlarmPriceBelow]}) hits |= 1u << kAlarmPriceBelow;
    const int64_t reference = entry ? GetReferencePrice(entry, real) : 0;
    if (reference > 0) {
      // In 1/100 % of the reference, compared in whole numbers.
      const int64_t change = (last - reference) * 10000;
      // Multiplying the threshold by the reference avoids a division and its rounding. With
      // reference 1000, last 1052 and a threshold of 500 (5 %), 52 * 10000 = 520000 reaches 500 *
      // 1000 = 500000. A fall uses the same test with the sign turned.
      if (Set(t[kAlarmRiseAbove]) && change >= int64_t{t[kAlarmRiseAbove]} * reference)
        hits |= 1u << kAlarmRiseAbove;
      if (Set(t[kAlarmFallAbove]) && -change >= int64_t{t[kAlarmFallAbove]} * reference)
        hits |= 1u << kAlarmFallAbove;
    }
  }
  // Outside the price test, so volume can hit without a last price. With a multiplier of 100, a
  // volume of 250000 counts as 2500; a missing entry or a zero multiplier counts as 1.
  if (Set(t[kAlarmVolumeAbove]) && std::isfinite(real.volume)) {
    const double unit = entry && entry->volumeMultiplier ? entry->volumeMultiplier : 1;
    if (real.volume / unit >= static_cast<double>(t[kAlarmVolumeAbove])) hits |= 1u << kAlarmVolumeAbove;
  }
  return hits;
}

// SND_ASYNC returns without waiting for the sound to end, and SND_NODEFAULT keeps silence when the
// file is not found.
TAlarm::TAlarm() : PlaySound([](const char *path) { PlaySoundA(path, nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT); }) {
  Load();
}

TAlarm::~TAlarm() { Save(); }

bool TAlarm::Load() {
  Alerts.clear();
  unkept_.clear();
  std::string bytes;
  if (!platform::ReadWholeFile(StorePath(), bytes)) {
    // A missing store is an empty one; one that could not be read is never
    // saved over.
    mayWrite_ = GetLastError() == ERROR_FILE_NOT_FOUND;
    Reindex();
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
  // Holds whole records past the limit as well as a cut-off last one. For 101 records of 304
  // bytes, reading stops at 30400 and the last 304 bytes are kept.
  unkept_ = bytes.substr(at);
  Reindex();
  return true;
}

bool TAlarm::Save() const {
  if (!UserPath[0] || !mayWrite_) return false;
  std::string bytes(reinterpret_cast<const char *>(Alerts.data()), Alerts.size() * sizeof(AlarmData));
  return platform::WriteFileAtomic(StorePath(), bytes + unkept_);
}

// Needed after a replacement too: the size test in CheckQuote cannot see that an alert moved to
// another instrument. Positions stay below 100, so 16 bits hold them.
void TAlarm::Reindex() {
  byInstrument_.clear();
  for (size_t i = 0; i < Alerts.size(); ++i)
    byInstrument_[InstrumentSlot(Alerts[i].key)].push_back(static_cast<uint16_t>(i));
  indexed_ = Alerts.size();
}

void TAlarm::CheckQuote(const STKPTR &key, const STKREAL &real) {
  if (CheckQuoteHook) CheckQuoteHook(key, real);
  if (Alerts.empty()) return;
  if (indexed_ != Alerts.size()) Reindex();
  const auto found = byInstrument_.find(InstrumentSlot(key));
  if (found == byInstrument_.end()) return;
  const STKINFO *entry = GetStockInfo(key);
  SYSTEMTIME now{};
  GetLocalTime(&now);
  // The loop holds references into the index and the list, so PlaySound must not add, remove or
  // replace alerts.
  for (const uint16_t i : found->second) {
    if (i >= Alerts.size()) continue;
    AlarmData &alert = Alerts[i];
    if (InstrumentSlot(alert.key) != InstrumentSlot(key)) continue;
    // Yesterday's fire is cleared here, before the fired test, so the current quote can already
    // fire the alert again.
    if (alert.fired && FiredBefore(alert, DateOf(now))) ClearFiredState(alert);
    if (alert.fired) continue;
    const uint32_t hits = AlarmHits(alert, entry, real);
    if (!hits) continue;
    // Records all thresholds this quote meets; one met later is not added, since a fired alert is
    // skipped.
    alert.fired = hits;
    static_assert(sizeof now == sizeof alert.fireTime);
    std::memcpy(alert.fireTime, &now, sizeof now);
    // The path as stored: it may fill its field without an end.
    const std::string sound(alert.sound, strnlen(alert.sound, sizeof alert.sound));
    if (!sound.empty() && PlaySound) PlaySound(sound.c_str());
    if (CViewFrame *frame = ViewFrame()) PostMessageA(frame->FrameWindow(), WM_ALARM_TRIGGERED, i, 0);
  }
}

int TAlarm::AddAlert(const AlarmData &alert) {
  if (Alerts.size() >= static_cast<size_t>(kMaxAlarms)) return -1;
  Alerts.push_back(alert);
  // The caller's record may carry an old fired state, which would keep the new alert from firing.
  ClearFiredState(Alerts.back());
  Reindex();
  return static_cast<int>(Alerts.size()) - 1;
}

bool TAlarm::ReplaceAlert(int i, const AlarmData &alert) {
  if (i < 0 || static_cast<size_t>(i) >= Alerts.size()) return false;
  Alerts[static_cast<size_t>(i)] = alert;
  ClearFiredState(Alerts[static_cast<size_t>(i)]);
  Reindex();
  return true;
}

bool TAlarm::RemoveAlert(int i) {
  if (i < 0 || static_cast<size_t>(i) >= Alerts.size()) return false;
  Alerts.erase(Alerts.begin() + i);
  Reindex();
  return true;
}

void TAlarm::ClearFired() {
  for (AlarmData &alert : Alerts) ClearFiredState(alert);
}
