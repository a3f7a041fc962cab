// TradeCOM.so: the stand-in for the broker's trading component
// "TradeCOM.dll", written from what the plug-in fixes of it. Both classes
// with their interfaces and connection points; the trader logs in to the
// broker server stand-in over loopback and fires every reply and push as
// event 203 with one BSTR, on its link's event thread. It links nothing of
// the layer: the BSTRs and texts go through the services it is handed.
#include <atomic>
#include <mutex>
#include <set>
#include <string>

#include "shared/TradeComInterface.h"
#include "tools/broker/Wire.h"
#include "tools/tradecom/Knobs.h"
#include "tools/tradecom/Link.h"
#include "tools/tradecom/Point.h"

namespace tradecom {
namespace {

// IDispatch of the objects: no type information, no names.
template <class Interface>
class Dispatch : public Interface {
 public:
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *count) override {
    if (count) *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo **) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, OLECHAR **, UINT, LCID, DISPID *) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS *, VARIANT *, EXCEPINFO *,
                                   UINT *) override {
    return DISP_E_MEMBERNOTFOUND;
  }

 protected:
  // Protected, so that nothing outside can delete an object through this base; Object::Release
  // deletes it as the derived class.
  ~Dispatch() = default;
};

// Objects and factories alive: the library must not go while one is.
std::atomic<long> liveObjects{0};

// What both classes share: their own interface, a connection point of
// their events, a count of references. Derived says whether the point is
// offered (PointOffered) and is deleted at the last Release.
template <class Derived, class Interface>
class Object : public Dispatch<Interface>, public IConnectionPointContainer {
 public:
  // The point receives references to an object still under construction, which is allowed because
  // its constructor only stores them.
  Object(const IID &iid, const IID &events, const char *name)
      : iid_(iid), point_(*static_cast<Interface *>(this), *this, events, name) {
    ++liveObjects;
  }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **object) override {
    if (!object) return E_POINTER;
    // IUnknown can be reached through both bases. The answer is fixed to the Interface one,
    // because COM compares IUnknown pointers to tell whether two interfaces belong to the same
    // object.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == iid_)
      *object = static_cast<Interface *>(this);
    else if (riid == IID_IConnectionPointContainer)
      *object = static_cast<IConnectionPointContainer *>(this);
    else
      return *object = nullptr, E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is kept in a local, since refs_ is gone once the object is deleted.
    const ULONG left = --refs_;
    if (left == 0) delete static_cast<Derived *>(this);
    return left;
  }
  HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints **) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID riid, IConnectionPoint **point) override {
    if (!point) return E_POINTER;
    // The cast makes the compiler look in Derived first, so Trader's PointOffered hides the
    // default below without a virtual call.
    if (riid != point_.Events() || !static_cast<Derived *>(this)->PointOffered())
      return *point = nullptr, CONNECT_E_NOCONNECTION;
    // The point passes its references on to this object, so a caller that keeps only the point
    // still keeps the whole object alive.
    point_.AddRef();
    *point = &point_;
    return S_OK;
  }

 protected:
  ~Object() { --liveObjects; }
  bool PointOffered() const { return true; }

  IID iid_;
  // Starts at 1 for the creator. CreateInstance gives that reference back after its
  // QueryInterface: with the interface granted the count goes 1, 2, 1; with it refused it goes 1,
  // 0 and the object is deleted.
  std::atomic<ULONG> refs_{1};
  Point point_;
};

// The sessions alive, whose sinks hear of each trader's link.
class Session;
std::mutex &SessionLock() {
  static std::mutex lock;
  return lock;
}
// Plain pointers without references, so being listed does not keep a session alive. The
// constructor adds and the destructor removes the entry, and SessionLock must be held for each
// use.
std::set<Session *> &Sessions() {
  static std::set<Session *> sessions;
  return sessions;
}
void TellSessions(DISPID event);

class Session final : public Object<Session, ISession> {
 public:
  Session() : Object(IID_ISession, DIID_SessionEvents, "session") {
    std::lock_guard<std::mutex> guard(SessionLock());
    Sessions().insert(this);
  }
  void Fire(DISPID event) { point_.Fire(event, nullptr); }

 private:
  friend class Object<Session, ISession>;
  ~Session() {
    Note("release session");
    std::lock_guard<std::mutex> guard(SessionLock());
    Sessions().erase(this);
  }
};

// The lock stays held while the sinks run, so a session being destroyed on another thread waits in
// its destructor and its entry stays usable. The mutex is not recursive: a sink called from here
// must not create or free a session on this thread.
void TellSessions(DISPID event) {
  std::lock_guard<std::mutex> guard(SessionLock());
  for (Session *s : Sessions()) s->Fire(event);
}

class Trader final : public Object<Trader, ITrader> {
 public:
  Trader()
      : Object(IID_ITrader, DIID_TraderEvents, "trader"),
        link_([this](DISPID event, const std::string *text) { Deliver(event, text); }) {}

