// The stand-in's encoder against the terminal's decoder: whatever goes in
// comes out, across new blocks and wider codes, and the encoder keeps to
// the limits the decoder relies on.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "netclient/LCompressLite.h"
#include "tools/mdserver/LzwEncoder.h"

namespace {

std::string Decode(const std::vector<uint8_t> &packed, int capacity, int *result) {
  auto decoder = std::make_unique<LCompressLite>();
  std::string out(capacity, '\0');
  int32_t n = 0;
  *result = decoder->Decode(packed.data(), static_cast<int32_t>(packed.size()),
                            reinterpret_cast<uint8_t *>(out.data()), capacity, &n);
  out.resize(*result == 0 ? n : 0);
  return out;
}

// Quote-like text: prices and volumes that repeat with small changes.
std::string QuoteLike(std::mt19937 &random, size_t size) {
  std::string out;
  int price = 35000;
  while (out.size() < size) {
    price += static_cast<int>(random() % 7) - 3;
    out += "cu2406," + std::to_string(price) + "," + std::to_string(random() % 500) + ";";
  }
  out.resize(size);
  return out;
}

// Reads the codes back to see the widths and resets the encoder used.
struct CodeStats {
  int widenings = 0;
  int resets = 0;
  uint32_t largest = 0;
};

CodeStats Stats(const std::vector<uint8_t> &packed) {
  CodeStats s;
  LCompressLite::BitState bits;
  int32_t position = 5;
  int width = 9;
  for (;;) {
    int32_t code = LCompressLite::ReadCode(bits, width, packed.data(), static_cast<int32_t>(packed.size()), position);
    if (code < 0 || code == 256) break;
    if (code == 257) ++width, ++s.widenings;
    else if (code == 258) width = 9, ++s.resets;
    else if (static_cast<uint32_t>(code) > s.largest) s.largest = code;
  }
  return s;
}

}  // namespace

TEST(LzwRoundTrip, RandomAndQuoteLikeDataComeBackByteForByte) {
  std::mt19937 random(7);
  struct Case {
    const char *name;
    std::string data;
    uint32_t lastCode;
  };
  std::string noise(6000, '\0');
  for (char &c : noise) c = static_cast<char>(random());
  std::string fewSymbols(12000, '\0');
  for (char &c : fewSymbols) c = "ab"[random() % 2];
  std::string phrase;
  while (phrase.size() < 16000) phrase += "cu2406,35010,17;al2407,18820,4;";
  phrase.resize(16000);
  const Case cases[] = {
      {"random bytes", noise, 32767},
      {"a repeated phrase: strings far past 16 bytes", phrase, 32767},
      {"one byte over and over", std::string(16000, 'z'), 32767},
      {"random bytes, small blocks", noise, 300},
      {"two symbols: long strings, repeats of the next code", fewSymbols, 32767},
      {"quote-like, one code per block", QuoteLike(random, 2000), 259},
      {"quote-like", QuoteLike(random, 16000), 32767},
      {"empty", "", 32767},
      {"one byte", "x", 32767},
  };
  for (const Case &c : cases) {
    const std::vector<uint8_t> packed = mdserver::LzwEncode(c.data, c.lastCode);
    int result = -1;
    EXPECT_EQ(Decode(packed, 16384, &result), c.data) << c.name;
    EXPECT_EQ(result, 0) << c.name;
  }
}

TEST(LzwRoundTrip, EncoderWidensBeforeWiderCodesAndResetsBeforeTheLastCode) {
  std::mt19937 random(11);
  // Enough distinct strings to pass 32,767 codes: several blocks at 15 bits.
  std::string data(200000, '\0');
  for (char &c : data) c = static_cast<char>('a' + random() % 16);
  const std::vector<uint8_t> packed = mdserver::LzwEncode(data);
  const CodeStats stats = Stats(packed);
  EXPECT_GE(stats.resets, 1);
  EXPECT_LE(stats.largest, 32767u);
  EXPECT_GE(stats.widenings, 6 * (stats.resets + 1) - 6);  // 9 to 15 bits in every full block
  int result = -1;
  // Longer than one decode area: decode it whole into a big one.
  EXPECT_EQ(Decode(packed, 200005, &result), data);
  EXPECT_EQ(result, 0);
  // Into the client's area it does not fit, and nothing past capacity - 5 is written.
  EXPECT_EQ(Decode(packed, 16384, &result), "");
  EXPECT_EQ(result, 201);
}
