// The trading area's layout: the one page the login step asks for, laid out
// for the order-entry mode and the docking; the floating frame's hit test,
// minimum size, cursors and paint; the pages' own resize rules.
#include <algorithm>
#include <cstring>

#include "platform/win/windows.h"
#include "trading/TraderApi.h"
#include "trading/TradingPanel.h"
#include "trading/TradingPrefs.h"

namespace {

constexpr UINT kRebuildSubscriptions = 2626;
// The caption band starts right where the top border ends, so rows 3 to 23 are caption and the
// pages below start at row 24.
constexpr int kBorder = 3, kCaptionTop = 3, kCaptionBottom = 23;

// The bounds go first, so that a hidden control does not show up at its old place.
void Place(TControl *c, int left, int top, int width, int height) {
  c->SetBounds(left, top, width, height);
  c->SetVisible(true);
}

}  // namespace

bool TradingPanel::DockedAtBottom() { return host_.Docked(); }

// Runs for a new size, docking, mode or step alike: it measures the area, puts up the page that
// LoginStep() asks for, hides the rest and tells the main window. It keeps no state of its own, so
// it can be called again at any time.
void TradingPanel::Panel7Resize() {
  const bool docked = host_.Docked();
  // Selecting the step's page below must not run the page logic again.
  auto treeChanging = std::move(XPTreeView1->OnChanging);
  auto treeChange = std::move(XPTreeView1->OnChange);
  // A moved-from handler is not sure to be empty, so each of the four is also set to nullptr.
  XPTreeView1->OnChange = nullptr;
  auto tabChange = std::move(XPTabControl1->OnChange);
  auto tabChanging = std::move(XPTabControl1->OnChanging);
  XPTreeView1->OnChanging = nullptr;
  XPTabControl1->OnChange = nullptr;
  XPTabControl1->OnChanging = nullptr;
  // A nonzero Tag means that the order entry is folded away; the hint names the opposite state.
  XPButton48->Hint = XPButton48->Tag ? "显示" : "隐藏";

  const int W = area_->Width(), H = area_->Height();
  const int T = XPTreeView1->Width(), C = PanelCmdBtn->Width(), Bt = XPButton48->Width();
  const int Th = XPTabControl1->Height();
  // L, Y and Hc are the left edge, top and height of the content. Floating with H = 300 and tabs
  // of Th = 20 gives Y = 44 and Hc = 253, which ends at 297 and leaves the 3 pixels of the frame.
  const int L = docked ? T : 3, Y = docked ? 0 : Th + 24, Hc = docked ? H : H - Th - 27;
  const int Wb = docked ? W - T : W - 6;
  // The order entry gets what the command panel, the fold button and the navigation leave, at most
  // 287. Docked with W = 600, T = 120, C = 30 and Bt = 8, 439 is left and it takes 287; in a very
  // narrow area it is 0, not negative.
  const int Ow = std::clamp(W - C - Bt - (docked ? T + 3 : 6), 0, 287);
  const int splitterMin = host_.AreaSplitter() ? host_.AreaSplitter()->MinSize : 218;
  const int Oh = std::max(0, std::min(splitterMin, Hc));
  // Folded, the order entry takes no width, and its neighbours move into the space.
  const int OwShown = XPButton48->Tag ? 0 : Ow;

  // Each page that a step can put up must be listed here, or it stays visible under the next
  // step's page.
  TControl *pages[] = {Panel11, Panel13, Panel21, XPTabControl2, XPTabControl3, XPTabControl6, Panel25,
                       Panel1012, Panel12, PanelF22, XPButton48, Panel4};
  // The page to be shown is skipped, so a page that is already up is not hidden and shown again.
  // The navigation goes too; a step that needs it calls navigation() afterwards.
  auto only = [&](TControl *shown) {
    for (TControl *p : pages)
      if (p != shown) p->SetVisible(false);
    XPTreeView1->SetVisible(false);
    XPTabControl1->SetVisible(false);
    PanelCmdBtn->SetVisible(false);
  };
  // For pages without navigation. Floating, 24 rows of frame and caption above and 3 of frame
  // below make the 27 taken off the height.
  auto whole = [&](TControl *page) {
    only(page);
    if (docked) Place(page, 0, 0, W, H);
    else Place(page, 3, 24, W - 6, H - 27);
  };
  // Docked, the tree at the left navigates; floating, the tab strip under the caption does. The
  // index is selected in both, so they agree when the docking changes. These selections are why
  // the handlers were taken off above.
  auto navigation = [&](int index) {
    if (docked) {
      Place(XPTreeView1, 0, 0, T, H);
      XPTabControl1->SetVisible(false);
    } else {
      Place(XPTabControl1, 3, 24, W - 6, Th);
      XPTreeView1->SetVisible(false);
    }
    PanelCmdBtn->SetHeight(Hc);
    PanelCmdBtn->SetBounds(W - C - (docked ? 0 : 3), Y, C, Hc);
    PanelCmdBtn->SetVisible(true);
    if (index >= 0) {
      XPTreeView1->SetSelected(XPTreeView1->Items()->Item(index));
      XPTabControl1->SetTabIndex(index);
    }
  };
  // navigation() must come last, since only() hides the tree, the tabs and the command panel.
  auto subPage = [&](TControl *page, int index) {
    only(page);
    Place(page, L + 1, Y, Wb - C, Hc);
    navigation(index);
  };

  // A step without a case, such as 6 or 21, leaves the pages as they are, but the handlers still
  // come back and the message is still posted.
  switch (const int step = LoginStep()) {
    case 0: case 3: case 4: case 5: whole(Panel11); break;
    case 1: case 2: case 7: case 8:
      whole(Panel13);
      // Focus can only go to a button that has a window and whose page is on screen.
      if (XPButton19->HandleAllocated() && Panel13->Showing()) XPButton19->SetFocus();
      break;
    case 9:
      whole(Panel21);
      if (XPButton50->HandleAllocated() && Panel21->Showing()) XPButton50->SetFocus();
      break;
    // Steps 12 to 15 are entries 0 to 3 of the navigation, and step 22 is entry 4.
    case 12: case 13: case 14: case 15: case 22: {
      static const int kIndex[] = {0, 1, 2, 3};
      const int index = step == 22 ? 4 : kIndex[step - 12];
      // Several of these controls are shown together on a trading page, so all are hidden here and
      // LayoutTradingPage shows the ones it needs.
      for (TControl *p : pages) p->SetVisible(false);
      LayoutTradingPage(step, L, Y, Hc, Wb, C, Bt, Ow, OwShown, Oh, docked);
      navigation(index);
      break;
    }
    case 16: subPage(XPTabControl2, 5); break;
    // Entry 8 is the one that SetupTree and SetupTabs name after the bank; the two flags come from
    // SetupSteps.
    case 17: subPage(IsForlinkSystem || IsWxbxgSystem ? XPTabControl6 : XPTabControl3, 8); break;
    case 19: subPage(Panel25, 7); break;
    // The text page stands beside the command panel here, with neither tree nor tabs.
    case 20:
      only(Panel13);
      if (docked) Place(Panel13, 1, 0, W - 2 - C, H);
      else Place(Panel13, 3, 24, W - 6 - C, H - 27);
      PanelCmdBtn->SetBounds(W - C - (docked ? 0 : 3), docked ? 0 : 24, C, PanelCmdBtn->Height());
      PanelCmdBtn->SetVisible(true);
      break;
    default: break;
  }
  // Each case ends with a break and so reaches these lines. A return from inside the switch would
  // leave the tree and the tabs without their handlers.
  XPTreeView1->OnChanging = std::move(treeChanging);
  XPTreeView1->OnChange = std::move(treeChange);
  XPTabControl1->OnChange = std::move(tabChange);
  XPTabControl1->OnChanging = std::move(tabChanging);
  // Posted, not sent, so the main window takes it from its queue after this layout is done.
  PostMessageA(host_.MainWindow(), kRebuildSubscriptions, 0, 0);
}

