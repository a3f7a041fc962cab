/*
 * Turns a LOGFONTA into metrics and one-bit glyph bitmaps, drawn by FreeType or, when the mapper
 * picks the test font or no face opens, as plain boxes. RealizeFont looks in its cache, asks
 * MapFaceName for font files, opens them through OpenFace and builds the font; GlyphFor then
 * renders a character on first request and keeps it. Sizes share a FreeType face, and with it the
 * active size and the transform, so callers hold FontLock() and Render sets both before it loads a
 * glyph.
 */
#include "platform/gdi/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cctype>
#include <map>
#include <string>
#include <tuple>

#include "platform/gdi/FontMapper.h"
#include "platform/gdi/TestFont.h"

namespace platform::gdi {

namespace {

std::atomic<bool> g_testFontDefault{false};

// Rebuilds the runs from the bits, so it must come after the last change to them. A row 0 1 1 0 1
// gives the runs 1-3 and 4-5, ends exclusive.
void MakeRuns(Glyph &g) {
  g.runs.clear();
  for (int y = 0; y < g.rows; ++y) {
    int x = 0;
    while (x < g.width) {
      while (x < g.width && !g.bits[y * g.width + x]) ++x;
      int start = x;
      while (x < g.width && g.bits[y * g.width + x]) ++x;
      if (x > start) g.runs.push_back({static_cast<int16_t>(y), static_cast<int16_t>(start), static_cast<int16_t>(x)});
    }
  }
}

Glyph Box(int advance, int left, int top, int width, int rows) {
  Glyph g;
  g.advance = advance;
  g.left = left;
  g.top = top;
  g.width = width;
  g.rows = rows;
  g.bits.assign(static_cast<size_t>(width) * rows, 1);
  MakeRuns(g);
  return g;
}

class TestFont : public RealizedFont {
 public:
  explicit TestFont(const LOGFONTA &lf) {
    metrics_.ascent = kTestFontAscent;
    metrics_.descent = kTestFontDescent;
    metrics_.aveCharWidth = kTestFontNarrow;
    metrics_.maxCharWidth = kTestFontWide;
    metrics_.weight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
    metrics_.underlineOffset = 1;
    metrics_.strikeOffset = 4;
    metrics_.lineThickness = 1;
    metrics_.italic = lf.lfItalic != 0;
    metrics_.underline = lf.lfUnderline != 0;
    metrics_.strikeOut = lf.lfStrikeOut != 0;
    metrics_.charSet = lf.lfCharSet;
    metrics_.pitchAndFamily = FIXED_PITCH | FF_MODERN;
  }

