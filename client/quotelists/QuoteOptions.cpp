/*
 * Turns stored option values into what a dialog can show, and the choices back into values to
 * store. One group of functions reads and replaces mode bits in a flags word that is loaded and
 * saved through VIEW_ATTR_15. Others map periods and data item ids to captions through fixed
 * tables. The text checks split comma lists with one shared helper and return a message for the
 * first bad indicator, or an empty string when the list passes.
 */
#include "quotelists/QuoteOptions.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "views/ViewAttr.h"

int32_t SelectedRowParam = 1;
double QuoteBoxScale = 1.0;

const char *const kDataItemTabCaptions[kDataItemTabs] = {"期货", "股票", "外汇",     "指数",    "港股",
                                                         "国外期货", "现货", "国债利率", "国债期货"};

// Holds the same ids that BaseCaption has a case for, then a closing 0, which has no caption. An
// id added here needs a case there, or DataItemCaption returns null for it.
const uint8_t kOfferedDataItems[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                                     18, 19, 20, 21, 27, 28, 29, 30, 31, 37, 38, 39, 40, 43, 44, 45, 46,
                                     47, 48, 49, 50, 51, 52, 0};

const char *const kPeriodCaptions[kPeriodChoices] = {"日线",  "周线",  "月线",  "季线",   "1分钟",   "3分钟",
                                                     "5分钟", "15分钟", "30分钟", "60分钟", "120分钟", "240分钟"};
// Runs parallel to kPeriodCaptions, so both must keep the same order: item 4, "1分钟", has code 1,
// and item 10, "120分钟", has code 13.
const uint8_t kPeriodCodes[kPeriodChoices] = {8, 9, 10, 11, 1, 2, 4, 5, 6, 7, 13, 14};

// In the form ParseStatusBarStock reads: name, market id, code, amount kind.
const char *const kStatusBarStockDefaults[3] = {"沪,1000,000001,2", "深,1001,399001,2", "300,1000,000300,2"};

namespace {

const char *BaseCaption(int id) {
  switch (id) {
    case 1: return "最新";
    case 2: return "均价";
    case 3: return "涨跌";
    case 4: return "昨结";
    case 5: return "幅度";
    case 6: return "开盘";
    case 7: return "总手";
    case 8: return "最高";
    case 9: return "现手";
    case 10: return "最低";
    case 11: return "金额";
    case 12: return "量比";
    case 13: return "外盘";
    case 14: return "内盘";
    case 15: return "委比";
    case 16: return "委差";
    case 17: return "买一";
    case 18: return "买二";
    case 19: return "买三";
    case 20: return "买四";
    case 21: return "买五";
    case 27: return "卖一";
    case 28: return "卖二";
    case 29: return "卖三";
    case 30: return "卖四";
    case 31: return "卖五";
    case 37: return "涨停";
    case 38: return "跌停";
    case 39: return "买均";
    case 40: return "卖均";
    case 43: return "昨收";
    case 44: return "市盈";
    case 45: return "市净";
    case 46: return "换手";
    case 47: return "均价";
    case 48: return "利率";
    case 49: return "利息";
    case 50: return "全价";
    case 51: return "±BP";
    case 52: return "金额";
    default: return nullptr;
  }
}

// The name between two commas: at most 15 bytes, then without blanks.
std::string IndicatorName(const std::string &piece) {
  // The cut comes before the trimming, so leading blanks count towards the 15 bytes.
  std::string name = piece.substr(0, 15);
  const size_t first = name.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const size_t last = name.find_last_not_of(" \t");
  return name.substr(first, last - first + 1);
}

// Empty pieces are kept: "a,,b" gives three and an empty text gives one. The result therefore has
// at least one element, which CheckMainGraph relies on when it reads the first.
std::vector<std::string> Pieces(const std::string &text) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    pieces.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return pieces;
    start = comma + 1;
  }
}

std::string Message(const char *format, const std::string &name) {
  char text[128];
  std::snprintf(text, sizeof text, format, name.c_str());
  return text;
}

// Empty when `name` is an indicator of `kind`.
std::string CheckKind(const std::string &name, int kind, IndicatorLookup lookup, const char *missing,
                      const char *wrongKind) {
  uint32_t flags = 0;
  // A null lookup counts as a missing indicator.
  if (!lookup || !lookup(name.c_str(), flags)) return Message(missing, name);
  // The low two bits of the flags hold the indicator's kind; the higher bits are ignored here.
  if (static_cast<int>(flags & 3) != kind) return Message(wrongKind, name);
  return {};
}

