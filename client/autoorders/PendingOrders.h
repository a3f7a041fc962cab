// The opening-trigger orders: orders the broker refused because the
// exchange was not open, kept as local records of the order list (status
// 'p', remark "开盘后自动申报", a local number from "Pending" of the
// investor's "Consign.ini") and in "Pending.dat", and sent by themselves
// once trading is possible. Whether the order list holds one is
// tradelists/PositionBook.h's HasPendingOpenOrders. GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "shared/TradeFields.h"
#include "trading/TradeLists.h"

// The next local number (10000001 when none was handed out); the setting
// moves on by one.
uint32_t NextPendingOrderNumber();
// The order list's local orders replaced by those of "Pending.dat".
void LoadPendingOrders();
// "Pending.dat" written from the order list, the local orders dumped to the
// trade log, 2565 posted to the main window.
void SavePendingOrders();
// Sends the local orders of that exchange (any letter case), or all of them
// for null.
void SendPendingOrdersAtOpen(const char *exchangeId);
// Removes the local orders the user cancelled (SubmitStatus '1').
void RemoveLocalPendingOrders();

// A local opening-trigger order of the contract-table entry: remark
// "开盘后自动申报", the number as its reference, status 'p', price type '2'
// for a price, else '1', the local time as its insert time; every other
// byte zero.
CVexoOrderField MakePendingOrder(const CContractInfo &contract, char direction, char offset, char hedge, double price,
                                 int32_t volume, uint32_t number);

// The file's magic and record size.
constexpr char kPendingMagic[] = "VXPO03";
constexpr size_t kPendingRecordSize = sizeof(CVexoOrderField);
// "<user folder><investor>\Pending.dat", empty without a plain investor.
std::string PendingOrdersPath();
// "Pending.dat" alone written from the order list; false when it was not.
bool WritePendingOrdersFile();
// 3005: the local orders of the order list, then the empty record.
void LogPendingOrders();

// A refusal's text up to "Server message:", within its field.
std::string CutServerMessage(const char *text, size_t size);
// Whether a refusal says the exchange is not open yet ("未处于开盘状态",
// "不是交易时间", "交易状态是"): what turns an order into an opening-trigger one.
bool SaysExchangeNotOpen(const std::string &text);
