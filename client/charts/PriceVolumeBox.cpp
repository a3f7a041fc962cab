// The price-volume box, page "价" of the intraday chart's information
// panel: the day's ticks within the chosen range summed by price and side,
// the futures natures and the average prices; the mouse and the settings.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "charts/PriceVolumeSettingDlg.h"
#include "charts/ShownInstrument.h"
#include "charts/TDrawView.h"
#include "foundation/CDateTime.h"
#include "foundation/ConfigureMgr.h"
#include "charts/PriceVolumeDistribution.h"
#include "marketdata/DataAgent.h"
#include "platform/vcl/ExtCtrls.h"

namespace {

// Level volumes and counters are integers, each addition truncated; a
// damaged volume saturates instead of wrapping.
void AddVolume(int32_t &total, double volume) {
  const double sum = std::trunc(static_cast<double>(total) + volume);
  if (std::isnan(sum)) return;
  total = static_cast<int32_t>(std::clamp(sum, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

// A market date-time of a tick: its packed month, day and (night) hour, the
// year of the market's clock.
CDateTime TickDateTime(uint32_t time, int32_t year) {
  CDateTime at;
  at.FromTickTime(time);
  at.year = year;
  return at;
}

// The market's clock now, in the night-hour form the ticks are kept in.
CDateTime MarketNow(const TMarketData &market) {
  return CDateTime::ToNightHours(market.marketTime, market.GetWeekendCutoff(), market.CrossesMidnight(),
                                 market.info.closeTime);
}

CDateTime AtMinutes(CDateTime day, int32_t minutes) {
  day.hour = minutes / 60;
  day.minute = minutes % 60;
  day.second = 0;
  return day;
}

}  // namespace

void TDrawView::BindPriceVolumeBox() {
  PriceVolume->OnPaint = [this](TObject *s) { PriceVolumePaint(s); };
  PriceVolume->OnMouseMove = [this](TObject *s, TShiftState sh, int x, int y) { PriceVolumeMouseMove(s, sh, x, y); };
  PriceVolume->OnMouseDown = [this](TObject *s, TMouseButton b, TShiftState sh, int x, int y) {
    PriceVolumeMouseDown(s, b, sh, x, y);
  };
}

void TDrawView::ResetPriceVolumeBox(float priceFraction) {
  pvCursor = -1;
  pvPriceFraction = priceFraction;
  PriceVolume->Invalidate();
}

void TDrawView::ComputePriceVolume() {
  pvBuyVolumes.clear();
  pvSellVolumes.clear();
  pvVolumes.clear();
  if (tickSlot == -1) return;
  int count = 0;
  const uint8_t *records = GetDataAgentData(tickSlot, count);
  if (!records || count <= 0) return;
  const auto *ticks = reinterpret_cast<const TICKREC *>(records);

  pvSideMax = pvMax = 0;
  int32_t natures[8] = {}, exchange[4] = {}, total = 0;
  double buyAmount = 0, buyVolume = 0, sellAmount = 0, sellVolume = 0;

  const ShownInstrument s(Attr);
  const int32_t year = s.market ? s.market->marketTime.year : 0;
  CDateTime start, end;
  if (pvTimeMode == 1) {
    start = TickDateTime(ticks[count - 1].time, year);
    for (int i = 0; i < pvTimeParam1; ++i) start.PrevMinute();
  } else if (pvTimeMode == 2 && s.market) {
    const CDateTime now = MarketNow(*s.market);
    start = AtMinutes(now, pvTimeParam1);
    end = AtMinutes(now, pvTimeParam2);
  }
  const double threshold = static_cast<double>(pvVolLimit) * static_cast<double>(s.volumeUnit);
  const bool futures = s.marketKind == 1;
  const STKREAL *real = GetStockRealData(s.key);

  for (int i = 0; i < count; ++i) {
    const TICKREC &t = ticks[i];
    if (threshold > t.volume) continue;
    if (pvTimeMode == 1 || pvTimeMode == 2) {
      const CDateTime at = TickDateTime(t.time, year);
      if (at < start || (pvTimeMode == 2 && at > end)) continue;
    }
    const double v = t.volume;
    const int32_t price = t.price;  // by value: the record is packed
    std::map<int32_t, int32_t> &side = t.direction == 1 ? pvBuyVolumes : pvSellVolumes;
    int32_t &level = side[price];
    AddVolume(level, v);
    pvSideMax = std::max(pvSideMax, level);
    (t.direction == 1 ? buyAmount : sellAmount) += static_cast<double>(price) * v;
    (t.direction == 1 ? buyVolume : sellVolume) += v;
    int32_t &all = pvVolumes[price];
    AddVolume(all, v);
    pvMax = std::max(pvMax, all);
    AddVolume(total, v);

    if (!futures) continue;
    const int64_t before = i > 0 ? ticks[i - 1].openInterest : real ? real->preOpenInterest : 0;
    const int64_t c = static_cast<int64_t>(t.openInterest) - before;
    const TradeNature nature = ClassifyTrade(c, static_cast<int64_t>(std::trunc(v)), t.direction);
    AddVolume(natures[nature], v);
    // The counterparty's part of a one-sided open or close.
    const bool within = std::fabs(v) >= std::fabs(static_cast<double>(c));
    switch (nature) {
      case kLongOpen: AddVolume(exchange[0], within ? v - c : 0); break;
      case kLongClose: AddVolume(exchange[1], within ? v + c : 0); break;
      case kShortOpen: AddVolume(exchange[2], within ? v - c : 0); break;
      case kShortClose: AddVolume(exchange[3], within ? v + c : 0); break;
      default: break;
    }
  }

  const bool shares = futures && total > 0;
  for (int i = 0; i < 8; ++i) pvNaturePercent[i] = shares ? static_cast<float>(natures[i] * 100.0 / total) : 0.0f;
  for (int i = 0; i < 4; ++i)
    pvOpenExchangePercent[i] = shares ? static_cast<float>(exchange[i] * 100.0 / total) : 0.0f;
  pvBuyAverage = buyVolume != 0 ? buyAmount / buyVolume / s.priceUnit : 0;
  pvSellAverage = sellVolume != 0 ? sellAmount / sellVolume / s.priceUnit : 0;
  pvBuyVolume = buyVolume;
  pvSellVolume = sellVolume;
}

int32_t TDrawView::NearestPriceLevel() const {
  const double range = static_cast<double>(pvPriceHigh) - pvPriceLow;
  const double price = std::trunc(pvPriceHigh - range * pvCursor);
  int32_t nearest = 0;
  double best = -1;
  // Ascending: the lower price wins a tie.
  for (const auto &[level, volume] : pvVolumes) {
    const double distance = std::fabs(level - price);
    if (best < 0 || distance < best) {
      best = distance;
      nearest = level;
    }
  }
  return nearest;
}

void TDrawView::PriceVolumeMouseMove(TObject *, TShiftState, int, int y) {
  if (y < 36) return;
  // A panel too short for a histogram, or a chart that has not set its
  // price pane yet, has no height to place the cursor in.
  const int height = static_cast<int>(std::trunc((Panel1->Height() - 52) * pvPriceFraction));
  if (height <= 0) return;
  pvCursor = std::clamp(static_cast<float>(y - 36) / static_cast<float>(height), 0.0f, 1.0f);
  if (NearestPriceLevel() != pvCursorLevel) DrawPriceVolumeCursor(nullptr);
}

void TDrawView::PriceVolumeMouseDown(TObject *, TMouseButton button, TShiftState, int x, int y) {
  if (button != mbLeft || y < 2 || y > 17) return;
  const int half = PriceVolume->Width() / 2;
  if (x >= 15 && x <= 72) {
    pvCompare = !pvCompare;
    PriceVolume->Invalidate();
  } else if (x >= half && x <= half + 78) {
    TPriceVolumeSettingDialog dialog(this, ShownInstrument(Attr).key);
    dialog.Fill(pvVolLimit, pvTimeMode, pvTimeParam1, pvTimeParam2);
    if (RunModal(dialog) == mrOk) {
      dialog.Take(pvVolLimit, pvTimeMode, pvTimeParam1, pvTimeParam2);
      if (dialog.Default->Checked()) {
        ConfigureMgr *settings = ConfigureMgr::Instance();
        settings->WriteInt(6, "PVStatistic", "VolLimit", pvVolLimit);
        settings->WriteInt(6, "PVStatistic", "TimeLimit", pvTimeMode);
        settings->WriteInt(6, "PVStatistic", "TimeParam1", pvTimeParam1);
        settings->WriteInt(6, "PVStatistic", "TimeParam2", pvTimeParam2);
      }
    }
    PriceVolume->Invalidate();
  }
}
