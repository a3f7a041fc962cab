// What the information server's stand-in serves to the start-up transfers:
// its version, the market table, files, the block files, the name-table
// heads and tables in parts, trading codes, company figures, bond
// information and bond values. Each answer is built from the request as
// the server would build it: unchanged data is answered as unchanged, long
// data in frames of at most 8192 bytes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/mdserver/Frame.h"

namespace mdserver {

// A market of the table. On the wire: a 54-byte head, then one 54-byte
// record per class.
struct TableClass {
  uint8_t code = 0;
  std::string text, key;
  std::vector<std::pair<uint16_t, uint16_t>> sessions;  // hhmm
  std::string tail = std::string("\x30\x31\x32\x33\x34\x35", 6);  // bytes 48-53 as a server leaves them
};
struct TableMarket {
  uint16_t id = 0;
  uint8_t kind = 0;
  std::string name, folder;
  int16_t timeZone = 8;
  uint16_t capacity = 0;
  uint16_t open = 930, close = 1500;  // hhmm
  std::vector<TableClass> classes;
  std::string headTail = std::string(11, '\x7E');  // head bytes 43-53
};
std::string TableMarketBytes(const TableMarket &market);

// A file served by name; `stamp` is its last-write hour as YYYYMMDDHH (UTC).
struct ServedFile {
  std::string bytes;
  uint32_t stamp = 0;
};

// One market's name table and what goes with it.
struct ServedNames {
  uint32_t stamp = 1;    // the table's stamp (u32, u16)
  uint16_t stamp2 = 0;
  uint8_t state = 2;     // the market state of its head record
  uint32_t date = 20240315, time = 93000;
  std::vector<std::string> entries;                              // 52-byte records
  std::vector<std::pair<std::string, std::string>> tradingCodes;  // code, trading code
  std::vector<std::string> figures;                              // 34-byte records
  std::vector<std::string> bondValues;                           // 59-byte records
};
// A 52-byte name-table record: class index, decimals, code, name, price
// scale, contract size, volume multiplier.
std::string NameEntryBytes(uint8_t cls, const std::string &code, const std::string &name, uint32_t priceScale = 100,
                           uint8_t decimals = 2, uint16_t contractSize = 1, uint16_t volumeUnit = 1);

struct StartupData {
  uint32_t version = 0;

  uint8_t tableStamp[8] = {'T', 'A', 'B', 'L', 'E', '0', '0', '1'};
  std::vector<TableMarket> markets;
  int tableCount = -1;  // the count sent; -1: the number of markets

  std::map<std::string, ServedFile> files;
  uint32_t fileChunk = 0;  // bytes of a file per answer; 0: the rest at once

  std::string blockTypes;                      // "BlockType.idx"
  std::map<int, std::string> blockIndexes;     // "Block%d.idx" by block type
  std::map<uint32_t, std::string> blocks;      // block records by block id
  size_t blockFrameBytes = 8192;               // where the joined block records are cut into frames

  std::map<uint16_t, ServedNames> names;  // by market id
  uint16_t namePart = 1000;               // instruments per name-table answer

  std::vector<std::string> bondsInfo;  // 117-byte records

  bool compress = false;  // the answers' bodies LZW-compressed
};

// The frames (as sent) that answer a start-up request, or none when the
// request is not one of those served here; an InfoServer data answerer.
std::vector<std::string> StartupAnswer(const StartupData &data, const Frame &request);

}  // namespace mdserver
