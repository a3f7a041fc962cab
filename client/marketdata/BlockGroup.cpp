#include "marketdata/BlockGroup.h"

#include "marketdata/BlockFiles.h"
#include "marketdata/BlockTables.h"
#include "marketdata/UserMarket.h"

TBlockGroup::TBlockGroup() {
  GetUserMarketMgr()->Load("..\\cfg\\usrmkt.dat");
  ReloadBlocks();
}

TBlockGroup::~TBlockGroup() {
  ClearBlockTables(true);
  ReleaseUserMarketMgr();
}

void ReloadBlocks() {
  ClearBlockTables(true);
  GetUserMarketMgr()->PrepareAll();
  LoadBlocksIni();
}
