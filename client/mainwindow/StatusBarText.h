// The amount beside an instrument of the status bar: 万亿 from 1e12, 亿
// from 1e8, 万 from 10,000, else whole units.
#pragma once

#include <string>

std::string FormatStatusAmount(double value);
