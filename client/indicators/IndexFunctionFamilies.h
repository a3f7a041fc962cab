// The series bodies of the built-in functions, by family (the files
// IndexFunctions<Family>.cpp); IndexFunctionBodies.cpp binds them to the
// table's rows.
#pragma once

#include "indicators/IndexSeries.h"

// Declares one series body. The shared signature is what lets a body serve as a template argument
// of PerBarOf and as a member of a table row. A definition whose parameter types differ would
// compile as a separate overload, and the mismatch would show only when linking. The macro is
// undefined at the end of the header, so it does not reach the files that include it.
#define INDEX_SERIES(Name)                                                                         \
  void Name(const IndexBarContext &context, CVxIndexFunctionParam *args, uint32_t from, uint32_t to, \
            double *out, const uint8_t *need)

// IndexFunctionsQuote.cpp
INDEX_SERIES(SeriesAmount);
// Serves both BARSCOUNT and DATACOUNT.
INDEX_SERIES(SeriesBarCount);
INDEX_SERIES(SeriesBarPos);
INDEX_SERIES(SeriesBarStatus);
INDEX_SERIES(SeriesClose);
INDEX_SERIES(SeriesCurrentDate);
INDEX_SERIES(SeriesCurrentTime);
INDEX_SERIES(SeriesDataPeriod);
INDEX_SERIES(SeriesDate);
INDEX_SERIES(SeriesDay);
INDEX_SERIES(SeriesHigh);
INDEX_SERIES(SeriesHour);
// Serves both ISCONTRACT and ISSTOCK.
INDEX_SERIES(SeriesIsContract);
INDEX_SERIES(SeriesIsDown);
INDEX_SERIES(SeriesIsEqual);
// Serves both ISLASTBAR and ISLASTPERIOD.
INDEX_SERIES(SeriesIsLastBar);
INDEX_SERIES(SeriesIsUp);
INDEX_SERIES(SeriesLow);
INDEX_SERIES(SeriesMinute);
INDEX_SERIES(SeriesMonth);
INDEX_SERIES(SeriesOpen);
INDEX_SERIES(SeriesSecondsToTime);
INDEX_SERIES(SeriesSettle);
INDEX_SERIES(SeriesStockType);
INDEX_SERIES(SeriesTime);
INDEX_SERIES(SeriesTime0);
// The help's example, 235959, gives 23 × 3600 + 59 × 60 + 59 = 86399.
INDEX_SERIES(SeriesTimeToSeconds);
INDEX_SERIES(SeriesVolume);
INDEX_SERIES(SeriesWeekday);
INDEX_SERIES(SeriesYear);

// IndexFunctionsMath.cpp
INDEX_SERIES(SeriesAbs);
INDEX_SERIES(SeriesAcos);
INDEX_SERIES(SeriesAsin);
INDEX_SERIES(SeriesAtan);
INDEX_SERIES(SeriesBetween);
INDEX_SERIES(SeriesCeiling);
INDEX_SERIES(SeriesColorRgb);
INDEX_SERIES(SeriesCos);
INDEX_SERIES(SeriesExp);
INDEX_SERIES(SeriesFloor);
INDEX_SERIES(SeriesFracPart);
// Serves both IF and IFELSE.
INDEX_SERIES(SeriesIf);
INDEX_SERIES(SeriesIntPart);
INDEX_SERIES(SeriesLn);
INDEX_SERIES(SeriesLog);
INDEX_SERIES(SeriesMax);
INDEX_SERIES(SeriesMin);
INDEX_SERIES(SeriesMod);
INDEX_SERIES(SeriesNot);
INDEX_SERIES(SeriesPow);
INDEX_SERIES(SeriesRange);
INDEX_SERIES(SeriesReverse);
INDEX_SERIES(SeriesSgn);
INDEX_SERIES(SeriesSin);
INDEX_SERIES(SeriesSqrt);
INDEX_SERIES(SeriesTan);

// IndexFunctionsWindow.cpp
INDEX_SERIES(SeriesAvedev);
INDEX_SERIES(SeriesCount);
INDEX_SERIES(SeriesDevsq);
INDEX_SERIES(SeriesHhv);
INDEX_SERIES(SeriesLlv);
INDEX_SERIES(SeriesMa);
INDEX_SERIES(SeriesStd);
INDEX_SERIES(SeriesStdp);
INDEX_SERIES(SeriesSum);
INDEX_SERIES(SeriesVar);
INDEX_SERIES(SeriesVarp);
// Serves both WMA and EMA2, so a change here alters both functions.
INDEX_SERIES(SeriesWma);

// IndexFunctionsRecursive.cpp
INDEX_SERIES(SeriesBackSet);
// The table marks this body as recursive, together with SeriesBarsSince, SeriesDma, SeriesEma,
// SeriesFilter, SeriesSma and SeriesValueWhen; the others of this family are bound as not
// recursive.
INDEX_SERIES(SeriesBarsLast);
INDEX_SERIES(SeriesBarsSince);
INDEX_SERIES(SeriesCross);
INDEX_SERIES(SeriesDma);
INDEX_SERIES(SeriesEma);
INDEX_SERIES(SeriesFilter);
INDEX_SERIES(SeriesLongCross);
INDEX_SERIES(SeriesRef);
INDEX_SERIES(SeriesRefx);
INDEX_SERIES(SeriesSma);
INDEX_SERIES(SeriesValueWhen);

// IndexFunctionsBond.cpp
INDEX_SERIES(SeriesBondsInfo);
INDEX_SERIES(SeriesBondsInfo2);
INDEX_SERIES(SeriesBondYield);
INDEX_SERIES(SeriesDaysToExpired);
INDEX_SERIES(SeriesExpireDate);
INDEX_SERIES(SeriesHisExpDate);
INDEX_SERIES(SeriesHisExpDays);

// IndexFunctionsSar.cpp
INDEX_SERIES(SeriesSar);
INDEX_SERIES(SeriesSarVexo);
INDEX_SERIES(SeriesZig);

#undef INDEX_SERIES
