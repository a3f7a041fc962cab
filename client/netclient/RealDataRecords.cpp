// The record handlers: each record is written into the instrument's
// real-time record and the change is reported to the main window.
#include <cmath>
#include <cstring>

#include "foundation/MarketClock.h"
#include "marketdata/ReferMgr.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "netclient/LatencyLog.h"
#include "netclient/QuoteNotify.h"
#include "netclient/RealDataClnt.h"
#include "netclient/RealDataRecords.h"
#include "netclient/TimeRecorder.h"
#include "netclient/OptionFigures.h"

namespace {

// Writes the records of the quote stream into the market table and tells the main window what
// changed. HandleRealRecord checks a record's length and picks its handler; fields are then read
// at fixed byte offsets by copying, as the packed layout does not align them. Instrument handlers
// go through FindInstrument, and the quote handlers compare the new values with the stored ones to
// build change flags. That comparison, the price history and the trade side need the old values,
// so they come before the record is overwritten. Clock and status records change the market itself
// instead of an instrument.
template <typename T>
T At(const uint8_t *body, int offset) {
  T v;
  std::memcpy(&v, body + offset, sizeof v);
  return v;
}

// The pointers lead into the market table and are not owned; index is the same position in
// stockInfo and in realData. Valid only after FindInstrument returned true.
struct Found {
  TMarketData *market;
  int index;
  STKREAL *real;
  STKPTR key{uint32_t{0}};
};

// The market by id and the instrument by code; false when either is unknown.
bool FindInstrument(const uint8_t *body, int codeOffset, Found &out) {
  const uint8_t marketIndex = GetMarketIndex(At<uint16_t>(body, 0));
  if (marketIndex >= MarketCount) return false;
  TMarketData *market = MarketDataList[marketIndex];
  if (!market || !market->stockInfo || !market->realData) return false;
  char code[22] = {};
  // 21 bytes into a zeroed array of 22, so a code that fills its field is still terminated. The
  // record must reach codeOffset + 21, which the length checks in HandleRealRecord cover.
  std::memcpy(code, body + codeOffset, 21);
  STKINFO *entry = FindStockByCode(code, marketIndex);
  if (!entry) return false;
  // The position in stockInfo also selects the real-time record, so it must lie within the loaded
  // part before realData is touched.
  const long index = entry - market->stockInfo;
  if (index < 0 || index >= market->loadedCount) return false;
  out.market = market;
  out.index = static_cast<int>(index);
  out.real = &market->realData[index];
  out.key = STKPTR(marketIndex, market->GetClassIndex(out.index), static_cast<uint16_t>(index));
  return true;
}

void StampUpdateTime(STKREAL &real, const TMarketData &market) {
  const CDateTime &t = market.marketTime;
  // Seconds take bits 0 to 5, minutes 6 to 11, hours from 12: 9:30:15 gives 15 + 30 * 64 + 9 *
  // 4096 = 38799.
  SetRealTime(real, static_cast<uint32_t>(t.second) | static_cast<uint32_t>(t.minute) << 6 |
                        static_cast<uint32_t>(t.hour) << 12);
}

}  // namespace

// Slot 0 is the newest and the fifth value drops out. It takes prices from the stored record, so
// it must run before the new quote is written there.
void PushPriceHistory(STKPRICEHIST &hist, const STKREAL &real) {
  std::memmove(&hist.last[1], &hist.last[0], 4 * sizeof(int32_t));
  std::memmove(&hist.bid[1], &hist.bid[0], 4 * sizeof(int32_t));
  std::memmove(&hist.ask[1], &hist.ask[0], 4 * sizeof(int32_t));
  const int32_t last = real.last, bid = real.bid[0].price, ask = real.ask[0].price;
  hist.last[0] = last;
  // An empty side takes the last price: last 100, bid 0 and ask 101 are kept as 100, 100 and 101.
  hist.bid[0] = bid ? bid : last;
  hist.ask[0] = ask ? ask : last;
}

// A price of 0 means that side is missing. At or beyond a quoted price decides first; with one
// side missing the trade goes to the side that exists.
uint32_t TradeSide(int32_t ask, int32_t bid, int32_t last) {
  if (ask != 0 && last >= ask) return kQuoteTradeAtAsk;
  if (bid != 0 && last <= bid) return kQuoteTradeAtBid;
  if (ask == 0 && last != 0) return kQuoteTradeAtBid;
  if (bid == 0 && last != 0) return kQuoteTradeAtAsk;
  // Between the two, the middle decides and a tie goes to the bid: with bid 100 and ask 102, a
  // last of 101 counts as at the bid. With 100 and 103 the middle is cut to 101, so 102 counts as
  // at the ask.
  if (ask != 0 && bid != 0) return (ask + bid) / 2 < last ? kQuoteTradeAtAsk : kQuoteTradeAtBid;
  return 0;
}

