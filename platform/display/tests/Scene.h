// A top-level window with child windows that paint: frames, backgrounds,
// figures and text, for the screenshot tests of both back ends.
#pragma once

#include <gtest/gtest.h>

#include "platform/gdi/TestFont.h"
#include "platform/win/windows.h"

namespace scene {

// Serves all three windows of the scene and tells them apart by control id: the top window has 0
// and gets default handling, 1 paints a box and text, and any other id paints lines.
inline LRESULT CALLBACK SceneProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT || GetDlgCtrlID(hwnd) == 0) return DefWindowProcA(hwnd, message, wParam, lParam);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  if (GetDlgCtrlID(hwnd) == 1) {
    HBRUSH red = CreateSolidBrush(RGB(200, 30, 30));
    RECT box{4, 4, 40, 30};
    FillRect(dc, &box, red);
    DeleteObject(red);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 128));
    // The length counts GBK bytes: two characters of 2 bytes each, a space and "OK" make 7.
    TextOutA(dc, 46, 8, "提示 OK", 7);
  } else {
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 90, 200));
    HGDIOBJ old = SelectObject(dc, pen);
    // Each line runs from (i, 0) to the mirrored point on the bottom edge, so they all cross near
    // the middle of the client area.
    for (int i = 0; i < client.right; i += 7) {
      MoveToEx(dc, i, 0, nullptr);
      LineTo(dc, client.right - i, client.bottom);
    }
    // The pen has to leave the context before it is deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
    SetROP2(dc, R2_XORPEN);
    RECT focus{2, 2, client.right - 2, client.bottom - 2};
    DrawFocusRect(dc, &focus);
  }
  EndPaint(hwnd, &ps);
  return 0;
}

struct Scene {
  HWND top = nullptr;
  HWND text = nullptr;
  HWND lines = nullptr;

  explicit Scene(POINT at = {40, 30}) {
    // Registered once per process, however many scenes are made, because registering the same
    // class name again would fail.
    static const ATOM atom = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = SceneProc;
      // A class background given as a system colour is the colour's index plus 1.
      wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
      wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
      wc.lpszClassName = "VxScene";
      return RegisterClassA(&wc);
    }();
    EXPECT_NE(atom, 0);
    top = CreateWindowExA(0, "VxScene", "Scene", WS_POPUP | WS_CAPTION | WS_SYSMENU, at.x, at.y, 240, 160, nullptr,
                          nullptr, nullptr, nullptr);
    // For a child window the menu parameter carries the control id that SceneProc looks at.
    text = CreateWindowExA(0, "VxScene", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 150, 40, top,
                           reinterpret_cast<HMENU>(1), nullptr, nullptr);
    lines = CreateWindowExA(WS_EX_CLIENTEDGE, "VxScene", "", WS_CHILD | WS_VISIBLE, 60, 40, 160, 80, top,
                            reinterpret_cast<HMENU>(2), nullptr, nullptr);
    // The top window is created hidden and shown last, so both children exist when it first
    // appears.
    ShowWindow(top, SW_SHOW);
  }
  ~Scene() {
    // A test may have destroyed the window already. Destroying the top window takes its children
    // with it.
    if (IsWindow(top)) DestroyWindow(top);
  }
  Scene(const Scene &) = delete;
  Scene &operator=(const Scene &) = delete;

  static void Pump() {
    MSG msg;
    // The bound ends the loop even if handling messages keeps producing new ones.
    for (int n = 0; n < 10000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
};

}  // namespace scene
