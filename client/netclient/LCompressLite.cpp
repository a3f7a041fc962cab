#include "netclient/LCompressLite.h"

#include <cstring>

namespace {

constexpr uint32_t kEnd = 256;
constexpr uint32_t kReset = 258;  // 257, between the two, widens the codes
constexpr uint32_t kFirstCode = 259;
constexpr uint32_t kLastCheckedPrefix = 32767;
constexpr int32_t kStackLimit = 35023;
constexpr int kMaxWidth = 32;

// The code bits, most significant first. Each code is taken from the eight
// bytes that hold it, found from the bit position alone, so that reading a
// code waits for no earlier read; near the body's end only bytes inside it
// are read.
struct Bits {
  uint64_t position;  // in bits from the body's start
  const uint8_t *body;
  uint64_t length;
  uint64_t wide;  // below this position eight whole bytes lie ahead

  Bits(const uint8_t *b, uint64_t n) : position(5 * 8), body(b), length(n), wide(n >= 8 ? (n - 7) * 8 : 0) {}

  // The next code of `width` (at most 32) bits, or -1 when the body ends within it.
  inline int64_t Next(int width) {
    const uint64_t at = position >> 3;
    uint64_t v;
    if (position < wide) {
      std::memcpy(&v, body + at, 8);
      v = __builtin_bswap64(v);
    } else {
      if (position + static_cast<uint64_t>(width) > length * 8) return -1;
      v = 0;
      for (uint64_t i = 0; at + i < length; ++i) v |= static_cast<uint64_t>(body[at + i]) << (56 - 8 * i);
    }
    const uint64_t code = (v << (position & 7)) >> (64 - width);
    position += static_cast<uint64_t>(width);
    return static_cast<int64_t>(code);
  }
};

// Up to 16 bytes of a string in one word.
typedef uint8_t Word16 __attribute__((vector_size(16)));

// Unaligned and free to alias any bytes. Not memcpy: the compiler may then
// copy a word straight from the table to the output and read it back from
// the output, which makes the next code wait for that store.
typedef uint8_t Word16Any __attribute__((vector_size(16), aligned(1), may_alias));

inline Word16 Load16(const uint8_t *from) { return *reinterpret_cast<const Word16Any *>(from); }
inline void Store16(uint8_t *to, Word16 w) { *reinterpret_cast<Word16Any *>(to) = w; }

// Every byte of `w` its first one, without leaving the vector unit.
inline Word16 SpreadFirst(Word16 w) {
#if defined(__clang__)
  return __builtin_shufflevector(w, w, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
#else
  return __builtin_shuffle(w, Word16{});
#endif
}

// `w` with byte `at` replaced by that byte of `spread`.
inline Word16 Put(Word16 w, int at, Word16 spread) {
  const Word16 index = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  const Word16 zero = {};
  const Word16 here = reinterpret_cast<Word16>(index == zero + static_cast<uint8_t>(at));
  return (w & ~here) | (spread & here);
}

// The first `count` (at most 16) bytes of `w`; writes no further. Through a
// copy, so that `w` itself can stay in a register.
inline void StoreShort(uint8_t *to, Word16 w, int32_t count) {
  uint8_t bytes[16];
  Store16(bytes, w);
  std::memcpy(to, bytes, static_cast<size_t>(count));
}

// The first `count` (at most 16) bytes at `from`, the rest zero; reads no further.
inline Word16 LoadShort(const uint8_t *from, int32_t count) {
  uint8_t bytes[16] = {};
  std::memcpy(bytes, from, static_cast<size_t>(count < 16 ? count : 16));
  return Load16(bytes);
}

}  // namespace

LCompressLite::LCompressLite() {
  std::memset(stack_, 0, sizeof stack_);
  std::memset(codes_, 0, sizeof codes_);
  for (int c = 0; c < 256; ++c) {
    codes_[c].bytes[0] = static_cast<uint8_t>(c);
    codes_[c].length = 1;
    codes_[c].quick = 1;
  }
}

void LCompressLite::ClearFrom(uint32_t next) {
  for (uint32_t k = next; k < used_; ++k) {
    codes_[k].prefix = 0;
    codes_[k].character = 0;
  }
  if (used_ > next) used_ = next;
}

int32_t LCompressLite::ReadCode(BitState &state, int width, const uint8_t *body, int32_t length, int32_t &position) {
  while (state.count < width) {
    if (position >= length) return -1;
    state.bits = state.bits << 8 | body[position++];
    state.count += 8;
  }
  state.count -= width;
  return static_cast<int32_t>((state.bits >> state.count) & ((uint64_t{1} << width) - 1));
}

int32_t LCompressLite::ExpandCode(int32_t position, uint32_t code) {
  if (code >= static_cast<uint32_t>(kStackLimit)) return -1;
  while (code > 255) {
    if (position >= kStackLimit) return -1;
    stack_[position++] = codes_[code].character;
    code = codes_[code].prefix;
    if (code > kLastCheckedPrefix) return -1;
  }
  if (position >= kStackLimit) return -1;
  stack_[position++] = static_cast<uint8_t>(code);
  return position;
}

// Strings are copied while every code of the block has been a defined one
// or the next one: those of up to 16 bytes from their word in codes_, the
// longer ones from where they were last written. After a code beyond the
// next the dictionary's chains are walked for the rest of the block, as the
// two may then differ.
int LCompressLite::Decode(const uint8_t *body, int32_t length, uint8_t *output, int32_t capacity, int32_t *decoded) {
  if (!body || length < 5 || std::memcmp(body, "WMC15", 5) != 0) return kBadMagic;
  const int32_t limit = capacity > 5 ? capacity - 5 : 0;
  Bits bits(body, static_cast<uint64_t>(length));
  int32_t written = 0;
  uint32_t next = kFirstCode;
  // The entries a block defined are known to used_ once the block ends,
  // whichever way it ends, rather than at every code.
  struct Defined {
    uint32_t &used;
    const uint32_t &next;
    ~Defined() {
      if (next > used) used = next;
    }
  } defined{used_, next};

  for (;;) {  // one block
    if (next > used_) used_ = next;
    int width = 9;
    next = kFirstCode;
    const int64_t head = bits.Next(width);
    if (head < 0 || head == kEnd) break;
    if (head > 255) return kBadCode;
    if (written + 1 > limit) return kOutputFull;
    output[written++] = static_cast<uint8_t>(head);
    // The previous code, its string's length and the string's first 16 bytes.
    uint32_t previous = static_cast<uint32_t>(head);
    int32_t previousLength = 1;
    Word16 previousWord = Load16(codes_[head].bytes);
    uint32_t c;

    for (;;) {
      const int64_t read = bits.Next(width);
      if (read < 0) goto done;
      c = static_cast<uint32_t>(read);
      uint8_t *const to = output + written;
      int32_t count;
      Word16 word;
      if (c < next) {
        const Code &e = codes_[c];
        count = e.quick;
        if (count != 0 && written + 16 <= limit) {
          // A literal or a short defined string, with room to spare.
          word = Load16(e.bytes);
          Store16(to, word);  // the bytes past the string are written over later
        } else if (c - kEnd <= kReset - kEnd) {
          if (c == kEnd) goto done;
          if (c == kReset) break;
          if (++width > kMaxWidth) return kBadCode;
          continue;
        } else if (c > kLastCheckedPrefix) {
          // A string whose chain may run past the last code a prefix may have: walked.
          const int32_t top = ExpandCode(0, c);
          if (top < 0) return kBadCode;
          count = top;
          if (written + count > limit) return kOutputFull;
          for (int32_t i = 0; i < count; ++i) to[i] = stack_[top - 1 - i];
          word = LoadShort(to, count);
        } else {
          count = e.length;
          if (count > kStackLimit) return kBadCode;
          if (written + count > limit) return kOutputFull;
          if (count <= 16) {
            word = Load16(e.bytes);
            StoreShort(to, word, count);
          } else {
            std::memcpy(to, output + e.offset, static_cast<size_t>(count));  // it ends at or before `to`
            word = Load16(output + e.offset);  // from the older copy: `to` was only just stored
          }
        }
      } else if (c == next && previous <= kLastCheckedPrefix) {
        // The previous string followed by its first character.
        count = previousLength + 1;
        if (count > kStackLimit) return kBadCode;
        if (written + count > limit) return kOutputFull;
        if (count <= 16) {
          word = Put(previousWord, previousLength, SpreadFirst(previousWord));
          if (written + 16 <= limit) Store16(to, word);
          else StoreShort(to, word, count);
        } else {
          std::memcpy(to, to - previousLength, static_cast<size_t>(previousLength));  // it ends at `to`
          to[previousLength] = previousWord[0];
          word = Load16(to - previousLength);  // its first 16 bytes, from the older copy
        }
      } else if (c == next) {
        stack_[0] = previousWord[0];
        const int32_t top = ExpandCode(1, previous);
        if (top < 0) return kBadCode;
        count = top;
        if (written + count > limit) return kOutputFull;
        for (int32_t i = 0; i < count; ++i) to[i] = stack_[top - 1 - i];
        word = LoadShort(to, count);
      } else {
        if (next > used_) used_ = next;
        ClearFrom(next);
        goto chains;
      }
      const uint32_t first = word[0];
      if (next >= static_cast<uint32_t>(kDictionarySize)) return kBadCode;
      // The previous string, just written, runs on into this one's first byte.
      Code &entry = codes_[next];
      if (previousLength < 16) Store16(entry.bytes, Put(previousWord, previousLength, SpreadFirst(word)));
      entry.prefix = previous;
      entry.offset = written - previousLength;
      entry.length = previousLength + 1;
      entry.quick = static_cast<uint8_t>(previousLength < 16 && next <= kLastCheckedPrefix ? previousLength + 1 : 0);
      entry.character = static_cast<uint8_t>(first);
      ++next;
      previous = c;
      previousLength = count;
      previousWord = word;
      written += count;
    }
    continue;  // code 258: a new block

  chains: {
    // The rest of the block after a code beyond the next: `c` is that code.
    uint8_t first = previousWord[0];
    for (;;) {
      if (c - kEnd <= kReset - kEnd) {
        if (c == kEnd) goto done;
        if (c == kReset) break;
        if (++width > kMaxWidth) return kBadCode;
      } else {
        int32_t top;
        if (c < next) {
          top = ExpandCode(0, c);
        } else {
          stack_[0] = first;
          top = ExpandCode(1, previous);
        }
        if (top < 0) return kBadCode;
        if (written + top > limit) return kOutputFull;
        uint8_t *const to = output + written;
        for (int32_t i = 0; i < top; ++i) to[i] = stack_[top - 1 - i];
        first = to[0];
        if (next >= static_cast<uint32_t>(kDictionarySize)) return kBadCode;
        codes_[next].prefix = previous;
        codes_[next].character = first;
        if (++next > used_) used_ = next;
        previous = c;
        written += top;
      }
      const int64_t read = bits.Next(width);
      if (read < 0) goto done;
      c = static_cast<uint32_t>(read);
    }
    continue;  // code 258
  }
  done:
    break;
  }
  *decoded = written;
  return kOk;
}
