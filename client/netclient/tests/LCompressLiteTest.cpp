#include "netclient/LCompressLite.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "netclient/tests/LzwReference.h"

namespace {

// Hand-made streams: "WMC15" and codes of the given widths, most
// significant bit first, zero-padded.
std::vector<uint8_t> Stream(std::initializer_list<std::pair<uint32_t, int>> codes, const char *magic = "WMC15") {
  std::vector<uint8_t> out(magic, magic + std::strlen(magic));
  uint64_t acc = 0;
  int n = 0;
  for (auto [code, width] : codes) {
    acc = acc << width | code;
    n += width;
    while (n >= 8) out.push_back(static_cast<uint8_t>(acc >> (n -= 8)));
  }
  if (n) out.push_back(static_cast<uint8_t>(acc << (8 - n)));
  return out;
}

struct Decoded {
  int result;
  std::string text;
};

Decoded DecodeBody(const std::vector<uint8_t> &body, int32_t capacity = 16384) {
  auto decoder = std::make_unique<LCompressLite>();
  std::vector<uint8_t> out(capacity + 16, 0xEE);
  int32_t n = -1;
  int result = decoder->Decode(body.data(), static_cast<int32_t>(body.size()), out.data(), capacity, &n);
  const int32_t limit = capacity > 5 ? capacity - 5 : 0;
  for (size_t i = limit; i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE) << "wrote past capacity - 5 at " << i;
  return {result, result == 0 ? std::string(out.begin(), out.begin() + n) : std::string()};
}

constexpr int W = 9;

}  // namespace

TEST(LCompressLite, DecodesTheCasesByTheirRules) {
  struct Case {
    const char *name;
    std::vector<uint8_t> body;
    Decoded want;
  };
  const Case cases[] = {
      {"end at once", Stream({{256, W}}), {0, ""}},
      {"next code repeats the string", Stream({{'a', W}, {259, W}, {256, W}}), {0, "aaa"}},
      {"two literals then the next code", Stream({{'a', W}, {'b', W}, {259, W}, {256, W}}), {0, "abab"}},
      {"defined codes", Stream({{'a', W}, {'b', W}, {259, W}, {260, W}, {261, W}}), {0, "ababbaabb"}},
      {"input used up without an end", Stream({{'x', W}, {'y', W}}), {0, "xy"}},
      {"a code beyond the next is not compared", Stream({{'a', W}, {'b', W}, {400, W}, {256, W}}), {0, "abbb"}},
      {"reset then end keeps what was written", Stream({{'q', W}, {258, W}, {256, W}}), {0, "q"}},
      {"reset starts a fresh dictionary",
       Stream({{'a', W}, {'b', W}, {258, W}, {'c', W}, {259, W}, {256, W}}),
       {0, "abccc"}},
      {"257 widens the codes", Stream({{'a', W}, {'b', W}, {257, W}, {259, 10}, {'z', 10}, {256, 10}}), {0, "ababz"}},
      {"bad magic", Stream({{256, W}}, "WMC14"), {203, ""}},
      {"shorter than the magic", {'W', 'M', 'C'}, {203, ""}},
      {"first code of a block is no literal", Stream({{300, W}}), {206, ""}},
  };
  for (const Case &c : cases) {
    Decoded got = DecodeBody(c.body);
    EXPECT_EQ(got.result, c.want.result) << c.name;
    EXPECT_EQ(got.text, c.want.text) << c.name;
  }
}

TEST(LCompressLite, OutputStopsAtCapacityLessFive) {
  const auto body = Stream({{'a', W}, {'b', W}, {'c', W}, {'d', W}, {'e', W}, {'f', W}, {'g', W}, {'h', W}, {256, W}});
  EXPECT_EQ(DecodeBody(body, 13).text, "abcdefgh");  // exactly capacity - 5
  EXPECT_EQ(DecodeBody(body, 12).result, 201);
  EXPECT_EQ(DecodeBody(body, 3).result, 201);
  // A long string that would cross the limit is not written in part.
  EXPECT_EQ(DecodeBody(Stream({{'a', W}, {259, W}, {260, W}, {256, W}}), 5 + 5).result, 201);
  EXPECT_EQ(DecodeBody(Stream({{'a', W}, {259, W}, {260, W}, {256, W}}), 5 + 6).text, "aaaaaa");
}

