// The status bar: its background between the skin's end pictures, the
// panels' widths, the three instruments, the headlines with their hit rule,
// the lamp and the clock, drawn with the test font; the double clicks.
#include <cstring>

#include "analytics/DataCenter.h"
#include "analytics/SBStockDataCenter.h"
#include "controls/Skin.h"
#include "controls/tests/SkinFixture.h"
#include "foundation/FencedHeap.h"
#include "mainwindow/StatusBarText.h"
#include "mainwindow/tests/FrameFixture.h"
#include "marketdata/MarketTable.h"
#include "marketdata/TMarketData.h"
#include "marketdata/tests/MarketFixtures.h"
#include "platform/gdi/DrawRecorder.h"
#include "platform/gdi/TestFont.h"
#include "platform/win/WinInput.h"
#include "platform/win/WinTime.h"
#include "quotelists/TQuoteOptionDlg.h"
#include "quotelists/TReportCommands.h"

using namespace frametest;
using platform::gdi::DrawRecord;
using platform::gdi::DrawRecorder;
using platform::testing::TempDir;

namespace {

// Each role has its own colour, so a recorded draw shows which skin entry it used. Even the plain
// text is (1, 1, 1) and not black, which is a device context's default text colour.
constexpr COLORREF kText = RGB(1, 1, 1), kRed = RGB(200, 0, 0), kGreen = RGB(0, 160, 0), kYellow = RGB(200, 200, 0),
                   kCol = RGB(9, 9, 90);

// Stands in for the views the status bar opens and logs each request as one string, so a test can
// compare kind, argument and order in a single list.
class RecordingStatusViews : public StatusBarViews {
 public:
  void ShowIntraday(const STKPTR &instrument) override {
    calls.push_back("intraday " + std::to_string(instrument.market) + "/" + std::to_string(instrument.index));
  }
  void ShowNews(const char *headline) override { calls.push_back(std::string("news ") + headline); }
  void NewsButton() override { calls.push_back("news button"); }
  std::vector<std::string> calls;
};

class StatusBar_ : public FrameTest {
 public:
  void SetUp() override {
    FrameTest::SetUp();
    using skintest::Decimal;
    // Layout 1 and skin 1 select the folder skin/1/1 filled below. The settings and pictures are
    // on disk before the frame is constructed.
    TempDir::Write("../cfg/defui.ini", "[UI]\r\nLayout=1\r\nSkin=1\r\n");
    skintest::WriteSkin(1, 1,
                        "[Color]\r\nStatusText=" + Decimal(kText) + "\r\nStatusTextRed=" + Decimal(kRed) +
                            "\r\nStatusTextGreen=" + Decimal(kGreen) + "\r\nStatusTextYellow=" + Decimal(kYellow) +
                            "\r\nStatusCol=" + Decimal(kCol) + "\r\n");
    // The ends: the left picture's last column black, the right one's first
    // (200, 100, 50).
    skintest::WriteBitmap("skin/1/1/leftbottom.bmp", 100, 30, RGB(5, 5, 5), RGB(0, 0, 0));
    // The pictures are 100 and 120 wide, so on a bar of width w the stretch between them runs from
    // 100 to w - 121.
    skintest::WriteBitmap("skin/1/1/rightbottom.bmp", 120, 30, RGB(200, 100, 50), RGB(7, 7, 7));
    frame_ = new TMFrame(Application);
    // The frame borrows the recorder, which stays owned by the fixture.
    frame_->StatusViews = &views_;
    // A bar of a width of the test's own.
    frame_->StatusPanel->SetAlign(alNone);
  }
  // The data centres and the skin numbers are shared by the whole process; they are put back here
  // so that the next test starts with no loaded instruments and with skin 1/1.
  void TearDown() override {
    DataCenter::ReleaseAll();
    vexon::controls::g_nSkinLayout = vexon::controls::g_nSkinNumber = 1;
    FrameTest::TearDown();
  }
  // Calls the resize handler directly after setting the width, so the layout is up to date when
  // this returns. It relies on SetUp having taken the panel out of alignment, or the parent could
  // override the width.
  void Width(int width) {
    frame_->StatusPanel->SetWidth(width);
    frame_->StatusBarResize(frame_->StatusPanel);
  }
  void LoadInstruments() {
    // The last number picks the figure a slot shows at its right: 2 the amount, 0 the volume, 1
    // the open interest. The second and third slots name the same code, 600036, so they share one
    // record.
    TempDir::Write("../cfg/Setting.ini", fixtures::IniText({"[StatusBar]", "Stock1=沪,1000,600000,2",
                                                            "Stock2=深,1000,600036,0", "Stock3=300,1000,600036,1"}));
    // The first without a price divisor (1000 then), the second in hundredths.
    fixtures::WriteNameTable("SH", {fixtures::MakeStock(0, "600000", "A", 0), fixtures::MakeStock(0, "600036", "B")});
    fixtures::LoadMarkets({fixtures::MakeMarket(1000, 0, "SH", 8, 4, 930, 1500, {{10, "A", {}}})});
    // Comes last, since it resolves the configured codes against the markets loaded just above.
    DataCenter::GetDataCenter(2)->Load(nullptr);
  }
  // The handlers receive just the sender, not a position, so the cursor is moved to the wanted
  // client point before the call.
  void DoubleClick(TWinControl *panel, TNotifyEvent handler, int x) {
    POINT p{x, 5};
    ClientToScreen(panel->Handle(), &p);
    SetCursorPos(p.x, p.y);
    handler(panel);
  }
  void AddHeadline(const char *text, int width) {
    const size_t length = std::strlen(text);
    // The text is stored in the same block, behind the node's fields. The copy below takes length
    // + 1 bytes with the terminator, so the node's own size has to cover at least one of them.
    auto *node = static_cast<HeadlineNode *>(MemAlloc(sizeof(HeadlineNode) + length));
    node->next = nullptr;
    node->width = width;
    std::memcpy(node->text, text, length + 1);
    // Walks the links themselves, not the nodes, so an empty list needs no case of its own;
    // appending keeps the headlines in the order they were added.
    HeadlineNode **tail = &frame_->Headlines;
    while (*tail) tail = &(*tail)->next;
    *tail = node;
  }

