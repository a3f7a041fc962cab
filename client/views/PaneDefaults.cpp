// A new pane's data record: the quote list's and the K-line chart's
// defaults, the information panel, and the main-chart indicators of
// "MainGraph".
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/ConfigureMgr.h"
#include "foundation/FileUtil.h"
#include "views/PaneDefaults.h"
#include "views/PaneRecordBytes.h"
#include "views/TMultiViewChild.h"

bool (*IsMainChartIndicator)(const char *name) = nullptr;

namespace {

constexpr uint8_t kDefUi = 3;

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
  using namespace panebytes;
  Data = new MVCDATA_16;
  InitPaneData(Data);
  MVCDATA_16 &d = *Data;

  VIEW_ATTR_15 list{};
  SetDefaultViewAttr(&list, 0x2001);
  const uint32_t tabs = std::min<uint32_t>(Get<uint32_t>(list, kAttrTabCount), 64);
  Put<uint32_t>(d, kDataTabCount, tabs);
  for (uint32_t i = 0; i < tabs; ++i)
    Put<uint16_t>(d, kDataTabIds + 2 * i, Get<uint16_t>(list, kAttrTabIds + 2 * i));
  Put<int32_t>(d, kDataBlockId, 0);
  const uint32_t columns = std::min<uint32_t>(Get<uint32_t>(list, kAttrColumnCount), 128);
  Put<uint32_t>(d, kDataColumnCount, columns);
  std::memcpy(d.bytes + kDataColumnIds, list.bytes + kAttrColumnIds, columns);
  Put<uint32_t>(d, kDataSortColumn, 0);
  Put<uint32_t>(d, kDataFixedColumns, Get<uint32_t>(list, kAttrFixedColumns));
  Put<uint32_t>(d, kDataIntradayPanes, 2);

  VIEW_ATTR_15 chart{};
  SetDefaultViewAttr(&chart, 0x1002);
  Put<uint32_t>(d, kDataChartPanes, Get<uint32_t>(chart, kAttrPaneCount));
  std::memcpy(d.bytes + kDataPaneIndicators, chart.bytes + kAttrPaneIndicators, 96);

  ConfigureMgr *settings = ConfigureMgr::Instance();
  Put<uint32_t>(d, kDataUiFlags, Get<uint32_t>(list, kAttrUiFlags));
  d.bytes[kDataLinked] = 0;
  d.bytes[kDataInfoPanel] = settings->ReadInt(kDefUi, "UI", "InfoVisible", 1) != 0 ? 1 : 0;

  // The first item is the main chart's own kind.
  const std::vector<std::string> items = SplitAtCommas(settings->ReadString(kDefUi, "UI", "MainGraph", "K,MA"));
  int slot = 0;
  for (size_t i = 1; i < items.size() && slot < 8; ++i) {
    char name[16] = {};
    std::strncpy(name, items[i].c_str(), 15);
    Trim(name);
    if (!name[0] || !IsMainChartIndicator || !IsMainChartIndicator(name)) continue;
    std::memcpy(d.bytes + kDataMainIndicators + 16 * slot, name, 16);
    ++slot;
  }
}
