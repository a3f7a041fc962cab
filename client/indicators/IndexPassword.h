// Formula passwords. The 32-byte field holds either the password as typed
// (files of older versions) or a marked, salted hash of it; either way an
// entry is compared without regard to case, the one check every dialog
// calls.
#pragma once

#include <string>

bool IsHashedIndexPassword(const char (&stored)[32]);
// A typed password in the field turns into its hash; an empty field or a
// hash stays. False when no hash could be made (the field is kept).
bool HashIndexPassword(char (&field)[32]);
// The entered text matches the stored password, case ignored.
bool CheckIndexPassword(const char (&stored)[32], const std::string &entered);
