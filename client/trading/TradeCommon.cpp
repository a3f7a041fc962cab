/*
 * Shared helpers of the trading code: investor file paths, contract lookups, conversion of trader
 * records into the client's compact ones, and display texts. The conversions cut texts to their
 * target fields, and a position also gets its instrument key by searching the futures markets.
 * Wording depends on global system flags and on settings queried at each call. Trader functions
 * are reached through pointers in TraderApi, which are tested before use.
 */
#include "trading/TradeCommon.h"

#include <cstring>
#include <strings.h>

#include "foundation/ConfigureMgr.h"
#include "foundation/FileUtil.h"
#include "foundation/UserPath.h"
#include "marketdata/ContractLookup.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "platform/win/WinProfile.h"
#include "shared/TradeFields.h"
#include "trading/TraderApi.h"

namespace {

bool SelectContractTwice() {
  return GetPrivateProfileIntA("Parameter", "SelectContractTwice", 0, "..\\cfg\\usersetting.ini") != 0;
}

bool ShowDingjinCangdan() { return ConfigureMgr::Instance()->ReadInt(7, "Trade", "ShowDingjinCangdan", 0) != 0; }

// A text of a fixed field into another, cut to end inside both.
template <size_t To>
void CopyText(char (&to)[To], const char *from, size_t fromWidth) {
  // Leaves room for the terminator in either case: a source 8 wide into a field of 5 gives at most
  // 4 characters, a source 4 wide into a field of 8 also at most 4.
  const size_t n = strnlen(from, fromWidth < To ? fromWidth : To - 1);
  std::memcpy(to, from, n);
  to[n] = '\0';
}

// The leading characters greater than '9': a code's letters, stopping at a
// digit and at the first byte of a double-byte character.
size_t LeadingLetters(const char *text, size_t limit) {
  // "IF2406" gives 2; a code that starts with a digit gives 0.
  size_t n = 0;
  while (n < limit && text[n] && static_cast<unsigned char>(text[n]) < 0x80 && text[n] > '9') ++n;
  return n;
}

}  // namespace

// Returns an empty string when the investor function is absent, or the name is empty or not a
// plain file name; callers must test for that. The name becomes a folder under UserPath, hence the
// plain-name check.
std::string InvestorFile(const char *name) {
  if (!TraderApi.GetInvestor) return {};
  char investor[17] = {};
  TraderApi.GetInvestor(nullptr, investor, nullptr);
  investor[16] = '\0';
  if (!investor[0] || !IsPlainFileName(investor)) return {};
  return std::string(UserPath) + investor + "\\" + name;
}

bool OffersArbitrageHedge(const char *key, bool onlySpeculation) {
  return !onlySpeculation && key && (strcasecmp(key, "IF") == 0 || strcasecmp(key, "TF") == 0);
}

// Returns a pointer into ContractTable itself, so it is good only as long as the table stays in
// place. The scan ignores case and takes the first match.
CContractInfo *FindContractInfo(const char *contractId) {
  if (!contractId || !ContractTable) return nullptr;
  for (int32_t i = 0; i < ContractCount; ++i)
    if (strncasecmp(ContractTable[i].ContractId, contractId, sizeof ContractTable[i].ContractId) == 0)
      return &ContractTable[i];
  return nullptr;
}

int NeedsCloseToday(const char *exchangeId) {
  if (!TraderApi.ProcessCloseToday) return 0;
  return TraderApi.ProcessCloseToday(exchangeId) != 0 ? 1 : 0;
}

// An unknown contract gives 0, the same answer as an exchange that does not need it.
int ContractNeedsCloseToday(const char *contractId) {
  const CContractInfo *contract = FindContractInfo(contractId);
  return contract ? NeedsCloseToday(contract->ExchangeId) : 0;
}

Trade_Lite *MakeTradeLite(Trade_Lite *to, const CVexoTradeField &from) {
  CopyText(to->ContractId, from.ContractID, sizeof from.ContractID);
  to->Direction = from.Direction;
  to->OffsetFlag = from.OffsetFlag;
  to->HedgeFlag = from.HedgeFlag;
  CopyText(to->OrderRef, from.OrderRef, sizeof from.OrderRef);
  CopyText(to->OrderNumber, from.OrderNumber, sizeof from.OrderNumber);
  CopyText(to->TradeId, from.TradeID, sizeof from.TradeID);
  CopyText(to->TradeTime, from.TradeTime, sizeof from.TradeTime);
  to->Price = from.TradePrice;
  to->Volume = from.Volume;
  return to;
}

// Clears the whole record first, so fields the source does not supply start at zero. The older
// averages begin equal to the current ones.
InvestorPosition_Lite::InvestorPosition_Lite(const CVexoPositionField &from) {
  *this = InvestorPosition_Lite{};
  std::memcpy(ContractId, from.ContractID, sizeof ContractId);
  ContractId[sizeof ContractId - 1] = '\0';
  Direction = from.PosDirection;
  HedgeFlag = from.HedgeFlag;
  Volume = from.Volume;
  OpenAvgPrice = OlderOpenAvgPrice = from.OpenAvgPrice;
  HoldAvgPrice = OlderHoldAvgPrice = from.HoldAvgPrice;
  CopyText(ExtraText, from.ExtraText, sizeof from.ExtraText);
  CopyText(ExtraText2, from.ExtraText2, sizeof from.ExtraText2);
  RefFactor = from.RefPrice;
  TodayVolume = from.ExtraInt;
  TodayPrice = from.ExtraAmount;
  // This value stays when no market knows the code; otherwise the first market in index order that
  // has it decides the key.
  Key = 0xFFFFFFFFu;  // market 255, class 255, instrument 0xFFFF: none
  for (int n = 0; n < GetFuturesMarketCount(); ++n) {
    if (const STKINFO *found = FindContractByTradeCode(ContractId, GetFuturesMarketIndex(n))) {
      Key = static_cast<uint32_t>(STKPTR(found));
      break;
    }
  }
}

