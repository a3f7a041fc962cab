/*
 * Checks the byte-level agreement between plug-in and host: widening of the short records, reading
 * of the cancel-error and funds blocks, and splitting of the event parameter. The widening is
 * tested twice, once through the struct fields and once against byte arrays built from literal
 * offsets, so that a layout error shared by struct and code still shows. The block tests
 * concentrate on the limits: texts without a terminator, a null block and paths that leave too
 * little room.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "shared/EventBlocks.h"
#include "shared/TraderExports.h"
#include "shared/TraderInterface.h"
#include "shared/Widening.h"

namespace {

TEST(Widening, OrderFieldsLandAtTheirFullOffsetsAndTextsEndInsideTheShortWidth) {
  CVexoOrderShortField s;
  std::memset(&s, 'x', sizeof s);  // every text fills its field, no terminator
  s.Direction = '1';
  s.OffsetFlag = '3';
  s.HedgeFlag = '2';
  s.SubmitStatus = '3';
  s.OrderStatus = '5';
  s.PriceKind = '2';
  s.LimitPrice = 3512.5;
  s.Volume = 4;
  s.VolumeTraded = 3;
  s.TradeVolume = 1;
  s.AuxCount1 = 77;
  s.AuxCount2 = -9;
  CVexoOrderField f;
  // A non-zero fill makes each byte that WidenOrder fails to clear or write visible in the checks
  // below.
  std::memset(&f, 0xEE, sizeof f);
  WidenOrder(s, &f);
  EXPECT_EQ(f.Direction, '1');
  EXPECT_EQ(f.OffsetFlag, '3');
  EXPECT_EQ(f.HedgeFlag, '2');
  EXPECT_EQ(f.SubmitStatus, '3');
  EXPECT_EQ(f.OrderStatus, '5');
  EXPECT_EQ(f.PriceKind, '2');
  EXPECT_EQ(f.LimitPrice, 3512.5);
  EXPECT_EQ(f.Volume, 4);
  EXPECT_EQ(f.VolumeTraded, 3);
  EXPECT_EQ(f.TradeVolume, 1);
  EXPECT_EQ(f.AuxCount1, 77);
  EXPECT_EQ(f.AuxCount2, -9);
  // AuxCode and AuxText are not in this table; the golden-byte test covers them at offsets 40 and
  // 48.
  struct {
    const char *what;
    const char *text;
    size_t shortWidth, fullWidth;
  } texts[] = {
      {"exchange", f.ExchangeID, 8, 8},     {"contract", f.ContractID, 32, 32}, {"remark", f.Remark, 64, 64},
      {"reference", f.OrderRef, 13, 32},    {"number", f.OrderNumber, 21, 32},  {"insert", f.InsertTime, 9, 9},
      {"cancel", f.CancelTime, 9, 9},       {"trade", f.TradeID, 21, 32},       {"tag", f.AuxTag, 5, 10},
  };
  for (const auto &t : texts) {
    // A reference of 13 bytes in a field of 32 keeps all 13 characters, while an exchange of 8 in
    // 8 keeps 7, since the last byte becomes the terminator.
    const size_t expected = t.shortWidth < t.fullWidth ? t.shortWidth : t.fullWidth - 1;
    EXPECT_EQ(strnlen(t.text, t.fullWidth), expected) << t.what;
    for (size_t i = expected; i < t.fullWidth; ++i) EXPECT_EQ(t.text[i], '\0') << t.what << " byte " << i;
  }
  EXPECT_EQ(f.reserved1[0], 0) << "bytes the widening does not write are zero";
}

TEST(Widening, TradeTakesProfitAndFeeOnlyFromTheGnntForm) {
  CVexoTradeShortGnntField g;
  std::memset(&g, 0, sizeof g);
  std::strcpy(g.Trade.ContractID, "IF2406");
  std::strcpy(g.Trade.OrderRef, "123");
  std::strcpy(g.Trade.TradeID, "T9");
  std::strcpy(g.Trade.OrderNumber, "N5");
  std::strcpy(g.Trade.TradeTime, "09:31:02");
  g.Trade.Direction = '0';
  g.Trade.OffsetFlag = '1';
  g.Trade.HedgeFlag = '1';
  g.Trade.TradePrice = 3600.2;
  g.Trade.Volume = 2;
  g.CloseProfit = 120;
  g.TradeFee = 3.5;
  // The source holds 120 and 3.5 in both rounds, so only the flag can make the difference between
  // these values and zero.
  for (bool gnnt : {false, true}) {
    // Left uninitialised on purpose of the check: the zeros expected without the flag must come
    // from WidenTrade itself.
    CVexoTradeField f;
    WidenTrade(g.Trade, gnnt, &f);
    EXPECT_STREQ(f.ContractID, "IF2406");
    EXPECT_STREQ(f.OrderRef, "123");
    EXPECT_STREQ(f.TradeID, "T9");
    EXPECT_STREQ(f.OrderNumber, "N5");
    EXPECT_STREQ(f.TradeTime, "09:31:02");
    EXPECT_EQ(f.Direction, '0');
    EXPECT_EQ(f.OffsetFlag, '1');
    EXPECT_EQ(f.TradePrice, 3600.2);
    EXPECT_EQ(f.Volume, 2);
    // Exact comparison of doubles is right here, because the values are copied and not computed.
    EXPECT_EQ(f.CloseProfit, gnnt ? 120 : 0);
    EXPECT_EQ(f.TradeFee, gnnt ? 3.5 : 0);
  }
}

// Bytes put at offsets, as the plug-in writes them and the host reads them,
// never through the structs' fields.
void Put(std::vector<unsigned char> &bytes, size_t at, const void *what, size_t n) {
  // There is no bounds check: at + n must stay within the vector, as 128 + 8 = 136 does for the
  // last value of the trade.
  std::memcpy(bytes.data() + at, what, n);
}

TEST(Widening, ShortRecordsWidenToTheGoldenBytes) {
  const double price = 3512.5, fee = 3.5, profit = -12.25;
  // The five counts from Volume to AuxCount2. Their 20 bytes and the 8 of the price form the block
  // of 28 that is copied whole.
  const int32_t counts[5] = {4, 3, 1, 77, -9};
  // Order: texts filled to the brim of the short width, three characters
  // at 141 and at 165, the 28 bytes from 168.
  std::vector<unsigned char> order(240, 0), wideOrder(288, 0);
  // Each row gives a text's offset in the short and in the full record, then its two widths. They
  // are written out as numbers so that the expectation does not depend on offsetof.
  const struct {
    size_t from, to, width, fullWidth;
  } orderTexts[] = {{0, 0, 8, 8},       {8, 8, 32, 32},     {40, 40, 8, 8},     {48, 48, 16, 16},
                    {64, 64, 64, 64},   {128, 128, 13, 32}, {144, 163, 21, 32}, {196, 228, 9, 9},
                    {205, 237, 9, 9},   {214, 246, 21, 32}, {235, 278, 5, 10}};
  for (const auto &t : orderTexts) {
    // The letter follows from the source offset: 8 gives 'i', 128 gives 'y' (128 % 26 = 24). Some
    // letters repeat, but neighbouring texts differ, so a copy that runs into the next field is
    // noticed.
    std::memset(order.data() + t.from, 'a' + static_cast<int>(t.from % 26), t.width);
    // A text without its terminator keeps the short width, and ends inside
    // a full field of the same width.
    std::memset(wideOrder.data() + t.to, 'a' + static_cast<int>(t.from % 26),
                t.width < t.fullWidth ? t.width : t.width - 1);
  }
  // A length of 3 leaves out the literal's terminator, which would otherwise overwrite the first
  // byte of the order number at 144.
  Put(order, 141, "130", 3);
  Put(wideOrder, 160, "130", 3);
  Put(order, 165, "352", 3);
  Put(wideOrder, 195, "352", 3);
  Put(order, 168, &price, 8);
  Put(order, 176, counts, 20);
  Put(wideOrder, 200, &price, 8);
  Put(wideOrder, 208, counts, 20);
  CVexoOrderShortField s;
  std::memcpy(&s, order.data(), sizeof s);
  CVexoOrderField f;
  std::memset(&f, 0xEE, sizeof f);
  WidenOrder(s, &f);
  // Comparing all 288 bytes also covers the reserved bytes 198 and 199 and the unused tail of each
  // widened text.
  EXPECT_EQ(std::vector<unsigned char>(reinterpret_cast<unsigned char *>(&f), reinterpret_cast<unsigned char *>(&f) + 288),
            wideOrder);

  // Trade of GNNT: texts at 0, 32, 45, 67, 108; characters at 66, 88, 89;
  // price and volume at 96; the two doubles at 120 and 128.
  std::vector<unsigned char> trade(136, 0), wideTrade(176, 0);
  const struct {
    size_t from, to, width, fullWidth;
  } tradeTexts[] = {{0, 0, 32, 32}, {32, 32, 13, 32}, {45, 64, 21, 32}, {67, 97, 21, 32}, {108, 148, 9, 9}};
  for (const auto &t : tradeTexts) {
    std::memset(trade.data() + t.from, 'A' + static_cast<int>(t.from % 26), t.width);
    std::memset(wideTrade.data() + t.to, 'A' + static_cast<int>(t.from % 26),
                t.width < t.fullWidth ? t.width : t.width - 1);
  }
  Put(trade, 66, "1", 1);
  Put(wideTrade, 96, "1", 1);
  // Offset and hedge flags are adjacent in both forms, at 88 and 89 and at 129 and 130, so one
  // two-byte write serves both.
  Put(trade, 88, "31", 2);
  Put(wideTrade, 129, "31", 2);
  Put(trade, 96, &price, 8);
  Put(trade, 104, &counts[0], 4);
  Put(wideTrade, 136, &price, 8);
  Put(wideTrade, 144, &counts[0], 4);
  Put(trade, 120, &profit, 8);
  Put(trade, 128, &fee, 8);
  Put(wideTrade, 160, &profit, 8);
  Put(wideTrade, 168, &fee, 8);
  CVexoTradeShortGnntField g;
  std::memcpy(&g, trade.data(), sizeof g);
  CVexoTradeField t;
  std::memset(&t, 0xEE, sizeof t);
  // Setting the flag is allowed because g.Trade is the start of a complete 136-byte record.
  WidenTrade(g.Trade, true, &t);
  EXPECT_EQ(std::vector<unsigned char>(reinterpret_cast<unsigned char *>(&t), reinterpret_cast<unsigned char *>(&t) + 176),
            wideTrade);
}

TEST(EventBlocks, CancelErrorTextsAreReadAtTheirOffsetsAndNeverPastTheBlock) {
  std::vector<char> block(trader::kBlockSize, 0);
  // Twelve characters and the terminator fill the 13-byte reference exactly; the log text begins
  // at its fifth character.
  std::strcpy(block.data(), "000012345678");
  std::strcpy(block.data() + 13, "cancel refused");
  CancelErrorTexts t = ReadCancelError(block.data(), false);
  EXPECT_EQ(t.logText, "12345678");
  EXPECT_EQ(t.message, "cancel refused");
  // The earlier message ends at 13 + 14 = 27, so both messages are in the block at once and only
  // the flag decides which is returned.
  std::strcpy(block.data() + 32, "full form");
  EXPECT_EQ(ReadCancelError(block.data(), true).message, "full form");
  // A plain text in place of the record is read whole, also one that fills
  // the block without a terminator.
  std::memset(block.data(), 0, block.size());
  std::strcpy(block.data(), "与服务器的连接已断开。");
  t = ReadCancelError(block.data(), false);
  EXPECT_EQ(t.message, "与服务器的连接已断开。");
  // Equal texts show that neither the log offset 4 nor the message offset 13 was applied to a
  // plain text.
  EXPECT_EQ(t.logText, t.message);
  std::memset(block.data(), 'a', block.size());
  t = ReadCancelError(block.data(), false);
  // With no zero in the block, only the block size of 576 can end the text.
  EXPECT_EQ(t.message.size(), block.size());
  EXPECT_EQ(ReadCancelError(nullptr, false).message, "");
}

TEST(EventBlocks, FundsPayloadCarriesTheRateAsTextAfterTheTwoDoubles) {
  std::vector<char> block(trader::kBlockSize, 0);
  ASSERT_TRUE(WriteFundsPayload(block.data(), ".\\8001Account.txt", 1234.5, 99.25, "87.5%"));
  FundsPayload p = ReadFundsPayload(block.data());
  EXPECT_EQ(p.path, ".\\8001Account.txt");
  EXPECT_EQ(p.available, 1234.5);
  EXPECT_EQ(p.transferable, 99.25);
  EXPECT_EQ(p.safetyRate, "87.5%");

  // A path that leaves no room for the values: only the path is read.
  std::memset(block.data(), 'p', block.size());
  // The path ends at 566, which leaves 9 bytes behind its terminator, fewer than the 16 that two
  // doubles need.
  block[trader::kBlockSize - 10] = '\0';
  p = ReadFundsPayload(block.data());
  EXPECT_EQ(p.path.size(), static_cast<size_t>(trader::kBlockSize - 10));
  EXPECT_EQ(p.available, 0);
  EXPECT_EQ(p.safetyRate, "");
  // 560 characters and a terminator take 561 of the 576 bytes. The 15 left are one short of two
  // doubles, so the write must be refused.
  const std::string tooLong(trader::kBlockSize - 16, 'q');
  EXPECT_FALSE(WriteFundsPayload(block.data(), tooLong.c_str(), 1, 2, "x"));
}

TEST(TradeEvent, CodeAndFailureComeFromTheTwoHalvesOfTheFirstParameter) {
  // 7 + 0x40000 is 0x40007: the low half gives back 7, and the high half is 4.
  EXPECT_EQ(TradeEventCodeOf(TEV_CANCEL_FAILED + TRADE_EVENT_FAILED), TEV_CANCEL_FAILED);
  EXPECT_TRUE(TradeEventFailed(TEV_CANCEL_FAILED + TRADE_EVENT_FAILED));
  // The high half is 1 here, not the 4 of TRADE_EVENT_FAILED; it still counts as failure because
  // the test is for non-zero, not for that one bit.
  EXPECT_TRUE(TradeEventFailed(0x10016));
  EXPECT_FALSE(TradeEventFailed(TEV_ORDER));
}

}  // namespace
