#include "foundation/EDibBitmap.h"

void EDibBitmap::Create(HDC dc, int width, int height) {
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  // The size is compared only while a bitmap exists, so that a creation
  // that failed can be tried again at the same size.
  if (m_hBitmap && width == m_nWidth && height == m_nHeight) return;
  const int oldWidth = m_nWidth, oldHeight = m_nHeight;
  Delete();
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // positive: rows bottom-up
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void *bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) {
    if (bitmap) DeleteObject(bitmap);
    m_nWidth = oldWidth;
    m_nHeight = oldHeight;
    return;
  }
  const int64_t stride = (int64_t{width} * 24 + 31) / 32 * 4;
  m_hBitmap = bitmap;
  m_pBits = static_cast<uint8_t *>(bits);
  m_nWidth = width;
  m_nHeight = height;
  m_nStride = static_cast<int>(stride);
  m_nSize = static_cast<int>(stride * height);
}

void EDibBitmap::Delete() {
  if (!m_hBitmap) return;
  DeleteObject(m_hBitmap);
  m_hBitmap = nullptr;
  m_pBits = nullptr;
  m_nWidth = m_nHeight = m_nStride = m_nSize = 0;
}

HGDIOBJ EDibBitmap::Select(HDC dc) {
  HGDIOBJ previous = SelectObject(dc, m_hBitmap);
  m_hDC = dc;
  return previous;
}

void EDibBitmap::Deselect(HGDIOBJ previous) {
  if (m_hDC) SelectObject(m_hDC, previous);
  m_hDC = nullptr;
}

// A pixel outside the picture is outside the bitmap, even where its offset
// would land on a neighbouring row or in a row's padding.
int64_t EDibBitmap::Offset(int x, int y) const {
  if (!m_pBits || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return -1;
  const int64_t offset = int64_t{m_nHeight - y - 1} * m_nStride + int64_t{x} * 3;
  return offset + 3 <= m_nSize ? offset : -1;
}

void EDibBitmap::SetPixel(int x, int y, COLORREF color) {
  const int64_t offset = Offset(x, y);
  if (offset < 0) return;
  uint8_t *p = m_pBits + offset;
  p[0] = static_cast<uint8_t>(color >> 16);
  p[1] = static_cast<uint8_t>(color >> 8);
  p[2] = static_cast<uint8_t>(color);
}

COLORREF EDibBitmap::GetPixel(int x, int y) const {
  const int64_t offset = Offset(x, y);
  if (offset < 0) return RGB(0, 0, 0);
  const uint8_t *p = m_pBits + offset;
  return RGB(p[2], p[1], p[0]);
}

void EDibBitmap::DottedHLine(int x0, int x1, int y, COLORREF color) {
  if (!m_pBits || y < 0 || y >= m_nHeight) return;
  if (x0 < 0) x0 = 0;
  if (x1 > m_nWidth) x1 = m_nWidth;
  for (int x = x0 | 1; x < x1; x += 2) SetPixel(x, y, color);
}
