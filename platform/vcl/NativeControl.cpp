/*
 * Wraps a common control class in a class-library window. The constructor fetches the control's
 * own window procedure, and Dispatch decides by message whether that procedure, the class library
 * or both act, and in which order.
 */
#include "platform/vcl/NativeControl.h"

#include "platform/win/WinCtlCommon.h"

TNativeControl::TNativeControl(TComponent *AOwner, const char *nativeClass)
    : TWinControl(AOwner), nativeClass_(nativeClass) {
  // Must come before the lookup, which finds only registered classes; if the lookup fails,
  // DefaultHandler falls back to DefWindowProcA.
  InitCommonControls();
  WNDCLASSA wc{};
  if (GetClassInfoA(nullptr, nativeClass_, &wc)) nativeProc_ = wc.lpfnWndProc;
}

TNativeControl::~TNativeControl() {
  BeginDestroy();
  DestroyHandle();
}

void TNativeControl::CreateParams(TCreateParams &params) {
  TWinControl::CreateParams(params);
  params.WinClassName = std::string("T") + nativeClass_;
}

void TNativeControl::DefaultHandler(TMessage &message) {
  if (!handle_) return;
  message.Result = nativeProc_ ? CallWindowProcA(nativeProc_, handle_, message.Msg, message.WParam, message.LParam)
                               : DefWindowProcA(handle_, message.Msg, message.WParam, message.LParam);
}

void TNativeControl::Dispatch(TMessage &message) {
  switch (message.Msg) {
    case WM_PAINT:
    case WM_PRINTCLIENT:
    case WM_ERASEBKGND: DefaultHandler(message); return;
    case CN_NOTIFY: CNNotify(message); return;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: {
      // The control acts on the press first, the events then see the result.
      TMessage copy = message;
      DefaultHandler(copy);
      // Acting on the press may have led a handler to destroy the window, and then no event
      // follows.
      if (!handle_) return;
      TWinControl::Dispatch(message);
      return;
    }
    default: break;
  }
  TWinControl::Dispatch(message);
}
