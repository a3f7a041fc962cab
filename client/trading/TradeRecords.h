// The trading records the main program keeps: the plug-in's own records
// (shared/TradeFields.h, one definition on both sides), today's trades,
// the positions and the condition orders. Texts are fixed fields,
// zero-terminated unless they fill the field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/win/WinTypes.h"
#include "shared/TradeFields.h"

struct StopOrderPointer;

#pragma pack(push, 1)

// A trade of today's trade list, built from the full trade record.
struct Trade_Lite {
  char ContractId[32];
  char Direction;
  char OffsetFlag;
  char HedgeFlag;
  char OrderRef[32];
  char OrderNumber[32];
  char TradeId[32];
  char TradeTime[9];  // "hh:mm:ss"
  uint8_t reserved1[4];
  double Price;
  int32_t Volume;
  uint8_t reserved2[4];
  double CloseProfit;  // GNNT and WXBXG only
  double Fee;
};
static_assert(sizeof(Trade_Lite) == 176);
static_assert(offsetof(Trade_Lite, OrderRef) == 35);
static_assert(offsetof(Trade_Lite, OrderNumber) == 67);
static_assert(offsetof(Trade_Lite, TradeId) == 99);
static_assert(offsetof(Trade_Lite, TradeTime) == 131);
static_assert(offsetof(Trade_Lite, Price) == 144);
static_assert(offsetof(Trade_Lite, Volume) == 152);
static_assert(offsetof(Trade_Lite, CloseProfit) == 160);
static_assert(offsetof(Trade_Lite, Fee) == 168);

// A condition order as it is kept in memory: its first 128 bytes are the
// record of "DEALLIST.SET" and of the "Dealed.dat" archive (little-endian,
// texts zero-filled, reserved bytes zero), the instrument key follows.
struct ConditionOrder {
  char ContractId[32];
  char Direction;       // '0' buy, '1' sell
  char OffsetFlag;      // '0' open, '1' close, '3' today, '4' yesterday, '6' today first
  char HedgeFlag;
  uint8_t PriceSource;  // 0 last, 1 bid 1, 2 ask 1 (others: last)
  uint8_t TickCount;    // consecutive ticks of a price condition, 1 to 6
  int8_t TriggerKind;   // 0 >=, 1 <=, 2 exchange open, 3 time of day, -1 parked
  uint8_t PriceKind;    // the task runner's price rule: 1, 2, 3, 5, 6
  uint8_t reserved1;
  int32_t Volume;
  int32_t OffsetTicks;  // rules 1 and 3
  int32_t TimeLimit;    // seconds, rules 1 and 3; -1 or 0 none
  uint8_t reserved2[4];
  // Kinds 0 and 1: the price level; kind 3: a CTime32 in the first 4 bytes
  // (hour, minute and second used), the other 4 zero.
  double Trigger;
  double OrderPrice;  // rule 2
  double StopPrice;   // the stops of the position an opening order creates
  double ProfitPrice;
  double TrailDistance;
  uint32_t ExpiryDate;  // 0 until fired or deleted; else its trade date only
  uint8_t reserved3[4];
  uint8_t Reorder;  // re-enter the rest after a time-limit cancel
  uint8_t Flags;    // bit 0 paused; bit 1 fired by hand (archive only)
  uint8_t reserved4[6];
  SYSTEMTIME CreatedTime;  // of the creation or last change; archive: of the firing
  uint32_t Key;  // the instrument key (STKPTR) as its four bytes
  uint8_t reserved5[4];
};
static_assert(sizeof(ConditionOrder) == 136);
static_assert(offsetof(ConditionOrder, Direction) == 32);
static_assert(offsetof(ConditionOrder, TriggerKind) == 37);
static_assert(offsetof(ConditionOrder, Volume) == 40);
static_assert(offsetof(ConditionOrder, TimeLimit) == 48);
static_assert(offsetof(ConditionOrder, Trigger) == 56);
static_assert(offsetof(ConditionOrder, TrailDistance) == 88);
static_assert(offsetof(ConditionOrder, ExpiryDate) == 96);
static_assert(offsetof(ConditionOrder, Reorder) == 104);
static_assert(offsetof(ConditionOrder, Flags) == 105);
static_assert(offsetof(ConditionOrder, CreatedTime) == 112);
static_assert(offsetof(ConditionOrder, Key) == 128);

// An order shortcut of the investor's [ShortCut]: the code typed (at most 7
// characters) and the contract it stands for.
struct ShortContractName {
  char ShortCode[8];
  char ContractId[32];
};
static_assert(sizeof(ShortContractName) == 40);
static_assert(offsetof(ShortContractName, ContractId) == 8);

// An option shortcut, also the record of "OptionShortcut.dat" (written with
// zero padding).
struct OptionShortcut {
  uint8_t Number;
  char Choice;  // a digit character
  uint8_t padding[2];
  int32_t Amount;
};
static_assert(sizeof(OptionShortcut) == 8);
static_assert(offsetof(OptionShortcut, Amount) == 4);

#pragma pack(pop)

// A row of the process-wide position list. It holds a pointer, so it is a
// record of native width, kept only in memory and copied field by field.
struct InvestorPosition_Lite {
  char ContractId[32];  // byte 31 always 0
  char Direction;       // '2' long, '3' short
  char HedgeFlag;
  char DateKind;  // 0 undivided, 1 the earlier days' part, 2 today's part
  char reserved1;
  int32_t Volume;
  int32_t FrozenVolume;  // frozen by closing orders
  int32_t PassVolume;    // the quote monitor's
  double OpenAvgPrice;
  double HoldAvgPrice;
  double OlderOpenAvgPrice;
  double OlderHoldAvgPrice;
  StopOrderPointer *Stops;  // null while the row has no stop settings
  uint32_t Key;             // the instrument key (STKPTR) as its four bytes
  double Margin;            // kept by the position list
  uint8_t UpdatedMark;
  char ExtraText[32];
  char ExtraText2[39];
  double RefFactor;
  int32_t TodayVolume;
  double TodayPrice;

  // Plain: InvestorPosition_Lite{} is all zeros.
  InvestorPosition_Lite() = default;
  // The row of a position record; the key is looked up by contract.
  explicit InvestorPosition_Lite(const CVexoPositionField &from);

  // The sort words of the position list: direction with hedge, and the
  // date kind with the byte after it, as little-endian 16-bit values.
  int16_t SortWord1() const { return Word(&Direction); }
  int16_t SortWord2() const { return Word(&DateKind); }

 private:
  static int16_t Word(const char *at) {
    int16_t w;
    std::memcpy(&w, at, sizeof w);
    return w;
  }
};
static_assert(offsetof(InvestorPosition_Lite, Direction) == 32);
static_assert(offsetof(InvestorPosition_Lite, DateKind) == 34);
static_assert(offsetof(InvestorPosition_Lite, Volume) == 36);
