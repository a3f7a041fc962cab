// The blocks files: sections named after the blocks, keys "I1", "I2" ...
// valued "<market folder> <code>". The older layout has plain
// "<folder> <code>" lines, or "<two-digit market index>  <code>".
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ConfigureMgr.h"
#include "foundation/FileUtil.h"
#include "foundation/UserPath.h"
#include "marketdata/BlockFiles.h"
#include "marketdata/BlockText.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/GbkText.h"
#include "platform/win/Path.h"
#include "platform/win/WinProfile.h"

namespace {

using Entry = std::pair<std::string, std::string>;  // folder name, code

// The instrument a folder name and a code name, or null.
const STKINFO *Resolve(TMarketData *market, const std::string &code) {
  if (!market || !market->stockInfo) return nullptr;
  int index = market->GetStockIndex(code.c_str());
  return index < 0 ? nullptr : &market->stockInfo[index];
}

// Keeps an entry: as a member when it names an instrument now, else as it
// was written.
void AddEntry(BLOCK *block, const STKINFO *entry, Entry text) {
  if (entry) {
    AddBlockMember(block, STKPTR(entry));
  } else if (!text.first.empty() || !text.second.empty()) {
    block->unresolved.push_back({std::move(text.first), std::move(text.second), block->memberCount});
  }
}

int StoredEntries(const BLOCK *block) {
  return block->memberCount + static_cast<int>(block->unresolved.size());
}

BLOCK *NewFileBlock(BLOCKTYPE *category, uint8_t kind, const std::string &section, int position) {
  if (category->blockCount >= kMaxCategoryBlocks) return nullptr;
  BLOCK *block = AllocBlock();
  if (!block) return nullptr;
  block->category = category->id;
  block->kind = kind;
  block->position = static_cast<int16_t>(position);
  SetBlockName(block->name, section.c_str());
  block->section = section;
  return block;
}

void FinishFileBlock(BLOCKTYPE *category, BLOCK *block) {
  if (block->memberCount > 0) {
    block->market = static_cast<uint16_t>(block->members[0].market);
    block->cls = block->members[0].cls;
  }
  AddBlockToType(category, block);
}

// The lines of a section, however long.
std::vector<std::string> ReadSectionLines(const char *section, const char *path) {
  std::vector<char> buffer(16384);
  DWORD n;
  for (;;) {
    n = GetPrivateProfileSectionA(section, buffer.data(), static_cast<DWORD>(buffer.size()), path);
    if (n != buffer.size() - 2) break;
    buffer.resize(buffer.size() * 2);
  }
  std::vector<std::string> lines;
  const char *cursor = buffer.data();
  int left = static_cast<int>(n) + 1;
  while (const char *line = NextToken(cursor, left)) lines.emplace_back(line);
  return lines;
}

bool IsFileInfo(const std::string &section) { return platform::EqualNoCaseGbk(section, "FileInfo"); }

// The values of every "I<n>" key of a section, in the order of n (keys of
// one number in file order): a gap in the numbers loses no entry.
std::vector<std::string> MemberValues(const char *section, const char *path) {
  std::vector<std::pair<unsigned long long, std::string>> numbered;
  for (const std::string &line : ReadSectionLines(section, path)) {
    if (line.size() < 3 || (line[0] != 'I' && line[0] != 'i')) continue;
    size_t at = 1;
    unsigned long long n = 0;
    // Every digit belongs to the key; the number is held below 10^10.
    for (; at < line.size() && line[at] >= '0' && line[at] <= '9'; ++at)
      if (n < 1000000000ULL) n = n * 10 + static_cast<unsigned>(line[at] - '0');
    if (at == 1 || at >= line.size() || line[at] != '=' || at + 1 == line.size()) continue;
    std::string value = line.substr(at + 1);
    // Taken off as a reading of the key takes them off.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    numbered.emplace_back(n, std::move(value));
  }
  std::stable_sort(numbered.begin(), numbered.end(),
                   [](const auto &a, const auto &b) { return a.first < b.first; });
  std::vector<std::string> values;
  for (auto &entry : numbered) values.push_back(std::move(entry.second));
  return values;
}

// A value written so that reading it gives it back whole: quoted when the
// reader would trim its ends or take its quotes off.
std::string IniValue(const std::string &text) {
  const bool trimmed = platform::TrimIniBlanks(text).size() != text.size();
  const bool quoted = text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front();
  return trimmed || quoted ? "\"" + text + "\"" : text;
}

// The first section of each name: to the profile functions a later one of
// the same name is the same section.
std::vector<std::string> DistinctSections(const char *path) {
  std::vector<std::string> sections;
  for (std::string &section : ConfigureMgr::Instance()->ReadSectionNames(path)) {
    bool seen = false;
    for (const std::string &earlier : sections) seen = seen || platform::EqualNoCaseGbk(earlier, section);
    if (!seen) sections.push_back(std::move(section));
  }
  return sections;
}

// The sections of a blocks file that the tables had no room for, by the
// file's path, each with its entries as read: a save writes them back, so
// that a full table never costs the file its blocks.
struct UnreadSection {
  std::string name;
  std::vector<std::string> entries;
};

std::vector<UnreadSection> &UnreadSections(const char *path) {
  static std::vector<std::pair<std::string, std::vector<UnreadSection>>> files;
  for (auto &file : files)
    if (file.first == path) return file.second;
  return files.emplace_back(path, std::vector<UnreadSection>{}).second;
}

bool WriteText(const char *path, const std::string &text) {
  return platform::WriteFileAtomic(platform::HostPath(path), text);
}

// An entry kept as text, as a reading of its value gives it back.
std::string EntryText(const BlockEntryText &entry) {
  return entry.code.empty() ? entry.folder : entry.folder + " " + entry.code;
}

// The "folder code" texts of a block's members that exist now, with the
// entries that resolved to nothing when the file was read back in their
// places, so that an offline start does not reorder the user's blocks.
std::vector<std::string> MemberTexts(const BLOCK *block) {
  std::vector<std::string> texts;
  size_t kept = 0;
  for (int i = 0; i < block->memberCount; ++i) {
    for (; kept < block->unresolved.size() && block->unresolved[kept].before <= i; ++kept)
      texts.push_back(EntryText(block->unresolved[kept]));
    const BLKSTKPTR member = block->members[i];
    if (member.market < 0 || member.market >= MarketCount) continue;
    const TMarketData *market = MarketDataList[member.market];
    if (!market || !market->stockInfo || member.index < 0 || member.index >= market->loadedCount) continue;
    const STKINFO &entry = market->stockInfo[member.index];
    std::string folder(MarketInfo[member.market].folder, strnlen(MarketInfo[member.market].folder, 9));
    texts.push_back(folder + " " + std::string(entry.code, strnlen(entry.code, sizeof entry.code)));
  }
  for (; kept < block->unresolved.size(); ++kept) texts.push_back(EntryText(block->unresolved[kept]));
  return texts;
}

// A section name as the profile functions read it back, and new in the
// file: a lead byte left alone at its end would take the ']' as its second
// byte, the blanks around it are trimmed, and a name already written (or
// none, or the file's head) would merge two sections into one; such a name
// is numbered until it is new, so that no block's members are lost.
std::string WritableSection(std::string name, const std::vector<std::pair<std::string, std::vector<std::string>>> &written) {
  size_t end = 0;
  while (end < name.size()) {
    if (end + 1 == name.size() && platform::IsGbkLead(static_cast<unsigned char>(name[end]))) break;
    end += platform::GbkCharLength(name, end);
  }
  name = std::string(platform::TrimIniBlanks(std::string_view(name).substr(0, end)));
  auto taken = [&written](const std::string &candidate) {
    if (candidate.empty() || IsFileInfo(candidate)) return true;
    for (const auto &section : written)
      if (platform::EqualNoCaseGbk(section.first, candidate)) return true;
    return false;
  };
  for (int n = 2; taken(name); ++n) {
    const std::string numbered = name + std::to_string(n);
    if (!taken(numbered)) return numbered;
  }
  return name;
}

// One section per block, each read back as its own; a block keeps the
// section it was read from while its name is that section's, cut; the
// unread sections follow as they were read.
std::vector<std::pair<std::string, std::vector<std::string>>> SectionsOf(const BLOCKTYPE *category) {
  std::vector<std::pair<std::string, std::vector<std::string>>> sections;
  for (int i = 0; i < category->blockCount; ++i) {
    const BLOCK *block = FindBlockById(category->blockIds[i]);
    if (!block) continue;
    std::string name = block->name;
    if (!block->section.empty()) {
      char cut[sizeof block->name];
      SetBlockName(cut, block->section.c_str());
      if (std::strcmp(cut, block->name) == 0) name = block->section;
    }
    std::string section = WritableSection(std::move(name), sections);
    sections.emplace_back(std::move(section), MemberTexts(block));
  }
  for (const UnreadSection &unread : UnreadSections(category->filePath)) {
    std::string section = WritableSection(unread.name, sections);
    sections.emplace_back(std::move(section), unread.entries);
  }
  return sections;
}

// The older layout, for the two-digit market form that this version reads
// from it only.
bool SaveOldBlocksFile(const BLOCKTYPE *category) {
  std::string text;
  for (const auto &section : SectionsOf(category)) {
    text += "[" + section.first + "]\r\n";
    for (const std::string &line : section.second) text += line + "\r\n";
  }
  return WriteText(category->filePath, text);
}

}  // namespace

