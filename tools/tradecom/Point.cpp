/*
 * Holds one event sink and lets threads take turns in calling it. Advise stores the sink under a
 * new cookie. Fire marks the point busy with invoking_, calls Invoke with lock_ released, then
 * clears the mark and wakes the waiters. Unadvise takes the sink out, waits for a call in progress
 * and releases it.
 */
#include "tools/tradecom/Point.h"

#include "tools/tradecom/Knobs.h"

namespace tradecom {

Point::Point(IUnknown &owner, IConnectionPointContainer &container, const IID &events, const char *name)
    : owner_(owner), container_(container), events_(events), name_(name) {}

HRESULT Point::QueryInterface(REFIID riid, void **object) {
  if (!object) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IConnectionPoint) {
    *object = static_cast<IConnectionPoint *>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT Point::GetConnectionInterface(IID *iid) {
  if (!iid) return E_POINTER;
  *iid = events_;
  return S_OK;
}

HRESULT Point::GetConnectionPointContainer(IConnectionPointContainer **container) {
  if (!container) return E_POINTER;
  container_.AddRef();
  *container = &container_;
  return S_OK;
}

HRESULT Point::Advise(IUnknown *sink, DWORD *cookie) {
  if (!sink || !cookie) return E_POINTER;
  if (Knob("advise-fails")) return CONNECT_E_CANNOTCONNECT;
  IDispatch *dispatch = nullptr;
  if (FAILED(sink->QueryInterface(events_, reinterpret_cast<void **>(&dispatch))) || !dispatch)
    return CONNECT_E_CANNOTCONNECT;
  std::lock_guard<std::mutex> guard(lock_);
  // QueryInterface has already taken a reference, so a refused second sink has to be released
  // here.
  if (sink_) {
    dispatch->Release();
    return CONNECT_E_ADVISELIMIT;
  }
  sink_ = dispatch;
  // Cookies count up from 1, and 0 means no sink. After cookie 1 is unadvised the next sink gets
  // 2, so the old cookie does not match it.
  cookie_ = *cookie = ++lastCookie_;
  Note(std::string("advise ") + name_);
  return S_OK;
}

HRESULT Point::Unadvise(DWORD cookie) {
  IDispatch *gone = nullptr;
  {
    std::unique_lock<std::mutex> guard(lock_);
    if (!sink_ || cookie != cookie_) return CONNECT_E_NOCONNECTION;
    gone = sink_;
    // Cleared before the wait, which gives up the lock: a Fire that gets in meanwhile finds no
    // sink and returns.
    sink_ = nullptr;
    cookie_ = 0;
    // A sink that unadvises from inside its own Invoke cannot wait for it.
    if (invoker_ != std::this_thread::get_id()) idle_.wait(guard, [&] { return !invoking_; });
  }
  // Released outside the lock, because the last Release can run the sink's own code.
  gone->Release();
  Note(std::string("unadvise ") + name_);
  return S_OK;
}

void Point::Fire(DISPID event, const std::string *text) {
  IDispatch *sink;
  {
    std::unique_lock<std::mutex> guard(lock_);
    // A sink must not bring about a Fire of this same point on its own thread from within Invoke,
    // since that call would wait here for itself.
    idle_.wait(guard, [&] { return !invoking_; });
    if (!sink_) return;
    sink = sink_;
    invoking_ = true;
    invoker_ = std::this_thread::get_id();
  }
  VARIANT argument{};
  DISPPARAMS params{nullptr, nullptr, 0, 0};
  if (text) {
    argument.vt = VT_BSTR;
    argument.bstrVal = NewBstr(*text);
    params.rgvarg = &argument;
    params.cArgs = 1;
  }
  static constexpr IID kNull{};
  sink->Invoke(event, kNull, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
  // COM leaves ownership of an input argument with the caller, so the BSTR is freed here once
  // Invoke is done.
  if (text) Layer()->SysFreeString(argument.bstrVal);
  std::lock_guard<std::mutex> guard(lock_);
  invoking_ = false;
  invoker_ = {};
  idle_.notify_all();
}

}  // namespace tradecom
