// Fields of a "|"-separated line, as the login servers answer.
#pragma once

#include <cstddef>

// Copies the field that starts at `text` (up to the next '|' or the end),
// trimmed of blanks, into dest: at most size - 1 characters, always
// terminated. Returns the position after the separator, or the end of the
// text when the field was the last one.
const char *ReadPipeField(const char *text, char *dest, size_t size);
