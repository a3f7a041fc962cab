// The broker's component as the plug-in meets it: its classes only from the
// library loaded by name, the objects and sinks made and closed in their
// order, and no event after Unadvise, which waits for a running one.
#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>

#include "platform/win/WinCom.h"
#include "plugin/tests/LoginFixture.h"
#include "shared/TradeComInterface.h"

using namespace logintest;

namespace {

// Gives these tests a suite name of their own; the set-up is LoginFixture's.
class Component : public LoginFixture {};

// The journal's lines of creation, advice and release, in their order.
std::vector<std::string> Lifecycle(const std::string &journal) {
  std::vector<std::string> lines;
  std::istringstream in(journal);
  for (std::string line; std::getline(in, line);) {
    // Thread ids differ from run to run, so the line is cut before them: "create session
    // thread=..." becomes "create session". A line without that mark stays whole.
    const std::string head = line.substr(0, line.find(" thread="));
    // rfind from position 0 tests the start only, so an "unadvise " line does not also count as
    // "advise ".
    for (const char *word : {"create ", "advise ", "unadvise ", "release "})
      if (head.rfind(word, 0) == 0) lines.push_back(head);
  }
  return lines;
}

// The journal is compared as a whole, so an extra, missing or swapped step fails. Both sinks must
// be off before either object is released, and the objects go in the reverse order of their
// making. TearDown finalises once more, so a repeated finalise has to be harmless.
TEST_F(Component, TheLoginMakesTheObjectsAndSinksInOrderAndTheFinaliseUndoesThem) {
  StartBroker();
  Load();
  ASSERT_EQ(Initialize(), 0);
  EXPECT_EQ(Lifecycle(ComponentJournal()),
            (std::vector<std::string>{"create session", "advise session", "create trader", "advise trader"}));
  Finalize();
  EXPECT_EQ(Lifecycle(ComponentJournal()),
            (std::vector<std::string>{"create session", "advise session", "create trader", "advise trader",
                                      "unadvise session", "unadvise trader", "release trader", "release session"}));
}

// A sink whose Invoke waits until the test lets it go.
class HeldSink final : public IDispatch {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **object) override {
    // The component may ask the sink for its event interface by that interface's own id, so this
    // id is answered with the same IDispatch pointer. A refusal must also null the out pointer.
    if (riid != IID_IUnknown && riid != IID_IDispatch && riid != tradecom::DIID_TraderEvents)
      return *object = nullptr, E_NOINTERFACE;
    *object = static_cast<IDispatch *>(this);
    return S_OK;
  }
  // The sink lives on the test's stack, so the counts are fixed and no Release deletes it.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo **) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, OLECHAR **, UINT, LCID, DISPID *) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS *, VARIANT *, EXCEPINFO *,
                                   UINT *) override {
    std::unique_lock<std::mutex> guard(lock_);
    ++calls_;
    running_ = true;
    changed_.notify_all();
    // The wait gives up the lock, so WaitRunning, Release_ and Calls can get in while the event is
    // held. Once released_ is set it stays set, and later events pass straight through.
    changed_.wait(guard, [&] { return released_; });
    running_ = false;
    return S_OK;
  }
  void WaitRunning() {
    std::unique_lock<std::mutex> guard(lock_);
    // There is no time limit here: if no event comes, the test hangs instead of failing.
    changed_.wait(guard, [&] { return running_; });
  }
  // The trailing underscore keeps this apart from the reference count's Release.
  void Release_() {
    std::lock_guard<std::mutex> guard(lock_);
    released_ = true;
    changed_.notify_all();
  }
  int Calls() {
    std::lock_guard<std::mutex> guard(lock_);
    return calls_;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  int calls_ = 0;
  bool running_ = false, released_ = false;
};

TEST_F(Component, ClassesComeOnlyFromTheLibraryLoadedByNameAndUnadviseWaitsForARunningEvent) {
  StartBroker();
  IUnknown *object = nullptr;
  // Before the library is loaded the class must be unknown; the same call succeeds right after
  // LoadLibraryA.
  EXPECT_EQ(CoCreateInstance(tradecom::CLSID_Trader, nullptr, 23, IID_IUnknown, reinterpret_cast<void **>(&object)),
            REGDB_E_CLASSNOTREG);
  HMODULE library = LoadLibraryA("TradeCOM.dll");
  ASSERT_NE(library, nullptr);
  ASSERT_EQ(CoCreateInstance(tradecom::CLSID_Trader, nullptr, 23, IID_IUnknown, reinterpret_cast<void **>(&object)),
            S_OK);
  ASSERT_EQ(OleRun(object), S_OK);
  tradecom::ITrader *trader = nullptr;
  ASSERT_EQ(object->QueryInterface(tradecom::IID_ITrader, reinterpret_cast<void **>(&trader)), S_OK);
  // The trader pointer holds a reference of its own, so the first one can go.
  object->Release();
  IConnectionPointContainer *container = nullptr;
  ASSERT_EQ(trader->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void **>(&container)), S_OK);
  IConnectionPoint *point = nullptr;
  // The trader object offers its own events only; the session's belong to the other object.
  EXPECT_EQ(container->FindConnectionPoint(tradecom::DIID_SessionEvents, &point), CONNECT_E_NOCONNECTION);
  ASSERT_EQ(container->FindConnectionPoint(tradecom::DIID_TraderEvents, &point), S_OK);
  container->Release();
  HeldSink sink;
  DWORD cookie = 0;
  ASSERT_EQ(point->Advise(&sink, &cookie), S_OK);

  BSTR address = SysAllocString(u"127.0.0.1"), investor = SysAllocString(u"8001"), password = SysAllocString(u"x");
  LONG result = -1;
  ASSERT_EQ(trader->Login(address, broker_->Port(), investor, password, tradecom::kLoginWait, &result), S_OK);
  EXPECT_EQ(result, 0);
  sink.WaitRunning();  // event 201 of the new link, held
  // Unadvise has to block while Invoke is held, so it runs on a second thread; called here, it
  // would never reach Release_.
  auto unadvised = std::async(std::launch::async, [&] { return point->Unadvise(cookie); });
  // Still waiting after 150 ms counts as blocked.
  EXPECT_EQ(unadvised.wait_for(std::chrono::milliseconds(150)), std::future_status::timeout)
      << "Unadvise returned while an event ran";
  sink.Release_();
  EXPECT_EQ(unadvised.get(), S_OK);
  // The count is taken once Unadvise has returned, so a later rise can only be an event that came
  // too late.
  const int calls = sink.Calls();
  broker_->Push("<Rsp ID=\"4000\"/>");
  // Gives a wrongly delivered push time to arrive before the count is compared.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(sink.Calls(), calls) << "no event after Unadvise";

  LONG sent = 1;
  BSTR request = SysAllocString(u"<Req ID=\"3003\"/>");
  // Losing its sink does not close the trader: the link still takes requests.
  EXPECT_EQ(trader->Send(request, &sent), S_OK);
  EXPECT_EQ(sent, 0);
  point->Release();
  trader->Release();
  for (BSTR b : {address, investor, password, request}) SysFreeString(b);
  // The link closes on other threads, so the count is polled instead of read once.
  EXPECT_TRUE(WaitFor([&] { return broker_->OpenConnections() == 0; })) << "the last release closes the link";
  // The library goes last, since the objects' code lies in it and each release above still needs
  // it.
  FreeLibrary(library);
}

}  // namespace