// Places the order entry, its fold button and Panel4 for the entry mode: entry at the left in
// modes 0 and 3, at the right in mode 1, across the top in mode 2. The caller has hidden all pages
// before and adds the navigation after.
void TradingPanel::LayoutTradingPage(int step, int L, int Y, int Hc, int Wb, int C, int Bt, int Ow, int OwShown,
                                     int Oh, bool docked) {
  const int mode = ::OrderEntryMode, W = area_->Width(), H = area_->Height();
  // The width of the frame at the right edge, which only the floating area has.
  const int far = docked ? 0 : 3;
  PanelF22->SetVisible(mode == 2);
  XPButton48->SetVisible(mode != 2);
  // The arbitrage mode enters its orders on the standard panel too.
  Panel1012->SetVisible(mode == 0 || mode == 3);
  Panel12->SetVisible(mode == 1);
  // Step 12 leaves Panel14 as it was; step 14 shows it and the others hide it.
  if (step == 14) Panel14->SetVisible(true);
  else if (step != 12) Panel14->SetVisible(false);
  if (step == 13 || step == 14 || step == 15) XPTabControl4->SetVisible(false);
  // Panel4 would otherwise run its resize code from SetBounds, before the layout is complete; it
  // is run once by hand below.
  auto resize = std::move(Panel4->OnResize);
  Panel4->OnResize = nullptr;
  switch (mode) {
    case 0:
    case 3:
      if (XPButton48->Tag) {
        Panel1012->SetVisible(false);
      } else {
        Place(Panel1012, L + 1, Y, Ow, Oh);
        XPEdit1001->SetVisible(true);
      }
      // One pixel higher and one taller than the order entry, so both end on the same row, Y + Oh.
      Place(XPButton48, L + OwShown, Y - 1, Bt, Oh + 1);
      // The width makes Panel4 end one pixel before the command panel, folded or not.
      Panel4->SetBounds(L + OwShown + Bt + 1, Y, Wb - OwShown - Bt - C - 2, Hc);
      break;
    case 1:
      // Mirrored: Panel4 starts at the left edge, and the entry and its button are measured back
      // from the right edge.
      Panel4->SetBounds(L, Y, Wb - OwShown - Bt - C - 2, Hc);
      if (XPButton48->Tag) Panel12->SetVisible(false);
      else Place(Panel12, W - far - Ow - Bt - C, Y, Ow, Oh);
      Place(XPButton48, W - far - Bt - C, Y - 1, Bt, Oh + 1);
      break;
    case 2: {
      // Small shifts to the right, a for the entry and b for Panel4, which depend on the step.
      int a = 0, b = 2;
      switch (step) {
        case 13: case 15: a = 2, b = 1; break;
        case 22: a = 2, b = 0; break;
        default: break;
      }
      const int fh = PanelF22->Height();
      Place(PanelF22, L + a, Y, Wb - C - 2, fh);
      // The entry keeps its own height fh here, and Oh is not used. Floating with H = 400, Th = 20
      // and fh = 60, Panel4 starts at 104, is 290 high and ends at 394.
      Panel4->SetBounds(L + b, Y + fh, Wb - C - 2, H - (docked ? fh : Th() + fh + 30));
      break;
    }
    default: break;
  }
  host_.Panel4Resize();
  Panel4->SetVisible(true);
  Panel4->OnResize = std::move(resize);
}

