// A 24-bit device-independent bitmap section whose pixels drawing code
// writes straight into memory (chart views, the page bar, indicator
// drawing). Rows are stored bottom-up; y counts from the top row of the
// picture. Pixels outside the bitmap are ignored and read as black.
#pragma once

#include <cstdint>

#include "platform/win/windows.h"

class EDibBitmap {
 public:
  EDibBitmap() = default;
  ~EDibBitmap() { Delete(); }
  EDibBitmap(const EDibBitmap &) = delete;
  EDibBitmap &operator=(const EDibBitmap &) = delete;

  // Makes the bitmap for `dc`; sizes below 1 become 1. Nothing happens when
  // a bitmap of that size exists; on failure the bitmap is empty (no bits)
  // and keeps its old width and height.
  void Create(HDC dc, int width, int height);
  void Delete();

  // Selects the bitmap into `dc` and returns what was selected there before.
  HGDIOBJ Select(HDC dc);
  void Deselect(HGDIOBJ previous);

  void SetPixel(int x, int y, COLORREF color);
  // Red, green and blue of the pixel as a COLORREF.
  COLORREF GetPixel(int x, int y) const;
  // The pixels of row y at odd x, from x0 up to but not including x1.
  void DottedHLine(int x0, int x1, int y, COLORREF color);

  HBITMAP GetHandle() const { return m_hBitmap; }
  uint8_t *GetBits() const { return m_pBits; }
  HDC GetDC() const { return m_hDC; }
  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }
  int GetStride() const { return m_nStride; }
  int GetSize() const { return m_nSize; }

 private:
  // Byte offset of a pixel, or -1 outside the bitmap.
  int64_t Offset(int x, int y) const;

  HBITMAP m_hBitmap = nullptr;
  uint8_t *m_pBits = nullptr;
  HDC m_hDC = nullptr;
  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nStride = 0;
  int m_nSize = 0;
};
