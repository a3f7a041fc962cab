/*
 * Checks a report list whose column header is drawn flat, mostly by reading pixels back from the
 * header window and comparing them with computed positions. The fixture builds lists and columns,
 * Extent finds where text was drawn, and ExpectHeaderGround checks everything around it. Other
 * tests send messages to the list and look at its styles, its top row or the values its events
 * received. Style, columns and items are mostly set before ShowAll, and pixels are read after it.
 */
#include <algorithm>
#include <string>

#include "client/controls/tests/FrameProbe.h"
#include "controls/StyledLook.h"
#include "controls/TXPListView.h"
#include "platform/win/WinCtlCommon.h"
#include "platform/win/WinCtlStd.h"

using namespace controlstest;
using namespace vexon::controls;

namespace {

const COLORREF kWhite = RGB(255, 255, 255);

// The horizontal extent of the pixels in `colour` on row y of a window,
// between x0 and x1 (exclusive); {-1, -1} for none.
std::pair<int, int> Extent(FrameProbe &p, HWND hwnd, int y, int x0, int x1, COLORREF colour) {
  // Both ends are inclusive, and gaps between them go unnoticed: two glyphs with a space between
  // give one extent.
  std::pair<int, int> out{-1, -1};
  for (int x = x0; x < x1; ++x)
    if (p.At(hwnd, x, y) == colour) {
      if (out.first < 0) out.first = x;
      out.second = x;
    }
  return out;
}

HWND HeaderOf(TListView *view) { return reinterpret_cast<HWND>(SendMessageA(view->Handle(), LVM_GETHEADER, 0, 0)); }

RECT ClientOf(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  return r;
}

class ListView : public FrameProbe {
 public:
  TXPListView *Report(int left, int top, int width, int height) {
    auto *view = Place<TXPListView>(left, top, width, height);
    view->SetViewStyle(vsReport);
    return view;
  }

  void AddColumn(TListView *view, const char *caption, int width, TAlignment alignment = taLeftJustify) {
    TListColumn *c = view->Columns()->Add();
    c->SetCaption(caption);
    c->SetWidth(width);
    c->SetAlignment(alignment);
  }

  // The header's background and lines: white, the frame colour along the
  // bottom and at each item's right edge.
  void ExpectHeaderGround(HWND header, std::initializer_list<int> separators) {
    // Separators are x positions in the header, the running sums of the column widths: 60, 40 and
    // 80 give 60, 100 and 180. Text colour is accepted anywhere off the lines, so the texts need
    // checks of their own. The first four wrong pixels are reported singly, while the count covers
    // them all.
    const RECT rc = ClientOf(header);
    int wrong = 0;
    for (int y = 0; y < rc.bottom; ++y)
      for (int x = 0; x < rc.right; ++x) {
        const bool line = y == rc.bottom - 1 || std::find(separators.begin(), separators.end(), x) != separators.end();
        const COLORREF got = At(header, x, y);
        if (line && got != palette::FlatFrame && ++wrong < 5) ADD_FAILURE() << "line at " << x << "," << y;
        if (!line && got != kWhite && got != GetSysColor(COLOR_BTNTEXT) && ++wrong < 5)
          ADD_FAILURE() << "ground at " << x << "," << y << " is " << Rgb(got);
      }
    EXPECT_EQ(wrong, 0);
  }
};

// A header whose items report their format without the string flag, as
// headers made by hand may.
LRESULT CALLBACK BareFormatProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The user data must hold the procedure this one replaced. The flag is cleared after that
  // procedure has answered, so only the caller's copy changes and the header's stored item keeps
  // it.
  auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  const LRESULT r = CallWindowProcA(previous, hwnd, message, wParam, lParam);
  if (message == HDM_GETITEMA && lParam) reinterpret_cast<HDITEMA *>(lParam)->fmt &= ~HDF_STRING;
  return r;
}

}  // namespace

