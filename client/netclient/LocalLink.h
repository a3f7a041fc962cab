// The local link: UDP datagrams on the loopback interface between the
// terminal and one partner program on the same machine (the peer). The peer
// registers, tells which contracts it wants quotes of, which contract to
// show, and its positions and working orders (drawn on the charts while the
// terminal's own trading panel is not logged in); the terminal sends it the
// quotes of those contracts and the contract the user picked. A receive
// thread owns the socket; the main window starts and stops it and calls the
// send and copy operations on the GUI thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "marketdata/MarketRecords.h"
#include "marketdata/StockKeys.h"
#include "platform/win/WinTypes.h"

// To the main window. wParam 0: positions, orders or the peer changed;
// 1: show the contract of the LinkContract at lParam, a copy from MemAlloc
// that the receiver frees with MemFree; 2: the subscriptions changed.
constexpr UINT WM_TRADE_DATA_CHANGED = 2565;

constexpr uint16_t kDefaultLinkPort = 13159;
constexpr int kMaxLinkSubscriptions = 64;

#pragma pack(push, 1)
// One position or working order of the peer, as it sends them and as the
// charts read them.
struct LinkPosition {
  uint16_t count;        // records of the whole list
  uint16_t index;        // of this record, from 0
  uint8_t peerData[12];  // the peer's own; of an order, bytes 4-11 its reference
  char code[32];
  // Positions: direction '1' or '0', hedge flag, 2 bytes, volume, average
  // price x 1000, two values of the contract. Orders: order number (the list
  // is sorted by it), direction, status, 2 bytes, total volume, traded
  // volume, price x 1000.
  uint8_t detail[20];
};

struct LinkSubscription {
  uint8_t peerData[12];
  char code[32];
};

// The body of "COD|", both ways.
struct LinkContract {
  uint8_t zero[12];
  char code[32];
  char secondCode[8];
  uint8_t firstByte;   // the direction of a price picked on a chart, else 0
  uint8_t secondByte;
  int32_t firstValue;  // the picked price, else 0
  int32_t secondValue;
};

struct LinkQuote {
  char tag[4];  // "QTE|"
  uint8_t one;
  uint8_t three;
  uint8_t zero[2];
  char code[36];  // the trading code
  int32_t preClose;
  int32_t preSettle;
  int32_t open;
  int32_t high;
  int32_t low;
  int32_t last;
  int32_t limitUp;
  int32_t limitDown;
  int32_t average;
  int32_t averageAgain;
  uint32_t volume;
  uint32_t openInterest;
  uint32_t preOpenInterest;
  double amount;
  PRICEVOLUME bid[5];
  PRICEVOLUME ask[5];
  int32_t tail;  // -4096
};
#pragma pack(pop)

static_assert(sizeof(LinkPosition) == 68);
static_assert(offsetof(LinkPosition, code) == 16);
static_assert(offsetof(LinkPosition, detail) == 48);
static_assert(sizeof(LinkSubscription) == 44);
static_assert(sizeof(LinkContract) == 62);
static_assert(offsetof(LinkContract, code) == 12);
static_assert(offsetof(LinkContract, secondCode) == 44);
static_assert(offsetof(LinkContract, firstByte) == 52);
static_assert(offsetof(LinkContract, firstValue) == 54);
static_assert(sizeof(LinkQuote) == 188);
static_assert(offsetof(LinkQuote, code) == 8);
static_assert(offsetof(LinkQuote, preClose) == 44);
static_assert(offsetof(LinkQuote, volume) == 84);
static_assert(offsetof(LinkQuote, amount) == 96);
static_assert(offsetof(LinkQuote, bid) == 104);
static_assert(offsetof(LinkQuote, ask) == 144);
static_assert(offsetof(LinkQuote, tail) == 184);

// The order number of an order record, at its byte 48.
inline uint32_t LinkOrderNumber(const LinkPosition &record) {
  uint32_t number;
  std::memcpy(&number, record.detail, sizeof number);
  return number;
}

// The link lock, made at static start-up and deleted at exit.
void InitLinkLock();
void DeleteLinkLock();

// Stops a running link, then starts the receive thread on the port of
// "Linkport" ("usersetting.ini", [Parameter]). True when the thread was made.
bool StartLinkThread();
// Says "ERR|" to the peer, closes the socket, joins the thread and clears
// the whole link state. Safe without a running link.
void StopLinkThread();

// Each sends nothing (false) while no peer is registered.
bool SendLinkContract(const char *code, const char *secondCode, uint8_t firstByte, uint8_t secondByte,
                      int32_t firstValue, int32_t secondValue);
// Also nothing for an instrument without a trading code.
bool SendLinkQuote(const STKPTR &key, const STKREAL &real);

// The subscription items (room for kMaxLinkSubscriptions) and their number.
void GetLinkSubscriptions(LinkSubscription *destination, int *count);
// The positions and orders whose code equals `code` or, when not empty,
// `secondCode` (without regard to case), in list order up to each capacity.
void GetLinkPositionsAndOrders(const char *code, const char *secondCode, LinkPosition *positions,
                               int positionCapacity, int *positionCount, LinkPosition *orders, int orderCapacity,
                               int *orderCount);
