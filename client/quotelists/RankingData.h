// The ranking view's figures: the six boards, the nine panels, the chain of
// server requests, the reply files read into member figures and the rows of
// a panel, and the moves of the selection across the 3 x 3 grid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "marketdata/BlockTables.h"
#include "marketdata/StockKeys.h"

constexpr int kRankPanelCount = 9;
// Members read of a board at most.
constexpr int kMaxRankMembers = 32768;
// Rows sorted into place at least, whatever fits.
constexpr int kMinRankRows = 20;
constexpr double kRankNoFigure = 1e15;

struct RankBoard {
  uint16_t marketId;
  const char *className;
};
extern const RankBoard kRankBoards[6];
// The block id of each board (-1 for one that does not exist).
int RankBoardBlockId(int board);
bool IsRankBoardId(int blockId);

// GBK, each fits the 20-byte title field.
extern const char *const kRankPanelTitles[kRankPanelCount];
// Panels 2, 5 and 7 show three decimals.
bool RankPanelThreeDecimals(int panel);

// What a reply of a type fills and asks next; null for a type outside 1..6.
struct RankStep {
  int type;
  int firstPanel;
  int secondPanel;  // -1 for none
  int nextType;     // 0 at the end of the chain
  int nextColumn;
};
const RankStep *FindRankStep(int type);
constexpr int kRankFirstType = 1;
constexpr int kRankFirstColumn = 11;

// The cookie of a ranking request: the reply type in the low 16 bits, the
// chain's serial above, so that a reply of an older chain is told apart.
inline uint32_t RankCookie(int type, uint16_t serial) {
  return static_cast<uint32_t>(type & 0xFFFF) | static_cast<uint32_t>(serial) << 16;
}
inline int RankCookieType(uint32_t cookie) { return static_cast<int>(cookie & 0xFFFF); }
inline uint16_t RankCookieSerial(uint32_t cookie) { return static_cast<uint16_t>(cookie >> 16); }

// Bytes of a record of the type; 0 outside 1..6.
int RankRecordSize(int type);
double RankDefaultFigure(int type);

// The class's two minute counts that a volume ratio needs.
struct RankMinutes {
  int perDay = 0;
  int traded = 0;
};
// The figure of a whole record (`record` holds RankRecordSize(type) bytes).
double RankFigure(int type, const uint8_t *record, const RankMinutes &minutes);

// The board's members and their figures, in block order until sorted.
struct RankMembers {
  std::vector<STKPTR> keys;
  std::vector<double> values;
  int Count() const { return static_cast<int>(keys.size()); }
};
// The keys of the block's members (at most kMaxRankMembers), all in the
// market of the first member; false without a block or members.
bool LoadRankMembers(const BLOCK *block, RankMembers &members);

// Reads the reply of `type` over the members: one record each, a member
// whose record is short keeps the default figure. A type 1 record also
// fills a real-time last price or previous settlement that is still 0.
// False when the type is not 1..6 or there are no members.
bool ReadRankReply(int type, const uint8_t *data, size_t size, RankMembers &members);

// Type 1's second panel: today's change from the real-time records, +1e15
// for a member without last price or previous settlement.
void RecomputeChangeFromRealData(RankMembers &members);

// One row of a panel; the instrument is kept as its packed key.
struct ISCI {
  char name[21];
  double price;
  double figure;
  uint32_t flags;
  uint32_t instrument;
};
enum : uint32_t {
  kRankFigureUp = 0x02,
  kRankFigureNone = 0x04,
  kRankFigureFlat = 0x08,
  kRankPriceUp = 0x20,
  kRankPriceNone = 0x40,
  kRankPriceFlat = 0x80,
};
// The row of a member as a panel of the type shows it.
ISCI MakeRankRow(const STKPTR &key, double figure, int type);

// Rows sorted into place: the rows per panel, at least 20, at most the members.
int RankSortPlaces(int rowsPerPanel, int memberCount);

// Layout: the shared font's height for the client width, and the rows of a
// panel for the client height.
int RankFontHeight(int clientWidth);
int RankRowsPerPanel(int clientHeight, int rowHeight);

// The selection after a key (VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN); lastRow[p]
// is the last row of panel p (0 for an empty one). False for another key.
struct RankSelection {
  int panel;
  int row;
};
bool MoveRankSelection(unsigned key, const int *lastRow, RankSelection &selection);
