/*
 * Builds the starting attributes of a view from the settings, the block table and the installed
 * indicator lookup. SetDefaultViewAttr clears the record, fills what the kinds share and then
 * branches on the kind. The same scan of "SysBlocks" serves twice: once for the first instrument,
 * and once more for the tabs of a quote list.
 */
#include "views/DefaultViewAttr.h"

#include <cstring>
#include <string>

#include "foundation/ConfigureMgr.h"
#include "foundation/FileUtil.h"
#include "marketdata/BlockTables.h"
#include "marketdata/StockKeys.h"
#include "views/RecordContext.h"

namespace {

IndicatorFlagsLookup indicatorLookup = nullptr;

constexpr const char *kDefaultSysBlocks = "上海期货交易所 大连商品期交所 郑州商品期交所 中国金融期交所";
constexpr uint8_t kDefaultColumns[16] = {0, 1, 6, 24, 25, 26, 28, 29, 7, 10, 59, 30, 3, 4, 5, 11};

int IndicatorFlags(const std::string &name) {
  // No name and no lookup give the same -1 as an unknown indicator, so callers need one test.
  if (name.empty() || !indicatorLookup) return -1;
  return indicatorLookup(name.c_str());
}

// An item of an indicator list: cut to 15 characters, trimmed.
std::string IndicatorItem(const std::string &item) {
  char text[16];
  SetFieldText(text, sizeof text, item);
  Trim(text);
  return text;
}

std::string SysBlocks() {
  std::string text = ConfigureMgr::Instance()->ReadString(0, "Parameter", "SysBlocks", kDefaultSysBlocks);
  if (text.size() > 511) text.resize(511);
  return text;
}

// Walks the block names of "SysBlocks". A name runs from the scan position
// to the next blank; a name no block has keeps the scan position, so that a
// name with blanks in it is found joined to the next part. `visit` returns
// false to end the scan.
template <class Visit>
void ScanBlockNames(const std::string &text, Visit visit) {
  // `start` is where the name begins and `cursor` where the next blank is looked for. If "ABC" in
  // "ABC DE" is no block, `cursor` moves to 4 while `start` stays 0, and "ABC DE" is tried next.
  size_t start = 0;
  size_t cursor = 0;
  while (start < text.size()) {
    size_t blank = text.find(' ', cursor);
    size_t end = blank == std::string::npos ? text.size() : blank;
    size_t next = blank == std::string::npos ? text.size() : blank + 1;
    std::string name = text.substr(start, end - start);
    // The length is counted in bytes. A joined name that grows past 15 is skipped whole, its last
    // part included, and the scan starts afresh behind it.
    if (name.size() < 3 || name.size() > 15) {
      start = cursor = next;
      continue;
    }
    const BLOCK *block = FindBlockByName(name.c_str());
    if (!block) {
      // At the end of the text there is no further part to join.
      if (blank == std::string::npos) return;
      cursor = next;
      continue;
    }
    if (!visit(*block)) return;
    start = cursor = next;
  }
}

void SetChartDefaults(VIEW_ATTR_15 &attr) {
  ConfigureMgr *settings = ConfigureMgr::Instance();
  std::string main = settings->ReadString(3, "UI", "MainGraph", "K");
  main = IndicatorItem(main.substr(0, main.find(',')));
  int flags = IndicatorFlags(main);
  // The main pane takes an indicator whose low two flag bits are 2; anything else, also an unknown
  // name, falls back to "K".
  if (flags < 0 || (flags & 3) != 2) main = "K";
  SetFieldText(attr.paneIndicators[0], 16, main);

  std::string sub = settings->ReadString(3, "UI", "SubGraph", "VOL,MACD");
  int filled = 0;
  size_t pos = 0;
  // Pane 0 belongs to the main indicator, which leaves one place less for the others.
  while (filled < kMaxChartPanes - 1 && pos <= sub.size()) {
    size_t comma = sub.find(',', pos);
    size_t end = comma == std::string::npos ? sub.size() : comma;
    std::string item = IndicatorItem(sub.substr(pos, end - pos));
    int itemFlags = IndicatorFlags(item);
    // The index advances for accepted items alone, so the panes have no gaps: if the second of
    // three items is refused, the third goes to pane 2 and paneCount is 3.
    if (itemFlags >= 0 && (itemFlags & 3) == 0) SetFieldText(attr.paneIndicators[++filled], 16, item);
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
  attr.paneCount = static_cast<uint32_t>(1 + filled);
  attr.period = static_cast<uint8_t>(settings->ReadInt(3, "UI", "DefCycle", 8));
  attr.topRow = 1;
}

void SetQuoteListDefaults(VIEW_ATTR_15 &attr) {
  attr.zoomStep = 1;
  attr.tabCount = 1;
  attr.tabIds[0] = 0;
  attr.topRow = -1;
  uint32_t found = 0;
  // The tab table holds 64: further names are not added.
  ScanBlockNames(SysBlocks(), [&](const BLOCK &block) {
    attr.tabIds[found++] = block.id;
    return found < kMaxTabs;
  });
  // When no name was found, the single tab with id 0 set above stays.
  if (found > 0) attr.tabCount = found;
  attr.sortColumn = 0;
  attr.fixedColumns = 0;
  attr.columnCount = sizeof kDefaultColumns;
  std::memcpy(attr.columns, kDefaultColumns, sizeof kDefaultColumns);
}

}  // namespace

void SetIndicatorFlagsLookup(IndicatorFlagsLookup lookup) { indicatorLookup = lookup; }

int SetDefaultViewAttr(int16_t kind, VIEW_ATTR_15 &attr) {
  char url[sizeof attr.url];
  // The clearing below would lose the address, which the news and exchange info kinds put back.
  std::memcpy(url, attr.url, sizeof url);
  std::memset(static_cast<void *>(&attr), 0, sizeof attr);
  attr.kind = kind;

  // The first listed block with members gives the instrument and the block. Empty blocks are
  // passed over; if none has members, both stay zero.
  ScanBlockNames(SysBlocks(), [&](const BLOCK &block) {
    if (block.memberCount <= 0 || !block.members) return true;
    const BLKSTKPTR &first = block.members[0];
    STKPTR key(static_cast<uint8_t>(first.market), first.cls, static_cast<uint16_t>(first.index));
    attr.stock = KeyBytes{key.market, key.cls, key.index};
    attr.currentBlock = block.id;
    return false;
  });
  attr.uiFlags = static_cast<uint32_t>(ConfigureMgr::Instance()->ReadInt(3, "UI", "Property", 0));

  switch (kind) {
    case kViewIntraday:
    case kViewCompanyInfo:
      return 1;
    case kViewKLine:
      SetChartDefaults(attr);
      return 1;
    case kViewRanking:
      attr.tabCount = 1;
      attr.tabIds[0] = 11;
      return 1;
    case kViewQuoteList:
      SetQuoteListDefaults(attr);
      return 1;
    case kViewNews:
    case kViewExchangeInfo:
      std::memcpy(attr.url, url, sizeof url);
      return 1;
    default:
      return 0;
  }
}
