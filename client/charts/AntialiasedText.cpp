#include "charts/AntialiasedText.h"

BOOL TextOutAntialiased(HDC dc, int x, int y, const char *text, int length) {
  if (!text || length <= 0) return FALSE;
  return TextOutA(dc, x, y, text, length);
}
