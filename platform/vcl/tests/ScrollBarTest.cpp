#include <string>
#include <vector>

#include "platform/vcl/tests/VclTestSupport.h"
#include "platform/win/WinCtlStd.h"
#include "platform/win/WinPaint.h"

using namespace vcltest;

namespace {

class ScrollBarTest : public VclTest {
 public:
  // A vertical bar 17 x 200 over 0..100: arrows of 17, a thumb of 17 and
  // a track of 149 pixels between them.
  TScrollBar *MakeBar() {
    auto *form = new TForm(Application);
    form->SetBorderStyle(bsNone);
    form->SetBounds(50, 50, 300, 300);
    auto *bar = new TScrollBar(form);
    bar->SetKind(sbVertical);
    bar->SetBounds(10, 10, 17, 200);
    bar->LargeChange = 10;
    bar->SetParent(form);
    bar->OnScroll = [this](TObject *, TScrollCode code, int &pos) {
      log_.push_back(std::to_string(code) + ":" + std::to_string(pos));
      if (clampTo_ >= 0 && pos > clampTo_) pos = clampTo_;
    };
    form->Show();
    Pump();
    return bar;
  }
  void Mouse(TScrollBar *bar, UINT message, int y) {
    platform::InjectMouse(bar->Handle(), message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, POINT{8, y});
    Pump();
    clock_.Advance(1000);  // no double clicks
  }
  std::string Log() {
    std::string s;
    for (const std::string &e : log_) s += e + " ";
    log_.clear();
    return s;
  }
  std::vector<std::string> log_;
  int clampTo_ = -1;
};

}  // namespace

TEST_F(ScrollBarTest, ArrowsPagesAndKeysReportTheirCodesAndMoveThePosition) {
  TScrollBar *bar = MakeBar();
  int changes = 0;
  bar->OnChange = [&](TObject *) { ++changes; };
  struct Step {
    UINT message;
    int y;  // -1: a key instead, in `key`
    int key;
    const char *log;
    int position;
  };
  const Step steps[] = {
      {WM_LBUTTONDOWN, 5, 0, "0:0 ", 0},  // the up arrow at the top stays at Min
      {WM_LBUTTONUP, 5, 0, "8:0 ", 0},
      {WM_LBUTTONDOWN, 195, 0, "1:1 ", 1},  // the down arrow
      {WM_LBUTTONUP, 195, 0, "8:1 ", 1},
      {WM_LBUTTONDOWN, 150, 0, "3:11 ", 11},  // below the thumb: a page
      {WM_LBUTTONUP, 150, 0, "8:11 ", 11},
      {0, -1, VK_END, "7:100 8:100 ", 100},
      {0, -1, VK_PRIOR, "2:90 8:90 ", 90},
      {0, -1, VK_HOME, "6:0 8:0 ", 0},
  };
  bar->SetFocus();
  for (const Step &s : steps) {
    if (s.y >= 0) Mouse(bar, s.message, s.y);
    else {
      Key(s.key);
      Pump();
    }
    EXPECT_EQ(Log(), s.log) << s.log;
    EXPECT_EQ(bar->Position(), s.position) << s.log;
  }
  EXPECT_EQ(changes, 5);
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksAndEndsWithItsPosition) {
  TScrollBar *bar = MakeBar();
  Mouse(bar, WM_LBUTTONDOWN, 20);  // on the thumb, 3 pixels into it
  EXPECT_EQ(Log(), "");
  Mouse(bar, WM_MOUSEMOVE, 94);  // halfway along the track
  EXPECT_EQ(Log(), "5:50 ");
  EXPECT_EQ(bar->Position(), 50);
  Mouse(bar, WM_MOUSEMOVE, 500);  // dragged past the end, outside the bar
  EXPECT_EQ(Log(), "5:100 ");
  Mouse(bar, WM_LBUTTONUP, 500);
  EXPECT_EQ(Log(), "4:100 8:100 ");
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ScrollBarTest, TheHandlerMayChangeTheNewPositionAndTheRangeBoundsIt) {
  TScrollBar *bar = MakeBar();
  clampTo_ = 30;
  bar->SetFocus();
  Key(VK_END);
  Pump();
  EXPECT_EQ(bar->Position(), 30);

  bar->SetPageSize(20);  // the last page starts at 81
  bar->SetPosition(95);
  EXPECT_EQ(bar->Position(), 81);
  bar->SetParams(5, 50, 10);  // backwards: refused
  EXPECT_EQ(bar->Min(), 0);
  EXPECT_EQ(bar->Position(), 81);
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  SendMessageA(bar->Handle(), SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&si));
  EXPECT_EQ(si.nPos, 81);
  EXPECT_EQ(si.nPage, 20u);
  EXPECT_EQ(si.nMax, 100);
}

// The arrow buttons and the thumb stand out of the track with the classic
// edges: light top and left, dark bottom and right; a pressed arrow is flat.
TEST_F(ScrollBarTest, ArrowsAndThumbAreDrawnRaised) {
  TScrollBar *bar = MakeBar();
  auto pixel = [&](int x, int y) {
    HDC dc = GetDC(bar->Handle());
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(bar->Handle(), dc);
    return c;
  };
  const COLORREF light = GetSysColor(COLOR_3DLIGHT), highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), dark = GetSysColor(COLOR_3DDKSHADOW);
  struct Box {
    const char *name;
    int top;  // 17 rows each: the up arrow, the thumb at position 0, the down arrow
  } boxes[] = {{"up arrow", 0}, {"thumb", 17}, {"down arrow", 183}};
  for (const Box &b : boxes) {
    SCOPED_TRACE(b.name);
    EXPECT_EQ(pixel(0, b.top), light);
    EXPECT_EQ(pixel(8, b.top), light);
    EXPECT_EQ(pixel(0, b.top + 8), light);
    EXPECT_EQ(pixel(1, b.top + 1), highlight);
    EXPECT_EQ(pixel(15, b.top + 15), shadow);
    EXPECT_EQ(pixel(16, b.top + 16), dark);
    EXPECT_EQ(pixel(8, b.top + 16), dark);
    EXPECT_EQ(pixel(16, b.top + 8), dark);
  }
  EXPECT_EQ(pixel(8, 100), GetSysColor(COLOR_SCROLLBAR));  // the track
  platform::InjectMouse(bar->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, POINT{8, 5});
  Pump();
  EXPECT_EQ(pixel(0, 0), shadow);
  EXPECT_EQ(pixel(16, 16), shadow);
  EXPECT_EQ(pixel(2, 2), GetSysColor(COLOR_BTNFACE));
  Mouse(bar, WM_LBUTTONUP, 5);
}
