// The component's answers about orders: the limit and market order replies
// (2001, 2002), the cancel reply (2003), the order query (2103) and the
// order push (2201), each turned into CVexoOrderShortField records.
#pragma once

#include "plugin/ReplyFields.h"

namespace traxil {

// The reference a cancel waits on, for the head of its failure text.
void SetPendingCancel(const char *reference);

void OnInsertNormalPriceOrder(const XmlNode *root);
void OnInsertMarketPriceOrder(const XmlNode *root);
void OnOrderActionCancle(const XmlNode *root);
void OnQueryEntrust(const XmlNode *root);
void OnActiveCallBack(const XmlNode *root);

}  // namespace traxil
