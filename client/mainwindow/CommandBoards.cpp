/*
 * Turns a board number into a block id through a fixed table of market and class name; numbers
 * outside it give -1.
 */
#include "mainwindow/CommandBoards.h"

#include <cstdint>

#include "marketdata/BlockTables.h"

int BoardBlockId(int board) {
  struct Board {
    uint16_t market;
    const char *cls;
  };
  static const Board boards[6] = {{1000, "SHSE2"}, {1000, "SHSE3"}, {1000, "SHSE8"},
                                  {1001, "SZSE2"}, {1001, "SZSE3"}, {1001, "SZSE10"}};
  if (board < 0 || board > 5) return -1;
  return GetClassBlockId(boards[board].market, boards[board].cls);
}
