/*
 * Wraps the component's two COM objects and the sinks that receive their events. The first
 * object's events are ignored; the second one's replies go to DispatchTradeReply on the
 * component's thread. Login turns this into a blocking call: it waits on loginReply while
 * OnLoginReply stores the result and signals it. Strings are converted to BSTR on the way in and
 * freed here after each call.
 */
#include "plugin/TradeComClient.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "platform/win/WinCodePage.h"
#include "platform/win/WinSync.h"
#include "plugin/PluginState.h"
#include "plugin/Services.h"
#include "plugin/TradeLogger.h"
#include "plugin/TradeReplies.h"

namespace traxil {
namespace {

// Made in-process by its class, run, then asked for its interface; null
// when any step fails.
template <class Interface>
Interface *Create(const CLSID &clsid, const IID &iid) {
  const VexonLayerServices *layer = Services();
  IUnknown *object = nullptr;
  if (FAILED(layer->CoCreateInstance(clsid, nullptr, 23, IID_IUnknown, reinterpret_cast<void **>(&object))) ||
      !object)
    return nullptr;
  Interface *wanted = nullptr;
  if (SUCCEEDED(layer->OleRun(object))) object->QueryInterface(iid, reinterpret_cast<void **>(&wanted));
  // The wanted interface has its own reference from QueryInterface, so the first one can go; if
  // that failed, this lets the object go and null is returned.
  object->Release();
  return wanted;
}

HRESULT IgnoreEvents(CTradeComClient *, DISPID, DISPPARAMS *) { return S_OK; }

// Takes only the reply event with a string argument; other events are accepted with S_OK and
// dropped. The string belongs to the caller and is not freed here.
HRESULT RouteReplies(CTradeComClient *owner, DISPID member, DISPPARAMS *params) {
  if (member == tradecom::kReplyEvent && params && params->cArgs >= 1 && params->rgvarg &&
      params->rgvarg[0].vt == VT_BSTR)
    DispatchTradeReply(owner, params->rgvarg[0].bstrVal);
  return S_OK;
}

// The first call counts the ending zero: "1004" gives n = 5 and a string of 4 characters.
// SysAllocStringLen adds room for the zero, so the second call may write all 5. Null, empty or
// unconvertible text gives an empty string. The caller frees the result.
BSTR ToBstr(const char *text) {
  const VexonLayerServices *layer = Services();
  const int n = layer->MultiByteToWideChar(CP_ACP, 0, text ? text : "", -1, nullptr, 0);
  BSTR out = layer->SysAllocStringLen(nullptr, static_cast<UINT>(n > 1 ? n - 1 : 0));
  if (out && n > 1) layer->MultiByteToWideChar(CP_ACP, 0, text, -1, out, n);
  return out;
}

// Cuts to size - 1 bytes and ends with a zero; bytes after that zero keep their old content.
void CopyText(char *out, size_t size, const char *text) {
  const size_t n = strnlen(text, size - 1);
  std::memcpy(out, text, n);
  out[n] = '\0';
}

}  // namespace

// --- the sink ----------------------------------------------------------------

CTradeComEventSink::CTradeComEventSink(CTradeComClient *owner, const IID &events, Callback callback)
    : owner_(owner), events_(events), callback_(callback) {}

CTradeComEventSink::~CTradeComEventSink() = default;

bool CTradeComEventSink::Connect(IUnknown *object) {
  if (!object) return false;
  IConnectionPointContainer *container = nullptr;
  if (FAILED(object->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void **>(&container))) ||
      !container)
    return false;
  IConnectionPoint *point = nullptr;
  const HRESULT found = container->FindConnectionPoint(events_, &point);
  container->Release();
  if (FAILED(found) || !point) return false;
  DWORD cookie = 0;
  // The connection point keeps a reference to the sink until Unadvise, so the sink lives on until
  // Disconnect even if its creator releases it.
  if (FAILED(point->Advise(static_cast<IDispatch *>(this), &cookie))) {
    point->Release();
    return false;
  }
  point_ = point;
  cookie_ = cookie;
  return true;
}

void CTradeComEventSink::Disconnect() {
  if (!point_) return;
  IConnectionPoint *point = point_;
  // Cleared first, so a second call, also one through a Release made during Unadvise, finds
  // nothing to do.
  point_ = nullptr;
  point->Unadvise(cookie_);
  point->Release();
}

HRESULT CTradeComEventSink::QueryInterface(REFIID riid, void **object) {
  if (!object) return E_POINTER;
  // The event interface is answered too, because a connection point asks the sink for it during
  // Advise.
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == events_) {
    *object = static_cast<IDispatch *>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG CTradeComEventSink::AddRef() { return ++refs_; }

// The count starts at 1 for the creator. The destructor is private, so a sink must be made with
// new and ends here.
ULONG CTradeComEventSink::Release() {
  const ULONG left = --refs_;
  if (left == 0) {
    Disconnect();
    delete this;
  }
  return left;
}

HRESULT CTradeComEventSink::Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS *params, VARIANT *, EXCEPINFO *,
                                   UINT *) {
  return callback_(owner_, member, params);
}

// --- the client --------------------------------------------------------------

CTradeComClient::CTradeComClient() {
  first_ = Create<IDispatch>(tradecom::CLSID_Session, tradecom::IID_ISession);
  firstSink_ = new (std::nothrow) CTradeComEventSink(this, tradecom::DIID_SessionEvents, IgnoreEvents);
  // Connect returns false for a null object, so an object that could not be made needs no check
  // here.
  if (firstSink_) firstSink_->Connect(first_);
  second_ = Create<tradecom::ITrader>(tradecom::CLSID_Trader, tradecom::IID_ITrader);
  secondSink_ = new (std::nothrow) CTradeComEventSink(this, tradecom::DIID_TraderEvents, RouteReplies);
  if (secondSink_) secondSink_->Connect(second_);
}

