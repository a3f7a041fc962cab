// The rights a login grants: per market the instrument classes the user may
// see, and 128 numbered features. Zeroed by each new information client,
// filled after each successful login.
#pragma once

#include <cstdint>

#include "netclient/LoginInfo.h"

extern MarketRight MarketRightsTable[256];
extern uint8_t FeatureRightsMap[16];

// 1 when the first entry of the market's id grants the class (0 to 31).
int HasMarketRight(int marketIndex, int cls);
// 1 when feature n (1 to 128) is granted.
int HasFeatureRight(int n);
void ClearRights();
