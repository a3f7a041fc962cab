// What the quote row reaches in other subsystems: the user-block list
// dialog that picks its block, and the steps of a name-table reload that
// belong to the market data, the data centres, the alerts and the
// instrument picker. An unset step runs the real call where one exists.
#pragma once

#include <functional>

class TMFrame;

// The user-block list dialog in pick mode (owner, caption): true on OK with
// a block chosen, its id in `blockId`. Unset, nothing is picked.
using QuoteBlockPicker = bool (*)(TMFrame *owner, const char *caption, int &blockId);
void SetQuoteBlockPicker(QuoteBlockPicker picker);
QuoteBlockPicker GetQuoteBlockPicker();

struct QuoteRowSteps {
  std::function<void()> saveAlarms, loadAlarms;
  std::function<void(int market)> resetDay;
  // The bond data centre, then (`options`) the option data centre.
  std::function<void(bool options)> reloadCentres;
  std::function<bool(int marketId)> marketHasOptions;
  std::function<void()> reloadBlocks;
  // The open instrument picker's market tree.
  std::function<void()> rebuildPicker;
  std::function<void(int market, int cls)> reloadAgents;
};