  RecordingStatusViews views_;
};

// Reads one pixel by selecting the frame's bitmap into a temporary device context. The old object
// is selected back before the context is deleted, because a bitmap can be in one context at a time
// and the frame still uses it.
COLORREF BackgroundPixel(HBITMAP bitmap, int x, int y) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const COLORREF c = GetPixel(dc, x, y) & 0xFFFFFF;
  SelectObject(dc, old);
  DeleteDC(dc);
  return c;
}

}  // namespace

TEST_F(StatusBar_, TheBackgroundRampsBetweenTheEndPictures) {
  // 421 wide: the ramp runs over x = 100 .. 300, t = (x - 100) / 200.
  Width(421);
  HBITMAP background = frame_->Skin.StatusBackground;
  ASSERT_NE(background, nullptr);
  // At x = 150, t is 0.25: red 50, green 25 and blue 12.5, cut to 12. Columns 99 and 301 belong to
  // the pictures and 100 and 300 to the ramp, so both joins are covered.
  const struct {
    int x;
    COLORREF color;
  } pixels[] = {{99, RGB(0, 0, 0)},     {100, RGB(0, 0, 0)},       {150, RGB(50, 25, 12)},
                {200, RGB(100, 50, 25)}, {300, RGB(200, 100, 50)}, {301, RGB(200, 100, 50)},
                {420, RGB(7, 7, 7)}};
  for (const auto &p : pixels)
    for (int y : {0, 29}) EXPECT_EQ(BackgroundPixel(background, p.x, y), p.color) << p.x << "," << y;
  // Another width, another background; the same width keeps it.
  Width(421);
  EXPECT_EQ(frame_->Skin.StatusBackground, background);
  Width(500);
  BITMAP info{};
  ASSERT_TRUE(GetObjectA(frame_->Skin.StatusBackground, sizeof info, &info));
  EXPECT_EQ(info.bmWidth, 500);
  // At 500 wide the right picture starts at 380, so 379 is the ramp's last column and must have
  // reached the end colour.
  EXPECT_EQ(BackgroundPixel(frame_->Skin.StatusBackground, 379, 3), RGB(200, 100, 50));
}

