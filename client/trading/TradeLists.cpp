#include "trading/TradeLists.h"

// Constructed in this order before the program starts, destroyed in the
// reverse order at its end.
EArray<ContractNameList> ContractNames(64);
EArray<ShortContractName> OrderShortcuts(32);
EArray<ConditionOrder> ConditionOrders(16);
EArray<OptionShortcut> OptionShortcuts(16);
EArray<InvestorPosition_Lite> PositionList(16);
EArray<CVexoInstrumentField> InstrumentFields(64);
EArray<CVexoOrderField> OrderList(16);
EArray<Trade_Lite> TradeList(16);

CContractInfo *ContractTable = nullptr;
int32_t ContractCount = 0;
