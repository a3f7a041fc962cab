// Generators of market test data, made from the packed record types. Each
// generator also checks a few fields at literal byte offsets of what it
// made, so that a layout mistake cannot hide in generator and reader alike.
// The checks pass packed fields as values (+field): gtest takes its
// arguments by reference, and a reference to a packed field may be
// misaligned.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "marketdata/ReferMgr.h"
#include "marketdata/WorkdayMgr.h"
#include "marketdata/MarketRecords.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "platform/testing/TempDir.h"

namespace fixtures {

inline uint16_t U16At(const std::string &bytes, size_t offset) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[offset]) | static_cast<uint8_t>(bytes[offset + 1]) << 8);
}

inline uint32_t U32At(const std::string &bytes, size_t offset) {
  uint32_t value;
  std::memcpy(&value, bytes.data() + offset, sizeof(value));
  return value;
}

template <size_t N>
void CopyText(char (&field)[N], const char *text) {
  std::memset(field, 0, N);
  std::memcpy(field, text, strnlen(text, N));  // a text of N characters fills the field unterminated
}

struct ClassSpec {
  uint8_t code;
  const char *key;
  std::vector<std::pair<uint16_t, uint16_t>> sessions;  // hhmm, as in the file
};

// A market record as the file holds it: times in hhmm.
inline MKTINFO MakeMarket(uint16_t id, uint8_t kind, const char *folder, int16_t timeZone, uint16_t capacity,
                          uint16_t open, uint16_t close, const std::vector<ClassSpec> &classes) {
  MKTINFO info;
  std::memset(&info, 0, sizeof(info));
  info.id = id;
  info.kind = kind;
  CopyText(info.name, folder);
  CopyText(info.folder, folder);
  info.timeZone = timeZone;
  info.capacity = capacity;
  info.classCount = static_cast<uint16_t>(classes.size());
  info.openTime = open;
  info.closeTime = close;
  for (size_t c = 0; c < classes.size() && c < kMaxClasses; ++c) {
    MKTCLASS &cls = info.classes[c];
    cls.code = classes[c].code;
    CopyText(cls.key, classes[c].key);
    cls.sessionCount = static_cast<uint8_t>(classes[c].sessions.size());
    for (size_t s = 0; s < classes[c].sessions.size() && s < kMaxSessions; ++s) {
      cls.sessionStart[s] = classes[c].sessions[s].first;
      cls.sessionEnd[s] = classes[c].sessions[s].second;
    }
  }
  CopyText(info.extension, "vx");
  return info;
}

// The whole "mkinfo.cfg": head, then 256 records, those beyond the given ones zero.
inline std::string MarketFileImage(const std::vector<MKTINFO> &markets, uint16_t countField) {
  MKTFILEHEAD head;
  std::memcpy(head.stamp, "STAMP001", 8);
  head.count = countField;
  std::string image(reinterpret_cast<const char *>(&head), sizeof(head));
  image.resize(kMarketFileSize, '\0');
  for (size_t i = 0; i < markets.size() && i < kMaxMarkets; ++i)
    std::memcpy(&image[sizeof(head) + i * sizeof(MKTINFO)], &markets[i], sizeof(MKTINFO));

  EXPECT_EQ(image.size(), 446218u);
  EXPECT_EQ(U16At(image, 8), countField);
  if (!markets.empty()) {
    const MKTINFO &m = markets[0];
    EXPECT_EQ(U16At(image, 10 + 0), +m.id);
    EXPECT_EQ(static_cast<uint8_t>(image[10 + 2]), +m.kind);
    EXPECT_STREQ(image.c_str() + 10 + 24, m.folder);
    EXPECT_EQ(U16At(image, 10 + 35), +m.capacity);
    EXPECT_EQ(U16At(image, 10 + 39), +m.openTime);
    EXPECT_EQ(U16At(image, 10 + 41), +m.closeTime);
    if (m.classCount > 0 && m.classes[0].sessionCount > 0) {
      EXPECT_EQ(static_cast<uint8_t>(image[10 + 43 + 31]), +m.classes[0].sessionCount);
      EXPECT_EQ(U16At(image, 10 + 43 + 32), +m.classes[0].sessionStart[0]);
      EXPECT_EQ(U16At(image, 10 + 43 + 40), +m.classes[0].sessionEnd[0]);
    }
    EXPECT_STREQ(image.c_str() + 10 + 1739, "vx");
  }
  if (markets.size() > 1) {
    EXPECT_EQ(U16At(image, 10 + 1743), +markets[1].id);
  }
  return image;
}

