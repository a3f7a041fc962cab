// The trading plug-in's router with every handler: the first byte picks a
// reply number, the second the plug-in's state (which request holds the
// gate and awaits that number, the list modes), the rest is the reply text
// after its root's start and number. Every posted record ends its texts
// inside their fields, every failure text inside its block, and every block
// comes back to the pool.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/support/PluginFuzzHost.h"
#include "shared/EventBlocks.h"
#include "shared/TradeFields.h"

namespace {

using pluginfuzz::Terminated;

constexpr int kNumbers[] = {2001, 2002, 2003, 2103, 2201, 2202, 2106, 2107, 2110, 2100, 2102, 1003, 1004};

#define TEXT(record, field) Terminated((record).field, sizeof (record).field)

void CheckRecord(uint16_t code, bool failed, const char *block) {
  if (!block) return;
  if (failed) return Terminated(block, trader::kBlockSize);
  switch (code) {
    case TEV_ORDER:
    case TEV_ORDER_RETURN: {
      CVexoOrderShortField o;
      std::memcpy(&o, block, sizeof o);
      TEXT(o, ExchangeID), TEXT(o, ContractID), TEXT(o, OrderRef), TEXT(o, OrderNumber), TEXT(o, InsertTime);
      TEXT(o, CancelTime), TEXT(o, TradeID);
      break;
    }
    case TEV_TRADE:
    case TEV_TRADE_RETURN: {
      CVexoTradeShortField t;
      std::memcpy(&t, block, sizeof t);
      TEXT(t, ContractID), TEXT(t, OrderRef), TEXT(t, TradeID), TEXT(t, OrderNumber), TEXT(t, TradeTime);
      break;
    }
    case TEV_POSITION:
    case TEV_SINGLE_POSITION: {
      CVexoPositionField p;
      std::memcpy(&p, block, sizeof p);
      TEXT(p, ContractID);
      break;
    }
    case TEV_CONTRACT: {
      CVexoInstrumentField c;
      std::memcpy(&c, block, sizeof c);
      TEXT(c, ContractID), TEXT(c, ExchangeID), TEXT(c, ContractName);
      break;
    }
    case TEV_FUNDS: {
      const FundsPayload p = ReadFundsPayload(block);
      if (p.path.size() >= trader::kBlockSize) abort();
      break;
    }
    default: break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  pluginfuzz::Host();
  if (size < 2) return 0;
  const int number = kNumbers[data[0] % (sizeof kNumbers / sizeof kNumbers[0])];
  const uint8_t state = data[1];
  traxil::PluginState &s = traxil::State();
  s.contractMode = state & 1;
  s.detailMode = (state >> 1) & 1;
  s.singlePosition = (state >> 2) & 1;
  s.maxVolumeDirection = (state & 8) ? '1' : '0';
  if (state & 16) {
    // A request holds the gate and awaits this number.
    traxil::WaitGate(0);
    traxil::Expect(traxil::BeginRequest(), number);
  }
  const std::string text =
      "<Rsp ID=\"" + std::to_string(number) + "\"" + std::string(reinterpret_cast<const char *>(data) + 2, size - 2);
  pluginfuzz::Dispatch(text);
  pluginfuzz::Drain(CheckRecord);
  traxil::ForgetRequests();
  traxil::FreeGate();
  traxil::ClearReply();
  return 0;
}
