// The indicator files' cipher against a bit-by-bit reference built from the
// cipher's six rules, each difference from the standard behind a switch,
// and the enciphered file around it.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "indicators/DesEnc.h"
#include "indicators/DesTables.h"

namespace {

// The installation's key (client/indicators/system/Setting.ini), whose
// answers are committed below.
constexpr const char *kShippedKey = "R2XD8KQ5ZT3MB6WJ";

// The three ways the files' cipher differs from the standard.
struct Deviations {
  bool lowBitFirst;    // bit k is bit k % 8 of byte k / 8, not bit 7 - k % 8
  bool lowOutputFirst; // an S-box entry's lowest bit is the group's first output bit
  bool noFinalSwap;    // the final permutation takes L then R
};
// kStandard serves one known-answer check of the tables and rounds; RefBlock, and so each
// comparison with CDesEnc, runs with kFiles.
constexpr Deviations kStandard{false, false, false};
constexpr Deviations kFiles{true, true, true};

using Bits = std::vector<uint8_t>;

// One element per bit, in the order the tables number them. A first byte of 0x01 sets b[0] with
// lowBitFirst, but b[7] in the standard order.
Bits ToBits(const uint8_t *bytes, const Deviations &d) {
  Bits b(64);
  for (int k = 0; k < 64; ++k) b[k] = (bytes[k / 8] >> (d.lowBitFirst ? k % 8 : 7 - k % 8)) & 1;
  return b;
}

void FromBits(const Bits &b, uint8_t *bytes, const Deviations &d) {
  // The bits are OR-ed in, so the old block has to be cleared first.
  std::memset(bytes, 0, 8);
  for (int k = 0; k < 64; ++k)
    if (b[k]) bytes[k / 8] |= static_cast<uint8_t>(1 << (d.lowBitFirst ? k % 8 : 7 - k % 8));
}

// The tables count positions from 1, hence the -1. n is the output's length and may differ from
// the input's: 56 of 64 key bits, or 48 from a half of 32, where bits repeat.
Bits Permute(const uint8_t *table, int n, const Bits &in) {
  Bits out(n);
  for (int j = 0; j < n; ++j) out[j] = in[table[j] - 1];
  return out;
}

std::vector<Bits> SubKeys(const uint8_t *key, const Deviations &d) {
  const Bits pc1 = Permute(des_tables::kChoice1, 56, ToBits(key, d));
  Bits c(pc1.begin(), pc1.begin() + 28), e(pc1.begin() + 28, pc1.end());
  std::vector<Bits> keys;
  for (int i = 0; i < 16; ++i) {
    // Both halves rotate left by one per step and carry over to the next round, so the sixteen
    // keys can only be made in order.
    for (int s = 0; s < des_tables::kShifts[i]; ++s) {
      c.push_back(c.front()), c.erase(c.begin());
      e.push_back(e.front()), e.erase(e.begin());
    }
    Bits both = c;
    both.insert(both.end(), e.begin(), e.end());
    keys.push_back(Permute(des_tables::kChoice2, 48, both));
  }
  return keys;
}

Bits F(const Bits &r, const Bits &k, const Deviations &d) {
  Bits x = Permute(des_tables::kExpansion, 48, r), s(32);
  for (int i = 0; i < 48; ++i) x[i] ^= k[i];
  for (int g = 0; g < 8; ++g) {
    const uint8_t *b = &x[6 * g];
    // The outer two bits pick the row, the inner four the column: bits 1 0 1 1 0 0 give row 2 and
    // column 6.
    const int v = des_tables::kSBoxes[g][2 * b[0] + b[5]][8 * b[1] + 4 * b[2] + 2 * b[3] + b[4]];
    // An entry of 1 sets s[4 * g] with lowOutputFirst, but s[4 * g + 3] in the standard order.
    for (int t = 0; t < 4; ++t) s[4 * g + t] = (v >> (d.lowOutputFirst ? t : 3 - t)) & 1;
  }
  return Permute(des_tables::kPermutation, 32, s);
}

Bits Xor(const Bits &a, const Bits &b) {
  Bits out(a.size());
  for (size_t i = 0; i < a.size(); ++i) out[i] = a[i] ^ b[i];
  return out;
}

void RefSingle(const uint8_t *key, uint8_t *block, bool decipher, const Deviations &d) {
  const std::vector<Bits> keys = SubKeys(key, d);
  const Bits ip = Permute(des_tables::kInitial, 64, ToBits(block, d));
  Bits a(ip.begin(), ip.begin() + 32), b(ip.begin() + 32, ip.end());
  for (int n = 0; n < 16; ++n) {
    if (!decipher) {
      // The new half needs both old ones, so it is made before a is overwritten.
      Bits next = Xor(a, F(b, keys[n], d));
      a = b, b = next;
    } else {
      // Undoes one enciphering round: a holds the former b, so F of it gives back the former a out
      // of b. The keys run from the last to the first. This relies on the final permutation having
      // taken a then b, as kFiles has it.
      Bits x = Xor(F(a, keys[15 - n], d), b);
      b = a, a = x;
    }
  }
  Bits pre = d.noFinalSwap ? a : b;
  const Bits &second = d.noFinalSwap ? b : a;
  pre.insert(pre.end(), second.begin(), second.end());
  FromBits(Permute(des_tables::kFinal, 64, pre), block, d);
}

// Up to 8 characters make a single pass under a zero-filled key. From 9 on it is three passes:
// encipher with the first half, decipher with the second, encipher with the first again;
// `decipher` flips each of them. Characters past the 16th are ignored.
void RefBlock(const std::string &text, uint8_t *block, bool decipher = false) {
  uint8_t key[16] = {};
  std::memcpy(key, text.data(), std::min<size_t>(16, text.size()));
  RefSingle(key, block, decipher, kFiles);
  if (text.size() > 8) {
    RefSingle(key + 8, block, !decipher, kFiles);
    RefSingle(key, block, decipher, kFiles);
  }
}

std::string Hex(const uint8_t *b, size_t n) {
  static const char *digits = "0123456789ABCDEF";
  std::string s;
  for (size_t i = 0; i < n; ++i) s += digits[b[i] >> 4], s += digits[b[i] & 15];
  return s;
}

std::vector<uint8_t> Bytes(const std::string &hex) {
  std::vector<uint8_t> b;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) b.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return b;
}

