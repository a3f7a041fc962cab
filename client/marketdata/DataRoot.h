// The prefix of every market data path: "%sdata\%s\..." takes it first.
#pragma once

inline constexpr char kDataRoot[] = "..\\";
