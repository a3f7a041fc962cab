// The quote list's reader of sort replies over the market fixture: every
// column, both directions, a block of members from the input, and reply
// files of any size (short, odd, records naming other instruments).
//
// Input: column, direction, member count, members {market, index}, then
// the reply file's bytes.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/support/FuzzSupport.h"
#include "marketdata/BlockTables.h"
#include "netclient/RankingReply.h"
#include "quotelists/QuoteRows.h"
#include "quotelists/SortReply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Init();
  fuzz::LoadMarketFixtureOnce();  // the sort only reads the market tables
  std::strcpy(TempFolderPath, "..\\tmp\\");
  static QuoteRowBuffer *rows = new QuoteRowBuffer;

  fuzz::Input in(data, size);
  const int column = in.U8() % 101;
  const int direction = in.U8() & 1;
  const int count = in.U8() % 40;
  std::vector<BLKSTKPTR> members(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    members[i] = BLKSTKPTR{};
    members[i].market = static_cast<int16_t>(in.U8() % 4);  // two past the fixture's markets
    members[i].index = static_cast<int16_t>(in.U8() % 6);
    members[i].position = static_cast<int16_t>(i);
  }
  BLOCK block{};
  block.kind = static_cast<uint8_t>(in.U8() % 7);
  block.members = members.data();
  block.memberCount = count;
  std::strcpy(block.name, "F");
  fuzz::Write("../tmp/77.tmp", in.Rest());
  ReceiveSortReply(77, 1, 1, &block, column, direction, *rows);
  TempFolderPath[0] = 0;
  return 0;
}
