// The device-context helpers of EWnd.
#include <cstring>

#include "foundation/EWnd.h"

HDC EWnd::GetDC() { return ::GetDC(m_hWnd); }

void EWnd::ReleaseDC(HDC dc) { ::ReleaseDC(m_hWnd, dc); }

// Null text is measured as an empty string; without a usable dc the result is 0 by 0.
SIZE EWnd::GetTextExtent(const char *text, HDC dc, HFONT font) {
  SIZE size{0, 0};
  HDC target = dc ? dc : GetDC();
  if (!target) return size;
  HGDIOBJ previous = font ? SelectObject(target, font) : nullptr;
  GetTextExtentPoint32A(target, text ? text : "", text ? static_cast<int>(std::strlen(text)) : 0, &size);
  if (font) SelectObject(target, previous);
  // Only a dc obtained here is released; the caller's stays open.
  if (!dc) ReleaseDC(target);
  return size;
}