TEST_F(StatusBar_, TheSlotsTake686FromA804PixelBar) {
  // The lamp 60 wide (before the title sets it), the clock 36.
  const struct {
    // 803 leaves 707 for the slots. From 804 on they get a fixed 686, which leaves 804 - 686 - 96
    // = 22 pixels over. A bar of 90 would give -6, which is held at 0.
    int bar, slots;
  } rows[] = {{803, 803 - 36 - 60}, {804, 686}, {1400, 686}, {90, 0}};
  for (const auto &r : rows) {
    Width(r.bar);
    EXPECT_EQ(frame_->IndexPanel->Width(), r.slots) << r.bar;
  }
}

TEST(StatusAmount, UnitsByMagnitude) {
  const struct {
    double value;
    // The unit changes at 10^4, 10^8 and 10^12, judged on the absolute value, so negatives scale
    // alike. It is chosen before rounding: 99999999 is still below 10^8, and its 9999.9999 then
    // rounds to 10000.00 in the smaller unit.
    const char *text;
  } rows[] = {{123456789, "1.23亿"}, {9999, "9999"},       {10000, "1.00万"}, {2.5e12, "2.50万亿"},
              {-123456789, "-1.23亿"}, {99999999, "10000.00万"}, {0, "0"}};
  for (const auto &r : rows) EXPECT_EQ(FormatStatusAmount(r.value), r.text) << r.value;
}

TEST_F(StatusBar_, EachSlotDrawsItsLabelPriceChangeAndAmount) {
  LoadInstruments();
  STKREAL *real = MarketDataList[0]->realData;
  // With the divisor of 1000 this is 12.34 against 12.00, a rise of 0.34 drawn in red.
  real[0].last = 12340;
  real[0].preClose = 12000;
  real[0].amount = 123456789;
  // The change is expected as +0.00 as well, not as the fall of 10.00 that subtracting the
  // previous close from 0 would give.
  real[1].last = static_cast<int32_t>(0x80000000u);  // invalid: shown as 0
  real[1].preClose = 1000;
  // Volume and open interest differ so that the two slots sharing this record show which figure
  // each one reads.
  real[1].volume = 9999;
  real[1].openInterest = 10000;
  Width(1200);
  platform::gdi::ScopedTestFont font;
  DrawRecorder recorder;
  HDC dc = CreateCompatibleDC(nullptr);
  {
    platform::gdi::ScopedDrawRecording recording(recorder);
    for (int slot = 0; slot < 3; ++slot) frame_->DrawStatusTicker(slot, dc);
  }
  DeleteDC(dc);
  // Test font: 6 pixels a byte, 12 a Chinese character, 12 high: y = (30 - 12) / 2.
  const struct {
    // The label starts 9 pixels into its slot; the other texts end at 86, 149 and 219, so their x
    // is that edge less 6 per byte: 12.34 has five bytes and starts at 56. Slots follow each other
    // every 228 pixels.
    const char *text;
    int x;
    COLORREF color;
  } texts[] = {
      {"沪", 9, kText},          {"12.34", 86 - 30, kRed},          {"+0.34", 149 - 30, kRed},
      {"1.23亿", 219 - 36, kYellow}, {"深", 228 + 9, kText},          {"0.00", 228 + 86 - 24, kGreen},
      {"+0.00", 228 + 149 - 30, kGreen}, {"9999", 228 + 219 - 24, kYellow}, {"300", 456 + 9, kText},
      {"1.00万", 456 + 219 - 36, kYellow},
  };
  std::vector<const DrawRecord *> drawn = recorder.Texts();
  // Three slots of four texts. The table lists ten, as the third slot repeats the second's price
  // and change.
  ASSERT_EQ(drawn.size(), 12u) << recorder.Dump();
  for (const auto &t : texts) {
    const DrawRecord *r = nullptr;
    // The same text can appear in two slots. The first match is taken, then replaced by one at the
    // expected x, so if none is there the check still reports a real position.
    for (const DrawRecord *d : drawn)
      if (d->text == t.text && (!r || d->points[0].x == t.x)) r = d;
    ASSERT_NE(r, nullptr) << t.text << "\n" << recorder.Dump();
    EXPECT_EQ(r->points[0].x, t.x) << t.text;
    EXPECT_EQ(r->points[0].y, 9) << t.text;
    EXPECT_EQ(r->textColor, t.color) << t.text;
    EXPECT_EQ(r->fontWeight, FW_BOLD) << t.text;
  }
  // The separators at x0 + 227 from y + 1 to y + 11.
  std::vector<int> separators;
  for (const DrawRecord &r : recorder.records)
    if (r.op == "LineTo") {
      EXPECT_EQ(r.penColor, kCol);
      // One and eleven pixels below the text's top at 9.
      EXPECT_EQ(r.points[0].y, 10);
      EXPECT_EQ(r.points[1].y, 20);
      separators.push_back(r.points[0].x);
    }
  EXPECT_EQ(separators, (std::vector<int>{227, 455, 683}));
}