 protected:
  Glyph Render(uint32_t code, bool wide) override {
    if (wide) return Box(kTestFontWide, 0, kTestFontAscent - 1, 11, 11);
    if (code <= 0x20 || code == 0x7F) {
      Glyph g;
      g.advance = kTestFontNarrow;
      return g;
    }
    return Box(kTestFontNarrow, 0, kTestFontAscent - 2, 5, 8);
  }
};

FT_Library Library() {
  static FT_Library library = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return library;
}

// Faces are opened once and shared by every size made from them.
FT_Face OpenFace(const FaceFile &file) {
  static std::map<std::pair<std::string, int>, FT_Face> faces;
  if (file.path.empty() || !Library()) return nullptr;
  auto key = std::make_pair(file.path, file.index);
  auto it = faces.find(key);
  if (it != faces.end()) return it->second;
  FT_Face face = nullptr;
  if (FT_New_Face(Library(), file.path.c_str(), file.index, &face) != 0) face = nullptr;
  if (face) FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  // A failed open is stored too, as null, so a bad file is not tried again for each new size.
  faces.emplace(key, face);
  return face;
}

// The face is borrowed from OpenFace, the size belongs to the font that holds this. Both are null
// when sizing failed.
struct SizedFace {
  FT_Face face = nullptr;
  FT_Size size = nullptr;
  bool bold = false;  // simulated: the glyph drawn twice, one pixel apart
  bool italic = false;  // simulated: the outline slanted
};

class FreeTypeFont : public RealizedFont {
 public:
  // The steps depend on each other: em_ must be set before MakeSized, which reads it, and primary_
  // must be ready before GlyphFor measures Latin letters. The primary face must not be null; the
  // fallback may be.
  FreeTypeFont(const LOGFONTA &lf, const FaceMapping &map, FT_Face primary, FT_Face fallback) {
    bool bold = lf.lfWeight >= FW_SEMIBOLD, italic = lf.lfItalic != 0;
    FT_Face face = primary;
    int upem = face->units_per_EM ? face->units_per_EM : 1000;
    int winAscent = face->ascender, winDescent = -face->descender;
    // The Windows cell comes from the OS/2 table where there is one; FreeType marks a missing
    // table with version 0xFFFF. Otherwise the face's general ascender and descender serve.
    if (auto *os2 = static_cast<TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
      winAscent = os2->usWinAscent;
      winDescent = os2->usWinDescent;
    }
    if (winAscent + winDescent <= 0) {
      winAscent = upem * 86 / 100;
      winDescent = upem - winAscent;
    }
    // Negative heights give the em square, positive ones the cell; a Chinese
    // face's cell is its em square, as with SimSun.
    int em;
    int height = lf.lfHeight == 0 ? -12 : lf.lfHeight;
    // With 2048 units to the em, ascent 1854 and descent 434, a cell height of 16 gives (16 * 2048
    // + 1144) / 2288 = 14 pixels of em. The metrics below then come to 13 + 3, the 16 asked for.
    if (height < 0)
      em = -height;
    else if (map.chineseFace)
      em = height;
    else
      em = static_cast<int>((int64_t{height} * upem + (winAscent + winDescent) / 2) / (winAscent + winDescent));
    em = std::clamp(em, 1, 1024);
    em_ = em;
    if (map.chineseFace) {
      // An em of 12 splits into 10 above and 2 below the baseline; taking the descent as the
      // remainder keeps the cell exactly one em high.
      metrics_.ascent = (em * 86 + 50) / 100;
      metrics_.descent = em - metrics_.ascent;
      // A face drawn for taller lines than its em square keeps that room
      // between lines (a face whose lines are its em, as SimSun, none).
      const int full = static_cast<int>((int64_t{winAscent + winDescent} * em + upem / 2) / upem);
      metrics_.externalLeading = std::max(0, full - em);
    } else {
      metrics_.ascent = static_cast<int>((int64_t{winAscent} * em + upem / 2) / upem);
      metrics_.descent = static_cast<int>((int64_t{winDescent} * em + upem / 2) / upem);
    }
    metrics_.internalLeading = std::max(0, metrics_.Height() - em);
    metrics_.weight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
    metrics_.italic = italic;
    metrics_.underline = lf.lfUnderline != 0;
    metrics_.strikeOut = lf.lfStrikeOut != 0;
    metrics_.charSet = lf.lfCharSet;
    // Despite its name, a set TMPF_FIXED_PITCH bit means variable pitch in Windows, so fixed-width
    // faces leave it clear.
    metrics_.pitchAndFamily = static_cast<BYTE>(TMPF_VECTOR | TMPF_TRUETYPE |
                                                (FT_IS_FIXED_WIDTH(face) ? 0 : TMPF_FIXED_PITCH));
    metrics_.lineThickness = std::max(1, (em + 10) / 20);
    metrics_.underlineOffset = std::clamp(metrics_.descent - 1, 0, 1);
    metrics_.strikeOffset = std::max(1, (metrics_.ascent * 3 + 5) / 10);

    primary_ = MakeSized(primary, bold, italic);
    if (fallback) fallback_ = MakeSized(fallback, bold, italic);
    if (map.chineseFace) {
      metrics_.aveCharWidth = (em + 1) / 2;
      metrics_.maxCharWidth = em;
    } else {
      metrics_.aveCharWidth = std::max(1, GlyphFor('x', false).advance);
      metrics_.maxCharWidth = std::max(em, GlyphFor('W', false).advance);
    }
  }

  ~FreeTypeFont() override {
    if (primary_.size) FT_Done_Size(primary_.size);
    if (fallback_.size) FT_Done_Size(fallback_.size);
  }

