// The owner of the blocks: made by the main window once the market tables
// exist, it loads the user market tree and every block; deleted at shutdown.
#pragma once

class TBlockGroup {
 public:
  TBlockGroup();
  ~TBlockGroup();
  TBlockGroup(const TBlockGroup &) = delete;
  TBlockGroup &operator=(const TBlockGroup &) = delete;
};

// Rebuilds both block tables from the market tree and the block files, as
// after new name tables arrived: every block and category id changes.
void ReloadBlocks();
