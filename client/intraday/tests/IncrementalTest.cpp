// A trend fed only the changed tail of its agents' series must end where a
// trend fed everything afresh ends, after any sequence of changes.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "IntradayFixture.h"
#include "intraday/MultiTrend.h"

using namespace intraday_test;

namespace {

// Drives two trends side by side through random changes and demands exactly equal results.
// FakeAgent alters its records and returns the lowest index touched; the long-lived trend gets
// that index with the series, while a new trend is built from the same records without it. Both
// are laid out by the same view, so they share its average mode, and are then compared day by day.
// The comparisons use plain equality with no tolerance, because both trends should do the same
// arithmetic on the same input.
bool SamePoint(const MinutePoint &a, const MinutePoint &b) {
  return a.x == b.x && a.y == b.y && a.value == b.value && a.hour == b.hour && a.minute == b.minute &&
         a.rawPrice == b.rawPrice && a.volume == b.volume && a.openInterest == b.openInterest && a.amount == b.amount;
}

bool SameLine(const GridLine &a, const GridLine &b) {
  return a.x1 == b.x1 && a.x2 == b.x2 && a.y1 == b.y1 && a.value == b.value && a.percent == b.percent &&
         a.oiValue == b.oiValue && a.kind == b.kind && a.visible == b.visible;
}

// The first index where the two differ, -1 when none.
template <class T, class Same>
int FirstDifference(const T *a, const T *b, int count, Same same) {
  // Returning the index instead of a bool lets the ASSERT_EQ against -1 print where the two series
  // first part.
  for (int k = 0; k < count; ++k)
    if (!same(a[k], b[k])) return k;
  return -1;
}

// A series may be absent, but then it must be absent from both. A failed ASSERT leaves only this
// helper, so the caller has to ask for the failure itself.
void ExpectSamePoints(const MinutePoint *a, const MinutePoint *b, int count, const char *what) {
  ASSERT_EQ(a == nullptr, b == nullptr) << what;
  if (a) {
    ASSERT_EQ(FirstDifference(a, b, count, SamePoint), -1) << what;
  }
}

void ExpectSameGrid(const GridLine *a, const GridLine *b, int count) {
  ASSERT_EQ(FirstDifference(a, b, count, SameLine), -1);
}

void ExpectSameDay(const _TickData &a, const _TickData &b) {
  // Comes first because the one count n then bounds the walk through both days' arrays; a shorter
  // second day would be read past its end.
  ASSERT_EQ(a.MinuteCount(), b.MinuteCount());
  const int n = a.MinuteCount();
  auto sameMinute = [](const TRENDDATA &x, const TRENDDATA &y) {
    return x.price == y.price && x.volume == y.volume && x.amount == y.amount && x.openInterest == y.openInterest;
  };
  ASSERT_EQ(FirstDifference(a.Minutes(), b.Minutes(), n, sameMinute), -1);
  ASSERT_EQ(a.maxPrice, b.maxPrice);
  ASSERT_EQ(a.minPrice, b.minPrice);
  ASSERT_EQ(a.refPrice, b.refPrice);
  ASSERT_EQ(a.maxVolume, b.maxVolume);
  ASSERT_EQ(a.maxOpenInterest, b.maxOpenInterest);
  ASSERT_EQ(a.splitY, b.splitY);
  ASSERT_EQ(a.PriceGridCount(), b.PriceGridCount());
  ASSERT_EQ(a.VolumeGridCount(), b.VolumeGridCount());
  ExpectSameGrid(a.PriceGrid(), b.PriceGrid(), a.PriceGridCount());
  ExpectSameGrid(a.VolumeGrid(), b.VolumeGrid(), a.VolumeGridCount());
  ASSERT_EQ(a.TimeLineCount(), b.TimeLineCount());
  for (int k = 0; k < a.TimeLineCount(); ++k) {
    ASSERT_EQ(a.TimeLines()[k].x1, b.TimeLines()[k].x1);
    ASSERT_EQ(a.TimeLines()[k].visible, b.TimeLines()[k].visible);
    ASSERT_EQ(a.TimeLabels()[k].visible, b.TimeLabels()[k].visible);
  }
  ExpectSamePoints(a.PricePoints(), b.PricePoints(), n, "price");
  ExpectSamePoints(a.AvgPoints(), b.AvgPoints(), n, "average");
  // The bars hold one point more than there are minutes, hence n + 1.
  ExpectSamePoints(a.AdBars(), b.AdBars(), n + 1, "bars");
  ExpectSamePoints(a.VolumePoints(), b.VolumePoints(), n, "volume");
  ExpectSamePoints(a.OiPoints(), b.OiPoints(), n, "interest");
  for (int s = 0; s < kDayOverlays; ++s)
    ExpectSamePoints(a.OverlayPoints(s), b.OverlayPoints(s), a.OverlayMinuteCount(s), "overlay");
}

// A minute-trend agent's series as the real-time merge changes it: running
// totals, the last minute rewritten, new minutes, now and then an earlier
// change or a reload.
struct FakeAgent {
  // Must never become empty: Change picks an index below the size, and Pick(0) would divide by
  // zero. The constructor therefore needs at least one minute, and a reload keeps at least one.
  std::vector<TRENDDATA> records;
  // Shared by the agents of a scenario, so an added or removed draw shifts the changes that follow
  // in all of them.
  std::mt19937 &random;
  // The running price that new minutes go on from. Neither a reload nor the correction of an
  // earlier minute sets it back.
  int32_t price;
  int limit;