int TradingPanel::Th() { return XPTabControl1->Height(); }

// Takes coordinates relative to the panel. The top and bottom rows are tested first, because only
// they have corners. In a 400 by 300 area (1, 1) is the top left corner, (1, 150) the left edge,
// (200, 10) the caption and (200, 24) client.
int TradingPanel::Panel7NcHittest(int x, int y) {
  if (host_.Docked()) return HTCLIENT;
  const int W = area_->Width(), H = area_->Height();
  const bool left = x < kBorder, right = x >= W - kBorder;
  if (y < kBorder) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
  if (y >= H - kBorder) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
  if (left) return HTLEFT;
  if (right) return HTRIGHT;
  if (y >= kCaptionTop && y <= kCaptionBottom) return HTCAPTION;
  return HTCLIENT;
}

// Docked, the limits that the caller passed in stay untouched.
void TradingPanel::Panel7GetMinMaxInfo(MINMAXINFO &info) {
  if (host_.Docked()) return;
  info.ptMinTrackSize.x = 320;
  info.ptMinTrackSize.y = 265;
}

// Expects the codes of Panel7NcHittest; opposite corners share a diagonal cursor.
TCursor TradingPanel::HitCursor(int code) {
  switch (code) {
    case HTCAPTION: return crSizeAll;
    case HTLEFT: case HTRIGHT: return crSizeWE;
    case HTTOP: case HTBOTTOM: return crSizeNS;
    case HTTOPLEFT: case HTBOTTOMRIGHT: return crSizeNWSE;
    case HTTOPRIGHT: case HTBOTTOMLEFT: return crSizeNESW;
    default: return crDefault;
  }
}

