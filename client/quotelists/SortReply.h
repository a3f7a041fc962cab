// The information server's sort data for a quote list: one record per
// block member in the block's order (column 14 first has two index
// records), turned into one key per row; the rows are then ordered by
// their keys. The file arrives in the private temporary folder with
// message 2529 (number of the file, request number).
#pragma once

#include <cstddef>
#include <cstdint>

#include "marketdata/BlockTables.h"
#include "marketdata/StockKeys.h"
#include "quotelists/QuoteRows.h"

// Bytes of one record of the reply to a sort by `column` (as requested:
// 22 comes as 7, and so on); 0 for a column without a layout.
int SortReplyRecordSize(int column);
// Bytes before the first member's record.
int SortReplyHeaderSize(int column);

// The keys of the rows from the reply bytes: rows[i] is member i, whose
// record is the i-th; a member without a whole record, or whose record
// names another instrument, keeps the empty key. Columns 21, 75, 82, 83
// and 87 also store what their records carry (see the .cpp).
void ComputeSortReplyKeys(const uint8_t *data, size_t size, int column, const QuoteRow *rows, double *keys, int count,
                          int direction);

// Reads the reply file into the rows: the block's members, keyed and
// ordered, hidden codes removed from a system block. False when the block
// has no members or the file cannot be opened; the rows are then as they
// were.
bool ApplySortReply(const char *path, const BLOCK *block, int column, int direction, QuoteRowBuffer &rows);

// "<temporary folder><number>.tmp"; false when the folder is not known.
bool SortReplyPath(uint16_t number, char *out, size_t size);

enum class SortReplyResult { Applied, Stale, Unreadable };
// Message 2529: the reply is applied only when it carries the current
// request number; its file is deleted in every case.
SortReplyResult ReceiveSortReply(uintptr_t wordParam, intptr_t longParam, int32_t requestNumber, const BLOCK *block,
                                 int column, int direction, QuoteRowBuffer &rows);

// The net-basis and implied-repo key of a bond against its future; false
// (no value) for a result below 2.220446e-16 in size. The calculator takes
// the instruments' own prices: a and b, the server's, are not passed on.
bool NetBasisSortKey(const STKPTR &bond, const STKPTR &future, int32_t a, int32_t b, double &key);
bool ImpliedRepoSortKey(const STKPTR &bond, const STKPTR &future, int32_t a, int32_t b, double &key);