 protected:
  Glyph Render(uint32_t code, bool wide) override {
    SizedFace *use = nullptr;
    FT_UInt index = 0;
    for (SizedFace *f : {&primary_, &fallback_}) {
      if (!f->face || !f->size) continue;
      index = FT_Get_Char_Index(f->face, code);
      if (index) {
        use = f;
        break;
      }
    }
    // Neither face has the character: index is 0 here, which draws the primary face's
    // missing-glyph shape.
    if (!use) use = &primary_;
    Glyph g;
    g.advance = (em_ + 1) / 2;
    if (!use->face || !use->size || FT_Activate_Size(use->size) != 0) return g;
    FT_Matrix slant{0x10000, 0x3400, 0, 0x10000};
    // The transform stays on the shared face, so an upright glyph has to clear the slant a
    // previous font may have left.
    FT_Set_Transform(use->face, use->italic ? &slant : nullptr, nullptr);
    // Embedded bitmaps cannot be slanted by a transform, so a simulated italic takes the outline.
    FT_Int32 flags = FT_LOAD_TARGET_MONO | (use->italic ? FT_LOAD_NO_BITMAP : 0);
    // Below the sizes a Chinese face has bitmaps for, its unhinted outline
    // drawn in one bit loses strokes; the auto-hinter puts each stroke on
    // whole pixels, as the hand-made small sizes of a Song face do.
    if (wide && em_ < kSmallestStrike) flags |= FT_LOAD_FORCE_AUTOHINT;
    if (FT_Load_Glyph(use->face, index, flags) != 0) return g;
    FT_GlyphSlot slot = use->face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return g;
    const FT_Bitmap &bm = slot->bitmap;
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    int extra = use->bold ? 1 : 0;
    // Simulated bold needs one more column for the shifted copy of the last pixel. An empty
    // bitmap, as for a space, stays empty, though its advance still grows below.
    g.width = static_cast<int>(bm.width) + (bm.width ? extra : 0);
    g.rows = static_cast<int>(bm.rows);
    g.bits.assign(static_cast<size_t>(g.width) * g.rows, 0);
    for (int y = 0; y < g.rows; ++y) {
      const unsigned char *row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
      for (int x = 0; x < static_cast<int>(bm.width); ++x) {
        // Mono rows pack eight pixels to a byte, leftmost in the high bit: x = 10 is mask 0x20 in
        // byte 1. Grey bitmaps are cut at half; other formats come out blank.
        bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] & (0x80 >> (x & 7))) != 0
                                                       : (bm.pixel_mode == FT_PIXEL_MODE_GRAY && row[x] >= 128);
        if (!on) continue;
        g.bits[static_cast<size_t>(y) * g.width + x] = 1;
        if (extra) g.bits[static_cast<size_t>(y) * g.width + x + 1] = 1;
      }
    }
    g.advance += extra;
    MakeRuns(g);
    return g;
  }

 private:
  // FT_Set_Pixel_Sizes changes the face's active size, so the new one is activated first. On
  // failure the result is an empty SizedFace, which Render passes over.
  SizedFace MakeSized(FT_Face face, bool bold, bool italic) {
    SizedFace s;
    s.face = face;
    if (FT_New_Size(face, &s.size) != 0 || FT_Activate_Size(s.size) != 0 || FT_Set_Pixel_Sizes(face, 0, em_) != 0) {
      if (s.size) FT_Done_Size(s.size);
      return SizedFace{};
    }
    // Judged by the face itself: fontconfig reports the weight asked for
    // when it means to embolden.
    s.bold = bold && !(face->style_flags & FT_STYLE_FLAG_BOLD);
    s.italic = italic && !(face->style_flags & FT_STYLE_FLAG_ITALIC);
    return s;
  }

  static constexpr int kSmallestStrike = 12;
  int em_ = 12;
  SizedFace primary_;
  SizedFace fallback_;
};

}  // namespace

void SetTestFontDefault(bool on) { g_testFontDefault.store(on); }
bool TestFontDefault() { return g_testFontDefault.load(); }

std::mutex &FontLock() {
  static std::mutex *lock = new std::mutex;
  return *lock;
}

// The low bit of the key keeps narrow and wide apart: 0x41 is stored under 0x82 or 0x83. An
// unordered_map does not move its elements when it grows, which keeps returned references good.
const Glyph &RealizedFont::GlyphFor(uint32_t code, bool wide) {
  uint64_t key = (uint64_t{code} << 1) | (wide ? 1 : 0);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  return glyphs_.emplace(key, Render(code, wide)).first->second;
}

std::shared_ptr<RealizedFont> RealizeFont(const LOGFONTA &lf) {
  // Called with FontLock() held.
  static std::map<std::tuple<std::string, LONG, bool, bool, bool, bool, bool>, std::shared_ptr<RealizedFont>> cache;
  char name[LF_FACESIZE + 1] = {};
  std::memcpy(name, lf.lfFaceName, LF_FACESIZE);
  std::string face(name);
  for (char &ch : face)
    if (static_cast<unsigned char>(ch) < 0x80) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  bool bold = lf.lfWeight >= FW_SEMIBOLD, italic = lf.lfItalic != 0;
  // The test font flag is part of the key, so switching it does not bring back fonts made under
  // the other setting.
  auto key = std::make_tuple(face, lf.lfHeight, bold, italic, lf.lfUnderline != 0, lf.lfStrikeOut != 0,
                             TestFontDefault());
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  FaceMapping map = MapFaceName(name, bold, italic);
  std::shared_ptr<RealizedFont> font;
  FT_Face primary = map.testFont ? nullptr : OpenFace(map.primary);
  if (primary) {
    font = std::make_shared<FreeTypeFont>(lf, map, primary, OpenFace(map.fallback));
  } else {
    font = std::make_shared<TestFont>(lf);
  }
  cache.emplace(key, font);
  return font;
}

}  // namespace platform::gdi
