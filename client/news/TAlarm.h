// The alert engine: at most 100 alerts of "%sALARM.SET" in the user folder,
// loaded by the constructor and saved by the destructor; quotes are tested
// against an instrument's alerts. GUI thread only. The store is written back
// whole: what it holds past the first 100 records stays as it was, and a
// store that could not be read is never saved over.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "marketdata/MarketRecords.h"
#include "marketdata/StockKeys.h"

#pragma pack(push, 1)
struct AlarmData {
  STKPTR key;
  uint32_t fired;           // 4
  uint32_t thresholds[5];   // 8: all bits set = not set
  char sound[260];          // 28
  uint8_t fireTime[16];     // 288
  AlarmData() : key(uint32_t{0}), fired(0), thresholds{}, sound{}, fireTime{} {}
};
#pragma pack(pop)
static_assert(sizeof(AlarmData) == 304);

constexpr int kMaxAlarms = 100;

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
  void CheckQuote(const STKPTR &key, const STKREAL &real);
  // The new alert's index, -1 when 100 exist; its fired state cleared.
  int AddAlert(const AlarmData &alert);
  // The day roll: every alert may fire again.
  void ClearFired();
  void OnTimer() {}

  std::vector<AlarmData> Alerts;
  // Sees every tested quote (the engine's own rules come with its part).
  static std::function<void(const STKPTR &, const STKREAL &)> CheckQuoteHook;

 private:
  bool mayWrite_ = false;  // the store was read, or was not there
  std::string unkept_;     // the bytes after the records taken in, written back as read
};

// The one engine, null when it was not created.
extern TAlarm *Alarm;
