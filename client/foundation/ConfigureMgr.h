// The settings manager. Each settings file has three copies: the shipped one
// in "..\cfg\", the backup in "..\cfg\backup\" (the shipped copy as last
// reconciled) and the user's own in the user folder, which holds only what
// this user changed. Reads prefer the user copy; writes go to it, and a
// value equal to the shipped one is deleted there instead of written.
// Files are reached by code: 0 and 4 "Setting.ini", 1, 2 and 5 "clrfont.ini",
// 3 and 6 "defui.ini", 7 "usersetting.ini", 8 "Trading.ini", 9 "F10Info.ini",
// 10 "TraderSeat.ini"; a higher code has no file: reads give the default and
// writes change nothing.
// GUI thread only (or static start-up), as the whole terminal calls it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class ConfigureMgr {
 public:
  static ConfigureMgr *Instance();

  // Tests make their own; the program uses Instance().
  ConfigureMgr() = default;
  ConfigureMgr(const ConfigureMgr &) = delete;
  ConfigureMgr &operator=(const ConfigureMgr &) = delete;

  int Init();
  void CreateFolders();
  // Start-up reconciliation with the backup copies: a user value whose
  // shipped value changed since the backup, or that equals the shipped
  // value, is deleted; a changed shipped file is copied over the backup.
  void SyncWithBackup();
  void Exit() {}

  const char *GetFileName(uint8_t code) const;
  std::string GetCfgPath(uint8_t code) const;
  std::string GetBackupPath(uint8_t code) const;
  std::string GetUserPath(uint8_t code) const;
  std::string InUserFolder(const char *name) const;

  // A non-zero `shippedOnly` ignores the user copy. A key that the user copy
  // holds with an empty value does not override the shipped one.
  int32_t ReadInt(uint8_t code, const char *section, const char *key, int32_t defaultValue, uint8_t shippedOnly = 0);
  std::string ReadString(uint8_t code, const char *section, const char *key, const char *defaultValue,
                         uint8_t shippedOnly = 0);
  // Deletes the user key when the shipped copy holds the key with the same
  // integer value; otherwise writes it, even when the shipped copy lacks it.
  void WriteInt(uint8_t code, const char *section, const char *key, int32_t value);
  // Deletes the user key when the value equals the shipped one, a missing
  // shipped key counting as empty.
  void WriteString(uint8_t code, const char *section, const char *key, const char *value);
  void DeleteKey(const char *section, const char *key, const char *filePath);

  // The whole value, however long.
  std::string ReadProfileString(const char *section, const char *key, const char *defaultValue,
                                const char *filePath);
  std::vector<std::string> ReadSectionNames(const char *filePath);
  std::vector<std::string> ReadKeyNames(const char *filePath, const char *section);
  // Key names of both copies, sorted by byte value, each once.
  std::vector<std::string> ReadKeySet(uint8_t code, const char *section, uint8_t shippedOnly = 0);

  // The setting split at any of `delimiters` (quotes group, empty pieces go).
  std::vector<std::string> ReadStringList(uint8_t code, const char *section, const char *key,
                                          const char *defaultValue, const char *delimiters, uint8_t shippedOnly = 0);
  // Each piece as a signed decimal from its leading digits (0 when none).
  std::vector<int32_t> ReadIntList(uint8_t code, const char *section, const char *key, const char *defaultValue,
                                   const char *delimiters, uint8_t shippedOnly = 0);

  // Read once, then answered from memory. A write or delete of the key
  // through this manager drops the remembered value.
  std::string ReadStringCached(uint8_t code, const char *section, const char *key, const char *defaultValue);
  std::vector<int32_t> ReadIntListCached(uint8_t code, const char *section, const char *key,
                                         const char *defaultValue, const char *delimiters);
  int IntListContains(uint8_t code, const char *section, const char *key, const char *defaultValue, int32_t value,
                      const char *delimiters);

  // Copies into a fixed buffer of `size` bytes; a longer text is cut to
  // size - 1 characters in a zeroed buffer.
  static void CopyString(const std::string &text, char *buffer, int size);

 private:
  std::string CacheKey(uint8_t code, const char *section, const char *key) const;
  void ForgetCached(const char *section, const char *key);
  const std::vector<int32_t> &CachedIntList(uint8_t code, const char *section, const char *key,
                                            const char *defaultValue, const char *delimiters);
  std::vector<std::string> ReadList(const char *section, const char *filePath);

  std::unordered_map<std::string, std::string> stringCache_;
  std::unordered_map<std::string, std::vector<int32_t>> intListCache_;
};
