// The option file of a market, "..\data\<market folder>\option.xml" (the
// start-up download puts it there): one element per option,
//   <option code="10008001" underlyingMarket="1000" underlying="510300"
//           kind="111" type="C" strike="3900" expire="20250326" style="0"
//           ratio="10000"/>
// kind 110 futures option, 111 stock option, 112 index option; type "C"
// call, "P" put; strike in the option's price units; expire YYYYMMDD;
// style 0 European, 1 American, 2 Bermudan; ratio the units of the
// underlying an option delivers. An element whose option or underlying the
// name tables do not hold, or whose numbers are out of range, is left out.
#pragma once

#include <cstddef>

class OptionsDataCenter;

// The largest file read; a longer one is not read at all.
constexpr size_t kMaxOptionFileBytes = 16u << 20;

// Reads the option file of every loaded market into the centre; the count
// of options taken.
int LoadOptionFiles(OptionsDataCenter &centre);
// One market's file text (the test's and the fuzz target's way in).
int ReadOptionFile(OptionsDataCenter &centre, int marketIndex, const char *text, size_t length);
