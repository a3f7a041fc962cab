// The quote list's drop target over any dropped bytes: the text is the
// global memory block the data object hands over, terminated or not. A
// drop is taken only for a text under 64 bytes with a "," after a plain
// folder name; then exactly one message names a hand-over file holding the
// text with its first "," made a zero. Refused drops post and write nothing.
//
// Input: the bytes of the dropped memory block.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "fuzz/support/FuzzSupport.h"
#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "platform/win/WinWindow.h"
#include "quotelists/HandOverFile.h"
#include "quotelists/TReportDrag.h"
#include "views/ViewMessages.h"

namespace {

// Offers the input, byte for byte, as CF_TEXT in a block of its own size.
class BytesObject : public IDataObject {
 public:
  BytesObject(const uint8_t *data, size_t size) : data_(data), size_(size) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void **object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC *, STGMEDIUM *medium) override {
    *medium = STGMEDIUM{};
    HGLOBAL memory = GlobalAlloc(GMEM_FIXED, size_);
    if (!memory) return E_OUTOFMEMORY;
    if (size_) std::memcpy(memory, data_, size_);
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = memory;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC *, STGMEDIUM *) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC *) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC *, FORMATETC *) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC *, STGMEDIUM *, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC **) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC *, DWORD, IAdviseSink *, DWORD *) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA **) override { return E_NOTIMPL; }

 private:
  const uint8_t *data_;
  size_t size_;
};

HWND TargetWindow() {
  static HWND window = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "FuzzDropTarget";
    RegisterClassA(&wc);
    return CreateWindowExA(0, "FuzzDropTarget", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }();
  return window;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Init();
  static bool once = [] {
    const auto folder = std::filesystem::current_path().parent_path() / "appdata";
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    return true;
  }();
  (void)once;
  fuzz::LoadMarketFixtureOnce();  // the market tables are only read
  HWND window = TargetWindow();
  if (!window) std::abort();

  char expected[kDragTextBytes];
  const size_t n = HandOverBytesOfDropText(reinterpret_cast<const char *>(data), size, expected);
  if (n > kDragTextBytes || (n > 0 && (n > size || expected[n - 1] != 0 || !IsMarketFolderName(expected))))
    std::abort();

  auto *target = new CReportViewDropTarget(window);
  BytesObject object(data, size);
  DWORD effect = DROPEFFECT_COPY;
  const HRESULT hr = target->Drop(&object, 0, POINTL{1, 2}, &effect);
  target->Release();

  MSG msg;
  int posted = 0;
  uint32_t number = 0;
  while (PeekMessageA(&msg, window, WM_DROP_INSTRUMENT, WM_DROP_INSTRUMENT, PM_REMOVE)) {
    ++posted;
    number = static_cast<uint32_t>(msg.wParam);
  }
  if ((hr == S_OK) != (n > 0) || posted != (n > 0 ? 1 : 0)) std::abort();
  if (hr == S_OK) {
    if (effect != DROPEFFECT_COPY) std::abort();
    char read[kHandOverFileMax];
    const int got = TakeHandOverFile(number, read, sizeof read);
    if (got != static_cast<int>(n) || std::memcmp(read, expected, n) != 0) std::abort();
    const STKPTR key = ParseHandOver(read, static_cast<size_t>(got));
    if (key.cls != 255 && !GetStockInfo(key)) std::abort();
  } else if (effect != DROPEFFECT_NONE) {
    std::abort();
  }
  return 0;
}
