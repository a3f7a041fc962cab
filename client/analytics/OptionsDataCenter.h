// The option data centre: one OptionsData record per option, filled from
// the option file and kept current by the real-time feed's option figures.
// GUI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <atomic>
#include <map>
#include <vector>

#include "analytics/DataCenter.h"
#include "foundation/PackedDateTime.h"
#include "marketdata/StockKeys.h"
#include "netclient/OptionFigures.h"

#pragma pack(push, 1)
struct OptionsData {
  // The option's terms as the option file gives them.
  int32_t kindCode;              // 0: 110 futures option, 111 stock option, 112 index option
  int32_t callPut;               // 4: negative a call, positive a put, 0 not given
  int32_t strike;                // 8: in the instrument's price scale
  int32_t exerciseRatio;         // 12: units of the underlying an option delivers, 0 not given
  uint8_t terms[32];             // 16
  PackedDateTime expireDate;     // 48
  PackedDateTime exerciseStart;  // 52
  PackedDateTime exerciseEnd;    // 56
  uint8_t expireFromFeed;        // 60: 1 once the feed sent an expiry date
  uint8_t reserved[23];
  int32_t exerciseStyle;         // 84: 0 European, 1 American, 2 Bermudan
  double historicalVolatility;   // 88
  double impliedVolatility;      // 96
  double delta;                  // 104
  double gamma;                  // 112
  double rho;                    // 120
  double theta;                  // 128
  double vega;                   // 136
};
#pragma pack(pop)
static_assert(sizeof(OptionsData) == 144);
static_assert(offsetof(OptionsData, strike) == 8 && offsetof(OptionsData, expireDate) == 48);
static_assert(offsetof(OptionsData, expireFromFeed) == 60 && offsetof(OptionsData, exerciseRatio) == 12);
static_assert(offsetof(OptionsData, exerciseStyle) == 84);
static_assert(offsetof(OptionsData, historicalVolatility) == 88);
static_assert(offsetof(OptionsData, vega) == 136);

class OptionsDataCenter : public CommonDataCenter, public OptionFiguresSink {
 public:
  ~OptionsDataCenter() override;
  // The centre of data-centre code 1.
  static OptionsDataCenter *Get();
  // Moves on whenever an option's underlying is set and when a centre goes:
  // what a cache of the underlyings is compared with.
  static uint32_t UnderlyingsGeneration();

  // Reads the markets' option files afresh (OptionFile.h); with a window,
  // posts WM_LOGIN_DATA_INIT (1) to it.
  void Load(HWND window) override;
  // Enters or replaces the record of an option (the option file's load).
  void SetOptionsData(const STKPTR &key, const OptionsData &data);
  // Null when the option is unknown.
  OptionsData *FindOptionsData(const STKPTR &key);
  // Copies `length` bytes into the option's record at `position`; nothing
  // when the option is unknown or the bytes would not lie inside the record.
  void SetOptionsDataBytes(const STKPTR &key, const void *bytes, int position, int length) override;
  // The expiry date and, by the option's exercise style, its exercise
  // window: European start and end on the expiry, American from 0 to the
  // expiry, Bermudan only the end. Nothing when the option is unknown.
  void SetExpireDate(const STKPTR &key, PackedDateTime date) override;
  // The underlying of an option, as its terms name it; null when unknown.
  STKINFO *GetUnderlyingRecord(const STKPTR &option);
  void SetUnderlying(const STKPTR &option, const STKPTR &underlying);
  // The options whose underlying is the instrument (unsorted).
  std::vector<STKPTR> GetOptionsOfUnderlying(const STKPTR &underlying) const;
  bool HasOptions(const STKPTR &underlying) const;

 private:
  // Market position and instrument index: the class is no part of the key.
  static uint32_t Slot(const STKPTR &key) { return key.market | static_cast<uint32_t>(key.index) << 16; }

  std::map<uint32_t, OptionsData> options_;
  std::map<uint32_t, uint32_t> underlyings_;
  static std::atomic<uint32_t> underlyingsGeneration_;
};
