// The small helpers the trading Parts share: the investor's files, the
// contract-table lookup, the lightweight trade record, the contract's key
// and display name, the words for offset and hedge flags and the trimming of
// price texts. GUI thread only.
#pragma once

#include <string>

#include "trading/TradeLists.h"

// "<user folder><investor>\<name>" for the investor the plug-in reports;
// empty without one, or when the id is no plain folder name.
std::string InvestorFile(const char *name);

// The first entry whose contract id equals the text without regard to case.
CContractInfo *FindContractInfo(const char *contractId);

// 1 when the bound plug-in says the exchange closes today's positions by an
// offset of their own; 0 also without a plug-in.
int NeedsCloseToday(const char *exchangeId);
// The same for the contract's exchange; 0 for a contract not in the table.
int ContractNeedsCloseToday(const char *contractId);

Trade_Lite *MakeTradeLite(Trade_Lite *to, const CVexoTradeField &from);

// Code and variety ("a  豆一", "IF 沪深300") into 32 bytes; "其它" for an id of
// more than 12 characters. With [Parameter] "SelectContractTwice" of
// "..\cfg\usersetting.ini" only the leading letters of the code and the
// name's part before a blank or digit.
void FormatContractVarietyName(const CContractInfo &contract, char out[32]);
// The key of the per-contract settings: the id, or with "SelectContractTwice"
// its leading letters (an id longer than 6 characters is kept whole). One
// static buffer, overwritten by the next call.
const char *ContractSettingKey(const CContractInfo &contract);

// Is "套利" a hedge choice beside "投机" and "保值" for the key: only for the
// stock index and bond futures ("IF", "TF", without case), and not while
// only speculation is traded.
bool OffersArbitrageHedge(const char *key, bool onlySpeculation);

const char *HedgeFlagName(char hedgeFlag);
const char *HedgeFlagShortName(char hedgeFlag);
const char *OffsetFlagName(char offsetFlag);

// "12.500" to "12.5", "12.000" to "12", "-0.00" to "0", "7.0" to "7.".
void TrimPriceText(char *text);