bool WholeInt(const std::string &text, int &out) {
  if (text.empty()) return false;
  char *end = nullptr;
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  // A tail such as in "12a" leaves `end` short of the terminator. Where long has 32 bits, only
  // ERANGE reveals an overflow; where it is wider, the INT32 bounds do. `out` is left untouched on
  // failure.
  if (*end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

uint32_t LoadPropertyFlags() {
  VIEW_ATTR_15 attr;
  attr.LoadUiFlags();
  return attr.uiFlags;
}

void SavePropertyFlags(uint32_t flags) {
  VIEW_ATTR_15 attr;
  attr.uiFlags = flags;
  attr.SaveUiFlags();
}

int CentreLineMode(uint32_t flags) {
  // Should both bits be set, the open mode wins; with neither the mode is 1.
  if (flags & kFlagCentreOpen) return 3;
  if (flags & kFlagCentreMiddle) return 2;
  return 1;
}

uint32_t WithCentreLineMode(uint32_t flags, int mode) {
  // Clearing both bits first keeps the modes exclusive, and makes mode 1 or an unknown mode end
  // with neither set. All other flags pass through.
  flags &= ~(kFlagCentreOpen | kFlagCentreMiddle);
  if (mode == 2) flags |= kFlagCentreMiddle;
  if (mode == 3) flags |= kFlagCentreOpen;
  return flags;
}

int WheelMode(uint32_t flags) {
  // The instrument bit takes precedence over the page bit, and 0 means neither is set.
  if (flags & kFlagWheelInstrument) return 2;
  if (flags & kFlagWheelPage) return 1;
  return 0;
}

uint32_t WithWheelMode(uint32_t flags, int mode) {
  flags &= ~(kFlagWheelPage | kFlagWheelInstrument);
  if (mode == 1) flags |= kFlagWheelPage;
  if (mode == 2) flags |= kFlagWheelInstrument;
  return flags;
}

bool IsListedDataItem(int id) { return BaseCaption(id) != nullptr; }

// Captions that differ by kind are tried first and the rest fall through to BaseCaption. Id 12,
// for example, gives "订货差" for kind 6, "仓差" for kinds 0, 5 and 8, and "量比" otherwise.
const char *DataItemCaption(int kind, int id) {
  if (!IsListedDataItem(id)) return nullptr;
  if (kind == 6) {
    switch (id) {
      case 1: return "现价";
      case 4: return "前均";
      case 7: return "成交量";
      case 9: return "现量";
      case 11: return "订货量";
      case 12: return "订货差";
      default: break;
    }
  }
  if (kind == 0 && id == 2) return "结算";
  if (kind == 0 || kind == 5 || kind == 8) {
    if (id == 11) return "持仓";
    if (id == 12) return "仓差";
  }
  return BaseCaption(id);
}

int PeriodItemOfCode(int code) {
  for (int i = 0; i < kPeriodChoices; ++i)
    if (kPeriodCodes[i] == code) return i;
  // A code absent from the table, such as 3, selects item 0, the daily period; PeriodCodeOfItem
  // likewise falls back to its code, 8.
  return 0;
}

int PeriodCodeOfItem(int item) { return item >= 0 && item < kPeriodChoices ? kPeriodCodes[item] : 8; }

std::string CheckMainGraph(const std::string &text, IndicatorLookup lookup) {
  const std::vector<std::string> pieces = Pieces(text);
  const std::string first = IndicatorName(pieces[0]);
  if (first.empty()) return "主图指标不能为空。  ";
  std::string failure =
      CheckKind(first, kMainChartIndicator, lookup, "主图指标 %s 不存在。  ", "%s 不是主图指标。  ");
  // Only the first name must be a main chart indicator; later ones must be overlays. Blank pieces
  // are skipped, and the loop ends at the first failure so that its message is kept.
  for (size_t i = 1; failure.empty() && i < pieces.size(); ++i) {
    const std::string name = IndicatorName(pieces[i]);
    if (name.empty()) continue;
    failure = CheckKind(name, kOverlayIndicator, lookup, "主图叠加指标 %s 不存在。  ", "%s 不是主图叠加指标。  ");
  }
  return failure;
}

// Unlike the main graph, the list may be empty: blank pieces are skipped, so a text without names
// passes.
std::string CheckSubGraph(const std::string &text, IndicatorLookup lookup) {
  for (const std::string &piece : Pieces(text)) {
    const std::string name = IndicatorName(piece);
    if (name.empty()) continue;
    std::string failure = CheckKind(name, kSubChartIndicator, lookup, "副图指标 %s 不存在。  ", "%s 不是副图指标。  ");
    if (!failure.empty()) return failure;
  }
  return {};
}

bool ParseStatusBarStock(const std::string &value, StatusBarStock &out) {
  const std::vector<std::string> fields = Pieces(value);
  // Exactly four fields are required, so a comma inside the name or code makes the value
  // unreadable.
  if (fields.size() != 4) return false;
  StatusBarStock stock;
  stock.name = fields[0];
  stock.code = fields[2];
  if (!WholeInt(fields[1], stock.marketId)) return false;
  // A damaged amount kind falls back to the volume.
  if (!WholeInt(fields[3], stock.amount) || stock.amount < 0 || stock.amount > 2) stock.amount = 0;
  // Assigned only once the fields have been accepted, so a false return leaves the caller's value
  // as it was.
  out = stock;
  return true;
}

// Writes the fields in the order ParseStatusBarStock expects. Nothing is escaped, so name and code
// must hold no comma if the text is to be read back.
std::string FormatStatusBarStock(const StatusBarStock &stock) {
  return stock.name + "," + std::to_string(stock.marketId) + "," + stock.code + "," + std::to_string(stock.amount);
}
