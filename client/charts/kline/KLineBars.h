// The K-line chart's bar cache, its time axis and the instrument's ex-rights
// records: the cache is the copy of the chart's bar agent, adjusted for
// ex-rights; the axis is the union of the bar times of the shown instrument
// and of its overlays (in arbitrage mode the shown instrument's only). A bar
// position of the chart is an index into the axis.
//
// A forming bar costs the same at any length of history: each load copies,
// adjusts and merges only from the lowest record an agent changed, and takes
// everything again after a reload, older history, a dropped oldest record,
// new ex-rights records or another ex-rights mode.
//
// Weeks, months, quarters and N days are adjusted before they are grouped:
// with ex-rights records and a mode, the cache groups the adjusted bars of
// the instrument's day agent, so that a group holding an ex-rights date
// keeps no price of the other basis.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "charts/kline/ExRights.h"
#include "charts/kline/KLineZoom.h"
#include "marketdata/StockKeys.h"
#include "platform/win/WinTypes.h"

struct KLINEDATA;
class KLineSeriesSource;

// What a load asks of the chart that holds the cache.
class KLineBarsHost {
 public:
  virtual ~KLineBarsHost() = default;
  // The first shown bar and the cursor bar follow the newest bar again.
  virtual void ResetBarPositions() = 0;
  // Each of them at or past `timeCount` follows the newest bar again.
  virtual void ForgetBarPositionsFrom(uint32_t timeCount) = 0;
  // The drawn lines and the reference lines again.
  virtual void ReloadLines() = 0;
};

// What the positions shown depend on, as the chart has them.
struct KLineViewport {
  int32_t plotWidth = 0;
  int32_t axisWidth = 0;
  bool noPriceAxis = false;  // the view's UI flag 0x20
  int32_t zoomLevel = kDefaultZoomLevel;
  int32_t firstBar = -1;  // -1: follow the newest bar
};

enum KLineExRightsMode : int { kExRightsNone = 0, kExRightsForward = 1, kExRightsBackward = 2 };

// The ascending keys' insertion point of `key` (unsigned order): the first
// entry not below it; `count` when all are below, 0 when there are none.
uint32_t LowerBoundTime(const uint32_t *keys, uint32_t count, uint32_t key);

// Only stocks (class code 20 of a market of kind 0) have ex-rights records.
bool InstrumentHasExRights(const STKPTR &key);

class KLineBars {
 public:
  // A null source reads the data agents.
  explicit KLineBars(KLineSeriesSource *source = nullptr);
  ~KLineBars();
  KLineBars(const KLineBars &) = delete;
  KLineBars &operator=(const KLineBars &) = delete;

  void SetHost(KLineBarsHost *host) { host_ = host; }
  // Owner of the out-of-memory box of the axis; requester of the ex-rights
  // file.
  void SetOwnerWindow(HWND owner) { owner_ = owner; }
  void SetRequester(void *requester) { requester_ = requester; }
  void SetInstrument(const STKPTR &key) {
    if (static_cast<uint32_t>(key) == static_cast<uint32_t>(key_)) return;
    key_ = key;
    Invalidate();
  }
  // The chart's bar agent (-1 none) and its period code (1-14).
  void SetBarSlot(int slot);
  void SetPeriodCode(int code) { periodCode_ = code; }
  // The N of the any-day period, for grouping the day bars.
  void SetPeriodN(int n) { periodN_ = n > 0 ? n : 1; }
  // The instrument's day-bar agent (-1 none), which the grouped periods
  // are built from while adjusting.
  void SetDaySlot(int slot);
  // Loads take the day agent's bars and group them.
  bool GroupsDays() const;
  // The overlays' agents in list order; in arbitrage mode the one slot is
  // the leg's, whose times stay off the axis.
  void SetOverlays(const std::vector<int> &slots, bool arbitrage);

