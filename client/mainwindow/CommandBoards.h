// The six board blocks the board commands name: "SHSE2", "SHSE3", "SHSE8"
// of market 1000 and "SZSE2", "SZSE3", "SZSE10" of market 1001.
#pragma once

// The block id of board 0 to 5; below 0 when the class has no block.
int BoardBlockId(int board);
