// The views' shared helpers: the view fonts, the price colour, paging in a
// block, cell texts and adding to a user block.
#include <cstring>
#include <string>

#include "foundation/FencedHeap.h"
#include "marketdata/BlockTables.h"
#include "platform/gdi/TestFont.h"
#include "views/AddToUserBlock.h"
#include "views/QuoteColumns.h"
#include "views/TChildView.h"
#include "views/ViewFonts.h"
#include "views/ViewHelpers.h"
#include "views/tests/PaneFixture.h"

using namespace panetest;

namespace {

// A failed GetObjectA is only recorded, since EXPECT does not stop the test. The zeroed struct
// then comes back, and the caller's own checks fail on it too.
LOGFONTA Described(HFONT font) {
  LOGFONTA lf{};
  EXPECT_EQ(GetObjectA(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
  return lf;
}

// The charset field carries style bits here. The test below sets 0x1 | 0x4 and expects bold and
// underline, then 0x2 | 0x8 and expects italic and strikeout. Clearing the face first and copying
// one byte less than it holds keeps it terminated, even for a longer name.
void SetThemeFont(int index, uint8_t style, const char *face, int size) {
  FontEntry &f = ThemeFonts[index];
  f.charset = style;
  std::memset(f.face, 0, sizeof f.face);
  std::strncpy(f.face, face, sizeof f.face - 1);
  f.size = size;
}

class ViewFontsTest : public PaneTest {
 public:
  void TearDown() override {
    // The fonts outlive no test: the next one starts from none.
    Shipped("defui.ini", "[UI]\r\nBSZoom1=1\r\n");
    // With a zoom of 1 the zoomed list font is a font of its own, so the four handles deleted
    // below are all different. A zoom of 0 would make it share the FONT05 handle, which would then
    // be deleted twice.
    RecreateViewFonts();
    DeleteObject(ViewFonts.font03);
    DeleteObject(ViewFonts.font04);
    DeleteObject(ViewFonts.font05);
    DeleteObject(ViewFonts.zoomedList);
    // RecreateViewFonts deletes the fonts it finds here, so the dead handles must not stay for the
    // next test.
    ViewFonts = CViewFonts{};
    PaneTest::TearDown();
  }
};

}  // namespace

TEST_F(ViewFontsTest, BuiltFromTheThemeFontsAndTheZoomSetting) {
  SetThemeFont(2, 0x1 | 0x4, "宋体", 12);
  SetThemeFont(3, 0x2 | 0x8, "Tahoma", 14);
  SetThemeFont(4, 0, "Arial", 16);
  struct Case {
    const char *zoom;  // null: the default 6
    const char *face5;
    // Normally the size plus the zoom: 16 + 6 = 22 by default, 16 + 1 = 17 for Tahoma. System and
    // Fixedsys, in any letter case, are replaced by Arial and come out 3 larger: 16 + 2 + 3 = 21.
    // A zoom of 0 or below makes no separate font.
    int zoomedHeight;  // 0: the FONT05 font itself
    const char *zoomedFace;
  } cases[] = {
      {nullptr, "Arial", -22, "Arial"}, {"2", "SYSTEM", -21, "Arial"}, {"2", "fixedsys", -21, "Arial"},
      {"0", "Arial", 0, nullptr},       {"-3", "System", 0, nullptr},  {"0", "Arial", 0, nullptr},
      {"1", "Tahoma", -17, "Tahoma"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.zoom ? c.zoom : "default") + " " + c.face5);
    // The default case writes no setting, so it has to run first, before another case leaves a
    // BSZoom1 in the file.
    if (c.zoom) Shipped("defui.ini", std::string("[UI]\r\nBSZoom1=") + c.zoom + "\r\n");
    SetThemeFont(4, 0, c.face5, 16);
    // Copies the handles, not the fonts, so that they can be checked once the fonts are replaced.
    // The last three rounds start from a shared FONT05 handle.
    const CViewFonts before = ViewFonts;
    RecreateViewFonts();
    // The old ones are gone, each once: the FONT05 font, shared or not, is
    // no longer a font.
    for (HFONT old : {before.font03, before.font04, before.font05, before.zoomedList}) {
      if (old) {
        EXPECT_EQ(GetObjectType(old), 0u);
      }
    }

    const LOGFONTA f3 = Described(ViewFonts.font03), f4 = Described(ViewFonts.font04);
    // A negative height asks GDI for the character height, without the internal leading; a
    // positive one would mean the whole cell.
    EXPECT_EQ(f3.lfHeight, -12);
    EXPECT_EQ(f3.lfWeight, 700);
    EXPECT_EQ(f3.lfUnderline, 1);
    EXPECT_EQ(f3.lfItalic, 0);
    EXPECT_STREQ(f3.lfFaceName, "宋体");
    EXPECT_EQ(f3.lfPitchAndFamily, FF_SWISS);
    EXPECT_EQ(f4.lfHeight, -14);
    EXPECT_EQ(f4.lfWeight, 400);
    EXPECT_EQ(f4.lfItalic, 1);
    EXPECT_EQ(f4.lfStrikeOut, 1);
    EXPECT_EQ(Described(ViewFonts.font05).lfHeight, -16);
    if (c.zoomedHeight == 0) {
      EXPECT_EQ(ViewFonts.zoomedList, ViewFonts.font05);
    } else {
      EXPECT_NE(ViewFonts.zoomedList, ViewFonts.font05);
      const LOGFONTA z = Described(ViewFonts.zoomedList);
      EXPECT_EQ(z.lfHeight, c.zoomedHeight);
      EXPECT_STREQ(z.lfFaceName, c.zoomedFace);
    }
  }
}

TEST_F(ViewFontsTest, AChildViewLoadsTheColumnNamesWithItsFonts) {
  ResetColumnNames();
  // Written before the view is made, because its constructor is what loads the names. One entry
  // fills a user-defined column, the other renames a built-in one by its old name.
  Shipped("CustomColumn.ini", "[COLUMN]\r\nUSERDEFINED3=自定义\r\n[COLUMNNAME]\r\n最新=现价\r\n");
  auto *view = new TChildView(page_, nullptr, nullptr, nullptr, nullptr);
  EXPECT_NE(ViewFonts.font05, nullptr);
  EXPECT_STREQ(ColumnNames[93], "自定义");
  EXPECT_STREQ(ColumnNames[6], "现价");
  delete view;
  // The names are global, so they are reset for the tests that follow.
  ResetColumnNames();
}

TEST(ViewHelpers, PriceColourIndexesAreZeroBased) {
  // Gives each entry its own grey, so that a wrong index shows up as a wrong colour.
  for (int i = 0; i < kThemeColorCount; ++i) ThemeColors[i] = static_cast<COLORREF>(0x010101 * i);
  struct Case {
    int32_t value, reference;
    // Counted from 1: COLOR20, for an unchanged price, is ThemeColors[19]. A value of 0 or
    // 0x80000000 also counts as unchanged, but 0x80000000 as the reference is compared as the
    // lowest int32_t, so 5 is above it. Subtracting the two would overflow.
    int colourNumber;  // COLORnn
  } cases[] = {{10, 10, 20}, {0, 5, 20}, {12, 10, 21}, {8, 10, 19}, {static_cast<int32_t>(0x80000000), 5, 20},
               {5, static_cast<int32_t>(0x80000000), 21}};
  for (const Case &c : cases)
    EXPECT_EQ(GetPriceColor(c.value, c.reference), ThemeColors[c.colourNumber - 1]) << c.value << " " << c.reference;
}

namespace {

class BlockTest : public PaneTest {
 public:
  void SetUp() override {
    PaneTest::SetUp();
    ClearBlockTables(true);
    block_ = AllocBlock();
    // A fatal failure here skips the test body, though TearDown still runs.
    ASSERT_NE(block_, nullptr);
    block_->kind = kBlockUser;
    for (uint16_t i : {3, 7, 9}) AddBlockMember(block_, STKPTR(0, 0, i));
    empty_ = AllocBlock();
    PickUserBlock = nullptr;
  }
  void TearDown() override {
    PickUserBlock = nullptr;
    ClearBlockTables(true);
    PaneTest::TearDown();
  }
  // Static because the PickUserBlock lambda captures nothing and could not reach a member of the
  // fixture object.
  static BLOCK *Chosen;
  BLOCK *block_ = nullptr;
  BLOCK *empty_ = nullptr;
};
BLOCK *BlockTest::Chosen = nullptr;

}  // namespace

TEST_F(BlockTest, NextAndPreviousWrapAndKeepWhatTheBlockLacks) {
  struct Case {
    int block;
    // With members 3, 7, 9, next from 9 wraps to 3 and previous from 3 wraps to 9. Instrument 5,
    // the empty block and the id 999 give the starting instrument back.
    uint16_t from, next, prev;
  } cases[] = {{block_->id, 3, 7, 9}, {block_->id, 9, 3, 7}, {block_->id, 7, 9, 3},
               {block_->id, 5, 5, 5}, {empty_->id, 3, 3, 3}, {999, 3, 3, 3}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.block) + ":" + std::to_string(c.from));
    EXPECT_EQ(NextInstrumentInBlock(c.block, STKPTR(0, 0, c.from)).index, c.next);
    EXPECT_EQ(PrevInstrumentInBlock(c.block, STKPTR(0, 0, c.from)).index, c.prev);
  }
}

