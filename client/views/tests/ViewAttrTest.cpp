#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "views/PagingList.h"
#include "views/ViewAttrConvert.h"
#include "views/tests/RecordFixtures.h"

using fixtures::Bytes;
using fixtures::FakeContext;
using fixtures::TextOf;
using fixtures::U16Of;
using fixtures::U32Of;

namespace {

constexpr int N = -1;  // the version has no such field

// Where each version keeps the fields, from the layout tables.
struct AttrLayout {
  int version;
  size_t size;
  size_t base;  // a version 14 file form starts with 568 unread bytes
  int tabCount, tabIds, tabWidth, paneCount, panes, period, flags, zoom, top, info, ui, url, names, slots, text;
};

const AttrLayout kAttrLayouts[] = {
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
std::string AttrRecord(const AttrLayout &l, int16_t kind) {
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

FakeContext Context() {
  FakeContext c;
  c.blocks = {{"甲板块", 10}, {"丙板块名字十五个", 12}};
  c.instruments = {{"SHFE cu01", 2 | 1 << 8 | 9u << 16}, {"SSE a5", 1 | 0 << 8 | 5u << 16}};
  return c;
}

}  // namespace

TEST(ViewAttrTest, EveryVersionConvertsToTheCurrentRecord) {
  for (const AttrLayout &l : kAttrLayouts) {
    SCOPED_TRACE(l.version);
    ASSERT_EQ(ViewAttrRecordSize(l.version), l.size);
    FakeContext context = Context();
    std::string bytes = AttrRecord(l, kViewQuoteList);
    VIEW_ATTR_15 attr(context);
    ASSERT_TRUE(ReadViewAttrRecord(l.version, bytes.data(), bytes.size(), context, attr));
    const bool names = l.names != N;
    EXPECT_EQ(+attr.kind, kViewQuoteList);
    EXPECT_EQ(+attr.columnCount, 3u);
    EXPECT_EQ(attr.columns[2], 8);
    EXPECT_EQ(attr.columns[3], 0);
    EXPECT_EQ(+attr.currentBlock, 77);
    std::vector<uint16_t> tabs(attr.tabIds, attr.tabIds + attr.tabCount);
    EXPECT_EQ(tabs, names ? std::vector<uint16_t>({10, 12}) : std::vector<uint16_t>({2, 3, 4}));
    bool text = l.text != N;
    EXPECT_EQ(+attr.stock.market, text ? 2 : 1);
    EXPECT_EQ(+attr.stock.index, text ? 9 : 5);
    EXPECT_EQ(+attr.paneCount, 4u);
    EXPECT_EQ(FieldText(attr.paneIndicators[1]), "MACD");
    EXPECT_EQ(attr.period, 8);
    EXPECT_EQ(+attr.flags, 8);
    EXPECT_EQ(+attr.zoomStep, l.zoom == N ? 1 : 2);
    // Version 5 and 7 lists start at no row, and version 8 drops the stored one.
    EXPECT_EQ(+attr.topRow, l.top == N || l.version == 8 ? -1 : 7);
    EXPECT_EQ(FieldText(attr.infoItems), l.info == N ? "" : "ABC");
    EXPECT_EQ(+attr.uiFlags, l.ui == N ? 0x55u : 0x33u);
    EXPECT_EQ(FieldText(attr.url), l.version >= 15 ? "http://old" : "http://new");
  }
}

TEST(ViewAttrTest, ReadersRefuseAWrongSizeOrVersion) {
  FakeContext context = Context();
  std::string bytes = AttrRecord(kAttrLayouts[0], kViewQuoteList);
  VIEW_ATTR_15 attr(context);
  attr.kind = 99;
  EXPECT_FALSE(ReadViewAttrRecord(5, bytes.data(), bytes.size() - 1, context, attr));
  EXPECT_FALSE(ReadViewAttrRecord(6, bytes.data(), bytes.size(), context, attr));
  EXPECT_EQ(ViewAttrRecordSize(6), 0u);
  MVCDATA_16 data(context);
  EXPECT_FALSE(ReadPaneDataRecord(16, bytes.data(), bytes.size(), context, data));
  EXPECT_EQ(+attr.kind, 99);
}

TEST(ViewAttrTest, ChartsComeBackWithoutPagingBytesAndCountsStayInTheirTables) {
  FakeContext context = Context();
  Bytes b(1716);
  b.U16(0, static_cast<uint16_t>(kViewKLine));
  for (int i = 0; i < 64; ++i) b.U16(156 + 2 * i, 0x0101);
  b.U32(8, 1000);
  VIEW_ATTR_15 attr(context);
  ASSERT_TRUE(ReadViewAttrRecord(16, b.data(), b.size(), context, attr));
  EXPECT_EQ(U16Of(&attr, 274), 0x0101);
  for (size_t at = 276; at < 284; at += 2) EXPECT_EQ(U16Of(&attr, at), 0) << at;
  EXPECT_EQ(+attr.columnCount, 128u);

  // A quote list keeps tabs 60 to 63 in those bytes.
  b.U16(0, static_cast<uint16_t>(kViewQuoteList));
  b.U32(148, 64);
  for (int i = 0; i < 64; ++i) b.Text(660 + 16 * i, "甲板块");
  ASSERT_TRUE(ReadViewAttrRecord(16, b.data(), b.size(), context, attr));
  EXPECT_EQ(+attr.tabCount, 64u);
  EXPECT_EQ(U16Of(&attr, 282), 10);
  VIEW_ATTR_FILE_VERSION_15 file = VIEW_ATTR_FILE_VERSION_15::FromViewAttr(attr, context);
  EXPECT_EQ(U16Of(&file, 282), 10);
  EXPECT_EQ(TextOf(&file, 660 + 16 * 63, 16), "甲板块");
}

TEST(ViewAttrTest, FileFormCarriesNamesAndInstrumentText) {
  FakeContext context = Context();
  VIEW_ATTR_15 attr(context);
  attr.kind = kViewQuoteList;
  attr.stock = KeyBytes{2, 1, 9};
  attr.tabCount = 3;
  attr.tabIds[0] = 10;
  attr.tabIds[1] = 11;  // no such block: its slot stays empty
  attr.tabIds[2] = 12;
  VIEW_ATTR_FILE_VERSION_15 file = VIEW_ATTR_FILE_VERSION_15::FromViewAttr(attr, context);
  EXPECT_EQ(TextOf(&file, 660, 16), "甲板块");
  EXPECT_EQ(TextOf(&file, 676, 16), "");
  EXPECT_EQ(TextOf(&file, 692, 16), "丙板块名字十五个");
  EXPECT_EQ(TextOf(&file, 1684, 32), "SHFE cu01");
  EXPECT_EQ(0, std::memcmp(&file, &attr, 660));

  context.blocks.erase("甲板块");
  VIEW_ATTR_15 back = VIEW_ATTR_15::FromFileRecord(file, context);
  EXPECT_EQ(+back.tabCount, 1u);
  EXPECT_EQ(+back.tabIds[0], 12);
  context.blocks.clear();
  back = VIEW_ATTR_15::FromFileRecord(file, context);
  EXPECT_EQ(+back.tabCount, 1u);
  EXPECT_EQ(+back.tabIds[0], 0);
}

namespace {

struct PaneLayout {
  int version;
  size_t size;
  int tabWidth, columnCount, columns, chartPanes, overlays, refLines, params, flags, ratios, texts, ui, names;
};

const PaneLayout kPaneLayouts[] = {
    {5, 3752, 4, 72, 84, 152, 380, 416, 1952, 3744, N, N, N, N},
    {7, 3776, 4, 72, 84, 152, 380, 416, 1952, 3744, 3752, N, N, N},
    {8, 3784, 4, 72, 84, 152, 380, 416, 1952, 3744, 3752, N, N, N},
    {9, 3784, 4, 72, 84, 152, 380, 416, 1952, 3744, 3752, N, N, N},
    {10, 4040, 4, 72, 84, 152, 380, 416, 1952, 3744, 3752, 3784, N, N},
    {11, 4128, 2, 136, 148, 216, 444, 480, 2016, 3808, 3812, 3832, 4120, N},
    {14, 4128, 2, 136, 148, 216, 444, 480, 2016, 3808, 3812, 3832, 4120, N},
    {15, 4160, 2, 136, 148, 280, 508, 544, 2080, 3872, 3876, 3896, 4152, N},
    {16, 5184, 2, 136, 148, 280, 508, 544, 2080, 3872, 3876, 3896, 4152, 4160},
};

std::string PaneRecord(const PaneLayout &l) {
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

}  // namespace

TEST(ViewAttrTest, EveryPaneDataVersionConvertsToTheCurrentRecord) {
  for (const PaneLayout &l : kPaneLayouts) {
    SCOPED_TRACE(l.version);
    ASSERT_EQ(PaneDataRecordSize(l.version), l.size);
    FakeContext context = Context();
    context.blocks["乙"] = 3;
    std::string bytes = PaneRecord(l);
    MVCDATA_16 data(context);
    ASSERT_TRUE(ReadPaneDataRecord(l.version, bytes.data(), bytes.size(), context, data));
    std::vector<uint16_t> tabs;
    for (uint32_t i = 0; i < data.tabCount; ++i) tabs.push_back(U16Of(&data, 8 + 2 * i));
    EXPECT_EQ(tabs, l.names != N ? std::vector<uint16_t>({10, 12}) : std::vector<uint16_t>({2, 3, 4}));
    if (l.names == N) {
      EXPECT_EQ(TextOf(&data, 4160 + 16, 16), "乙");
    }  // names made from the ids
    EXPECT_EQ(U32Of(&data, 4), 77u);
    EXPECT_EQ(U32Of(&data, 136), 2u);
    EXPECT_EQ(reinterpret_cast<const uint8_t *>(&data)[149], 59);
    EXPECT_EQ(U32Of(&data, 280), 3u);
    EXPECT_EQ(reinterpret_cast<const uint8_t *>(&data)[544 + 256 + 8], 0x42);
    EXPECT_EQ(reinterpret_cast<const uint8_t *>(&data)[2080 + 256 + 7], 0x40);
    EXPECT_EQ(+data.linked, 1);
    EXPECT_FLOAT_EQ(data.ratios[0], l.ratios == N ? 0.0f : 0.5f);
    EXPECT_EQ(+data.uiFlags, l.version == 16 ? 0x33u : 0x55u);
    if (l.texts == N) {
      // The texts are made from the instruments, which stay.
      EXPECT_EQ(U32Of(&data, 508), 1u | 5u << 16);
      EXPECT_EQ(U32Of(&data, 512), 1u | 6u << 16);
      EXPECT_EQ(TextOf(&data, 3896, 32), "SSE a5");
      EXPECT_EQ(TextOf(&data, 3928, 32), "");
    } else {
      EXPECT_EQ(U32Of(&data, 508), 2u | 1u << 8 | 9u << 16);
      EXPECT_EQ(U32Of(&data, 512), 0xFFFFFFFFu);
    }
  }
}

TEST(ViewAttrTest, NewRecordsCarryTheirMarkers) {
  FakeContext context;
  context.uiFlags = 0x1234;
  context.webUrl = std::string(200, 'u');
  MVCDATA_16 data(context);
  const uint8_t *p = reinterpret_cast<const uint8_t *>(&data);
  std::vector<bool> marked(sizeof data, false);
  auto mark = [&](size_t at, size_t n) {
    for (size_t i = 0; i < n; ++i) marked[at + i] = true;
  };
  mark(508, 4);
  for (int pane = 0; pane < 6; ++pane) mark(544 + 256 * pane + 8, 8);
  for (int pane = 0; pane < 6; ++pane) mark(2080 + 128 * pane, 8);
  for (int main = 0; main < 8; ++main) mark(2848 + 128 * main, 8);
  for (size_t i = 0; i < sizeof data; ++i)
    if (marked[i]) {
      ASSERT_EQ(p[i], 0xFF) << i;
    }
  EXPECT_EQ(U32Of(&data, 4152), 0x1234u);
  for (size_t i = 0; i < sizeof data; ++i)
    if (!marked[i] && (i < 4152 || i >= 4156)) {
      ASSERT_EQ(p[i], 0) << i;
    }

  VIEW_ATTR_15 attr(context);
  EXPECT_EQ(U32Of(&attr, 528), 0x1234u);
  EXPECT_EQ(TextOf(&attr, 532, 128), std::string(127, 'u'));
}

TEST(ViewAttrTest, OverlayTextsSaveUntilTheEndEntry) {
  FakeContext context = Context();
  MVCDATA_16 data(context);
  data.overlays[0] = KeyBytes{1, 0, 5};
  data.overlays[1] = KeyBytes{7, 7, 7};  // gone: no text, the list goes on
  data.overlays[2] = KeyBytes{2, 1, 9};
  data.overlays[3] = KeyBytes{255, 255, 0xFFFF};
  data.overlays[4] = KeyBytes{1, 0, 5};
  data.ResolveInstrumentTexts(true, context);
  EXPECT_EQ(FieldText(data.overlayTexts[0]), "SSE a5");
  EXPECT_EQ(FieldText(data.overlayTexts[1]), "");
  EXPECT_EQ(FieldText(data.overlayTexts[2]), "SHFE cu01");
  EXPECT_EQ(FieldText(data.overlayTexts[4]), "");
  data.ResolveInstrumentTexts(false, context);
  EXPECT_EQ(U32Of(&data, 508), 1u | 5u << 16);
  EXPECT_EQ(U32Of(&data, 512), 0xFFFFFFFFu);
  EXPECT_EQ(U32Of(&data, 516), 2u | 1u << 8 | 9u << 16);  // past the end: not looked at
}

TEST(ViewAttrTest, PagingListFreedByItsLastHolder) {
  PagingList *list = NewPagingList(3);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count, 3);
  EXPECT_EQ(reinterpret_cast<uint8_t *>(list->entries), reinterpret_cast<uint8_t *>(list) + sizeof(PagingList));
  AddPagingReference(list);
  AddPagingReference(list);
  ReleasePagingList(list);
  EXPECT_EQ(list->references, 1);
  ReleasePagingList(list);  // freed; the sanitizer build sees a double free or leak
  EXPECT_EQ(NewPagingList(-1), nullptr);
}
