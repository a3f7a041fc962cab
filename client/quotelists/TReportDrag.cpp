/*
 * Offers the list's current instrument to OLE drag and drop as a short CF_TEXT string, and
 * registers the list's grid as a target for such text. StartDrag builds the text, wraps it in a
 * reference-counted data object and stays inside DoDragDrop until the drag ends; meanwhile OLE
 * polls the shared drop source and the window under the mouse asks the data object for its bytes.
 * RegisterDropTarget and RevokeDropTarget form a pair around the life of the grid's window.
 */
#include "quotelists/TReportDrag.h"

#include <cstdio>
#include <cstring>

#include "marketdata/MarketTable.h"
#include "marketdata/StockLookup.h"
#include "platform/win/WinCtlStd.h"
#include "quotelists/HandOverFile.h"
#include "quotelists/TReport.h"
#include "views/ViewMessages.h"

namespace {

// A list takes what its own drags offer: under 64 bytes, a market folder.
constexpr DropTextRules kListDropRules{kDragTextBytes, true};

bool IsText(const FORMATETC &f) { return f.cfFormat == CF_TEXT && f.dwAspect == DVASPECT_CONTENT && (f.tymed & TYMED_HGLOBAL); }

template <class Interface, class Self>
HRESULT Query(Self *self, const IID &own, REFIID riid, void **object) {
  // The order follows the COM contract: a successful query hands out a counted reference that the
  // caller must release, and a failed one leaves the pointer null.
  if (!object) return E_POINTER;
  if (riid == own || riid == IID_IUnknown) {
    self->AddRef();
    *object = static_cast<Interface *>(self);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

}  // namespace

bool MakeDragText(const STKPTR &instrument, char (&out)[kDragTextBytes]) {
  std::memset(out, 0, sizeof out);
  const STKINFO *info = GetStockInfo(instrument);
  if (!info || instrument.market >= MarketCount) return false;
  const MKTINFO &market = MarketInfo[instrument.market];
  // Folder and code may fill their fields without a terminating zero, so both are measured within
  // the field and printed by length: folder "ab" and code "123" give "ab,123".
  const int folder = static_cast<int>(strnlen(market.folder, sizeof market.folder));
  const int code = static_cast<int>(strnlen(info->code, sizeof info->code));
  std::snprintf(out, sizeof out, "%.*s,%.*s", folder, market.folder, code, info->code);
  return true;
}

size_t HandOverBytesOfDropText(const char *text, size_t textBytes, char (&out)[kDragTextBytes]) {
  return HandOverBytesOfText(text, textBytes, kListDropRules, out, sizeof out);
}

// --- the drop source -------------------------------------------------------------

HRESULT CReportViewDropSource::QueryInterface(REFIID riid, void **object) {
  return Query<IDropSource>(this, IID_IDropSource, riid, object);
}

ULONG CReportViewDropSource::Release() {
  const LONG left = --refs_;
  if (left <= 0) delete this;
  return static_cast<ULONG>(left < 0 ? 0 : left);
}

HRESULT CReportViewDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState) {
  if (escapePressed) return DRAGDROP_S_CANCEL;
  if (!(keyState & MK_LBUTTON)) return DRAGDROP_S_DROP;
  return S_OK;
}

CReportViewDropSource *ReportDropSource() {
  // The creation reference is never given back, so balanced AddRef and Release calls during a drag
  // can't bring the count to zero and delete the shared object.
  static CReportViewDropSource *source = new CReportViewDropSource;
  return source;
}

// --- the data object ----------------------------------------------------------------

CDragDropStringObject::CDragDropStringObject(const char *text) {
  // At most 63 bytes are copied into the zero-filled member, so the last byte stays zero; a null
  // text leaves an empty string.
  if (text) std::memcpy(text_, text, strnlen(text, kDragTextBytes - 1));
}

HRESULT CDragDropStringObject::QueryInterface(REFIID riid, void **object) {
  return Query<IDataObject>(this, IID_IDataObject, riid, object);
}

ULONG CDragDropStringObject::Release() {
  const LONG left = --refs_;
  if (left <= 0) delete this;
  return static_cast<ULONG>(left < 0 ? 0 : left);
}

HRESULT CDragDropStringObject::GetData(FORMATETC *format, STGMEDIUM *medium) {
  if (!format || !medium) return E_INVALIDARG;
  *medium = STGMEDIUM{};
  if (!IsText(*format)) return DV_E_FORMATETC;
  HGLOBAL memory = GlobalAlloc(GPTR, kDragTextBytes);
  if (!memory) return E_OUTOFMEMORY;
  void *bytes = GlobalLock(memory);
  if (!bytes) {
    GlobalFree(memory);
    return E_OUTOFMEMORY;
  }
  // The whole buffer goes out, zeros after the text included, so the block has the same size for a
  // text of any length.
  std::memcpy(bytes, text_, kDragTextBytes);
  GlobalUnlock(memory);
  medium->tymed = TYMED_HGLOBAL;
  medium->hGlobal = memory;
  // A null pUnkForRelease makes the receiver the owner of the memory, which it frees with
  // ReleaseStgMedium.
  medium->pUnkForRelease = nullptr;
  return S_OK;
}

HRESULT CDragDropStringObject::GetDataHere(FORMATETC *format, STGMEDIUM *medium) {
  return format && medium ? E_NOTIMPL : E_INVALIDARG;
}

HRESULT CDragDropStringObject::QueryGetData(FORMATETC *format) {
  if (!format) return E_INVALIDARG;
  return IsText(*format) ? S_OK : DV_E_FORMATETC;
}

HRESULT CDragDropStringObject::GetCanonicalFormatEtc(FORMATETC *in, FORMATETC *out) {
  if (!in || !out) return E_INVALIDARG;
  *out = *in;
  out->ptd = nullptr;
  return DATA_S_SAMEFORMATETC;
}

HRESULT CDragDropStringObject::EnumFormatEtc(DWORD, IEnumFORMATETC **formats) {
  return formats ? E_NOTIMPL : E_INVALIDARG;
}

// --- the drop target -------------------------------------------------------------------

CReportViewDropTarget::CReportViewDropTarget(HWND target)
    : CHandOverDropTarget(target, WM_DROP_INSTRUMENT, kListDropRules) {}

// --- the list's side ----------------------------------------------------------------------

void TReport::StartDrag() {
  char text[kDragTextBytes];
  if (!MakeDragText(KeyOf(Attr.stock), text)) return;
  auto *object = new CDragDropStringObject(text);
  DWORD effect = DROPEFFECT_NONE;
  DoDragDrop(object, ReportDropSource(), DROPEFFECT_COPY, &effect);
  // Drops only the creator's reference; a target that kept the object holds its own.
  object->Release();
}

void TReport::RegisterDropTarget() {
  if (dropTarget_) return;
  dropTarget_ = new CReportViewDropTarget(Handle());
  // Without the registration the list simply takes no drops.
  if (RegisterDragDrop(DrawGrid1->Handle(), dropTarget_) != S_OK) {
    // OLE took no reference on failure, so this release is the last one, and the null pointer lets
    // a later call try again.
    dropTarget_->Release();
    dropTarget_ = nullptr;
  }
}

void TReport::RevokeDropTarget() {
  if (!dropTarget_) return;
  // HandleAllocated is asked first because Handle() would create a window just to revoke it.
  if (DrawGrid1 && DrawGrid1->HandleAllocated()) RevokeDragDrop(DrawGrid1->Handle());
  dropTarget_->Release();
  dropTarget_ = nullptr;
}
