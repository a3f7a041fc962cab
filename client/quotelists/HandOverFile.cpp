/*
 * Passes a dropped "folder,code" text to a window through a small numbered file. On a drop,
 * DropTextAsHandOver turns the text into bytes with HandOverBytesOfText, stores them with
 * WriteHandOverFile and posts the number. TakeHandOverFile then reads and deletes the file by that
 * number, and ParseHandOver turns bytes of this form into an instrument key. The set of issued
 * numbers links the two halves: a number enters it after a complete write and leaves it at the
 * first attempt to take it.
 */
#include "quotelists/HandOverFile.h"

#include <cstdio>
#include <cstring>
#include <random>
#include <set>

#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "platform/win/WinFile.h"
#include "platform/win/WinHandle.h"

namespace {

// Numbers issued and not yet read back.
std::set<uint32_t> &Issued() {
  static std::set<uint32_t> issued;
  return issued;
}

// Starts at a random value once per process and then counts up, wrapping to 0 after the largest
// 32-bit value.
uint32_t NextNumber() {
  static uint32_t next = [] {
    std::random_device device;
    return static_cast<uint32_t>(device());
  }();
  return next++;
}

}  // namespace

STKPTR UnsetInstrument() { return STKPTR(255, 255, 65535); }

bool HandOverPath(uint32_t number, char *out, size_t size) {
  char folder[MAX_PATH];
  if (!SHGetSpecialFolderPathA(nullptr, folder, CSIDL_APPDATA, TRUE)) return false;
  const int n = std::snprintf(out, size, "%s\\%u.txt", folder, number);
  // snprintf gives the length the whole path needs, so a result of size or more means the path was
  // cut and is refused.
  return n > 0 && static_cast<size_t>(n) < size;
}

bool WriteHandOverFile(const void *bytes, size_t size, uint32_t &number) {
  char path[MAX_PATH + 16];
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const uint32_t n = NextNumber();
    // A number whose file still waits to be read is passed over.
    if (Issued().count(n)) continue;
    if (!HandOverPath(n, path, sizeof path)) return false;
    // CREATE_NEW fails when the name is already taken, so an existing file is never overwritten;
    // the loop then moves on to the next number, for at most 1000 tries. Other errors end the
    // search at once.
    HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return false;
    }
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes, static_cast<DWORD>(size), &written, nullptr) && written == size;
    CloseHandle(file);
    if (!ok) {
      DeleteFileA(path);
      return false;
    }
    // The number is issued only after the file is complete and closed, so a reader cannot take a
    // half-written one.
    Issued().insert(n);
    number = n;
    return true;
  }
  return false;
}

int TakeHandOverFile(uint32_t number, char *out, size_t size) {
  // The number is given up before the file is opened, so each one can be taken once; a second call
  // gives -1 even if the first could not read the file.
  if (!Issued().erase(number)) return -1;
  char path[MAX_PATH + 16];
  if (!HandOverPath(number, path, sizeof path)) return -1;
  int got = -1;
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    DWORD read = 0;
    const DWORD want = static_cast<DWORD>(size < kHandOverFileMax ? size : kHandOverFileMax);
    if (ReadFile(file, out, want, &read, nullptr)) got = static_cast<int>(read);
    CloseHandle(file);
  }
  // The file goes whether or not the read worked, because its number can no longer be used.
  DeleteFileA(path);
  return got;
}

STKPTR ParseHandOver(const char *bytes, size_t size) {
  if (size > kHandOverFileMax) size = kHandOverFileMax;
  const char *marketEnd = static_cast<const char *>(std::memchr(bytes, 0, size));
  if (!marketEnd) return UnsetInstrument();
  const char *code = marketEnd + 1;
  const size_t rest = size - static_cast<size_t>(code - bytes);
  // The search for the second zero must come first: when nothing follows the first zero, rest is
  // 0, the search fails and *code is not read past the end. For "ab", zero, "12", zero, size is 6,
  // code starts at offset 3 and rest is 3.
  if (!std::memchr(code, 0, rest) || !*bytes || !*code) return UnsetInstrument();
  TMarketData *market = FindMarketByName(bytes);
  STKINFO *entry = market ? FindStockInMarket(code, market) : nullptr;
  return entry ? STKPTR(entry) : UnsetInstrument();
}

