// The code of each row of the function table, in the table's row order.
#include <cstring>

#include "indicators/IndexFunctionFamilies.h"
#include "indicators/IndexSeries.h"

namespace {

// A row of the table. The series and the flag go in twice, as template arguments of PerBarOf and
// as members, so the per-bar function and the series body of a row cannot drift apart.
#define BODY(name, series, recursive) \
  IndexFunctionBody { name, PerBarOf<series, recursive>, series, recursive }
// The same for a plain quote field: not recursive, and with the last member set, which BODY leaves
// at its default. The open, high, low, close and volume rows use it, in both their short and long
// names.
#define FIELD(name, series) \
  IndexFunctionBody { name, PerBarOf<series, false>, series, false, true }

// Aliases name the same series: EMA2 is WMA, IFELSE is IF, DATACOUNT is BARSCOUNT. The recursive
// flag is set for the rows whose value builds on earlier bars, such as EMA, where Y depends on the
// previous Y. It is a property of the row and not of the source family: CROSS and REF are declared
// among the recursive bodies but are bound with false.
const IndexFunctionBody kBodies[] = {
    BODY("ABS", SeriesAbs, false),
    BODY("ACOS", SeriesAcos, false),
    BODY("AMOUNT", SeriesAmount, false),
    BODY("ASIN", SeriesAsin, false),
    BODY("ATAN", SeriesAtan, false),
    BODY("AVEDEV", SeriesAvedev, false),
    BODY("BACKSET", SeriesBackSet, false),
    BODY("BARPOS", SeriesBarPos, false),
    BODY("BARSCOUNT", SeriesBarCount, false),
    BODY("BARSLAST", SeriesBarsLast, true),
    BODY("BARSSINCE", SeriesBarsSince, true),
    BODY("BARSTATUS", SeriesBarStatus, false),
    BODY("BETWEEN", SeriesBetween, false),
    BODY("BONDSINFO", SeriesBondsInfo, false),
    BODY("BONDSINFO2", SeriesBondsInfo2, false),
    BODY("BONDYIELD", SeriesBondYield, false),
    FIELD("C", SeriesClose),
    BODY("CEILING", SeriesCeiling, false),
    FIELD("CLOSE", SeriesClose),
    BODY("COLORRGB", SeriesColorRgb, false),
    BODY("COS", SeriesCos, false),
    BODY("COUNT", SeriesCount, false),
    BODY("CROSS", SeriesCross, false),
    BODY("CURRENTDATE", SeriesCurrentDate, false),
    BODY("CURRENTTIME", SeriesCurrentTime, false),
    BODY("DATACOUNT", SeriesBarCount, false),
    BODY("DATAPERIOD", SeriesDataPeriod, false),
    BODY("DATE", SeriesDate, false),
    BODY("DAY", SeriesDay, false),
    BODY("DAYSTOEXPIRED", SeriesDaysToExpired, false),
    BODY("DEVSQ", SeriesDevsq, false),
    BODY("DMA", SeriesDma, true),
    BODY("EMA", SeriesEma, true),
    BODY("EMA2", SeriesWma, false),
    BODY("EXP", SeriesExp, false),
    BODY("EXPIREDATE", SeriesExpireDate, false),
    BODY("FILTER", SeriesFilter, true),
    BODY("FLOOR", SeriesFloor, false),
    BODY("FRACPART", SeriesFracPart, false),
    FIELD("H", SeriesHigh),
    BODY("HHV", SeriesHhv, false),
    FIELD("HIGH", SeriesHigh),
    BODY("HISEXPDATE", SeriesHisExpDate, false),
    BODY("HISEXPDAYS", SeriesHisExpDays, false),
    BODY("HOUR", SeriesHour, false),
    BODY("IF", SeriesIf, false),
    BODY("IFELSE", SeriesIf, false),
    BODY("INTPART", SeriesIntPart, false),
    BODY("ISCONTRACT", SeriesIsContract, false),
    BODY("ISDOWN", SeriesIsDown, false),
    BODY("ISEQUAL", SeriesIsEqual, false),
    BODY("ISLASTBAR", SeriesIsLastBar, false),
    BODY("ISLASTPERIOD", SeriesIsLastBar, false),
    BODY("ISSTOCK", SeriesIsContract, false),
    BODY("ISUP", SeriesIsUp, false),
    FIELD("L", SeriesLow),
    BODY("LLV", SeriesLlv, false),
    BODY("LN", SeriesLn, false),
    BODY("LOG", SeriesLog, false),
    BODY("LONGCROSS", SeriesLongCross, false),
    FIELD("LOW", SeriesLow),
    BODY("MA", SeriesMa, false),
    BODY("MAX", SeriesMax, false),
    BODY("MIN", SeriesMin, false),
    BODY("MINUTE", SeriesMinute, false),
    BODY("MOD", SeriesMod, false),
    BODY("MONTH", SeriesMonth, false),
    BODY("NOT", SeriesNot, false),
    FIELD("O", SeriesOpen),
    FIELD("OPEN", SeriesOpen),
    BODY("POW", SeriesPow, false),
    BODY("RANGE", SeriesRange, false),
    BODY("REF", SeriesRef, false),
    BODY("REFX", SeriesRefx, false),
    BODY("REVERSE", SeriesReverse, false),
    BODY("SAR", SeriesSar, false),
    BODY("SAR_VEXO", SeriesSarVexo, false),
    BODY("SETTLE", SeriesSettle, false),
    BODY("SGN", SeriesSgn, false),
    BODY("SIN", SeriesSin, false),
    BODY("SMA", SeriesSma, true),
    BODY("SQRT", SeriesSqrt, false),
    BODY("STD", SeriesStd, false),
    BODY("STDP", SeriesStdp, false),
    BODY("STKTYPE", SeriesStockType, false),
    BODY("SUM", SeriesSum, false),
    BODY("T0TOTIME", SeriesSecondsToTime, false),
    BODY("TAN", SeriesTan, false),
    BODY("TIME", SeriesTime, false),
    BODY("TIME0", SeriesTime0, false),
    BODY("TIMETOT0", SeriesTimeToSeconds, false),
    FIELD("V", SeriesVolume),
    BODY("VALUEWHEN", SeriesValueWhen, true),
    BODY("VAR", SeriesVar, false),
    BODY("VARP", SeriesVarp, false),
    FIELD("VOL", SeriesVolume),
    BODY("WEEKDAY", SeriesWeekday, false),
    BODY("WMA", SeriesWma, false),
    BODY("YEAR", SeriesYear, false),
    BODY("ZIG", SeriesZig, false),
};
#undef BODY
#undef FIELD
// Catches a row added or dropped on one side only. It compares counts, not names, so two swapped
// rows still compile and would run each other's code; the order has to be kept by hand.
static_assert(sizeof kBodies / sizeof kBodies[0] == kIndexFunctionCount);

}  // namespace

// The row is not checked: it must lie from 0 to kIndexFunctionCount - 1.
const IndexFunctionBody &IndexFunctionBodyAt(int row) { return kBodies[row]; }

// Goes back from a per-bar function to its row by comparing addresses. Aliases share one instance
// of PerBarOf, so the first of them is found: the function of CLOSE leads to the row "C", and that
// of WMA to "EMA2". Series and flags are the same there, but the name should not be taken for the
// one written in the formula. A function outside the table gives null.
const IndexFunctionBody *FindIndexFunctionBody(IndexFunctionProc proc) {
  for (const IndexFunctionBody &b : kBodies)
    if (b.perBar == proc) return &b;
  return nullptr;
}