// Writes code, space and instrument name into out, or the code alone when the instrument is not
// found. With SelectContractTwice on, the code shrinks to its letters and the name stops at its
// first space or digit, so a name loses its month part.
void FormatContractVarietyName(const CContractInfo &contract, char out[32]) {
  std::memset(out, 0, 32);
  const size_t idLength = strnlen(contract.ContractId, sizeof contract.ContractId);
  if (idLength > 12) {
    std::strcpy(out, "其它");
    return;
  }
  const bool twice = SelectContractTwice();
  const size_t copied = twice ? LeadingLetters(contract.ContractId, idLength) : idLength;
  std::memcpy(out, contract.ContractId, copied);
  const STKINFO *instrument = GetStockInfo(STKPTR(contract.Key));
  if (!instrument) return;
  std::string text(out, copied);
  // A one-character code gets a second space, so its name starts in the same column as after a
  // two-character code.
  if (copied == 1) text += ' ';
  text += ' ';
  const size_t nameLength = strnlen(instrument->name, sizeof instrument->name);
  size_t take = nameLength;
  if (twice) {
    take = 0;
    while (take < nameLength && instrument->name[take] != ' ' &&
           !(instrument->name[take] >= '0' && instrument->name[take] <= '9'))
      ++take;
  }
  text.append(instrument->name, take);
  // Keeps the last of the 32 bytes zero from the memset above, which terminates the text.
  if (text.size() > 31) text.resize(31);
  std::memcpy(out, text.data(), text.size());
}

// The result lives in one static buffer that the next call overwrites, so copy it before calling
// again. With SelectContractTwice on, "IF2406" becomes "IF"; codes longer than 6 characters stay
// whole.
const char *ContractSettingKey(const CContractInfo &contract) {
  static char key[33];
  std::memset(key, 0, sizeof key);
  const size_t length = strnlen(contract.ContractId, sizeof contract.ContractId);
  const size_t n = length <= 6 && SelectContractTwice() ? LeadingLetters(contract.ContractId, length) : length;
  std::memcpy(key, contract.ContractId, n);
  return key;
}

// Any flag other than arbitrage or hedge gets the speculation wording. IsWxbxgSystem is tested
// before the ShowDingjinCangdan setting.
const char *HedgeFlagName(char hedgeFlag) {
  if (hedgeFlag == trader::kArbitrage) return IsWxbxgSystem || ShowDingjinCangdan() ? "仓单" : "套利";
  if (hedgeFlag == trader::kHedge) return "保值";
  if (IsWxbxgSystem) return "订金";
  return ShowDingjinCangdan() ? "定金" : "投机";
}

// Same choices as HedgeFlagName, but the one-character names lead with two spaces to fill the
// width of a second character.
const char *HedgeFlagShortName(char hedgeFlag) {
  if (hedgeFlag == trader::kArbitrage) return IsWxbxgSystem || ShowDingjinCangdan() ? "仓单" : "  套";
  if (hedgeFlag == trader::kHedge) return "  保";
  if (IsWxbxgSystem) return "订金";
  return ShowDingjinCangdan() ? "定金" : "投机";
}

const char *OffsetFlagName(char offsetFlag) {
  switch (offsetFlag) {
    case trader::kClose:
      // CloseYesterdayWords is tested first, so it overrides the IsWxbxgSystem wording for a plain
      // close.
      if (CloseYesterdayWords) return IsForlinkSystem ? "平昨" : "转昨";
      return IsWxbxgSystem ? "平仓" : "转让";
    case trader::kCloseToday: return IsForlinkSystem || IsWxbxgSystem ? "平今" : "转今";
    case trader::kCloseYesterday: return IsForlinkSystem ? "平昨" : "转昨";
    case trader::kCloseTodayFirst: return "转今优先";
    // Any flag not listed above reads as an opening.
    default: return IsForlinkSystem || IsWxbxgSystem ? "开仓" : "订立";
  }
}

// Shortens the text in place: "3500.000" becomes "3500" and "12.50" becomes "12.5".
void TrimPriceText(char *text) {
  if (!text) return;
  size_t n = std::strlen(text);
  size_t cut = 0;
  if (n >= 5 && std::strcmp(text + n - 4, ".000") == 0) cut = 4;
  else if (n >= 4 && std::strcmp(text + n - 3, ".00") == 0) cut = 3;
  if (cut) {
    text[n - cut] = '\0';
    // "-0.00" would otherwise end up as "-0".
    if (std::strcmp(text, "-0") == 0) std::strcpy(text, "0");
    return;
  }
  // Without a decimal point the zeros are significant: "100" must not become "1".
  if (!std::strchr(text, '.')) return;
  while (n > 0 && text[n - 1] == '0') text[--n] = '\0';
}
