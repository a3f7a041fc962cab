/*
 * Filters the subscription list while it is collected and decides what goes out once it is
 * complete. AddWithTest turns away entries one by one; PlanSubscription then splits the finished
 * list against the previous one with Contains and puts the new entries in front.
 */
#include "mainwindow/SubscriptionPlan.h"

#include <cstring>
#include <vector>

#include "netclient/MarketRights.h"

bool Contains(const EArray<STKMS> &list, const STKMS &entry) {
  // Entries are equal only when all their bytes match.
  for (int32_t i = 0; i < list.GetCount(); ++i)
    if (std::memcmp(&list.GetAt(i), &entry, sizeof entry) == 0) return true;
  return false;
}

bool AddWithTest(EArray<STKMS> &list, const STKPTR &key) {
  if (list.GetCount() >= kMaxSubscriptions) return false;
  if (!HasMarketRight(key.market, key.cls)) return false;
  const STKMS entry(key);
  if (Contains(list, entry)) return false;
  return list.Add(entry) >= 0;
}

bool PlanSubscription(const EArray<STKMS> *previous, EArray<STKMS> &list, bool incremental, int16_t &newCount) {
  if (list.GetCount() > kMaxSubscriptions) list.SetCount(kMaxSubscriptions);
  if (!incremental || !previous) {
    newCount = static_cast<int16_t>(list.GetCount());
    return true;
  }
  std::vector<STKMS> fresh, kept;
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    const STKMS &entry = list.GetAt(i);
    (Contains(*previous, entry) ? kept : fresh).push_back(entry);
  }
  if (fresh.empty()) {
    newCount = 0;
    // With nothing new, a send is needed only if something was dropped: 9 kept of 10 goes out with
    // a count of 0, 10 of 10 does not.
    return static_cast<int32_t>(kept.size()) < previous->GetCount();
  }
  int32_t at = 0;
  // The two copies together are as long as the list, so it is overwritten in place.
  for (const STKMS &e : fresh) list.SetAt(at++, e);
  for (const STKMS &e : kept) list.SetAt(at++, e);
  newCount = static_cast<int16_t>(fresh.size());
  return true;
}
