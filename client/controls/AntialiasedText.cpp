/*
 * Routes text output and bitmap conversion through one process-wide binding, which is either set
 * by a test or filled in on first use. Both public operations bind before they look at their
 * arguments, so callers need no set-up call. A bound entry point takes precedence; without one,
 * text goes to TextOutA and conversion to the layer's writers, if those are bound.
 */
#include "controls/AntialiasedText.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "platform/gdi/ImageFile.h"
#include "platform/win/Path.h"

namespace {

// Bound on the GUI thread; once bound, kept for the process's life.
struct Binding {
  AntialiasHelper entries;
  bool layerConvert = false;  // ConvertBitmap by the layer's PNG writer
  bool fixed = false;         // a test chose the binding
};
Binding g_binding;

bool EndsWithNoCase(const char *text, const char *suffix) {
  const size_t n = std::strlen(text), m = std::strlen(suffix);
  // The length test comes first, so text + n - m never points before a name shorter than the
  // suffix.
  return n >= m && strcasecmp(text + n - m, suffix) == 0;
}

bool ConvertByLayer(const char *source, const char *target) {
  using Writer = bool (*)(HBITMAP, std::string_view);
  const Writer write = EndsWithNoCase(target, ".png")   ? static_cast<Writer>(platform::SavePngFile)
                       : EndsWithNoCase(target, ".jpg") ? static_cast<Writer>(platform::SaveJpegFile)
                       : EndsWithNoCase(target, ".gif") ? static_cast<Writer>(platform::SaveGifFile)
                                                        : nullptr;
  if (!write) return false;
  HBITMAP picture = platform::LoadBmpFile(source);
  if (!picture) return false;
  const bool ok = write(picture, target);
  DeleteObject(picture);
  return ok;
}

}  // namespace

void LoadAntialiasHelper() {
  // The fixed test matters for a helper whose entries are all null: nothing counts as loaded then,
  // and layerConvert would otherwise be switched on.
  if (g_binding.fixed || IsAntialiasHelperLoaded()) return;
  g_binding.layerConvert = true;
}

bool IsAntialiasHelperLoaded() {
  const AntialiasHelper &e = g_binding.entries;
  return e.drawLine || e.textOut || e.convertBitmap || g_binding.layerConvert;
}

void SetAntialiasHelper(const AntialiasHelper *helper) {
  // A fresh Binding also clears fixed and layerConvert, so after a null helper the next use binds
  // the layer's writers again.
  g_binding = Binding{};
  if (!helper) return;
  g_binding.entries = *helper;
  g_binding.fixed = true;
}

BOOL TextOutAntialiased(HDC dc, int x, int y, const char *text, int length) {
  LoadAntialiasHelper();
  if (!text || length <= 0) return FALSE;
  if (g_binding.entries.textOut) return g_binding.entries.textOut(dc, x, y, text, length);
  return TextOutA(dc, x, y, text, length);
}

bool ConvertBitmapFile(const char *sourceBmp, const char *target) {
  LoadAntialiasHelper();
  if (!sourceBmp || !target) return false;
  if (g_binding.entries.convertBitmap) {
    // The program names files the Windows way; a library opens host files.
    const std::string source = platform::HostPath(sourceBmp), dest = platform::HostPath(target);
    return g_binding.entries.convertBitmap(source.c_str(), dest.c_str()) != FALSE;
  }
  return g_binding.layerConvert && ConvertByLayer(sourceBmp, target);
}
