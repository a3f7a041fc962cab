// The small files that carry a dropped instrument from a drop target to the
// view it was dropped on: "<application-data folder>\<number>.txt" holding
// the market's folder name, a zero byte, the code and a zero byte. Only
// this process's own files are read: a number is issued when its file is
// created (exclusively, never through an existing file or link) and taken
// back when it is read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "marketdata/StockKeys.h"
#include "platform/vcl/DragDrop.h"

// Bytes of a hand-over file that are read.
constexpr size_t kHandOverFileMax = 260;

// "<folder>\<number>.txt"; false when the folder cannot be had privately.
bool HandOverPath(uint32_t number, char *out, size_t size);
// Writes the bytes to a fresh file and gives its number; false when none
// could be created or the bytes were not all written (nothing is issued).
bool WriteHandOverFile(const void *bytes, size_t size, uint32_t &number);
// Reads a file this process issued (at most kHandOverFileMax bytes) and
// deletes it; a number not issued reads and deletes nothing. Gives the
// bytes read, or -1.
int TakeHandOverFile(uint32_t number, char *out, size_t size);
// The instrument the bytes name: market folder name and code, each ended by
// a zero byte within the bytes; an unset key when either is missing.
STKPTR ParseHandOver(const char *bytes, size_t size);
// The key of no instrument (market 255, instrument 65,535).
STKPTR UnsetInstrument();

// What a drop target takes of a dropped text ("folder,code"): at most
// maxBytes with its zero and a ","; with plainFolder the part before the
// comma must be a market folder's plain name.
struct DropTextRules {
  size_t maxBytes;  // at most kHandOverFileMax
  bool plainFolder;
};
// The bytes handed over for a text read within textBytes of its memory:
// the text up to its zero with the first "," made a zero, the zero
// included; 0 when the rules refuse it.
size_t HandOverBytesOfText(const char *text, size_t textBytes, const DropTextRules &rules, char *out, size_t outSize);
// Whether the data object offers plain text in global memory.
bool OffersDropText(IDataObject *data);
// The drop of every target: the text taken out of the data object, written
// to a hand-over file and announced by `message` to `window` with the
// file's number and (y << 16) | x of the point. S_OK with the effect copy;
// else E_INVALIDARG with the effect none, nothing written or posted.
HRESULT DropTextAsHandOver(IDataObject *data, POINTL pt, HWND window, UINT message, const DropTextRules &rules,
                           DWORD *effect);

// The drop target of a view window: a dropped text the rules take is
// handed over by DropTextAsHandOver with `message` to the window, so that
// the view acts on its own message loop. Reference counted from 1.
class CHandOverDropTarget : public IDropTarget {
 public:
  CHandOverDropTarget(HWND window, UINT message, const DropTextRules &rules)
      : window_(window), message_(message), rules_(rules) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **object) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++refs_); }
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject *data, DWORD keyState, POINTL pt, DWORD *effect) override;
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keyState, POINTL pt, DWORD *effect) override;
  HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject *data, DWORD keyState, POINTL pt, DWORD *effect) override;

 protected:
  virtual ~CHandOverDropTarget() = default;

 private:
  HWND window_;
  UINT message_;
  DropTextRules rules_;
  LONG refs_ = 1;
};
