// The trading contract table: one CContractInfo per contract of the
// plug-in's list that a futures market knows, with the investor's order
// defaults and automatic stop settings from "Consign.ini" and the
// contract's instrument key. Instrument keys hold indices into a market's
// name table, so the table is rebuilt, and the positions' and condition
// orders' keys looked up again, when a futures market's name table comes
// again. GUI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/EArray.h"

class TComboBox;

#pragma pack(push, 1)

// The same record is written as it stands to the investor's temporary
// contract file: its layout is fixed and its padding is zero.
struct CContractInfo {
  char ContractId[32];  // byte 31 always 0
  char ExchangeId[8];   // byte 7 always 0
  double VolumeMultiple;
  int32_t DefaultVolume;
  int32_t DefaultCloseVolume;
  int32_t DefaultHedge;
  uint8_t padding1[4];
  double PriceTick;
  // The automatic stops after a buy and after a sell: a switch (non-zero
  // on) and two numbers the automated orders interpret; the third number is
  // 0 while its switch is off.
  uint32_t BuyStopSwitch;
  uint32_t SellStopSwitch;
  uint32_t BuyStopSecond;
  uint32_t SellStopSecond;
  uint32_t BuyStopThird;
  uint32_t SellStopThird;
  uint32_t Key;  // the instrument key (STKPTR) as its four bytes
  uint8_t padding2[4];
};
static_assert(sizeof(CContractInfo) == 104);
static_assert(offsetof(CContractInfo, ExchangeId) == 32);
static_assert(offsetof(CContractInfo, VolumeMultiple) == 40);
static_assert(offsetof(CContractInfo, DefaultVolume) == 48);
static_assert(offsetof(CContractInfo, DefaultCloseVolume) == 52);
static_assert(offsetof(CContractInfo, DefaultHedge) == 56);
static_assert(offsetof(CContractInfo, PriceTick) == 64);
static_assert(offsetof(CContractInfo, BuyStopSwitch) == 72);
static_assert(offsetof(CContractInfo, SellStopSwitch) == 76);
static_assert(offsetof(CContractInfo, BuyStopSecond) == 80);
static_assert(offsetof(CContractInfo, SellStopSecond) == 84);
static_assert(offsetof(CContractInfo, BuyStopThird) == 88);
static_assert(offsetof(CContractInfo, SellStopThird) == 92);
static_assert(offsetof(CContractInfo, Key) == 96);

// One variety of the table: its name and the indices of its first and last
// contract (the table is sorted, so a variety's contracts are together).
struct ContractNameList {
  char Name[32];
  int32_t First;
  int32_t Last;
};
static_assert(sizeof(ContractNameList) == 40);

#pragma pack(pop)

// The table (a block of the fenced heap, null when empty) and its count.
extern CContractInfo *ContractTable;
extern int32_t ContractCount;
extern EArray<ContractNameList> ContractNames;

// What the rebuild needs of the trading session and the automated orders.
// An empty setting key or variety name falls back to the contract id and to
// its leading letters; an empty step is skipped.
struct ContractTableHooks {
  std::function<std::string(const CContractInfo &)> settingKey;
  std::function<std::string(const CContractInfo &)> varietyName;
  std::function<void()> logAutoStopSettings;
  std::function<void()> loadOrderShortcuts;
};
extern ContractTableHooks ContractHooks;

// Rebuilds the table after the market's name table came again; nothing
// without an investor or for a market that is not a futures market. The
// boxes (either may be null) are refilled with the table's contract ids.
void LoadConsignDefaults(uint8_t marketIndex, TComboBox *dealBox, TComboBox *fastBox);

// "%u,%u,%u" into the three numbers; the ones missing stay 0. A number too
// large for 32 bits counts as the largest.
void ParseStopSetting(const char *text, uint32_t numbers[3]);
