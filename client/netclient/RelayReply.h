// The login server's answer line as the terminal reads it after carrying
// the account library's request: "x|result|text\n", each field trimmed of
// blanks; the first is not used.
#pragma once

#include <cstddef>

// The result of field 2 and the text of field 3 (at most size - 1 bytes).
// False when field 2 is not a decimal integer: such an answer is no
// verdict. A result beyond the range of int keeps its sign.
bool ReadRelayReply(const char *reply, int &result, char *text, size_t size);
