// A connection point of the component stand-in: one sink at a time. Fire
// calls the sink's Invoke on the calling thread, one call at a time;
// Unadvise returns only when no Invoke runs and none can start.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/win/ComTypes.h"

namespace tradecom {

class Point final : public IConnectionPoint {
 public:
  // The point lives inside its object and counts references on it.
  Point(IUnknown &owner, IConnectionPointContainer &container, const IID &events, const char *name);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **object) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return owner_.AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return owner_.Release(); }
  HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID *iid) override;
  HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer **container) override;
  HRESULT STDMETHODCALLTYPE Advise(IUnknown *sink, DWORD *cookie) override;
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override;
  HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections **) override { return E_NOTIMPL; }

  // Invoke with the event and, when text is not null, one BSTR of it (GBK).
  void Fire(DISPID event, const std::string *text);
  const IID &Events() const { return events_; }

 private:
  IUnknown &owner_;
  IConnectionPointContainer &container_;
  IID events_;
  const char *name_;  // for the journal
  std::mutex lock_;
  std::condition_variable idle_;
  IDispatch *sink_ = nullptr;
  DWORD cookie_ = 0;
  DWORD lastCookie_ = 0;
  bool invoking_ = false;
  std::thread::id invoker_;
};

}  // namespace tradecom