TEST_F(StatusBar_, AMissingMarketOrRecordDrawsAtMostTheLabel) {
  LoadInstruments();
  Width(1200);
  DrawRecorder recorder;
  HDC dc = CreateCompatibleDC(nullptr);
  // The market without real-time records.
  STKREAL *saved = MarketDataList[0]->realData;
  MarketDataList[0]->realData = nullptr;
  {
    platform::gdi::ScopedDrawRecording recording(recorder);
    frame_->DrawStatusTicker(0, dc);
    frame_->DrawStatusTicker(3, dc);  // the fourth slot holds nothing
  }
  DeleteDC(dc);
  // Restored before the first ASSERT, which would leave the test at once on failure and keep the
  // market without its records.
  MarketDataList[0]->realData = saved;
  ASSERT_EQ(recorder.Texts().size(), 1u) << recorder.Dump();
  EXPECT_EQ(recorder.Texts()[0]->text, "沪");
}

TEST_F(StatusBar_, ADoubleClickOpensTheSlotUnderTheCursor) {
  const struct {
    int x, slot;
  } rows[] = {{0, 0}, {219, 0}, {220, 1}, {447, 1}, {448, 2}, {685, 2}};
  for (const auto &r : rows) EXPECT_EQ(TMFrame::StatusSlotAt(r.x), r.slot) << r.x;
  LoadInstruments();
  Width(1200);
  for (int x : {219, 220, 448}) DoubleClick(frame_->IndexPanel, [this](TObject *s) { frame_->Panel2DblClick(s); }, x);
  // The last two clicks hit different slots, but both of them name 600036, the second record of
  // the market.
  EXPECT_EQ(views_.calls, (std::vector<std::string>{"intraday 0/0", "intraday 0/1", "intraday 0/1"}));
}

