// A font realised for drawing: its metrics and its glyphs, rendered without
// anti-aliasing (one bit per pixel, as Windows draws small text), cached per
// character. Realisations are shared by every font object with the same
// face, size and style.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/win/WinGdi.h"

namespace platform::gdi {

struct Glyph {
  int advance = 0;
  int left = 0;  // bitmap origin: pen x + left, baseline - top
  int top = 0;
  int width = 0;
  int rows = 0;
  std::vector<uint8_t> bits;  // rows x width, 1 where set
  struct Run {
    int16_t y, x0, x1;  // inside the bitmap, x1 exclusive
  };
  std::vector<Run> runs;
  bool At(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < rows && bits[y * width + x]; }
};

struct FontMetrics {
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  int externalLeading = 0;  // the face's own spacing between lines beyond the cell
  int aveCharWidth = 0;
  int maxCharWidth = 0;
  int weight = FW_NORMAL;
  int underlineOffset = 1;  // first underline row below the baseline
  int strikeOffset = 3;     // strike-out row above the baseline
  int lineThickness = 1;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  BYTE charSet = DEFAULT_CHARSET;
  BYTE pitchAndFamily = 0;
  int Height() const { return ascent + descent; }
};

class RealizedFont {
 public:
  virtual ~RealizedFont() = default;
  const FontMetrics &Metrics() const { return metrics_; }
  // The glyph of one character; `wide` marks a double-byte character.
  // Call with FontLock() held; the reference stays valid.
  const Glyph &GlyphFor(uint32_t code, bool wide);

 protected:
  virtual Glyph Render(uint32_t code, bool wide) = 0;
  FontMetrics metrics_;

 private:
  std::unordered_map<uint64_t, Glyph> glyphs_;
};

// One lock for all font work: FreeType faces are shared between sizes.
std::mutex &FontLock();

// The realisation of a logical font; never null (an unusable face falls
// back to the test font's boxes rather than drawing nothing).
std::shared_ptr<RealizedFont> RealizeFont(const LOGFONTA &font);

}  // namespace platform::gdi
