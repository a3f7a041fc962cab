/*
 * Turns each text the broker's component delivers into one call of the handler for its number.
 * DispatchTradeReply converts the BSTR, parses a writable copy and reads the root's "ID"; Route
 * then hands on the parsed root, or for 1001 the raw text. The nodes point into that copy, so they
 * live only as long as the dispatch call. A text that does not parse may still free the request
 * waiting for it, through EndBrokenReply. The notice threads of reply 3003 share one handle list
 * behind a mutex, which WaitForNotices empties at the unload.
 */
#include "plugin/TradeReplies.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <vector>

#include "platform/win/WinCodePage.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinSync.h"
#include "plugin/FundsReply.h"
#include "plugin/OrderReplies.h"
#include "plugin/PluginState.h"
#include "plugin/QueryReplies.h"
#include "plugin/RequestGate.h"
#include "plugin/Services.h"
#include "plugin/TradeComClient.h"
#include "plugin/TradeLogger.h"
#include "shared/TraderInterface.h"

namespace traxil {
namespace {

using Document = rapidxml::xml_document<>;
using Node = rapidxml::xml_node<>;
using Attribute = rapidxml::xml_attribute<>;

// Parses a writable copy; null when it is no XML or has no root.
const Node *Parse(Document &doc, std::vector<char> &copy, std::string *error = nullptr) {
  // Nothing thrown may leave the component's event thread.
  try {
    // The parser writes into the buffer and its nodes point there, so the copy must outlive each
    // use of the document and must end in a zero.
    doc.parse<0>(copy.data());
  } catch (const rapidxml::parse_error &e) {
    if (error) *error = e.what();
    return nullptr;
  } catch (const std::exception &e) {
    if (error) *error = e.what();
    return nullptr;
  }
  // A blank text throws nothing and has no first node, so it comes back null with the error text
  // left empty.
  return doc.first_node();
}

std::vector<char> Writable(const char *text) {
  std::vector<char> copy(text, text + std::strlen(text));
  copy.push_back('\0');
  return copy;
}

// The notice of reply 3003 waits for its OK on a thread of its own, so that
// later replies are not held up behind it.
std::mutex noticeLock;
std::vector<HANDLE> notices;

DWORD ShowVarietyNotice(LPVOID) {
  Services()->MessageBoxA(nullptr, "VEXO_LL_VARIETYPARAMINFO", "", MB_OK);
  return 0;
}

void ShowNoticeAside() {
  std::lock_guard<std::mutex> guard(noticeLock);
  std::erase_if(notices, [](HANDLE done) {
    // A wait of 0 only polls: a notice still on screen keeps its place in the list, and the
    // reply's thread is not held.
    if (Services()->WaitForSingleObject(done, 0) != WAIT_OBJECT_0) return false;
    Services()->CloseHandle(done);
    return true;
  });
  HANDLE thread = Services()->CreateThread(nullptr, 0, ShowVarietyNotice, nullptr, 0, nullptr);
  if (thread) notices.push_back(thread);
}

// The number a text cut short still shows in its first ID="...".
int NumberOf(const std::string &text) {
  // In a text cut to <Rsp ID="2103" Da the search stops at the I; 4 characters further atoi reads
  // 2103 and ends at the quote. No match gives 0.
  const size_t at = text.find("ID=\"");
  if (at == std::string::npos) return 0;
  return std::atoi(text.c_str() + at + 4);
}

// A reply cut short that answered the request holding the gate frees it
// with that request's failure, as a reply that never came.
void EndBrokenReply(const std::string &text) {
  const int number = NumberOf(text);
  // A number that does not answer the request at the gate changes nothing, so a broken push cannot
  // end a request still waiting for its own reply.
  if (number == 0 || !AnswersHolder(number)) return;
  constexpr const char *kLost = kLostConnection;
  // The two order inserts pass their failure on in the Outcome and return here, so no failure
  // event is posted for them.
  if (number == 2001 || number == 2002) {
    Outcome failed;
    failed.setReply = true;
    failed.text = kLost;
    Answer(number, failed);
    return;
  }
  Answer(number);
  uint16_t event = 0;
  switch (number) {
    case 2003: event = TEV_CANCEL_FAILED; break;
    case 2103: event = TEV_ORDER; break;
    case 2106: event = TEV_TRADE; break;
    // Without detailMode the event stays 0: the gate is freed, but nothing is posted.
    case 2107: event = State().detailMode ? TEV_FUNDS : 0; break;
    case 2110: event = State().singlePosition ? TEV_SINGLE_POSITION : TEV_POSITION; break;
    case 2100:
    case 2102: event = State().contractMode ? TEV_CONTRACT : TEV_MAX_VOLUME; break;
    case 1003: event = TEV_PASSWORD; break;
    case 1004: event = TEV_FUNDS; break;
    default: break;
  }
  if (event) PostFailure(event, kLost);
}

void Route(CTradeComClient *client, int number, const Node *root, const char *text) {
  switch (number) {
    case 1001: client->OnLoginReply(text); break;
    case 3003: ShowNoticeAside(); break;
    case 2001: OnInsertNormalPriceOrder(root); break;
    case 2002: OnInsertMarketPriceOrder(root); break;
    case 2003: OnOrderActionCancle(root); break;
    case 2103: OnQueryEntrust(root); break;
    case 2201: OnActiveCallBack(root); break;
    case 2202: OnTradedCallback(root); break;
    case 2106: OnQueryTraded(root); break;
    case 2107: OnQueryBook(root); break;
    case 2110: OnQueryCountedBook(root); break;
    case 2100: OnQueryArietyList(root); break;
    case 2102:
      // One reply number serves two queries; the mode decides which handler reads it, and
      // EndBrokenReply picks its event by the same mode.
      if (State().contractMode) OnQuerySingleVariety(root);
      else OnQueryMaxOrderVol(root);
      break;
    case 1003: OnChangePassword(root); break;
    case 1004: OnQueryMoney(root); break;
    default: break;
  }
}

}  // namespace

std::string FromBstr(BSTR text) {
  const VexonLayerServices *layer = Services();
  // The length counts UTF-16 units, and a null BSTR has length 0. Since it is passed on
  // explicitly, the converted size n covers no terminator.
  const int length = static_cast<int>(layer->SysStringLen(text));
  if (!text || length == 0) return {};
  const int n = layer->WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) layer->WideCharToMultiByte(CP_ACP, 0, text, length, out.data(), n, nullptr, nullptr);
  // A text never holds a zero; one inside would end it anyway.
  out.resize(std::strlen(out.c_str()));
  return out;
}

