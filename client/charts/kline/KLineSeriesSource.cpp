/*
 * Puts the process's data agents behind the chart's series interface. Each call names a slot and
 * goes straight to the agent functions, so no state is kept here.
 */
#include "charts/kline/KLineSeriesSource.h"

#include "marketdata/DataAgent.h"

namespace {

class AgentSeries final : public KLineSeriesSource {
 public:
  const KLINEDATA *Records(int slot, int &count) override {
    count = 0;
    const CDataAgent *agent = GetDataAgent(slot);
    if (!agent || !agent->IsBarKind()) return nullptr;
    const uint8_t *records = GetDataAgentData(slot, count);
    // Null data and a negative count both end as null with 0.
    if (!records || count < 0) count = 0;
    return count ? reinterpret_cast<const KLINEDATA *>(records) : nullptr;
  }
  int ChangedSince(int slot, uint32_t &revision) override { return DataAgentChangedSince(slot, revision); }
  void RequestHistory(int slot) override { CDataAgent::RequestHistory(slot); }
};

}  // namespace

KLineSeriesSource &DataAgentSeries() {
  static AgentSeries series;
  return series;
}
