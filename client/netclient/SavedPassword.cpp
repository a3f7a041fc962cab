/*
 * Keeps passwords in an ini file, passing them through the platform's protection on the way in and
 * out.
 */
#include "netclient/SavedPassword.h"

#include "platform/win/WinProfile.h"
#include "platform/win/WinProtect.h"

std::string ReadSavedPassword(const char *section, const char *key, const char *file) {
  char stored[1024];
  DWORD n = GetPrivateProfileStringA(section, key, "", stored, sizeof stored, file);
  std::string value(stored, n);
  if (!platform::IsProtectedText(value)) return value;
  std::string clear;
  if (!platform::UnprotectText(value, clear)) return std::string();
  return clear;
}

bool WriteSavedPassword(const char *section, const char *key, const std::string &clear, const char *file) {
  std::string stored;
  // An empty password needs no protection and counts as stored.
  const bool sealed = clear.empty() || platform::ProtectText(clear, stored);
  if (!sealed) stored.clear();
  // Written on failure too, so the key's previous password does not stay behind.
  WritePrivateProfileStringA(section, key, stored.c_str(), file);
  return sealed;
}
