// The spiral calendar (螺历): dates projected from a base date by four cycle
// lengths, each scaled by the square roots of Fibonacci numbers, shown as a
// small framed table in the K-line chart's main pane.
#pragma once

#include <cstddef>

#include "platform/win/WinTypes.h"

// Paints the table with its top-left corner at (left, top) for the base date
// year x 10000 + month x 100 + day; its rectangle.
RECT DrawLuoliTable(HDC dc, int left, int top, int date);
// The date number moved on by row's and column's days: the day part stays
// below 100, whole hundreds of days wait for the next LuoliFormatDate.
double LuoliProjectDate(double date, int row, int column);
// "yy-mm-dd" of the date number with the waiting days added; takes them.
void LuoliFormatDate(char *text, size_t size, int date);
