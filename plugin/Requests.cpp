/*
 * Turns the host's trading calls into request texts for the component and lets them through one at
 * a time. A call takes the gate, registers as its holder, builds an XML line and sends it; a
 * failed send frees the gate and is reported at once. The queries return kDone whatever happens
 * and give their outcome as posted events, while OrderInsert waits and returns its result. Queries
 * of two steps use the gate as their signal: it can be taken again once the first reply has freed
 * it. Modes in PluginState are set before the send, because replies arrive on another thread.
 */
#include "plugin/Requests.h"

#include <cstdio>
#include <cstring>

#include "plugin/OrderReplies.h"
#include "plugin/PluginPool.h"
#include "plugin/PluginState.h"
#include "plugin/QueryReplies.h"
#include "plugin/RequestGate.h"
#include "plugin/TradeComClient.h"
#include "plugin/TradeLogger.h"
#include "shared/TraderInterface.h"

namespace traxil {
namespace {

constexpr const char *kLost = kLostConnection;
// OrderInsert reports by its return value, so it has to block for the reply, but no longer than
// this.
constexpr DWORD kOrderWaitMs = 2500;

const char *SendText(int32_t result) {
  if (result == -1) return "网络断开";
  if (result == -2 || result == -3) return "请求太频繁，稍后再试";
  return "未知网络错误";
}

// The format must take the number as %i and then its wording as %s: "A|委托查询|1|%i|%s|" with -1
// gives "A|委托查询|1|-1|网络断开|". A line over 511 bytes is cut.
void LogSendFailure(int32_t code, const char *format, int32_t result) {
  char line[512];
  std::snprintf(line, sizeof line, format, result, SendText(result));
  WriteTradeLogLine(code, line);
}

void Log(const char *text, int32_t code = 0) { WriteTradeLogLine(code, text); }

// The gate for an export: waiting ones wait (bounded), the others only test
// it and take the busy path "P<n>". False: the export ends, its failure
// already posted.
bool TakeGate(bool waits, int busyNumber, uint16_t event) {
  if (waits) {
    if (WaitGate(kGateWaitMs)) return true;
    // Whoever held it is given up: its late reply posts only.
    FreeGate();
    // OrderInsert passes event 0: it hands the failure back in errorText, so nothing is posted for
    // it.
    if (event) PostFailure(event, kLost);
    return false;
  }
  // A test that succeeds has also taken the gate, so true means the same in both modes.
  if (WaitGate(0)) return true;
  char line[64], text[128];
  std::snprintf(line, sizeof line, "1|前次查询尚未完成P%d", busyNumber);
  std::snprintf(text, sizeof text, "前次查询尚未完成，请稍后重试（P%d）。", busyNumber);
  Log(line);
  PostFailure(event, text);
  return false;
}

// Sends the request as awaiting its reply; the send result.
int32_t Send(uint64_t request, int replyNumber, const std::string &text) {
  // Registered first, since the reply comes on the component's own thread and can be there before
  // SendRequest returns.
  Expect(request, replyNumber);
  // Without a client this stays -1, which callers handle as a failed send.
  int32_t result = -1;
  if (State().client) State().client->SendRequest(text.c_str(), &result);
  if (result != 0) Unexpect(request, replyNumber);
  return result;
}

// After a failed send: the gate goes free and the export's failure event.
void SendFailed(uint16_t event) {
  // Freed before the event goes out, so a host that answers the event with a new request does not
  // find this one in its way.
  FreeGate();
  PostFailure(event, kLost);
}

// Waits for the holder's reply; after the bound the gate is taken over.
bool WaitForReply() {
  // The holder's reply frees the gate; getting it here means the reply came, and the caller holds
  // the gate again for its next step.
  if (WaitGate(kGateWaitMs)) return true;
  FreeGate();
  WaitGate(0);
  return false;
}

// The 2102 text is built in 64 bytes: a longer one is refused.
bool VarietyRequest(const char *id, std::string *text) {
  *text = "<Send ID=\"2102\" WareID=\"" + EscapeXml(id) + "\"/>";
  // The fixed parts take 24 + 3 = 27 bytes, so the id may have 36 bytes after escaping, where one
  // '&' already counts as five.
  return text->size() < 64;
}

// Writes at most size - 1 bytes and the ending zero: 16 leaves room for 15. A null buffer is
// skipped.
void CopyOut(char *out, size_t size, const char *text) {
  if (!out) return;
  const size_t n = strnlen(text, size - 1);
  std::memcpy(out, text, n);
  out[n] = '\0';
}

// The two steps of a position query: the detail table, then the summary.
int32_t PositionQuery(int32_t wait, int busyNumber, uint16_t event, bool single) {
  if (!TakeGate(wait != 0, busyNumber, event)) return trader::kDone;
  Log("持仓明细请求");
  // QueryInvestorPositionDetail sends the same 2107 with detailMode 1, so the mode has to be set
  // back before this send.
  State().detailMode = 0;
  uint64_t request = BeginRequest();
  if (Send(request, 2107, "<Send ID=\"2107\"/>") != 0) {
    // A detail step that cannot be sent does not end the query. Its failure is posted under
    // TEV_FUNDS instead of the caller's event, and since SendFailed freed the gate, it is taken
    // back for the summary.
    SendFailed(TEV_FUNDS);
    WaitGate(0);
  } else if (!WaitForReply()) {
    PostFailure(event, kLost);
    return trader::kDone;
  }
  Log(single ? "发出单个品种持仓" : "R|持仓汇总查询", single ? 0 : 3055);
  State().singlePosition.exchange(single ? 1 : 0);
  // The summary holds the gate as a request of its own, so a reply still due to the detail request
  // cannot pass for its answer.
  request = BeginRequest();
  const int32_t result = Send(request, 2110, "<Send ID=\"2110\"/>");
  if (result != 0) {
    if (!single) LogSendFailure(3055, "A|持仓查询|1|%i|%s|", result);
    SendFailed(event);
    return trader::kDone;
  }
  if (!single) Log("持仓汇总查询提交成功");
  return trader::kDone;
}

}  // namespace

// One pass over the bytes, so the '&' of an entity just written is not escaped again: a<b& becomes
// a&lt;b&amp;. Null gives an empty text.
std::string EscapeXml(const char *value) {
  std::string out;
  for (const char *c = value ? value : ""; *c; ++c) {
    switch (*c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += *c;
    }
  }
  return out;
}

// A momentary answer: another call may take the gate right after it.
int32_t IsReady() { return GateFree() ? 1 : 0; }

int32_t QueryMaxOrderVolume(const char *contract, char direction) {
  if (!TakeGate(false, 2, TEV_MAX_VOLUME)) return trader::kDone;
  Log("R|请求查询最大可开数量");
  std::string text;
  if (!VarietyRequest(contract, &text)) {
    FreeGate();
    // No text goes with this failure: lParam is 0, unlike the events of PostFailure.
    PostEvent(TEV_MAX_VOLUME + TRADE_EVENT_FAILED, 0);
    return trader::kDone;
  }
  // Reply 2102 also serves QueryContract, which sets contractMode to 1. Direction and mode are
  // stored once the gate is held, so a call turned away as busy leaves those of the running
  // request alone.
  State().maxVolumeDirection = direction;
  State().contractMode = 0;
  if (Send(BeginRequest(), 2102, text) != 0) {
    Log("A|查询最大可开数量失败", 3051);
    SendFailed(TEV_MAX_VOLUME);
    return trader::kDone;
  }
  Log("请求查询最大可开数量成功提交");
  return trader::kDone;
}

int32_t QueryTradingAccount(const char *date, int32_t wait) {
  // The trading day is the one the login reply brought. A null or empty date means that day;
  // another date is refused before the gate is touched.
  if (date && *date && std::strcmp(date, State().tradeDate) != 0) {
    PostFailure(TEV_FUNDS, "目前只能查询当日资金状况。");
    return trader::kDone;
  }
  if (!TakeGate(wait != 0, 3, TEV_FUNDS)) return trader::kDone;
  Log("资金查询");
  if (Send(BeginRequest(), 1004, "<Send ID=\"1004\" />") != 0) {
    SendFailed(TEV_FUNDS);
    return trader::kDone;
  }
  Log("资金查询提交成功");
  return trader::kDone;
}

// With wait 0 a busy gate ends the call at once with the text for P8; with another value the call
// waits up to kGateWaitMs.
int32_t QueryOrder(int32_t wait) {
  if (!TakeGate(wait != 0, 8, TEV_ORDER)) return trader::kDone;
  Log("发出委托查询");
  const int32_t result = Send(BeginRequest(), 2103, "<Send ID=\"2103\"/>");
  if (result != 0) {
    LogSendFailure(3058, "A|委托查询|1|%i|%s|", result);
    SendFailed(TEV_ORDER);
    return trader::kDone;
  }
  Log("发出委托查询提交成功");
  return trader::kDone;
}

int32_t QueryTrade(const char *fromDate, int32_t wait) {
  // Only today's list is kept; an empty date, as the host's list refresh
  // passes, asks for it too.
  if (fromDate && *fromDate) {
    PostFailure(TEV_TRADE, "暂不支持此功能。");
    return trader::kDone;
  }
  if (!TakeGate(wait != 0, 7, TEV_TRADE)) return trader::kDone;
  Log("R|成交查询", 3057);
  const int32_t result = Send(BeginRequest(), 2106, "<Send ID=\"2106\"/>");
  if (result != 0) {
    LogSendFailure(3057, "A|成交查询|1|%i|%s|", result);
    SendFailed(TEV_TRADE);
    return trader::kDone;
  }
  Log("成交查询");
  return trader::kDone;
}

// Both send the same two requests, neither naming a contract; they differ in busy number, event,
// log lines and the singlePosition flag.
int32_t QueryInvestorPosition(int32_t wait) { return PositionQuery(wait, 4, TEV_POSITION, false); }
int32_t QuerySinglePosition(int32_t wait) { return PositionQuery(wait, 5, TEV_SINGLE_POSITION, true); }

int32_t QueryInvestorPositionDetail() {
  if (!TakeGate(false, 6, TEV_FUNDS)) return trader::kDone;
  // Written after the gate is held, so a busy call adds no header.
  WriteDetailHeader();
  Log("持仓明细请求");
  State().detailMode = 1;
  if (Send(BeginRequest(), 2107, "<Send ID=\"2107\"/>") != 0) SendFailed(TEV_FUNDS);
  return trader::kDone;
}

// Runs in two stages on the host's thread: 2100 brings the list, then 2102 is sent for each
// variety. On each path the last event is TEV_CONTRACT with 0, after any failure event, so the
// host can take it as the end of the query.
int32_t QueryContract() {
  if (!TakeGate(true, 0, TEV_CONTRACT)) {
    PostEvent(TEV_CONTRACT, 0);
    return trader::kDone;
  }
  Log("R|查询和约");
  State().contractMode = 1;
  int32_t result = Send(BeginRequest(), 2100, "<Send ID=\"2100\" />");
  if (result != 0) {
    LogSendFailure(3046, "A|凭证列表查询|1|%i|%s|", result);
    SendFailed(TEV_CONTRACT);
    PostEvent(TEV_CONTRACT, 0);
    return trader::kDone;
  }
  Log("合约查询请求提交成功");
  bool answered = WaitForReply();
  if (answered) {
    const std::vector<std::string> varieties = BeginVarietyCount();
    // All varieties share this one request; it expects as many 2102 replies as were sent, and the
    // gate stays held until the count is complete.
    const uint64_t request = BeginRequest();
    for (const std::string &id : varieties) {
      std::string text;
      if (!VarietyRequest(id.c_str(), &text)) {
        // Counted as answered, so that the list still ends.
        PostEvent(TEV_CONTRACT + TRADE_EVENT_FAILED, 0);
        CountVarietyAnswered();
        continue;
      }
      const std::string line = "请求查询合约| " + text + " ";
      Log(line.c_str());
      if (Send(request, 2102, text) != 0) {
        PostFailure(TEV_CONTRACT, kLost);
        // The gate is freed so that the wait below the loop returns at once instead of running its
        // full time for replies that were not asked for.
        FreeGate();
        break;
      }
    }
    // Every variety answered (or none asked): nothing is left to wait for.
    if (VarietiesAnswered()) FreeGate();
    answered = WaitForReply();
  }
  if (!answered) PostFailure(TEV_CONTRACT, kLost);
  // A successful wait took the gate again, so it has to be given back here.
  FreeGate();
  Log("请求查询合约完成");
  PostEvent(TEV_CONTRACT, 0);
  return trader::kDone;
}

// A null order ends without an event. The result of a sent cancel is left to the reply handler;
// only a failure to take the gate or to send is posted from here.
int32_t OrderAction(const CVexoOrderField *order) {
  if (!order) return trader::kDone;
  if (!TakeGate(true, 0, TEV_CANCEL_FAILED)) return trader::kDone;
  // One byte more than is copied, so the zero fill ends the text even when the field is full.
  char ref[13] = {};
  std::memcpy(ref, order->OrderRef, 12);
  // Set before the send, so the reference is in place when the reply comes; a failed send clears
  // it again.
  SetPendingCancel(ref);
  char contract[33] = {}, serial[33] = {};
  std::memcpy(contract, order->ContractID, 32);
  std::memcpy(serial, order->OrderRef, 32);
  const std::string text = "<Send ID=\"2003\" WareID=\"" + EscapeXml(contract) + "\" SerialNo=\"" + EscapeXml(serial) +
                           "\"/>";
  Log("撤单请求");
  if (Send(BeginRequest(), 2003, text) != 0) {
    Log("A|撤单失败", 3053);
    SetPendingCancel("");
    // The block has two parts: the order reference in bytes 0 to 12, ended by a zero at 12, and
    // the failure text from byte 13. PostFailure writes only a text, so it cannot be used here.
    // Without a block the event still goes out, with lParam 0.
    auto *block = static_cast<char *>(TakeBlock());
    if (block) {
      std::memset(block, 0, 13);
      std::memcpy(block, order->OrderRef, 13);
      block[12] = '\0';
      std::memcpy(block + 13, kLost, std::strlen(kLost) + 1);
    }
    FreeGate();
    PostEvent(TEV_CANCEL_FAILED + TRADE_EVENT_FAILED, reinterpret_cast<LPARAM>(block));
    return trader::kDone;
  }
  Log("撤单请求提交成功");
  return trader::kDone;
}

int32_t ChangePassword(int32_t kind, const char *oldPassword, const char *newPassword) {
  if (!TakeGate(true, 0, TEV_PASSWORD)) return trader::kDone;
  // Only kind 0 is sent; another kind gives the gate back and ends without an event.
  if (kind != 0) {
    FreeGate();
    return trader::kDone;
  }
  const std::string text = "<Send ID=\"1003\" OldPasswd=\"" + EscapeXml(oldPassword) + "\" NewPasswd=\"" +
                           EscapeXml(newPassword) + "\"/>";
  Log("R|修改用户密码", 3059);
  if (Send(BeginRequest(), 1003, text) != 0) {
    Log("A|修改用户密码错误", 3059);
    SendFailed(TEV_PASSWORD);
  }
  return trader::kDone;
}

// Returns 0 with up to 15 bytes in replyText, or -1 with up to 255 bytes in errorText.
int32_t OrderInsert(const char *contract, double price, int32_t volume, char direction, char offset, char *replyText,
                    char *errorText) {
  if (!TakeGate(true, 0, 0)) {
    CopyOut(errorText, 256, kLost);
    return -1;
  }
  const char openFlat = offset == '0' ? 'A' : offset == '6' ? 'E' : 'B';
  const char buyOrSale = direction == '0' ? 'B' : 'S';
  const std::string ware = EscapeXml(contract);
  char tail[160];
  int number;
  // A negative price selects 2002, which carries no price; zero and above go out as 2001. Price
  // 3520.5, volume 2, direction '0' and offset '0' give OpenFlat="A" BuyOrSale="B"
  // OrderPrice="3520.500000" OrderNum="2".
  if (price < 0.0) {
    number = 2002;
    std::snprintf(tail, sizeof tail, "\" OpenFlat=\"%c\" BuyOrSale=\"%c\" OrderNum=\"%i\" />", openFlat, buyOrSale,
                  volume);
  } else {
    number = 2001;
    std::snprintf(tail, sizeof tail, "\" OpenFlat=\"%c\" BuyOrSale=\"%c\" OrderPrice=\"%f\" OrderNum=\"%d\" FlatType=\"B\"/>",
                  openFlat, buyOrSale, price, volume);
  }
  const std::string text = std::string(number == 2002 ? "<Send ID=\"2002\"  WareID=\"" : "<Send ID=\"2001\" WareID=\"") +
                           ware + tail;
  // Cleared before the send, so the text of an earlier order cannot be read as this one's below.
  ClearReply();
  Log("发出委托请求");
  const uint64_t request = BeginRequest();
  const int32_t result = Send(request, number, text);
  if (result != 0) {
    // Zeroed because GetLastErrorText may leave it untouched; errorText is then empty.
    char component[128] = {};
    if (State().client) State().client->GetLastErrorText(result, component);
    CopyOut(errorText, 256, component);
    FreeGate();
    return -1;
  }
  Log("发出委托请求成功提交");
  const bool signalled = WaitGate(kOrderWaitMs);
  // From here no late reply of this order sets the flag or the text.
  FreeGate();
  char reply[256];
  const bool ok = ReadReply(reply, sizeof reply);
  if (signalled) {
    if (ok) {
      CopyOut(replyText, 16, reply);
      return 0;
    }
    CopyOut(errorText, 256, reply[0] ? reply : "内存不足");
    return -1;
  }
  if (reply[0]) {
    CopyOut(replyText, 16, reply);
    return 0;
  }
  CopyOut(errorText, 256, "下单超时");
  return -1;
}

}  // namespace traxil
