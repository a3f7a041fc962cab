// Which column scheme a quote list shows for a block, and the header names
// its widths are measured with.
#pragma once

#include "marketdata/BlockTables.h"
#include "platform/win/WinMenu.h"

struct ReportScheme {
  int scheme = 7;
  struct Name {
    int id = -1;
    const char *name = nullptr;
  } names[2];
  // The replacement of the id, else the catalogue's name; an id outside the
  // catalogue has an empty name.
  const char *NameOf(int columnId) const;
};

ReportScheme ChooseReportScheme(const BLOCK &block);
// The pop-up of a category's sub-blocks (block kind 2) in its order, the
// block ids as commands, the current one checked, a column every 16 items.
HMENU BuildSubBlockMenu(const BLOCKTYPE &category, int currentId);
