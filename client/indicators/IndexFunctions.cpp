/*
 * Keeps the formula language's functions in one constant sorted table and answers lookups by
 * position or by name. The name lookups share one bisection that yields a row number; that number
 * selects the row and, through IndexFunctionBodyAt, the procedure to run. The order of the table
 * therefore carries two rules: the names must stay sorted, and the bodies must be numbered in the
 * same order as the rows. A caller receives either a filled entry with its help text joined or
 * just the procedure pointer.
 */
#include "indicators/IndexFunctions.h"

#include "indicators/IndexSeries.h"

#include <strings.h>

#include <cstring>

namespace {

// The fixed part of an entry. The procedure is not stored here but fetched by row number, so
// inserting or moving a row shifts the numbers of the rows after it and the bodies have to move
// with them.
struct Row {
  const char *name;
  int32_t flags;
  int32_t minArgs;
  int32_t maxArgs;
  uint8_t category;
  const char *help;
};

// Ascending by case-insensitive byte comparison of the names: the lookup
// bisects it.
constexpr Row kRows[kIndexFunctionCount] = {
    {"ABS", 0, 1, 1, 2, "求绝对值。"},
    {"ACOS", 0, 1, 1, 3, "求反余弦值。"},
    {"AMOUNT", 0, 0, 0, 1, "求持仓量（期货）或成交金额（股票）。"},
    {"ASIN", 0, 1, 1, 3, "求反正弦值。"},
    {"ATAN", 0, 1, 1, 3, "求反正切值。"},
    {"AVEDEV", 0, 2, 2, 7, "求平均绝对偏差。"},
    {"BACKSET", 3, 2, 2, 8, "逆向赋值。注意：此函数为未来函数。"},
    {"BARPOS", 0, 0, 0, 5, "求当前周期的位置。"},
    {"BARSCOUNT", 0, 0, 1, 8, "求到当前周期为止有效的周期数。"},
    {"BARSLAST", 0, 1, 1, 8, "求上一次条件成立到当前的周期数。"},
    {"BARSSINCE", 0, 1, 1, 8, "求第一次条件成立到当前的周期数，如返回0表示条件从未成立。"},
    {"BARSTATUS", 0, 0, 0, 5, "求当前周期的位置状态。"},
    {"BETWEEN", 0, 3, 3, 6, "求是否介于两个数之间。"},
    {"BONDSINFO", 0, 1, 1, 8, "取当前品种对应序号Index的债券信息数据。"},
    {"BONDSINFO2", 0, 2, 2, 8, "取指定品种对应序号Index的债券信息数据。"},
    {"BONDYIELD", 0, 0, 0, 8, "取当前周期的债券到期收益率（%）。"},
    {"C", 0, 0, 0, 1, "求收盘价。"},
    {"CEILING", 0, 1, 1, 2, "向上取整函数。"},
    {"CLOSE", 0, 0, 0, 1, "求收盘价。"},
    {"COLORRGB", 0, 3, 3, 4, "计算颜色值。"},
    {"COS", 0, 1, 1, 3, "求余弦值。"},
    {"COUNT", 0, 2, 2, 8, "求满足条件的周期数。"},
    {"CROSS", 0, 2, 2, 6, "判断是否交叉。"},
    {"CURRENTDATE", 0, 0, 0, 5, "求当前（计算时）的年月日。"},
    {"CURRENTTIME", 0, 0, 0, 5, "求当前（计算时）的时分秒。"},
    {"DATACOUNT", 0, 0, 0, 8, "求总周期数。"},
    {"DATAPERIOD", 0, 0, 0, 10, "取当前周期。"},
    {"DATE", 0, 0, 0, 5, "求当前周期的年月日。"},
    {"DAY", 0, 0, 0, 5, "求当前周期的日期。"},
    {"DAYSTOEXPIRED", 0, 1, 1, 5, "取期货商品距离最后交易日的天数，包含最后交易日。"},
    {"DEVSQ", 0, 2, 2, 7, "求数据偏差平方和。"},
    {"DMA", 0, 2, 2, 8, "求动态移动平均。"},
    {"EMA", 0, 2, 2, 8, "求指数平滑移动平均。"},
    {"EMA2", 0, 2, 2, 8, "求加权移动平均。"},
    {"EXP", 0, 1, 1, 3, "求指数。"},
    {"EXPIREDATE", 0, 1, 1, 5, "取期货商品的最后交易日。"},
    {"FILTER", 2, 2, 2, 8, "信号过滤。"},
    {"FLOOR", 0, 1, 1, 2, "向下取整函数。"},
    {"FRACPART", 0, 1, 1, 2, "取小数部分。"},
    {"H", 0, 0, 0, 1, "求最高价。"},
    {"HHV", 0, 2, 2, 8, "求最高值。"},
    {"HIGH", 0, 0, 0, 1, "求最高价。"},
    {"HISEXPDATE", 0, 0, 0, 5, "取当前周期期货商品的最后交易日。"},
    {"HISEXPDAYS", 0, 0, 0, 5, "取当前周期期货商品距离最后交易日的天数。"},
    {"HOUR", 0, 0, 0, 5, "求当前周期的小时数。"},
    {"IF", 0, 3, 3, 6, "条件取值函数。"},
    {"IFELSE", 0, 3, 3, 6, "条件取值函数。"},
    {"INTPART", 0, 1, 1, 2, "取整函数。"},
    {"ISCONTRACT", 0, 1, 1, 10, "当前是否为指定的品种。"},
    {"ISDOWN", 0, 0, 0, 6, "当前周期是否收阴。"},
    {"ISEQUAL", 0, 0, 0, 6, "当前周期是否平盘。"},
    {"ISLASTBAR", 0, 0, 0, 6, "当前周期是否最后一个周期。"},
    {"ISLASTPERIOD", 0, 0, 0, 6, "当前周期是否最后一个周期。"},
    {"ISSTOCK", 0, 1, 1, 10, "当前是否为指定的品种。"},
    {"ISUP", 0, 0, 0, 6, "当前周期是否收阳。"},
    {"L", 0, 0, 0, 1, "求最低价。"},
    {"LLV", 0, 2, 2, 8, "求最低值。"},
    {"LN", 0, 1, 1, 3, "求自然对数。"},
    {"LOG", 0, 1, 1, 3, "求以10为底的对数。"},
    {"LONGCROSS", 0, 3, 3, 6, "维持交叉函数。"},
    {"LOW", 0, 0, 0, 1, "求最低价。"},
    {"MA", 0, 2, 2, 8, "求简单移动平均。"},
    {"MAX", 0, 2, 16, 2, "求最大值。"},
    {"MIN", 0, 2, 16, 2, "求最小值。"},
    {"MINUTE", 0, 0, 0, 5, "求当前周期的分钟数。"},
    {"MOD", 0, 2, 2, 2, "求模（求余）。"},
    {"MONTH", 0, 0, 0, 5, "求当前周期的月份。"},
    {"NOT", 0, 1, 1, 6, "求逻辑非（逻辑取反）。"},
    {"O", 0, 0, 0, 1, "求开盘价。"},
    {"OPEN", 0, 0, 0, 1, "求开盘价。"},
    {"POW", 0, 2, 2, 3, "求幂。"},
    {"RANGE", 0, 3, 3, 6, "范围判断。"},
    {"REF", 0, 2, 2, 8, "向前引用。"},
    {"REFX", 3, 2, 2, 8, "向后引用。注意：此函数为未来函数。"},
    {"REVERSE", 0, 1, 1, 2, "求相反数。"},
    {"SAR", 2, 3, 3, 7, "抛物转向。"},
    {"SAR_VEXO", 2, 3, 3, 7, "抛物转向（Vexo传统算法）。"},
    {"SETTLE", 0, 0, 0, 1, "求结算价。"},
    {"SGN", 0, 1, 1, 2, "正负判断。"},
    {"SIN", 0, 1, 1, 3, "求正弦值。"},
    {"SMA", 0, 3, 3, 8, "求移动平均。"},
    {"SQRT", 0, 1, 1, 3, "求平方根（开平方）。"},
    {"STD", 0, 2, 2, 7, "求估算标准差。"},
    {"STDP", 0, 2, 2, 7, "求总体标准差。"},
    {"STKTYPE", 0, 0, 0, 10, "取市场类型。"},
    {"SUM", 0, 2, 2, 8, "求和。"},
    {"T0TOTIME", 0, 1, 1, 5, "秒数转换为时间。"},
    {"TAN", 0, 1, 1, 3, "求正切值。"},
    {"TIME", 0, 0, 0, 5, "求当前周期的时分秒。"},
    {"TIME0", 0, 0, 0, 5, "求当前周期自该日0点以来的秒数。"},
    {"TIMETOT0", 0, 1, 1, 5, "时间转换为秒数。"},
    {"V", 0, 0, 0, 1, "求成交量。"},
    {"VALUEWHEN", 0, 2, 2, 6, "条件更新函数。"},
    {"VAR", 0, 2, 2, 7, "求估算样本方差。"},
    {"VARP", 0, 2, 2, 7, "求总体样本方差。"},
    {"VOL", 0, 0, 0, 1, "求成交量。"},
    {"WEEKDAY", 0, 0, 0, 5, "求当前周期的星期数。"},
    {"WMA", 0, 2, 2, 8, "求加权移动平均。"},
    {"YEAR", 0, 0, 0, 5, "求当前周期的年份。"},
    {"ZIG", 3, 2, 2, 7, "之字转向。注意：此函数为未来函数。"},
};

void Fill(const Row &row, IndexFunctionEntry &entry) {
  // Clearing first guarantees a closing zero in the name, since the copy below writes at most 15
  // of its 16 bytes, and removes what the caller's entry held before.
  std::memset(&entry, 0, sizeof entry);
  std::strncpy(entry.name, row.name, sizeof entry.name - 1);
  entry.flags = row.flags;
  entry.minArgs = row.minArgs;
  entry.maxArgs = row.maxArgs;
  // The distance from the start of kRows is the row number: 1 for ACOS, the second row. For this
  // reason row must be the table's own element; a reference to a copy would give a meaningless
  // number.
  entry.function = IndexFunctionBodyAt(static_cast<int>(&row - kRows)).perBar;
  entry.category = row.category;
  JoinIndexFunctionHelp(row.name, row.help, entry.help);
}

// The row of that name, or -1. A name outside the table's range, or one that
// falls between two neighbours, is absent.
int Find(const char *name) {
  if (!name) return -1;
  // An empty name sorts before ABS and ends here.
  if (strcasecmp(name, kRows[0].name) < 0 || strcasecmp(name, kRows[kIndexFunctionCount - 1].name) > 0) return -1;
  int low = 0, high = kIndexFunctionCount - 1;
  // The name, if present, lies between low and high inclusive. Each round moves one bound past
  // mid, so the range shrinks and the loop ends.
  while (high >= low) {
    const int mid = (low + high) / 2;
    const int c = strcasecmp(kRows[mid].name, name);
    if (c == 0) return mid;
    if (c > 0) {
      high = mid - 1;
      // The next candidate below mid is tested at once: if it already sorts before the name, the
      // name falls in the gap between the two and no further halving is needed.
      if (high < 0 || strcasecmp(kRows[high].name, name) < 0) return -1;
    } else {
      low = mid + 1;
      // The same test upwards. For ISE the first mid is (0 + 99) / 2 = 49, ISDOWN, which sorts
      // before it; low becomes 50, ISEQUAL, which sorts after it, so -1 is returned in the first
      // round.
      if (low >= kIndexFunctionCount || strcasecmp(kRows[low].name, name) > 0) return -1;
    }
  }
  return -1;
}

int FindN(const char *text, size_t length) {
  // Fifteen characters and a closing zero fill the local buffer exactly; a longer text would
  // overrun it.
  if (!text || length > 15) return -1;
  // Zeroed so that the copied text is terminated whatever its length, as the string comparison in
  // Find requires.
  char name[16] = {};
  std::memcpy(name, text, length);
  return Find(name);
}

}  // namespace