// The enciphered file as the reference makes it.
std::string RefFile(const std::string &key, const std::string &plain) {
  std::string out(CDesEnc::kHeaderSize, '\0');
  out[0] = 1;
  const uint32_t size = static_cast<uint32_t>(plain.size());
  // The plain text's size, lowest byte first: 10241 is 0x2801 and is stored as 01 28 00 00. It
  // tells the text from the last block's filling.
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<char>(size >> (8 * i));
  uint8_t keyBlock[16] = {};
  std::memcpy(keyBlock, key.data(), std::min<size_t>(16, key.size()));
  // The zero-filled key enciphered under itself, in two independent blocks, fills header bytes 8
  // to 23.
  RefBlock(key, keyBlock), RefBlock(key, keyBlock + 8);
  std::memcpy(&out[8], keyBlock, 16);
  for (size_t at = 0; at < plain.size(); at += 8) {
    // A fresh zeroed block each time, so a short last block is filled with zeros: 1 byte of text
    // makes a file of 24 + 8 = 32. Empty text leaves the header alone.
    uint8_t block[8] = {};
    std::memcpy(block, plain.data() + at, std::min<size_t>(8, plain.size() - at));
    RefBlock(key, block);
    out.append(reinterpret_cast<char *>(block), 8);
  }
  return out;
}

std::string Pattern(size_t n) {
  std::string s(n, '\0');
  // The low byte of each product: 7, 138, 13 and so on. As 131 is odd, the pattern repeats only
  // after 256 bytes.
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 131 + 7);
  return s;
}

// Checks the reference itself before the other tests lean on it: a well-known standard answer
// proves tables and rounds, then the switches are turned on.
TEST(DesEncTest, TheReferenceGivesTheStandardAnswerAndTheFilesAnswer) {
  std::vector<uint8_t> key = Bytes("133457799BBCDFF1"), block = Bytes("0123456789ABCDEF");
  RefSingle(key.data(), block.data(), false, kStandard);
  EXPECT_EQ(Hex(block.data(), 8), "85E813540F0AB405");

  block = Bytes("0123456789ABCDEF");
  RefSingle(key.data(), block.data(), false, kFiles);
  EXPECT_EQ(Hex(block.data(), 8), "D172A2135BDCCB97");
  // The block still holds the enciphered bytes from above, so this is the way back.
  RefSingle(key.data(), block.data(), true, kFiles);
  EXPECT_EQ(Hex(block.data(), 8), "0123456789ABCDEF");

  for (const auto &[text, want] : {std::pair<std::string, std::string>{"R2XD8KQ5ZT3MB6WJ",
                                                                       "4D536E56F340AF7109B6E5E65F52415D"},
                                   {"QZRWTKEBN73MX9DA", "981959A518CC672CD21DE974C1924242"}}) {
    uint8_t keyBlock[16];
    std::memcpy(keyBlock, text.data(), 16);
    RefBlock(text, keyBlock), RefBlock(text, keyBlock + 8);
    EXPECT_EQ(Hex(keyBlock, 16), want) << text;
  }
}

