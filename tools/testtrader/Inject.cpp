// Events a test posts through the test plug-in, as if the broker had sent
// them: a record in a block of the plug-in's pool, a number in place of a
// block, and the count of blocks not yet returned. Tests reach them with
// GetProcAddress on the loaded plug-in.
#include <cstring>

#include "shared/TraderExports.h"
#include "shared/TraderInterface.h"
#include "tools/testtrader/Answers.h"
#include "tools/testtrader/Pool.h"
#include "tools/testtrader/Scenario.h"

extern "C" {

// A block holding the record's first `size` bytes (at most one block, the
// rest zero); a null record posts 0. 0 when nobody is logged in, or the
// pool has no block.
__attribute__((visibility("default"))) int32_t TestTraderPost(uint32_t wParam, const void *record, int32_t size) {
  if (!testtrader::HasHost()) return 0;
  if (!record) {
    testtrader::Post(wParam, nullptr);
    return 1;
  }
  void *block = testtrader::TakeBlock();
  if (!block) return 0;
  const size_t n = size < 0 ? 0 : static_cast<size_t>(size) > static_cast<size_t>(trader::kBlockSize)
                                        ? static_cast<size_t>(trader::kBlockSize)
                                        : static_cast<size_t>(size);
  std::memcpy(block, record, n);
  testtrader::Post(wParam, block);
  return 1;
}

__attribute__((visibility("default"))) int32_t TestTraderPostNumber(uint32_t wParam, intptr_t number) {
  return testtrader::PostNumber(wParam, number) ? 1 : 0;
}

__attribute__((visibility("default"))) int32_t TestTraderBlocksOut() {
  return static_cast<int32_t>(testtrader::BlocksOut());
}

// Queues the answer of the next call of "OrderInsert", "OrderAction" or
// "QueryMaxOrderVolume": its result, and, when not null, OrderInsert's
// reference and the text written into the caller's error text. 0 for
// another name.
__attribute__((visibility("default"))) int32_t TestTraderScript(const char *exportName, int32_t result,
                                                                const char *reply, const char *error) {
  testtrader::Answer answer;
  answer.result = result;
  if (reply) {
    answer.hasReply = true;
    answer.reply = reply;
  }
  if (error) {
    answer.hasError = true;
    answer.error = error;
  }
  return testtrader::QueueAnswer(exportName, answer) ? 1 : 0;
}

// Drops the queued answers and starts the references at "1" again.
__attribute__((visibility("default"))) void TestTraderResetScript() { testtrader::ResetAnswers(); }

}  // extern "C"