int GetIndexFunctionCount() { return kIndexFunctionCount; }

bool GetIndexFunction(int index, IndexFunctionEntry &entry) {
  if (index < 0 || index >= kIndexFunctionCount) return false;
  Fill(kRows[index], entry);
  return true;
}

// On failure the entry is left as the caller passed it, so its contents count only after a true
// result.
bool FindIndexFunction(const char *name, IndexFunctionEntry &entry) {
  const int i = Find(name);
  if (i < 0) return false;
  Fill(kRows[i], entry);
  return true;
}

// The text needs no closing zero, so a name can be looked up where it stands inside a longer
// string.
bool FindIndexFunctionN(const char *text, size_t length, IndexFunctionEntry &entry) {
  const int i = FindN(text, length);
  if (i < 0) return false;
  Fill(kRows[i], entry);
  return true;
}

// Goes round Fill, so no help text is joined when just the procedure is wanted.
IndexFunctionProc FindIndexFunctionProc(const char *name) {
  const int i = Find(name);
  return i >= 0 ? IndexFunctionBodyAt(i).perBar : nullptr;
}

IndexFunctionProc FindIndexFunctionProcN(const char *text, size_t length) {
  const int i = FindN(text, length);
  return i >= 0 ? IndexFunctionBodyAt(i).perBar : nullptr;
}
