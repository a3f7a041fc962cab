/*
 * Turns a typed password into a salted Argon2id hash inside its own 32-byte field, and compares an
 * entry with whichever form the field holds. The mark and the length tell the two forms apart, so
 * hashing and checking both ask IsHashedIndexPassword first. Both forms fold ASCII capitals before
 * they compare or hash; a change to that folding would make stored hashes stop matching.
 */
#include "indicators/IndexPassword.h"

#include <sodium.h>

#include <cstring>

namespace {

// A mark no typed password begins with, then the salt and the hash, each
// base64 without padding: 1 + 8 + 22 = 31 characters.
constexpr char kMark = 0x7F;
// With the closing null the 31 characters fill the field exactly, so a longer salt or hash has no
// room.
constexpr size_t kSaltBytes = 6;
constexpr size_t kHashBytes = 16;
constexpr size_t kSaltText = 8;
constexpr size_t kHashText = 22;
constexpr int kVariant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;

unsigned char FoldCase(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c | 0x20) : c; }

std::string Folded(const std::string &text) {
  std::string out = text;
  for (char &c : out) c = static_cast<char>(FoldCase(static_cast<unsigned char>(c)));
  return out;
}

// The stored salt starts the library's longer one and zeros fill the rest. The cost limits and the
// algorithm are not kept in the field, so changing one makes existing hashes fail.
bool Digest(const unsigned char (&salt)[kSaltBytes], const std::string &entered, unsigned char (&out)[kHashBytes]) {
  if (sodium_init() < 0) return false;
  unsigned char fullSalt[crypto_pwhash_SALTBYTES] = {};
  std::memcpy(fullSalt, salt, sizeof salt);
  std::string folded = Folded(entered);
  const bool ok = crypto_pwhash(out, sizeof out, folded.data(), folded.size(), fullSalt,
                                crypto_pwhash_OPSLIMIT_INTERACTIVE, 8u << 20, crypto_pwhash_ALG_ARGON2ID13) == 0;
  sodium_memzero(folded.data(), folded.size());
  return ok;
}

// Both over the whole field, so that the time taken tells nothing of where
// they part.
bool SameClear(const std::string &entered, const char (&stored)[32]) {
  const size_t storedLength = strnlen(stored, sizeof stored);
  // The length counts because the loop ends at 32 bytes: a longer entry would otherwise match on
  // its beginning.
  unsigned diff = entered.size() != storedLength ? 1u : 0u;
  for (size_t i = 0; i < sizeof stored; ++i) {
    const unsigned char a = i < entered.size() ? static_cast<unsigned char>(entered[i]) : 0;
    const unsigned char b = i < storedLength ? static_cast<unsigned char>(stored[i]) : 0;
    diff |= static_cast<unsigned>(FoldCase(a) ^ FoldCase(b));
  }
  return diff == 0;
}

}  // namespace

bool IsHashedIndexPassword(const char (&stored)[32]) {
  return stored[0] == kMark && strnlen(stored, sizeof stored) == 1 + kSaltText + kHashText;
}

bool HashIndexPassword(char (&field)[32]) {
  // A hash is left alone, so a repeated call does no harm; hashing it again would shut out the
  // real password.
  if (!field[0] || IsHashedIndexPassword(field)) return true;
  if (sodium_init() < 0) return false;
  unsigned char salt[kSaltBytes], hash[kHashBytes];
  randombytes_buf(salt, sizeof salt);
  if (!Digest(salt, std::string(field, strnlen(field, sizeof field)), hash)) return false;
  char out[32] = {};
  out[0] = kMark;
  sodium_bin2base64(out + 1, kSaltText + 1, salt, sizeof salt, kVariant);
  // The null that ended the salt text is overwritten here by the first hash character.
  sodium_bin2base64(out + 1 + kSaltText, kHashText + 1, hash, sizeof hash, kVariant);
  std::memcpy(field, out, sizeof field);
  return true;
}

bool CheckIndexPassword(const char (&stored)[32], const std::string &entered) {
  if (!IsHashedIndexPassword(stored)) return SameClear(entered, stored);
  unsigned char salt[kSaltBytes], want[kHashBytes], got[kHashBytes];
  size_t n = 0;
  if (sodium_base642bin(salt, sizeof salt, stored + 1, kSaltText, nullptr, &n, nullptr, kVariant) != 0 ||
      n != sizeof salt)
    return false;
  if (sodium_base642bin(want, sizeof want, stored + 1 + kSaltText, kHashText, nullptr, &n, nullptr, kVariant) != 0 ||
      n != sizeof want)
    return false;
  if (entered.size() >= sizeof stored || !Digest(salt, entered, got)) return false;
  return sodium_memcmp(want, got, sizeof want) == 0;
}
