/*
 * Provides the single child window on which splitter lines are drawn and erased by XOR.
 * EnsureTranspWnd creates it once, and the destructor or ForgetTranspWnd clears the shared
 * pointer.
 */
#include "views/TTranspWnd.h"

#include "platform/win/WinGdi.h"
#include "platform/win/WinPaint.h"

namespace {
TTranspWnd *instance = nullptr;
}

TTranspWnd::TTranspWnd(TWinControl *mainWindow) : TForm(mainWindow) {
  SetBorderStyle(bsNone);
  SetBorderIcons(0);
  // Closing destroys the form, and its destructor then resets the shared pointer.
  OnClose = [](TObject *, TCloseAction &action) { action = caFree; };
  SetParent(mainWindow);
}

TTranspWnd::~TTranspWnd() {
  if (instance == this) instance = nullptr;
}

void TTranspWnd::CreateParams(TCreateParams &params) {
  TForm::CreateParams(params);
  params.Style = WS_CHILD;
  params.ExStyle = 0;
}

void TTranspWnd::WndProc(TMessage &message) {
  if (message.Msg == WM_ERASEBKGND) {
    // A result of 1 tells Windows the background is already erased.
    message.Result = 1;
    return;
  }
  TForm::WndProc(message);
}

void TTranspWnd::DrawLines(bool vertical, int pos, int from, int to) {
  if (!HandleAllocated()) return;
  HDC dc = GetDC(Handle());
  if (!dc) return;
  const int oldMode = SetROP2(dc, R2_XORPEN);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  // LineTo leaves out its end point: from 0 to 100 paints 0 to 99. Erasing needs the same
  // arguments again.
  for (int at = pos - 1; at <= pos + 1; ++at) {
    if (vertical) {
      MoveToEx(dc, at, from, nullptr);
      LineTo(dc, at, to);
    } else {
      MoveToEx(dc, from, at, nullptr);
      LineTo(dc, to, at);
    }
  }
  // A pen must be deselected before it can be deleted.
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  SetROP2(dc, oldMode);
  ReleaseDC(Handle(), dc);
}

TTranspWnd *TranspWnd() { return instance; }

TTranspWnd *EnsureTranspWnd(TWinControl *mainWindow) {
  if (!instance && mainWindow) instance = new TTranspWnd(mainWindow);
  return instance;
}

void ForgetTranspWnd() { instance = nullptr; }