TEST_F(BlockTest, AddToUserBlockTellsTheViewsEvenWhenNothingWasAdded) {
  PickUserBlock = [](TComponent *) {
    // The dialog is open with both flags set.
    EXPECT_TRUE(static_cast<FrameStandIn *>(ViewFrame())->hotKeysSuspended);
    EXPECT_TRUE(static_cast<FrameStandIn *>(ViewFrame())->dialogShowing);
    return Chosen;
  };
  const std::string told = "Notify10," + std::to_string(block_->id);
  struct Case {
    const char *what;
    BLOCK *chosen;
    uint16_t instrument;
    // The count after the case, on a block shared by all cases: the first raises it from 3 to 4
    // and the others must leave it there.
    int members;
    bool notified;
  } cases[] = {{"new member", block_, 11, 4, true},
               {"already held", block_, 7, 4, true},
               {"no choice", nullptr, 12, 4, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Chosen = c.chosen;
    // Emptied for each case, so that an earlier notification cannot pass for this one.
    frame_.Log.clear();
    AddToUserBlock(main_, STKPTR(0, 0, c.instrument));
    EXPECT_EQ(block_->memberCount, c.members);
    EXPECT_FALSE(frame_.hotKeysSuspended);
    EXPECT_FALSE(frame_.dialogShowing);
    const bool notified = !frame_.Log.empty() && frame_.Log.back() == told;
    EXPECT_EQ(notified, c.notified);
  }
  const BLKSTKPTR &added = block_->members[3];
  EXPECT_EQ(added.index, 11);
  EXPECT_EQ(added.position, 3);
  // Built with an explicit length, so the zero bytes are compared instead of ending the string.
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(added.extra), 6), std::string(6, '\0'));

  // A full block stays as it is, and the views are still told.
  block_->memberCount = kMaxBlockMembers;
  Chosen = block_;
  frame_.Log.clear();
  AddToUserBlock(main_, STKPTR(0, 0, 20));
  EXPECT_EQ(block_->memberCount, kMaxBlockMembers);
  ASSERT_FALSE(frame_.Log.empty());
  EXPECT_EQ(frame_.Log.back(), told);
  // Only the count was raised, without filling the entries, so it goes back to the four real
  // members before the tables are cleared.
  block_->memberCount = 4;
}

