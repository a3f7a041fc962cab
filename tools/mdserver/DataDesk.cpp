/*
 * Keeps what the setters are given and turns a request frame into finished answer frames. Answer
 * picks a builder by request type; the builder checks the body length, looks up its data, packs
 * the records and in most cases lets Frames add the head and cut them up. Setters and Answer lock
 * the same mutex, so data can change between requests, while the builders and Frames take no lock
 * and count on Answer holding it. A builder returns no frames for a body too short to read.
 */
#include "tools/mdserver/DataDesk.h"

#include <algorithm>
#include <cstring>

namespace mdserver {

DataDesk::DataDesk(Universe universe) : universe_(std::move(universe)) {}

// The market, code and kind form one key, so each kind of bar has its own list and a second call
// replaces it whole. Bars must be passed oldest first, since the answer treats the end of the list
// as the newest.
void DataDesk::SetBars(uint16_t marketId, const std::string &code, std::vector<DeskBar> bars, uint8_t kind) {
  std::lock_guard lock(mutex_);
  bars_[{{marketId, code}, kind}] = std::move(bars);
}

void DataDesk::SetDay(uint16_t marketId, const std::string &code, uint32_t date, DeskDay day) {
  std::lock_guard lock(mutex_);
  days_[{{marketId, code}, date}] = std::move(day);
}

void DataDesk::SetWeights(uint16_t marketId, const std::string &code, std::string bytes) {
  std::lock_guard lock(mutex_);
  weights_[{marketId, code}] = std::move(bytes);
}

void DataDesk::SetRank(uint16_t marketId, uint16_t index, int32_t value, int32_t base) {
  std::lock_guard lock(mutex_);
  ranks_[{marketId, index}] = {value, base};
}

// The market id takes bytes 0 and 1 and the code the next 21, so the fill starts at byte 23: 94
// bytes of it in a 117-byte record, 36 in a 59-byte one. Bonds reads the id back from byte 0 to
// filter by market.
std::string DataDesk::BondRecord(uint16_t marketId, const std::string &code, char fill, size_t size) {
  std::string r;
  PutU16(r, marketId);
  r += ZeroField(code, 21);
  r.resize(size, fill);
  return r;
}

void DataDesk::AddBond(uint16_t marketId, const std::string &code, char fill) {
  std::lock_guard lock(mutex_);
  bondInfo_.push_back(BondRecord(marketId, code, fill, 117));
  bondValues_.push_back(BondRecord(marketId, code, fill, 59));
}

void DataDesk::AddMessage(uint16_t mode, uint32_t id, const std::string &text) {
  std::lock_guard lock(mutex_);
  messages_[mode].emplace_back(id, text);
}

void DataDesk::SetRecordsPerFrame(int n) {
  std::lock_guard lock(mutex_);
  // Frames divides by this number, so it must not fall to 0.
  recordsPerFrame_ = std::max(n, 1);
}

// The pointer leads into universe_, which is const, so it stays valid as long as the desk does;
// null means that no market has the id.
const UniverseMarket *DataDesk::Market(uint16_t id) const {
  for (const UniverseMarket &m : universe_.markets)
    if (m.id == id) return &m;
  return nullptr;
}

std::vector<std::string> DataDesk::Frames(uint8_t type, const Frame &request, const std::string &head,
                                          const std::vector<std::string> &records,
                                          const std::string &firstBlock, int perFrame) const {
  const size_t per = static_cast<size_t>(perFrame > 0 ? perFrame : recordsPerFrame_);
  // Rounds up, and to at least 1, so that an answer without records still goes out as one frame
  // with its head. For 250 records at 100 per frame, (250 + 99) / 100 gives 3 frames of 100, 100
  // and 50.
  const size_t count = std::max<size_t>(1, (records.size() + per - 1) / per);
  std::vector<std::string> frames;
  for (size_t f = 0; f < count && f < 255; ++f) {
    std::string body = head + (f == 0 ? firstBlock : std::string());
    for (size_t r = f * per; r < records.size() && r < (f + 1) * per; ++r) body += records[r];
    frames.push_back(FrameBytes(type, body, request.sequence, static_cast<uint8_t>(count), static_cast<uint8_t>(f)));
  }
  return frames;
}

std::vector<std::string> DataDesk::Answer(const Frame &request) const {
  // Held until the frames are built, because the builders walk the stored data by iterator and
  // reference. A std::mutex is not recursive, so nothing called from here may lock it again.
  std::lock_guard lock(mutex_);
  switch (request.type) {
    case kTypeBars: return Bars(request);
    case kTypeWeights: return Weights(request);
    case kTypeDayTrend: return Day(request);
    case kTypeTradingCodes: return TradingCodes(request);
    case kTypeRanking: return Ranking(request);
    case kTypeMessages: return Messages(request);
    case kTypeBondInfo: return Bonds(request, false);
    case kTypeBondValues: return Bonds(request, true);
    case kTypePassword:
      // Accepted when a new password is given.
      if (request.body.size() == 40 && request.body[28] != '\0')
        return {FrameBytes(kTypePassword, "\1", request.sequence)};
      // The length 3 is given because the literal holds zero bytes, and a plain C string would end
      // at the first.
      return {FrameBytes(2, std::string("\0\0\x14", 3) + "新密码不能为空。" + std::string(1, '\0'),
                         request.sequence)};
    default: return {};
  }
}

// Request: bar kind, market id, code (21), count at 24, start time at 30,
// end time at 36. The newest `count` bars inside the range.
std::vector<std::string> DataDesk::Bars(const Frame &request) const {
  if (request.body.size() < 40) return {};
  const uint8_t kind = static_cast<uint8_t>(request.body[0]);
  const auto found = bars_.find({{GetU16(request.body, 1), TextField(request.body, 3, 21)}, kind});
  const uint32_t wanted = GetU32(request.body, 24), start = GetU32(request.body, 30), end = GetU32(request.body, 36);
  // A start or end of 0 leaves that side of the range open; otherwise both bounds are inclusive.
  std::vector<DeskBar> picked;
  if (found != bars_.end())
    for (const DeskBar &b : found->second)
      if ((!start || b.time >= start) && (!end || b.time <= end)) picked.push_back(b);
  // Drops the surplus from the front: with 500 bars picked and 200 wanted, the first 300 go. A
  // count of 0 drops them all.
  if (picked.size() > wanted) picked.erase(picked.begin(), picked.end() - wanted);
  std::vector<std::string> records;
  for (const DeskBar &b : picked) {
    std::string r;
    PutU16(r, 0);
    PutU32(r, b.time);
    PutRaw<int32_t>(r, b.close);
    // High and low depend on the open, not on their own values: with open 0 and close 350, all the
    // prices go out as 350 even if a high was set.
    PutRaw<int32_t>(r, b.open ? b.open : b.close);
    PutRaw<int32_t>(r, b.open ? b.high : b.close);
    PutRaw<int32_t>(r, b.open ? b.low : b.close);
    PutRaw<double>(r, b.volume);
    PutRaw<int32_t>(r, b.openInterest);
    PutRaw<float>(r, b.amount);
    PutRaw<int32_t>(r, b.settle ? b.settle : b.close);
    PutRaw<float>(r, static_cast<float>(b.volume / 4));  // split volume
    records.push_back(r);
  }
  return Frames(kTypeBars, request, request.body.substr(0, 28), records);
}

// Request: market id, value at 2, code (21) at 6; the head is echoed whole.
std::vector<std::string> DataDesk::Weights(const Frame &request) const {
  if (request.body.size() < 27) return {};
  const auto found = weights_.find({GetU16(request.body, 0), TextField(request.body, 6, 21)});
  const std::string bytes = found == weights_.end() ? std::string() : found->second;
  std::vector<std::string> pieces;
  // The last argument below puts one piece in each frame, so 2500 bytes travel as 1000, 1000 and
  // 500. Without weights there are no pieces, and a single frame with the head goes out.
  for (size_t at = 0; at < bytes.size(); at += 1000) pieces.push_back(bytes.substr(at, 1000));
  return Frames(kTypeWeights, request, request.body.substr(0, 27), pieces, "", 1);
}

// Request: market id, code (21), date at 23. Head: those 27 bytes and the
// variant (1); the first frame carries the day's 20 bytes of figures.
std::vector<std::string> DataDesk::Day(const Frame &request) const {
  if (request.body.size() < 28) return {};
  const std::string code = TextField(request.body, 2, 21);
  const auto found = days_.find({{GetU16(request.body, 0), code}, GetU32(request.body, 23)});
  // A day the desk does not hold is answered by the head alone; a stored day sends its figures
  // even when it has no minutes.
  if (found == days_.end()) return {FrameBytes(kTypeDayTrend, request.body.substr(0, 27) + "\1", request.sequence)};
  std::string figures;
  PutRaw<int32_t>(figures, found->second.preClose);
  PutRaw<int32_t>(figures, found->second.preSettle);
  figures.resize(20, '\0');
  std::vector<std::string> records;
  for (const DeskMinute &m : found->second.minutes) {
    std::string r;
    PutRaw<int32_t>(r, m.price);
    PutRaw<int32_t>(r, 0);
    PutRaw<int32_t>(r, 0);
    PutRaw<double>(r, m.volume);
    // Only a negative amount is worked out, from the integer price as stored: volume 10 at 350
    // gives 3500. An amount of 0 is sent as 0.
    PutRaw<double>(r, m.amount < 0 ? m.volume * m.price : m.amount);
    PutRaw<double>(r, m.splitVolume);
    records.push_back(r);
  }
  return Frames(kTypeDayTrend, request, request.body.substr(0, 27) + "\1", records, figures);
}

// Request: market id. Records: the code and its trading code ("X" + code).
std::vector<std::string> DataDesk::TradingCodes(const Frame &request) const {
  if (request.body.size() < 6) return {};
  const UniverseMarket *market = Market(GetU16(request.body, 0));
  std::vector<std::string> records;
  if (market)
    for (const std::string &code : market->codes) records.push_back(ZeroField(code, 21) + ZeroField("X" + code, 21));
  return Frames(kTypeTradingCodes, request, request.body.substr(0, 6), records);
}

// Request: list code, whole-block flag at 1, market id or count at 5, class
// at 7, then {market id, index} entries. Records {market id, index, value,
// base}; a block ranks every instrument of its market.
std::vector<std::string> DataDesk::Ranking(const Frame &request) const {
  if (request.body.size() < 9) return {};
  std::vector<std::pair<uint16_t, uint16_t>> entries;
  if (GetU32(request.body, 1) == 1) {
    const uint16_t id = GetU16(request.body, 5);
    if (const UniverseMarket *market = Market(id))
      for (size_t i = 0; i < market->codes.size(); ++i) entries.emplace_back(id, static_cast<uint16_t>(i));
  } else {
    const size_t n = GetU16(request.body, 5);
    // The count is only the request's claim, so the length is checked for each entry as well: a
    // 17-byte body yields two entries, at 9 and 13, even if the count says 5.
    for (size_t i = 0; i < n && 9 + 4 * i + 4 <= request.body.size(); ++i)
      entries.emplace_back(GetU16(request.body, 9 + 4 * i), GetU16(request.body, 11 + 4 * i));
  }
  std::vector<std::string> records;
  for (auto [id, index] : entries) {
    const auto rank = ranks_.find({id, index});
    // An instrument at index 7 without a rank of its own goes out as 107 over 100.
    const auto [value, base] = rank == ranks_.end() ? std::pair<int32_t, int32_t>{100 + index, 100} : rank->second;
    std::string r;
    PutU16(r, id);
    PutU16(r, index);
    PutRaw<int32_t>(r, value);
    PutRaw<int32_t>(r, base);
    records.push_back(r);
  }
  return Frames(kTypeRanking, request, std::string(1, '\0'), records);
}

// Request: mode, state at 2 (1: all, 2: after the id at 4). Head: mode, and
// the record count at 8; records of 234 bytes beginning with the id.
std::vector<std::string> DataDesk::Messages(const Frame &request) const {
  if (request.body.size() < 12) return {};
  const uint16_t mode = GetU16(request.body, 0);
  // For a state other than 2 the threshold is 0, so every id above 0 is sent.
  const uint32_t after = GetU16(request.body, 2) == 2 ? GetU32(request.body, 4) : 0;
  std::string body;
  PutU16(body, mode);
  body.resize(8, '\0');
  std::string records;
  uint32_t count = 0;
  const auto found = messages_.find(mode);
  if (found != messages_.end())
    for (const auto &[id, text] : found->second) {
      if (id <= after) continue;
      std::string r;
      PutU32(r, id);
      r += ZeroField(text, 230);
      records += r;
      ++count;
    }
  PutU32(body, count);
  // All the records go into this one frame, whatever recordsPerFrame_ says.
  return {FrameBytes(kTypeMessages, body + records, request.sequence)};
}

// Bond information: a 28-byte head, 117-byte records of every bond. Bond
// values: the request echoed (market id at 1), 59-byte records of that market.
std::vector<std::string> DataDesk::Bonds(const Frame &request, bool values) const {
  const size_t head = values ? 24 : 28;
  if (request.body.size() < head) return {};
  std::vector<std::string> records;
  const uint16_t market = GetU16(request.body, 1);
  for (const std::string &r : values ? bondValues_ : bondInfo_)
    if (!values || GetU16(r, 0) == market) records.push_back(r);
  return Frames(values ? kTypeBondValues : kTypeBondInfo, request, request.body.substr(0, head), records);
}

}  // namespace mdserver
