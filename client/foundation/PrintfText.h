// A printf-style text as a std::string, whole however long (an encoding
// error gives "").
#pragma once

#include <string>

std::string PrintfText(const char *format, ...) __attribute__((format(printf, 1, 2)));
