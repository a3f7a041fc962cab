// The trading area's layout in a 900 x 300 area (tree 100, command column
// 20, toggle 8, tab strip 22, fast bar 60), docked and floating, for the
// login steps and the order-entry modes; the floating frame; the pages'
// own resize rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/windows.h"
#include "trading/TradingPrefs.h"
#include "trading/tests/PanelFixture.h"

namespace {

// The screenshots go beside the test binary.
const std::filesystem::path g_buildFolder = std::filesystem::current_path();

// Left, top, width and height, not right and bottom: {101, 0, 287, 218} ends at 388.
struct Rect {
  int l, t, w, h;
  bool operator==(const Rect &) const = default;
};
// Lets a failed comparison print the four numbers instead of raw bytes.
std::ostream &operator<<(std::ostream &o, const Rect &r) {
  return o << "(" << r.l << "," << r.t << "," << r.w << "," << r.h << ")";
}
// Positions are relative to the control's parent, as VCL keeps them.
Rect Of(const TControl *c) { return {c->Left(), c->Top(), c->Width(), c->Height()}; }

// SetUp gives the fixed parts known sizes, so that expected positions can be worked out by hand.
// Lay then puts the area into one state and runs a single counted layout, after which a test reads
// the controls' bounds.
class PanelLayout : public trading_test::PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    TradingPanel &p = *panel_;
    p.XPTreeView1->SetWidth(100);
    p.PanelCmdBtn->SetWidth(20);
    p.XPButton48->SetWidth(8);
    p.XPTabControl1->SetHeight(22);
    p.PanelF22->SetHeight(60);
    // Drops what the setup and the size changes have posted, so later counts start at zero.
    Posted(2626);
  }
  // Docking, size, mode and folding are all set before the step, because the layout depends on
  // them together. The queue is emptied between SetLoginStep and the last resize, so a following
  // Posted(2626) counts that resize alone.
  void Lay(int step, int mode, bool docked, int width = 900, int height = 300, bool folded = false) {
    host_.docked = docked;
    host_.panel->SetBounds(0, 0, width, height);
    ::OrderEntryMode = mode;
    panel_->XPButton48->Tag = folded;
    panel_->SetLoginStep(step);
    // A new size lays the area out by itself; counted is the call below.
    Posted(2626);
    panel_->Panel7Resize();
  }
};

