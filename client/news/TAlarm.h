// The alert engine: at most 100 alerts of "%sALARM.SET" in the user folder,
// loaded by the constructor and saved by the destructor; every quote of the
// fan-out is tested against its instrument's alerts only (an index by
// instrument), and an alert fires once until the day roll. GUI thread only.
// The store is written back whole: what it holds past the first 100 records
// stays as it was, and a store that could not be read is never saved over.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "marketdata/MarketRecords.h"
#include "marketdata/StockKeys.h"

// The five thresholds of an alert, in the units of the real-time record.
enum AlarmThreshold {
  kAlarmPriceAbove,  // last price at or above, in the instrument's price units
  kAlarmPriceBelow,  // last price at or below
  kAlarmRiseAbove,   // rise from the reference price at or above, in 1/100 %
  kAlarmFallAbove,   // fall from the reference price at or above, in 1/100 %
  kAlarmVolumeAbove, // the day's volume at or above, in the market's volume unit
  kAlarmThresholds
};
constexpr uint32_t kAlarmUnset = 0xFFFFFFFFu;

#pragma pack(push, 1)
struct AlarmData {
  STKPTR key;
  uint32_t fired;           // 4: one bit per threshold that fired, 0 until it fires
  uint32_t thresholds[5];   // 8: all bits set = not set
  char sound[260];          // 28: a WAV file played when it fires, empty for none
  uint8_t fireTime[16];     // 288: the local SYSTEMTIME it fired at
  AlarmData() : key(uint32_t{0}), fired(0), thresholds{}, sound{}, fireTime{} {}
};
#pragma pack(pop)
static_assert(sizeof(AlarmData) == 304);

constexpr int kMaxAlarms = 100;

// The bits of AlarmData::fired that the quote meets (0 for none), given the
// instrument's name-table entry (its volume unit and whether it is a future,
// whose reference is the previous settlement).
uint32_t AlarmHits(const AlarmData &alert, const STKINFO *entry, const STKREAL &real);

class TAlarm {
 public:
  TAlarm();
  ~TAlarm();
  TAlarm(const TAlarm &) = delete;
  TAlarm &operator=(const TAlarm &) = delete;

  // False, writing nothing, when the store the engine loaded could not be read.
  bool Save() const;
  // False when the store is missing or unreadable; the alerts are empty.
  bool Load();
  // Fires the instrument's alerts that have not fired and that the quote
  // meets: the fired bits and time set, the sound played on the sound
  // thread, 2530 (alert index, 0) posted to the main window.
  void CheckQuote(const STKPTR &key, const STKREAL &real);
  // The new alert's index, -1 when 100 exist; its fired state cleared.
  int AddAlert(const AlarmData &alert);
  // An edited alert in place of alert i, its fired state cleared; false
  // when there is no alert i.
  bool ReplaceAlert(int i, const AlarmData &alert);
  bool RemoveAlert(int i);
  // The day roll: every alert may fire again.
  void ClearFired();
  void OnTimer() {}

  std::vector<AlarmData> Alerts;
  // Sees every tested quote.
  static std::function<void(const STKPTR &, const STKREAL &)> CheckQuoteHook;
  // Plays a fired alert's sound; the program's plays it on the platform's
  // sound thread.
  std::function<void(const char *path)> PlaySound;

 private:
  void Reindex();
  // Alert positions by instrument (market and index); rebuilt whenever
  // the list's size is not the one indexed.
  std::unordered_map<uint32_t, std::vector<uint16_t>> byInstrument_;
  size_t indexed_ = 0;
  bool mayWrite_ = false;  // the store was read, or was not there
  std::string unkept_;     // the bytes after the records taken in, written back as read
};

// The one engine, null when it was not created.
extern TAlarm *Alarm;