int32_t CTradeComClient::Login(const char *address, int32_t port, const char *investor, const char *password) {
  PluginState &s = State();
  const VexonLayerServices *layer = Services();
  WriteTradeLogLine(0, "登录请求");
  s.loginState = 0;
  // Reset before the call, so a late signal of an earlier login is not taken for this one's reply.
  if (s.loginReply) layer->ResetEvent(s.loginReply);
  LONG result = -1;
  if (second_) {
    BSTR a = ToBstr(address), i = ToBstr(investor), p = ToBstr(password);
    // A failing call is a login that did not start.
    if (FAILED(second_->Login(a, port, i, p, tradecom::kLoginWait, &result))) result = -1;
    layer->SysFreeString(a);
    layer->SysFreeString(i);
    layer->SysFreeString(p);
  }
  // A login that did not start brings no reply: no need to wait for one.
  const DWORD waited = !s.loginReply ? WAIT_FAILED : result == -1 ? WAIT_TIMEOUT : layer->WaitForSingleObject(s.loginReply, 5000);
  // A login that did not start gets the timeout text as well, also when there is no event to wait
  // for.
  if (waited == WAIT_TIMEOUT || result == -1) {
    s.replyOk = 0;
    CopyText(s.replyText, sizeof s.replyText, "登录已经超时，无法连接交易服务器");
  } else if (waited != WAIT_OBJECT_0) {
    s.replyOk = 0;
    CopyText(s.replyText, sizeof s.replyText, "登录已经超时，系统错误");
  } else if (s.loginState == 1) {
    WriteTradeLogLine(0, "登录请求成功");
    s.replyOk = 1;
  } else {
    // The server refused: replyText already has its message from OnLoginReply.
    s.replyOk = 0;
  }
  // Signalled after success and failure alike. The returned number only tells how the call
  // started; whether the login was accepted is in replyOk.
  if (s.requestGate) layer->SetEvent(s.requestGate);
  return result;
}

void CTradeComClient::SendRequest(const char *text, int32_t *sendResult) {
  LONG result = -1;
  if (second_) {
    BSTR request = ToBstr(text);
    if (FAILED(second_->Send(request, &result))) result = -1;
    Services()->SysFreeString(request);
  }
  if (sendResult) *sendResult = result;
}

// The buffer must hold 128 bytes. It is left untouched when there is nothing to report, so the
// caller zeroes it first.
void CTradeComClient::GetLastErrorText(int32_t sendResult, char *buffer) {
  if (sendResult == 0 || !buffer || !second_) return;
  BSTR text = nullptr;
  if (FAILED(second_->LastError(&text)) || !text) return;
  const std::string converted = FromBstr(text);
  Services()->SysFreeString(text);
  CopyText(buffer, 128, converted.c_str());
}

// Dots, path separators and bytes above 127 are refused: "A-01_x" passes, "..\x" does not.
bool IsPlainAccountId(const char *id) {
  const size_t n = std::strlen(id);
  if (n == 0 || n > 15) return false;
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(id[i]);
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '-'))
      return false;
  }
  return true;
}

void CTradeComClient::OnLoginReply(const char *reply) {
  PluginState &s = State();
  WriteTradeLogLine(0, "请求登录响应");
  char errCode[64] = {}, message[256] = {};
  XmlGetValue(reply, "Recv", "Msg", "1", message, sizeof message);
  // An "ErrCode" of any value, "0" too, is a failure.
  if (!XmlGetValue(reply, "Recv", "ErrCode", "1", errCode, sizeof errCode) || !errCode[0]) {
    // QueryTradingAccount later compares its date with this one.
    XmlGetValue(reply, "Data", "SysDate", "2", s.tradeDate, sizeof s.tradeDate);
    char line[64];
    std::snprintf(line, sizeof line, "日期:%s 请求登录成功", s.tradeDate);
    WriteTradeLogLine(0, line);
    char firm[256] = {};
    if (XmlGetValue(reply, "Data", "FirmID", "2", firm, sizeof firm)) {
      if (IsPlainAccountId(firm)) {
        // The firm id replaces the login account as the investor's name. A refused one is logged
        // and the login still succeeds.
        CopyText(s.investor, sizeof s.investor, firm);
        // Clears what a longer earlier id left behind the zero.
        std::memset(s.investor + std::strlen(s.investor), 0, sizeof s.investor - std::strlen(s.investor));
      } else {
        const std::string refused = std::string("2|资金帐号不是文件名，仍用登录帐号: ") + firm;
        WriteTradeLogLine(0, refused.c_str());
      }
    }
    s.loginState = 1;
  } else {
    WriteTradeLogLine(0, "请求登录失败");
    CopyText(s.replyText, sizeof s.replyText, message);
    s.loginState = 0;
  }
  // Signalled last, so Login wakes with state, text and date already stored.
  if (s.loginReply) Services()->SetEvent(s.loginReply);
}

void CTradeComClient::Close() {
  for (CTradeComEventSink **sink : {&firstSink_, &secondSink_}) {
    if (!*sink) continue;
    (*sink)->Disconnect();
    (*sink)->Release();
    *sink = nullptr;
  }
  if (second_) second_->Release();
  if (first_) first_->Release();
  // With the pointers null, a later send gives -1 and a second Close does nothing.
  second_ = nullptr;
  first_ = nullptr;
}

}  // namespace traxil
