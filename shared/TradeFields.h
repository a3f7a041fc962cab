// The records that cross between the terminal and its trading plug-in, as
// the plug-in writes them into its 576-byte blocks: packed, little-endian,
// texts zero-terminated inside their fields. Bytes no field names are zero.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// The full order record (288 bytes); the host's order list keeps this form.
struct CVexoOrderField {
  // The five texts from here to Remark have the same widths in the short order record, so both
  // forms agree on offsets 0 to 127 and part only at OrderRef.
  char ExchangeID[8];
  char ContractID[32];
  char AuxCode[8];
  char AuxText[16];
  char Remark[64];
  // Takes 32 bytes here and 13 in the short form, so Direction lies at 128 + 32 = 160 here but at
  // 128 + 13 = 141 there. Code that takes one form for the other goes wrong from this field on.
  char OrderRef[32];
  char Direction;
  char OffsetFlag;
  char HedgeFlag;
  // Starts at the odd offset 163, directly behind three single characters; what follows keeps its
  // place only because the record is packed.
  char OrderNumber[32];
  char SubmitStatus;
  char OrderStatus;
  char PriceKind;
  // Fills bytes 198 and 199, so that LimitPrice starts at 200, a multiple of 8.
  uint8_t reserved1[2];
  // From here to AuxCount2 lie one double and five 32-bit counts, 8 + 5 * 4 = 28 bytes without a
  // gap. WidenOrder copies them in one piece, so a field added, moved or resized here needs the
  // same change in CVexoOrderShortField.
  double LimitPrice;
  int32_t Volume;
  int32_t VolumeTraded;
  int32_t TradeVolume;
  int32_t AuxCount1;  // the host's local stamp
  int32_t AuxCount2;
  // Nine bytes hold eight characters and the terminator, enough for a time such as 09:31:02.
  char InsertTime[9];
  char CancelTime[9];
  char TradeID[32];
  char AuxTag[10];
};
// The size and offsets are fixed at compile time because the two sides exchange raw bytes: a
// changed width or order stops the build instead of shifting what the other side reads.
static_assert(sizeof(CVexoOrderField) == 288);
static_assert(offsetof(CVexoOrderField, ContractID) == 8);
static_assert(offsetof(CVexoOrderField, AuxCode) == 40);
static_assert(offsetof(CVexoOrderField, AuxText) == 48);
static_assert(offsetof(CVexoOrderField, Remark) == 64);
static_assert(offsetof(CVexoOrderField, OrderRef) == 128);
static_assert(offsetof(CVexoOrderField, Direction) == 160);
static_assert(offsetof(CVexoOrderField, OffsetFlag) == 161);
static_assert(offsetof(CVexoOrderField, HedgeFlag) == 162);
static_assert(offsetof(CVexoOrderField, OrderNumber) == 163);
static_assert(offsetof(CVexoOrderField, SubmitStatus) == 195);
static_assert(offsetof(CVexoOrderField, OrderStatus) == 196);
static_assert(offsetof(CVexoOrderField, PriceKind) == 197);
static_assert(offsetof(CVexoOrderField, LimitPrice) == 200);
static_assert(offsetof(CVexoOrderField, Volume) == 208);
static_assert(offsetof(CVexoOrderField, VolumeTraded) == 212);
static_assert(offsetof(CVexoOrderField, TradeVolume) == 216);
static_assert(offsetof(CVexoOrderField, AuxCount1) == 220);
static_assert(offsetof(CVexoOrderField, AuxCount2) == 224);
static_assert(offsetof(CVexoOrderField, InsertTime) == 228);
static_assert(offsetof(CVexoOrderField, CancelTime) == 237);
static_assert(offsetof(CVexoOrderField, TradeID) == 246);
static_assert(offsetof(CVexoOrderField, AuxTag) == 278);

