// The opening-trigger orders: orders the broker refused because the
// exchange was not open, kept as local records of the order list (status
// 'p', remark "开盘后自动申报", a local number from "Pending" of the
// investor's "Consign.ini") and in "Pending.dat", and sent by themselves
// once trading is possible. Whether the order list holds one is
// tradelists/PositionBook.h's HasPendingOpenOrders. GUI thread only.
#pragma once

#include <cstdint>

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
