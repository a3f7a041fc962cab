/*
 * Checks that saved view and pane records of the known versions are converted to the current
 * in-memory form, and that the form written to files carries enough text to find blocks and
 * instruments again. Tables of layouts describe each version; a record is built from its layout,
 * read with a context that supplies block names, instruments and defaults, and compared field by
 * field. Many checks go by byte offset, because the position of a field is part of the stored
 * format. Ids can change between sessions, so names and instrument texts win over stored ids where
 * a record has them. The last test covers the reference count of paging lists.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "views/PagingList.h"
#include "views/ViewAttrConvert.h"
#include "views/tests/RecordFixtures.h"
#include "views/tests/RecordGenerators.h"

using fixtures::Bytes;
using fixtures::FakeContext;
using fixtures::TextOf;
using fixtures::U16Of;
using fixtures::U32Of;
using namespace recordgen;

// N in a layout marks a field that version does not have; the expected value is then a default or
// the value carried by another field.
TEST(ViewAttrTest, EveryVersionConvertsToTheCurrentRecord) {
  for (const AttrLayout &l : kAttrLayouts) {
    SCOPED_TRACE(l.version);
    ASSERT_EQ(ViewAttrRecordSize(l.version), l.size);
    FakeContext context = Context();
    std::string bytes = AttrRecord(l, kViewQuoteList);
    VIEW_ATTR_15 attr(context);
    ASSERT_TRUE(ReadViewAttrRecord(l.version, bytes.data(), bytes.size(), context, attr));
    const bool names = l.names != N;
    // The unary plus passes a copy of the value, where EXPECT_EQ would otherwise bind a reference
    // to the field inside the record.
    EXPECT_EQ(+attr.kind, kViewQuoteList);
    EXPECT_EQ(+attr.columnCount, 3u);
    EXPECT_EQ(attr.columns[2], 8);
    EXPECT_EQ(attr.columns[3], 0);
    EXPECT_EQ(+attr.currentBlock, 77);
    std::vector<uint16_t> tabs(attr.tabIds, attr.tabIds + attr.tabCount);
    // Stored names are looked up in the context and give its ids 10 and 12; without names the
    // stored ids 2, 3 and 4 are taken as they are.
    EXPECT_EQ(tabs, names ? std::vector<uint16_t>({10, 12}) : std::vector<uint16_t>({2, 3, 4}));
    bool text = l.text != N;
    // An instrument text leads to market 2, index 9, in place of the stored key with market 1,
    // index 5.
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
  // A marker value: the refused reads below must leave the caller's record untouched, which the
  // last line checks.
  attr.kind = 99;
  EXPECT_FALSE(ReadViewAttrRecord(5, bytes.data(), bytes.size() - 1, context, attr));
  // Version 6 is not a known one, so its record size is 0 and no buffer length makes it readable.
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
  // The tab ids start at 156, two bytes each, so ids 60 to 63 occupy bytes 276 to 283. For a chart
  // these eight bytes must come back as zero, while id 59 at 274 stays.
  for (int i = 0; i < 64; ++i) b.U16(156 + 2 * i, 0x0101);
  b.U32(8, 1000);
  VIEW_ATTR_15 attr(context);
  ASSERT_TRUE(ReadViewAttrRecord(16, b.data(), b.size(), context, attr));
  EXPECT_EQ(U16Of(&attr, 274), 0x0101);
  for (size_t at = 276; at < 284; at += 2) EXPECT_EQ(U16Of(&attr, at), 0) << at;
  // The stored 1000 is cut to the size of the column table, so later loops over the columns stay
  // inside it.
  EXPECT_EQ(+attr.columnCount, 128u);

  // A quote list keeps tabs 60 to 63 in those bytes.
  b.U16(0, static_cast<uint16_t>(kViewQuoteList));
  b.U32(148, 64);
  // The names start at 660, 16 bytes each; the last one, at 660 + 16 * 63 = 1668, ends at 1684,
  // where the instrument text begins.
  for (int i = 0; i < 64; ++i) b.Text(660 + 16 * i, "甲板块");
  ASSERT_TRUE(ReadViewAttrRecord(16, b.data(), b.size(), context, attr));
  EXPECT_EQ(+attr.tabCount, 64u);
  // Id 63 lies at 156 + 126 = 282 and holds the block's id, so the clearing done for charts must
  // not touch a quote list.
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
  // The file form differs from the record in memory only after byte 660, where the names and the
  // instrument text are added.
  EXPECT_EQ(0, std::memcmp(&file, &attr, 660));

  context.blocks.erase("甲板块");
  VIEW_ATTR_15 back = VIEW_ATTR_15::FromFileRecord(file, context);
  // The erased block's tab and the empty slot are both dropped, and the remaining id moves to the
  // front.
  EXPECT_EQ(+back.tabCount, 1u);
  EXPECT_EQ(+back.tabIds[0], 12);
  context.blocks.clear();
  back = VIEW_ATTR_15::FromFileRecord(file, context);
  // When no name can be found, one tab with id 0 remains, so the list does not become empty.
  EXPECT_EQ(+back.tabCount, 1u);
  EXPECT_EQ(+back.tabIds[0], 0);
}

TEST(ViewAttrTest, EveryPaneDataVersionConvertsToTheCurrentRecord) {
  for (const PaneLayout &l : kPaneLayouts) {
    SCOPED_TRACE(l.version);
    ASSERT_EQ(PaneDataRecordSize(l.version), l.size);
    FakeContext context = Context();
    // Gives id 3 a name, so that records with bare ids 2, 3 and 4 produce a text to check in the
    // second name slot, at 4160 + 16.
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
      // The second instrument, index 6, gets no text, yet its key above is kept.
      EXPECT_EQ(TextOf(&data, 3928, 32), "");
    } else {
      EXPECT_EQ(U32Of(&data, 508), 2u | 1u << 8 | 9u << 16);
      // All bits set is the entry that ends the overlay list.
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
  // Collects the bytes expected to be 0xFF, so the second loop can require every other byte, apart
  // from the uiFlags at 4152, to be zero.
  std::vector<bool> marked(sizeof data, false);
  auto mark = [&](size_t at, size_t n) {
    for (size_t i = 0; i < n; ++i) marked[at + i] = true;
  };
  mark(508, 4);
  // Six blocks of 256 bytes from 544 end at 2080, six of 128 end at 2848, where eight more of 128
  // follow. The marker is at byte 8 of a block in the first table and at byte 0 in the other two.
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
  // The 200 characters are cut to 127, which leaves room for the NUL in the 128-byte field.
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
  // With true the keys are turned into texts. The pass stops at the end entry in slot 3, so slot 4
  // gets no text although its key is valid.
  data.ResolveInstrumentTexts(true, context);
  EXPECT_EQ(FieldText(data.overlayTexts[0]), "SSE a5");
  EXPECT_EQ(FieldText(data.overlayTexts[1]), "");
  EXPECT_EQ(FieldText(data.overlayTexts[2]), "SHFE cu01");
  EXPECT_EQ(FieldText(data.overlayTexts[4]), "");
  // With false the texts are turned back into keys. The empty text in slot 1 ends the list there,
  // so the key {7, 7, 7} is replaced by the end entry.
  data.ResolveInstrumentTexts(false, context);
  EXPECT_EQ(U32Of(&data, 508), 1u | 5u << 16);
  EXPECT_EQ(U32Of(&data, 512), 0xFFFFFFFFu);
  EXPECT_EQ(U32Of(&data, 516), 2u | 1u << 8 | 9u << 16);  // past the end: not looked at
}

TEST(ViewAttrTest, PagingListFreedByItsLastHolder) {
  PagingList *list = NewPagingList(3);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count, 3);
  // The entries lie directly behind the header in the same block, so they have no lifetime of
  // their own and go when the list is freed.
  EXPECT_EQ(reinterpret_cast<uint8_t *>(list->entries), reinterpret_cast<uint8_t *>(list) + sizeof(PagingList));
  // A new list starts with no holder: two additions and one release leave 1. The release that
  // brings the count to 0 frees it, and the pointer must not be used after that.
  AddPagingReference(list);
  AddPagingReference(list);
  ReleasePagingList(list);
  EXPECT_EQ(list->references, 1);
  ReleasePagingList(list);  // freed; the sanitizer build sees a double free or leak
  EXPECT_EQ(NewPagingList(-1), nullptr);
}
