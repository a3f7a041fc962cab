// Codes the user hid from a system block's quote list: "%sHideCode.ini",
// section "Hide", one key per block name, the codes separated by commas.
#pragma once

#include <cstddef>

#include "marketdata/BlockTables.h"
#include "quotelists/QuoteRows.h"

// Whether one comma-separated item of the list is the code exactly; an
// empty code is never hidden.
bool IsHiddenCode(const char *list, const char *code, size_t codeLength);
// The block's list, empty when there is none (at most size - 1 characters).
void ReadHiddenCodes(const char *blockName, char *out, size_t size);
// Removes the rows of hidden codes, last to first, from a block whose codes
// can be hidden (kind below 5); others keep every row.
void RemoveHiddenRows(QuoteRowBuffer &rows, const BLOCK &block);
