// The help texts of the built-in functions past their first line: how a
// call is written, what its arguments are, what it gives and an example,
// as the insert-function dialog shows them.
#include <strings.h>

#include <cstring>

#include "indicators/IndexFunctions.h"

namespace {

// One function's help. Both members point to string literals, so nothing is owned or freed. The
// table has a fixed number of rows and each must be filled: a row left out would hold a null name,
// which the lookup passes to strcasecmp.
struct HelpLines {
  // Compared without regard to case but in full length. An alias needs a row of its own, as C and
  // CLOSE have, because the lookup knows nothing of shared series.
  const char *name;
  // Lines parted by '\n', without one at the start: JoinIndexFunctionHelp puts a newline before
  // each line itself, so a leading one would show as an empty line.
  const char *lines;
};

// A macro and not a constant, because the pieces of a help text are joined as adjacent literals at
// compile time. HHV, LLV, MA and SUM use it after their first argument; it covers both N = 0 and a
// negative N.
#define WINDOW_ARG "N为周期数，N为0时从第一个周期算起，N小于0时返回0"
// For the window functions advised to stay below 1024 bars: COUNT, EMA2, HHV, LLV, MA, SUM and
// WMA. It ends its sentence, so the piece after it has to begin with "\n".
#define RING_ADVICE "N建议小于1024，否则将计算缓慢。"
// The counterpart for AVEDEV, DEVSQ, STD, STDP, VAR and VARP, whose advised limit is 8192.
#define LONG_RING_ADVICE "N建议小于8192，否则将计算缓慢。"
// The figure numbers that BONDSINFO takes; the text of BONDSINFO2 refers to them there and does
// not repeat them. It holds no newline, so the whole list counts as one line when the help is
// joined and is shown or left out as a whole.
#define BOND_FIGURES                                                                                   \
  "Index为序号：02发行日、03起息日、04到期日、05期限、06发行价、07面值、08票面利率、09剩余天数、" \
  "10付息方式（0贴现、1到期一次还本付息、2附息）、11年付息次数、20市场全价、21市场净价、"         \
  "22市场收益率（%）、23市场修正久期、24市场凸性、25基点价值、40至43为3、6、9、12月国债期货的转换因子"

// In the table's order.
constexpr HelpLines kHelp[kIndexFunctionCount] = {
    {"ABS", "用法：ABS(X)\n参数：X为数值\n说明：返回X的绝对值。\n示例：ABS(-2.5)返回2.5。"},
    {"ACOS", "用法：ACOS(X)\n参数：X为-1至1之间的数值\n说明：返回X的反余弦值（弧度）。\n示例：ACOS(1)返回0。"},
    {"AMOUNT",
     "用法：AMOUNT\n参数：无\n说明：期货等市场返回持仓量，其它市场返回成交金额，均按原值返回。\n"
     "示例：AMOUNT-REF(AMOUNT,1)求持仓量的变化。"},
    {"ASIN", "用法：ASIN(X)\n参数：X为-1至1之间的数值\n说明：返回X的反正弦值（弧度）。\n示例：ASIN(0)返回0。"},
    {"ATAN", "用法：ATAN(X)\n参数：X为数值\n说明：返回X的反正切值（弧度）。\n示例：ATAN(0)返回0。"},
    {"AVEDEV",
     "用法：AVEDEV(X,N)\n参数：X为数据，N为周期数，N为0时从第一个周期算起\n"
     "说明：求X在N周期内与其平均值之差的绝对值的平均。" LONG_RING_ADVICE "\n示例：AVEDEV(C,20)"},
    {"BACKSET",
     "用法：BACKSET(X,N)\n参数：X为条件，N为周期数，四舍五入取整\n"
     "说明：当X不为0时，将最近N周期的数值设为1；否则返回0。\n"
     "示例：BACKSET(C>O,2)将收阳的周期及其前一周期设为1。"},
    {"BARPOS", "用法：BARPOS\n参数：无\n说明：返回当前周期的位置，第一个周期为1。\n示例：BARPOS>20表示第20个周期以后。"},
    {"BARSCOUNT",
     "用法：BARSCOUNT 或 BARSCOUNT(X)\n参数：X可以省略，不参与计算\n说明：返回计算范围内的周期总数，与DATACOUNT相同。\n"
     "示例：BARSCOUNT>=60表示不少于60个周期。"},
    {"BARSLAST",
     "用法：BARSLAST(X)\n参数：X为条件\n说明：返回上一次X不为0的周期到当前的周期数；X从未成立时返回当前周期距第一个周期的周期数。\n"
     "示例：BARSLAST(C>O)=0表示当前周期收阳。"},
    {"BARSSINCE",
     "用法：BARSSINCE(X)\n参数：X为条件\n说明：返回X第一次不为0的周期到当前的周期数；X从未成立时返回0。\n"
     "示例：BARSSINCE(C>MA(C,20))"},
    {"BARSTATUS",
     "用法：BARSTATUS\n参数：无\n说明：第一个周期返回1，最后一个周期返回2，其余返回0。\n示例：BARSTATUS=2表示最后一个周期。"},
    {"BETWEEN",
     "用法：BETWEEN(A,B,C)\n参数：A、B、C为数值\n说明：A介于B与C之间（含两端，B与C不分大小）时返回1，否则返回0。\n"
     "示例：BETWEEN(7,10,5)返回1。"},
    {"BONDSINFO",
     "用法：BONDSINFO(Index)\n参数：" BOND_FIGURES "\n说明：取当前品种的债券信息，无债券数据或序号不在上列时返回0。\n"
     "示例：BONDSINFO(4)求当前债券的到期日。"},
    {"BONDSINFO2",
     "用法：BONDSINFO2('X',Index)\n参数：X为品种代码，须用单引号括起，如'SH010107'；Index同BONDSINFO\n"
     "说明：取指定品种的债券信息，找不到品种或无债券数据时返回0。\n示例：BONDSINFO2('SH010107',8)求该债券的票面利率。"},
    {"BONDYIELD",
     "用法：BONDYIELD\n参数：无\n说明：按当前周期的收盘价计算债券的到期收益率（%）；国债期货按其名义债券计算；无债券数据时返回0。\n"
     "示例：BONDYIELD>3"},
    {"C", "用法：C\n参数：无\n说明：返回当前周期的收盘价，与CLOSE相同。\n示例：C>REF(C,1)表示收盘价高于前一周期。"},
    {"CEILING",
     "用法：CEILING(X)\n参数：X为数值\n说明：返回不小于X的最小整数。\n示例：CEILING(2.8)返回3，CEILING(-2.8)返回-2。"},
    {"CLOSE", "用法：CLOSE\n参数：无\n说明：返回当前周期的收盘价，可简写为C。\n示例：MA(CLOSE,5)求5周期收盘价均线。"},
    {"COLORRGB",
     "用法：COLORRGB(R,G,B)\n参数：R、G、B为红、绿、蓝分量，0至255\n"
     "说明：返回颜色值R+G×256+B×65536，各分量四舍五入后取低8位。\n示例：COLORRGB(255,0,0)返回255，即红色。"},
    {"COS", "用法：COS(X)\n参数：X为弧度\n说明：返回X的余弦值。\n示例：COS(0)返回1。"},
    {"COUNT",
     "用法：COUNT(X,N)\n参数：X为条件，N为周期数，N为0时从第一个周期算起\n说明：求N周期内X不为0的周期数。" RING_ADVICE
     "\n示例：COUNT(C>O,10)求10周期内收阳的次数。"},
    {"CROSS",
     "用法：CROSS(A,B)\n参数：A、B为数据\n说明：A从下方向上穿过B时返回1，否则返回0；A等于B的周期向前跳过，最多向前查看511个周期。\n"
     "示例：CROSS(MA(C,5),MA(C,10))表示5周期均线上穿10周期均线。"},
    {"CURRENTDATE",
     "用法：CURRENTDATE\n参数：无\n说明：返回计算时电脑的本地日期，取值同DATE。\n示例：DATE=CURRENTDATE表示当天的周期。"},
    {"CURRENTTIME",
     "用法：CURRENTTIME\n参数：无\n说明：返回计算时电脑的本地时间，取值为时×10000+分×100+秒。\n"
     "示例：CURRENTTIME>150000表示15点以后。"},
    {"DATACOUNT",
     "用法：DATACOUNT\n参数：无\n说明：返回计算范围内的周期总数。\n示例：DATACOUNT-BARPOS求当前周期之后的周期数。"},
    {"DATAPERIOD",
     "用法：DATAPERIOD\n参数：无\n"
     "说明：返回当前周期的类型：1为1分、2为5分、3为15分、4为30分、5为60分、6为日、7为周、8为月、9为年、10为多日、11为多分。\n"
     "示例：DATAPERIOD=6表示日线。"},
    {"DATE",
     "用法：DATE\n参数：无\n说明：返回当前周期的日期，取值为年×10000+月×100+日-19000000，如2006年1月1日为1060101。\n"
     "示例：DATE>=1060101表示2006年以后。"},
    {"DAY", "用法：DAY\n参数：无\n说明：返回当前周期的日期，1至31。\n示例：DAY=1表示每月1日。"},
    {"DAYSTOEXPIRED",
     "用法：DAYSTOEXPIRED('X')\n参数：X为品种代码，须用单引号括起；''表示当前品种\n"
     "说明：返回今天到该期货合约最后交易日的天数，包含最后交易日；债券返回剩余天数；找不到品种时返回0。\n"
     "示例：DAYSTOEXPIRED('')=1表示今天为最后交易日。"},
    {"DEVSQ",
     "用法：DEVSQ(X,N)\n参数：X为数据，N为周期数，N为0时从第一个周期算起\n说明：求X在N周期内与其平均值之差的平方和。" LONG_RING_ADVICE
     "\n示例：DEVSQ(C,20)"},
    {"DMA",
     "用法：DMA(X,A)\n参数：X为数据，A为平滑因子，须大于0且不大于1\n"
     "说明：Y=A×X+(1-A)×Y'，Y'为上一周期的值；A不在范围内时Y保持不变。\n示例：DMA(C,0.2)"},
    {"EMA",
     "用法：EMA(X,N)\n参数：X为数据，N为周期数\n说明：Y=(2×X+(N-1)×Y')/(N+1)，Y'为上一周期的值。\n示例：EMA(C,12)"},
    {"EMA2",
     "用法：EMA2(X,N)\n参数：X为数据，N为周期数，N为0时从第一个周期算起\n"
     "说明：求X的N周期加权移动平均，最早的周期权重为1，逐周期加1，与WMA相同。" RING_ADVICE "\n示例：EMA2(C,5)"},
    {"EXP", "用法：EXP(X)\n参数：X为数值\n说明：返回e的X次幂。\n示例：EXP(0)返回1。"},
    {"EXPIREDATE",
     "用法：EXPIREDATE('X')\n参数：X为品种代码，须用单引号括起；''表示当前品种\n"
     "说明：返回该期货合约的最后交易日，取值为年×10000+月×100+日；债券返回到期日；找不到品种时返回0。\n"
     "示例：EXPIREDATE('')"},
    {"FILTER",
     "用法：FILTER(X,N)\n参数：X为条件，N为周期数，四舍五入取整\n"
     "说明：当X不为0时，返回1并将接下来N周期的数值置0；否则返回0。\n示例：FILTER(C>O,3)"},
    {"FLOOR", "用法：FLOOR(X)\n参数：X为数值\n说明：返回不大于X的最大整数。\n示例：FLOOR(-2.8)返回-3。"},
    {"FRACPART",
     "用法：FRACPART(X)\n参数：X为数值\n说明：返回X的小数部分，符号与X相同。\n示例：FRACPART(-2.8)返回-0.8。"},
    {"H", "用法：H\n参数：无\n说明：返回当前周期的最高价，与HIGH相同。\n示例：H=HHV(H,20)表示创20周期新高。"},
    {"HHV",
     "用法：HHV(X,N)\n参数：X为数据，" WINDOW_ARG "\n说明：求N周期内X的最高值。" RING_ADVICE
     "\n示例：HHV(H,20)求20周期内的最高价。"},
    {"HIGH", "用法：HIGH\n参数：无\n说明：返回当前周期的最高价，可简写为H。\n示例：HIGH-LOW求振幅。"},
    {"HISEXPDATE",
     "用法：HISEXPDATE\n参数：无\n"
     "说明：返回当前周期日期时正在交易的同月份合约的最后交易日，取值为年×10000+月×100+日；非期货返回0。\n"
     "示例：HISEXPDATE"},
    {"HISEXPDAYS",
     "用法：HISEXPDAYS\n参数：无\n说明：返回当前周期日期到HISEXPDATE所得最后交易日的天数，包含两端。\n"
     "示例：HISEXPDAYS<=5表示距最后交易日不足5天。"},
    {"HOUR", "用法：HOUR\n参数：无\n说明：返回当前周期的小时数，0至23。\n示例：HOUR>=13表示13点以后。"},
    {"IF",
     "用法：IF(X,A,B)\n参数：X为条件，A、B为数值\n说明：X不为0时返回A，否则返回B；只计算被选中的参数。与IFELSE相同。\n"
     "示例：IF(C>O,1,-1)收阳时返回1，否则返回-1。"},
    {"IFELSE",
     "用法：IFELSE(X,A,B)\n参数：X为条件，A、B为数值\n说明：X不为0时返回A，否则返回B；只计算被选中的参数。与IF相同。\n"
     "示例：IFELSE(C>O,1,-1)"},
    {"INTPART", "用法：INTPART(X)\n参数：X为数值\n说明：返回X向零取整的整数部分。\n示例：INTPART(-2.8)返回-2。"},
    {"ISCONTRACT",
     "用法：ISCONTRACT('X')\n参数：X为品种代码，须用单引号括起\n"
     "说明：当前品种代码以X开头、其后结束或为数字时返回1，否则返回0；区分大小写。与ISSTOCK相同。\n"
     "示例：ISCONTRACT('cu')在cu1009上返回1。"},
    {"ISDOWN", "用法：ISDOWN\n参数：无\n说明：收盘价低于开盘价时返回1，否则返回0。\n示例：COUNT(ISDOWN,10)"},
    {"ISEQUAL", "用法：ISEQUAL\n参数：无\n说明：收盘价等于开盘价时返回1，否则返回0。\n示例：COUNT(ISEQUAL,10)"},
    {"ISLASTBAR",
     "用法：ISLASTBAR\n参数：无\n说明：当前周期为最后一个周期时返回1，否则返回0。与ISLASTPERIOD相同。\n"
     "示例：DRAWTEXT(ISLASTBAR,C,'最新')"},
    {"ISLASTPERIOD",
     "用法：ISLASTPERIOD\n参数：无\n说明：当前周期为最后一个周期时返回1，否则返回0。与ISLASTBAR相同。\n"
     "示例：IF(ISLASTPERIOD,C,0)"},
    {"ISSTOCK",
     "用法：ISSTOCK('X')\n参数：X为品种代码，须用单引号括起\n"
     "说明：当前品种代码以X开头、其后结束或为数字时返回1，否则返回0；区分大小写。与ISCONTRACT相同。\n"
     "示例：ISSTOCK('600000')"},
    {"ISUP", "用法：ISUP\n参数：无\n说明：收盘价高于开盘价时返回1，否则返回0。\n示例：COUNT(ISUP,10)求10周期内收阳的次数。"},
    {"L", "用法：L\n参数：无\n说明：返回当前周期的最低价，与LOW相同。\n示例：L=LLV(L,20)表示创20周期新低。"},
    {"LLV",
     "用法：LLV(X,N)\n参数：X为数据，" WINDOW_ARG "\n说明：求N周期内X的最低值。" RING_ADVICE
     "\n示例：LLV(L,20)求20周期内的最低价。"},
    {"LN", "用法：LN(X)\n参数：X为数值\n说明：X大于0时返回X的自然对数，否则返回0。\n示例：LN(C)"},
    {"LOG", "用法：LOG(X)\n参数：X为数值\n说明：X大于0时返回X以10为底的对数，否则返回0。\n示例：LOG(100)返回2。"},
    {"LONGCROSS",
     "用法：LONGCROSS(A,B,N)\n参数：A、B为数据，N为周期数，最大511\n"
     "说明：A在此前N-1个周期内都不高于B、N周期前低于B，且当前高于B时返回1，否则返回0。\n"
     "示例：LONGCROSS(MA(C,5),MA(C,10),5)"},
    {"LOW", "用法：LOW\n参数：无\n说明：返回当前周期的最低价，可简写为L。\n示例：(HIGH+LOW)/2"},
    {"MA",
     "用法：MA(X,N)\n参数：X为数据，" WINDOW_ARG "\n说明：求X的N周期简单移动平均，不足N个周期时按已有的周期计算。" RING_ADVICE
     "\n示例：MA(C,5)求5周期收盘价均线。"},
    {"MAX", "用法：MAX(A,B,...)\n参数：2至16个数值\n说明：返回各参数中的最大值。\n示例：MAX(C,O)求收盘价与开盘价中较大者。"},
    {"MIN", "用法：MIN(A,B,...)\n参数：2至16个数值\n说明：返回各参数中的最小值。\n示例：MIN(C,O)求收盘价与开盘价中较小者。"},
    {"MINUTE", "用法：MINUTE\n参数：无\n说明：返回当前周期的分钟数，0至59。\n示例：MINUTE=0表示整点。"},
    {"MOD",
     "用法：MOD(A,B)\n参数：A、B为数值\n说明：返回A除以B的余数，符号与A相同；B为0时返回0。\n"
     "示例：MOD(13,10)返回3，MOD(-13,10)返回-3。"},
    {"MONTH", "用法：MONTH\n参数：无\n说明：返回当前周期的月份，1至12。\n示例：MONTH=12表示12月。"},
    {"NOT", "用法：NOT(X)\n参数：X为条件\n说明：X为0时返回1，否则返回0。\n示例：NOT(C>O)表示未收阳。"},
    {"O", "用法：O\n参数：无\n说明：返回当前周期的开盘价，与OPEN相同。\n示例：C>O表示收阳。"},
    {"OPEN", "用法：OPEN\n参数：无\n说明：返回当前周期的开盘价，可简写为O。\n示例：CLOSE-OPEN"},
    {"POW", "用法：POW(A,B)\n参数：A、B为数值\n说明：返回A的B次幂；A为0且B小于0时返回0。\n示例：POW(2,-1)返回0.5。"},
    {"RANGE",
     "用法：RANGE(A,B,C)\n参数：A、B、C为数值\n说明：A不小于B且不大于C时返回1，否则返回0。\n示例：RANGE(C,10,20)"},
    {"REF",
     "用法：REF(X,N)\n参数：X为数据，N为周期数\n说明：返回N周期前的X；N超过已有周期时返回第一个周期的X；N小于0时返回0。\n"
     "示例：REF(C,1)求前一周期的收盘价。"},
    {"REFX",
     "用法：REFX(X,N)\n参数：X为数据，N为周期数\n说明：返回N周期后的X；超出最后一个周期时返回最后一个周期的X；N小于0时返回0。\n"
     "示例：REFX(C,1)求后一周期的收盘价。"},
    {"REVERSE", "用法：REVERSE(X)\n参数：X为数值\n说明：返回0-X。\n示例：REVERSE(3)返回-3。"},
    {"SAR",
     "用法：SAR(N,S,M)\n参数：N为周期数，S为步长，M为极限值，S、M均为百分数\n说明：求抛物转向值；N小于1时返回0。\n"
     "示例：SAR(10,2,20)表示计算10日抛物转向，步长为2%，极限值为20%。"},
    {"SAR_VEXO",
     "用法：SAR_VEXO(N,S,M)\n参数：N为周期数，S为步长，M为极限值，S、M均为百分数\n"
     "说明：按收盘价判断转向的抛物转向值；N小于1时返回0。\n示例：SAR_VEXO(10,2,20)"},
    {"SETTLE", "用法：SETTLE\n参数：无\n说明：返回当前周期的结算价。\n示例：C-SETTLE求收盘价与结算价之差。"},
    {"SGN", "用法：SGN(X)\n参数：X为数值\n说明：X大于0时返回1，小于0时返回-1，等于0时返回0。\n示例：SGN(C-O)"},
    {"SIN", "用法：SIN(X)\n参数：X为弧度\n说明：返回X的正弦值。\n示例：SIN(0)返回0。"},
    {"SMA",
     "用法：SMA(X,N,M)\n参数：X为数据，N为周期数，M为权重，须大于0且不大于N\n"
     "说明：Y=(M×X+(N-M)×Y')/N，Y'为上一周期的值；N、M不合要求时返回0。\n示例：SMA(C,3,1)"},
    {"SQRT", "用法：SQRT(X)\n参数：X为数值\n说明：X大于0时返回X的平方根，否则返回0。\n示例：SQRT(16)返回4。"},
    {"STD",
     "用法：STD(X,N)\n参数：X为数据，N为周期数，N为0时从第一个周期算起\n说明：求X在N周期内的估算标准差。" LONG_RING_ADVICE
     "\n示例：STD(C,20)"},
    {"STDP",
     "用法：STDP(X,N)\n参数：X为数据，N为周期数，N为0时从第一个周期算起\n说明：求X在N周期内的总体标准差。" LONG_RING_ADVICE
     "\n示例：STDP(C,20)"},
    {"STKTYPE",
     "用法：STKTYPE\n参数：无\n说明：返回当前品种的市场类型：0为国内股票指数、1为国内股票、6为外汇、7为国内期货、5为其它。\n"
     "示例：STKTYPE=7表示国内期货。"},
    {"SUM",
     "用法：SUM(X,N)\n参数：X为数据，" WINDOW_ARG "\n说明：求N周期内X的总和。" RING_ADVICE
     "\n示例：SUM(V,5)求5周期成交量之和。"},
    {"T0TOTIME",
     "用法：T0TOTIME(X)\n参数：X为自0点以来的秒数\n说明：把秒数转换为时×10000+分×100+秒的时间。\n"
     "示例：T0TOTIME(46860)返回130100。"},
    {"TAN", "用法：TAN(X)\n参数：X为弧度\n说明：返回X的正切值。\n示例：TAN(0)返回0。"},
    {"TIME",
     "用法：TIME\n参数：无\n说明：返回当前周期的时间，取值为时×10000+分×100，秒总为0。\n示例：TIME=130100表示13点01分。"},
    {"TIME0",
     "用法：TIME0\n参数：无\n说明：返回当前周期自该日0点以来的秒数，即时×3600+分×60。\n示例：TIME0>=34200表示9点30分以后。"},
    {"TIMETOT0",
     "用法：TIMETOT0(X)\n参数：X为时×10000+分×100+秒的时间\n说明：把时间转换为自0点以来的秒数。\n"
     "示例：TIMETOT0(235959)返回86399。"},
    {"V", "用法：V\n参数：无\n说明：返回当前周期的成交量，与VOL相同。\n示例：V>REF(V,1)表示放量。"},
    {"VALUEWHEN",
     "用法：VALUEWHEN(X,A)\n参数：X为条件，A为数据\n说明：X不为0时返回当时的A，否则返回最近一次X不为0时A的值；X从未成立时返回0。\n"
     "示例：VALUEWHEN(CROSS(C,MA(C,5)),C)求最近一次上穿5周期均线时的收盘价。"},
    {"VAR",
     "用法：VAR(X,N)\n参数：X为数据，N为周期数，N为0时从第一个周期算起\n说明：求X在N周期内的估算样本方差。" LONG_RING_ADVICE
     "\n示例：VAR(C,20)"},
    {"VARP",
     "用法：VARP(X,N)\n参数：X为数据，N为周期数，N为0时从第一个周期算起\n说明：求X在N周期内的总体样本方差。" LONG_RING_ADVICE
     "\n示例：VARP(C,20)"},
    {"VOL", "用法：VOL\n参数：无\n说明：返回当前周期的成交量，可简写为V。\n示例：MA(VOL,5)求5周期成交量均线。"},
    {"WEEKDAY",
     "用法：WEEKDAY\n参数：无\n说明：返回当前周期的星期数，0为星期日，1为星期一，依次至6为星期六。\n示例：WEEKDAY=1表示星期一。"},
    {"WMA",
     "用法：WMA(X,N)\n参数：X为数据，N为周期数，N为0时从第一个周期算起\n"
     "说明：求X的N周期加权移动平均，最早的周期权重为1，逐周期加1，与EMA2相同。" RING_ADVICE "\n示例：WMA(C,5)"},
    {"YEAR", "用法：YEAR\n参数：无\n说明：返回当前周期的年份。\n示例：YEAR=2006"},
    {"ZIG",
     "用法：ZIG(K,N)\n参数：K为价格：0-开盘价；1-最高价；2-最低价；3-收盘价；4-低点采用最低价，高点采用最高价；"
     "N为转向幅度的百分数\n说明：价格变化达到N%时转向，返回连接各转折点的折线在当前周期的值；K不在0至4时按3计算。\n"
     "示例：ZIG(3,10)表示收盘价10%的之字转向。"},
};

}  // namespace

