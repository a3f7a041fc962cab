// The base library's smallest window: a plain window of the private class
// "EWnd" whose messages go to one virtual handler of the owning object. It
// serves light windows the program draws itself or uses as message sinks
// (menu bar, tool tip, the hidden socket window, small view panels).
// GUI thread only.
#pragma once

#include "platform/win/windows.h"

class EWnd {
 public:
  EWnd();
  virtual ~EWnd();
  EWnd(const EWnd &) = delete;
  EWnd &operator=(const EWnd &) = delete;

  // Creates and binds a window; false when creation failed before WM_CREATE.
  bool Create(DWORD exStyle, DWORD style, int x, int y, int width, int height, HWND parent);
  void Destroy();

  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  static EWnd *FromHandle(HWND handle);

  HDC GetDC();
  void ReleaseDC(HDC dc);
  // Width and height of the text, measured in `dc` or, without one, in the
  // window's own dc; a given font is selected for the measurement only.
  SIZE GetTextExtent(const char *text, HDC dc = nullptr, HFONT font = nullptr);
  void Redraw();
  void Update();

  HWND GetHandle() const { return m_hWnd; }
  int GetClientWidth() const { return m_nWidth; }
  int GetClientHeight() const { return m_nHeight; }

 protected:
  HWND m_hWnd = nullptr;
  int m_nWidth = 0;
  int m_nHeight = 0;

 private:
  static LRESULT CALLBACK SharedWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};
