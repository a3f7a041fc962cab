// The start-up sequence and its market transfers: the market table that
// becomes "..\cfg\mkinfo.cfg", and the name-table heads that set each
// market's clock and tell which name tables changed.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/CDateTime.h"
#include "foundation/ConfigureMgr.h"
#include "foundation/FileUtil.h"
#include "marketdata/DataRoot.h"
#include "marketdata/MarketRecords.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "netclient/NameTableReply.h"
#include "netclient/Startup.h"
#include "netclient/StartupFiles.h"
#include "netclient/TNormalClnt.h"
#include "platform/win/WinFile.h"
#include "platform/win/WinWindow.h"

namespace {

constexpr uint8_t kSettingsFile = 4;
constexpr const char *kMarketFile = "..\\cfg\\mkinfo.cfg";
constexpr const char *kFileList = "..\\cfg\\sysdnlst.ini";

// On the wire a market is a 54-byte head and one 54-byte record per class.
constexpr int kWireMarketHead = 54;
constexpr int kWireClass = 54;
constexpr int kWireMarketRoom = 1782;  // what the buffer keeps for one market
constexpr int kRecordClasses = 43;     // where the class slots begin in a record
constexpr int kClassSize = 53;
constexpr int kExtensionAt = 1739;
constexpr int kFolderAt = 24;
constexpr int kFolderSize = 9;
constexpr int kHeadRecord = 19;

uint16_t U16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t *p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// The market folder of a wire head, terminated within its field.
bool HasMarketFolder(const uint8_t *head) {
  char folder[kFolderSize + 1] = {};
  std::memcpy(folder, head + kFolderAt, kFolderSize);
  return IsMarketFolderName(folder);
}

// Lays the markets of the answer into the file image; a market whose folder
// is not a plain folder name is left out. The markets kept, or -1 when the
// data ends inside a market (the count and the data disagree).
int BuildMarketImage(const uint8_t stamp[8], int count, const std::vector<uint8_t> &data, std::vector<uint8_t> &image) {
  static_assert(sizeof(MKTINFO) == 1743 && sizeof(MKTCLASS) == kClassSize);
  image.assign(kMarketFileSize, 0);
  std::memcpy(image.data(), stamp, 8);
  size_t at = 0;
  int kept = 0;
  for (int m = 0; m < count; ++m) {
    uint8_t *record = image.data() + sizeof(MKTFILEHEAD) + kept * sizeof(MKTINFO);
    if (at + kWireMarketHead > data.size()) return -1;
    const uint8_t *head = data.data() + at;
    const bool keep = HasMarketFolder(head);
    if (keep) std::memcpy(record, head, kWireMarketHead);
    const int classes = U16(head + 37);
    at += kWireMarketHead;
    for (int c = 0; c < classes; ++c) {
      if (at + kWireClass > data.size()) return -1;
      if (keep && c < kMaxClasses) {
        uint8_t *slot = record + kRecordClasses + c * kClassSize;
        std::memcpy(slot, data.data() + at, kClassSize);
        std::memset(slot + 49, 0, 4);  // the two in-memory minute counts
      }
      at += kWireClass;
    }
    if (!keep) continue;
    std::memcpy(record + kExtensionAt, "vx\0\0", 4);
    ++kept;
  }
  image[8] = static_cast<uint8_t>(kept);
  image[9] = static_cast<uint8_t>(kept >> 8);
  return kept;
}

// The first bytes of a file, zeros where it is missing or shorter.
void ReadHeadBytes(const char *path, uint8_t *out, uint32_t n) {
  std::memset(out, 0, n);
  int32_t file = FileOpen(path, "rb");
  if (file == -1) return;
  const int64_t size = FileSize(file);
  const uint32_t take = size < n ? static_cast<uint32_t>(size > 0 ? size : 0) : n;
  if (take) FileRead(file, out, 1, take);
  FileClose(file);
}

bool Exists(const char *path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

void Post(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (window) PostMessageA(window, message, w, l);
}

}  // namespace

int TNormalClnt::DownloadMarketTable() {
  InfoRequest request{};
  request.kind = kReqMarketTable;
  if (ConfigureMgr::Instance()->ReadInt(kSettingsFile, "Parameter", "DownEach", 1) == 0) {
    uint8_t head[10];
    ReadHeadBytes(kMarketFile, head, sizeof head);
    request.value1 = U32(head);
    request.value2 = U32(head + 4);
  }
  if (SendRequest(request) < 0) return -1;

  // The data kept is bounded by the count; the answer by frames and time.
  CAnswerBounds bounds(*this, kAnyAnswerBytes);
  uint8_t stamp[8] = {};
  int count = 0;
  std::vector<uint8_t> data;
  size_t room = 0;
  for (bool first = true;; first = false) {
    const int length = ReadAnswerFrame(&bounds);
    if (length < 0) return -1;
    if (m_Header.type != 60) {
      if (first) return -1;
      SkipRestOfAnswer(&bounds);
      break;
    }
    int at = 0;
    if (first) {
      if (length < 10) {
        SkipRestOfAnswer(&bounds);
        return -1;
      }
      std::memcpy(stamp, m_pBody, 8);
      count = U16(m_pBody + 8);
      if (count == 0) {
        SkipRestOfAnswer(&bounds);
        return -1;
      }
      if (count > kMaxMarkets) count = kMaxMarkets;
      room = static_cast<size_t>(count) * kWireMarketRoom;
      at = 10;
    }
    const size_t take = std::min(static_cast<size_t>(length - at), room - data.size());
    data.insert(data.end(), m_pBody + at, m_pBody + at + take);
    if (IsLastFrame()) break;
  }
  if (data.empty()) return count;  // unchanged: the local table stays

  std::vector<uint8_t> image;
  const int kept = BuildMarketImage(stamp, count, data, image);
  // A table without one usable market would leave the terminal with none.
  if (kept <= 0) return -1;
  if (!WriteWholeFile(kMarketFile, image.data(), static_cast<uint32_t>(image.size()))) return -1;
  return kept;
}

int TNormalClnt::SyncNameTableHeads(bool compare) {
  InfoRequest request{};
  request.kind = kReqNameTableHeads;
  if (SendRequest(request) < 0) return -1;
  CAnswerBounds bounds(*this, kAnyAnswerBytes);
  std::vector<uint8_t> records;
  for (;;) {
    const int length = ReadAnswerFrame(&bounds);
    if (length < 0) return -1;
    if (m_Header.type != 61) {
      SkipRestOfAnswer(&bounds);
      break;
    }
    if (length > kHeadRecord) records.insert(records.end(), m_pBody, m_pBody + length / kHeadRecord * kHeadRecord);
    if (records.empty()) {
      SkipRestOfAnswer(&bounds);
      return -1;
    }
    if (IsLastFrame()) break;
  }
  if (records.empty()) return -1;

  const int n = static_cast<int>(records.size() / kHeadRecord);
  for (int i = 0; i < n; ++i) {
    const uint8_t *r = records.data() + i * kHeadRecord;
    const uint8_t index = GetMarketIndex(U16(r));
    if (index == 255 || index >= MarketCount || !MarketDataList[index]) continue;
    TMarketData *market = MarketDataList[index];
    market->marketState = r[2];
    market->SetMarketTime(CDateTime().FromYmdHms(U32(r + 3), U32(r + 7)));
    market->UpdateTradeDay();
    if (!compare) continue;
    char path[300];
    MarketFilePath(index, "ntblhead", path, sizeof path);
    uint8_t local[14];
    ReadHeadBytes(path, local, sizeof local);
    const bool same = U32(local) == U32(r + 11) && U16(local + 4) == U16(r + 15) && U16(local + 12) == U16(r + 17);
    market->nameTableChanged = same ? 0 : 1;
  }
  return n;
}

int TNormalClnt::DownloadMarketInfo(HWND window) {
  Post(window, WM_LOGIN_CONFIG_STEP, 0, kStepMarketTable);
  if (DownloadMarketTable() < 0) {
    SetMessage("市场信息下载失败");
    return 2;
  }
  if (!DownloadConfigFile(window, "sysdnlst.ini", kStepFileList) || !Exists(kFileList)) {
    static const char *const kFixed[] = {"daylight.ini", "holiday.ini",  "exwkday.ini",  "forfur.ini",  "forex.ini",
                                         "hs300w.ini",   "usrmkt.dat",   "mktcfgEx.ini", "FridayEx.ini"};
    for (int i = 0; i < 9; ++i) DownloadConfigFile(window, kFixed[i], 3 + i);
  } else {
    DownloadSystemFiles(window, kFileList, kStepListedFiles);
  }
  Post(window, WM_LOGIN_CONFIG_STEP, 0, kStepBlocks);
  SyncBlocks();
  Post(window, WM_LOGIN_CONFIG_STEP, 0, kStepBonds);
  if (ConfigureMgr::Instance()->ReadInt(kSettingsFile, "Parameter", "EnableBonds", 1) > 0) DownloadBondsInfo();
  return 0;
}

int RunStartupDownloads(TNormalClnt &client, HWND window) {
  if (ConfigureMgr::Instance()->ReadInt(kSettingsFile, "Parameter", "EnableUpdate", 1) > 0) {
    Post(window, WM_LOGIN_VERSION, 0, 0);
    const int update = client.CheckForUpdate(window);
    if (update == 1 || update == 2) Post(window, WM_LOGIN_VERSION, static_cast<WPARAM>(update), 0);
  }
  Post(window, WM_LOGIN_CONFIG_STEP, 0, kStepMarketSettings);
  return client.DownloadMarketInfo(window);
}
