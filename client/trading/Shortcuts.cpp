/*
 * Keeps two per-investor shortcut lists in step with their files: the order list as numbered ini
 * keys, the option list as raw fixed-size records. The working copies are the shared arrays
 * OrderShortcuts and OptionShortcuts, which a load clears first and a save writes out whole. Paths
 * come from InvestorFile; when it returns an empty one, a load leaves its list empty and a save
 * writes nothing. A failed option read also blocks later option saves until the next load.
 */
#include "trading/Shortcuts.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/win/AtomicFile.h"
#include "platform/win/Path.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinProfile.h"
#include "trading/TradeCommon.h"

namespace {

// Zero-fills the field first, so a short text leaves no stale bytes and a text of N or more
// characters is cut to N - 1 with its terminator intact.
template <size_t N>
void Put(char (&field)[N], const std::string &text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), text.size() < N - 1 ? text.size() : N - 1);
}

// Fields run number, choice, padding, amount: {1, '3', {}, 1} answers number 1 with choice '3' and
// amount 1.
constexpr OptionShortcut kDefaultOptionShortcuts[] = {
    {0, '1', {}, 0}, {1, '3', {}, 1}, {2, '1', {}, 0}, {3, '3', {}, 1}, {4, '2', {}, 2},
    {5, '1', {}, 0}, {6, '2', {}, 0}, {7, '3', {}, 0}, {8, '4', {}, 0},
};

}  // namespace

void LoadOrderShortcuts() {
  OrderShortcuts.Clear();
  const std::string path = InvestorFile("Consign.ini");
  if (path.empty()) return;
  for (int n = 1;; ++n) {
    char value[32] = {};
    GetPrivateProfileStringA("ShortCut", ("sc" + std::to_string(n)).c_str(), "", value, sizeof value, path.c_str());
    if (!value[0]) break;
    const char *comma = std::strchr(value, ',');
    // A malformed value is passed over without ending the list; the next save renumbers the
    // entries and closes the gap.
    if (!comma || !comma[1]) continue;
    ShortContractName record;
    std::memset(&record, 0, sizeof record);
    Put(record.ShortCode, std::string(value, static_cast<size_t>(comma - value)));
    Put(record.ContractId, comma + 1);
    if (OrderShortcuts.Add(record) < 0) {
      MessageBoxA(nullptr, "内存不足，部分快捷键设置未能读入。  ", "错误", MB_ICONWARNING | MB_TOPMOST);
      return;
    }
  }
}

void SaveOrderShortcuts() {
  const std::string path = InvestorFile("Consign.ini");
  if (path.empty()) return;
  // Clears the old keys first: if the list shrank from five to three, a leftover sc4 and sc5 would
  // be read back at the next load.
  WritePrivateProfileSectionA("ShortCut", "\0", path.c_str());
  for (int32_t i = 0; i < OrderShortcuts.GetCount(); ++i) {
    const ShortContractName &s = OrderShortcuts.GetAt(i);
    const std::string value = std::string(s.ShortCode, strnlen(s.ShortCode, sizeof s.ShortCode)) + "," +
                              std::string(s.ContractId, strnlen(s.ContractId, sizeof s.ContractId));
    WritePrivateProfileStringA("ShortCut", ("sc" + std::to_string(i + 1)).c_str(), value.c_str(), path.c_str());
  }
}

namespace {

// Set when the investor's file exists but could not be read: the defaults
// then serve in memory and nothing is written over the file.
bool optionShortcutsUnread = false;

}  // namespace

void LoadOptionShortcuts() {
  OptionShortcuts.Clear();
  optionShortcutsUnread = false;
  const std::string path = InvestorFile("OptionShortcut.dat");
  if (path.empty()) return;
  const std::string host = platform::HostPath(path);
  std::string bytes;
  if (platform::ReadWholeFile(host, bytes)) {
    // A trailing partial record is dropped: 20 bytes give two 8-byte records.
    for (size_t at = 0; at + sizeof(OptionShortcut) <= bytes.size(); at += sizeof(OptionShortcut)) {
      OptionShortcut record;
      std::memcpy(&record, bytes.data() + at, sizeof record);
      OptionShortcuts.Add(record);
    }
    return;
  }
  for (const OptionShortcut &d : kDefaultOptionShortcuts) OptionShortcuts.Add(d);
  std::error_code error;
  // Only a definite "not found" permits writing the defaults; a dangling link or a failed status
  // query counts as an existing file.
  if (std::filesystem::symlink_status(host, error).type() != std::filesystem::file_type::not_found) {
    optionShortcutsUnread = true;
    return;
  }
  SaveOptionShortcuts();
}

int SaveOptionShortcuts() {
  const std::string path = InvestorFile("OptionShortcut.dat");
  if (path.empty() || optionShortcutsUnread) return 0;
  // Each record with its padding zeroed, whatever the memory held.
  std::string bytes;
  for (int32_t i = 0; i < OptionShortcuts.GetCount(); ++i) {
    OptionShortcut record = OptionShortcuts.GetAt(i);
    std::memset(record.padding, 0, sizeof record.padding);
    bytes.append(reinterpret_cast<const char *>(&record), sizeof record);
  }
  return platform::WriteFileAtomic(platform::HostPath(path), bytes) ? 1 : 0;
}

void FindOptionShortcut(uint8_t number, char *choice, int32_t *amount) {
  if (choice) *choice = 0;
  if (amount) *amount = 0;
  for (int32_t i = 0; i < OptionShortcuts.GetCount(); ++i) {
    const OptionShortcut &s = OptionShortcuts.GetAt(i);
    if (s.Number != number) continue;
    if (choice) *choice = s.Choice;
    if (amount) *amount = s.Amount;
    return;
  }
}

// The array changes before the save, so the new values serve in memory even when nothing is
// written.
void SetOptionShortcut(uint8_t number, char choice, int32_t amount) {
  for (int32_t i = 0; i < OptionShortcuts.GetCount(); ++i) {
    OptionShortcut &s = OptionShortcuts.GetAt(i);
    if (s.Number != number) continue;
    s.Choice = choice;
    s.Amount = amount;
    SaveOptionShortcuts();
    return;
  }
  OptionShortcuts.Add(OptionShortcut{number, choice, {}, amount});
  SaveOptionShortcuts();
}
