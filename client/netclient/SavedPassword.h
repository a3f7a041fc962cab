// Passwords in the settings files are stored protected for the user; one
// stored by an older installation in the clear is still read as it is.
#pragma once

#include <string>

// The clear password of the key; empty when missing or when the protected
// value cannot be opened (another user's, or damaged).
std::string ReadSavedPassword(const char *section, const char *key, const char *file);
// Stores the password protected for the user. When it cannot be protected
// the key is left empty (never the clear text) and the result is false.
bool WriteSavedPassword(const char *section, const char *key, const std::string &clear, const char *file);
