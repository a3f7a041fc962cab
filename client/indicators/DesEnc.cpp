/*
 * Implements the block cipher and the file form around it. The permutations and S-boxes are
 * expanded once into lookup tables; the constructor derives the round keys from the text key, and
 * Single runs sixteen rounds over one 64-bit block. Block combines one or three such passes, and
 * Encrypt and Decrypt apply it block by block behind a 24-byte header. The file methods only read,
 * convert and replace whole files.
 */
#include "indicators/DesEnc.h"

#include <algorithm>
#include <cstring>

#include "indicators/DesTables.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Path.h"

namespace {

// List bit k of a block is bit k % 8 of byte k / 8, so a block read as a
// little-endian number has list bit k at value 2^k. Every permutation is a
// lookup per input byte.
struct Permutation {
  uint64_t rows[8][256] = {};  // [input byte][value]
  uint64_t operator()(uint64_t in, int inputBytes) const {
    uint64_t out = 0;
    for (int b = 0; b < inputBytes; ++b) out |= rows[b][(in >> (8 * b)) & 0xFF];
    return out;
  }
};

// Table entries count from 1. With table[j] = 10, k is 9, which is bit 1 of byte 1, so each value
// v with bit 1 set gets output bit j in rows[1][v]. An input bit may feed several outputs, as the
// expansion from 32 to 48 bits needs.
Permutation Build(const uint8_t *table, int outputBits) {
  Permutation p;
  for (int j = 0; j < outputBits; ++j) {
    const int k = table[j] - 1;
    for (int v = 0; v < 256; ++v)
      if (v & (1 << (k % 8))) p.rows[k / 8][v] |= uint64_t{1} << j;
  }
  return p;
}

struct Tables {
  Permutation initial, final, choice1, choice2, expansion;
  uint32_t sp[8][64];  // S-box then P, per 6-bit group

  Tables()
      : initial(Build(des_tables::kInitial, 64)),
        final(Build(des_tables::kFinal, 64)),
        choice1(Build(des_tables::kChoice1, 56)),
        choice2(Build(des_tables::kChoice2, 48)),
        expansion(Build(des_tables::kExpansion, 48)) {
    const Permutation p = Build(des_tables::kPermutation, 32);
    for (int g = 0; g < 8; ++g)
      for (int six = 0; six < 64; ++six) {
        // The outer two bits choose the row and the inner four the column, with the group's first
        // bit as the high one. For six = 2 only b1 is set, giving row 0, column 8; for six = 33
        // the row is 3 and the column 0.
        const int b0 = six & 1, b1 = (six >> 1) & 1, b2 = (six >> 2) & 1, b3 = (six >> 3) & 1, b4 = (six >> 4) & 1,
                  b5 = (six >> 5) & 1;
        // The entry's lowest bit is the group's first output bit.
        const uint64_t v = des_tables::kSBoxes[g][2 * b0 + b5][8 * b1 + 4 * b2 + 2 * b3 + b4];
        // The S-box value is moved to its own four bits before the permutation, so Round can
        // simply OR the eight results.
        sp[g][six] = static_cast<uint32_t>(p(v << (4 * g), 4));
      }
  }
};

// Built on first use; the language makes the initialisation of a local static happen once even
// with several threads.
const Tables &T() {
  static const Tables tables;
  return tables;
}

uint32_t Round(uint32_t r, uint64_t key) {
  const Tables &t = T();
  const uint64_t x = t.expansion(r, 4) ^ key;
  uint32_t out = 0;
  for (int g = 0; g < 8; ++g) out |= t.sp[g][(x >> (6 * g)) & 63];
  return out;
}

// Makes the sixteen round keys. The 56 chosen bits are split into two 28-bit halves, which are
// rotated on from the previous round, so the keys must be made in this order. A shift of 1 takes
// bit 0 of a half to bit 27.
void SubKeys(const uint8_t *key, uint64_t (&out)[16]) {
  uint64_t k = 0;
  for (int i = 7; i >= 0; --i) k = (k << 8) | key[i];
  const uint64_t cd = T().choice1(k, 8);
  uint32_t c = static_cast<uint32_t>(cd & 0xFFFFFFF), d = static_cast<uint32_t>(cd >> 28);
  for (int i = 0; i < 16; ++i) {
    const int s = des_tables::kShifts[i];
    // Toward the front of the list: the first bits move to the end.
    c = ((c >> s) | (c << (28 - s))) & 0xFFFFFFF;
    d = ((d >> s) | (d << (28 - s))) & 0xFFFFFFF;
    out[i] = T().choice2(c | (uint64_t{d} << 28), 7);
  }
}

// Assembled byte by byte, so the result is the same on a host of either byte order.
uint64_t Load(const uint8_t *b) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | b[i];
  return v;
}

void Store(uint64_t v, uint8_t *b) {
  for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
}

void PutInt(std::string &out, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

int32_t GetInt(const char *p) {
  uint32_t u = 0;
  // Without the cast to an unsigned byte, a negative char would spread its sign over the higher
  // bytes.
  for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<uint8_t>(p[i]);
  return static_cast<int32_t>(u);
}

}  // namespace

// A null key counts as an empty one. Eight characters give single mode; nine give triple mode with
// a second half of one character and seven zeros; of twenty, the first sixteen are used. k2_ is
// filled in triple mode only.
CDesEnc::CDesEnc(const char *key) {
  const size_t n = key ? strnlen(key, sizeof key_) : 0;
  if (n) std::memcpy(key_, key, n);
  triple_ = key && std::strlen(key) > 8;
  SubKeys(key_, k1_);
  if (triple_) SubKeys(key_ + 8, k2_);
}

