// The client of the broker's trading component "TradeCOM.dll": two objects
// with an event sink on each; the second logs in, sends the requests and
// delivers every reply and push to the router (TradeReplies.h) on the
// component's own event thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/win/ComTypes.h"
#include "shared/TradeComInterface.h"

namespace traxil {

class CTradeComClient;

// The account id names the investor's files: only a plain name (1 to 15
// letters, digits, '_' or '-').
bool IsPlainAccountId(const char *id);

class CTradeComEventSink final : public IDispatch {
 public:
  using Callback = HRESULT (*)(CTradeComClient *owner, DISPID member, DISPPARAMS *params);
  CTradeComEventSink(CTradeComClient *owner, const IID &events, Callback callback);

  // Finds the object's connection point and advises; false leaves the sink
  // unconnected.
  bool Connect(IUnknown *object);
  // Unadvises and lets the connection point go; no callback runs after it.
  void Disconnect();

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo **) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, OLECHAR **, UINT, LCID, DISPID *) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID riid, LCID locale, WORD flags, DISPPARAMS *params,
                                   VARIANT *result, EXCEPINFO *exception, UINT *argumentError) override;

 private:
  ~CTradeComEventSink();

  std::atomic<ULONG> refs_{1};
  CTradeComClient *owner_;
  IID events_;
  Callback callback_;
  IConnectionPoint *point_ = nullptr;
  DWORD cookie_ = 0;
};

class CTradeComClient {
 public:
  // The first object and its sink, then the second and its sink; an object
  // that cannot be made stays empty.
  CTradeComClient();
  CTradeComClient(const CTradeComClient &) = delete;
  CTradeComClient &operator=(const CTradeComClient &) = delete;

  // Logs in and waits for reply 1001; afterwards the reply-OK flag and the
  // reply text are set and the request gate is signalled. The component's
  // login result.
  int32_t Login(const char *address, int32_t port, const char *investor, const char *password);
  // The component's send result in *sendResult (a failing call is -1).
  void SendRequest(const char *text, int32_t *sendResult);
  // After a failed send: the component's error text, at most 127 bytes.
  void GetLastErrorText(int32_t sendResult, char *buffer);
  // Reply 1001.
  void OnLoginReply(const char *reply);
  // The sinks unadvise, then the objects go: no callback runs afterwards.
  void Close();

 private:
  IDispatch *first_ = nullptr;
  CTradeComEventSink *firstSink_ = nullptr;
  tradecom::ITrader *second_ = nullptr;
  CTradeComEventSink *secondSink_ = nullptr;
};

}  // namespace traxil