// The trace of the configured code and the latency lines of the test instrument.
void LogQuote(const TRealDataClnt *client, int type, const Found &f, const uint8_t *record, int bidsAt, int asksAt) {
  const STKINFO &entry = f.market->stockInfo[f.index];
  if (!client) return;
  // An empty code turns the trace off. The volume is at 18, or at 22 for types 5 and 6, whose
  // settle price takes the four bytes before it.
  if (client->TraceCode()[0] && std::strcmp(client->TraceCode(), entry.code) == 0)
    AppendTraceLine(entry.code, At<int32_t>(record, 14), At<double>(record, type >= 5 ? 22 : 18));
  if (f.market->marketId != static_cast<uint16_t>(client->TestMarket()) || std::strcmp(client->TestCode(), entry.code) != 0)
    return;
  if (!LatencyEnabled(type - 1)) return;
  const uint32_t bidPrice = At<uint32_t>(record, bidsAt), bidVolume = At<uint32_t>(record, bidsAt + 4);
  const uint32_t askPrice = At<uint32_t>(record, asksAt), askVolume = At<uint32_t>(record, asksAt + 4);
  if (type <= 4) AppendLatencyLine(bidPrice, bidVolume, askPrice, askVolume);
  else AddLatencyUnit(bidPrice, bidVolume, askPrice, askVolume);
}

// The fixed part is 67 bytes, or 71 when extended, and each level adds 8 for the bid and 8 for the
// ask. Five plain levels make 67 + 80 = 147.
int OnQuoteRecord(const TRealDataClnt *client, int type, const uint8_t *body, int levels, bool extended) {
  const int shift = extended ? 4 : 0;
  TimeRecorder *recorder = TimeRecorder::Instance();
  recorder->Stamp(0, true, 0);
  Found f;
  if (!FindInstrument(body, 42 + shift, f)) return -2;
  recorder->SetInstrument(0, &f.market->stockInfo[f.index]);
  LogQuote(client, type, f, body, 67 + shift, 67 + shift + 8 * levels);
  STKREAL &s = *f.real;
  const int32_t high = At<int32_t>(body, 6), low = At<int32_t>(body, 10), last = At<int32_t>(body, 14);
  const int32_t settle = extended ? At<int32_t>(body, 18) : 0;
  const double volume = At<double>(body, 18 + shift);
  const uint32_t openInterest = At<uint32_t>(body, 26 + shift);
  const float lastVolume = At<float>(body, 38 + shift);
  const uint8_t *bids = body + 67 + shift;
  const uint8_t *asks = bids + 8 * levels;
  // Kept aside because the copies further down overwrite the stored record.
  const int32_t oldLast = s.last;
  const double oldVolume = s.volume;
  const float oldLastVolume = s.lastVolume;

  uint32_t flags = 0;
  // High, low, settle and average are not compared, so this flag can appear together with
  // kQuoteSettleChanged.
  if (last == oldLast && volume == oldVolume && openInterest == s.openInterest &&
      std::memcmp(bids, s.bid, 8 * levels) == 0 && std::memcmp(asks, s.ask, 8 * levels) == 0)
    flags |= kQuoteUnchanged;
  // Whole parts are compared: 10.2 to 10.7 is no change. An old value of 0, as before the first
  // quote, raises no flag.
  if (static_cast<int64_t>(lastVolume) != static_cast<int64_t>(oldLastVolume) && static_cast<int64_t>(oldLastVolume) != 0)
    flags |= kQuoteLastVolumeChanged;
  if (last != oldLast) flags |= kQuoteLastChanged;
  if (static_cast<int64_t>(volume) != static_cast<int64_t>(oldVolume) && static_cast<int64_t>(oldVolume) != 0)
    flags |= kQuoteVolumeChanged;
  if (extended && settle != s.settle) flags |= kQuoteSettleChanged;
  const int cls = f.market->GetClassIndex(f.index);
  if (!f.market->IsIndexClass(cls)) {
    for (int i = 0; i < levels; ++i) {
      const int32_t bp = At<int32_t>(bids, 8 * i), ap = At<int32_t>(asks, 8 * i);
      const uint32_t bv = At<uint32_t>(bids, 8 * i + 4), av = At<uint32_t>(asks, 8 * i + 4);
      const PRICEVOLUME ob = s.bid[i], oa = s.ask[i];
      // The best level has flags of its own; all deeper levels share one flag per kind of change.
      if (bp != ob.price) flags |= i == 0 ? kQuoteBid1Changed : kQuoteBidsChanged;
      if (ap != oa.price) flags |= i == 0 ? kQuoteAsk1Changed : kQuoteAsksChanged;
      // A level whose old volume was 0 raises no volume flag; if its price changed as well, the
      // price flag reports it.
      if (bv != ob.volume && ob.volume != 0) flags |= i == 0 ? kQuoteBid1VolumeChanged : kQuoteBidVolumesChanged;
      if (av != oa.volume && oa.volume != 0) flags |= i == 0 ? kQuoteAsk1VolumeChanged : kQuoteAskVolumesChanged;
    }
  }
  // A trade is a higher total volume or, for classes without volume, a new last price.
  if (volume > oldVolume || ((flags & kQuoteLastChanged) && f.market->IsNoVolumeClass(cls))) {
    if (f.market->priceHist) PushPriceHistory(f.market->priceHist[f.index], s);
    flags |= kQuoteTrade;
    // The trade is judged against the book that stood before this quote. The new book serves only
    // when both old best prices are 0.
    const bool oldBook = s.bid[0].price != 0 || s.ask[0].price != 0;
    const int32_t a = oldBook ? s.ask[0].price : At<int32_t>(asks, 0);
    const int32_t b = oldBook ? s.bid[0].price : At<int32_t>(bids, 0);
    flags |= TradeSide(a, b, last);
  }
  // Only the levels this type carries are written; deeper ones keep their earlier values.
  std::memcpy(s.bid, bids, 8 * levels);
  std::memcpy(s.ask, asks, 8 * levels);
  if (high != s.high || low != s.low || last != oldLast || flags != 0) {
    f.market->UpdateClock(At<uint32_t>(body, 2));
    StampUpdateTime(s, *f.market);
  }
  // The settle price sits between last and volume in this layout, so the prices are copied one by
  // one and the 24 bytes from volume on in a block.
  if (extended) {
    s.high = high;
    s.low = low;
    s.last = last;
    s.settle = settle;
    std::memcpy(&s.volume, body + 22, 24);
  } else {
    // 12 bytes of prices and the 24 from volume on, in one copy. STKREAL must keep these fields in
    // the record's order without gaps.
    std::memcpy(&s.high, body + 6, 36);
  }
  s.average = At<int32_t>(body, 63 + shift);
  NotifyQuote(f.key, flags, 5);
  return 67 + shift + 16 * levels;
}

