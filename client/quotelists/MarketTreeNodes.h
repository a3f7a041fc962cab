// The market tree of the block editor and the instrument picker: the user
// market tree's nodes first, then the categories of the block type file,
// of "..\cfg\blocks.ini" and the user's own, each with its blocks.
#pragma once

#include "platform/vcl/ComCtrls.h"

struct BLOCK;

// Empties the tree and fills it again from the block tables.
void BuildMarketTreeNodes(TTreeView &tree);
// The id of the block a node carries, or -1.
int MarketNodeBlockId(const TTreeNode *node);
// The block a node carries, while it is in use; else null.
BLOCK *MarketNodeBlock(const TTreeNode *node);
