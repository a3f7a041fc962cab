// Any bytes as the user's blocks file "blocks.ini", read against the market
// fixture and saved: read again, the saved file gives as many blocks with
// the same members, entries that name no instrument in their places, and
// nothing the tables could not take lost (a save after a load loses no
// member the file held). Names are not compared: a section name that ends
// in half a double-byte character cannot be written back as read.
//
// Input: the file's bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/UserPath.h"
#include "fuzz/support/FuzzSupport.h"
#include "marketdata/BlockFiles.h"
#include "marketdata/BlockTables.h"

namespace {

struct Held {
  std::vector<uint32_t> members;
  std::vector<std::string> unresolved;  // folder, code and place
  bool operator==(const Held &) const = default;
};

std::vector<Held> UserBlocks() {
  std::vector<Held> held;
  const BLOCKTYPE *user = FindUserBlockType();
  if (!user) return held;
  for (int i = 0; i < user->blockCount; ++i) {
    const BLOCK *block = FindBlockById(user->blockIds[i]);
    if (!block) continue;
    Held h;
    for (int m = 0; m < block->memberCount; ++m) {
      const BLKSTKPTR &member = block->members[m];
      h.members.push_back(static_cast<uint32_t>(
          STKPTR(static_cast<uint8_t>(member.market), member.cls, static_cast<uint16_t>(member.index))));
    }
    for (const BlockEntryText &text : block->unresolved)
      h.unresolved.push_back(text.folder + "\x01" + text.code + "\x01" + std::to_string(text.before));
    held.push_back(std::move(h));
  }
  return held;
}

void Load() {
  ClearBlockTables(false);  // member buffers kept for the next input
  LoadBlocksIni();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Init();
  fuzz::LoadMarketFixtureOnce();
  fuzz::Write("../user/blocks.ini", data, size);
  Load();  // a file of the older layout is rewritten here
  const std::vector<Held> first = UserBlocks();
  const int firstBlocks = BlockCount;
  if (FindUserBlockType() && !SaveUserBlocks()) std::abort();
  Load();
  if (UserBlocks() != first || BlockCount != firstBlocks) std::abort();
  return 0;
}