uint64_t CDesEnc::Single(uint64_t block, const uint64_t (&keys)[16], bool decipher) const {
  const uint64_t ip = T().initial(block, 8);
  uint32_t a = static_cast<uint32_t>(ip), b = static_cast<uint32_t>(ip >> 32);
  if (!decipher) {
    for (int i = 0; i < 16; ++i) {
      const uint32_t next = a ^ Round(b, keys[i]);
      a = b;
      b = next;
    }
  } else {
    // Each step undoes one enciphering round: a holds the old b, and XOR with the same Round value
    // gives back the old a. As the halves are not exchanged at the end, running the enciphering
    // loop with reversed keys would not do.
    for (int i = 15; i >= 0; --i) {
      const uint32_t x = Round(a, keys[i]) ^ b;
      b = a;
      a = x;
    }
  }
  // No exchange of the halves after the last round.
  return T().final(a | (uint64_t{b} << 32), 8);
}

uint64_t CDesEnc::Block(uint64_t block, bool decipher) const {
  if (!triple_) return Single(block, k1_, decipher);
  block = Single(block, k1_, decipher);
  // The middle pass goes the other way. Deciphering therefore runs decipher K1, encipher K2,
  // decipher K1, the exact reverse of enciphering.
  block = Single(block, k2_, !decipher);
  return Single(block, k1_, decipher);
}

void CDesEnc::EncryptBlock(uint8_t block[8]) const { Store(Block(Load(block), false), block); }
void CDesEnc::DecryptBlock(uint8_t block[8]) const { Store(Block(Load(block), true), block); }

// The key enciphered with itself; Decrypt recognises a matching key by deciphering this block and
// comparing.
void CDesEnc::KeyBlock(uint8_t (&out)[16]) const {
  std::memcpy(out, key_, sizeof out);
  EncryptBlock(out);
  EncryptBlock(out + 8);
}

std::string CDesEnc::Encrypt(std::string_view plain) const {
  std::string out;
  out.reserve(kHeaderSize + plain.size() + 8);
  PutInt(out, 1);
  // The size is stored because padding hides it: 13 plain bytes become 24 + 16 = 40 bytes. Empty
  // input gives the header alone.
  PutInt(out, static_cast<int32_t>(plain.size()));
  uint8_t keyBlock[16];
  KeyBlock(keyBlock);
  out.append(reinterpret_cast<const char *>(keyBlock), sizeof keyBlock);
  // Every chunk but the last is whole, so only the end is padded.
  for (size_t at = 0; at < plain.size(); at += 8) {
    uint8_t block[8] = {};
    std::memcpy(block, plain.data() + at, plain.size() - at < 8 ? plain.size() - at : 8);
    EncryptBlock(block);
    out.append(reinterpret_cast<const char *>(block), 8);
  }
  return out;
}

// The output is emptied first and filled only after the checks, so it is empty whenever the result
// is false.
bool CDesEnc::Decrypt(std::string_view in, std::string &plain) const {
  plain.clear();
  if (in.size() < kHeaderSize) return false;
  if (GetInt(in.data()) != 1) return false;
  const int32_t size = GetInt(in.data() + 4);
  uint8_t stored[16], own[16];
  std::memcpy(stored, in.data() + 8, sizeof stored);
  DecryptBlock(stored);
  DecryptBlock(stored + 8);
  std::memcpy(own, key_, sizeof own);
  if (std::memcmp(stored, own, sizeof own) != 0) return false;
  const std::string_view body = in.substr(kHeaderSize);
  // Each chunk is rounded up to whole blocks on its own.
  size_t total = 0;
  for (size_t chunk = 0; chunk < body.size(); chunk += kChunkSize)
    total += (std::min(kChunkSize, body.size() - chunk) + 7) / 8 * 8;
  // The sign is tested first, since a negative size would turn into a huge unsigned one.
  if (size < 0 || total < static_cast<size_t>(size)) return false;
  plain.reserve(total);
  for (size_t chunk = 0; chunk < body.size(); chunk += kChunkSize) {
    const size_t n = std::min(kChunkSize, body.size() - chunk);
    for (size_t at = 0; at < n; at += 8) {
      uint8_t block[8] = {};
      std::memcpy(block, body.data() + chunk + at, n - at < 8 ? n - at : 8);
      DecryptBlock(block);
      plain.append(reinterpret_cast<const char *>(block), 8);
    }
  }
  // Cuts off the padding, for instance from 16 bytes to 13.
  plain.resize(static_cast<size_t>(size));
  return true;
}

int CDesEnc::EncryptFile(const char *plainPath, const char *encipheredPath) const {
  std::string plain;
  if (!plainPath || !encipheredPath || !platform::ReadWholeFile(platform::HostPath(plainPath), plain)) return 0;
  return platform::WriteFileAtomic(platform::HostPath(encipheredPath), Encrypt(plain)) ? 1 : 0;
}

int CDesEnc::DecryptFile(const char *encipheredPath, const char *plainPath) const {
  std::string in, plain;
  if (!encipheredPath || !plainPath || !platform::ReadWholeFile(platform::HostPath(encipheredPath), in)) return 0;
  // Nothing has been written yet, so a wrong key leaves an existing output file as it was.
  if (!Decrypt(in, plain)) return 0;
  return platform::WriteFileAtomic(platform::HostPath(plainPath), plain) ? 1 : 0;
}
