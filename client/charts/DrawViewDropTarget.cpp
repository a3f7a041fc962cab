#include "charts/DrawViewDropTarget.h"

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

HRESULT CDrawViewDropTarget::DragEnter(IDataObject *, DWORD, POINTL, DWORD *effect) {
  if (effect) *effect = DROPEFFECT_NONE;
  return E_INVALIDARG;
}

HRESULT CDrawViewDropTarget::DragOver(DWORD, POINTL, DWORD *effect) {
  return effect && *effect != DROPEFFECT_NONE ? S_OK : E_INVALIDARG;
}

HRESULT CDrawViewDropTarget::Drop(IDataObject *, DWORD, POINTL, DWORD *effect) {
  if (effect) *effect = DROPEFFECT_NONE;
  return E_INVALIDARG;
}
