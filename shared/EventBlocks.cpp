/*
 * Unpacks event blocks into strings and numbers, and packs the funds block. Both readers fetch
 * their texts through TextAt, which bounds each one by the block's end; a null block gives empty
 * texts and zero values. The cancel error sits at fixed offsets, while the funds values move with
 * the path's length, so reader and writer must keep the same layout.
 */
#include "shared/EventBlocks.h"

#include <cstring>

#include "shared/TradeFields.h"
#include "shared/TraderInterface.h"

namespace {

constexpr size_t kBlock = static_cast<size_t>(trader::kBlockSize);

std::string TextAt(const char *block, size_t offset) {
  if (offset >= kBlock) return {};
  return std::string(block + offset, strnlen(block + offset, kBlock - offset));
}

}  // namespace

CancelErrorTexts ReadCancelError(const void *block, bool fullForm) {
  const char *b = static_cast<const char *>(block);
  if (!b) return {};
  // A plug-in that posts its message as a plain text instead of the record
  // leaves no terminator inside the reference field: the text is whole.
  const size_t field = fullForm ? kCancelErrorFullMessageOffset : kCancelErrorMessageOffset;
  if (strnlen(b, field) == field) {
    const std::string text = TextAt(b, 0);
    return {text, text};
  }
  return {TextAt(b, kCancelErrorLogOffset),
          TextAt(b, fullForm ? kCancelErrorFullMessageOffset : kCancelErrorMessageOffset)};
}

FundsPayload ReadFundsPayload(const void *block) {
  FundsPayload p;
  const char *b = static_cast<const char *>(block);
  if (!b) return p;
  p.path = TextAt(b, 0);
  const size_t values = p.path.size() + 1;
  // Without room for both doubles only the path is returned.
  if (values + 16 > kBlock) return p;
  std::memcpy(&p.available, b + values, 8);
  std::memcpy(&p.transferable, b + values + 8, 8);
  p.safetyRate = TextAt(b, values + 16);
  return p;
}

bool WriteFundsPayload(void *block, const char *path, double available, double transferable, const char *safetyRate) {
  char *b = static_cast<char *>(block);
  std::memset(b, 0, kBlock);
  const size_t pathLength = std::strlen(path);
  const size_t values = pathLength + 1;
  if (values + 16 + 1 > kBlock) return false;
  std::memcpy(b, path, pathLength);
  std::memcpy(b + values, &available, 8);
  std::memcpy(b + values + 8, &transferable, 8);
  // One byte is held back so that the zero from memset ends a text that is cut: a 9-character path
  // puts the values at 10 and leaves 549 bytes.
  const size_t room = kBlock - (values + 16) - 1;
  std::memcpy(b + values + 16, safetyRate, strnlen(safetyRate, room));
  return true;
}
