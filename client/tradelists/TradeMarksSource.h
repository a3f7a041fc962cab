// The working orders and positions a chart draws as marks, in the records
// of the local link (LinkPosition, 68 bytes): the trading lists' own once
// the trade login is done, the link peer's before it. The main window
// installs GetContractTradeMarks as the charts' source. GUI thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "marketdata/StockKeys.h"
#include "netclient/LocalLink.h"
#include "shared/TradeFields.h"
#include "trading/TradeRecords.h"

// trunc(price x 1000 + 0.1); 0 for a price whose thousandths do not fit 32
// bits (or that is not a number).
int32_t MarkThousandths(double price);
// The text (at most `width` bytes, stopping at a terminator) read as a
// decimal number, leading blanks and a sign allowed; 0 when it does not fit
// 32 bits.
int32_t ParseOrderRef(const char *text, size_t width);

// Bytes 16-47 the contract; 48 '0' long or '1' short, 49 the date kind; 52
// the volume; 56 the average open price x 1000; 60 the value of one point.
LinkPosition MakePositionMark(const InvestorPosition_Lite &row, double pointValue);
// Bytes 4-11 the exchange; 16-47 the contract; 48 the order reference; 52
// direction, 53 offset; 56 volume, 60 traded volume, 64 limit price x 1000.
LinkPosition MakeOrderMark(const CVexoOrderField &order);

// The link peer's records of the contract (either code), copied only when
// their contract text ends within its 32 bytes; at most each room (a
// negative room counts 0). The rest stays as the caller zeroed it.
void CopyPeerTradeMarks(const char *code, const char *shortCode, LinkPosition *positions, int positionRoom,
                        LinkPosition *orders, int orderRoom);

// The charts' source (charts/TradeMarks.h): before the trade login (the
// trading page 0 or below, or no trading panel) the peer's records; after
// it, when the contract table's entry of the code (or else of the short
// code) is the chart's instrument, its positions in list order and its
// working orders (status neither filled nor cancelled) whose contract is
// either code, up to each room.
void GetContractTradeMarks(const char *code, const char *shortCode, LinkPosition *positions, int positionRoom,
                           LinkPosition *orders, int orderRoom, const STKPTR &instrument);
