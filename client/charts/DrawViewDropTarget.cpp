#include "charts/DrawViewDropTarget.h"

#include "quotelists/HandOverFile.h"
#include "views/ViewMessages.h"

namespace {

// "market,code" of a quote list's row or of any program: up to 83
// characters; the market is looked up by name when the view reads it.
constexpr DropTextRules kChartDropRules{84, false};

}  // namespace

HRESULT CDrawViewDropTarget::QueryInterface(REFIID riid, void **object) {
  if (!object) return E_POINTER;
  if (riid == IID_IDropTarget || riid == IID_IUnknown) {
    *object = static_cast<IDropTarget *>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG CDrawViewDropTarget::Release() {
  const LONG left = --refs_;
  if (left <= 0) delete this;
  return static_cast<ULONG>(left < 0 ? 0 : left);
}

HRESULT CDrawViewDropTarget::DragEnter(IDataObject *data, DWORD, POINTL, DWORD *effect) {
  if (!effect) return E_INVALIDARG;
  *effect = OffersDropText(data) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  return *effect == DROPEFFECT_COPY ? S_OK : E_INVALIDARG;
}

HRESULT CDrawViewDropTarget::DragOver(DWORD, POINTL, DWORD *effect) {
  return effect && *effect != DROPEFFECT_NONE ? S_OK : E_INVALIDARG;
}

HRESULT CDrawViewDropTarget::Drop(IDataObject *data, DWORD, POINTL pt, DWORD *effect) {
  return DropTextAsHandOver(data, pt, view_, WM_DROP_INSTRUMENT, kChartDropRules, effect);
}