inline void WriteMarketFile(const std::vector<MKTINFO> &markets, uint16_t countField) {
  platform::testing::TempDir::Write("../cfg/mkinfo.cfg", MarketFileImage(markets, countField));
}

inline STKINFO MakeStock(uint8_t cls, const char *code, const char *name, uint32_t priceScale = 100) {
  STKINFO entry;
  std::memset(&entry, 0, sizeof(entry));
  entry.cls = cls;
  entry.decimals = 2;
  CopyText(entry.code, code);
  CopyText(entry.name, name);
  entry.priceScale = priceScale;
  entry.volumeMultiplier = 1;
  return entry;
}

inline std::string NameTableImage(const std::vector<STKINFO> &entries) {
  std::string image;
  for (const STKINFO &entry : entries) image.append(reinterpret_cast<const char *>(&entry), sizeof(entry));
  if (!entries.empty()) {
    EXPECT_EQ(static_cast<uint8_t>(image[0]), +entries[0].cls);
    EXPECT_EQ(std::string(image.c_str() + 2), std::string(entries[0].code, strnlen(entries[0].code, 21)));
    EXPECT_EQ(U32At(image, 44), +entries[0].priceScale);
  }
  if (entries.size() > 1) {
    EXPECT_EQ(static_cast<uint8_t>(image[55]), +entries[1].cls);
  }
  return image;
}

inline void WriteNameTable(const char *folder, const std::vector<STKINFO> &entries) {
  platform::testing::TempDir::Write(std::string("../data/") + folder + "/nametbl.vx", NameTableImage(entries));
}

inline void WriteTradingCodes(const char *folder, const std::vector<const char *> &codes) {
  std::string image;
  for (const char *code : codes) {
    STKEXINFO entry;
    CopyText(entry.code, code);
    image.append(reinterpret_cast<const char *>(&entry), sizeof(entry));
  }
  if (codes.size() > 1) {
    EXPECT_STREQ(image.c_str(), codes[0]);
    EXPECT_STREQ(image.c_str() + 21, codes[1]);
  }
  platform::testing::TempDir::Write(std::string("../data/") + folder + "/nametble.vx", image);
}

// Lines of an INI file, GBK as compiled, each ended by CRLF.
inline std::string IniText(std::initializer_list<const char *> lines) {
  std::string text;
  for (const char *line : lines) text.append(line).append("\r\n");
  return text;
}

// Empties the market table around a test and deletes the markets it made.
class MarketTableScope {
 public:
  MarketTableScope() {
    ClearMarketTable();
    MarketLoading = 0;
    MarketLoadError = 0;
  }
  ~MarketTableScope() { DeleteMarkets(); }
  // As a reload does: the markets of the last load go first.
  static void DeleteMarkets() {
    for (TMarketData *&market : MarketDataList) {
      delete market;
      market = nullptr;
    }
    ClearMarketTable();
  }
  MarketTableScope(const MarketTableScope &) = delete;
  MarketTableScope &operator=(const MarketTableScope &) = delete;
};

// The calendars from whatever calendar files the test wrote: none gives no
// zones, no holidays and no Friday rules.
inline void LoadCalendars() {
  CReferMgr::Instance()->Load();
  CWorkdayMgr::Instance()->Load("..\\cfg\\holiday.ini", "..\\cfg\\exwkday.ini", "..\\cfg\\FridayEx.ini");
}

// The loader's order: the records, the priority list, then one market
// object per record with its name table.
inline void LoadMarkets(const std::vector<MKTINFO> &markets) {
  MarketTableScope::DeleteMarkets();
  LoadCalendars();
  WriteMarketFile(markets, static_cast<uint16_t>(markets.size()));
  ASSERT_TRUE(LoadMarketInfo());
  LoadContractMapPriority();
  for (int i = 0; i < MarketCount; ++i) {
    MarketDataList[i] = new TMarketData(i, MarketInfo[i]);
    MarketDataList[i]->LoadTables(true, false);
  }
}

}  // namespace fixtures
