// The request exports: each takes the request gate, sends its request text
// through the component and leaves the answer to the reply handlers
// (OrderReplies.h, QueryReplies.h, FundsReply.h). Open only after a login.
#pragma once

#include <cstdint>
#include <string>

#include "shared/TradeFields.h"

namespace traxil {

// The text with & < > " ' written as XML entities, for an attribute's value.
std::string EscapeXml(const char *value);

int32_t QueryMaxOrderVolume(const char *contract, char direction);
int32_t QueryTradingAccount(const char *date, int32_t wait);
int32_t QueryOrder(int32_t wait);
int32_t QueryTrade(const char *fromDate, int32_t wait);
int32_t QueryInvestorPosition(int32_t wait);
int32_t QuerySinglePosition(int32_t wait);
int32_t QueryInvestorPositionDetail();
int32_t QueryContract();
int32_t OrderAction(const CVexoOrderField *order);
int32_t ChangePassword(int32_t kind, const char *oldPassword, const char *newPassword);
int32_t OrderInsert(const char *contract, double price, int32_t volume, char direction, char offset, char *replyText,
                    char *errorText);
int32_t IsReady();

}  // namespace traxil