int OnIndexQuote(const uint8_t *body) {
  TimeRecorder *recorder = TimeRecorder::Instance();
  recorder->Stamp(0, true, 0);
  Found f;
  if (!FindInstrument(body, 50, f)) return -2;
  recorder->SetInstrument(0, &f.market->stockInfo[f.index]);
  STKREAL &s = *f.real;
  const int32_t high = At<int32_t>(body, 6), low = At<int32_t>(body, 10), last = At<int32_t>(body, 14);
  const double volume = At<double>(body, 18);
  // The market clock moves only when a price changed; this has to be tested before the new prices
  // are stored.
  if (high != s.high || low != s.low || last != s.last) {
    f.market->UpdateClock(At<uint32_t>(body, 2));
    StampUpdateTime(s, *f.market);
  }
  const double oldVolume = s.volume;
  const float oldLastVolume = s.lastVolume;
  uint32_t flags = 0;
  if (last != s.last) flags |= kQuoteLastChanged;
  if (static_cast<int64_t>(volume) != static_cast<int64_t>(oldVolume) && static_cast<int64_t>(oldVolume) != 0)
    flags |= kQuoteVolumeChanged;
  const int cls = f.market->GetClassIndex(f.index);
  if (volume > oldVolume || ((flags & kQuoteLastChanged) && f.market->IsNoVolumeClass(cls))) {
    // Stores the outgoing prices, so it stays ahead of the assignments below.
    if (f.market->priceHist) PushPriceHistory(f.market->priceHist[f.index], s);
    flags |= kQuoteTrade;
  }
  // A correction (the total went down) is no trade.
  double d = volume - oldVolume;
  // The record has no last volume, so it is the growth of the total: 5000 to 5200 gives 200, and
  // down to 4900 gives 0. With an old total of 0 the whole day's volume would look like one trade,
  // so that gives 0 too.
  if (d < -0.000001 || oldVolume == 0) d = 0;
  if (static_cast<int64_t>(d) != static_cast<int64_t>(oldLastVolume) && static_cast<int64_t>(oldLastVolume) != 0 &&
      (flags & kQuoteTrade))
    flags |= kQuoteLastVolumeChanged;
  s.high = high;
  s.low = low;
  s.last = last;
  s.volume = volume;
  // Without a trade the previous last volume stays.
  if (d != oldLastVolume && (flags & kQuoteTrade)) s.lastVolume = static_cast<float>(d);
  s.amount = At<double>(body, 26);
  std::memcpy(s.indexCounts, body + 40, 6);
  // Set on every index quote, whatever other flags are present.
  flags |= kQuoteUnchanged;
  NotifyQuote(f.key, flags, 5);
  return 71;
}

