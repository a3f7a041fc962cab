// The allocations a benchmark has made so far. Which ones count depends on
// the counting file linked into the program: CountNew.cpp counts operator
// new, CountMalloc.cpp every malloc, calloc and realloc (operator new and
// zlib's included).
#pragma once

namespace benchsupport {

long Allocations();

}  // namespace benchsupport
