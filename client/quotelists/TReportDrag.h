// The quote list's drag and drop inside the program: the drag text is the
// market's folder name, "," and the code; a drop on a list writes it to a
// hand-over file and posts WM_DROP_INSTRUMENT to the list, whose handler
// reads the file after the drop has returned.
#pragma once

#include <cstddef>
#include <cstdint>

#include "marketdata/StockKeys.h"
#include "platform/vcl/DragDrop.h"
#include "quotelists/HandOverFile.h"

// The drag text's bytes, its terminating zero included.
constexpr size_t kDragTextBytes = 64;

// "folder,code" of the instrument into `out` (zero-filled first); false
// when the instrument is unknown.
bool MakeDragText(const STKPTR &instrument, char (&out)[kDragTextBytes]);

// The bytes a drop hands over for a dropped text: "folder\0code\0", the
// text's length + 1; 0 when the text is refused (64 bytes or more, no ",",
// or a folder that is not a plain name).
size_t HandOverBytesOfDropText(const char *text, size_t textBytes, char (&out)[kDragTextBytes]);

class CReportViewDropSource final : public IDropSource {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **object) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escapePressed, DWORD keyState) override;
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

 private:
  LONG refs_ = 1;
};

// The one drop source every drag of the process uses.
CReportViewDropSource *ReportDropSource();

class CDragDropStringObject final : public IDataObject {
 public:
  // Copies the text with its zero, at most 64 bytes.
  explicit CDragDropStringObject(const char *text);
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **object) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC *format, STGMEDIUM *medium) override;
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC *format, STGMEDIUM *medium) override;
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC *format) override;
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC *in, FORMATETC *out) override;
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC *, STGMEDIUM *, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC **formats) override;
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC *, DWORD, IAdviseSink *, DWORD *) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA **) override { return OLE_E_ADVISENOTSUPPORTED; }

 private:
  ~CDragDropStringObject() = default;
  LONG refs_ = 1;
  char text_[kDragTextBytes] = {};
};

class CReportViewDropTarget : public CHandOverDropTarget {
 public:
  explicit CReportViewDropTarget(HWND target);

 private:
  ~CReportViewDropTarget() override = default;
};
