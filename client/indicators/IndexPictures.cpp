// The pictures and icons of the drawing commands: names that stay inside
// the picture folder, loaded once per command (a failed load is tried
// again at the next paint), and the transparent copy of an icon.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "indicators/IndexDrawPictures.h"
#include "indicators/VxIndexExpression.h"
#include "platform/gdi/ImageFile.h"
#include "platform/win/WinLibrary.h"

namespace {

constexpr size_t kLongestName = 200;

bool EndsWithBmp(const std::string &name) {
  return name.size() >= 4 && strcasecmp(name.c_str() + name.size() - 4, ".bmp") == 0;
}

}  // namespace

// A name from formula text, imported formulas included: no drive, no
// leading separator, no ".." part, and a bounded length.
bool IsPlainPictureName(const char *name) {
  // Reading one byte past the limit tells a name of exactly 200 from a longer one.
  const size_t n = strnlen(name, kLongestName + 1);
  if (n == 0 || n > kLongestName) return false;
  if (name[0] == '\\' || name[0] == '/' || std::strchr(name, ':')) return false;
  size_t start = 0;
  // The end counts as a separator, so the last part is tested too: in "a\.." the part starts at 2
  // and at i = 4 is two dots, so the name is refused. "a..b" passes.
  for (size_t i = 0; i <= n; ++i) {
    if (i == n || name[i] == '\\' || name[i] == '/') {
      if (i - start == 2 && name[start] == '.' && name[start + 1] == '.') return false;
      start = i + 1;
    }
  }
  return true;
}

std::string PicturePath(const char *name) {
  if (!IsPlainPictureName(name)) return {};
  std::string path = "..\\cfg\\Bmp\\";
  path += name;
  if (!EndsWithBmp(name)) path += ".bmp";
  return path;
}

// The command keeps the bitmap and its destructor deletes it, so callers must not. A refused name
// gives an empty path and leaves the picture null.
HBITMAP CommandPicture(CVxIndexDraw &draw) {
  if (draw.picture) return draw.picture;
  std::string path;
  if (draw.command == kDrawIcon) {
    int32_t number = 0;
    // For an icon the text field holds a binary number in its first four bytes; 0 becomes 1 and 20
    // becomes 14.
    std::memcpy(&number, draw.text, sizeof number);
    if (number < 1) number = 1;
    if (number > 14) number = 14;
    char icon[64];
    std::snprintf(icon, sizeof icon, "..\\cfg\\Icon\\Icon%u.bmp", static_cast<unsigned>(number));
    path = icon;
  } else {
    // The extra byte ends a name that fills the whole field.
    char name[sizeof draw.text + 1] = {};
    std::memcpy(name, draw.text, sizeof draw.text);
    path = PicturePath(name);
  }
  if (!path.empty()) draw.picture = platform::LoadBmpFile(path);
  return draw.picture;
}

namespace {

using TransparentBltProc = BOOL (*)(HDC, int, int, int, int, HDC, int, int, int, int, UINT);

TransparentBltProc LookUpTransparentBlt() {
  HMODULE module = GetModuleHandleA("Msimg32.dll");
  if (!module) module = LoadLibraryA("Msimg32.dll");
  return module ? reinterpret_cast<TransparentBltProc>(GetProcAddress(module, "TransparentBlt")) : nullptr;
}

}  // namespace

void CopyPicture(HDC dc, HBITMAP picture, int x, int y, int width, int height, int fromX, int fromY,
                 bool transparent) {
  if (width <= 0 || height <= 0) return;
  // Looked up once, on the first copy with a size. Without the function, transparent copies draw
  // nothing rather than show their magenta background.
  static const TransparentBltProc transparentBlt = LookUpTransparentBlt();
  if (transparent && !transparentBlt) return;
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, picture);
  if (transparent)
    transparentBlt(dc, x, y, width, height, source, fromX, fromY, width, height, RGB(255, 0, 255));
  else
    BitBlt(dc, x, y, width, height, source, fromX, fromY, SRCCOPY);
  // The picture must leave this DC before the DC goes, or a later DeleteObject on it would fail.
  SelectObject(source, old);
  DeleteDC(source);
}

SIZE PictureSize(HBITMAP picture) {
  BITMAP b{};
  if (!picture || !GetObjectA(picture, sizeof b, &b)) return SIZE{0, 0};
  return SIZE{b.bmWidth, b.bmHeight};
}

CVxIndexDraw::~CVxIndexDraw() {
  if (picture) DeleteObject(picture);
}