TEST(LCompressLite, InvalidChainsAndAFullDictionaryEndWith206) {
  // Sixteen-bit codes: 40,000 becomes the previous code, and the entry made
  // from it has a prefix above 32,767.
  std::initializer_list<std::pair<uint32_t, int>> wide = {{'a', 9},  {257, 9},  {257, 10}, {257, 11}, {257, 12},
                                                          {257, 13}, {257, 14}, {257, 15}, {40000, 16}, {'b', 16},
                                                          {260, 16}};
  EXPECT_EQ(DecodeBody(Stream(wide)).result, 206);

  // No reset: the 35,073rd code would have no room.
  std::vector<std::pair<uint32_t, int>> literals;
  literals.push_back({'a', 9});
  for (int i = 0; i < 35072 - 259; ++i) literals.push_back({'a' + i % 20, 9});
  auto pack = [](const std::vector<std::pair<uint32_t, int>> &codes) {
    std::vector<uint8_t> out{'W', 'M', 'C', '1', '5'};
    uint64_t acc = 0;
    int n = 0;
    for (auto [code, width] : codes) {
      acc = acc << width | code;
      n += width;
      while (n >= 8) out.push_back(static_cast<uint8_t>(acc >> (n -= 8)));
    }
    if (n) out.push_back(static_cast<uint8_t>(acc << (8 - n)));
    return out;
  };
  EXPECT_EQ(DecodeBody(pack(literals), 65536).result, 0);
  literals.push_back({'a', 9});
  EXPECT_EQ(DecodeBody(pack(literals), 65536).result, 206);
}

// Any input, well formed or not: the decoder agrees with the plain rules,
// result and bytes. Streams are built from codes near the next code, so that
// repeats, codes beyond the next, widenings, resets and ends all come up.
TEST(LCompressLite, AgreesWithThePlainRulesOnArbitraryStreams) {
  std::mt19937 random(20240601);
  auto decoder = std::make_unique<LCompressLite>();
  std::vector<uint8_t> out(16384);
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::pair<uint32_t, int>> codes;
    int width = 9;
    uint32_t next = 259;
    const int count = 1 + random() % 400;
    for (int i = 0; i < count; ++i) {
      const uint32_t kind = random() % 100;
      uint32_t code;
      if (kind < 45) code = random() % 256;
      else if (kind < 80) code = 259 + random() % (next - 258);
      else if (kind < 85) code = next + random() % 40;
      else if (kind < 88) code = 257;
      else if (kind < 90) code = 258;
      else if (kind < 91) code = 256;
      else code = random() % (1u << width);
      code &= (1u << width) - 1;
      codes.push_back({code, width});
      if (code == 257) ++width;
      else if (code == 258) width = 9, next = 259;
      else if (code != 256 && i > 0) ++next;
      if (width > 20) width = 9;  // keep the streams short; the decoder sees the width it was told
    }
    std::vector<uint8_t> body{'W', 'M', 'C', '1', '5'};
    uint64_t acc = 0;
    int n = 0;
    for (auto [code, w] : codes) {
      acc = acc << w | code;
      n += w;
      while (n >= 8) body.push_back(static_cast<uint8_t>(acc >> (n -= 8)));
    }
    if (n) body.push_back(static_cast<uint8_t>(acc << (8 - n)));
    if (random() % 4 == 0) body.resize(5 + random() % (body.size() - 4));  // cut short
    const int32_t capacity = random() % 3 ? 16384 : 5 + random() % 600;

    lzwref::Result want = lzwref::Decode(body.data(), static_cast<int32_t>(body.size()), capacity);
    int32_t got = 0;
    int result = decoder->Decode(body.data(), static_cast<int32_t>(body.size()), out.data(), capacity, &got);
    ASSERT_EQ(result, want.code) << "round " << round;
    if (result == 0) {
      ASSERT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + got), want.bytes) << "round " << round;
    }
  }
}

