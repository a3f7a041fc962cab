// The funds report's template filler: the input, split at a point its first
// byte chooses, is "AccountTemplate.txt" and the funds attributes of a 1004
// reply. Each template line is filled directly with figures taken from the
// input's bytes (NaN and infinities among them), and the whole reply goes
// through the router: its event 10 holds the report's path, and the safety
// rate's text ends inside its 16 bytes; every block comes back.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "fuzz/support/PluginFuzzHost.h"
#include "plugin/FundsReply.h"
#include "shared/EventBlocks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  pluginfuzz::Host();
  if (size < 1) return 0;
  const size_t split = 1 + static_cast<size_t>(data[0]) * (size - 1) / 255;
  const std::string templ(reinterpret_cast<const char *>(data) + 1, split - 1);
  const std::string attributes(reinterpret_cast<const char *>(data) + split, size - split);

  double figures[traxil::kFundsFigures] = {};
  std::memcpy(figures, data, size < sizeof figures ? size : sizeof figures);
  for (size_t from = 0; from < templ.size();) {
    size_t end = templ.find('\n', from);
    end = end == std::string::npos ? templ.size() : end + 1;
    const std::string line = templ.substr(from, end - from);
    const std::string filled = traxil::FillFundsTemplateLine(line.c_str(), figures);
    // A key's text is at most a figure's 511 characters in place of its six.
    if (filled.size() > line.size() + traxil::kFundsFigures * 512) abort();
    from = end;
  }

  std::ofstream("../cfg/AccountTemplate.txt", std::ios::binary | std::ios::trunc) << templ;
  pluginfuzz::Dispatch("<Rsp ID=\"1004\"><Data " + attributes + "/></Rsp>");
  pluginfuzz::Drain([](uint16_t code, bool failed, const char *block) {
    if (!block) return;
    if (failed) return pluginfuzz::Terminated(block, trader::kBlockSize);
    if (code != TEV_FUNDS) return;
    const size_t path = strnlen(block, trader::kBlockSize);
    if (path + 1 + 16 + 16 > trader::kBlockSize) abort();
    pluginfuzz::Terminated(block + path + 1 + 16, 16);
  });
  return 0;
}
