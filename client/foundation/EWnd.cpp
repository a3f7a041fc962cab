/*
 * Ties window handles to EWnd objects so that one window procedure can serve them all.
 * Constructing an object registers the class if needed; Create leaves the object in g_pending, and
 * WM_CREATE, sent before CreateWindowExA returns, enters it in the map. WM_NCDESTROY removes it.
 */
#include "foundation/EWnd.h"

#include "foundation/EMap.h"

namespace {

constexpr const char *kClassName = "EWnd";

ATOM g_classAtom = 0;
// Handle → object, 10 nodes a block; given 131 buckets when the class is registered.
EMap<HWND, EWnd *> g_windowMap(10);
// The object whose window is being created, until its WM_CREATE.
EWnd *g_pending = nullptr;

}  // namespace

EWnd::EWnd() {
  if (g_classAtom) return;
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &EWnd::SharedWindowProc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = kClassName;
  g_classAtom = RegisterClassA(&wc);
  if (g_classAtom) g_windowMap.SetBucketCount(131, true);
}

// The derived part is already gone here, so messages sent during this destruction reach
// EWnd::WindowProc, not an override.
EWnd::~EWnd() { Destroy(); }

bool EWnd::Create(DWORD exStyle, DWORD style, int x, int y, int width, int height, HWND parent) {
  g_pending = this;
  HWND hwnd = CreateWindowExA(exStyle, kClassName, "", style, x, y, width, height, parent, nullptr, nullptr, nullptr);
  if (!hwnd || m_hWnd != hwnd) {
    if (g_pending == this) g_pending = nullptr;
    return false;
  }
  return true;
}

void EWnd::Destroy() {
  if (m_hWnd) DestroyWindow(m_hWnd);
}

LRESULT EWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(m_hWnd, message, wParam, lParam);
}

EWnd *EWnd::FromHandle(HWND handle) {
  EWnd *object = nullptr;
  return g_windowMap.Lookup(handle, object) ? object : nullptr;
}

LRESULT CALLBACK EWnd::SharedWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE && g_pending) {
    g_pending->m_hWnd = hwnd;
    g_windowMap[hwnd] = g_pending;
    g_pending = nullptr;
  }
  // Messages before WM_CREATE, such as WM_NCCREATE, find no object and get default handling.
  EWnd *object = FromHandle(hwnd);
  if (!object) return DefWindowProcA(hwnd, message, wParam, lParam);
  // Stored first, so the handler already sees the new size.
  if (message == WM_SIZE) {
    object->m_nWidth = LOWORD(static_cast<DWORD_PTR>(lParam));
    object->m_nHeight = HIWORD(static_cast<DWORD_PTR>(lParam));
  }
  LRESULT result = object->WindowProc(message, wParam, lParam);
  // Unbound only after the handler, which still needs m_hWnd; the handler must therefore not
  // delete the object during this message.
  if (message == WM_NCDESTROY) {
    g_windowMap.RemoveKey(hwnd);
    object->m_hWnd = nullptr;
  }
  return result;
}

void EWnd::Redraw() { RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW); }

void EWnd::Update() { Redraw(); }
