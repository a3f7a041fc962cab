/*
 * Holds the tables of one market: it allocates them for the full capacity, fills them from local
 * files or the server, and frees them. The constructor only allocates; LoadTables then brings the
 * names and, offline, the saved quotes and finance records, which the destructor writes back. The
 * arrays run in parallel, so one instrument index leads to the same instrument's records, and only
 * entries below loadedCount are in use. Class checks work on the market record's class list, which
 * the class byte of an entry indexes.
 */
#include "marketdata/TMarketData.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "foundation/ConfigureMgr.h"
#include "foundation/FencedHeap.h"
#include "foundation/FileUtil.h"
#include "marketdata/BondLoaders.h"
#include "marketdata/DataRoot.h"
#include "marketdata/MarketTable.h"
#include "marketdata/MarketText.h"
#include "marketdata/MarketDownloads.h"
#include "platform/win/WinFile.h"
#include "platform/win/WinProfile.h"

namespace {

constexpr uint8_t kSettingsFile = 4;

template <class T>
T *AllocArray(size_t count) {
  return static_cast<T *>(MemAlloc(sizeof(T) * count));
}

// A code or name of the name table: terminated within its field, trailing
// blanks cut.
template <size_t N>
void CutField(char (&field)[N]) {
  // Terminating comes first, because a field read from a file may fill its whole width without a
  // zero and the trimming needs an end.
  TerminateField(field);
  TrimRight(field);
}

bool FileExists(const char *path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// Reads whole records of a snapshot file, never more than `limit`; a file
// whose size is no multiple of the record size is left alone.
void ReadSnapshot(const char *path, void *records, size_t recordSize, size_t limit) {
  int32_t file = FileOpen(path, "rb");
  if (file == -1) return;
  int64_t size = FileSize(file);
  // With records of 100 bytes, a file of 250 bytes is not read, while one of 300 gives 3 records,
  // or 2 when the limit is 2.
  if (size > 0 && size % static_cast<int64_t>(recordSize) == 0) {
    size_t count = static_cast<size_t>(size) / recordSize;
    if (count > limit) count = limit;
    FileRead(file, records, static_cast<uint32_t>(recordSize), static_cast<uint32_t>(count));
  }
  FileClose(file);
}

void WriteSnapshot(const char *path, const void *records, size_t bytes) {
  int32_t file = FileOpen(path, "wb");
  if (file == -1) return;
  FileWrite(file, records, 1, static_cast<uint32_t>(bytes));
  // Cuts off whatever lies past the new records; ReadSnapshot refuses a file whose size is not a
  // whole number of records.
  FileTruncate(file, static_cast<int64_t>(bytes));
  FileClose(file);
}

}  // namespace

// An index outside 0 to kMaxMarkets - 1 is stored as 0. The object exists even when an allocation
// fails, so the outcome has to be read from error.
TMarketData::TMarketData(int index, const MKTINFO &record)
    : marketIndex(static_cast<uint8_t>(index < 0 || index >= kMaxMarkets ? 0 : index)),
      marketId(record.id),
      capacity(record.capacity),
      info(record),
      error(0),
      loadedCount(0),
      currentMinute(0),
      longestDay(0),
      stockInfo(nullptr),
      stockExInfo(nullptr),
      realData(nullptr),
      finance(nullptr),
      bondInfo(nullptr),
      bondValue(nullptr),
      priceHist(nullptr),
      marketState(0),
      newDay(0),
      nameTableChanged(1),
      avgSet(0),
      baseTick(0) {
  // Works on the object's own copy of the record, before anything below reads its kind, folder or
  // classes.
  MakeMarketRecordSound(info);
  if (info.kind == 1) RegisterFuturesMarket(marketIndex);
  char folder[16];
  std::snprintf(folder, sizeof(folder), "%sdata", kDataRoot);
  MakeDirPath(folder);

  stockInfo = AllocArray<STKINFO>(capacity);
  if (IsFuturesMarket(marketIndex)) stockExInfo = AllocArray<STKEXINFO>(capacity);
  realData = AllocArray<STKREAL>(capacity);
  if (IsStockMarket()) finance = AllocArray<STKFINANCE>(capacity);
  // Bond figures are kept only where the market has bonds (a bond class, or
  // the treasury futures' notional bonds): at 232 bytes an
  // instrument they would come close to its name and quote (309 bytes).
  const bool bonds = HasBondClass(this) || marketId == kTreasuryFuturesMarketId;
  if (bonds) {
    bondInfo = AllocArray<BONDINFO>(capacity);
    bondValue = AllocArray<BONDVALUE>(capacity);
  }
  priceHist = AllocArray<STKPRICEHIST>(capacity);
  // The trading codes and finance records are not tested: other markets do without them, and the
  // code that uses them checks for null first.
  if (!stockInfo || !realData || (bonds && !bondInfo) || !priceHist) {
    error = kMarketAllocError;
    return;
  }

  // The minutes are stored with each class, and longestDay keeps the largest: classes of 240 and
  // 555 minutes give 555.
  for (int c = 0; c < info.classCount; ++c) {
    int minutes = ClassMinutesPerDay(c);
    info.classes[c].minutesPerDay = static_cast<uint16_t>(minutes);
    if (minutes > longestDay) longestDay = static_cast<uint16_t>(minutes);
  }
  // The setting is looked up by the market's folder name and is 0 when the file has no entry for
  // it.
  avgSet = GetPrivateProfileIntA("AVGSET", info.folder, 0, "..\\cfg\\mktcfgEx.ini");
  // No tick file of an earlier run may survive into this one.
  ClearCacheFolders(false);
}

TMarketData::~TMarketData() {
  // Has to run before the arrays are freed, since it writes out of them.
  SaveSnapshot();
  MemFree(stockInfo);
  MemFree(stockExInfo);
  MemFree(realData);
  MemFree(finance);
  MemFree(bondInfo);
  MemFree(bondValue);
  MemFree(priceHist);
}

void TMarketData::MakeFilePath(char *out, size_t size, const char *name) const {
  // Folder "abc", name "real" and extension "x" give "data\abc\real.x" below the data root.
  std::snprintf(out, size, "%sdata\\%s\\%s.%s", kDataRoot, info.folder, name, info.extension);
}

void TMarketData::SaveSnapshot() {
  char path[MAX_PATH];
  if (realData) {
    MakeFilePath(path, sizeof(path), "real");
    // Only loaded records are written, so the file holds exactly loadedCount of them.
    WriteSnapshot(path, realData, sizeof(STKREAL) * loadedCount);
  }
  if (finance) {
    MakeFilePath(path, sizeof(path), "Finance");
    WriteSnapshot(path, finance, sizeof(STKFINANCE) * loadedCount);
  }
}

void TMarketData::LoadNameTable() {
  if (!stockInfo) return;
  char path[MAX_PATH];
  MakeFilePath(path, sizeof(path), "nametbl");
  int32_t file = FileOpen(path, "rb");
  if (file == -1) return;
  int64_t entries = FileSize(file) / static_cast<int64_t>(sizeof(STKINFO));
  // The division drops a broken entry at the end of the file, and the capacity bounds what the
  // array can take.
  uint32_t count = entries < capacity ? static_cast<uint32_t>(entries) : capacity;
  uint32_t bytes = FileRead(file, stockInfo, sizeof(STKINFO), count);
  FileClose(file);
  // Counts the entries actually read, so a short read yields fewer instruments rather than stale
  // ones.
  const uint16_t read = static_cast<uint16_t>(bytes / sizeof(STKINFO));

  // The trading codes follow the table as stored, so they are read before
  // entries are left out.
  if (stockExInfo) {
    // Cleared first, so that a missing or shorter code file leaves empty codes instead of old
    // memory.
    std::memset(stockExInfo, 0, sizeof(STKEXINFO) * read);
    // This is a second file: its name differs from that of the name table only by the final "e".
    MakeFilePath(path, sizeof(path), "nametble");
    file = FileOpen(path, "rb");
    if (file != -1) {
      FileRead(file, stockExInfo, sizeof(STKEXINFO), read);
      FileClose(file);
    }
    for (uint16_t i = 0; i < read; ++i) TerminateField(stockExInfo[i].code);
  }
  // The count is set only after entries have been left out, so it matches the closed-up arrays.
  loadedCount = SettleNameTable(read);
  SettleCodeIndex();
}

// Closes up the table in place and returns the number of entries kept. Since kept never runs ahead
// of i, no entry is overwritten before it has been read. If the second of three is left out, the
// third moves to index 1 and its trading code moves with it. An entry with an empty code is kept,
// which leaves its position occupied.
uint16_t TMarketData::SettleNameTable(uint16_t count) {
  uint16_t kept = 0;
  for (uint16_t i = 0; i < count; ++i) {
    STKINFO entry = stockInfo[i];
    CutField(entry.code);
    CutField(entry.name);
    // A code names the instrument's cache files: one that could reach
    // another folder is no instrument here.
    if (entry.code[0] && !IsFileSafeCode(entry.code, sizeof entry.code)) continue;
    entry.market = marketIndex;
    // The stored index is replaced by the new position, because keys made from an entry find their
    // way back through it.
    entry.index = kept;
    // The class byte indexes the class list everywhere it is read.
    if (entry.cls >= info.classCount || entry.cls >= kMaxClasses) entry.cls = 255;
    stockInfo[kept] = entry;
    if (stockExInfo && kept != i) stockExInfo[kept] = stockExInfo[i];
    ++kept;
  }
  return kept;
}

bool TMarketData::DownloadTables() {
  if (!MarketsOnline()) return false;
  // A negative result is the failure; for stock markets the extras must then return exactly 0 as
  // well.
  if (Downloads().downloadNameTable(marketIndex) < 0) {
    // The session cannot go on without the table: the program goes on offline.
    Downloads().goOffline();
    return false;
  }
  if (IsStockMarket()) return Downloads().downloadStockExtras(marketIndex) == 0;
  return true;
}

bool TMarketData::LoadTables(bool loadNames, bool synchronise) {
  if (loadNames) {
    char path[MAX_PATH];
    MakeFilePath(path, sizeof(path), "nametbl");
    // The local table serves when offline, or online when it exists and either no synchronising is
    // asked for or nothing has changed. Offline a missing file is no failure: the market simply
    // stays without instruments.
    if (!MarketsOnline() || (FileExists(path) && (!synchronise || !nameTableChanged))) {
      LoadNameTable();
    } else if (!DownloadTables()) {
      return false;
    }
  }
  // The flag starts at 1 and is cleared once the names are in, so a later call reads the local
  // file if there is one.
  nameTableChanged = 0;
  // Online the feed brings fresh quotes: the snapshot is not read, and the
  // bond values come from the server.
  if (MarketsOnline()) {
    if (ConfigureMgr::Instance()->ReadInt(kSettingsFile, "Parameter", "EnableBonds", 1) > 0 && HasBondClass(this))
      Downloads().downloadBondValues(marketId);
    return true;
  }
  char path[MAX_PATH];
  if (realData) {
    MakeFilePath(path, sizeof(path), "real");
    // Comes after the names, because loadedCount limits how many records are taken.
    ReadSnapshot(path, realData, sizeof(STKREAL), loadedCount);
  }
  if (finance) {
    MakeFilePath(path, sizeof(path), "Finance");
    ReadSnapshot(path, finance, sizeof(STKFINANCE), loadedCount);
  }
  return true;
}

void TMarketData::ResetDay(bool alsoTrend) {
  if (realData && priceHist) {
    // Markets of kind 1 and 5 carry the open interest over into the new day; everything else in
    // the quote goes to 0.
    bool keepInterest = info.kind == 1 || info.kind == 5;
    for (uint16_t i = 0; i < loadedCount; ++i) {
      // Taken out before the record is cleared, or there would be nothing left to put back.
      uint32_t interest = realData[i].openInterest;
      std::memset(&realData[i], 0, sizeof(STKREAL));
      std::memset(&priceHist[i], 0, sizeof(STKPRICEHIST));
      if (keepInterest) realData[i].openInterest = interest;
    }
    char path[MAX_PATH];
    MakeFilePath(path, sizeof(path), "real");
    // This mode needs an existing file, so a reset does not create a snapshot where there was
    // none.
    int32_t file = FileOpen(path, "rb+");
    if (file != -1) {
      // The whole capacity is written here, not just the loaded part; reading it back stops at
      // loadedCount.
      size_t bytes = sizeof(STKREAL) * capacity;
      FileWrite(file, realData, 1, static_cast<uint32_t>(bytes));
      FileTruncate(file, static_cast<int64_t>(bytes));
      FileClose(file);
    }
  }
  ClearCacheFolders(alsoTrend);
}

bool TMarketData::ClearCacheFolders(bool alsoTrend) {
  char path[MAX_PATH];
  std::snprintf(path, sizeof(path), "%sdata\\%s\\tick", kDataRoot, info.folder);
  int result = DeleteFolderTree(path);
  if (alsoTrend) {
    std::snprintf(path, sizeof(path), "%sdata\\%s\\trend", kDataRoot, info.folder);
    result = DeleteFolderTree(path);
  }
  return result != 0;
}

uint8_t TMarketData::GetClassIndex(int stockIndex) const {
  // An index outside the table gets the last class: with 4 classes that is 3. A loaded entry may
  // still return 255.
  if (!stockInfo || stockIndex < 0 || stockIndex >= loadedCount) return static_cast<uint8_t>(info.classCount - 1);
  return stockInfo[stockIndex].cls;
}

MKTCLASS *TMarketData::GetClassInfo(const STKINFO *entry) {
  // Entries marked 255 end here with null, so callers must be ready for it.
  if (!entry || entry->cls >= info.classCount || entry->cls >= kMaxClasses) return nullptr;
  return &info.classes[entry->cls];
}

int TMarketData::GetStockIndex(const char *code) const {
  if (!code || !stockInfo) return -1;
  // The code index is rebuilt on demand when it no longer covers the current table, so this const
  // method can change the object and one lookup may cost a pass over the names.
  if (!codeIndex_.Covers(stockInfo, loadedCount)) codeIndex_.Build(stockInfo, loadedCount);
  return codeIndex_.Find(stockInfo, code);
}

namespace {

bool CodeIn(const MKTCLASS *cls, std::initializer_list<int> codes) {
  if (!cls) return false;
  for (int code : codes)
    if (cls->code == code) return true;
  return false;
}

}  // namespace

// This and the four tests below take a position in the class list but compare the class's code, so
// class 2 with code 40 is an index class; a position without a class gives false.
bool TMarketData::IsIndexClass(int cls) const { return CodeIn(UsedClass(cls), {10, 40, 120}); }
bool TMarketData::IsNoVolumeClass(int cls) const { return CodeIn(UsedClass(cls), {10, 130, 131, 200, 201}); }
bool TMarketData::IsClass110To112(int cls) const { return CodeIn(UsedClass(cls), {110, 111, 112}); }
bool TMarketData::IsClass211(int cls) const { return CodeIn(UsedClass(cls), {211}); }
bool TMarketData::IsClass102Or202(int cls) const { return CodeIn(UsedClass(cls), {102, 202}); }

bool IsFuturesContractClass(const TMarketData *market, int cls) {
  if (!market || cls < 0 || cls >= market->info.classCount || cls >= kMaxClasses) return false;
  int code = market->info.classes[cls].code;
  // Kind and code count together: code 101 qualifies in a market of kind 1 but not in one of kind
  // 5, where only 204 does.
  return (market->info.kind == 1 && code >= 100 && code <= 102) || (market->info.kind == 5 && code == 204);
}

bool HasBondClass(const TMarketData *market) {
  if (!market) return false;
  // Reads nothing but the class list, so the constructor can already use it to decide on the bond
  // arrays before any instrument is loaded.
  for (int c = 0; c < market->info.classCount && c < kMaxClasses; ++c) {
    int code = market->info.classes[c].code;
    if (code == 102 || code == 202 || code == 203 || code == 205) return true;
  }
  return false;
}
