// What the host reads of the blocks whose layout is a text with values
// behind it: every read stays inside the plug-in's 576-byte block, and a
// text without its terminator there ends at the block's end.
#pragma once

#include <string>

// Event 7 in its failure form: the text logged and the text shown.
// fullForm: FORLINK and WXBXG, whose message starts at 32. A block whose
// reference field holds no terminator is a plain text: both texts are it.
struct CancelErrorTexts {
  std::string logText;
  std::string message;
};
CancelErrorTexts ReadCancelError(const void *block, bool fullForm);

// Event 10: the path of the funds file, then two doubles behind its
// terminator (unaligned) and the safety-rate text after them.
struct FundsPayload {
  std::string path;
  double available = 0;
  double transferable = 0;
  std::string safetyRate;
};
FundsPayload ReadFundsPayload(const void *block);
// The plug-in's side: false when the path leaves no room for the values.
bool WriteFundsPayload(void *block, const char *path, double available, double transferable,
                       const char *safetyRate);
