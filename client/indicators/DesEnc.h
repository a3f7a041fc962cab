// The file wrapper of the indicator files: a DES-family block cipher with
// the bit order, S-box output order and final half order of the shipped
// files, single or triple (encipher K1, decipher K2, encipher K1), and the
// enciphered file around it: version 1, the plain size, the key block, then
// the plain bytes in chunks of 10,240 bytes, each padded to 8 bytes.
// It keeps the files in their shipped form; it protects nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CDesEnc {
 public:
  static constexpr size_t kHeaderSize = 24;
  static constexpr size_t kChunkSize = 10240;

  // The first 16 characters, zero-padded; triple mode above 8 characters.
  explicit CDesEnc(const char *key);

  void EncryptBlock(uint8_t block[8]) const;
  void DecryptBlock(uint8_t block[8]) const;
  bool Triple() const { return triple_; }

  // The enciphered form of the plain bytes.
  std::string Encrypt(std::string_view plain) const;
  // False for another version, another key, a size below the stored one.
  bool Decrypt(std::string_view enciphered, std::string &plain) const;

  // Windows-style paths; the output is replaced whole. 1 or 0.
  int EncryptFile(const char *plainPath, const char *encipheredPath) const;
  int DecryptFile(const char *encipheredPath, const char *plainPath) const;

 private:
  uint64_t Single(uint64_t block, const uint64_t (&keys)[16], bool decipher) const;
  uint64_t Block(uint64_t block, bool decipher) const;
  void KeyBlock(uint8_t (&out)[16]) const;

  uint8_t key_[16] = {};
  bool triple_ = false;
  uint64_t k1_[16] = {};
  uint64_t k2_[16] = {};
};
