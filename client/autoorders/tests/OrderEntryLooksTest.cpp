// The order panels' looks and focus: the drawn captions on a surface, the
// screenshots of both panels, the button group's colour and the focus
// hand-over, a panel's click, "<", the standard panel in the arbitrage mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "autoorders/tests/OrderEntryFixture.h"
#include "platform/display/Display.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinGdi.h"

namespace {

using OrderEntryLooks = autoorders_test::OrderEntryFixture;

const std::filesystem::path g_buildFolder = std::filesystem::current_path();

// A white surface of w x h with the caption a handler drew; the pixels read
// back.
class Surface {
 public:
  Surface(int w, int h) : w_(w), h_(h) {
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bitmap_);
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    RECT all{0, 0, w, h};
    FillRect(dc_, &all, white);
    DeleteObject(white);
  }
  ~Surface() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  RECT Rect() const { return RECT{0, 0, w_, h_}; }
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }
  // Pixels of that colour within the rows [top, bottom) and columns [left, right).
  int Count(COLORREF colour, int top, int bottom, int left = 0, int right = -1) const {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < (right < 0 ? w_ : right); ++x) n += At(x, y) == colour ? 1 : 0;
    return n;
  }
  int Ink(int top, int bottom, int left = 0, int right = -1) const {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < (right < 0 ? w_ : right); ++x) n += At(x, y) != RGB(255, 255, 255) ? 1 : 0;
    return n;
  }

 private:
  int w_, h_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

TEST_F(OrderEntryLooks, DrawnCaptions) {
  // The price band: the hint over the upper 5/14, a grey line 2 pixels
  // below it, the caption under the line.
  {
    Surface s(80, 28);
    RECT r = s.Rect();
    panel_->XPButton1032->Hint = "^3512.00";
    entry_->XPButton1032DrawCaption(panel_->XPButton1032, s.dc(), &r);
    const int band = 28 * 5 / 14;
    EXPECT_EQ(s.Count(10070188, band + 2, band + 3), 80) << "the line";
    EXPECT_GT(s.Ink(0, band), 0) << "the price";
    EXPECT_GT(s.Ink(band + 3, 28), 0) << "the caption";
  }
  // The keyboard digits: only in keyboard mode, at the left edge; a
  // disabled button in grey.
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    ::OrderEntryMode = mode;
    Surface s(90, 22);
    RECT r = s.Rect();
    panel_->XPButton32->SetCaption("W");
    entry_->XPButton32DrawCaption(panel_->XPButton32, s.dc(), &r);
    EXPECT_EQ(s.Ink(0, 22, 0, 14) > 0, mode == 1);
    Surface hint(90, 22);
    entry_->XPButton38DrawCaption(panel_->XPButton38, hint.dc(), &r);
    EXPECT_EQ(hint.Ink(0, 22, 0, 12) > 0, mode == 1) << "\"0\" after the hint's ^";
  }
  Surface grey(90, 22);
  RECT r = grey.Rect();
  panel_->XPButton2->SetEnabled(false);
  entry_->XPButton32DrawCaption(panel_->XPButton2, grey.dc(), &r);
  EXPECT_EQ(grey.Ink(0, 22), grey.Count(10070188, 0, 22)) << "every pixel of a disabled button's text is grey";
  EXPECT_GT(grey.Ink(0, 22), 0);
  ::OrderEntryMode = 0;
  // The quick-deal words: the side red or green, the offset red, blue or
  // green.
  struct Colours {
    int tag;
    bool red, green, blue;
  } words[] = {{0, true, false, false}, {1, true, true, false}, {2, true, false, true},
               {3, false, true, true},  {4, true, true, false}, {5, false, true, false}};
  for (const Colours &c : words) {
    SCOPED_TRACE(c.tag);
    Surface s(60, 20);
    RECT rr = s.Rect();
    entry_->XPButton42DrawCaption(panel_->QuickDealButtons[c.tag], s.dc(), &rr);
    EXPECT_EQ(s.Count(RGB(255, 0, 0), 0, 20) > 0, c.red);
    EXPECT_EQ(s.Count(RGB(0, 128, 0), 0, 20) > 0, c.green);
    EXPECT_EQ(s.Count(RGB(0, 0, 255), 0, 20) > 0, c.blue);
  }
  EXPECT_EQ(OrderEntry::OffsetItemColour(2), static_cast<TColor>(13762770));
  EXPECT_EQ(OrderEntry::OffsetItemColour(4), static_cast<TColor>(32768));
}

