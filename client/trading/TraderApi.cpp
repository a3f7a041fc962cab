#include "trading/TraderApi.h"

TraderApiTable TraderApi;
uint8_t TradeSystemWXBXG = 0;