TEST_F(StatusBar_, HeadlinesScrollWithGapsAndAreHitWithinTheirMargins) {
  Width(1200);
  const int width = frame_->TickerPanel->Width();
  // The three headlines with their gaps take 60 + 30 + 40 + 30 + 40 = 200 pixels, so all of them
  // fit when the first starts at 0.
  ASSERT_GT(width, 200);
  AddHeadline("first", 60);
  AddHeadline("second", 40);
  AddHeadline("third", 40);
  // From the panel's right edge minus the offset, 30 pixels between them,
  // while they start inside the panel.
  frame_->HeadlineOffset = width;
  platform::gdi::ScopedTestFont font;
  DrawRecorder recorder;
  HDC dc = CreateCompatibleDC(nullptr);
  RECT all{0, 0, width, 30};
  {
    platform::gdi::ScopedDrawRecording recording(recorder);
    frame_->Panel1Draw(frame_->TickerPanel, dc, &all);
  }
  DeleteDC(dc);
  std::vector<std::pair<std::string, int>> drawn;
  for (const DrawRecord *r : recorder.Texts()) {
    drawn.emplace_back(r->text, r->points[0].x);
    EXPECT_EQ(r->points[0].y, 9);
    EXPECT_EQ(r->textColor, kText);
  }
  // The first starts at width - offset = 0, the second at 0 + 60 + 30 = 90, the third at 90 + 40 +
  // 30 = 160.
  EXPECT_EQ(drawn, (std::vector<std::pair<std::string, int>>{{"first", 0}, {"second", 90}, {"third", 160}}));
  // The first now starts at width - 80, which puts the second at width + 10, outside the panel.
  frame_->HeadlineOffset = 80;
  recorder.Clear();
  dc = CreateCompatibleDC(nullptr);
  {
    platform::gdi::ScopedDrawRecording recording(recorder);
    frame_->Panel1Draw(frame_->TickerPanel, dc, &all);
  }
  DeleteDC(dc);
  ASSERT_EQ(recorder.Texts().size(), 1u) << "the second would start past the edge";
  EXPECT_EQ(recorder.Texts()[0]->points[0].x, width - 80);

  // p = offset + x - width; hit while p < headline width + 15, then 30 on.
  frame_->HeadlineOffset = width - 20;
  // Here p = x - 20. The first headline is hit from p = -15 to 74, so x = 5 to 94; the second up
  // to 164, the third up to 234. The margins of 15 on either side fill the gap of 30, so
  // neighbours meet without a dead stretch between them.
  const struct {
    int x;
    const char *hit;
  } hits[] = {{4, nullptr}, {5, "first"}, {94, "first"}, {95, "second"}, {164, "second"}, {165, "third"},
              {234, "third"}, {235, nullptr}};
  for (const auto &h : hits) {
    const HeadlineNode *node = frame_->HeadlineAt(h.x);
    EXPECT_EQ(node ? std::string(node->text) : std::string("none"), h.hit ? h.hit : "none") << h.x;
  }
}

TEST_F(StatusBar_, ADoubleClickOnTheHeadlinesOpensTheNews) {
  Width(1200);
  AddHeadline("first", 60);
  // Puts the headline's start at x = 20, so the clicks at 30 hit it, while 200 lies beyond its
  // last hit column, 94.
  frame_->HeadlineOffset = frame_->TickerPanel->Width() - 20;
  auto click = [this](int x) { DoubleClick(frame_->TickerPanel, [this](TObject *s) { frame_->Panel1DblClick(s); }, x); };
  // Web news on without an address: nothing.
  click(30);
  EXPECT_TRUE(views_.calls.empty());
  // The settings change between clicks with no reload in between, so the handler has to read them
  // at the time of the click.
  TempDir::Write("../cfg/Setting.ini", fixtures::IniText({"[News]", "WebNews=0"}));
  click(30);
  click(200);
  TempDir::Write("../cfg/Setting.ini", fixtures::IniText({"[News]", "WebNews=1", "URL=http://news.example/"}));
  click(30);
  EXPECT_EQ(views_.calls, (std::vector<std::string>{"news first", "news button", "news first"}));
}

