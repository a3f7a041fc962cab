// A new pane's data record: the quote list's and the K-line chart's
// defaults, the information panel, and the main-chart indicators of
// "MainGraph".
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/ConfigureMgr.h"
#include "foundation/FileUtil.h"
#include "views/DefaultViewAttr.h"
#include "views/PaneDefaults.h"
#include "views/TMultiViewChild.h"

bool (*IsMainChartIndicator)(const char *name) = nullptr;

namespace {

constexpr uint8_t kDefUi = 3;

// Keeps empty items and returns at least one: "K,,MA" gives "K", "" and "MA", and an empty text
// gives one empty item.
std::vector<std::string> SplitAtCommas(const std::string &text) {
  std::vector<std::string> items;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    items.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return items;
    start = comma + 1;
  }
}

}  // namespace

void TMultiViewChild::FillNewPaneData() {
  Data = new MVCDATA_16;  // with the markers of a new record
  MVCDATA_16 &d = *Data;

  VIEW_ATTR_15 list;
  SetDefaultViewAttr(kViewQuoteList, list);
  // The clamp bounds the copy loop to kMaxTabs ids, whatever count the default attributes carry.
  const uint32_t tabs = std::min<uint32_t>(uint32_t{list.tabCount}, kMaxTabs);
  d.tabCount = tabs;
  for (uint32_t i = 0; i < tabs; ++i) d.tabIds[i] = list.tabIds[i];
  d.currentBlock = 0;
  const uint32_t columns = std::min<uint32_t>(uint32_t{list.columnCount}, kMaxColumns);
  d.columnCount = columns;
  // A column id takes one byte, so the column count serves as the byte count.
  std::memcpy(d.columns, list.columns, columns);
  d.sortColumn = 0;
  d.fixedColumns = list.fixedColumns;
  d.intradayPanes = 2;

  VIEW_ATTR_15 chart;
  SetDefaultViewAttr(kViewKLine, chart);
  d.chartPanes = chart.paneCount;
  // The size is the destination's, so both records must lay out their pane indicators alike.
  std::memcpy(d.paneIndicators, chart.paneIndicators, sizeof d.paneIndicators);

  ConfigureMgr *settings = ConfigureMgr::Instance();
  d.uiFlags = list.uiFlags;
  d.linked = 0;
  d.infoPanel = settings->ReadInt(kDefUi, "UI", "InfoVisible", 1) != 0 ? 1 : 0;

  // The first item is the main chart's own kind.
  const std::vector<std::string> items = SplitAtCommas(settings->ReadString(kDefUi, "UI", "MainGraph", "K,MA"));
  int slot = 0;
  // The slot advances only for an accepted name, so the slots fill without gaps: with
  // "K,MA,XX,BOLL" and only XX refused, MA takes slot 0 and BOLL slot 1.
  for (size_t i = 1; i < items.size() && slot < 8; ++i) {
    char name[16] = {};
    // Copies 15 bytes at most, so the zeroed 16th byte ends the name.
    std::strncpy(name, items[i].c_str(), 15);
    Trim(name);
    if (!name[0] || !IsMainChartIndicator || !IsMainChartIndicator(name)) continue;
    std::memcpy(d.mainIndicators[slot], name, 16);
    ++slot;
  }
}
