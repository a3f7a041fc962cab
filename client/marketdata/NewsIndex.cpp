/*
 * Keeps news headlines in one array, oldest first, and searches it from the end so that the newest
 * match wins. Load replaces the array with the newest part of the store, and Save writes the
 * newest part back while the dirty flag is set. Creating the global index loads it; destroying it
 * saves through the destructor before the memory is freed.
 */
#include "marketdata/NewsIndex.h"

#include <cstring>
#include <string>

#include "foundation/FencedHeap.h"
#include "marketdata/DataRoot.h"
#include "marketdata/MarketText.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Path.h"

TNewsIndex *NewsIndex = nullptr;

namespace {

bool Matches(const NEWSITEM &item, uint32_t type) { return type == 0 || NewsType(item) == type; }

// Bounded by the field, since an item's title may fill it without a terminator; the lengths are
// compared first, so the loop stays inside both texts.
bool SameTitle(const NEWSITEM &item, const char *title) {
  size_t n = strnlen(item.title, sizeof item.title);
  if (std::strlen(title) != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (FoldAscii(item.title[i]) != FoldAscii(title[i])) return false;
  return true;
}

std::string StorePath() { return platform::HostPath(std::string(kDataRoot) + "data\\info\\news.ntl"); }

}  // namespace

TNewsIndex::~TNewsIndex() {
  Save();
  MemFree(entries);
}

bool TNewsIndex::Find(uint32_t type, const char *title, NEWSITEM *out) const {
  if (!entries || !title || !out) return false;
  for (int i = count - 1; i >= 0; --i) {
    if (Matches(entries[i], type) && SameTitle(entries[i], title)) {
      std::memcpy(out, &entries[i], sizeof *out);
      return true;
    }
  }
  return false;
}

// Walks back until n matches are counted, then copies forward from there, which gives the newest n
// in oldest-first order.
int TNewsIndex::GetLatest(uint32_t type, NEWSITEM *buffer, int n) const {
  if (!entries || !buffer || n <= 0) return 0;
  int from = count;
  for (int found = 0; from > 0 && found < n;)
    if (Matches(entries[--from], type)) ++found;
  int copied = 0;
  for (int i = from; i < count && copied < n; ++i)
    if (Matches(entries[i], type)) std::memcpy(&buffer[copied++], &entries[i], sizeof(NEWSITEM));
  return copied;
}

bool TNewsIndex::Save() {
  if (!dirty || !entries) return false;
  int kept = count < kNewsFileEntries ? count : kNewsFileEntries;
  std::string bytes(kNewsFileMagic, sizeof kNewsFileMagic);
  // With 5,200 entries the copy starts at entry 200, dropping the oldest.
  bytes.append(reinterpret_cast<const char *>(entries + (count - kept)), sizeof(NEWSITEM) * static_cast<size_t>(kept));
  if (!platform::WriteFileAtomic(StorePath(), bytes)) return false;
  // Cleared only after the write succeeded, so a failed save is tried again by the next call.
  dirty = 0;
  return true;
}

bool TNewsIndex::Load() {
  MemFree(entries);
  entries = nullptr;
  capacity = count = 0;
  dirty = 0;
  std::string bytes;
  if (!platform::ReadWholeFile(StorePath(), bytes)) return false;
  if (bytes.size() < sizeof kNewsFileMagic || bytes.compare(0, sizeof kNewsFileMagic, kNewsFileMagic, sizeof kNewsFileMagic))
    return false;
  // The division drops an incomplete entry at the end of the file.
  const size_t whole = (bytes.size() - sizeof kNewsFileMagic) / sizeof(NEWSITEM);
  const int n = static_cast<int>(whole < static_cast<size_t>(kNewsFileEntries) ? whole : kNewsFileEntries);
  if (n == 0) return true;
  entries = static_cast<NEWSITEM *>(MemAlloc(sizeof(NEWSITEM) * static_cast<size_t>(n)));
  if (!entries) return false;
  // Skips the oldest entries when the file holds more than the limit.
  std::memcpy(entries, bytes.data() + sizeof kNewsFileMagic + (whole - static_cast<size_t>(n)) * sizeof(NEWSITEM),
              sizeof(NEWSITEM) * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) entries[i].title[sizeof entries[i].title - 1] = '\0';
  capacity = count = n;
  return true;
}

void CreateNewsIndex() {
  if (NewsIndex) return;
  NewsIndex = new TNewsIndex;
  NewsIndex->Load();
}

void DestroyNewsIndex() {
  delete NewsIndex;
  NewsIndex = nullptr;
}