int OnDayPrices(const uint8_t *body) {
  TimeRecorder *recorder = TimeRecorder::Instance();
  recorder->Stamp(0, true, 0);
  Found f;
  if (!GetMarketDataById(At<uint16_t>(body, 0)) || !FindInstrument(body, 34, f)) return -2;
  recorder->SetInstrument(0, &f.market->stockInfo[f.index]);
  STKREAL &s = *f.real;
  // Fills the first 32 bytes of STKREAL at once, so their order and size must match the record.
  std::memcpy(&s, body + 2, 32);
  // Without a previous settlement price the previous close stands in; this must follow the copy,
  // which sets both.
  if (s.preSettle == 0) s.preSettle = s.preClose;
  s.averageDailyVolume = At<double>(body, 55);
  NotifyQuote(f.key, kQuoteSettleChanged, 6);
  return 71;
}

// A figure's value as a whole number, when it is one that fits 32 bits.
bool WholeValue(double value, int64_t low, int64_t high, int64_t *out) {
  // Tested before the cast, because converting a double out of range is undefined. The cast drops
  // the fraction, so values less than one beyond a bound pass: with low 0, -0.5 becomes 0 and -1
  // is refused.
  if (!std::isfinite(value) || value <= static_cast<double>(low) - 1 || value >= static_cast<double>(high) + 1)
    return false;
  *out = static_cast<int64_t>(value);
  return true;
}

int OnOptionFigures(const uint8_t *body, int length) {
  Found f;
  if (!GetMarketDataById(At<uint16_t>(body, 0)) || !FindInstrument(body, 2, f)) return -2;
  OptionFiguresSink *centre = OptionFigures();
  // Market id and code take 23 bytes, then each item is a 2-byte id and an 8-byte value. A length
  // of 45 gives two items and the two bytes left over are ignored.
  const int items = (length - 23) / 10;
  // Without a sink the items are skipped, but the notice at the end still goes out.
  for (int i = 0; i < items && centre; ++i) {
    const uint8_t *item = body + 23 + 10 * i;
    const uint16_t id = At<uint16_t>(item, 0);
    const double value = At<double>(item, 2);
    // Stays 0 for ids that store their value themselves or are unknown, so the common 8-byte store
    // below is skipped.
    int position = 0;
    switch (id) {
      case 6: position = 88; break;
      case 3008: position = 96; break;
      case 3009: position = 104; break;
      case 3010: position = 112; break;
      case 3011: position = 120; break;
      case 3012: position = 128; break;
      case 3013: position = 136; break;
      case 3003: {
        int64_t whole = 0;
        // A value that does not fit is dropped and the stored one stays.
        if (!WholeValue(value, INT32_MIN, INT32_MAX, &whole)) break;
        const int32_t style = static_cast<int32_t>(whole);
        centre->SetOptionsDataBytes(f.key, &style, 84, 4);
        break;
      }
      case 3005: {
        int64_t date = 0;
        if (!WholeValue(value, 0, UINT32_MAX, &date)) break;
        const uint32_t d = static_cast<uint32_t>(date);
        // The number holds year, month and day as decimal digits, split by division.
        centre->SetExpireDate(f.key, MakePackedDateTime(d / 10000, d / 100 % 100, d % 100, 0, 0));
        // Written only after a date was accepted, so this byte stays untouched when the value is
        // refused.
        const uint8_t arrived = 1;
        centre->SetOptionsDataBytes(f.key, &arrived, 60, 1);
        break;
      }
      default: break;
    }
    if (position) centre->SetOptionsDataBytes(f.key, &value, position, 8);
  }
  NotifyQuote(f.key, kQuoteOptionFigures | kQuoteUnchanged, 5);
  return length;
}

int OnCommand(const uint8_t *body) {
  // Other command numbers post nothing.
  if (At<uint16_t>(body, 0) == 12230) PostQuoteNotify(2, 12230, 0);
  return 74;
}