  FakeAgent(std::mt19937 &r, int32_t start, int minutes, int dayLength)
      : random(r), price(start), limit(dayLength) {
    for (int i = 0; i < minutes; ++i) Append();
  }
  // Gives 0 to n - 1. Plain modulo on the generator's output keeps a run the same across standard
  // libraries, which their distribution classes do not promise.
  int Pick(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }
  void Append() {
    const double volume = records.empty() ? 0 : records.back().volume;
    const double amount = records.empty() ? 0 : records.back().amount;
    // Moves the price by -10 to 10.
    price += Pick(21) - 10;
    const double traded = Pick(50);
    TRENDDATA r = Minute(price, volume + traded, amount + traded * price, Pick(4) == 0 ? 0 : 1000 + Pick(30));
    r.count0 = static_cast<int16_t>(Pick(500));
    r.count1 = static_cast<int16_t>(Pick(500));
    // Negative draws wrap in the unsigned field: -1 is stored as 4294967295.
    r.count2 = static_cast<uint32_t>(Pick(400) - 200);
    r.average = price - 3;
    records.push_back(r);
  }
  // One change; gives the lowest record changed, -1 for a reload.
  int Change() {
    const int n = static_cast<int>(records.size());
    // Of 20 draws, one reloads, one corrects an earlier minute, five add minutes and thirteen
    // rewrite the last one.
    switch (Pick(20)) {
      case 0: {  // reload, maybe shorter
        const int keep = 1 + Pick(n);
        records.resize(static_cast<size_t>(keep));
        return -1;
      }
      case 1: {  // an earlier minute corrected
        const int k = Pick(n);
        records[static_cast<size_t>(k)].price += Pick(5) - 2;
        records[static_cast<size_t>(k)].openInterest = Pick(3) == 0 ? 0 : 1000 + Pick(30);
        return k;
      }
      case 2:
      case 3:
      case 4:
      case 5:
      case 6: {  // new minutes
        const int from = n;
        // At the day's limit nothing is added and the returned index equals the count, so the
        // trend is also fed an empty tail.
        for (int i = 1 + Pick(3); i > 0 && static_cast<int>(records.size()) < limit; --i) Append();
        return from;
      }
      default: {  // the last minute again, as the merge may rewrite the one before it
        TRENDDATA &r = records.back();
        price += Pick(9) - 4;
        r.price = price;
        r.volume += Pick(20);
        r.amount += 10.0 * price;
        r.openInterest = Pick(5) == 0 ? 0 : 1000 + Pick(30);
        r.count2 = static_cast<uint32_t>(Pick(400) - 200);
        // Names the minute before the last although only the last was altered. The index is a
        // lower bound, so starting too early is allowed; a single record gives 0.
        return n >= 2 ? n - 2 : 0;
      }
    }
  }
  int Count() const { return static_cast<int>(records.size()); }
};

struct Scenario {
  const char *name;
  STKPTR key;
  // Caps today's series and is also the length of each recalled day.
  int dayLength;
  // Days added ahead of today, so 9 makes ten in all.
  int historyDays;
  bool overlay;
  bool absolute = false;
};

class IncrementalTest : public IntradayTest {};

TEST_F(IncrementalTest, TailIntakeEndsWhereAFreshIntakeEnds) {
  const Scenario scenarios[] = {
      {"stock", Key(0, 0), 241, 0, false},
      {"night session", Key(2, 0), 571, 0, false},
      {"ten days", Key(0, 0), 241, 9, false},
      {"overlays", Key(1, 0), 271, 0, true},
      {"absolute overlays", Key(1, 0), 271, 0, true, true},
  };
  for (const Scenario &sc : scenarios) {
    SCOPED_TRACE(sc.name);
    // Seeded afresh for each scenario, so a failing step can be repeated and does not depend on
    // the scenarios before it.
    std::mt19937 random(20100310);
    // A global, so it is set for every scenario and not just for the absolute one.
    OverlayAxisAbsolute = sc.absolute;
    StandInView view;
    const VIEW_ATTR_15 attr = Attr(sc.key);
    const int32_t start = sc.key.market == 2 ? 3000 : 30000;
    SetTraded(sc.key, start);
    SetTraded(Key(0, 1), 10000);
    FakeAgent agent(random, start, 20, sc.dayLength), basis(random, 10000, 20, 241), london(random, 700, 30, 361);
    SetTraded(Key(3, 0), 700);
    std::vector<TRENDDATA> recalled = Cumulative(Flat(sc.dayLength, start));

    CMultiTrend live(&view);
    for (int d = 0; d < sc.historyDays; ++d) live.AddHistoryDay(recalled.data(), sc.dayLength, attr);
    live.SetTodayMinutes(agent.records.data(), agent.Count(), attr);
    if (sc.overlay) {
      live.SetOverlayMinutes(basis.records.data(), basis.Count(), Key(0, 1), 0);
      live.SetOverlayMinutes(london.records.data(), london.Count(), Key(3, 0), 1);
    }
    // Laid out once before the loop, so that the very first tail already meets results computed
    // from the full series.
    ASSERT_TRUE(view.Layout(live, attr));

    for (int step = 0; step < 150; ++step) {
      SCOPED_TRACE(step);
      const int from = agent.Change();
      live.SetTodayMinutes(agent.records.data(), agent.Count(), attr, from);
      // The overlays change on rhythms of their own: step 0 alters only this one, step 1 only the
      // other, step 9 both. On the remaining steps their records stay as last fed, so the new
      // trend still gets equal input.
      if (sc.overlay && step % 3 == 0) {
        const int overlayFrom = basis.Change();
        live.SetOverlayMinutes(basis.records.data(), basis.Count(), Key(0, 1), 0, overlayFrom);
      }
      if (sc.overlay && step % 4 == 1) {
        const int overlayFrom = london.Change();
        live.SetOverlayMinutes(london.records.data(), london.Count(), Key(3, 0), 1, overlayFrom);
      }
      // The quote's range changes without any mention in the index passed above, so the long-lived
      // trend has to notice it during layout.
      if (step % 37 == 0) {  // the day's range moves
        Real(sc.key).low = agent.price - 40 - static_cast<int32_t>(random() % 20);
        Real(sc.key).high = agent.price + 40;
      }
      // Also reaches minutes before the changed tail, since the mode belongs to the view and not
      // to the records.
      if (step % 53 == 0) view.mode = static_cast<AverageMode>(random() % 4);
      ASSERT_TRUE(view.Layout(live, attr));

      CMultiTrend fresh(&view);
      for (int d = 0; d < sc.historyDays; ++d) fresh.AddHistoryDay(recalled.data(), sc.dayLength, attr);
      fresh.SetTodayMinutes(agent.records.data(), agent.Count(), attr);
      if (sc.overlay) {
        fresh.SetOverlayMinutes(basis.records.data(), basis.Count(), Key(0, 1), 0);
        fresh.SetOverlayMinutes(london.records.data(), london.Count(), Key(3, 0), 1);
      }
      ASSERT_TRUE(view.Layout(fresh, attr));

      // Has to hold before the loop below, which uses one index for both lists of days.
      ASSERT_EQ(live.Days().size(), fresh.Days().size());
      ASSERT_EQ(live.GetMaxPrice(), fresh.GetMaxPrice());
      ASSERT_EQ(live.GetMinPrice(), fresh.GetMinPrice());
      for (size_t d = 0; d < live.Days().size(); ++d) {
        SCOPED_TRACE(d);
        ExpectSameDay(*live.Days()[d], *fresh.Days()[d]);
        // Stops at the first day that differs; otherwise the remaining steps would run on and bury
        // the first failure under later ones.
        if (HasFatalFailure()) return;
      }
    }
  }
}

}  // namespace
