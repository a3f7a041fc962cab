// The data mode's news and company information for a demo run: a morning's
// headlines with their texts, and the information text of the first stock.
// The terminal keeps them in its information folder (the news store
// "data\info\news.ntl" with a text per item, "data\<market>\f10\<code>.txt");
// the run tree lays them there, as the terminal's protocol carries neither.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mdserver {

struct DemoNewsItem {
  uint32_t type = 1;    // news type
  bool marked = false;  // shown with a star
  uint16_t hhmm = 0;
  int32_t id = 0;
  std::string title, text;  // GBK in the binary
};

// Oldest first.
std::vector<DemoNewsItem> DemoNewsItems();
// The news store's bytes for the day (YYYYMMDD): the magic "vxni01", then
// one 92-byte record an item, oldest first.
std::string DemoNewsStore(uint32_t day);

struct DemoCompanyText {
  std::string folder, code, text;
};
DemoCompanyText DemoCompanyInfo();

}  // namespace mdserver
