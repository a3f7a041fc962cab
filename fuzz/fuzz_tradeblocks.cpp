// The blocks a trading plug-in posts, as the host reads them: any 576 bytes
// (the input, cut or padded with zeros) as the cancel-error record in both
// forms, as the funds payload, and widened as a short order and a short
// trade record. Every text read ends inside the block, and every widened
// text ends with its terminator inside its field.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shared/EventBlocks.h"
#include "shared/TraderInterface.h"
#include "shared/Widening.h"

namespace {

template <size_t N>
void Terminated(const char (&field)[N]) {
  if (strnlen(field, N) >= N) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // Exactly one block on the heap, so that a read past it is caught.
  std::vector<char> block(trader::kBlockSize, 0);
  std::memcpy(block.data(), data, size < block.size() ? size : block.size());

  for (bool full : {false, true}) {
    const CancelErrorTexts t = ReadCancelError(block.data(), full);
    // A record's texts from their fields; a plain text (no terminator in
    // the reference field) whole from the block's start, within the block.
    const size_t field = full ? kCancelErrorFullMessageOffset : kCancelErrorMessageOffset;
    const bool plain = strnlen(block.data(), field) == field;
    if (t.logText.size() > block.size() - (plain ? 0 : kCancelErrorLogOffset)) abort();
    if (t.message.size() > block.size() - (plain ? 0 : field)) abort();
  }
  const FundsPayload p = ReadFundsPayload(block.data());
  if (p.path.size() + (p.safetyRate.empty() ? 0 : p.safetyRate.size() + 17) > block.size()) abort();
  std::vector<char> again(trader::kBlockSize, 0);
  if (WriteFundsPayload(again.data(), p.path.c_str(), p.available, p.transferable, p.safetyRate.c_str())) {
    // The writer ends the rate inside the block, a byte before its end.
    const FundsPayload q = ReadFundsPayload(again.data());
    const size_t room = trader::kBlockSize - (p.path.size() + 1 + 16) - 1;
    if (q.path != p.path || q.safetyRate != p.safetyRate.substr(0, room)) abort();
  }

  CVexoOrderShortField shortOrder;
  std::memcpy(&shortOrder, block.data(), sizeof shortOrder);
  CVexoOrderField order;
  WidenOrder(shortOrder, &order);
  Terminated(order.ExchangeID);
  Terminated(order.ContractID);
  Terminated(order.OrderRef);
  Terminated(order.OrderNumber);
  Terminated(order.InsertTime);
  Terminated(order.TradeID);
  Terminated(order.AuxTag);

  CVexoTradeShortGnntField shortTrade;
  std::memcpy(&shortTrade, block.data(), sizeof shortTrade);
  CVexoTradeField trade;
  WidenTrade(shortTrade.Trade, true, &trade);
  Terminated(trade.ContractID);
  Terminated(trade.OrderRef);
  Terminated(trade.TradeID);
  Terminated(trade.OrderNumber);
  Terminated(trade.TradeTime);
  return 0;
}
