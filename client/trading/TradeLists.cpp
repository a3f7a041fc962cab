#include "trading/TradeLists.h"

EArray<CVexoInstrumentField> InstrumentFields(64);
EArray<InvestorPosition_Lite> PositionList(16);
EArray<ConditionOrder> ConditionOrders(16);