TEST(DesEncTest, TheTableCipherMatchesTheReferenceOneBlockAtATime) {
  std::vector<uint8_t> raw = Bytes("133457799BBCDFF1");
  const std::string standardKey(raw.begin(), raw.end());
  // The lengths 8, 9, 16 and 1 lie on both sides of the step to three passes. The raw key has no
  // zero byte, so c_str() passes it whole.
  for (const std::string &key : {standardKey, std::string("ABCDEFGH"), std::string("ABCDEFGHI"),
                                std::string(kShippedKey), std::string("k")}) {
    const CDesEnc cipher(key.c_str());
    EXPECT_EQ(cipher.Triple(), key.size() > 8) << key;
    for (int n = 0; n < 8; ++n) {
      uint8_t mine[8], theirs[8];
      for (int i = 0; i < 8; ++i) mine[i] = theirs[i] = static_cast<uint8_t>(n * 37 + i * 91);
      cipher.EncryptBlock(mine);
      RefBlock(key, theirs);
      ASSERT_EQ(Hex(mine, 8), Hex(theirs, 8)) << key << " block " << n;
      // Both sides go on from the enciphered block just found equal.
      cipher.DecryptBlock(mine);
      RefBlock(key, theirs, true);
      ASSERT_EQ(Hex(mine, 8), Hex(theirs, 8)) << key << " block " << n;
    }
  }
}

// Committed from the reference: the first bytes of each file (at most 40).
TEST(DesEncTest, EncipheredFilesKeepTheirShapeAndMatchTheCommittedBytes) {
  struct Case {
    const char *key;
    size_t size;
    size_t enciphered;
    const char *head;
  };
  // 10240 bytes fill their blocks exactly and add none; one byte more costs a whole block, 10248.
  const Case cases[] = {
      {"ABCDEFGH", 1, 32, "01000000010000003B7C43E112F7037679B050F7103906531377B63827820575"},
      {"ABCDEFGHI", 1, 32, "0100000001000000D4CB5B6F123DD394EA98991A244CD2402B06E37351F7D4A4"},
      {"ABCDEFGH", 10240, 24 + 10240,
       "01000000002800003B7C43E112F7037679B050F710390653C5D8DC01705128DA344935026F4BC865"},
      {"ABCDEFGHI", 10241, 24 + 10248,
       "0100000001280000D4CB5B6F123DD394EA98991A244CD2402C983CDD9974BC1FE31EE6DB330211AB"},
      {kShippedKey, 10241, 24 + 10248,
       "01000000012800004D536E56F340AF7109B6E5E65F52415DDC602A77777506C33730FF70A0468D6C"},
  };
  for (const Case &c : cases) {
    const std::string plain = Pattern(c.size);
    const CDesEnc cipher(c.key);
    const std::string file = cipher.Encrypt(plain);
    EXPECT_EQ(file.size(), c.enciphered) << c.key << " " << c.size;
    EXPECT_EQ(file, RefFile(c.key, plain)) << c.key << " " << c.size;
    // The committed bytes also catch a change that reaches cipher and reference alike, such as one
    // in the shared tables. The smallest files have only 32 bytes, hence the minimum.
    EXPECT_EQ(Hex(reinterpret_cast<const uint8_t *>(file.data()), std::min<size_t>(40, file.size())), c.head) << c.key << " " << c.size;
    std::string back;
    ASSERT_TRUE(cipher.Decrypt(file, back));
    EXPECT_EQ(back, plain);
    EXPECT_FALSE(CDesEnc("ABCDEFGX").Decrypt(file, back)) << "another key";
  }
}

TEST(DesEncTest, DamagedWrappersAreRefused) {
  const CDesEnc cipher(kShippedKey);
  const std::string good = cipher.Encrypt(Pattern(100));
  std::string plain;
  std::string version = good;
  version[0] = 2;
  std::string bigger = good;
  // The text has 100 bytes and its body 13 blocks, 104 bytes, so a stored size of 200 cannot be
  // met.
  bigger[4] = static_cast<char>(200);  // more than the body holds
  std::string negative = good;
  // Byte 7 is the size's highest, so this sets the sign bit of a 32-bit number.
  negative[7] = static_cast<char>(0x80);
  // 23 bytes are one short of the header.
  for (const std::string &bad : {good.substr(0, 23), version, bigger, negative})
    EXPECT_FALSE(cipher.Decrypt(bad, plain));
  // A body cut short of whole blocks still reads up to its stored size.
  std::string ragged = cipher.Encrypt(Pattern(3));
  // Three bytes of text make one block; its last two bytes go, leaving 6 of 8.
  ragged.resize(ragged.size() - 2);
  EXPECT_TRUE(cipher.Decrypt(ragged, plain));
  // Only the length is compared: each byte of a block depends on the whole block, so the text
  // itself is not expected back.
  EXPECT_EQ(plain.size(), 3u);
}

}  // namespace