// Docked in mode 0, the panel starts at 101, beside the tree of 100, and ends at 388. The toggle
// overlaps it by one pixel at 387, and the lists run from 396 to 879, just short of the command
// column at 880. Floating moves the top to 46, a caption of 24 plus the tab strip of 22, and keeps
// 3 pixels free at the bottom: 46 + 251 = 297.
TEST_F(PanelLayout, TheTradingPageByModeAndDocking) {
  TradingPanel &p = *panel_;
  struct Case {
    const char *name;
    int step, mode;
    bool docked, folded;
    int width, height;
    TControl *order;  // the order panel or the fast bar
    Rect orderAt, toggle, lists;
  } cases[] = {
      {"mode 0 docked: the panel at most 287 wide, 218 high", 12, 0, true, false, 900, 300, p.Panel1012,
       {101, 0, 287, 218}, {387, -1, 8, 219}, {396, 0, 483, 300}},
      {"mode 0 floating", 12, 0, false, false, 900, 300, p.Panel1012, {4, 46, 287, 218}, {290, 45, 8, 219},
       {299, 46, 577, 251}},
      {"mode 0 docked and low: as high as the content", 13, 0, true, false, 900, 100, p.Panel1012, {101, 0, 287, 100},
       {387, -1, 8, 101}, {396, 0, 483, 100}},
      {"mode 0 folded: the toggle at the left edge", 14, 0, true, true, 900, 300, nullptr, {}, {100, -1, 8, 219},
       {109, 0, 770, 300}},
      {"mode 1 docked: the panel at the right", 15, 1, true, false, 900, 300, p.Panel12, {585, 0, 287, 218},
       {872, -1, 8, 219}, {100, 0, 483, 300}},
      {"mode 1 floating folded: the lists up to the toggle", 12, 1, false, true, 900, 300, nullptr, {},
       {869, 45, 8, 219}, {3, 46, 864, 251}},
      {"mode 2 docked step 12", 12, 2, true, false, 900, 300, p.PanelF22, {100, 0, 778, 60}, {}, {102, 60, 778, 240}},
      {"mode 2 docked step 13: bar 2 right, lists 1", 13, 2, true, false, 900, 300, p.PanelF22, {102, 0, 778, 60}, {},
       {101, 60, 778, 240}},
      {"mode 2 floating step 22", 22, 2, false, false, 900, 300, p.PanelF22, {5, 46, 872, 60}, {},
       {3, 106, 872, 188}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Lay(c.step, c.mode, c.docked, c.width, c.height, c.folded);
    // At most one of the three may show. When folded the expected control is null, so none of them
    // matches and all must be hidden.
    for (TControl *panel : {static_cast<TControl *>(p.Panel1012), static_cast<TControl *>(p.Panel12),
                            static_cast<TControl *>(p.PanelF22)})
      EXPECT_EQ(panel->Visible(), panel == c.order) << panel->Name;
    if (c.order) {
      EXPECT_EQ(Of(c.order), c.orderAt);
    }
    EXPECT_EQ(p.XPButton48->Visible(), c.mode != 2);
    // Mode 2 has no toggle, so its bounds are left unchecked there.
    if (c.mode != 2) {
      EXPECT_EQ(Of(p.XPButton48), c.toggle);
      // The hint names what a click would do: show when folded, hide when open.
      EXPECT_EQ(p.XPButton48->Hint, c.folded ? "显示" : "隐藏");
    }
    EXPECT_EQ(Of(p.Panel4), c.lists);
    EXPECT_TRUE(p.Panel4->Visible());
    EXPECT_FALSE(p.Panel11->Visible());
    EXPECT_EQ(p.XPTreeView1->Visible(), c.docked);
    EXPECT_EQ(p.XPTabControl1->Visible(), !c.docked);
    // Steps 12 to 15 are entries 0 to 3, and step 22 is entry 4. Tree and tab strip must both
    // follow the step, although only one of them is visible at a time.
    const int index = c.step == 22 ? 4 : c.step - 12;
    EXPECT_EQ(p.XPTabControl1->TabIndex(), index);
    EXPECT_EQ(p.XPTreeView1->Selected(), p.XPTreeView1->Items()->Item(index));
    EXPECT_EQ(p.PanelCmdBtn->Left(), 900 - 20 - (c.docked ? 0 : 3));
    // Floating loses 49 pixels of height: 46 above the content and 3 for the lower border.
    EXPECT_EQ(p.PanelCmdBtn->Height(), c.docked ? c.height : c.height - 49);
    EXPECT_EQ(Posted(2626), 1);
  }
  // Too narrow for an order panel.
  Lay(12, 0, true, 120, 300);
  // The tree ends at 100 and the command column starts at 120 - 20 = 100, which leaves no room.
  // The width must stop at 0 and not turn negative.
  EXPECT_EQ(p.Panel1012->Width(), 0);
  // Even then the layout ends by telling the host that the lists were resized.
  EXPECT_EQ(host_.calls.back(), "Panel4Resize");
}

// Floating, a full page is inset by the frame: 3 at the left, 24 at the top, 900 - 6 = 894 wide
// and 300 - 24 - 3 = 273 high. Steps from 16 on also leave room for the command column, and 16, 17
// and 19 for the navigation too.
TEST_F(PanelLayout, TheOtherPagesAndTheStepsThatLayOutNothing) {
  TradingPanel &p = *panel_;
  struct Case {
    int step;
    bool docked;
    TControl *page;
    Rect at;
  } cases[] = {
      {0, true, p.Panel11, {0, 0, 900, 300}},    {4, false, p.Panel11, {3, 24, 894, 273}},
      {2, true, p.Panel13, {0, 0, 900, 300}},    {9, false, p.Panel21, {3, 24, 894, 273}},
      {16, true, p.XPTabControl2, {101, 0, 780, 300}}, {17, false, p.XPTabControl3, {4, 46, 874, 251}},
      {19, true, p.Panel25, {101, 0, 780, 300}}, {20, true, p.Panel13, {1, 0, 878, 300}},
      {20, false, p.Panel13, {3, 24, 874, 273}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.step);
    Lay(c.step, 0, c.docked);
    EXPECT_EQ(Of(c.page), c.at);
    EXPECT_TRUE(c.page->Visible());
    for (TControl *other : {static_cast<TControl *>(p.Panel11), static_cast<TControl *>(p.Panel13),
                            static_cast<TControl *>(p.Panel21), static_cast<TControl *>(p.Panel4),
                            static_cast<TControl *>(p.Panel1012)})
      if (other != c.page) {
        EXPECT_FALSE(other->Visible()) << other->Name;
      }
    // Step 20 is the exception: it keeps the command column but shows neither tree nor tabs.
    const bool navigation = c.step >= 12 && c.step != 20;
    EXPECT_EQ(p.XPTreeView1->Visible() || p.XPTabControl1->Visible(), navigation);
    EXPECT_EQ(p.PanelCmdBtn->Visible(), c.step >= 12);
    EXPECT_EQ(Posted(2626), 1);
  }
  Lay(16, 0, true);
  EXPECT_EQ(p.XPTabControl1->TabIndex(), 5);
  // A global that makes step 17 show XPTabControl6 in place of XPTabControl3. It is set back below
  // so that later tests don't inherit it.
  IsForlinkSystem = 1;
  Lay(17, 0, true);
  EXPECT_TRUE(p.XPTabControl6->Visible());
  EXPECT_FALSE(p.XPTabControl3->Visible());
  IsForlinkSystem = 0;
  Posted(2626);
  for (int step : {6, 10, 11, 18, 21, 23}) {
    SCOPED_TRACE(step);
    // Taken anew in each round: these steps must leave the page's bounds and visibility as they
    // found them, yet still post the message once.
    const Rect before = Of(p.Panel13);
    const bool shown = p.Panel13->Visible();
    Lay(step, 0, false);
    EXPECT_EQ(Of(p.Panel13), before);
    EXPECT_EQ(p.Panel13->Visible(), shown);
    EXPECT_EQ(Posted(2626), 1);
  }
}

// The border is 3 pixels wide and the caption reaches down to row 23, so the points sit on both
// sides of each limit: row 2 sizes, row 3 drags, row 24 is client. Where two borders meet, the
// corner code wins over the edge.
TEST_F(PanelLayout, TheFloatingFrame) {
  TradingPanel &p = *panel_;
  Lay(0, 0, false);
  struct Hit {
    int x, y, code;
    TCursor cursor;
  } hits[] = {
      {1, 1, HTTOPLEFT, crSizeNWSE},       {898, 0, HTTOPRIGHT, crSizeNESW}, {450, 2, HTTOP, crSizeNS},
      {0, 299, HTBOTTOMLEFT, crSizeNESW},   {899, 297, HTBOTTOMRIGHT, crSizeNWSE},
      {450, 298, HTBOTTOM, crSizeNS},      {2, 150, HTLEFT, crSizeWE},       {897, 150, HTRIGHT, crSizeWE},
      {450, 3, HTCAPTION, crSizeAll},      {450, 23, HTCAPTION, crSizeAll},  {450, 24, HTCLIENT, crDefault},
      {3, 100, HTCLIENT, crDefault},
  };
  for (const Hit &h : hits) {
    SCOPED_TRACE(std::to_string(h.x) + "," + std::to_string(h.y));
    EXPECT_EQ(p.Panel7NcHittest(h.x, h.y), h.code);
    EXPECT_EQ(TradingPanel::HitCursor(h.code), h.cursor);
  }
  // The area's window answers the layer's hit test the same way.
  POINT caption{450, 10};
  // WM_NCHITTEST carries screen coordinates, so the point is converted before it is sent.
  ClientToScreen(p.Panel7->Handle(), &caption);
  EXPECT_EQ(SendMessageA(p.Panel7->Handle(), WM_NCHITTEST, 0, MAKELPARAM(caption.x, caption.y)), HTCAPTION);
  // Zeroed first, so that the limits found afterwards must come from the call.
  MINMAXINFO info{};
  p.Panel7GetMinMaxInfo(info);
  EXPECT_EQ(info.ptMinTrackSize.x, 320);
  EXPECT_EQ(info.ptMinTrackSize.y, 265);

  // Painting goes to a bitmap, where single pixels can be read back without a visible window.
  TBitmap picture;
  picture.SetSize(900, 300);
  struct Caption {
    intptr_t state;
    const char *text;
  } captions[] = {{-1, "交易服务器已断开。正在自动重连，请等待..."}, {-2, "您已被交易服务器断开。"},
                  {-7, "重新登录时出现错误。"},                     {0, "vexo"}};
  for (const Caption &c : captions) {
    // The splitter's Tag carries the connection state. The three negative values each bring their
    // own notice in red, while 0 shows the host's title in white.
    host_.splitter->Tag = c.state;
    p.Panel7Draw(*picture.Canvas());
    EXPECT_EQ(p.FloatCaption, c.text);
    EXPECT_EQ(picture.Canvas()->Font()->Color(), c.state < 0 ? clRed : clWhite);
  }
  // The left border is three one-pixel lines, getting lighter inwards; the caption bar has the
  // colour of the innermost one.
  EXPECT_EQ(TColor(GetPixel(picture.Canvas()->Handle(), 0, 150)), TColor(RGB(0, 19, 140)));
  EXPECT_EQ(TColor(GetPixel(picture.Canvas()->Handle(), 1, 150)), TColor(RGB(0, 30, 160)));
  EXPECT_EQ(TColor(GetPixel(picture.Canvas()->Handle(), 2, 150)), TColor(RGB(0, 72, 241)));
  EXPECT_EQ(TColor(GetPixel(picture.Canvas()->Handle(), 890, 20)), TColor(RGB(0, 72, 241))) << "the caption bar";

  // The flag changes without a new layout, and both answers must follow it: no sizing zones, and
  // the size limits left untouched at 0.
  host_.docked = true;
  EXPECT_EQ(p.Panel7NcHittest(1, 1), HTCLIENT);
  MINMAXINFO docked{};
  p.Panel7GetMinMaxInfo(docked);
  EXPECT_EQ(docked.ptMinTrackSize.x, 0);
}

TEST_F(PanelLayout, TheInnerPanels) {
  TradingPanel &p = *panel_;
  // The login block of 550 (list box at 20 to the keypad's right at 570) in
  // the middle of 900: moved by 155.
  p.Panel11->SetBounds(0, 0, 900, 300);
  p.Panel11Resize();
  // (900 - 550) / 2 = 175, which is 155 more than the original 20. The controls of the block move
  // by the same amount and keep their distances.
  EXPECT_EQ(p.XPListBox1->Left(), 175);
  EXPECT_EQ(p.Label10->Left(), 175);
  EXPECT_EQ(p.Label10->Width(), 550);
  EXPECT_EQ(p.Label7->Left(), 355);
  EXPECT_EQ(p.AccountCombo->Left(), 415);
  EXPECT_EQ(p.ThirdEdit->Left(), 501);
  EXPECT_EQ(p.ImageSoftKey->Left(), 575);
  EXPECT_EQ(p.XPCheckBox1->Left(), 574);
  // Label1 follows the check box: its left at 574, 80 for its width and a gap of 5.
  EXPECT_EQ(p.Label1->Left(), 574 + 80 + 5);
  EXPECT_EQ(p.XPButton5->Left(), 415);
  EXPECT_EQ(p.ModeButtons[0]->Left(), 355);
  EXPECT_EQ(p.Label27->Left() + p.Label27->Width(), p.PasswordEdit->Left() + p.PasswordEdit->Width());

  // The label drops from 24 to 12 high between widths 841 and 842. The list starts 14 below the
  // label's height and gives up what the label gains, so its bottom stays at 166: 38 + 128 or 26 +
  // 140.
  struct Wide {
    int width, labelHeight, listTop, listHeight, column;
  } wides[] = {{841, 24, 38, 128, 360}, {842, 12, 26, 140, 360}, {500, 24, 38, 128, 268}};
  for (const Wide &w : wides) {
    SCOPED_TRACE(w.width);
    p.Panel21->SetBounds(0, 0, w.width, 200);
    p.Panel21Resize();
    EXPECT_EQ(p.Label47->Height(), w.labelHeight);
    EXPECT_EQ(p.Label47->Width(), w.width - 38);
    EXPECT_EQ(p.XPListView5->Top(), w.listTop);
    EXPECT_EQ(p.XPListView5->Height(), w.listHeight);
    EXPECT_EQ(p.XPListView5->Columns()->Items(3)->Width(), w.column);
    // Integer division: a width of 841 has its middle at 420, so the two buttons start at 348 and
    // 421.
    EXPECT_EQ(p.XPButton50->Left(), w.width / 2 - 70 - 2);
    EXPECT_EQ(p.XPButton52->Left(), w.width / 2 + 1);
    EXPECT_EQ(p.XPButton51->Top(), 170);
  }
}

// The login page docked and the floating frame as a trader sees them.
TEST_F(PanelLayout, Screenshots) {
  panel_->SetupTradePanel(0);
  host_.form->Show();
  for (auto [docked, name] : {std::pair{true, "trade_login_page.png"}, {false, "trade_float_frame.png"}}) {
    SCOPED_TRACE(name);
    host_.splitter->Tag = 0;
    Lay(0, 0, docked, 900, 300);
    panel_->Panel7->Invalidate();
    // Painting is done by the message loop, so several passes run before the window is captured;
    // without them the picture could show the previous state.
    for (int i = 0; i < 5; ++i) Application->ProcessMessages();
    EXPECT_TRUE(platform::display::SaveWindowScreenshot(host_.form->Handle(), (g_buildFolder / name).string()));
  }
}

}  // namespace