size_t HandOverBytesOfText(const char *text, size_t textBytes, const DropTextRules &rules, char *out, size_t outSize) {
  if (outSize) std::memset(out, 0, outSize);
  if (!text) return 0;
  // The text ends at its zero, or at the end of its memory.
  const size_t n = strnlen(text, textBytes) + 1;
  // Without a zero in its memory the text gives n = textBytes + 1 and is refused here.
  if (n > textBytes || n > rules.maxBytes || n > outSize) return 0;
  std::memcpy(out, text, n);
  // Only the first comma splits the text, and the length stays the same: "ab,12" becomes "ab",
  // zero, "12", zero, and 6 is returned.
  char *comma = static_cast<char *>(std::memchr(out, ',', n));
  if (!comma) return 0;
  *comma = '\0';
  // The folder names a market folder: a plain name, never a path.
  if (rules.plainFolder && !IsMarketFolderName(out)) return 0;
  return n;
}

namespace {

FORMATETC TextFormat() { return FORMATETC{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

}  // namespace

bool OffersDropText(IDataObject *data) {
  FORMATETC format = TextFormat();
  return data && data->QueryGetData(&format) == S_OK;
}

HRESULT DropTextAsHandOver(IDataObject *data, POINTL pt, HWND window, UINT message, const DropTextRules &rules,
                           DWORD *effect) {
  if (!effect) return E_INVALIDARG;
  *effect = DROPEFFECT_NONE;
  FORMATETC format = TextFormat();
  STGMEDIUM medium{};
  if (!data || data->GetData(&format, &medium) != S_OK) return E_INVALIDARG;
  const char *text = medium.tymed == TYMED_HGLOBAL ? static_cast<const char *>(GlobalLock(medium.hGlobal)) : nullptr;
  if (text) {
    char bytes[kHandOverFileMax];
    // GlobalSize bounds the read, since the dragged text need not end in a zero.
    const size_t n = HandOverBytesOfText(text, GlobalSize(medium.hGlobal), rules, bytes, sizeof bytes);
    uint32_t number = 0;
    // A file that could not be written whole is deleted, not left behind.
    if (n > 0 && WriteHandOverFile(bytes, n, number)) {
      // Each coordinate keeps its low 16 bits, so x = 5 and y = 2 give 0x00020005.
      const uint32_t at = (static_cast<uint32_t>(pt.x) & 0xFFFF) | (static_cast<uint32_t>(pt.y) & 0xFFFF) << 16;
      PostMessageA(window, message, number, static_cast<LPARAM>(at));
      *effect = DROPEFFECT_COPY;
    }
    GlobalUnlock(medium.hGlobal);
  }
  ReleaseStgMedium(&medium);
  return *effect == DROPEFFECT_COPY ? S_OK : E_INVALIDARG;
}

HRESULT CHandOverDropTarget::QueryInterface(REFIID riid, void **object) {
  if (!object) return E_POINTER;
  if (riid == IID_IDropTarget || riid == IID_IUnknown) {
    *object = static_cast<IDropTarget *>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG CHandOverDropTarget::Release() {
  // The count is kept in a local because refs_ is gone once the object has deleted itself.
  const LONG left = --refs_;
  if (left <= 0) delete this;
  return static_cast<ULONG>(left < 0 ? 0 : left);
}

// Only the offered format is tested here; the rules are applied to the text itself at the drop.
HRESULT CHandOverDropTarget::DragEnter(IDataObject *data, DWORD, POINTL, DWORD *effect) {
  if (!effect) return E_INVALIDARG;
  *effect = OffersDropText(data) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  return *effect == DROPEFFECT_COPY ? S_OK : E_INVALIDARG;
}

HRESULT CHandOverDropTarget::DragOver(DWORD, POINTL, DWORD *effect) {
  return effect && *effect != DROPEFFECT_NONE ? S_OK : E_INVALIDARG;
}

HRESULT CHandOverDropTarget::Drop(IDataObject *data, DWORD, POINTL pt, DWORD *effect) {
  return DropTextAsHandOver(data, pt, window_, message_, rules_, effect);
}
