/*
 * Clears the tables before the market tree is prepared and the block files load, so ids start
 * afresh; the destructor undoes the constructor's steps in reverse order.
 */
#include "marketdata/BlockGroup.h"

#include "marketdata/BlockFiles.h"
#include "marketdata/BlockTables.h"
#include "marketdata/RankBlockLookup.h"
#include "marketdata/UserMarket.h"

TBlockGroup::TBlockGroup() {
  GetUserMarketMgr()->Load("..\\cfg\\usrmkt.dat");
  ReloadBlocks();
  BindRankBlockLookup(true);
}

TBlockGroup::~TBlockGroup() {
  BindRankBlockLookup(false);
  ClearBlockTables(true);
  ReleaseUserMarketMgr();
}

void ReloadBlocks() {
  ClearBlockTables(true);
  GetUserMarketMgr()->PrepareAll();
  LoadBlocksIni();
}
