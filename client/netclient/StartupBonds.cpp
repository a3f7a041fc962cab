// The bond reference data ("..\cfg\BondsInfo.dat") and each market's bond
// values ("..\cfg\BondValue.dat"): records merged by market id and code,
// and the file replaced whole once the answer is in.
#include <cstring>
#include <vector>

#include "foundation/ConfigureMgr.h"
#include "foundation/FencedHeap.h"
#include "netclient/StartupFiles.h"
#include "netclient/TNormalClnt.h"

namespace {

constexpr uint8_t kSettingsFile = 4;
constexpr int kCodeAt = 2;
constexpr int kCodeSize = 21;

bool SameRecordKey(const uint8_t *a, const uint8_t *b) {
  if (std::memcmp(a, b, 2) != 0) return false;
  return strncmp(reinterpret_cast<const char *>(a + kCodeAt), reinterpret_cast<const char *>(b + kCodeAt),
                 kCodeSize) == 0;
}

// Overwrites the record of the same market id and code, or appends it.
void MergeRecord(std::vector<uint8_t> &records, const uint8_t *record, size_t size) {
  for (size_t at = 0; at + size <= records.size(); at += size) {
    if (SameRecordKey(records.data() + at, record)) {
      std::memcpy(records.data() + at, record, size);
      return;
    }
  }
  records.insert(records.end(), record, record + size);
}

}  // namespace

bool TNormalClnt::DownloadBondsInfo() {
  if (ConfigureMgr::Instance()->ReadInt(kSettingsFile, "Parameter", "EnableBonds", 1) <= 0) return true;
  InfoRequest request{};
  request.kind = kReqBondInfo;
  request.mode = 0;
  request.value1 = 0;
  if (SendRequest(request) < 0) return false;
  // The format counts no records: the answer is bounded by its frames.
  CAnswerBounds bounds(*this, kAnyAnswerBytes);
  std::vector<uint8_t> records;
  bool any = false;
  for (;;) {
    const int length = ReadAnswerFrame(&bounds);
    if (length < 0) return false;  // the file held stays
    if (m_Header.type != 121 || length <= 28) {
      if (!SkipRestOfAnswer(&bounds)) return false;
      break;
    }
    any = true;
    for (int at = 28; at + 117 <= length; at += 117) MergeRecord(records, m_pBody + at, 117);
    if (IsLastFrame()) break;
  }
  // The file is rebuilt from what came; an answer without bond data keeps it.
  if (!any) return true;
  return WriteWholeFile("..\\cfg\\BondsInfo.dat", records.data(), static_cast<uint32_t>(records.size()));
}

bool TNormalClnt::DownloadBondValues(uint16_t marketId) {
  constexpr int kRecord = 59, kHead = 24;
  constexpr const char *kFile = "..\\cfg\\BondValue.dat";
  std::vector<uint8_t> records;
  uint8_t *held = nullptr;
  uint32_t size = 0;
  if (ReadWholeFile(kFile, held, size)) records.assign(held, held + size / kRecord * kRecord);
  MemFree(held);

  InfoRequest request{};
  request.kind = kReqBondValues;
  request.mode = 1;
  request.market = marketId;
  if (SendRequest(request) < 0) return false;
  CAnswerBounds bounds(*this, kAnyAnswerBytes);
  bool any = false;
  for (;;) {
    const int length = ReadAnswerFrame(&bounds);
    if (length < 0) return false;
    if (m_Header.type != 123 || length <= kHead) {
      if (!SkipRestOfAnswer(&bounds)) return false;
      break;
    }
    any = true;
    for (int at = kHead; at + kRecord <= length; at += kRecord) MergeRecord(records, m_pBody + at, kRecord);
    if (IsLastFrame()) break;
  }
  if (!any) return true;
  return WriteWholeFile(kFile, records.data(), static_cast<uint32_t>(records.size()));
}