TEST_F(StatusBar_, TheLampLightsItsLetterAndShowsTheState) {
  // Set before the resize, as the lamp's width depends on the title.
  frame_->TitleText = "vexo";
  Width(1200);
  const struct {
    // The three tags cover the three pictures: -3 two bars in red, 0 a cross of six lines, 1 four
    // bars. Each bar is two lines side by side, hence four and eight segments.
    int tag;
    int red;  // the letter drawn in red, -1 none
    COLORREF pen;
    std::vector<std::pair<POINT, POINT>> state;  // the segments after the antenna, relative
  } rows[] = {
      {-3, 2, kRed, {{{20, 11}, {20, 13}}, {{21, 11}, {21, 13}}, {{23, 8}, {23, 13}}, {{24, 8}, {24, 13}}}},
      {0, -1, kText, {{{22, 6}, {28, 12}}, {{21, 6}, {28, 13}}, {{21, 7}, {27, 13}}, {{21, 11}, {27, 5}},
                      {{21, 12}, {28, 5}}, {{22, 12}, {28, 6}}}},
      {1, 0, kText, {{{20, 11}, {20, 13}}, {{21, 11}, {21, 13}}, {{23, 8}, {23, 13}}, {{24, 8}, {24, 13}},
                     {{26, 5}, {26, 13}}, {{27, 5}, {27, 13}}, {{29, 2}, {29, 13}}, {{30, 2}, {30, 13}}}},
  };
  platform::gdi::ScopedTestFont font;
  for (const auto &r : rows) {
    SCOPED_TRACE(r.tag);
    frame_->LampTag = r.tag;
    DrawRecorder recorder;
    HDC dc = CreateCompatibleDC(nullptr);
    RECT all{0, 0, 60, 30};
    {
      platform::gdi::ScopedDrawRecording recording(recorder);
      frame_->Panel5Draw(frame_->LampPanel, dc, &all);
    }
    DeleteDC(dc);
    const auto texts = recorder.Texts();
    ASSERT_EQ(texts.size(), 4u);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(texts[i]->text, std::string(1, "vexo"[i]));
      EXPECT_EQ(texts[i]->points[0].x, 11 + 6 * i);
      EXPECT_EQ(texts[i]->textColor, i == r.red ? kRed : kText) << i;
      EXPECT_EQ(texts[i]->face, "Tahoma");
    }
    // After the text: x = 11 + 4 x 6, y = (30 - 12) / 2; nine antenna segments first.
    std::vector<std::pair<POINT, POINT>> segments;
    for (const DrawRecord &d : recorder.records)
      if (d.op == "LineTo") {
        EXPECT_EQ(d.penColor, r.pen);
        // Takes off the text's end, 11 + 24 = 35, and its top, 9, so the table can hold positions
        // relative to the symbol.
        segments.push_back({POINT{d.points[0].x - 35, d.points[0].y - 9}, POINT{d.points[1].x - 35, d.points[1].y - 9}});
      }
    ASSERT_EQ(segments.size(), 9 + r.state.size());
    EXPECT_EQ(segments[0].first.x, 10);
    EXPECT_EQ(segments[0].first.y, 1);
    for (size_t i = 0; i < r.state.size(); ++i) {
      const auto &got = segments[9 + i], &want = r.state[i];
      EXPECT_TRUE(got.first.x == want.first.x && got.first.y == want.first.y && got.second.x == want.second.x &&
                  got.second.y == want.second.y)
          << i << ": (" << got.first.x << "," << got.first.y << ")-(" << got.second.x << "," << got.second.y << ")";
    }
  }
}

TEST_F(StatusBar_, TheClockShowsLocalHoursAndMinutes) {
  // 01:05:30 UTC is 09:05 in UTC+8.
  platform::ManualClock clock(0, 1767575130000000, -480);
  platform::ScopedClock scoped(clock);
  Width(1200);
  platform::gdi::ScopedTestFont font;
  DrawRecorder recorder;
  HDC dc = CreateCompatibleDC(nullptr);
  RECT all{0, 0, 36, 30};
  {
    platform::gdi::ScopedDrawRecording recording(recorder);
    frame_->Panel6Draw(frame_->ClockPanel, dc, &all);
  }
  DeleteDC(dc);
  ASSERT_EQ(recorder.Texts().size(), 1u);
  const DrawRecord *r = recorder.Texts()[0];
  EXPECT_EQ(r->text, "09:05");
  EXPECT_EQ(r->face, "Arial");
  EXPECT_EQ(r->fontHeight, 16);
  EXPECT_EQ(r->fontWeight, FW_NORMAL);
  EXPECT_EQ(r->points[0].x, 1);
  // Follows from the test font's 12 pixels, (30 - 12) / 2; the height of 16 asked for would give
  // 7.
  EXPECT_EQ(r->points[0].y, 9);
  EXPECT_EQ(r->textColor, kText);
}