  // Refills the cache and the axis. historyMode 0 asks for older bars of
  // overlays that start later than the cache, 1 of every series, 2 of none.
  // False only when the cache cannot be had.
  bool LoadBars(bool lines, bool resetView, int historyMode);
  // The whole axis again; false when memory runs out (the axis is then empty).
  bool BuildTimeAxis();
  uint32_t FirstVisibleBar(const KLineViewport &view) const;
  uint32_t VisibleBarCount(const KLineViewport &view) const;

  // The instrument's ex-rights records: false for an instrument that has
  // none by its market and class (or no name-table entry).
  bool LoadWeights();
  // The whole cache, in place.
  void AdjustForward();
  void AdjustBackward();
  bool HasExRightsBetween(PackedDateTime from, PackedDateTime to) const;
  bool FormatExRights(char *buffer, size_t size, PackedDateTime from, PackedDateTime to) const;

  int ExRightsMode() const { return exRightsMode_; }
  // The switch of the ex-rights menu: true when the mode changed, and the
  // next load takes the whole series again.
  bool SetExRightsMode(int mode);
  // The next load copies everything.
  void Invalidate();
  // Cache, axis and records given back (the chart's close).
  void Free();

  // The lowest record of an overlay's series that changed since this was
  // last asked for that overlay (0: all, as for one never seen), so that
  // its indicator runs again from there; the note starts afresh.
  uint32_t OverlayChangedFrom(int slot);
  // The first bar the last load copied (0 after a whole copy).
  uint32_t LastCopyFrom() const { return lastCopyFrom_; }
  const KLINEDATA *bars() const { return bars_; }
  uint32_t barCount() const { return barCount_; }
  const uint32_t *timeAxis() const { return timeAxis_; }
  uint32_t timeCount() const { return timeCount_; }
  const WEIGHTREC *weights() const { return weights_; }
  uint32_t weightCount() const { return weightCount_; }

 private:
  struct Overlay {
    int slot = -1;
    uint32_t revision = 0;
    uint32_t count = 0;  // at the last merge
    // The lowest record changed since the overlay's indicator last asked.
    uint32_t changedFrom = 0;
  };
  void NoteOverlayChange(Overlay &o, int changed);

  bool EnsureCache(uint32_t count);
  // The adjusted day bars grouped into the cache from the group that holds
  // the first changed day; the index of the first bar written.
  uint32_t GroupDays(const KLINEDATA *records, uint32_t count, int changed, bool copyAll);
  // The cache from the agent; the index of the first bar copied.
  uint32_t CopyBars();
  void Adjust(uint32_t from);
  void ApplyHistoryRule(const Overlay &overlay, int historyMode);
  // The axis after a load that copied from `mainFrom`: merged from the
  // earliest change, or built whole.
  bool UpdateTimeAxis(uint32_t mainFrom, uint32_t oldBarCount);
  bool GrowAxis(uint32_t needed);
  // Inserts t unless the axis holds it.
  bool MergeTime(uint32_t t);
  bool FailAxis();
  void SyncOverlayRevisions();
  ExRightsPriceFormat PriceFormat() const;

  KLineSeriesSource *source_;
  KLineBarsHost *host_ = nullptr;
  HWND owner_ = nullptr;
  void *requester_ = nullptr;
  STKPTR key_{0, 255, 0};
  int barSlot_ = -1;
  uint32_t barRevision_ = 0;
  int periodCode_ = 8;
  int periodN_ = 1;
  int daySlot_ = -1;
  uint32_t dayRevision_ = 0;
  bool grouping_ = false;  // the last load grouped the day bars
  std::vector<KLINEDATA> days_;  // the day agent's bars, adjusted
  uint32_t dayCount_ = 0;
  std::vector<Overlay> overlays_;
  bool arbitrage_ = false;
  int exRightsMode_ = kExRightsNone;
  bool copyAll_ = true;   // the next load copies the whole series
  bool axisWhole_ = true;  // the next load builds the whole axis

  KLINEDATA *bars_ = nullptr;
  uint32_t barCount_ = 0;
  uint32_t lastCopyFrom_ = 0;
  uint32_t *timeAxis_ = nullptr;
  uint32_t timeCount_ = 0;
  WEIGHTREC *weights_ = nullptr;
  uint32_t weightCount_ = 0;
};
