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

bool SameTitle(const NEWSITEM &item, const char *title) {
  size_t n = strnlen(item.title, sizeof item.title);
  if (std::strlen(title) != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (FoldAscii(item.title[i]) != FoldAscii(title[i])) return false;
  return true;
}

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
  bytes.append(reinterpret_cast<const char *>(entries + (count - kept)), sizeof(NEWSITEM) * static_cast<size_t>(kept));
  std::string path = std::string(kDataRoot) + "data\\info\\news.ntl";
  if (!platform::WriteFileAtomic(platform::HostPath(path), bytes)) return false;
  dirty = 0;
  return true;
}

void CreateNewsIndex() {
  if (!NewsIndex) NewsIndex = new TNewsIndex;
}

void DestroyNewsIndex() {
  delete NewsIndex;
  NewsIndex = nullptr;
}