void TradingPanel::Panel7Draw(TCanvas &canvas) {
  const int W = area_->Width(), H = area_->Height();
  canvas.Brush()->SetColor(area_->Color());
  if (host_.Docked()) {
    canvas.FillRect(RECT{0, 0, W, H});
    return;
  }
  // One rectangle of one pixel per colour, from the outside in, which makes the border as thick as
  // kBorder. The innermost colour is also the caption's, so the two run together.
  static const TColor kFrames[] = {RGB(0, 19, 140), RGB(0, 30, 160), RGB(0, 72, 241)};
  for (int i = 0; i < 3; ++i) {
    canvas.Brush()->SetColor(kFrames[i]);
    canvas.FrameRect(RECT{i, i, W - i, H - i});
  }
  canvas.Brush()->SetColor(RGB(0, 72, 241));
  canvas.FillRect(RECT{3, 3, W - 3, 24});
  canvas.Brush()->SetColor(area_->Color());
  canvas.FillRect(RECT{3, 24, W - 3, H - 3});
  // The splitter's Tag carries the state of the connection. A negative one replaces the title with
  // a red message; SetupSteps sets it back to 0.
  const intptr_t state = host_.AreaSplitter() ? host_.AreaSplitter()->Tag : 0;
  std::string caption;
  if (state < 0) {
    caption = state == -1 ? "交易服务器已断开。正在自动重连，请等待..." : state == -2 ? "您已被交易服务器断开。" : "重新登录时出现错误。";
    canvas.Font()->SetColor(clRed);
  } else {
    caption = host_.Title().substr(0, 63);
    canvas.Font()->SetColor(clWhite);
  }
  canvas.Font()->SetName("宋体");
  canvas.Font()->SetHeight(-12);
  canvas.Font()->SetStyle(fsBold);
  // Without a clear brush the text would be drawn on a box of the area's colour instead of on the
  // caption.
  canvas.Brush()->SetStyle(bsClear);
  canvas.TextOut(3 + 4, 3 + 5, caption);
  FloatCaption = caption;
}

