// Time stamps of the numbered stages of each record, per channel (0 the
// real-time quotes, 4 the trade events), kept between Start and Stop and
// saved as CSV. GUI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "marketdata/MarketRecords.h"

// Microseconds.
struct Time2 {
  // High resolution: since the machine started; otherwise since 1970.
  static int64_t Now(bool highResolution);
  // "[<days>d ]hh:mm:ss[.mmm]".
  static std::string Format(int64_t micros);
};

class TimeRecorder {
 public:
  struct StageStamp {
    int32_t record;
    int32_t stage;
    const STKINFO *instrument;
    int64_t time;
  };

  static TimeRecorder *Instance();

  void Stamp(int32_t channel, bool newRecord, int32_t stage);
  void SetInstrument(int32_t channel, const STKINFO *instrument);
  void Start();
  void Stop() { recording_ = false; }
  bool IsRecording() const { return recording_; }
  // One "Data_<channel>.csv" per channel in the folder.
  void SaveCsv(const char *folder);

  const std::vector<StageStamp> &Stamps(int32_t channel) { return stamps_[channel]; }

 private:
  TimeRecorder() = default;
  bool recording_ = false;
  std::map<int32_t, int32_t> records_;
  std::map<int32_t, std::vector<StageStamp>> stamps_;
};
