// Records of every page-file version, written byte by byte at the offsets
// of the layout tables, and the context they are read with. Shared by the
// record tests, the page file tests and the seed writer of the fuzz targets.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "views/tests/RecordFixtures.h"

namespace recordgen {

using fixtures::Bytes;

inline constexpr int N = -1;  // the version has no such field

// Where each version keeps the fields, from the layout tables.
struct AttrLayout {
  int version;
  size_t size;
  size_t base;  // a version 14 file form starts with 568 unread bytes
  int tabCount, tabIds, tabWidth, paneCount, panes, period, flags, zoom, top, info, ui, url, names, slots, text;
};

inline const AttrLayout kAttrLayouts[] = {
    {5, 268, 0, 84, 92, 4, 160, 164, 260, 264, N, N, N, N, N, N, 0, N},
    {7, 524, 0, 84, 92, 4, 160, 164, 260, 264, N, N, N, N, N, 268, 16, N},
    {8, 532, 0, 84, 92, 4, 160, 164, 260, 264, 268, 272, N, N, N, 276, 16, N},
    {9, 532, 0, 84, 92, 4, 160, 164, 260, 264, 268, 272, N, N, N, 276, 16, N},
    {10, 564, 0, 84, 92, 4, 160, 164, 260, 264, 268, 272, N, N, N, 276, 16, 532},
    {11, 1396, 0, 84, 92, 2, 224, 228, 324, 328, 332, 336, N, N, N, 340, 64, 1364},
    {12, 1432, 0, 84, 92, 2, 224, 228, 324, 328, 332, 336, 340, 372, N, 376, 64, 1400},
    {13, 1560, 0, 84, 92, 2, 224, 228, 324, 328, 332, 336, 340, 372, 376, 504, 64, 1528},
    {14, 2128, 568, 84, 92, 2, 224, 228, 324, 328, 332, 336, 340, 372, 376, 504, 64, 1528},
    {15, 1716, 0, 148, 152 + 4, 2, 284, 288, 384, 388, 392, 396, 400, 528, 532, 660, 64, 1684},
    {16, 1716, 0, 148, 152 + 4, 2, 284, 288, 384, 388, 392, 396, 400, 528, 532, 660, 64, 1684},
};

// A quote list of three tabs whose middle block is gone by the time it is read.
inline std::string AttrRecord(const AttrLayout &l, int16_t kind) {
  Bytes b(l.size);
  if (l.base) std::memset(const_cast<char *>(b.str().data()), 0xEE, l.base);
  size_t o = l.base;
  b.U16(o + 0, static_cast<uint16_t>(kind));
  b.Key(o + 2, 1, 0, 5);
  b.U32(o + 8, 3);
  b.U8(o + 20, 6);
  b.U8(o + 21, 7);
  b.U8(o + 22, 8);
  b.U32(o + l.tabCount, 3);
  b.U32(o + l.tabCount + 4, 77);
  for (int i = 0; i < 3; ++i) {
    uint32_t id = 0x10002u + static_cast<uint32_t>(i);  // high bits no 16-bit id keeps
    if (l.tabWidth == 4) b.U32(o + l.tabIds + 4 * i, id);
    else b.U16(o + l.tabIds + 2 * i, static_cast<uint16_t>(id));
  }
  b.U32(o + l.paneCount, 4);
  b.Text(o + l.panes + 16, "MACD");
  b.U8(o + l.period, 8);
  b.U32(o + l.flags, 0x8);
  if (l.zoom != N) b.U32(o + l.zoom, 2);
  if (l.top != N) b.U32(o + l.top, 7);
  if (l.info != N) b.Text(o + l.info, "ABC");
  if (l.ui != N) b.U32(o + l.ui, 0x33);
  if (l.url != N) b.Text(o + l.url, "http://old");
  if (l.names != N) {
    b.Text(o + l.names, "甲板块");
    b.Text(o + l.names + 16, "乙板块");
    b.Text(o + l.names + 32, "丙板块名字十五个");  // 16 bytes, no zero: read within the field
  }
  if (l.text != N) b.Text(o + l.text, "SHFE cu01");
  return b.str();
}

inline fixtures::FakeContext Context() {
  fixtures::FakeContext c;
  c.blocks = {{"甲板块", 10}, {"丙板块名字十五个", 12}};
  c.instruments = {{"SHFE cu01", 2 | 1 << 8 | 9u << 16}, {"SSE a5", 1 | 0 << 8 | 5u << 16}};
  return c;
}


struct PaneLayout {
  int version;
  size_t size;
  int tabWidth, columnCount, columns, chartPanes, overlays, refLines, params, flags, ratios, texts, ui, names;
};

inline const PaneLayout kPaneLayouts[] = {
    {5, 3752, 4, 72, 84, 152, 380, 416, 1952, 3744, N, N, N, N},
    {7, 3776, 4, 72, 84, 152, 380, 416, 1952, 3744, 3752, N, N, N},
    {8, 3784, 4, 72, 84, 152, 380, 416, 1952, 3744, 3752, N, N, N},
    {9, 3784, 4, 72, 84, 152, 380, 416, 1952, 3744, 3752, N, N, N},
    {10, 4040, 4, 72, 84, 152, 380, 416, 1952, 3744, 3752, 3784, N, N},
    {11, 4128, 2, 136, 148, 216, 444, 480, 2016, 3808, 3812, 3832, 4120, N},
    {12, 4128, 2, 136, 148, 216, 444, 480, 2016, 3808, 3812, 3832, 4120, N},
    {13, 4128, 2, 136, 148, 216, 444, 480, 2016, 3808, 3812, 3832, 4120, N},
    {14, 4128, 2, 136, 148, 216, 444, 480, 2016, 3808, 3812, 3832, 4120, N},
    {15, 4160, 2, 136, 148, 280, 508, 544, 2080, 3872, 3876, 3896, 4152, N},
    {16, 5184, 2, 136, 148, 280, 508, 544, 2080, 3872, 3876, 3896, 4152, 4160},
};

inline std::string PaneRecord(const PaneLayout &l) {
  Bytes b(l.size);
  b.U32(0, 3);
  b.U32(4, 77);
  for (int i = 0; i < 3; ++i) {
    uint32_t id = 0x10002u + static_cast<uint32_t>(i);
    if (l.tabWidth == 4) b.U32(8 + 4 * i, id);
    else b.U16(8 + 2 * i, static_cast<uint16_t>(id));
  }
  b.U32(l.columnCount, 2);
  b.U8(l.columns + 1, 59);
  b.U32(l.chartPanes, 3);
  b.Key(l.overlays, 1, 0, 5);
  b.Key(l.overlays + 4, 1, 0, 6);
  b.Key(l.overlays + 8, 255, 255, 0xFFFF);
  b.U8(l.refLines + 256 + 8, 0x42);   // pane 1, line 0, value byte
  b.U8(l.params + 128 * 2 + 7, 0x40);  // pane 2, first parameter's top byte
  b.U8(l.flags + 2, 1);                // linked
  if (l.ratios != N) b.F32(l.ratios, 0.5f);
  if (l.texts != N) {
    b.Text(l.texts, "SHFE cu01");
    b.Text(l.texts + 32, "SHFE gone");  // lost: the list ends here
  }
  if (l.ui != N) b.U32(l.ui, 0x33);
  if (l.names != N) {
    b.Text(l.names, "甲板块");
    b.Text(l.names + 16, "乙板块");
    b.Text(l.names + 32, "丙板块名字十五个");
  }
  return b.str();
}


// The layouts of a page-file version; null for a version not read.
inline const AttrLayout *AttrLayoutOf(int version) {
  for (const AttrLayout &l : kAttrLayouts)
    if (l.version == version) return &l;
  return nullptr;
}
inline const PaneLayout *PaneLayoutOf(int version) {
  for (const PaneLayout &l : kPaneLayouts)
    if (l.version == version) return &l;
  return nullptr;
}

}  // namespace recordgen