// Centres the login controls as one group, from the left edge of the list to the right edge of the
// keypad. With a panel of 500, the list at 20 and the keypad ending at 420, K is 400, x0 is 50 and
// everything moves by s = 30.
void TradingPanel::Panel11Resize() {
  if (!XPListBox1) return;
  const int K = PanelSoftKey->Left() + PanelSoftKey->Width() - XPListBox1->Left();
  const int x0 = (Panel11->Width() - K) / 2, s = x0 - XPListBox1->Left();
  // Read before anything moves, since the loops below change the very positions these come from.
  const int labels = Label7->Left() + s, edits = AccountCombo->Left() + s, third = ImageSoftKey->Left() + s;
  for (TControl *c : {static_cast<TControl *>(Label26), static_cast<TControl *>(XPListBox1),
                      static_cast<TControl *>(Label10)})
    c->SetLeft(x0);
  Label10->SetWidth(K);
  for (TControl *c : {LabelSeats, Label7, Label8, LabelSK1}) c->SetLeft(labels);
  for (TControl *c : {static_cast<TControl *>(XPComboBoxSeats), static_cast<TControl *>(AccountCombo),
                      static_cast<TControl *>(PasswordEdit), static_cast<TControl *>(XPComboBoxSecurityType)})
    c->SetLeft(edits);
  ThirdEdit->SetLeft(edits + 86);
  // Lined up with the right edge of the password field, so it needs that field's new position.
  Label27->SetLeft(PasswordEdit->Left() + PasswordEdit->Width() - Label27->Width());
  for (TControl *c : {static_cast<TControl *>(ImageSoftKey), static_cast<TControl *>(PanelVerify),
                      static_cast<TControl *>(PanelSoftKey)})
    c->SetLeft(third);
  XPCheckBox1->SetLeft(third - 1);
  Label1->SetLeft(XPCheckBox1->Left() + XPCheckBox1->Width() + 5);
  // These keep their distances to each other and are only shifted. Once the group is centred s is
  // 0, so further calls do not make them drift.
  for (TControl *c : {XPButton5, XPButton6, XPButton28}) c->SetLeft(c->Left() + s);
  // The mode buttons stand under the edits and go with them.
  for (TControl *c : ModeButtons) c->SetLeft(c->Left() + s);
}

// The step decides the buttons: none in 19 and 21, one centred in 20, otherwise a pair. The text
// takes the rest of the height.
void TradingPanel::Panel13Resize() {
  const int w = Panel13->Width(), h = Panel13->Height(), step = LoginStep();
  if (step == 19 || step == 21) {
    XPButton19->SetVisible(false);
    XPButton18->SetVisible(false);
    XPRichEdit1->SetBounds(0, 0, w, h);
    return;
  }
  if (step == 20) {
    XPButton19->SetBounds((w - XPButton19->Width()) / 2, h - 27, XPButton19->Width(), XPButton19->Height());
    XPButton19->SetVisible(true);
    XPButton18->SetVisible(false);
  } else {
    // The pair counts as 141 wide: in a panel of 541 the buttons start at 200 and 271.
    const int x = (w - 141) / 2;
    XPButton19->SetBounds(x, h - 27, XPButton19->Width(), XPButton19->Height());
    XPButton18->SetBounds(x + 71, h - 27, XPButton18->Width(), XPButton18->Height());
    XPButton19->SetVisible(true);
    XPButton18->SetVisible(true);
  }
  XPRichEdit1->SetBounds(0, 0, w, h - 31);
}

void TradingPanel::Panel21Resize() {
  const int w = Panel21->Width(), h = Panel21->Height();
  const bool wide = w > 841;
  Label47->SetBounds(Label47->Left(), Label47->Top(), w - 38, wide ? 12 : 24);
  // With the label on one line the list starts 12 higher and is 12 taller, so its bottom stays at
  // h - 34 either way.
  XPListView5->SetBounds(XPListView5->Left(), wide ? 26 : 38, w - 16, h - 72 + (wide ? 12 : 0));
  // The fourth column takes what is left after 216 pixels, up to 360: 268 in a panel of 500, 360
  // in one of 600.
  if (XPListView5->Columns()->Count() > 3) XPListView5->Columns()->Items(3)->SetWidth(std::min(w - 16 - 216, 360));
  const int row = h - 30;
  XPButton51->SetTop(row);
  XPButton50->SetBounds(w / 2 - XPButton50->Width() - 2, row, XPButton50->Width(), XPButton50->Height());
  XPButton52->SetBounds(w / 2 + 1, row, XPButton52->Width(), XPButton52->Height());
}

// The list starts lower while Label15 is shown, so that label must be set before this runs.
void TradingPanel::Panel14Resize() {
  const int top = Label15->Visible() ? 46 : 27;
  XPListView2->SetBounds(0, top, Panel14->Width(), Panel14->Height() - top);
}
