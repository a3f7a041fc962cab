// The ranking view's reader of reply files over the market fixture: every
// reply type (and others), a board of members from the input, reply files
// of any size; then the sorts and rows of a panel as the view makes them.
//
// Input: type, rows per panel, member count, members {market, class,
// index}, then the reply file's bytes.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/support/FuzzSupport.h"
#include "marketdata/BlockTables.h"
#include "quotelists/QuoteSort.h"
#include "quotelists/RankingData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Init();
  fuzz::ResetTree();
  fuzz::LoadMarketFixture();

  fuzz::Input in(data, size);
  const int type = in.U8() % 9;
  const int rowsPerPanel = in.U8();
  const int count = in.U8() % 40;
  std::vector<BLKSTKPTR> members(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    members[i] = BLKSTKPTR{};
    members[i].market = static_cast<int16_t>(in.U8() % 4);  // two past the fixture's markets
    members[i].cls = in.U8();
    members[i].index = static_cast<int16_t>(in.U8() % 8);
    members[i].position = static_cast<int16_t>(i);
  }
  BLOCK block{};
  block.kind = kBlockClass;
  block.members = members.data();
  block.memberCount = count;
  const std::string bytes = in.Rest();

  RankMembers board;
  if (!LoadRankMembers(&block, board)) return 0;
  if (!ReadRankReply(type, reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), board)) return 0;
  const int n = RankSortPlaces(rowsPerPanel, board.Count());
  SortInstrumentsByValue(board.keys.data(), board.values.data(), board.Count(), n, true);
  if (type == 1) RecomputeChangeFromRealData(board);
  SortInstrumentsByValue(board.keys.data(), board.values.data(), board.Count(), n, false);
  for (int i = 0; i < n; ++i) {
    const ISCI row = MakeRankRow(board.keys[static_cast<size_t>(i)], board.values[static_cast<size_t>(i)], type);
    if (row.name[sizeof row.name - 1] != '\0') __builtin_trap();
  }
  return 0;
}
