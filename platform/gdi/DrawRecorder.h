// A log of drawing calls for tests that check texts and layouts: each call
// with its positions (logical coordinates), text, flags, the selected font,
// colours, pen and brush, and the clip box. A recorder listens to one
// context (AttachRecorder) or, while a ScopedDrawRecording lives, to every
// context the thread draws on; drawing itself goes on as usual.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/win/WinGdi.h"

namespace platform::gdi {

struct DrawRecord {
  std::string op;  // the function's name: "TextOut", "DrawText", "FillRect", "LineTo", ...
  HDC dc = nullptr;
  RECT rect{0, 0, 0, 0};      // the call's rectangle, or the box of its points
  std::vector<POINT> points;  // the call's points (lines, polygons, text origin)
  std::string text;           // GBK, as passed (prefix characters included)
  UINT flags = 0;             // DT_ format, ETO_ options or raster operation
  RECT textBox{0, 0, 0, 0};   // for text: where the characters went (logical)

  std::string face;  // the selected font
  LONG fontHeight = 0;
  LONG fontWeight = 0;
  bool italic = false;
  bool underline = false;
  LONG escapement = 0;
  COLORREF textColor = 0;
  COLORREF bkColor = 0;
  int bkMode = 0;
  COLORREF penColor = 0;
  int penStyle = 0;
  int penWidth = 0;
  COLORREF brushColor = 0;
  bool brushHollow = false;
  int rop2 = 0;
  bool clipped = false;       // a clip region is selected
  RECT clipBox{0, 0, 0, 0};  // its box, logical coordinates
};

class DrawRecorder {
 public:
  std::vector<DrawRecord> records;

  void Clear() { records.clear(); }
  // The text calls (TextOut, ExtTextOut, DrawText) in order.
  std::vector<const DrawRecord *> Texts() const;
  // The first text call whose text equals `text`, or null.
  const DrawRecord *FindText(std::string_view text) const;
  // One line per call, for failure messages.
  std::string Dump() const;
};

// Records the calls on one context; null detaches.
bool AttachRecorder(HDC dc, DrawRecorder *recorder);

// Records the calls on every context of this thread while it lives.
class ScopedDrawRecording {
 public:
  explicit ScopedDrawRecording(DrawRecorder &recorder);
  ~ScopedDrawRecording();
  ScopedDrawRecording(const ScopedDrawRecording &) = delete;
  ScopedDrawRecording &operator=(const ScopedDrawRecording &) = delete;

 private:
  DrawRecorder *previous_;
};

}  // namespace platform::gdi