void LoadOldBlocksFile(BLOCKTYPE *category, uint8_t kind) {
  const char *path = category->filePath;
  std::vector<UnreadSection> &unread = UnreadSections(path);
  unread.clear();
  bool twoDigitForm = false;
  int number = 0;
  for (const std::string &section : DistinctSections(path)) {
    if (IsFileInfo(section)) continue;  // the head of a file whose version is 0, no block
    BLOCK *block = unread.empty() ? NewFileBlock(category, kind, section, number++) : nullptr;
    if (!block) {
      unread.push_back({section, ReadSectionLines(section.c_str(), path)});
      continue;
    }
    for (const std::string &line : ReadSectionLines(section.c_str(), path)) {
      if (StoredEntries(block) >= kMaxBlockMembers) break;
      Entry text;
      SplitAtChar(line.c_str(), ' ', text.first, text.second);
      TMarketData *market = FindMarketByName(text.first.c_str());
      const STKINFO *entry = nullptr;
      if (market) {
        entry = Resolve(market, text.second);
      } else if (line.size() >= 5 && line[0] >= '0' && line[0] <= '9' && line[1] >= '0' && line[1] <= '9') {
        int marketIndex = (line[0] - '0') * 10 + (line[1] - '0');
        std::string code, rest;
        SplitAtChar(line.c_str() + 4, ' ', code, rest);
        if (marketIndex < MarketCount) entry = Resolve(MarketDataList[marketIndex], code);
        twoDigitForm = twoDigitForm || entry != nullptr;
      }
      AddEntry(block, entry, std::move(text));
    }
    FinishFileBlock(category, block);
  }
  if (twoDigitForm && kind == kBlockUser) SaveOldBlocksFile(category);
}

