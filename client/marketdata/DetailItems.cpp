/*
 * Picks the kind of an instrument from its market and class, and keeps one comma-separated item
 * list per kind in the settings. The calls that take a key only work out the kind and pass it on,
 * so instruments of one kind share a list.
 */
#include "marketdata/DetailItems.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/ConfigureMgr.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"

namespace {

constexpr uint8_t kUiFile = 3;
constexpr char kDefaultItems[] = "31,30,29,28,27,17,18,19,20,21,1,2,3,4,5,6,7,8,9,10,37,38,11,12,13,14";

void KeyOf(int kind, char (&key)[32]) { std::snprintf(key, sizeof key, "DetailItem3%i", kind); }

}  // namespace

// The order decides: class codes 202, 102 and 204 win over the market's kind. In a market of kind
// 0, code 201 gives 2, code 100 gives 0, and other codes left by then give 1.
int GetDetailItemKind(const STKPTR &key) {
  if (key.cls == 255 || key.market >= MarketCount || !MarketDataList[key.market]) return 0;
  const TMarketData *market = MarketDataList[key.market];
  if (key.cls >= kMaxClasses || key.cls >= market->info.classCount) return 0;
  int code = market->info.classes[key.cls].code;
  int kind = market->info.kind;
  if (code == 202) return 7;
  if (code == 102) return 8;
  if (code == 204) return 6;
  if (kind == 6) return 4;
  if (kind == 0 && code != 100 && code != 201) return 1;
  if (code == 201 || kind == 2) return 2;
  if (kind == 3) return 3;
  if (kind == 4) return 5;
  return 0;
}

void LoadDetailItemsByKind(int kind, uint8_t *list, uint8_t shippedOnly) {
  char key[32];
  KeyOf(kind, key);
  char text[1024];
  ConfigureMgr::CopyString(ConfigureMgr::Instance()->ReadString(kUiFile, "UI", key, kDefaultItems, shippedOnly),
                           text, sizeof text);
  // Zeroing first ends a list of fewer than 128 items with 0.
  std::memset(list, 0, kDetailItemCount);
  int n = 0;
  char *save = nullptr;
  for (char *piece = strtok_r(text, ",", &save); piece && n < kDetailItemCount; piece = strtok_r(nullptr, ",", &save))
    list[n++] = static_cast<uint8_t>(std::atoi(piece));
}

void LoadDetailItems(const STKPTR &key, uint8_t *list, uint8_t shippedOnly) {
  LoadDetailItemsByKind(GetDetailItemKind(key), list, shippedOnly);
}

void SaveDetailItemsByKind(int kind, const uint8_t *list) {
  std::string text;
  char item[8];
  // Saving stops at the first 0, so items 31, 30, 0, 5 are stored as "31,30".
  for (int i = 0; i < kDetailItemCount && list[i] != 0; ++i) {
    std::snprintf(item, sizeof item, "%u,", static_cast<unsigned>(list[i]));
    text += item;
  }
  if (!text.empty()) text.pop_back();
  char key[32];
  KeyOf(kind, key);
  ConfigureMgr::Instance()->WriteString(kUiFile, "UI", key, text.c_str());
}

void SaveDetailItems(const STKPTR &key, const uint8_t *list) { SaveDetailItemsByKind(GetDetailItemKind(key), list); }