bool XmlGetValue(const char *text, const char *element, const char *attribute, const char *kind, char *out,
                 size_t outSize) {
  if (!text || !kind || !out || outSize == 0) return false;
  const bool root = std::strcmp(kind, "1") == 0;
  if (!root && std::strcmp(kind, "2") != 0) return false;
  std::vector<char> copy = Writable(text);
  Document doc;
  const Node *node = Parse(doc, copy);
  if (!node) return false;
  if (!root) node = element ? node->first_node(element) : node->first_node();
  if (!node) return false;
  const Attribute *a = attribute ? node->first_attribute(attribute) : node->first_attribute();
  if (!a) return false;
  // The cut counts bytes and leaves room for the zero: with outSize 16, a value of 20 bytes gives
  // n = 15 and the zero goes to out[15].
  const size_t n = a->value_size() < outSize - 1 ? a->value_size() : outSize - 1;
  std::memcpy(out, a->value(), n);
  out[n] = '\0';
  return true;
}

void DispatchTradeReply(CTradeComClient *client, BSTR reply) {
  const std::string handed = FromBstr(reply);
  std::vector<char> copy = Writable(handed.c_str());
  Document doc;
  std::string error;
  const Node *root = Parse(doc, copy, &error);
  const Attribute *id = root ? root->first_attribute("ID") : nullptr;
  if (!id) {
    // A broken reply is dropped; the replies after it still count.
    const std::string line = "2|应答无法解析: " + (root ? std::string("没有ID") : error);
    WriteTradeLogLine(0, line.c_str());
    // Only a text without a root gets here; one that parsed but lacks an "ID" is just logged.
    if (!root) EndBrokenReply(handed);
    return;
  }
  // Nothing a handler throws leaves the component's event thread.
  try {
    // The raw text comes from handed, because the parser has already changed the copy. An "ID"
    // that is no number becomes 0, which Route ignores.
    Route(client, std::atoi(id->value()), root, handed.c_str());
  } catch (const std::exception &e) {
    const std::string line = std::string("2|应答处理出错: ") + e.what();
    WriteTradeLogLine(0, line.c_str());
  }
}

void WaitForNotices() {
  std::vector<HANDLE> waiting;
  {
    std::lock_guard<std::mutex> guard(noticeLock);
    // The handles are taken out under the lock and waited for outside it, so ShowNoticeAside is
    // not blocked meanwhile.
    waiting.swap(notices);
  }
  for (HANDLE thread : waiting) {
    // The wait has no limit, because the thread runs code of this library and must have returned
    // before the library goes; an open box holds up the unload until its OK.
    Services()->WaitForSingleObject(thread, INFINITE);
    Services()->CloseHandle(thread);
  }
}

}  // namespace traxil
