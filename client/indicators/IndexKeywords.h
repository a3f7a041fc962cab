// The words of the formula language that are not functions, in the
// function table's row layout: drawing commands and output attributes
// (category 4), operators and marks (category 9). The insert-function
// dialog lists them beside the functions.
#pragma once

#include "indicators/IndexFunctions.h"

constexpr int kIndexKeywordCount = 43;
extern const IndexFunctionEntry IndexKeywordTable[kIndexKeywordCount];