TEST_F(ListView, ReportHeaderIsPaintedFlatWithInsetTextsAndSeparators) {
  auto *view = Report(10, 10, 300, 120);
  AddColumn(view, "AB", 60);
  AddColumn(view, "ABCDEFGHIJ", 40);  // too long: cut with an ellipsis
  AddColumn(view, "AB", 80, taCenter);  // the string flag makes it left-aligned
  view->Items()->Add()->SetCaption("600000");
  ShowAll();
  HWND header = HeaderOf(view);
  ASSERT_NE(header, nullptr);
  const RECT rc = ClientOf(header);
  ExpectHeaderGround(header, {60, 100, 180});

  const COLORREF text = GetSysColor(COLOR_BTNTEXT);
  // Centres the 12-pixel text cell in the header. Cells are 6 wide with a glyph box in columns 0
  // to 4, so the two letters of AB span offsets 0 to 10.
  const int top = (rc.bottom - 12) / 2;
  // Glyph boxes fill rows 2-9 of the 12-pixel cell.
  EXPECT_EQ(Extent(*this, header, top + 2, 0, 60, text), std::make_pair(6, 6 + 10));
  EXPECT_EQ(Extent(*this, header, top + 1, 0, 60, text).first, -1);
  EXPECT_EQ(Extent(*this, header, top + 10, 0, 60, text).first, -1);
  EXPECT_EQ(Extent(*this, header, top + 2, 180, rc.right, text).first, -1);
  // The long caption starts 6 in and stays 6 short of the item's right edge.
  const auto cut = Extent(*this, header, top + 5, 61, 100, text);
  EXPECT_EQ(cut.first, 66);
  // The column ends at 100, so the text, ellipsis included, must end before 94.
  EXPECT_LT(cut.second, 100 - 6);
  // Starts at 100 + 6 although the column asks for centring, as the texts of these columns carry
  // the string flag.
  EXPECT_EQ(Extent(*this, header, top + 5, 101, 180, text), std::make_pair(106, 106 + 10));
}

TEST_F(ListView, HeaderAlignsOnlyBareCentreAndRightFormats) {
  InitCommonControls();
  HWND header = CreateWindowExA(0, WC_HEADERA, "", WS_CHILD | WS_VISIBLE, 10, 10, 320, 20, form_->Handle(), nullptr,
                                nullptr, nullptr);
  ASSERT_NE(header, nullptr);
  // The inner call runs first: it installs the new procedure and returns the old one, which the
  // outer call stores. A message handled between the two would find no procedure to pass on to.
  SetWindowLongPtrA(header, GWLP_USERDATA,
                    SetWindowLongPtrA(header, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BareFormatProc)));
  const int kBitmapOnRight = 0x1000;
  // The fourth format adds one more flag to centring and is expected at the left, 240 + 6 = 246:
  // alignment counts only when no other flag accompanies it.
  const int formats[] = {HDF_LEFT, HDF_CENTER, HDF_RIGHT, HDF_CENTER | kBitmapOnRight};
  for (int i = 0; i < 4; ++i) {
    HDITEMA item{};
    item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
    item.pszText = const_cast<char *>("AB");
    item.cxy = 80;
    item.fmt = formats[i];
    SendMessageA(header, HDM_INSERTITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  }
  ShowAll();
  HDC dc = GetDC(header);
  // Erase comes before paint, since the ground would otherwise cover the texts. Both are called
  // directly because this header belongs to no list view.
  TXPListView::OnHeaderEraseBkgnd(header, dc);
  TXPListView::OnHeaderPaint(header, dc);
  ReleaseDC(header, dc);
  const int y = (20 - 12) / 2 + 5;
  const COLORREF text = GetSysColor(COLOR_BTNTEXT);
  EXPECT_EQ(Extent(*this, header, y, 1, 80, text).first, 6);
  // Insets of 6 on both sides leave 68 of the 80 pixels; the 12-pixel text centred there starts 28
  // further in, at 114.
  EXPECT_EQ(Extent(*this, header, y, 81, 160, text).first, 80 + 6 + (68 - 12) / 2);
  EXPECT_EQ(Extent(*this, header, y, 161, 240, text).second, 240 - 6 - 2);  // the last glyph's box ends at 4 of 6
  EXPECT_EQ(Extent(*this, header, y, 241, 320, text).first, 246);
  // The last separator, 320, lies just outside the 320-pixel client area and so matches no pixel.
  ExpectHeaderGround(header, {80, 160, 240, 320});
  DestroyWindow(header);
}

TEST_F(ListView, HeaderWithoutItemsShowsOnlyTheGroundAndTheLine) {
  auto *view = Report(10, 10, 200, 80);
  ShowAll();
  HWND header = HeaderOf(view);
  ASSERT_NE(header, nullptr);
  ExpectHeaderGround(header, {});
}

