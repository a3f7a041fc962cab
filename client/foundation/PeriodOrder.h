// The order of the chart periods that the period keys cycle through and the
// period buttons show, and which of them take part in the cycle; setting
// "CycleOrder" of "Setting.ini", such as "0T,11,13,15,...": per period a
// visibility flag ('0' hidden) and the period's token.
#pragma once

#include <cstdint>

constexpr int kPeriodCount = 15;

// Period codes 0 to 14 in cycle order; all 15 are always present.
extern uint8_t PeriodOrder[kPeriodCount];
// 1 where the period at that position takes part in the cycle.
extern uint8_t PeriodVisible[kPeriodCount];

// The setting's token of a period code ("T", "1", ... "240"); null above 14.
const char *PeriodToken(int code);

void LoadCycleOrder();
// Parses a "CycleOrder" text into the two arrays.
void ParseCycleOrder(const char *text);
void SaveCycleOrder();
