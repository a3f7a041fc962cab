// The component's answers about trades (2202 push, 2106), positions (2107
// detail, 2110 summary), contracts (2100 list, 2102 one contract), the
// openable volume (2102) and the password (1003), with the contract list,
// the contract table of point values and the position-detail table.
#pragma once

#include <string>
#include <vector>

#include "plugin/ReplyFields.h"

namespace traxil {

void OnTradedCallback(const XmlNode *root);
void OnQueryTraded(const XmlNode *root);
void OnQueryBook(const XmlNode *root);
void OnQueryCountedBook(const XmlNode *root);
void OnQueryArietyList(const XmlNode *root);
void OnQuerySingleVariety(const XmlNode *root);
void OnQueryMaxOrderVol(const XmlNode *root);
void OnChangePassword(const XmlNode *root);

// ".\<investor>Pos.txt" made anew with its header (skipped when it cannot
// be opened).
void WriteDetailHeader();
// The contract list as the last 2100 left it, the answered counter set to 0.
std::vector<std::string> BeginVarietyCount();
void CountVarietyAnswered();
// Every variety of the list answered.
bool VarietiesAnswered();
// The unload: the contract table goes.
void ClearContractTable();

}  // namespace traxil
