// The drop target of a chart window: an instrument dragged onto the chart is
// written to a hand-over file and announced to the view by a posted message,
// so that the view switches on its own message loop.
#pragma once

#include "platform/vcl/DragDrop.h"

class CDrawViewDropTarget : public IDropTarget {
 public:
  explicit CDrawViewDropTarget(HWND view) : view_(view) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **object) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++refs_); }
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject *data, DWORD keyState, POINTL pt, DWORD *effect) override;
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keyState, POINTL pt, DWORD *effect) override;
  HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject *data, DWORD keyState, POINTL pt, DWORD *effect) override;

 private:
  ~CDrawViewDropTarget() override = default;
  HWND view_;
  LONG refs_ = 1;
};
