/*
 * Checks InflateStream::Uncompress against zlib's one-shot uncompress over a table of whole, cut,
 * damaged and foreign streams. Deflate and Records build the bodies in memory from fixed seeds, so
 * a failing case can be repeated. Both decoders get the same body and room and write into areas
 * filled alike; result, length and area are then compared. A single stream object serves the table
 * twice, so anything a refused body left in it would show in a later case.
 */
#include "netclient/InflateStream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// windowBits also picks the wrapper: 9 and 15 give a zlib stream, -15 raw deflate, and 31 (15 +
// 16) a gzip stream.
Bytes Deflate(const Bytes &plain, int level = Z_DEFAULT_COMPRESSION, int windowBits = 15,
              const std::string &dictionary = "") {
  z_stream s{};
  deflateInit2(&s, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
  if (!dictionary.empty())
    deflateSetDictionary(&s, reinterpret_cast<const Bytef *>(dictionary.data()), static_cast<uInt>(dictionary.size()));
  // The bound depends on the settings above, so it is asked after them. With that much room one
  // Z_FINISH call takes the whole input, which is why deflate is not looped.
  Bytes out(deflateBound(&s, plain.size()) + 16);
  s.next_in = const_cast<Bytef *>(plain.data());
  s.avail_in = static_cast<uInt>(plain.size());
  s.next_out = out.data();
  s.avail_out = static_cast<uInt>(out.size());
  deflate(&s, Z_FINISH);
  out.resize(s.total_out);
  deflateEnd(&s);
  return out;
}

// Quote-like records: small numbers that move a little.
Bytes Records(size_t size) {
  std::mt19937 random(7);
  Bytes out;
  uint32_t price = 35000;
  while (out.size() < size) {
    // The step runs from -2 to 2. A draw of 0 wraps to a huge unsigned number, yet adding it
    // modulo 2^32 still turns 35000 into 34998.
    price += random() % 5 - 2;
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(price >> (8 * i)));
    out.push_back(static_cast<uint8_t>(random() % 50));
  }
  out.resize(size);
  return out;
}

struct Case {
  const char *name;
  Bytes body;
  // Output length offered to both decoders; it must stay within the 16384 bytes the test sets
  // aside before its guard bytes.
  unsigned long room;
};

std::vector<Case> Cases() {
  const Bytes plain = Records(6000);
  const Bytes good = Deflate(plain);
  std::mt19937 random(11);
  Bytes noise(3000);
  for (uint8_t &b : noise) b = static_cast<uint8_t>(random());
  auto with = [](Bytes b, size_t at, uint8_t x) {
    b[at] ^= x;
    return b;
  };
  auto cut = [](Bytes b, size_t n) {
    b.resize(n);
    return b;
  };
  Bytes trailing = good;
  trailing.insert(trailing.end(), {1, 2, 3, 4});
  std::vector<Case> cases = {
      {"a quote body", good, 16384},
      {"the fastest level", Deflate(plain, 1), 16384},
      {"stored blocks", Deflate(noise, 0), 16384},
      {"incompressible bytes", Deflate(noise), 16384},
      {"nothing packed", Deflate({}), 16384},
      {"bytes after the end of the stream", trailing, 16384},
      {"exactly the room needed", good, 6000},
      {"one byte short of room", good, 5999},
      {"no room at all", good, 0},
      {"an empty stream and no room", Deflate({}), 0},
      {"more than the decode area", Deflate(Records(40000)), 16384},
      {"cut in the middle", cut(good, good.size() / 2), 16384},
      {"cut before the checksum", cut(good, good.size() - 4), 16384},
      {"only the header", cut(good, 2), 16384},
      {"empty body", {}, 16384},
      {"a damaged block", with(good, good.size() / 3, 0x5A), 16384},
      {"a wrong checksum", with(good, good.size() - 1, 0x01), 16384},
      {"a header that fails its check", with(good, 1, 0x01), 16384},
      {"a preset dictionary", Deflate(plain, 6, 15, "35000"), 16384},
      {"raw deflate without a header", Deflate(plain, 6, -15), 16384},
      {"a gzip stream", Deflate(plain, 6, 31), 16384},
      {"random bytes", noise, 16384},
      {"a smaller window", Deflate(plain, 6, 9), 16384},
  };
  return cases;
}

}  // namespace

// One stream, reset per body, gives what uncompress gives: result, length
// and every byte of the output area (also what a failed body left there),
// whatever bodies came before.
TEST(InflateStream, MatchesUncompressOnGoodAndDamagedBodies) {
  InflateStream stream;
  const std::vector<Case> cases = Cases();
  int decoded = 0, refused = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (const Case &c : cases) {
      // The 64 extra bytes and the 0xEE fill make a write past the room visible.
      Bytes want(16384 + 64, 0xEE), got(16384 + 64, 0xEE);
      unsigned long wantLength = c.room, gotLength = c.room;
      const int wantResult = uncompress(want.data(), &wantLength, c.body.data(), c.body.size());
      const int gotResult = stream.Uncompress(got.data(), &gotLength, c.body.data(), c.body.size());
      EXPECT_EQ(gotResult, wantResult) << c.name;
      EXPECT_EQ(gotLength, wantLength) << c.name;
      EXPECT_EQ(got, want) << c.name;
      ++(wantResult == Z_OK ? decoded : refused);
    }
  }
  // Keeps the table honest: it must hold both bodies that decode and bodies that are refused.
  EXPECT_GT(decoded, 0);
  EXPECT_GT(refused, 0);
}