// The short order record (240 bytes) of every system but FORLINK and WXBXG.
struct CVexoOrderShortField {
  char ExchangeID[8];
  char ContractID[32];
  char AuxCode[8];
  char AuxText[16];
  char Remark[64];
  // Room for 12 characters and the terminator. CVexoCancelErrorField gives its reference the same
  // 13 bytes.
  char OrderRef[13];
  char Direction;
  char OffsetFlag;
  char HedgeFlag;
  // Holds 20 characters and the terminator, from 144 to 164; the full record has 32 bytes for it.
  char OrderNumber[21];
  char SubmitStatus;
  char OrderStatus;
  // The last single byte before the price. The fields from OrderRef on add up to 13 + 3 + 21 + 3 =
  // 40 bytes, so LimitPrice falls on 168 without reserved bytes.
  char PriceKind;
  // Begins the 28 bytes, 168 to 195, that WidenOrder moves to offset 200 of the full record; order
  // and widths must stay those of CVexoOrderField.
  double LimitPrice;
  int32_t Volume;
  int32_t VolumeTraded;
  int32_t TradeVolume;
  int32_t AuxCount1;
  int32_t AuxCount2;
  char InsertTime[9];
  char CancelTime[9];
  char TradeID[21];
  // Ends the record at 235 + 5 = 240. The full form gives this text 10 bytes, so a widened tag
  // leaves the rest zero.
  char AuxTag[5];
};
static_assert(sizeof(CVexoOrderShortField) == 240);
static_assert(offsetof(CVexoOrderShortField, ContractID) == 8);
static_assert(offsetof(CVexoOrderShortField, AuxCode) == 40);
static_assert(offsetof(CVexoOrderShortField, AuxText) == 48);
static_assert(offsetof(CVexoOrderShortField, Remark) == 64);
static_assert(offsetof(CVexoOrderShortField, OrderRef) == 128);
static_assert(offsetof(CVexoOrderShortField, Direction) == 141);
static_assert(offsetof(CVexoOrderShortField, OffsetFlag) == 142);
static_assert(offsetof(CVexoOrderShortField, HedgeFlag) == 143);
static_assert(offsetof(CVexoOrderShortField, OrderNumber) == 144);
static_assert(offsetof(CVexoOrderShortField, SubmitStatus) == 165);
static_assert(offsetof(CVexoOrderShortField, OrderStatus) == 166);
static_assert(offsetof(CVexoOrderShortField, PriceKind) == 167);
static_assert(offsetof(CVexoOrderShortField, LimitPrice) == 168);
static_assert(offsetof(CVexoOrderShortField, Volume) == 176);
static_assert(offsetof(CVexoOrderShortField, VolumeTraded) == 180);
static_assert(offsetof(CVexoOrderShortField, TradeVolume) == 184);
static_assert(offsetof(CVexoOrderShortField, AuxCount1) == 188);
static_assert(offsetof(CVexoOrderShortField, AuxCount2) == 192);
static_assert(offsetof(CVexoOrderShortField, InsertTime) == 196);
static_assert(offsetof(CVexoOrderShortField, CancelTime) == 205);
static_assert(offsetof(CVexoOrderShortField, TradeID) == 214);
static_assert(offsetof(CVexoOrderShortField, AuxTag) == 235);

// The full trade record (176 bytes).
struct CVexoTradeField {
  char ContractID[32];
  char OrderRef[32];
  char TradeID[32];
  char Direction;
  char OrderNumber[32];
  char OffsetFlag;
  char HedgeFlag;
  // The flags end at 130; these five bytes, 131 to 135, bring TradePrice to 136.
  uint8_t reserved1[5];
  double TradePrice;
  int32_t Volume;
  char TradeTime[9];
  // TradeTime ends at 148 + 9 = 157, so three bytes are needed to start CloseProfit at 160.
  uint8_t reserved2[3];
  // This and TradeFee stay zero in a record widened from the plain 120-byte form, so a zero here
  // can also mean that no value was sent.
  double CloseProfit;
  double TradeFee;
};
static_assert(sizeof(CVexoTradeField) == 176);
static_assert(offsetof(CVexoTradeField, OrderRef) == 32);
static_assert(offsetof(CVexoTradeField, TradeID) == 64);
static_assert(offsetof(CVexoTradeField, Direction) == 96);
static_assert(offsetof(CVexoTradeField, OrderNumber) == 97);
static_assert(offsetof(CVexoTradeField, OffsetFlag) == 129);
static_assert(offsetof(CVexoTradeField, HedgeFlag) == 130);
static_assert(offsetof(CVexoTradeField, TradePrice) == 136);
static_assert(offsetof(CVexoTradeField, Volume) == 144);
static_assert(offsetof(CVexoTradeField, TradeTime) == 148);
static_assert(offsetof(CVexoTradeField, CloseProfit) == 160);
static_assert(offsetof(CVexoTradeField, TradeFee) == 168);

// The short trade record (120 bytes); a GNNT plug-in appends the two
// doubles of CVexoTradeShortGnntField.
struct CVexoTradeShortField {
  char ContractID[32];
  char OrderRef[13];
  char TradeID[21];
  char Direction;
  char OrderNumber[21];
  char OffsetFlag;
  char HedgeFlag;
  // Bytes 90 to 95, which put TradePrice at 96.
  uint8_t reserved1[6];
  double TradePrice;
  int32_t Volume;
  char TradeTime[9];
  // Bytes 117 to 119. They round the record up to 120, which is also where the GNNT form's first
  // extra double begins.
  uint8_t reserved2[3];
};
static_assert(sizeof(CVexoTradeShortField) == 120);
static_assert(offsetof(CVexoTradeShortField, OrderRef) == 32);
static_assert(offsetof(CVexoTradeShortField, TradeID) == 45);
static_assert(offsetof(CVexoTradeShortField, Direction) == 66);
static_assert(offsetof(CVexoTradeShortField, OrderNumber) == 67);
static_assert(offsetof(CVexoTradeShortField, OffsetFlag) == 88);
static_assert(offsetof(CVexoTradeShortField, HedgeFlag) == 89);
static_assert(offsetof(CVexoTradeShortField, TradePrice) == 96);
static_assert(offsetof(CVexoTradeShortField, Volume) == 104);
static_assert(offsetof(CVexoTradeShortField, TradeTime) == 108);