// Searches the table from the top and returns the literal itself, which stays valid for the whole
// run and must not be changed or freed. "ma" finds MA, while "EMA" does not match EMA2, since the
// whole name is compared. The function's first line is not part of the result.
const char *IndexFunctionHelpLines(const char *name) {
  // strcasecmp needs a real string; a null name gets the same answer as an unknown one.
  if (!name) return nullptr;
  for (const HelpLines &h : kHelp)
    if (strcasecmp(h.name, name) == 0) return h.lines;
  return nullptr;
}

// Joins the first line and the help lines into one text, with a newline before each help line. The
// array is taken by reference, so its size is fixed at compile time: at most 1026 bytes of text
// and a terminator. A name without help leaves the first line alone. `firstLine` must not be null,
// as it is measured at once.
void JoinIndexFunctionHelp(const char *name, const char *firstLine, char (&help)[1027]) {
  // The zeros are also the terminator: the copies below write none of their own, and nothing of an
  // earlier text can remain behind a shorter one.
  std::memset(help, 0, sizeof help);
  // Bytes written so far, and so the place of the next copy; it never passes 1026.
  size_t n = 0;
  // Appends all of a piece or nothing. On false neither the buffer nor `n` has changed, which the
  // cutting below depends on.
  auto put = [&](const char *text, size_t length) {
    // One byte is kept for the terminator: with n = 1000, a piece of 26 bytes ends at 1026 and
    // fits, while 27 would reach 1027 and is refused.
    if (n + length >= sizeof help) return false;
    std::memcpy(help + n, text, length);
    n += length;
    return true;
  };
  // With `n` at 0 and the length held to 1026 this cannot fail, so the result is not looked at. A
  // first line that long is cut to 1026 bytes and leaves no room even for a newline, so no help
  // line follows.
  put(firstLine, strnlen(firstLine, sizeof help - 1));
  const char *lines = IndexFunctionHelpLines(name);
  // Line by line, so that what does not fit goes whole.
  while (lines && *lines) {
    // The last line has no newline after it; `end` is then null and the length runs to the end of
    // the text.
    const char *end = std::strchr(lines, '\n');
    const size_t length = end ? static_cast<size_t>(end - lines) : std::strlen(lines);
    // Taken before the newline is put, because the newline may still fit where its line does not.
    const size_t before = n;
    // The line is tried only after its newline went in. With n = 1020 the newline brings it to
    // 1021, and a line of 10 bytes would reach 1031, so it is refused.
    if (!put("\n", 1) || !put(lines, length)) {
      // Takes back a newline that was already written, at 1020 in that example, so the text does
      // not end in an empty line. One byte is enough, as everything behind it is still zero. If
      // the newline itself was refused, this byte was zero already.
      help[before] = 0;
      // Stops at the first line that does not fit, even if a later one is shorter: the help may
      // lack its end but not a line from its middle.
      return;
    }
    // Steps over the newline, or onto the terminator after the last line, which ends the loop.
    lines = end ? end + 1 : lines + length;
  }
}
