// The local files the terminal reads back, each written with the fuzzer's
// bytes into the run tree and read by the terminal's own readers against
// the market fixture: "mkinfo.cfg" and the market load, name tables and
// trading codes, bar files, trend and tick files, the history-trend store,
// the block type, index and member files, "blocks.ini" and "usrmkt.dat".
//
// Input: the file (first byte), then its bytes; block files take three
// parts, each after a 16-bit length, and a byte naming the type and file.
#include <cstdint>
#include <string>

#include "foundation/FencedHeap.h"
#include "foundation/PackedDateTime.h"
#include "fuzz/support/FuzzSupport.h"
#include "marketdata/BlockFiles.h"
#include "marketdata/BlockTables.h"
#include "marketdata/DataLoaders.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "marketdata/UserMarket.h"

namespace {

constexpr PackedDateTime kDay = MakePackedDateTime(2024, 3, 15, 0, 0);

// Every reader of an instrument's files, for the instruments of "sh".
void ReadInstrumentFiles() {
  TMarketData *market = GetMarketData(0);
  if (!market) return;
  for (uint16_t index = 0; index < 3 && index < market->loadedCount; ++index) {
    const STKPTR key(0, 0, index);
    const char *code = market->stockInfo[index].code;
    for (int kind : {0, 4, 7, 8}) {
      KLINEDATA *bars = nullptr;
      int count = 0;
      market->ReadBars(bars, code, count, kind, 0);
      MemFree(bars);
    }
    KLINEDATA day[2];
    GetDayBar(0, code, kDay, day);
    TICKREC *ticks = nullptr;
    int count = 0;
    LoadTickFile(&ticks, key, count, 0);
    MemFree(ticks);
    TRENDDATA *trend = nullptr;
    TRENDHEAD head{};
    LoadTrendFile(&trend, key, count, &head, 0);
    MemFree(trend);
    static HTRENDREC minutes[2000];
    int32_t reference = 0;
    HTRENDHEAD dayHead{};
    LoadHistoryTrend(key, kDay, minutes, count, reference, 0, &dayHead);
    GetHistoryTrendDays(key, kDay);
  }
  fuzz::SubscribeAgents();
  fuzz::UnsubscribeAgents();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Init();
  fuzz::ResetTree();
  fuzz::Input in(data, size);
  const uint8_t file = in.U8();
  switch (file % 8) {
    case 0:  // the market table, and the markets made from it
      fuzz::Write("../data/sh/nametbl.vx", fuzz::NameTableImage(0));
      fuzz::Write("../cfg/mkinfo.cfg", in.Rest());
      if (LoadMarketInfo()) {
        for (int i = 0; i < MarketCount; ++i) {
          MarketDataList[i] = new TMarketData(i, MarketInfo[i]);
          MarketDataList[i]->LoadTables(true, false);
        }
      }
      break;
    case 1:  // a name table and its trading codes
      fuzz::Write("../data/sh/nametble.vx", in.Bytes(in.U16()));
      fuzz::Write("../data/sh/nametbl.vx", in.Rest());
      fuzz::LoadMarketFixture();
      ReadInstrumentFiles();
      break;
    case 2: {  // an instrument's data files
      static const char *const kFiles[] = {"day/600000.da2", "min5/600000.mi2", "min1/600000.m12", "min60/600000.hr2",
                                           "trend/600000.tr4", "tick/600000.tk1", "tick/600000.nt2",
                                           "htrend/600000.ot4"};
      const uint8_t which = in.U8();
      fuzz::Write(std::string("../data/sh/") + kFiles[which % 8], in.Rest());
      fuzz::LoadMarketFixture();
      ReadInstrumentFiles();
      break;
    }
    case 3: {  // the system blocks
      const std::string types = in.Bytes(in.U16());
      const std::string index = in.Bytes(in.U16());
      const uint8_t names = in.U8();
      fuzz::Write("../cfg/Block/BlockType.idx", types);
      fuzz::Write("../cfg/Block/Block" + std::to_string(names & 15) + ".idx", index);
      fuzz::Write("../cfg/Block/" + std::to_string(names >> 4) + ".dat", in.Rest());
      fuzz::LoadMarketFixture();
      LoadSystemBlocks();
      ClearBlockTables(true);
      break;
    }
    case 4:  // the user's blocks
      fuzz::Write("../user/blocks.ini", in.Rest());
      fuzz::LoadMarketFixture();
      LoadBlocksIni();
      ClearBlockTables(true);
      break;
    default: {  // the user market tree
      fuzz::Write("../cfg/usrmkt.dat", in.Rest());
      fuzz::LoadMarketFixture();
      CUserMarketMgr *tree = GetUserMarketMgr();
      if (tree->Load("..\\cfg\\usrmkt.dat")) {
        tree->PrepareAll();
        for (CUserMarketBaseNode *root : tree->GetRoots()) tree->GetChildren(root->record.id);
      }
      ReleaseUserMarketMgr();
      break;
    }
  }
  fuzz::UnloadMarkets();
  return 0;
}