// Bodies where the decoder's copies matter most, against the plain rules:
// strings past 16 bytes (copied from the output, not from their word), a
// body that ends right at the room left, codes above 32,767 (their chains
// are walked) and a chain through such a code (invalid). One decoder for
// all, as a client keeps one.
TEST(LCompressLite, AgreesWithThePlainRulesOnLongStringsFullRoomAndHighCodes) {
  using Codes = std::vector<std::pair<uint32_t, int>>;
  auto pack = [](const Codes &codes) {
    std::vector<uint8_t> out{'W', 'M', 'C', '1', '5'};
    uint64_t acc = 0;
    int n = 0;
    for (auto [code, width] : codes) {
      acc = acc << width | code;
      n += width;
      while (n >= 8) out.push_back(static_cast<uint8_t>(acc >> (n -= 8)));
    }
    if (n) out.push_back(static_cast<uint8_t>(acc << (8 - n)));
    return out;
  };
  // Each code the next one: strings of 2, 3, ... 80 bytes; then earlier long
  // ones again, and a fresh start with another letter.
  Codes growing{{'a', 9}};
  for (uint32_t c = 259; c < 259 + 79; ++c) growing.push_back({c, 9});
  for (uint32_t c : {300u, 280u, 337u, uint32_t{'b'}, 338u, 339u}) growing.push_back({c, 9});
  const int32_t total = static_cast<int32_t>(lzwref::Decode(pack(growing).data(), pack(growing).size(), 1 << 20).bytes.size());
  // 33,000 literals, then sixteen-bit codes: defined ones above 32,767, the
  // next one, and one whose chain passes a prefix above 32,767.
  Codes high{{'a', 9}};
  for (int i = 1; i < 33000; ++i) high.push_back({static_cast<uint32_t>('a' + i % 20), 9});
  for (int w = 9; w < 16; ++w) high.push_back({257, w});
  const uint32_t next = 259 + 32999;
  for (uint32_t c : {32800u, 33100u, 30000u, next + 3, 256u}) high.push_back({c, 16});
  Codes broken = high;
  broken.pop_back();
  broken.push_back({next + 1, 16});  // (32800, 'x'): its chain reaches 32800

  struct Case {
    const char *name;
    std::vector<uint8_t> body;
    int32_t capacity;
    int result;  // by the plain rules
  };
  const Case cases[] = {
      {"long strings", pack(growing), 16384, 0},
      {"long strings, room for exactly all", pack(growing), total + 5, 0},
      {"long strings, one byte short", pack(growing), total + 4, 201},
      {"long strings, room for half", pack(growing), total / 2, 201},
      {"codes above 32,767", pack(high), 65536, 0},
      {"a chain through a code above 32,767", pack(broken), 65536, 206},
  };
  auto decoder = std::make_unique<LCompressLite>();
  for (const Case &c : cases) {
    std::vector<uint8_t> out(c.capacity + 16, 0xEE);
    int32_t got = -1;
    const int result = decoder->Decode(c.body.data(), static_cast<int32_t>(c.body.size()), out.data(), c.capacity, &got);
    const lzwref::Result want = lzwref::Decode(c.body.data(), static_cast<int32_t>(c.body.size()), c.capacity);
    ASSERT_EQ(want.code, c.result) << c.name;
    EXPECT_EQ(result, want.code) << c.name;
    if (result == 0) {
      EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + got), want.bytes) << c.name;
    }
    for (size_t i = c.capacity > 5 ? c.capacity - 5 : 0; i < out.size(); ++i)
      ASSERT_EQ(out[i], 0xEE) << c.name << ": wrote past capacity - 5 at " << i;
  }
}
