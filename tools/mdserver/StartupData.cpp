/*
 * Turns one start-up request into the frames that answer it. StartupAnswer hands the request to
 * Answer, which picks a builder by request type; the builder lays out the bodies and Message
 * numbers them as one reply under the request's sequence. StartupAnswer then encodes each frame,
 * compressed if the data says so. Cut splits a byte stream at any point, while Records keeps
 * records whole behind a repeated head. All state comes from the StartupData passed in, and
 * nothing is remembered between requests.
 */
#include "tools/mdserver/StartupData.h"

#include <algorithm>

namespace mdserver {
namespace {

constexpr size_t kMaxBody = 8192;

// Request types (what the client sends) served here.
constexpr uint8_t kVersion = 70;
constexpr uint8_t kMarketTable = 60;
constexpr uint8_t kFile = 206;
constexpr uint8_t kBlockTypes = 113;
constexpr uint8_t kBlockIndex = 114;
constexpr uint8_t kBlockFiles = 111;
constexpr uint8_t kNameHeads = 61;
constexpr uint8_t kNameTable = 51;
constexpr uint8_t kTradingCodes = 34;
constexpr uint8_t kFigures = 14;
constexpr uint8_t kBondsInfo = 121;
constexpr uint8_t kBondValues = 123;

// Text that fills the field or overruns it is cut to the width and leaves no closing NUL.
std::string Fixed(const std::string &text, size_t size) {
  std::string f = text.substr(0, size);
  f.resize(size, '\0');
  return f;
}

// A field that the body is too short to hold reads as empty; one without a NUL is taken at full
// width.
std::string Text(const std::string &body, size_t at, size_t size) {
  if (body.size() < at + size) return std::string();
  std::string field = body.substr(at, size);
  return field.substr(0, field.find('\0'));
}

// One message of the bodies given, numbered as its frames.
std::vector<Frame> Message(uint8_t type, const std::vector<std::string> &bodies, uint16_t sequence) {
  std::vector<Frame> frames;
  for (size_t i = 0; i < bodies.size(); ++i) {
    Frame f;
    f.type = type;
    // Count and index are one byte each, so a message must stay within 255 bodies.
    f.count = static_cast<uint8_t>(bodies.size());
    f.index = static_cast<uint8_t>(i);
    f.sequence = sequence;
    f.body = bodies[i];
    frames.push_back(std::move(f));
  }
  return frames;
}

// Bytes cut into bodies of at most `size` bytes (one empty body for none).
std::vector<std::string> Cut(const std::string &bytes, size_t size) {
  std::vector<std::string> bodies;
  for (size_t at = 0; at < bytes.size(); at += size) bodies.push_back(bytes.substr(at, size));
  if (bodies.empty()) bodies.emplace_back();
  return bodies;
}

// Records behind a head repeated on every frame, as many as fit.
std::vector<std::string> Records(const std::string &head, const std::vector<std::string> &records) {
  // The first record's size stands for all, so records must be equally long and not empty. With a
  // 6-byte head and 42-byte records, (8192 - 6) / 42 gives 194 to a body.
  const size_t per = records.empty() ? 1 : std::max<size_t>(1, (kMaxBody - head.size()) / records[0].size());
  std::vector<std::string> bodies;
  for (size_t i = 0; i < records.size(); i += per) {
    std::string body = head;
    for (size_t j = i; j < records.size() && j < i + per; ++j) body += records[j];
    bodies.push_back(std::move(body));
  }
  // With no records the head still goes out alone, because a reply of no frames would mean that
  // the request type is not served here.
  if (bodies.empty()) bodies.push_back(head);
  return bodies;
}

std::vector<Frame> Refusal(const std::string &text, uint16_t sequence) {
  return Message(2, {std::string(3, '\0') + text + std::string(1, '\0')}, sequence);
}

std::vector<Frame> MarketTable(const StartupData &d, const Frame &r) {
  std::string head(reinterpret_cast<const char *>(d.tableStamp), 8);
  const uint16_t count = static_cast<uint16_t>(d.tableCount >= 0 ? d.tableCount : d.markets.size());
  PutU16(head, count);
  // Only the 8-byte stamp is compared, not the count. A match gets the 10-byte head without any
  // market records.
  if (r.body.size() >= 8 && r.body.compare(0, 8, head, 0, 8) == 0) return Message(60, {head}, r.sequence);
  std::string all = head;
  for (const TableMarket &m : d.markets) all += TableMarketBytes(m);
  // The table is cut as one stream: the head is in the first frame only, and a market's record may
  // run over into the next frame.
  return Message(60, Cut(all, kMaxBody), r.sequence);
}

std::vector<Frame> File(const StartupData &d, const Frame &r) {
  if (r.body.size() < 48) return Refusal("bad request", r.sequence);
  const std::string name = Text(r.body, 0, 32);
  auto it = d.files.find(name);
  if (it == d.files.end()) return Refusal("no such file", r.sequence);
  const ServedFile &file = it->second;
  // The request holds the name in bytes 0-31, then the size and stamp of the client's copy and the
  // offset to read from.
  const uint32_t size = GetU32(r.body, 32), stamp = GetU32(r.body, 36), from = GetU32(r.body, 40);
  auto head = [&](uint32_t offset) {
    std::string h = Fixed(name, 32);
    PutU32(h, static_cast<uint32_t>(file.bytes.size()));
    PutU32(h, file.stamp);
    PutU32(h, offset);
    PutU32(h, 32768);
    return h;
  };
  // An offset at or past the end also gets the head alone, and so does any request for an empty
  // file.
  if ((from == 0 && size == file.bytes.size() && stamp == file.stamp) || from >= file.bytes.size())
    return Message(kFile, {head(from)}, r.sequence);  // the copy held is current
  size_t rest = file.bytes.size() - from;
  if (d.fileChunk) rest = std::min<size_t>(rest, d.fileChunk);
  std::vector<std::string> bodies;
  // Each frame has its own 48-byte head with the offset of its first byte. A 10000-byte file read
  // from 0 without a chunk limit gives 8144 bytes at offset 0 and 1856 at offset 8144.
  for (size_t at = from; at < from + rest; at += kMaxBody - 48) {
    const size_t n = std::min(kMaxBody - 48, from + rest - at);
    bodies.push_back(head(static_cast<uint32_t>(at)) + file.bytes.substr(at, n));
  }
  return Message(kFile, bodies, r.sequence);
}

std::vector<Frame> BlockFiles(const StartupData &d, const Frame &r) {
  std::string all;
  // The request is a run of 7-byte entries with the block id at byte 1 of each; a shorter
  // remainder at the end is ignored. Answers are joined in request order, and an unknown id still
  // gets a 7-byte record, with the entry's first byte and a zero count.
  for (size_t at = 0; at + 7 <= r.body.size(); at += 7) {
    const uint32_t id = GetU32(r.body, at + 1);
    auto it = d.blocks.find(id);
    if (it != d.blocks.end()) {
      all += it->second;
    } else {
      std::string empty(1, r.body[at]);  // a block without items
      PutU32(empty, id);
      PutU16(empty, 0);
      all += empty;
    }
  }
  return Message(kBlockFiles, Cut(all, std::max<size_t>(7, std::min(d.blockFrameBytes, kMaxBody))), r.sequence);
}

std::vector<Frame> NameHeads(const StartupData &d, const Frame &r) {
  std::vector<std::string> records;
  for (const auto &[id, n] : d.names) {
    std::string rec;
    PutU16(rec, id);
    rec += static_cast<char>(n.state);
    PutU32(rec, n.date);
    PutU32(rec, n.time);
    PutU32(rec, n.stamp);
    PutU16(rec, n.stamp2);
    PutU16(rec, static_cast<uint16_t>(n.entries.size()));
    records.push_back(rec);
  }
  // Each record is 19 bytes, so 431 fit in a frame. They go out in rising market id, the order of
  // the map.
  return Message(kNameHeads, Records("", records), r.sequence);
}

std::vector<Frame> NameTable(const StartupData &d, const Frame &r) {
  if (r.body.size() < 14) return Refusal("bad request", r.sequence);
  const uint16_t id = GetU16(r.body, 6);
  auto it = d.names.find(id);
  if (it == d.names.end()) return Refusal("no such market", r.sequence);
  const ServedNames &n = it->second;
  const uint16_t total = static_cast<uint16_t>(n.entries.size());
  auto head = [&](uint16_t start, uint16_t count) {
    std::string h;
    PutU32(h, n.stamp);
    PutU16(h, n.stamp2);
    PutU16(h, id);
    PutU16(h, start);
    PutU16(h, count);
    PutU16(h, total);
    return h;
  };
  const uint16_t start = GetU16(r.body, 8);
  // Stamps count only at start 0; a request for a later part is served whatever stamps it carries.
  if (start == 0 && GetU32(r.body, 0) == n.stamp && GetU16(r.body, 4) == n.stamp2)
    return Message(kNameTable, {head(0, 0)}, r.sequence);  // unchanged
  // One answer covers at most namePart entries, and the total in each head shows whether more
  // remain. A frame holds (8192 - 14) / 52 = 157 entries, so a part of 1000 takes seven frames,
  // the last with 58.
  const size_t end = std::min<size_t>(total, static_cast<size_t>(start) + d.namePart);
  constexpr size_t kPerFrame = (kMaxBody - 14) / 52;
  std::vector<std::string> bodies;
  for (size_t at = start; at < end; at += kPerFrame) {
    const size_t count = std::min(kPerFrame, end - at);
    std::string body = head(static_cast<uint16_t>(at), static_cast<uint16_t>(count));
    for (size_t i = at; i < at + count; ++i) body += n.entries[i];
    bodies.push_back(std::move(body));
  }
  // A start at or past the end gets a head with count 0.
  if (bodies.empty()) bodies.push_back(head(start, 0));
  return Message(kNameTable, bodies, r.sequence);
}

std::vector<Frame> TradingCodes(const StartupData &d, const Frame &r) {
  // A request too short for an id is treated as market 0, and a market without names gets the
  // 6-byte head alone.
  const uint16_t id = r.body.size() >= 2 ? GetU16(r.body, 0) : 0;
  std::string head;
  PutU16(head, id);
  head.resize(6, '\0');
  std::vector<std::string> records;
  if (auto it = d.names.find(id); it != d.names.end())
    for (const auto &[code, trading] : it->second.tradingCodes) records.push_back(Fixed(code, 21) + Fixed(trading, 21));
  return Message(kTradingCodes, Records(head, records), r.sequence);
}

std::vector<Frame> Figures(const StartupData &d, const Frame &r) {
  const uint16_t id = r.body.size() >= 3 ? GetU16(r.body, 1) : 0;
  std::vector<std::string> records;
  if (auto it = d.names.find(id); it != d.names.end()) records = it->second.figures;
  // Only the first frame carries the 9-byte head.
  std::string all = Fixed(r.body, 9);
  for (const std::string &rec : records) all += rec;
  std::vector<std::string> bodies;
  // Rounded down to whole 34-byte records: 8183 / 34 gives 240, or 8160 bytes. The first frame is
  // thus at most 8169 bytes with its head, and no record is split between frames.
  const size_t per = (kMaxBody - 9) / 34 * 34;
  bodies.push_back(all.substr(0, 9 + std::min(per, all.size() - 9)));
  for (size_t at = bodies[0].size(); at < all.size(); at += per) bodies.push_back(all.substr(at, per));
  return Message(kFigures, bodies, r.sequence);
}

std::vector<Frame> BondValues(const StartupData &d, const Frame &r) {
  const uint16_t id = r.body.size() >= 3 ? GetU16(r.body, 1) : 0;
  std::vector<std::string> records;
  if (auto it = d.names.find(id); it != d.names.end()) records = it->second.bondValues;
  // The request's first 24 bytes, zero-padded if short, are sent back as the head of every frame,
  // unlike the figures' head.
  return Message(kBondValues, Records(Fixed(r.body, 24), records), r.sequence);
}

}  // namespace

std::string TableMarketBytes(const TableMarket &m) {
  std::string head;
  PutU16(head, m.id);
  head += static_cast<char>(m.kind);
  head += Fixed(m.name, 21);
  head += Fixed(m.folder, 9);
  PutU16(head, static_cast<uint16_t>(m.timeZone));
  PutU16(head, m.capacity);
  PutU16(head, static_cast<uint16_t>(m.classes.size()));
  PutU16(head, m.open);
  PutU16(head, m.close);
  head += Fixed(m.headTail, 11);
  for (const TableClass &c : m.classes) {
    std::string rec(1, static_cast<char>(c.code));
    rec += Fixed(c.text, 21);
    rec += Fixed(c.key, 9);
    rec += static_cast<char>(c.sessions.size());
    // The sessions are not written as pairs: four first values come before four second values.
    // Slots beyond the class's sessions are zero, which keeps the record at 54 bytes.
    for (size_t s = 0; s < 4; ++s) PutU16(rec, s < c.sessions.size() ? c.sessions[s].first : 0);
    for (size_t s = 0; s < 4; ++s) PutU16(rec, s < c.sessions.size() ? c.sessions[s].second : 0);
    rec += Fixed(c.tail, 6);
    head += rec;
  }
  return head;
}

std::string NameEntryBytes(uint8_t cls, const std::string &code, const std::string &name, uint32_t priceScale,
                           uint8_t decimals, uint16_t contractSize, uint16_t volumeUnit) {
  // The wire order differs from the parameters: decimals come straight after the class. The fields
  // add up to 52 bytes, the size NameTable divides by.
  std::string e(1, static_cast<char>(cls));
  e += static_cast<char>(decimals);
  e += Fixed(code, 21);
  e += Fixed(name, 21);
  PutU32(e, priceScale);
  PutU16(e, contractSize);
  PutU16(e, volumeUnit);
  return e;
}

namespace {

std::vector<Frame> Answer(const StartupData &d, const Frame &r) {
  switch (r.type) {
    case kVersion: {
      std::string body;
      PutU32(body, d.version);
      return Message(kVersion, {body}, r.sequence);
    }
    case kMarketTable: return MarketTable(d, r);
    case kFile: return File(d, r);
    case kBlockTypes:
      // The first four bytes of the block types act as their version: a client that sends the same
      // four gets just those back.
      if (d.blockTypes.size() >= 4 && r.body.size() >= 4 && r.body.compare(0, 4, d.blockTypes, 0, 4) == 0)
        return Message(kBlockTypes, {d.blockTypes.substr(0, 4)}, r.sequence);
      return Message(kBlockTypes, Cut(d.blockTypes, kMaxBody), r.sequence);
    case kBlockIndex: {
      const int type = r.body.empty() ? 0 : static_cast<uint8_t>(r.body[0]);
      auto it = d.blockIndexes.find(type);
      // An unknown block type and a client whose first nine bytes match the index get the same
      // reply, one frame with an empty body.
      if (it == d.blockIndexes.end() || (r.body.size() >= 9 && r.body.compare(0, 9, it->second, 0, 9) == 0))
        return Message(kBlockIndex, {std::string()}, r.sequence);
      return Message(kBlockIndex, Cut(it->second, kMaxBody), r.sequence);
    }
    case kBlockFiles: return BlockFiles(d, r);
    case kNameHeads: return NameHeads(d, r);
    case kNameTable: return NameTable(d, r);
    case kTradingCodes: return TradingCodes(d, r);
    case kFigures: return Figures(d, r);
    case kBondsInfo: return Message(kBondsInfo, Records(Fixed(r.body, 28), d.bondsInfo), r.sequence);
    case kBondValues: return BondValues(d, r);
    // No frames tells the caller that the type isn't served here, so it can ask another source.
    default: return {};
  }
}

}  // namespace

std::vector<std::string> StartupAnswer(const StartupData &d, const Frame &r) {
  std::vector<std::string> bytes;
  for (const Frame &f : Answer(d, r))
    bytes.push_back(d.compress ? CompressedFrameBytes(f.type, f.body, f.sequence, f.count, f.index) : FrameBytes(f));
  return bytes;
}

}  // namespace mdserver
