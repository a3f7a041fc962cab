// The decoder of the market-data servers' LZW bodies ("WMC15"). One object
// per client, reused for every body; nothing survives between calls but
// the allocated tables.
//
// Format: "WMC15", then codes in one bit stream, most significant bit
// first. 0-255 are literal bytes, 256 ends the data, 257 widens the codes by
// one bit, 258 starts a new block (9 bits, next code 259, empty dictionary),
// 259 and up name dictionary strings. A code at or above the next code is
// the previous string followed by its own first character.
#pragma once

#include <cstdint>

class LCompressLite {
 public:
  static constexpr int kOk = 0;
  static constexpr int kOutputFull = 201;
  static constexpr int kBadMagic = 203;
  static constexpr int kBadCode = 206;

  static constexpr int kStackSize = 35024;
  static constexpr int kDictionarySize = 35072;

  LCompressLite();
  LCompressLite(const LCompressLite &) = delete;
  LCompressLite &operator=(const LCompressLite &) = delete;

  // Decodes into `output`, which never receives more than capacity - 5
  // bytes. The decoded length is stored on success only.
  int Decode(const uint8_t *body, int32_t length, uint8_t *output, int32_t capacity, int32_t *decoded);

  struct BitState {
    uint64_t bits = 0;  // unread bits, right-aligned
    int count = 0;
  };
  // The next code of `width` bits, or -1 when its bits run past the end of
  // the body (only bytes within the body are read).
  static int32_t ReadCode(BitState &state, int width, const uint8_t *body, int32_t length, int32_t &position);
  // Pushes the dictionary string of `code` onto the stack from `position`,
  // last character first; the stack position after it, or -1 for an invalid
  // code (35,023 or more, a prefix above 32,767, or a string too long).
  int32_t ExpandCode(int32_t position, uint32_t code);

 private:
  // One code: its dictionary entry (prefix code and character), where its
  // string was last written in the output and its length, and for strings
  // of up to 16 bytes the string itself in one 16-byte word, so that it is
  // read back from one earlier store, not from several in the output (a
  // load spanning stores still in flight waits for them). A string copied
  // from either is the dictionary's own as long as no code in the block
  // went beyond the next one. All of a code in one 32-byte line.
  struct alignas(32) Code {
    uint8_t bytes[16];
    uint32_t prefix;
    int32_t offset;
    int32_t length;
    // The length when the string is copied from `bytes` by the rules alone
    // (up to 16 bytes, a code up to 32,767), else 0: one test per code.
    uint8_t quick;
    uint8_t character;
  };

  // Zeroes the entries a chain walk may reach that this block has not
  // defined (from `next` on), so that they read as the rules' empty ones.
  void ClearFrom(uint32_t next);

  uint8_t stack_[kStackSize];
  Code codes_[kDictionarySize];
  uint32_t used_ = 259;  // no entry from here on was defined since it was last cleared
};