// The short trade with two doubles behind it, 120 + 8 + 8 = 136 bytes. A block does not say which
// of the two forms it holds, so the reader has to know that from elsewhere, as the gnnt argument
// of WidenTrade shows.
struct CVexoTradeShortGnntField {
  // Must stay the first member: WidenTrade is given a reference to this part and reaches the two
  // doubles by treating the same address as the whole record.
  CVexoTradeShortField Trade;
  double CloseProfit;
  double TradeFee;
};
static_assert(sizeof(CVexoTradeShortGnntField) == 136);
static_assert(offsetof(CVexoTradeShortGnntField, CloseProfit) == 120);
static_assert(offsetof(CVexoTradeShortGnntField, TradeFee) == 128);

// A position (events 11, 16, 17); never widened.
struct CVexoPositionField {
  char ContractID[32];
  char PosDirection;
  char HedgeFlag;
  uint8_t AmountMode;
  // Byte 35, which brings Volume to 36.
  uint8_t reserved1;
  int32_t Volume;
  double OpenAvgPrice;
  double HoldAvgPrice;
  double RefPrice;
  char ExtraText[32];
  char ExtraText2[32];
  int32_t ExtraInt;
  // ExtraInt ends at 131; four bytes more put ExtraAmount at 136.
  uint8_t reserved2[4];
  double ExtraAmount;
  double ExtraAmount2;
};
static_assert(sizeof(CVexoPositionField) == 152);
static_assert(offsetof(CVexoPositionField, PosDirection) == 32);
static_assert(offsetof(CVexoPositionField, HedgeFlag) == 33);
static_assert(offsetof(CVexoPositionField, AmountMode) == 34);
static_assert(offsetof(CVexoPositionField, Volume) == 36);
static_assert(offsetof(CVexoPositionField, OpenAvgPrice) == 40);
static_assert(offsetof(CVexoPositionField, HoldAvgPrice) == 48);
static_assert(offsetof(CVexoPositionField, RefPrice) == 56);
static_assert(offsetof(CVexoPositionField, ExtraText) == 64);
static_assert(offsetof(CVexoPositionField, ExtraText2) == 96);
static_assert(offsetof(CVexoPositionField, ExtraInt) == 128);
static_assert(offsetof(CVexoPositionField, ExtraAmount) == 136);
static_assert(offsetof(CVexoPositionField, ExtraAmount2) == 144);

// A contract (event 8).
struct CVexoInstrumentField {
  char ContractID[32];
  char ExchangeID[8];
  char ContractName[32];
  double PointValue;
  // Bytes 80 to 87 separate the two doubles, so PriceTick is at 88 and not directly behind
  // PointValue.
  uint8_t reserved1[8];
  double PriceTick;
  int32_t ContractUnit;  // 0: the host skips the record
  // Pads from 100 to 136, the full size of the record; the size check fails if a new field is
  // added without shortening this.
  uint8_t reserved2[36];
};
static_assert(sizeof(CVexoInstrumentField) == 136);
static_assert(offsetof(CVexoInstrumentField, ExchangeID) == 32);
static_assert(offsetof(CVexoInstrumentField, ContractName) == 40);
static_assert(offsetof(CVexoInstrumentField, PointValue) == 72);
static_assert(offsetof(CVexoInstrumentField, PriceTick) == 88);
static_assert(offsetof(CVexoInstrumentField, ContractUnit) == 96);

// The openable volume (event 15).
struct CVexoMaxVolumeField {
  char ContractID[32];
  char Direction;
  char OffsetFlag;
  char HedgeFlag;
  // Byte 35, so that MaxVolume starts at 36.
  uint8_t reserved1;
  int32_t MaxVolume;
};
static_assert(sizeof(CVexoMaxVolumeField) == 40);
static_assert(offsetof(CVexoMaxVolumeField, Direction) == 32);
static_assert(offsetof(CVexoMaxVolumeField, OffsetFlag) == 33);
static_assert(offsetof(CVexoMaxVolumeField, HedgeFlag) == 34);
static_assert(offsetof(CVexoMaxVolumeField, MaxVolume) == 36);

