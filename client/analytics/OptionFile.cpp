/*
 * Reads each loaded market's option file whole into memory and streams it through expat, whose
 * start-element callback hands every option element to Take. Take checks all attributes and looks
 * up both instruments before it writes to the centre, so a refused element changes nothing there.
 * A Reading on the stack carries the centre, the market and the running count through the parse.
 */
#include "analytics/OptionFile.h"

#include <expat.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "analytics/OptionsDataCenter.h"
#include "foundation/FileUtil.h"
#include "marketdata/BondCalc.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"

namespace {

// Reaches the callback as expat's user pointer; marketIndex is the market whose file is read, in
// which the option codes are looked up.
struct Reading {
  OptionsDataCenter *centre;
  int marketIndex;
  int taken = 0;
};

// A decimal integer within [low, high], the whole text.
bool Integer(const char *text, long long low, long long high, long long &out) {
  if (!text || !*text) return false;
  // strtoll reports overflow through errno but does not clear it on success, so an old error would
  // otherwise refuse a good number.
  errno = 0;
  char *end = nullptr;
  const long long v = std::strtoll(text, &end, 10);
  // The test of *end refuses trailing text such as "12x", and also text with no digits, where end
  // stays at the start.
  if (errno || *end || v < low || v > high) return false;
  out = v;
  return true;
}

// Expat passes names and values alternately in one array ended by a null, hence the step of two.
const char *Attribute(const XML_Char **attributes, const char *name) {
  for (int i = 0; attributes[i] && attributes[i + 1]; i += 2)
    if (std::strcmp(attributes[i], name) == 0) return attributes[i + 1];
  return nullptr;
}

// The entry of a code that is a plain code of its field's width.
STKINFO *Instrument(const char *code, int marketIndex) {
  // A code as long as the field is refused too, which keeps one byte for the terminator.
  if (!code || !*code || std::strlen(code) >= sizeof(STKINFO::code) || marketIndex < 0) return nullptr;
  return FindStockByCode(code, marketIndex);
}

void Take(Reading &r, const XML_Char **a) {
  long long underlyingMarket, kind, strike, expire, style, ratio = 0;
  const char *type = Attribute(a, "type");
  if (!Integer(Attribute(a, "underlyingMarket"), 0, 65535, underlyingMarket) ||
      !Integer(Attribute(a, "kind"), 110, 112, kind) || !Integer(Attribute(a, "strike"), 1, INT32_MAX, strike) ||
      !Integer(Attribute(a, "expire"), 19000101, 21991231, expire) || !Integer(Attribute(a, "style"), 0, 2, style) ||
      !type || (std::strcmp(type, "C") != 0 && std::strcmp(type, "P") != 0))
    return;
  // The ratio is optional: left out it stays 0, which GetExerciseRatio reports as not known, but
  // one that is present and malformed drops the whole element.
  if (Attribute(a, "ratio") && !Integer(Attribute(a, "ratio"), 1, INT32_MAX, ratio)) return;
  const PackedDateTime expiry = YmdToPacked(static_cast<uint32_t>(expire));
  // The range test above lets 20250230 through, so the date needs this second test.
  if (CountBondDays(expiry, expiry) != 0) return;  // not a calendar day
  STKINFO *option = Instrument(Attribute(a, "code"), r.marketIndex);
  TMarketData *market = GetMarketDataById(static_cast<uint16_t>(underlyingMarket));
  // The underlying may belong to another market than the option, so it is looked up in the market
  // its own attribute names.
  STKINFO *underlying = market ? Instrument(Attribute(a, "underlying"), market->marketIndex) : nullptr;
  if (!option || !underlying) return;
  OptionsData data;
  std::memset(&data, 0, sizeof data);
  data.kindCode = static_cast<int32_t>(kind);
  // The sign is the convention the board and the calculator rely on: below zero a call, above zero
  // a put, zero neither.
  data.callPut = type[0] == 'C' ? -1 : 1;
  data.strike = static_cast<int32_t>(strike);
  data.exerciseRatio = static_cast<int32_t>(ratio);
  data.exerciseStyle = static_cast<int32_t>(style);
  const STKPTR key(option);
  // The record still has a zero expireDate at this point; the expiry and the underlying follow
  // through their own setters.
  r.centre->SetOptionsData(key, data);
  r.centre->SetExpireDate(key, expiry);
  r.centre->SetUnderlying(key, STKPTR(underlying));
  ++r.taken;
}

void XMLCALL Start(void *user, const XML_Char *name, const XML_Char **attributes) {
  if (std::strcmp(name, "option") == 0) Take(*static_cast<Reading *>(user), attributes);
}

}  // namespace

int ReadOptionFile(OptionsDataCenter &centre, int marketIndex, const char *text, size_t length) {
  // The cap also keeps the length within an int for the cast in the XML_Parse call.
  if (!text || length > kMaxOptionFileBytes) return 0;
  Reading r{&centre, marketIndex};
  XML_Parser parser = XML_ParserCreate(nullptr);
  if (!parser) return 0;
  XML_SetUserData(parser, &r);
  XML_SetStartElementHandler(parser, Start);
  // A broken file keeps the options read before the fault.
  XML_Parse(parser, text, static_cast<int>(length), XML_TRUE);
  XML_ParserFree(parser);
  return r.taken;
}

namespace {

bool ReadWhole(const std::string &path, std::string &out) {
  const int32_t file = FileOpen(path.c_str(), "rb");
  if (file == -1) return false;
  const int64_t size = FileSize(file);
  bool ok = size > 0 && static_cast<uint64_t>(size) <= kMaxOptionFileBytes;
  if (ok) {
    out.resize(static_cast<size_t>(size));
    // A short read fails the file, so a partly filled buffer is not parsed.
    ok = FileRead(file, out.data(), 1, static_cast<uint32_t>(size)) == static_cast<uint32_t>(size);
  }
  FileClose(file);
  return ok;
}

}  // namespace

int LoadOptionFiles(OptionsDataCenter &centre) {
  int taken = 0;
  for (int m = 0; m < MarketCount; ++m) {
    TMarketData *market = MarketDataList[m];
    if (!market) continue;
    // One zeroed byte more than the field, so that a folder name filling it completely is still
    // terminated.
    char folder[sizeof market->info.folder + 1] = {};
    std::memcpy(folder, market->info.folder, sizeof market->info.folder);
    // The name becomes part of a path below, so it is checked first.
    if (!IsMarketFolderName(folder)) continue;
    const std::string path = std::string("..\\data\\") + folder + "\\option.xml";
    std::string text;
    if (!ReadWhole(path, text)) continue;
    taken += ReadOptionFile(centre, m, text.data(), text.size());
  }
  return taken;
}