int OnMarketClock(uint16_t marketId, uint32_t date, uint32_t time) {
  const uint8_t marketIndex = GetMarketIndex(marketId);
  if (marketIndex >= MarketCount || !MarketDataList[marketIndex]) return -2;
  TMarketData &m = *MarketDataList[marketIndex];
  // Date and time are decimal digits: a time of 93015 is split into 9, 30 and 15.
  const CDateTime t(static_cast<int32_t>(date / 10000), static_cast<int32_t>(date / 100 % 100),
                    static_cast<int32_t>(date % 100), static_cast<int32_t>(time / 10000),
                    static_cast<int32_t>(time / 100 % 100), static_cast<int32_t>(time % 100));
  // Compared with the stored time, so it has to come before SetMarketTime. A new day puts the
  // market in state 2 and reports the state it had before.
  if (t.day != m.marketTime.day) {
    m.newDay = 1;
    const int8_t previous = static_cast<int8_t>(m.marketState);
    m.marketState = 2;
    PostQuoteNotify(0, 3, PackMarketStatus(2, marketIndex, previous));
  }
  // The same second again changes nothing and posts no message.
  if (t.day == m.marketTime.day && t.hour == m.marketTime.hour && t.minute == m.marketTime.minute &&
      t.second == m.marketTime.second)
    return 10;
  m.SetMarketTime(t);
  m.UpdateTradeDay();
  const CDateTime market = CDateTime::FromNightHours(t, m.GetWeekendCutoff());
  MarketClock = CReferMgr::Instance()->MarketToGmt(marketIndex, market.ToPacked());
  // Minutes since midnight of the time as received: 9:30 gives 570.
  PostQuoteNotify(0, 2, static_cast<LPARAM>(t.hour * 60 + t.minute));
  return 10;
}

int OnMarketStatus(const uint8_t *body) {
  const uint16_t marketId = At<uint16_t>(body, 0);
  const uint8_t marketIndex = GetMarketIndex(marketId);
  if (marketIndex >= MarketCount || !MarketDataList[marketIndex]) return -2;
  TMarketData &m = *MarketDataList[marketIndex];
  const uint8_t status = body[2];
  // Reported only on a change; the old state is read before it is overwritten because the message
  // carries both.
  if (status != m.marketState) {
    const int8_t previous = static_cast<int8_t>(m.marketState);
    m.marketState = status;
    PostQuoteNotify(0, 3, PackMarketStatus(status, marketIndex, previous));
  }
  // State 2 comes with a date and time that also set the clock. The state is already stored by
  // then, so a new day found there reports 2 as the previous state.
  if (status == 2) OnMarketClock(marketId, At<uint32_t>(body, 3), At<uint32_t>(body, 7));
  return 11;
}

int HandleRealRecord(const TRealDataClnt *client, int type, const uint8_t *body, int length) {
  struct Quote {
    int type, levels, size;
    bool extended;
  };
  // Type, levels, smallest length and layout. The sizes follow from OnQuoteRecord: 67 + 16 * 10 =
  // 227 for type 3, and 71 + 16 * 5 = 151 for type 6. A change to the layout must change both.
  static constexpr Quote kQuotes[] = {{1, 1, 83, false}, {4, 3, 115, false}, {2, 5, 147, false},
                                      {3, 10, 227, false}, {5, 1, 87, true},  {6, 5, 151, true}};
  // A record too short for its type returns 0 before any field is read.
  for (const Quote &q : kQuotes)
    if (q.type == type) return length < q.size ? 0 : OnQuoteRecord(client, type, body, q.levels, q.extended);
  switch (type) {
    case 10: return length < 71 ? 0 : OnIndexQuote(body);
    case 11: return length < 63 ? 0 : OnDayPrices(body);
    case 12: return length < 23 ? 0 : OnOptionFigures(body, length);
    case 31: return length < 10 ? 0 : OnMarketClock(At<uint16_t>(body, 0), At<uint32_t>(body, 2), At<uint32_t>(body, 6));
    case 32: return length < 11 ? 0 : OnMarketStatus(body);
    case 40: return length < 2 ? 0 : OnCommand(body);
    default: return 0;
  }
}

void TRealDataClnt::HandleRecord(int type, const uint8_t *body, int length) {
  // Type 30 holds no market data, it only prompts a request. The result of the other handlers is
  // dropped, so a short record or an unknown instrument does not end the stream.
  if (type == 30) RequestPushedMessages();
  else HandleRealRecord(this, type, body, length);
}
