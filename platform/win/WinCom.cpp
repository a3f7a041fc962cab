/*
 * Allocates length-prefixed strings and creates component objects from loaded libraries. A string
 * pointer addresses the characters, with its byte count just before them, so measuring and freeing
 * both step back over that prefix and work only on pointers made here.
 */
#include "platform/win/WinCom.h"

#include <cstdlib>
#include <cstring>

#include "platform/win/WinLibrary.h"

namespace {
// The length prefix sits before the characters, as the system lays it out.
constexpr size_t kPrefix = sizeof(uint32_t);
}  // namespace

BSTR SysAllocStringLen(const OLECHAR *text, UINT length) {
  // Keeps prefix, characters and terminator together within 0x7FFFFFFF bytes, so the sums below
  // cannot overflow.
  if (length > (0x7FFFFFFFu - kPrefix) / sizeof(OLECHAR) - 1) return nullptr;
  const size_t bytes = static_cast<size_t>(length) * sizeof(OLECHAR);
  auto *block = static_cast<char *>(std::malloc(kPrefix + bytes + sizeof(OLECHAR)));
  if (!block) return nullptr;
  const auto prefix = static_cast<uint32_t>(bytes);
  std::memcpy(block, &prefix, kPrefix);
  auto *chars = reinterpret_cast<OLECHAR *>(block + kPrefix);
  if (text)
    std::memcpy(chars, text, bytes);
  else
    std::memset(chars, 0, bytes);
  chars[length] = 0;
  return chars;
}

BSTR SysAllocString(LPCOLESTR text) {
  if (!text) return nullptr;
  UINT n = 0;
  while (text[n]) ++n;
  return SysAllocStringLen(text, n);
}

void SysFreeString(BSTR text) {
  if (text) std::free(reinterpret_cast<char *>(text) - kPrefix);
}

UINT SysStringLen(BSTR text) {
  if (!text) return 0;
  uint32_t bytes;
  std::memcpy(&bytes, reinterpret_cast<const char *>(text) - kPrefix, kPrefix);
  // The count comes from the prefix, so embedded zero characters are included.
  return bytes / sizeof(OLECHAR);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown *outer, DWORD context, REFIID riid, void **object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  if (!(context & CLSCTX_INPROC_SERVER)) return E_INVALIDARG;
  for (HMODULE module : platform::LoadedLibraries()) {
    auto get = reinterpret_cast<DllGetClassObjectProc>(GetProcAddress(module, "DllGetClassObject"));
    if (!get) continue;
    IClassFactory *factory = nullptr;
    // A library that does not supply a factory for this class is passed over and the next one is
    // asked.
    if (FAILED(get(clsid, IID_IClassFactory, reinterpret_cast<void **>(&factory))) || !factory) continue;
    // The first factory found settles the result: if it fails to create the object, its error is
    // returned and no further library is tried.
    const HRESULT hr = factory->CreateInstance(nullptr, riid, object);
    factory->Release();
    return hr;
  }
  return REGDB_E_CLASSNOTREG;
}

HRESULT OleRun(IUnknown *object) { return object ? S_OK : E_INVALIDARG; }
