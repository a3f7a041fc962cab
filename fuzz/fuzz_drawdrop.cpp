// The chart's message 2552 over the market fixture: any bytes as the
// hand-over file of a drop. The file goes whatever it held, and the chart
// switches only to an instrument the market tables hold.
//
// Input: the hand-over file's bytes.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "charts/TDrawView.h"
#include "fuzz/support/FuzzSupport.h"
#include "marketdata/StockLookup.h"
#include "platform/vcl/vcl.h"
#include "platform/win/Path.h"
#include "quotelists/HandOverFile.h"
#include "views/ViewMessages.h"

namespace {

class Chart : public TDrawView {
 public:
  explicit Chart(const VIEW_ATTR_15 &attr) : TDrawView(nullptr, &attr, nullptr, nullptr, nullptr) {}
  int Notify(int code, STKPTR instrument, int parameter, intptr_t data) override {
    if (code == 1) {
      ++switches;
      if (!GetStockInfo(instrument) || parameter != instrument.market) std::abort();
    }
    return TDrawView::Notify(code, instrument, parameter, data);
  }
  int switches = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Init();
  // One chart over one fixture serves every input: a whole chart for each
  // would leave a few inputs a second.
  static Chart &chart = *[] {
    const auto folder = std::filesystem::current_path().parent_path() / "appdata";
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    fuzz::LoadMarketFixture();
    VIEW_ATTR_15 attr;
    attr.kind = kViewKLine;
    return new Chart(attr);
  }();
  chart.switches = 0;
  uint32_t number = 0;
  if (!WriteHandOverFile(data, size, number)) return 0;
  char path[MAX_PATH + 16];
  if (!HandOverPath(number, path, sizeof path)) std::abort();
  SendMessageA(chart.Handle(), WM_DROP_INSTRUMENT, number, 0);
  if (std::filesystem::exists(platform::HostPath(path))) std::abort();
  if (chart.switches > 1) std::abort();
  return 0;
}