// Login done (event 9): two status digits, then the path of a text file.
struct CVexoLoginField {
  // Both bytes are taken by digits, so the array has no terminator of its own; compare its
  // characters singly or with a length of 2.
  char LoginState[2];
  uint8_t reserved1[30];
  // A path of at most 255 characters, from 32 to the record's end at 288.
  char MessageFile[256];
};
static_assert(sizeof(CVexoLoginField) == 288);
static_assert(offsetof(CVexoLoginField, MessageFile) == 32);

// A bank (events 23, 37, 38).
struct CVexoTransferBankField {
  // An 8-character text with its terminator. No padding follows, so BankName starts at 9,
  // BankAccount at 57, and the record has the odd size of 89 bytes.
  char BankID[9];
  char BankName[48];
  char BankAccount[32];
};
static_assert(sizeof(CVexoTransferBankField) == 89);
static_assert(offsetof(CVexoTransferBankField, BankName) == 9);
static_assert(offsetof(CVexoTransferBankField, BankAccount) == 57);

// A bank transfer (event 25).
struct CVexoTransferDetailField {
  char SerialNo[16];
  char InOut[8];
  char TransferType[8];
  // The amount travels as text here, unlike the doubles of the trade and position records, so it
  // has to be parsed before any arithmetic.
  char Amount[32];
  char PayMethod[8];
  char State[8];
  char Applicant[32];
  char ApplyTime[20];
  char Remark[32];
};
static_assert(sizeof(CVexoTransferDetailField) == 164);
static_assert(offsetof(CVexoTransferDetailField, InOut) == 16);
static_assert(offsetof(CVexoTransferDetailField, TransferType) == 24);
static_assert(offsetof(CVexoTransferDetailField, Amount) == 32);
static_assert(offsetof(CVexoTransferDetailField, PayMethod) == 64);
static_assert(offsetof(CVexoTransferDetailField, State) == 72);
static_assert(offsetof(CVexoTransferDetailField, Applicant) == 80);
static_assert(offsetof(CVexoTransferDetailField, ApplyTime) == 112);
static_assert(offsetof(CVexoTransferDetailField, Remark) == 132);

// The margin-monitoring centre's account (event 35), copied whole by the
// host into its query form.
struct CVexoCfmmcAccountField {
  char CompanyID[11];
  char UserID[13];
  // The two texts before it take 11 + 13 = 24 bytes, so this number is at 24 without reserved
  // bytes.
  int32_t KeyID;
  char Password[24];
};
static_assert(sizeof(CVexoCfmmcAccountField) == 52);
static_assert(offsetof(CVexoCfmmcAccountField, UserID) == 11);
static_assert(offsetof(CVexoCfmmcAccountField, KeyID) == 24);
static_assert(offsetof(CVexoCfmmcAccountField, Password) == 28);

// The failure form of event 7: the order reference of the order whose
// cancel failed at 0 (13 bytes), the message from 13; the host logs the
// text at 4. FORLINK and WXBXG put the reference in 32 bytes and the
// message at 32.
struct CVexoCancelErrorField {
  char OrderRef[13];
  // Takes all that the reference leaves of the 576-byte block, 576 - 13 = 563 bytes.
  char Message[563];
};
static_assert(sizeof(CVexoCancelErrorField) == 576);
// Skips the first four characters of the reference: from 000012345678 the text at 4 is 12345678.
constexpr size_t kCancelErrorLogOffset = 4;
// Equals the offset of Message above; the two must change together.
constexpr size_t kCancelErrorMessageOffset = 13;
// The width of OrderRef in the full order record. Read with the 13-byte layout, such a block would
// yield a piece of the reference field as its message.
constexpr size_t kCancelErrorFullMessageOffset = 32;

#pragma pack(pop)

// Character codes.
namespace trader {
// The codes are characters, not numbers: kBuy is '0', so a cleared zero byte is neither buy nor
// sell. The same character also means different things by field: '3' is kCloseToday, kHedge,
// kShort or kBestPrice.
constexpr char kBuy = '0', kSell = '1';
constexpr char kOpen = '0', kClose = '1', kForceClose = '2', kCloseToday = '3', kCloseYesterday = '4',
               kTransfer = '5', kCloseTodayFirst = '6', kDesignatedTransfer = '7';
constexpr char kSpeculation = '1', kArbitrage = '2', kHedge = '3';
// These differ from kBuy and kSell, so the side of a position has to be mapped to an order's
// direction, not copied.
constexpr char kLong = '2', kShort = '3';
constexpr char kMarketPrice = '1', kLimitPrice = '2', kBestPrice = '3';
// The host's local opening-trigger order; never posted by a plug-in.
constexpr char kLocalPending = 'p';
}  // namespace trader
