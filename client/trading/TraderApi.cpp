/*
 * Defines the process-wide table, all slots null, and three cleared flags.
 */
#include "trading/TraderApi.h"

TraderApiTable TraderApi;
uint8_t IsForlinkSystem = 0;
uint8_t IsWxbxgSystem = 0;
uint8_t CloseYesterdayWords = 0;
