// The block files of "..\cfg\Block": the block types, each type's index of
// blocks with their stamps, and the files of the blocks that changed,
// fetched ten at a time.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/FencedHeap.h"
#include "foundation/FileUtil.h"
#include "marketdata/BlockTables.h"
#include "netclient/StartupFiles.h"
#include "netclient/TNormalClnt.h"
#include "platform/win/WinFile.h"

namespace {

// Syncs the block folder with the server. The types file is refreshed first and read back from
// disk, then each type's index is fetched to a ".tmp" file and compared with the index held.
// Blocks whose id or stamp differs, or whose file is missing or too short, are requested in
// batches and cut into one file per block. The new index takes its real name only after those
// requests, so a run that breaks off still has the old index to compare with.
constexpr const char *kBlockFolder = "..\\cfg\\Block";
constexpr const char *kTypesFile = "..\\cfg\\Block\\BlockType.idx";
constexpr int kTypesHead = 4;
constexpr int kTypeRecord = 37;
constexpr int kIndexHead = 9;
constexpr int kIndexEntry = 25;
constexpr int kBatchEntry = 7;
constexpr int kBatchMax = 10;
constexpr int kBlockHead = 7;
constexpr int kBlockItem = 23;
// One record per block type, and the type is a byte.
constexpr size_t kMaxTypesFile = kTypesHead + 256 * kTypeRecord;
constexpr size_t kMaxBlockRecord = kBlockHead + static_cast<size_t>(kMaxBlockMembers) * kBlockItem;

uint16_t U16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// Copied bytewise because these fields sit at unaligned offsets, such as byte 1 of a block record.
uint32_t U32(const uint8_t *p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

std::string IndexPath(int type) { return std::string(kBlockFolder) + "\\Block" + std::to_string(type) + ".idx"; }
std::string BlockPath(uint32_t id) { return std::string(kBlockFolder) + "\\" + std::to_string(id) + ".dat"; }

// The buffer is freed on failure too, since a short read leaves one allocated; `out` is then
// empty.
bool ReadBytes(const std::string &path, std::vector<uint8_t> &out) {
  out.clear();
  uint8_t *buffer = nullptr;
  uint32_t size = 0;
  const bool ok = ReadWholeFile(path.c_str(), buffer, size);
  if (ok) out.assign(buffer, buffer + size);
  MemFree(buffer);
  return ok;
}

// -1 when the file cannot be opened, so one comparison with a minimum size covers both missing and
// truncated files.
int64_t FileLength(const std::string &path) {
  int32_t file = FileOpen(path.c_str(), "rb");
  if (file == -1) return -1;
  const int64_t size = FileSize(file);
  FileClose(file);
  return size;
}

// The entries of an index; a short index has none.
int IndexEntries(const std::vector<uint8_t> &index) {
  // The size test comes first because the unsigned subtraction would wrap below 9 bytes. 59 bytes
  // give (59 - 9) / 25 = 2 entries.
  return index.size() < kIndexHead ? 0 : static_cast<int>((index.size() - kIndexHead) / kIndexEntry);
}
const uint8_t *IndexEntry(const std::vector<uint8_t> &index, int i) {
  return index.data() + kIndexHead + i * kIndexEntry;
}

}  // namespace

bool TNormalClnt::DownloadBlockTypes(int *changed) {
  *changed = 0;
  InfoRequest request{};
  request.kind = kReqBlockTypes;
  if (SendRequest(request) < 0) return false;
  CAnswerBounds bounds(*this, kMaxTypesFile);
  std::vector<uint8_t> types;
  // One frame of another type makes the whole answer count as unchanged, yet the loop reads on to
  // the last frame so that the next request starts on its own answer.
  bool all113 = true;
  for (;;) {
    const int length = ReadAnswerFrame(&bounds);
    if (length < 0) return false;
    if (m_Header.type == 113) types.insert(types.end(), m_pBody, m_pBody + length);
    else all113 = false;
    if (IsLastFrame()) break;
  }
  // This also keeps the subtraction below from wrapping. Two records make 4 + 2 * 37 = 78 bytes.
  if (!all113 || types.size() < kTypeRecord) return true;  // unchanged
  // Only whole records replace the file.
  if ((types.size() - kTypesHead) % kTypeRecord != 0) return false;
  if (!WriteWholeFile(kTypesFile, types.data(), static_cast<uint32_t>(types.size()))) return false;
  *changed = 1;
  return true;
}

bool TNormalClnt::DownloadBlockIndex(uint8_t blockType, int *changed) {
  *changed = 0;
  InfoRequest request{};
  request.kind = kReqBlockIndex;
  request.parameter = blockType;
  if (SendRequest(request) < 0) return false;
  CAnswerBounds bounds(*this, kAnyAnswerBytes);
  std::vector<uint8_t> index;
  bool all114 = true;
  for (;;) {
    const int length = ReadAnswerFrame(&bounds);
    if (length < 0) return false;
    if (m_Header.type == 114) index.insert(index.end(), m_pBody, m_pBody + length);
    else all114 = false;
    if (IsLastFrame()) break;
  }
  if (!all114 || index.size() < kIndexHead) return true;
  if ((index.size() - kIndexHead) % kIndexEntry != 0) return false;
  // Kept beside the held index, which SyncBlocks still needs for its comparison.
  const std::string temp = IndexPath(blockType) + ".tmp";
  if (!WriteWholeFile(temp.c_str(), index.data(), static_cast<uint32_t>(index.size()))) return false;
  *changed = 1;
  return true;
}

// Queues one block and sends the batch once it holds ten, or earlier on `last` or `flush`; a flush
// ignores the type and id. Returns 0 when merely queued or nothing waits, -1 when the transfer
// fails.
int TNormalClnt::RequestBlockFiles(uint8_t blockType, uint32_t blockId, uint8_t *batch, int &entries, bool last,
                                   bool flush) {
  if (!flush && entries < kBatchMax) {
    uint8_t *e = batch + entries * kBatchEntry;
    e[0] = blockType;
    std::memcpy(e + 1, &blockId, 4);
    e[5] = e[6] = 0;
    ++entries;
  }
  if (entries == 0 || (entries < kBatchMax && !last && !flush)) return 0;

  InfoRequest request{};
  request.kind = kReqBlockFiles;
  request.parameter = reinterpret_cast<uintptr_t>(batch);
  request.w3 = static_cast<uint16_t>(entries * kBatchEntry);
  // One record per block asked for, each within the member cap.
  CAnswerBounds bounds(*this, static_cast<size_t>(entries) * kMaxBlockRecord);
  entries = 0;
  if (SendRequest(request) < 0) return -1;
  std::vector<uint8_t> data;
  for (;;) {
    const int length = ReadAnswerFrame(&bounds);
    if (length < 0) return -1;
    if (m_Header.type != 111 || length < kBlockHead) {
      SkipRestOfAnswer(&bounds);
      return -1;
    }
    // Frames are joined before cutting, so a record may run across two of them.
    data.insert(data.end(), m_pBody, m_pBody + length);
    if (IsLastFrame()) break;
  }
  size_t at = 0;
  while (data.size() - at > kBlockHead - 1) {
    const uint8_t *record = data.data() + at;
    // The member count at byte 5 sets the length: 2 members give 7 + 2 * 23 = 53 bytes.
    const size_t length = kBlockHead + static_cast<size_t>(U16(record + 5)) * kBlockItem;
    // A record cut short ends the loop; the files written before it stay.
    if (length > data.size() - at) break;
    WriteWholeFile(BlockPath(U32(record + 1)).c_str(), record, static_cast<uint32_t>(length));
    at += length;
  }
  return 0;
}

bool TNormalClnt::SyncBlocks() {
  MakeDirPath(kBlockFolder);
  int changed = 0;
  if (!DownloadBlockTypes(&changed)) return false;
  std::vector<uint8_t> types;
  if (!ReadBytes(kTypesFile, types)) return false;

  uint8_t batch[kBatchMax * kBatchEntry];
  for (size_t at = kTypesHead; at + kTypeRecord <= types.size(); at += kTypeRecord) {
    const uint8_t type = types[at];
    if (!DownloadBlockIndex(type, &changed)) return false;
    const std::string indexPath = IndexPath(type);
    std::vector<uint8_t> old, fresh;
    ReadBytes(indexPath, old);
    // Head plus one entry is 34 bytes, so anything shorter holds no block and counts as no index.
    if (old.size() <= 33) old.clear();
    if (changed) {
      if (!ReadBytes(indexPath + ".tmp", fresh)) return false;
    } else {
      // Unchanged: the index held is the server's; only missing files are fetched.
      if (old.empty()) continue;
      fresh = old;
    }

    int entries = 0;
    const int n = IndexEntries(fresh);
    for (int i = 0; i < n; ++i) {
      const uint8_t *e = IndexEntry(fresh, i);
      const uint32_t id = U32(e), stamp = U32(e + 21);
      bool current = false;
      for (int j = 0; j < IndexEntries(old) && !current; ++j) {
        const uint8_t *o = IndexEntry(old, j);
        current = U32(o) == id && U32(o + 21) == stamp;
      }
      if (current && FileLength(BlockPath(id)) >= kBlockHead) continue;
      if (RequestBlockFiles(type, id, batch, entries, i == n - 1, false) < 0) return false;
    }
    // Sends what still waits when the final entry was current and skipped, so that `last` was
    // never passed. With nothing queued it does nothing.
    if (RequestBlockFiles(type, 0, batch, entries, false, true) < 0) return false;
    if (changed) {
      if (!WriteWholeFile(indexPath.c_str(), fresh.data(), static_cast<uint32_t>(fresh.size()))) return false;
      DeleteFileA((indexPath + ".tmp").c_str());
    }
  }
  return true;
}
