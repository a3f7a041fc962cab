// The built-in functions of the formula language: the table that names
// them (argument counts, category, flags, help), its lookups, and the call
// frame with which the evaluator calls a function for one bar.
#pragma once

#include <cstddef>
#include <cstdint>

class EBufferPool;
struct KLINEDATA;
struct STKINFO;
class CVxIndex;
class CVxIndexFunctionParam;

// What a function sees of the bar being computed.
struct IndexBarContext {
  uint8_t periodKind = 0;
  int32_t periodLength = 1;
  char code[32] = {};
  const STKINFO *instrument = nullptr;
  const KLINEDATA *bars = nullptr;
  uint32_t barCount = 0;
  uint32_t currentBar = 0;
  uint32_t priceDivisor = 1;
  CVxIndex *index = nullptr;
  int32_t serial = 0;
};

using IndexFunctionProc = double (*)(IndexBarContext *context, CVxIndexFunctionParam *firstArg);

// Flag bits of a row.
constexpr int32_t kIndexFunctionFuture = 0x1;
constexpr int32_t kIndexFunctionFullRecalc = 0x2;

// One row of the table.
struct IndexFunctionEntry {
  char name[16];
  int32_t flags;
  int32_t minArgs;  // 0: may also be written bare
  int32_t maxArgs;  // 0: no arguments; only such a row can be referenced across instruments
  IndexFunctionProc function;
  uint8_t category;  // 1 quote .. 10 other
  char help[1027];
};

constexpr int kIndexFunctionCount = 100;

// The help's further lines of a row ("用法：" and "参数：", then "说明：" and
// "示例：" where there is more to say), LF between them; null for a name
// not in the table.
const char *IndexFunctionHelpLines(const char *name);
// A row's help field: its first line, then the further lines; what does not
// fit is left off at a line's end.
void JoinIndexFunctionHelp(const char *name, const char *firstLine, char (&help)[1027]);

int GetIndexFunctionCount();
bool GetIndexFunction(int index, IndexFunctionEntry &entry);
// Case is ignored.
bool FindIndexFunction(const char *name, IndexFunctionEntry &entry);
// A name as text and length; a length above 15 is never found.
bool FindIndexFunctionN(const char *text, size_t length, IndexFunctionEntry &entry);
IndexFunctionProc FindIndexFunctionProc(const char *name);
IndexFunctionProc FindIndexFunctionProcN(const char *text, size_t length);

// The pools of the functions' per-call state blocks: window rings (8,224
// bytes), long rings (65,560 bytes) and the small records (48 bytes). Made
// at start in that order, destroyed at exit in the reverse order; null
// outside that time.
extern EBufferPool *WindowStatePool;
extern EBufferPool *LongWindowStatePool;
extern EBufferPool *SmallStatePool;
void InitIndexFunctionPools();
void FreeIndexFunctionPools();
