// What the replies of the information server share: the head of a reply
// resolved to a market and an instrument of its name table, and the file
// operations the stores use.
#pragma once

#include <cstddef>
#include <cstdint>

#include "marketdata/MarketRecords.h"

class TMarketData;

struct ReplyTarget {
  uint8_t marketIndex = 255;
  TMarketData *market = nullptr;
  STKINFO *stock = nullptr;  // null: the code is not in the name table
  uint32_t key = 0;          // the instrument key of the notification
};

// The market id at `idAt` and the code (21 bytes) at `codeAt` of a head of
// `headBytes`. False for a body shorter than the head, an unknown market, or
// a code that is not an instrument of that market or could leave its folder.
bool ResolveReplyHead(const uint8_t *body, int length, int headBytes, int idAt, int codeAt, ReplyTarget *target);

// "%sdata\%s\<folder>\<code><suffix>" of the instrument, with the folders made.
bool MakeReplyFilePath(const ReplyTarget &target, const char *folder, const char *suffix, char *out, int size);

// The 24-byte date-time that begins the data files.
void WriteMarketDateTime(const TMarketData &market, uint8_t out[24]);

// Replaces the file with the bytes: written to a file of our own made anew
// beside it (never one that was there, nor where a link points), then moved
// over. False, with the file as it was, when any step fails.
bool ReplaceFileWith(const char *path, const void *bytes, uint32_t n);
// Creates a file that did not exist (no link followed); -1 when it exists or
// cannot be made. A FileUtil handle.
int32_t CreateNewFile(const char *path);

// What a reply of several frames carries from one frame to the next.
struct InfoReplyState {
  bool historyTrendRecords = false;  // the history-trend reply brought a record
  bool historyTrendFailed = false;   // a write of it failed: the day file is gone
  bool bondsFailed = false;          // a frame of the bond reply was not stored
  bool rankingFailed = false;        // a frame of the ranking reply was not stored
};
