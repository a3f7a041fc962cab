/*
 * Checks that a tree of panes turned into page bytes lands at fixed offsets and that reading gives
 * the tree back. Pages go through PageBody and PageFileBytes on the way out and ReadPageBytes on
 * the way in, against a context that knows the instruments. Pages of older versions and damaged
 * ones come from the generators in pagegen. A page is a 76-byte head (8 magic, 64 name, 4 body
 * length) and a body of 20-byte node records, whose child positions count from the start of the
 * body.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "views/PageFile.h"
#include "views/tests/PageGenerators.h"

using fixtures::FakeContext;
using fixtures::U16Of;
using fixtures::U32Of;

namespace {

// Builds a node that has pane records and no children; apart from the kind, the records stay as
// PaneRecords makes them from the context.
std::unique_ptr<PaneNode> Leaf(int side, float ratio, int16_t kind, RecordContext &context) {
  auto node = std::make_unique<PaneNode>();
  node->side = side;
  node->ratio = ratio;
  node->pane = std::make_unique<PaneRecords>(context);
  node->pane->attr.kind = kind;
  return node;
}

// Copied out bytewise, since an offset in the file need not be aligned for a float.
float F32Of(const std::string &bytes, size_t at) {
  float v;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

}  // namespace

TEST(PageFileTest, OnePaneAndTwoPanesTakeTheirPlaces) {
  FakeContext context = recordgen::Context();
  char name[64] = "页";
  std::string one = PageFileBytes(name, PageBody(*Leaf(1, 1.0f, kViewQuoteList, context), context));
  // 76 for the head, 20 for the node record and 6900 for the leaf's two records. The length field
  // at 72 holds the 6920 behind the head.
  ASSERT_EQ(one.size(), 6996u);
  EXPECT_EQ(one.substr(0, 8), "vxpage16");
  EXPECT_EQ(U32Of(one.data(), 72), 6920u);
  EXPECT_EQ(U32Of(one.data(), 76), 0u);
  EXPECT_EQ(U32Of(one.data(), 80), 0u);
  EXPECT_EQ(U32Of(one.data(), 84), 1u);
  EXPECT_EQ(U32Of(one.data(), 88), 1u);
  EXPECT_EQ(F32Of(one, 92), 1.0f);

  PaneNode top;
  top.side = 1;
  top.ratio = 1.0f;
  top.first = Leaf(1, 0.5f, kViewQuoteList, context);
  top.second = Leaf(2, 0.5f, kViewKLine, context);
  std::string body = PageBody(top, context);
  // Three node records and two leaves: 3 * 20 + 2 * 6900.
  ASSERT_EQ(body.size(), 13860u);
  EXPECT_EQ(U32Of(body.data(), 0), 20u);
  // The first child sits at 20, right behind the top node, and takes 20 + 6900 bytes, which puts
  // the second at 6940. Its side is 12 bytes in, and its leaf records begin at 6960 with the kind.
  EXPECT_EQ(U32Of(body.data(), 4), 6940u);
  EXPECT_EQ(U32Of(body.data(), 8), 0u);
  EXPECT_EQ(U32Of(body.data(), 6940 + 12), 2u);
  EXPECT_EQ(U16Of(body.data(), 6960), static_cast<uint16_t>(kViewKLine));

  std::unique_ptr<PaneNode> back;
  std::string stored;
  ASSERT_EQ(ReadPageBytes(PageFileBytes(name, body), context, back, &stored), PageRead::kOk);
  EXPECT_EQ(stored, "页");
  ASSERT_TRUE(back->first && back->second && !back->leaf());
  // The unary plus makes a temporary value, so EXPECT_EQ binds its reference to that and not to
  // the record's field.
  EXPECT_EQ(+back->first->pane->attr.kind, kViewQuoteList);
  EXPECT_EQ(back->second->side, 2);
  EXPECT_FLOAT_EQ(back->second->ratio, 0.5f);
}

// Every version reads to the same tree; the record conversions themselves
// are the record tests' business.
TEST(PageFileTest, EveryVersionLoadsToTheSameTree) {
  for (int version : pagegen::PageVersions()) {
    SCOPED_TRACE(version);
    FakeContext context = recordgen::Context();
    std::unique_ptr<PaneNode> top;
    std::string name;
    ASSERT_EQ(ReadPageBytes(pagegen::TwoPanePage(version), context, top, &name), PageRead::kOk);
    EXPECT_EQ(name, "两个窗口");
    ASSERT_FALSE(top->leaf());
    // Asserted before the children are dereferenced below.
    ASSERT_TRUE(top->first && top->first->leaf());
    ASSERT_TRUE(top->second && top->second->leaf());
    EXPECT_EQ(top->first->side, 1);
    EXPECT_FLOAT_EQ(top->first->ratio, 0.4f);
    EXPECT_EQ(top->second->side, 2);
    EXPECT_FLOAT_EQ(top->second->ratio, 0.6f);
    const PaneRecords &quotes = *top->first->pane;
    const PaneRecords &chart = *top->second->pane;
    EXPECT_EQ(+quotes.attr.kind, kViewQuoteList);
    EXPECT_EQ(+chart.attr.kind, kViewKLine);
    // Pages up to version 8 give the default -1; from 9 on the generator's 7 is carried over.
    EXPECT_EQ(+quotes.attr.topRow, version <= 8 ? -1 : 7);
    // A quote list's pane data takes its tabs from the attributes.
    EXPECT_EQ(+quotes.data.tabCount, +quotes.attr.tabCount);
    EXPECT_EQ(+quotes.data.tabIds[0], +quotes.attr.tabIds[0]);
    EXPECT_NE(+quotes.attr.tabIds[0], 0);
    // A chart's tab and paging bytes are cleared.
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(&chart.attr);
    // 128 bytes, from 156 up to but not including 284.
    for (size_t at = 156; at < 284; ++at) ASSERT_EQ(bytes[at], 0) << at;
    EXPECT_EQ(+chart.attr.paneCount, 4u);
    EXPECT_EQ(U32Of(&chart.data, 280), 3u);
    // Instruments of the context exist and are kept.
    EXPECT_NE(U32Of(&quotes.attr, 2), 0u);
  }
}

TEST(PageFileTest, InstrumentsThatNoLongerExistBecomeTheZeroKey) {
  FakeContext context = recordgen::Context();
  // With no instruments known, the page must still load; only the keys, four bytes behind the
  // two-byte kind, become zero.
  context.instruments.clear();
  std::unique_ptr<PaneNode> top;
  ASSERT_EQ(ReadPageBytes(pagegen::TwoPanePage(9), context, top), PageRead::kOk);
  EXPECT_EQ(U32Of(&top->first->pane->attr, 2), 0u);
  EXPECT_EQ(U32Of(&top->second->pane->attr, 2), 0u);
}

namespace {

// Takes the file by value, so the good page stays intact for the next case, and overwrites four
// bytes without changing the length.
std::string Patched(std::string file, size_t at, int32_t value) {
  std::memcpy(&file[at], &value, 4);
  return file;
}

// The length in the head fits the body, so a case built with it fails for its body and not for its
// size.
std::string Page(const std::string &body) { return pagegen::Head(16, "x", body.size()) + body; }

// Chain(2) puts nodes at 0 and 20 and the leaf at 40, so the first children read 20, 40 and 0.
// Patching the second node's field to 10 points backwards, and to 20 at itself.
std::string Chain(int depth) {
  // Each inner node's one child follows its record.
  std::string body;
  for (int i = 0; i < depth; ++i)
    body += pagegen::NodeRecord(static_cast<int32_t>(body.size() + 20), 0, 0, 1, 1.0f);
  return body + pagegen::NodeRecord(0, 0, 1, 1, 1.0f) + pagegen::LeafRecords(16, 0x2001);
}

}  // namespace

TEST(PageFileTest, DamagedFilesAreInvalid) {
  const std::string good = pagegen::TwoPanePage(16);
  const size_t body = 76;
  // Several cases miss by a single step: a leaf with 6899 of 6900 bytes, a node position that
  // leaves 19 of 20 bytes, a tree one level too deep. Version 6 lies between versions that are
  // read but is not one itself.
  struct Case {
    const char *what;
    std::string file;
  } cases[] = {
      {"head only", pagegen::Head(16, "x", 0)},
      {"version 06", "vxpage06" + good.substr(8)},
      {"version 17", "vxpage17" + good.substr(8)},
      {"size past the length", good + "x"},
      {"size short of the length", good.substr(0, good.size() - 1)},
      {"a child before its parent", Patched(Page(Chain(2)), body + 20, 10)},
      {"a child at its parent", Patched(Page(Chain(2)), body + 20, 20)},
      {"a child past the body", Patched(good, body + 4, static_cast<int32_t>(good.size()))},
      {"a leaf cut by the body", Page(pagegen::NodeRecord(0, 0, 1, 1, 1.0f) + pagegen::LeafRecords(16, 0x2001).substr(0, 6899))},
      {"a node record cut by the body", Patched(good, body + 4, static_cast<int32_t>(good.size() - body - 19))},
      {"a negative position", Patched(good, body, -20)},
      {"both children one node", Patched(good, body + 4, 20)},
      {"a tree too deep", Page(Chain(kMaxPaneDepth + 1))},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    FakeContext context = recordgen::Context();
    std::unique_ptr<PaneNode> top;
    EXPECT_EQ(ReadPageBytes(c.file, context, top), PageRead::kInvalid);
    // A refused page must not hand out a partly built tree.
    EXPECT_EQ(top, nullptr);
  }
  FakeContext context = recordgen::Context();
  std::unique_ptr<PaneNode> top;
  // The greatest depth itself is accepted, which pins the limit from the other side.
  EXPECT_EQ(ReadPageBytes(Page(Chain(kMaxPaneDepth)), context, top), PageRead::kOk);
  // An unknown leaf flag gives a node without pane or children.
  EXPECT_EQ(ReadPageBytes(Page(pagegen::NodeRecord(0, 0, 7, 9, 2.0f)), context, top), PageRead::kOk);
  EXPECT_FALSE(top->leaf());
  // The side of 9 in the record is out of range and reads as 0.
  EXPECT_EQ(top->side, 0);
  EXPECT_EQ(top->first, nullptr);
}

// A page saved, opened and saved again is written the same the second time,
// whatever version it came from. (The first save may differ from the second:
// ids an old record kept without names do not survive a save.)
TEST(PageFileTest, AWrittenPageReadsBackToTheSameBytes) {
  for (int version : pagegen::PageVersions()) {
    for (int16_t kind : {kViewIntraday, kViewQuoteList, kViewNews}) {
      SCOPED_TRACE(testing::Message() << version << " " << kind);
      FakeContext context = recordgen::Context();
      const std::string leaf = pagegen::NodeRecord(0, 0, 1, 1, 1.0f) + pagegen::LeafRecords(version, kind);
      std::unique_ptr<PaneNode> top;
      ASSERT_EQ(ReadPageBytes(pagegen::Head(version, "a", leaf.size()) + leaf, context, top), PageRead::kOk);
      char name[64] = "a";
      // The first save brings the records to the current version, the second settles them, and the
      // third is compared with the second.
      std::string written = PageFileBytes(name, PageBody(*top, context));
      std::unique_ptr<PaneNode> again;
      ASSERT_EQ(ReadPageBytes(written, context, again), PageRead::kOk);
      written = PageFileBytes(name, PageBody(*again, context));
      ASSERT_EQ(ReadPageBytes(written, context, again), PageRead::kOk);
      const std::string second = PageFileBytes(name, PageBody(*again, context));
      // Equal sizes are asserted first, so the loop cannot run past `second`; it then names the
      // first byte that differs.
      ASSERT_EQ(second.size(), written.size());
      for (size_t i = 0; i < written.size(); ++i) ASSERT_EQ(written[i], second[i]) << "byte " << i;
    }
  }
}
