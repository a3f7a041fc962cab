// The built-in test font: fixed metrics and filled boxes for glyphs, so that
// tests can assert layouts to the pixel on any machine. Select it by the face
// name "VexonTest", or make it stand in for every font while a test runs.
//
// Every size, weight and style gives the same font: ascent 10, descent 2
// (cell height 12, no leading); a single-byte character advances 6 pixels
// and, unless it is a space or a control character, draws the box of
// columns 0-4 and rows 2-9 of its cell (rows counted from the cell top); a
// double-byte character advances 12 pixels and draws columns 0-10, rows
// 1-11. Underline: row 11 (baseline + 1); strike-out: row 6 (baseline - 4).
#pragma once

namespace platform::gdi {

inline constexpr char kTestFontFace[] = "VexonTest";
inline constexpr int kTestFontAscent = 10;
inline constexpr int kTestFontDescent = 2;
inline constexpr int kTestFontNarrow = 6;
inline constexpr int kTestFontWide = 12;

// While on, every font is realised as the test font, whatever its name.
void SetTestFontDefault(bool on);
bool TestFontDefault();

class ScopedTestFont {
 public:
  ScopedTestFont() : previous_(TestFontDefault()) { SetTestFontDefault(true); }
  ~ScopedTestFont() { SetTestFontDefault(previous_); }
  ScopedTestFont(const ScopedTestFont &) = delete;
  ScopedTestFont &operator=(const ScopedTestFont &) = delete;

 private:
  bool previous_;
};

}  // namespace platform::gdi