// The two panels as a trader sees them, beside the test binary.
TEST_F(OrderEntryLooks, Screenshots) {
  host_.form->SetBounds(0, 0, 900, 300);
  host_.form->Show();
  Quote(0).ask[0].price = 351200, Quote(0).bid[0].price = 351100, Quote(0).last = 351100;
  Info(0).decimals = 0;
  for (int mode : {0, 1}) {
    ::OrderEntryMode = mode;
    panel_->SetLoginStep(12);
    panel_->Panel7Resize();
    if (mode == 0) {
      Choose(0, "");
      panel_->OrderPriceKind = 0;
      panel_->FillOrderPrice(panel_->OrderContract, nullptr);
      panel_->XPEdit1001->SetText("1");
    } else {
      panel_->ComboBox1->SetText("a1405");
      panel_->XPEdit2->SetText("");
      panel_->FillOrderPrice(panel_->OrderContract, nullptr);
    }
    TWinControl *shown = mode == 0 ? panel_->Panel1012 : panel_->Panel12;
    ASSERT_TRUE(shown->Visible());
    RedrawWindow(host_.form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    for (int i = 0; i < 5; ++i) Application->ProcessMessages();
    const char *name = mode == 0 ? "order-panel.png" : "keyboard-panel.png";
    EXPECT_TRUE(platform::display::SaveWindowScreenshot(shown->Handle(), (g_buildFolder / name).string())) << name;
  }
}


// The button group's colour while it has the focus, the hand-over message
// as a button loses it; a panel's click focuses what a message recorded;
// "<" hides the panel and gives the list the focus.
TEST_F(OrderEntryLooks, FocusOfThePanels) {
  host_.form->Show();
  ::OrderEntryMode = 1;
  panel_->SetLoginStep(12);
  panel_->Panel7Resize();
  panel_->OwnerDrawPanel1->SetColor(clWhite);
  panel_->XPButton32->SetFocus();
  EXPECT_EQ(static_cast<int>(panel_->OwnerDrawPanel1->Color()), 9166588);
  Posted(kOrderPanelFocusMessage);
  panel_->ComboBox1->SetFocus();
  MSG m{};
  ASSERT_TRUE(PeekMessageA(&m, host_.form->Handle(), kOrderPanelFocusMessage, kOrderPanelFocusMessage, PM_REMOVE));
  EXPECT_EQ(reinterpret_cast<HWND>(m.lParam), panel_->XPButton39->Handle());
  OrderEntry::OwnerDrawPanel1Exit(*panel_);
  EXPECT_EQ(panel_->OwnerDrawPanel1->Color(), clWhite);

  ::OrderEntryMode = 0;
  panel_->Panel7Resize();
  panel_->Panel1012->Tag = static_cast<intptr_t>(reinterpret_cast<uintptr_t>(panel_->XPEdit1002->Handle()));
  entry_->Panel1012Click();
  EXPECT_EQ(GetFocus(), panel_->XPEdit1002->Handle());
  EXPECT_EQ(panel_->Panel1012->Tag, 0);
  entry_->Panel1012Click();
  const HWND box = panel_->ComboBox1001->Handle();
  EXPECT_TRUE(GetFocus() == box || IsChild(box, GetFocus())) << "nothing recorded: the contract box";

  panel_->XPButton48->Tag = 0;
  entry_->XPButton48Click();
  EXPECT_EQ(panel_->XPButton48->Tag, 1);
  EXPECT_FALSE(panel_->Panel1012->Visible());
  EXPECT_EQ(GetFocus(), panel_->XPListView3->Handle()) << "the positions list of the trade page";
  entry_->XPButton48Click();
  EXPECT_TRUE(panel_->Panel1012->Visible());
  // The arbitrage mode enters its orders on the standard panel.
  ::OrderEntryMode = 3;
  panel_->Panel7Resize();
  EXPECT_TRUE(panel_->Panel1012->Visible());
  EXPECT_FALSE(panel_->Panel12->Visible());
  ::OrderEntryMode = 0;
}

}  // namespace
