// The trading records as the main program keeps them, with the fields the
// main window reads; the bytes between them belong to the trading lists and
// are carried as they stand. Texts are fixed fields, zero-terminated unless
// they fill the field.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// A contract the plug-in reports (the main window's contract list).
struct CVexoInstrumentField {
  char ContractId[32];
  char ExchangeId[8];
  uint8_t reserved1[32];
  double VolumeMultiple;
  uint8_t reserved2[8];
  double PriceTick;
  uint8_t reserved3[40];
};
static_assert(sizeof(CVexoInstrumentField) == 136);
static_assert(offsetof(CVexoInstrumentField, ExchangeId) == 32);
static_assert(offsetof(CVexoInstrumentField, VolumeMultiple) == 72);
static_assert(offsetof(CVexoInstrumentField, PriceTick) == 88);

// An order of the order list.
struct CVexoOrderField {
  uint8_t reserved1[128];
  char OrderRef[32];
  uint8_t reserved2[35];
  char PendingAction;
  char Status;
  uint8_t reserved3[15];
  int32_t TradedVolume;
  uint8_t reserved4[72];
};
static_assert(sizeof(CVexoOrderField) == 288);
static_assert(offsetof(CVexoOrderField, OrderRef) == 128);
static_assert(offsetof(CVexoOrderField, PendingAction) == 195);
static_assert(offsetof(CVexoOrderField, Status) == 196);
static_assert(offsetof(CVexoOrderField, TradedVolume) == 212);

// A trade of today's trade list.
struct Trade_Lite {
  uint8_t reserved1[99];
  char TradeId[32];
  char TradeTime[9];  // "hh:mm:ss"
  uint8_t reserved2[36];
};
static_assert(sizeof(Trade_Lite) == 176);
static_assert(offsetof(Trade_Lite, TradeId) == 99);
static_assert(offsetof(Trade_Lite, TradeTime) == 131);

// A row of the position list: the contract, then two 16-bit sort values.
struct InvestorPosition_Lite {
  char ContractId[32];
  int16_t SortValue1;
  int16_t SortValue2;
  uint8_t reserved1[48];
  uint32_t Key;  // the instrument key (STKPTR) as its four bytes
  uint8_t reserved2[104];
};
static_assert(sizeof(InvestorPosition_Lite) == 192);
static_assert(offsetof(InvestorPosition_Lite, SortValue1) == 32);
static_assert(offsetof(InvestorPosition_Lite, SortValue2) == 34);
static_assert(offsetof(InvestorPosition_Lite, Key) == 84);

// A condition order as it is kept in memory (its first 128 bytes are stored).
struct ConditionOrder {
  char ContractId[32];
  uint8_t reserved[96];
  uint32_t Key;  // the instrument key (STKPTR) as its four bytes
  uint8_t reserved2[4];
};
static_assert(sizeof(ConditionOrder) == 136);
static_assert(offsetof(ConditionOrder, Key) == 128);

// A bank transfer of the transfer list.
struct CVexoTransferDetailField {
  uint8_t reserved1[112];
  char SortText[20];
  uint8_t reserved2[32];
};
static_assert(sizeof(CVexoTransferDetailField) == 164);
static_assert(offsetof(CVexoTransferDetailField, SortText) == 112);

#pragma pack(pop)
