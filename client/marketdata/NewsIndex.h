// The in-memory index of news headlines, oldest first, with
// "data\info\news.ntl" under the data root as its store. Made empty at
// static start-up and saved at process end. GUI thread only.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct NEWSITEM {
  uint32_t flagsAndType;  // bit 0 marked, bits 1-31 the news type
  uint32_t dateTime;      // bits 0-19 a date whose last digits are MMDD, bits 20-31 hhmm
  int32_t id;
  char title[80];
};
#pragma pack(pop)
static_assert(sizeof(NEWSITEM) == 92);

constexpr int kNewsFileEntries = 5000;
constexpr char kNewsFileMagic[6] = {'v', 'x', 'n', 'i', '0', '1'};

inline uint32_t NewsType(const NEWSITEM &item) { return item.flagsAndType >> 1; }

class TNewsIndex {
 public:
  TNewsIndex() = default;
  // Saves, then frees the entries.
  ~TNewsIndex();
  TNewsIndex(const TNewsIndex &) = delete;
  TNewsIndex &operator=(const TNewsIndex &) = delete;

  // The newest entry of the type (any type for 0) whose title equals the
  // text without regard to ASCII case.
  bool Find(uint32_t type, const char *title, NEWSITEM *out) const;
  // The newest n entries of the type (any for 0), copied oldest first; their number.
  int GetLatest(uint32_t type, NEWSITEM *buffer, int n) const;
  // Writes the magic and the newest 5,000 entries when the index changed
  // since it was saved; true when the file was written.
  bool Save();
  // Reads the store back: at most its newest 5,000 whole entries after the
  // magic, each title ended within its field. False, the index left empty,
  // when the file is missing or is no news store. The index stays clean.
  bool Load();

  uint8_t dirty = 0;
  uint8_t updating = 0;      // while set the news views show a wait notice
  NEWSITEM *entries = nullptr;  // from MemAlloc
  int32_t capacity = 0;
  int32_t count = 0;
};

// The one index of the process, made at static start-up from its store.
extern TNewsIndex *NewsIndex;
void CreateNewsIndex();
// Saves it and frees it.
void DestroyNewsIndex();