TEST_F(StatusBar_, CustomisingReloadsTheInstrumentsOnlyOnOk) {
  LoadInstruments();
  // Static, so the lambda below can reach them without a capture. They outlive the test body,
  // hence the clear.
  static std::vector<std::string> opened;
  static bool answer;
  opened.clear();
  // Stores the new label whichever answer it gives. The label staying unchanged after the first
  // click therefore shows that the reload hangs on the returned value and not on the file.
  TMFrame::ShowDisplayOptions = [](int page, bool pageList) {
    opened.push_back(std::to_string(page) + (pageList ? " with list" : " without list") +
                     (ModalDialogOpen ? " modal" : ""));
    // What the dialog stores on OK.
    TempDir::Write("../cfg/Setting.ini", fixtures::IniText({"[StatusBar]", "Stock1=甲,1000,600036,2"}));
    return answer;
  };
  auto *centre = static_cast<SBStockDataCenter *>(DataCenter::GetDataCenter(2));
  answer = false;
  frame_->C3->Click();
  EXPECT_EQ(centre->GetLabel(0), "沪") << "cancelled: nothing reloaded";
  answer = true;
  frame_->C3->Click();
  TMFrame::ShowDisplayOptions = nullptr;
  EXPECT_EQ(centre->GetLabel(0), "甲");
  EXPECT_EQ(opened, (std::vector<std::string>{"3 without list modal", "3 without list modal"}));
  // Set while the dialog was open, as the recorded strings show, and cleared again on both
  // answers.
  EXPECT_EQ(ModalDialogOpen, 0);
  EXPECT_EQ(frame_->StatusPanel->PopupMenu(), frame_->PopupMenu1);
}

// The pop-up's first three items are the tool bar pop-up's commands.
TEST_F(StatusBar_, ThePopUpTogglesTheToolBarAndTheStatusBar) {
  TMenuItem *items = frame_->PopupMenu1->Items();
  ASSERT_EQ(items->Count(), 4);
  // Compares with the state found here, not with a fixed one, and clicks twice so that the item is
  // also seen switching back.
  const bool statusShown = frame_->StatusBarItem->Checked;
  items->Items(2)->Click();
  EXPECT_EQ(frame_->StatusBarItem->Checked, !statusShown);
  EXPECT_EQ(frame_->StatusPanel->Visible(), !statusShown);
  items->Items(2)->Click();
  EXPECT_EQ(frame_->StatusPanel->Visible(), statusShown);
  const bool toolShown = frame_->ToolBarItem->Checked;
  items->Items(1)->Click();
  EXPECT_EQ(frame_->ToolBarItem->Checked, !toolShown);
  items->Items(1)->Click();
  EXPECT_EQ(frame_->ToolBarItem->Checked, toolShown);
}

// "自定义(&C)" and "选项(&O)" open the display options themselves: the
// status bar on its page alone, the main menu with the page list.
TEST_F(StatusBar_, TheMainWindowOpensTheDisplayOptionsItself) {
  static std::vector<bool> pageLists;
  pageLists.clear();
  // The host is shared by the whole process, so it is copied here, changed in one entry and put
  // back before the result is compared.
  const ReportCommandHost saved = GetReportCommandHost();
  ReportCommandHost host = saved;
  // Looks at the finished dialog without showing it. Any other form would record false, so the
  // true expected from the menu also proves the dialog's type; mrCancel ends the call as if the
  // user had dismissed it.
  host.showModal = [](TForm &dialog) {
    auto *options = dynamic_cast<TQuoteOptionDlg *>(&dialog);
    pageLists.push_back(options && options->XPListBox1->Visible());
    return static_cast<int>(mrCancel);
  };
  SetReportCommandHost(host);
  ASSERT_NE(TMFrame::ShowDisplayOptions, nullptr);
  frame_->C3->Click();
  frame_->O2Click(nullptr);
  SetReportCommandHost(saved);
  EXPECT_EQ(pageLists, (std::vector<bool>{false, true}));
}