// Only a window made in report style gets the flat header.
TEST_F(ListView, HeaderIsSubclassedOnlyInReportStyle) {
  auto *report = Report(10, 10, 200, 80);
  auto *icons = Place<TXPListView>(10, 100, 200, 80);
  ShowAll();
  HWND header = HeaderOf(report);
  EXPECT_EQ(GetWindowLongPtrA(header, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&TXPListView::NewHeadCtrlProc));
  EXPECT_NE(GetWindowLongPtrA(header, GWLP_USERDATA), 0);
  // A list in another style may have no header at all, in which case there is nothing to compare.
  if (HWND other = HeaderOf(icons)) {
    EXPECT_NE(GetWindowLongPtrA(other, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&TXPListView::NewHeadCtrlProc));
  }
  // Messages the header's own procedure answers still reach it.
  AddColumn(report, "AB", 50);
  EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 1);
}

TEST_F(ListView, WholeRowsAreSelectedAfterTheFirstPaintOnce) {
  auto *view = Report(10, 10, 200, 80);
  EXPECT_FALSE(view->RowSelect());
  ShowAll();
  // Asks for the handle on each call, so it still reads the right window if a style change makes a
  // new one.
  const auto ex = [&] { return static_cast<DWORD>(SendMessageA(view->Handle(), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0)); };
  EXPECT_TRUE(view->ExtendedStylesApplied());
  EXPECT_TRUE(ex() & LVS_EX_FULLROWSELECT);
  EXPECT_FALSE(ex() & LVS_EX_FLATSB) << "flat scroll bars only before 6; the reported Windows is 6.1";
  // Applied once: a later frame paint and a new window do not repeat it.
  SendMessageA(view->Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, 0, 0);
  // Forces the frame to be painted before the call returns, so no pump is needed.
  RedrawWindow(view->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_FALSE(ex() & LVS_EX_FULLROWSELECT);
  view->SetViewStyle(vsList);
  Pump();
  EXPECT_FALSE(ex() & LVS_EX_FULLROWSELECT);
  EXPECT_TRUE(RingIs(view, 0, palette::FlatFrame));
}

TEST_F(ListView, ScrollHandlerThatSetsHandledStopsTheScrolling) {
  auto *view = Report(10, 10, 200, 80);
  AddColumn(view, "Code", 100);
  for (int i = 0; i < 40; ++i) view->Items()->Add()->SetCaption(std::to_string(600000 + i));
  ShowAll();
  bool stop = true;
  // Start values the message cannot produce, so each check proves that the handler ran. The bar is
  // expected to be null because the message passes 0 for it.
  UINT code = 99, pos = 99;
  HWND bar = reinterpret_cast<HWND>(1);
  view->OnVScroll = [&](UINT c, UINT p, HWND h, bool *handled) {
    code = c, pos = p, bar = h;
    *handled = stop;
  };
  const auto top = [&] { return SendMessageA(view->Handle(), LVM_GETTOPINDEX, 0, 0); };
  SendMessageA(view->Handle(), WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 7), 0);
  EXPECT_EQ(code, SB_LINEDOWN);
  EXPECT_EQ(pos, 7u);
  EXPECT_EQ(bar, nullptr);
  EXPECT_EQ(top(), 0);
  // The handler reads this flag by reference, so the same handler now lets the list scroll by one
  // row.
  stop = false;
  SendMessageA(view->Handle(), WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
  EXPECT_EQ(top(), 1);
}

TEST_F(ListView, DoubleClickReportsUnsignedClientCoordinates) {
  auto *view = Report(10, 10, 200, 80);
  ShowAll();
  int gotX = -1, gotY = -1;
  view->OnLButtonDblClk = [&](int x, int y) { gotX = x, gotY = y; };
  EXPECT_EQ(SendMessageA(view->Handle(), WM_LBUTTONDBLCLK, 0, MAKELPARAM(30, 40)), 0);
  EXPECT_EQ(gotX, 30);
  EXPECT_EQ(gotY, 40);
  // The low word 0xFFFF would be -1 if read as signed; the event must deliver 65535.
  SendMessageA(view->Handle(), WM_LBUTTONDBLCLK, 0, MAKELPARAM(0xFFFF, 2));
  EXPECT_EQ(gotX, 65535);
}