  // S_OK with a result of 0 means that the link is open and the request was written, not that the
  // server accepted the login; its answer arrives later as an event. A failed connection is also
  // S_OK, with -1 in the result. Logging in again closes the earlier link first.
  HRESULT STDMETHODCALLTYPE Login(BSTR address, LONG port, BSTR investor, BSTR password, LONG wait,
                                  LONG *result) override {
    if (!result) return E_POINTER;
    if (Knob("login-hresult")) return E_FAIL;
    *result = -1;
    if (Knob("login-fails")) return S_OK;
    // The values stand inside quoted attributes, so they are escaped to keep a quote in them from
    // ending the attribute early.
    const std::string request = "<Req ID=\"1001\" InvestorID=\"" + broker::wire::EscapeAttribute(FromBstr(investor)) +
                                "\" Password=\"" + broker::wire::EscapeAttribute(FromBstr(password)) + "\"/>";
    const std::string where = FromBstr(address);
    if (link_.Open(where, port, wait, request)) *result = 0;
    // The event thread is already running after a successful Open, so "deliver 201" may come
    // before this line in the journal.
    Note("login " + where + ":" + std::to_string(port) + " wait=" + std::to_string(wait) +
         " result=" + std::to_string(*result));
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE Send(BSTR request, LONG *result) override {
    if (!result) return E_POINTER;
    if (Knob("send-hresult")) return E_FAIL;
    // The fallback 1 means that nothing is forced, so "send=1" still sends for real, while
    // "send=-2" yields -2 without touching the link.
    const long forced = KnobValue("send", 1);
    const long sent = forced != 1 ? forced : link_.Send(FromBstr(request));
    *result = static_cast<LONG>(sent);
    {
      std::lock_guard<std::mutex> guard(errorLock_);
      // A real send gives only 0 or -1; the other texts need a forced value. -2 and -3 share one
      // text, and anything else, such as -4 or 5, has its number appended.
      error_ = sent == 0    ? ""
               : sent == -1 ? "与交易服务器的连接已断开"
               : sent < -1 && sent > -4 ? "请求过于频繁"
                                        : "网络错误" + std::to_string(sent);
    }
    Note("send " + std::to_string(sent));
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE Unused() override { return E_NOTIMPL; }

  // Gives the text set by the latest Send that got past the "send-hresult" check, empty after a
  // success; Login leaves it alone. The caller frees the BSTR.
  HRESULT STDMETHODCALLTYPE LastError(BSTR *text) override {
    if (!text) return E_POINTER;
    std::lock_guard<std::mutex> guard(errorLock_);
    *text = NewBstr(error_);
    return S_OK;
  }

 private:
  friend class Object<Trader, ITrader>;
  bool PointOffered() const { return !Knob("no-point"); }
  ~Trader() {
    Note("release trader");
    // Unless the last Release came from the event thread itself, this waits for that thread to
    // end, because Deliver still uses point_.
    link_.Close();
  }
  // Runs on the link's event thread. The trader's own sink hears the event first; then the
  // sessions get it without text, except for replies, which stay with the trader.
  void Deliver(DISPID event, const std::string *text) {
    Note("deliver " + std::to_string(event));
    point_.Fire(event, text);
    if (event != kReplyEvent) TellSessions(event);
  }

  std::mutex errorLock_;
  std::string error_;
  Link link_;
};

// Creates traders or sessions, as trader_ says. A factory counts in liveObjects too, so holding
// one is enough to keep DllCanUnloadNow at S_FALSE.
class Factory final : public IClassFactory {
 public:
  explicit Factory(bool trader) : trader_(trader) { ++liveObjects; }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **object) override {
    if (!object) return E_POINTER;
    if (riid != IID_IUnknown && riid != IID_IClassFactory) return *object = nullptr, E_NOINTERFACE;
    AddRef();
    *object = static_cast<IClassFactory *>(this);
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown *outer, REFIID riid, void **object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    Note(trader_ ? "create trader" : "create session");
    // Each object has IUnknown in more than one base, so a direct cast would be ambiguous; the
    // inner cast picks the path through its main interface.
    IUnknown *made = trader_ ? static_cast<IUnknown *>(static_cast<ITrader *>(new Trader))
                             : static_cast<IUnknown *>(static_cast<ISession *>(new Session));
    const HRESULT hr = made->QueryInterface(riid, object);
    made->Release();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

 private:
  ~Factory() { --liveObjects; }
  std::atomic<ULONG> refs_{1};
  bool trader_;
};

}  // namespace
}  // namespace tradecom

extern "C" {

__attribute__((visibility("default"))) void VexonLayerAttach(const VexonLayerServices *services) {
  tradecom::Attach(services);
}

__attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void **object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // Texts cannot be turned into BSTRs or back without the layer's services, so no class is offered
  // until VexonLayerAttach has stored them.
  if (!tradecom::Layer()) return CLASS_E_CLASSNOTAVAILABLE;
  const bool trader = clsid == tradecom::CLSID_Trader;
  if (!trader && clsid != tradecom::CLSID_Session) return CLASS_E_CLASSNOTAVAILABLE;
  if (tradecom::Knob(trader ? "no-trader" : "no-session")) return CLASS_E_CLASSNOTAVAILABLE;
  auto *factory = new tradecom::Factory(trader);
  const HRESULT hr = factory->QueryInterface(riid, object);
  // Drops the creation reference: the caller then holds the only one, or, if the interface was
  // refused, the factory deletes itself.
  factory->Release();
  return hr;
}

// The code and virtual tables of live objects are in this library, so it answers S_FALSE until the
// last session, trader and factory is gone.
__attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
  return tradecom::liveObjects.load() == 0 ? S_OK : S_FALSE;
}

}  // extern "C"