TEST(CellText, FitsWithSixSparePixelsOrDrawsStars) {
  platform::gdi::ScopedTestFont font;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 200, 60);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  SIZE text{}, stars{};
  GetTextExtentPoint32A(dc, "1234", 4, &text);
  GetTextExtentPoint32A(dc, "***", 3, &stars);
  ASSERT_GT(text.cx, 0);

  // Where the text's box lands: the bounding box of what was drawn.
  auto drawn = [&](const RECT &cell, int h, int v, bool pair) {
    RECT all{0, 0, 200, 60};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &all, white);
    DeleteObject(white);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(0, 0, 255));  // the text box itself shows
    if (pair) TChildView::DrawPairCellText(dc, cell, RGB(0, 0, 0), RGB(0, 0, 0), "12", "34", h, v);
    else TChildView::DrawCellText(dc, cell, "1234", h, v);
    // Starts inside out, so the first coloured pixel sets all four sides. Right and bottom are
    // exclusive, hence the + 1, which makes right - left the width.
    RECT box{200, 60, 0, 0};
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 200; ++x)
        if (GetPixel(dc, x, y) != RGB(255, 255, 255)) {
          box.left = std::min<LONG>(box.left, x);
          box.top = std::min<LONG>(box.top, y);
          box.right = std::max<LONG>(box.right, x + 1);
          box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    return box;
  };
  const int w = text.cx, h = text.cy;
  struct Case {
    const char *what;
    RECT cell;
    // 1 is left or top, 2 is right or bottom, 0 is centred.
    int hAlign, vAlign;
    // Text that fits keeps 3 pixels from the edge it is aligned to: 10 + 3 = 13 and 5 + 3 = 8.
    // Centring halves the spare space rounded down, 21 / 2 = 10. Stars start 2 pixels in, at 12
    // and 7.
    POINT at;  // top-left of the drawn box
    bool fits;
  } cases[] = {
      {"left top", {10, 5, 10 + w + 6, 5 + h + 6}, 1, 1, {13, 8}, true},
      {"right bottom", {10, 5, 10 + w + 20, 5 + h + 20}, 2, 2, {10 + w + 20 - w - 3, 5 + h + 20 - h - 3}, true},
      {"centred", {10, 5, 10 + w + 21, 5 + h + 11}, 0, 0, {10 + 21 / 2, 5 + 11 / 2}, true},
      {"one pixel too narrow", {10, 5, 10 + w + 5, 5 + h + 6}, 1, 1, {12, 7}, false},
      {"fits in width, not in height", {10, 5, 10 + w + 40, 5 + h + 5}, 1, 1, {12, 7}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const RECT box = drawn(c.cell, c.hAlign, c.vAlign, false);
    EXPECT_EQ(box.left, c.at.x);
    EXPECT_EQ(box.top, c.at.y);
    EXPECT_EQ(box.right - box.left, c.fits ? w : stars.cx);
  }

  // The pair: "12 / 34" as one text of their widths.
  SIZE pair{};
  GetTextExtentPoint32A(dc, "12 / 34", 7, &pair);
  // With exactly 6 spare pixels, right alignment leaves 3 on each side. One pixel less, below,
  // turns the whole pair into a single set of stars.
  RECT box = drawn({0, 0, pair.cx + 6, h + 6}, 2, 1, true);
  EXPECT_EQ(box.left, 3);
  EXPECT_EQ(box.right, pair.cx + 3);
  box = drawn({0, 0, pair.cx + 5, h + 6}, 2, 1, true);
  EXPECT_EQ(box.right - box.left, stars.cx) << "too narrow";

  // A bitmap still selected into a DC cannot be deleted, so the old one goes back first.
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
}
