/*
 * Keeps INI settings in layers: a read probes the user file and falls back to the shipped one, and
 * a write reaches the user file only when it differs from the shipped value. Two maps remember
 * what the cached readers returned. WriteInt, WriteString and DeleteKey drop matching entries
 * through ForgetCached, so an edit made to a file by other means stays unseen by the cached
 * readers. Init makes the folders that the backups and user files go into, so it belongs before
 * SyncWithBackup, which compares the shipped, backup and user values key by key.
 */
#include "foundation/ConfigureMgr.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/CommonCalculator.h"
#include "foundation/FileUtil.h"
#include "foundation/UserPath.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/GbkText.h"
#include "platform/win/Path.h"
#include "platform/win/WinProfile.h"

namespace {

constexpr uint8_t kLastCode = 10;
// Enough for a probe, which asks only whether a value is non-empty: a longer value is cut but
// still gives a non-zero length.
constexpr DWORD kProbeSize = 20;
constexpr DWORD kListStep = 1024;

// Indexed by file code, so the order is part of the interface, and a new entry needs kLastCode
// raised with it. Repeated names let several codes reach one file.
const char *const kFileNames[kLastCode + 1] = {
    "Setting.ini", "clrfont.ini", "clrfont.ini", "defui.ini",      "Setting.ini",    "clrfont.ini",
    "defui.ini",   "usersetting.ini", "Trading.ini", "F10Info.ini", "TraderSeat.ini",
};

bool FileExists(const std::string &winPath) {
  struct stat st;
  return stat(platform::HostPath(winPath).c_str(), &st) == 0;
}

// Sign and leading decimal digits; anything else gives 0.
int32_t LeadingInt(const std::string &text) {
  // The sum is unsigned, so too many digits wrap modulo 2^32 instead of overflowing a signed
  // integer: "-12px" gives -12 and "4294967295" gives -1.
  size_t i = 0;
  while (i < text.size() && platform::IsIniBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  uint32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = value * 10u + static_cast<uint32_t>(text[i] - '0');
  return static_cast<int32_t>(negative ? 0u - value : value);
}

// The splitter holds no state: a copy of its own, as the other lists keep,
// so that the settings do not reach up to the calculation centre.
CommonCalculator *Common() {
  static CommonCalculator common;
  return &common;
}

}  // namespace

ConfigureMgr *ConfigureMgr::Instance() {
  static ConfigureMgr *manager = new ConfigureMgr;  // lives to the end of the process
  return manager;
}

int ConfigureMgr::Init() {
  CreateFolders();
  return 1;
}

void ConfigureMgr::CreateFolders() {
  MakeDirPath("..\\cfg");
  MakeDirPath("..\\cfg\\backup");
  MakeDirPath(UserPath);
}

const char *ConfigureMgr::GetFileName(uint8_t code) const { return code <= kLastCode ? kFileNames[code] : ""; }

std::string ConfigureMgr::GetCfgPath(uint8_t code) const {
  // The empty string for a code above kLastCode is also what ends the loop in SyncWithBackup.
  return code <= kLastCode ? std::string("..\\cfg\\") + kFileNames[code] : std::string();
}

std::string ConfigureMgr::GetBackupPath(uint8_t code) const {
  return code <= kLastCode ? std::string("..\\cfg\\backup\\") + kFileNames[code] : std::string();
}

std::string ConfigureMgr::GetUserPath(uint8_t code) const {
  return code <= kLastCode ? std::string(UserPath) + kFileNames[code] : std::string();
}

std::string ConfigureMgr::InUserFolder(const char *name) const { return std::string(UserPath) + (name ? name : ""); }

int32_t ConfigureMgr::ReadInt(uint8_t code, const char *section, const char *key, int32_t defaultValue,
                              uint8_t shippedOnly) {
  if (code > kLastCode || !section || !key) return defaultValue;
  if (!shippedOnly) {
    std::string user = GetUserPath(code);
    char probe[kProbeSize];
    // The probe's default is empty, so a length of 0 means that the user copy has no value and the
    // shipped file decides. Without it, a missing user key would give defaultValue and hide the
    // shipped setting.
    if (GetPrivateProfileStringA(section, key, "", probe, kProbeSize, user.c_str()) != 0)
      return static_cast<int32_t>(GetPrivateProfileIntA(section, key, defaultValue, user.c_str()));
  }
  return static_cast<int32_t>(GetPrivateProfileIntA(section, key, defaultValue, GetCfgPath(code).c_str()));
}

std::string ConfigureMgr::ReadString(uint8_t code, const char *section, const char *key, const char *defaultValue,
                                     uint8_t shippedOnly) {
  // Must come before the first return, because building a std::string from a null pointer is
  // undefined.
  if (!defaultValue) defaultValue = "";
  if (code > kLastCode || !section || !key) return defaultValue;
  if (!shippedOnly) {
    std::string user = GetUserPath(code);
    char probe[kProbeSize];
    if (GetPrivateProfileStringA(section, key, "", probe, kProbeSize, user.c_str()) != 0)
      return ReadProfileString(section, key, defaultValue, user.c_str());
  }
  return ReadProfileString(section, key, defaultValue, GetCfgPath(code).c_str());
}

void ConfigureMgr::WriteInt(uint8_t code, const char *section, const char *key, int32_t value) {
  if (code > kLastCode || !section || !key) return;
  std::string cfg = GetCfgPath(code);
  std::string user = GetUserPath(code);
  char probe[kProbeSize];
  // The probe tells a missing shipped key from one that holds 0. Writing 0 where the shipped file
  // lacks the key must store "0", or a later read would give its caller's default instead.
  if (GetPrivateProfileStringA(section, key, "", probe, kProbeSize, cfg.c_str()) != 0 &&
      static_cast<int32_t>(GetPrivateProfileIntA(section, key, 0, cfg.c_str())) == value) {
    DeleteKey(section, key, user.c_str());
    return;
  }
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  WritePrivateProfileStringA(section, key, text, user.c_str());
  ForgetCached(section, key);
}

void ConfigureMgr::WriteString(uint8_t code, const char *section, const char *key, const char *value) {
  if (code > kLastCode || !section || !key) return;
  if (!value) value = "";
  std::string cfg = GetCfgPath(code);
  std::string user = GetUserPath(code);
  // Compares the exact text, unlike WriteInt: "01" and "1" differ here. Deleting the user key lets
  // later reads follow the shipped file.
  if (ReadProfileString(section, key, "", cfg.c_str()) == value) {
    DeleteKey(section, key, user.c_str());
    return;
  }
  WritePrivateProfileStringA(section, key, value, user.c_str());
  ForgetCached(section, key);
}

void ConfigureMgr::DeleteKey(const char *section, const char *key, const char *filePath) {
  if (!section || !key || !filePath || !*filePath) return;
  // A null value makes the profile call remove the key itself; an empty string would leave the key
  // there with no value.
  WritePrivateProfileStringA(section, key, nullptr, filePath);
  ForgetCached(section, key);
}

std::string ConfigureMgr::ReadProfileString(const char *section, const char *key, const char *defaultValue,
                                            const char *filePath) {
  char first[1024];
  DWORD n = GetPrivateProfileStringA(section, key, defaultValue, first, sizeof first, filePath);
  // A length of size - 1 means that the text was cut or just fitted, so it is read again with
  // twice the room. A value of 1023 characters fills the first buffer, and the 2048-byte read then
  // returns 1023 and ends the loop.
  if (n != sizeof first - 1) return std::string(first, n);
  std::vector<char> buffer;
  DWORD size = sizeof first;
  do {
    size *= 2;
    buffer.resize(size);
    n = GetPrivateProfileStringA(section, key, defaultValue, buffer.data(), size, filePath);
  } while (n == size - 1);
  return std::string(buffer.data(), n);
}

std::vector<std::string> ConfigureMgr::ReadList(const char *section, const char *filePath) {
  std::vector<char> buffer;
  DWORD size = 0;
  DWORD n;
  do {
    size += kListStep;
    buffer.resize(size);
    // A null key asks for the key names of the section, and a null section for the section names.
    // The names come back one after another, each ended by a zero byte, with one more zero after
    // the last; a cut list therefore reports size - 2, not size - 1.
    n = GetPrivateProfileStringA(section, nullptr, "", buffer.data(), size, filePath);
  } while (n == size - 2);
  std::vector<std::string> names;
  for (DWORD i = 0; i < n;) {
    size_t len = strnlen(buffer.data() + i, n - i);
    if (len == 0) break;
    names.emplace_back(buffer.data() + i, len);
    // Steps over the name and its zero byte: "ab" at offset 0 puts the next name at offset 3.
    i += static_cast<DWORD>(len) + 1;
  }
  return names;
}

std::vector<std::string> ConfigureMgr::ReadSectionNames(const char *filePath) { return ReadList(nullptr, filePath); }

std::vector<std::string> ConfigureMgr::ReadKeyNames(const char *filePath, const char *section) {
  // A null section passed on to ReadList would list section names instead of keys.
  if (!section) return {};
  return ReadList(section, filePath);
}

std::vector<std::string> ConfigureMgr::ReadKeySet(uint8_t code, const char *section, uint8_t shippedOnly) {
  if (code > kLastCode || !section) return {};
  std::vector<std::string> keys;
  if (!shippedOnly) keys = ReadKeyNames(GetUserPath(code).c_str(), section);
  std::vector<std::string> shipped = ReadKeyNames(GetCfgPath(code).c_str(), section);
  keys.insert(keys.end(), std::make_move_iterator(shipped.begin()), std::make_move_iterator(shipped.end()));
  // Sorting comes first because std::unique removes only neighbouring duplicates. The comparison
  // is case-sensitive, so "Font" and "font" both stay.
  std::sort(keys.begin(), keys.end());  // std::string orders by unsigned byte value
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

std::vector<std::string> ConfigureMgr::ReadStringList(uint8_t code, const char *section, const char *key,
                                                      const char *defaultValue, const char *delimiters,
                                                      uint8_t shippedOnly) {
  std::vector<std::string> pieces;
  std::string text = ReadString(code, section, key, defaultValue, shippedOnly);
  Common()->SplitString(text, delimiters ? delimiters : "", pieces);
  return pieces;
}

std::vector<int32_t> ConfigureMgr::ReadIntList(uint8_t code, const char *section, const char *key,
                                               const char *defaultValue, const char *delimiters,
                                               uint8_t shippedOnly) {
  std::vector<std::string> pieces = ReadStringList(code, section, key, defaultValue, delimiters, shippedOnly);
  std::vector<int32_t> values;
  values.reserve(pieces.size());
  for (const std::string &piece : pieces) values.push_back(LeadingInt(piece));
  return values;
}

std::string ConfigureMgr::CacheKey(uint8_t code, const char *section, const char *key) const {
  // Built from the path, not the code, so that codes sharing a file, such as 0 and 4, share an
  // entry. The default and the delimiters are not part of the key: the first caller's choice holds
  // until the entry is dropped.
  std::string cacheKey = GetCfgPath(code);
  cacheKey += '\\';
  cacheKey += section ? section : "";
  cacheKey += '\\';
  cacheKey += key ? key : "";
  return cacheKey;
}

// Drops what the caches remember of the key in any file: a re-read costs
// little, a stale value would hide the write.
void ConfigureMgr::ForgetCached(const char *section, const char *key) {
  if (stringCache_.empty() && intListCache_.empty()) return;
  // DeleteKey knows a file path but no code, so entries are matched by their "\section\key"
  // ending, whatever the file. Letter case is ignored, since profile names are case-insensitive
  // while the maps' keys are not.
  std::string tail = std::string("\\") + section + "\\" + key;
  auto matches = [&](const std::string &cacheKey) {
    return cacheKey.size() >= tail.size() &&
           platform::EqualNoCaseGbk(std::string_view(cacheKey).substr(cacheKey.size() - tail.size()), tail);
  };
  std::erase_if(stringCache_, [&](const auto &entry) { return matches(entry.first); });
  std::erase_if(intListCache_, [&](const auto &entry) { return matches(entry.first); });
}

std::string ConfigureMgr::ReadStringCached(uint8_t code, const char *section, const char *key,
                                           const char *defaultValue) {
  std::string cacheKey = CacheKey(code, section, key);
  auto it = stringCache_.find(cacheKey);
  if (it == stringCache_.end())
    it = stringCache_.emplace(std::move(cacheKey), ReadString(code, section, key, defaultValue)).first;
  return it->second;
}

// The reference points into intListCache_. Later insertions leave it valid, but ForgetCached may
// erase the entry, so it must not be kept across a write or delete; ReadIntListCached hands out a
// copy for that reason.
const std::vector<int32_t> &ConfigureMgr::CachedIntList(uint8_t code, const char *section, const char *key,
                                                        const char *defaultValue, const char *delimiters) {
  std::string cacheKey = CacheKey(code, section, key);
  auto it = intListCache_.find(cacheKey);
  if (it == intListCache_.end())
    it = intListCache_.emplace(std::move(cacheKey), ReadIntList(code, section, key, defaultValue, delimiters)).first;
  return it->second;
}

std::vector<int32_t> ConfigureMgr::ReadIntListCached(uint8_t code, const char *section, const char *key,
                                                     const char *defaultValue, const char *delimiters) {
  return CachedIntList(code, section, key, defaultValue, delimiters);
}

int ConfigureMgr::IntListContains(uint8_t code, const char *section, const char *key, const char *defaultValue,
                                  int32_t value, const char *delimiters) {
  const std::vector<int32_t> &list = CachedIntList(code, section, key, defaultValue, delimiters);
  return std::find(list.begin(), list.end(), value) != list.end() ? 1 : 0;
}

void ConfigureMgr::CopyString(const std::string &text, char *buffer, int size) {
  if (!buffer || size <= 0) return;
  size_t room = static_cast<size_t>(size) - 1;
  if (text.size() > room) {
    // The zero fill also supplies the terminator, as the copy below writes only size - 1 bytes.
    std::memset(buffer, 0, static_cast<size_t>(size));
    std::memcpy(buffer, text.data(), room);
    return;
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
}

void ConfigureMgr::SyncWithBackup() {
  // Codes that share a file reconcile it once: a later pass over a backup
  // made moments ago would touch user keys on the very start that made it.
  std::vector<std::string> done;
  for (uint8_t code = 0;; ++code) {
    std::string cfg = GetCfgPath(code);
    if (cfg.empty()) break;
    if (std::find(done.begin(), done.end(), cfg) != done.end()) continue;
    done.push_back(cfg);
    std::string backup = GetBackupPath(code);
    std::string user = GetUserPath(code);
    // With no backup there is nothing to compare against, so the first run only makes one and
    // leaves the user's values alone.
    if (!FileExists(backup)) {
      platform::CopyFileAtomic(platform::HostPath(cfg), platform::HostPath(backup));
      continue;
    }
    bool refresh = false;
    for (const std::string &section : ReadSectionNames(cfg.c_str())) {
      // Only keys in the shipped file are visited; a key that the user copy alone holds stays as
      // it is.
      for (const std::string &key : ReadKeyNames(cfg.c_str(), section.c_str())) {
        std::string shipped = ReadProfileString(section.c_str(), key.c_str(), "", cfg.c_str());
        std::string before = ReadProfileString(section.c_str(), key.c_str(), "", backup.c_str());
        std::string mine = ReadProfileString(section.c_str(), key.c_str(), "", user.c_str());
        // With backup 3, shipped 5 and user 7, the shipped value has changed, so the user's 7 is
        // deleted and 5 takes effect. With backup 5 and shipped 5, a user 7 stays, while a user 5
        // is deleted as redundant.
        if (shipped != before) {
          DeleteKey(section.c_str(), key.c_str(), user.c_str());
          refresh = true;
        } else if (shipped == mine) {
          DeleteKey(section.c_str(), key.c_str(), user.c_str());
        }
      }
    }
    // Copied only after every key has been compared, because the loops still read the old values
    // from the backup. Until the copy is made, the next start would find the same differences
    // again.
    if (refresh) platform::CopyFileAtomic(platform::HostPath(cfg), platform::HostPath(backup));
  }
}
