/*
 * Fills the market table at start-up and empties it again. LoadAll first sets an outdated data
 * folder aside, then loads the calendars and the market list, creates each market, and only then
 * loads the name tables and the bond data. Any failing step ends the run early, and the
 * constructor records it in MarketLoadError. The version file is written last, so it marks a load
 * that went through to the end.
 */
#include "marketdata/TDataIO.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "foundation/ConfigureMgr.h"
#include "foundation/FileUtil.h"
#include "marketdata/ReferMgr.h"
#include "marketdata/WorkdayMgr.h"
#include "marketdata/BondLoaders.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "marketdata/MarketDownloads.h"
#include "platform/win/WinFile.h"
#include "platform/win/WinWindow.h"

namespace {

constexpr const char *kVersionFile = "..\\data\\ver.id";
constexpr const char *kDataFolder = "..\\data";
constexpr uint8_t kSettingsFile = 4;

void PostFailure(HWND progress, bool withText) {
  if (!progress) return;
  WPARAM text = 0;
  if (withText) {
    static const char kText[] = "下载市场信息失败";
    // The receiving window owns and frees the copy.
    char *copy = new (std::nothrow) char[sizeof(kText)];
    // If the copy cannot be allocated the message still goes out, with 0 in place of the text, so
    // the window learns of the failure.
    if (copy) std::memcpy(copy, kText, sizeof(kText));
    text = reinterpret_cast<WPARAM>(copy);
  }
  PostMessageA(progress, WM_LOGIN_FAILED, text, 0);
}

}  // namespace

bool ReadDataVersion(const char *path, uint32_t expected) {
  int32_t file = FileOpen(path, "rb");
  if (file == -1) return true;
  uint32_t version = 0;
  bool read = FileRead(file, &version, sizeof(version), 1) == sizeof(version);
  FileClose(file);
  // Only a lower number counts as old: with 2 expected, 1 gives true, while 2 and 3 give false.
  return !read || version < expected;
}

void WriteDataVersion(const char *path, uint32_t version) {
  // The folder may just have been renamed away, so it is made again before the file is opened.
  MakeDirPath(kDataFolder);
  int32_t file = FileOpen(path, "wb");
  if (file == -1) return;
  FileWrite(file, &version, sizeof(version), 1);
  FileTruncate(file, sizeof(version));
  FileClose(file);
}

std::string RenameDataFolder(const char *folder) {
  char name[MAX_PATH];
  for (unsigned n = 0; n < 255; ++n) {
    std::snprintf(name, sizeof(name), "%s_%u", folder, n);
    // A name already in use moves on to the next number; when the move itself fails no further
    // number is tried.
    if (GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES) continue;
    if (!MoveFileA(folder, name)) return std::string();
    // The markets' option files came with this start's downloads: no old data.
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((std::string(name) + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return name;
    do {
      const std::string market = found.cFileName;
      // Plain files and folders that do not carry a market's name, "." and ".." among them, stay
      // in the folder set aside.
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !IsMarketFolderName(market.c_str())) continue;
      const std::string from = std::string(name) + "\\" + market + "\\option.xml";
      if (GetFileAttributesA(from.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
      const std::string to = std::string(folder) + "\\" + market;
      MakeDirPath(to.c_str());
      MoveFileA(from.c_str(), (to + "\\option.xml").c_str());
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return name;
  }
  return std::string();
}

TDataIO::TDataIO(HWND progress) {
  ClearMarketTable();
  // Goes back to 0 only at the end of a LoadAll that succeeds.
  MarketLoading = 1;
  MarketLoadError = 0;
  if (!LoadAll(progress)) MarketLoadError = -1;
}

TDataIO::~TDataIO() {
  // The loop variable refers to the table slot itself, so the slot is cleared along with the
  // object. Deleting a market also writes its snapshot files.
  for (TMarketData *&market : MarketDataList) {
    delete market;
    market = nullptr;
  }
}

bool TDataIO::LoadAll(HWND progress) {
  // A data folder of an older layout is set aside whole; its data is fetched again.
  if (ReadDataVersion(kVersionFile, kDataVersion)) RenameDataFolder(kDataFolder);
  CReferMgr::Instance()->Load();
  CWorkdayMgr::Instance()->Load("..\\cfg\\holiday.ini", "..\\cfg\\exwkday.ini", "..\\cfg\\FridayEx.ini");
  if (!LoadMarketInfo()) return false;

  // Reset before the loop, in which the constructor of each market of kind 1 registers itself.
  FuturesMarkets.count = 0;
  LoadContractMapPriority();
  for (int i = 0; i < MarketCount; ++i) {
    TMarketData *market = new (std::nothrow) TMarketData(i, MarketInfo[i]);
    if (!market) {
      PostFailure(progress, false);
      return false;
    }
    MarketDataList[i] = market;
    market->InitMarketTime();
    market->UpdateTradeDay();
  }
  if (Downloads().syncNameTableHeads) Downloads().syncNameTableHeads(true);

  bool downEach = ConfigureMgr::Instance()->ReadInt(kSettingsFile, "Parameter", "DownEach", 1) == 1;
  for (int i = 0; i < MarketCount; ++i) {
    uint16_t id = MarketInfo[i].id;
    // Markets 1000 and 1001 are synchronised only while DownEach is 1, its default. Without
    // synchronising, a name table already on disk is used even if it is marked as changed.
    bool synchronise = (id != 1000 && id != 1001) || downEach;
    if (progress && synchronise) PostMessageA(progress, WM_LOGIN_SYNC, MarketCount, static_cast<LPARAM>(i));
    if (!MarketDataList[i]->LoadTables(true, synchronise)) {
      PostFailure(progress, true);
      return false;
    }
  }

  LoadTreasuryFuturesCodes();
  LoadBondsInfo();
  LoadBondValues();
  // After a failed load this line is not reached, so a missing or older version number stays and
  // the next start sets the folder aside again.
  WriteDataVersion(kVersionFile, kDataVersion);
  MarketLoading = 0;
  return true;
}
