/*
 * Sends text output and BMP conversion through a table of function pointers, where a null pointer
 * means that entry is unbound. Without its entry, text falls back to plain TextOutA and conversion
 * returns false. The table is a bare global without a lock, so it has to be set before drawing
 * starts.
 */
#include "charts/AntialiasedText.h"

#include <atomic>
#include <string>

#include "platform/win/Path.h"

namespace {

// Entry points are bound on the GUI thread before any drawing.
AntialiasHelper g_helper;

}  // namespace

bool LoadAntialiasHelper() { return IsAntialiasHelperLoaded(); }

// One bound entry is enough, so each caller still tests the pointer it needs.
bool IsAntialiasHelperLoaded() { return g_helper.textOut || g_helper.convertBitmap; }

// The table is copied, so the caller's struct need not outlive the call.
void SetAntialiasHelper(const AntialiasHelper *helper) { g_helper = helper ? *helper : AntialiasHelper{}; }

BOOL TextOutAntialiased(HDC dc, int x, int y, const char *text, int length) {
  if (!text || length <= 0) return FALSE;
  if (g_helper.textOut) return g_helper.textOut(dc, x, y, text, length);
  return TextOutA(dc, x, y, text, length);
}

void DrawAntialiasedLine(HDC dc, int x0, int y0, int x1, int y1, COLORREF color) {
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
  SelectObject(dc, old);
  DeleteObject(pen);
}

bool ConvertBitmapFile(const char *sourceBmp, const char *target) {
  if (!g_helper.convertBitmap || !sourceBmp || !target) return false;
  // The program names files the Windows way; the library opens host files.
  const std::string source = platform::HostPath(sourceBmp), dest = platform::HostPath(target);
  return g_helper.convertBitmap(source.c_str(), dest.c_str()) != FALSE;
}