void LoadBlocksFile(BLOCKTYPE *category, uint8_t kind) {
  const char *path = category->filePath;
  if (FileAccess(path, 0) != 0) return;  // nothing to read or to convert
  if (GetPrivateProfileIntA("FileInfo", "Version", 0, path) == 0) {
    LoadOldBlocksFile(category, kind);
    SaveBlocksFile(category);
    return;
  }
  std::vector<UnreadSection> &unread = UnreadSections(path);
  unread.clear();
  for (const std::string &section : DistinctSections(path)) {
    if (IsFileInfo(section)) continue;
    std::vector<std::string> values = MemberValues(section.c_str(), path);
    BLOCK *block = unread.empty() ? NewFileBlock(category, kind, section, category->blockCount) : nullptr;
    if (!block) {
      unread.push_back({section, std::move(values)});
      continue;
    }
    for (const std::string &value : values) {
      if (StoredEntries(block) >= kMaxBlockMembers) break;
      Entry text;
      SplitAtChar(value.c_str(), ' ', text.first, text.second);
      const STKINFO *entry = Resolve(FindMarketByName(text.first.c_str()), text.second);
      AddEntry(block, entry, std::move(text));
    }
    FinishFileBlock(category, block);
  }
}

bool SaveBlocksFile(const BLOCKTYPE *category) {
  if (!category || !category->filePath[0]) return false;
  std::string text = "[FileInfo]\r\nVersion=1\r\n";
  for (const auto &section : SectionsOf(category)) {
    text += "\r\n[" + section.first + "]\r\n";
    int n = 0;
    for (const std::string &line : section.second) {
      char key[16];
      std::snprintf(key, sizeof key, "I%d", ++n);
      text += std::string(key) + "=" + IniValue(line) + "\r\n";
    }
  }
  return WriteText(category->filePath, text);
}

bool SaveUserBlocks() { return SaveBlocksFile(FindUserBlockType()); }

void LoadBlocksIni() {
  LoadSystemBlocks();
  if (BLOCKTYPE *shipped = AddBlockType(kCategoryCfgBlocks, "系统板块")) {
    std::snprintf(shipped->filePath, sizeof shipped->filePath, "%s", "..\\cfg\\blocks.ini");
    LoadBlocksFile(shipped, kBlockTitle);
  }
  if (BLOCKTYPE *user = AddBlockType(kCategoryUser, "用户板块")) {
    ConfigureMgr::CopyString(std::string(UserPath) + "blocks.ini", user->filePath, sizeof user->filePath);
    LoadBlocksFile(user, kBlockUser);
  }
}
