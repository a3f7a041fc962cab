/*
 * Builds two strip panes inside Panel4, moves the lists and their buttons into them, and sizes the
 * panes whenever the area changes. Panel4Resize picks the panes from the page code; on code 12
 * SetPositionLeftOrNot divides the area by the shares in p_.Ratios, and Splitter3Moved turns a
 * dragged size back into such a share. Sizes run downwards: the area sets a pane, the pane sets
 * its strip and inner panel, and the inner panel sets its button row and list. The constructor
 * makes the panes and hooks the resize handlers, so it has to run before the rest.
 */
#include "tradelists/TradingPageLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "controls/XPPushRadioButton.h"
#include "platform/win/windows.h"
#include "trading/TradingPrefs.h"

namespace {

constexpr int kStrip = 30, kRow = 24, kPositionsMin = 460;

TPanel *MakePane(TWinControl *parent) {
  auto *p = new TPanel(parent);
  p->SetParent(parent);
  p->BevelOuter = bvNone;
  p->SetColor(clWhite);
  p->SetVisible(false);
  return p;
}

// Sizes below zero become 0, since callers subtract fixed widths: a pane 20 wide asks for 20 - 30
// = -10 for its inner panel.
void Show(TControl *c, int left, int top, int width, int height) {
  c->SetBounds(left, top, std::max(width, 0), std::max(height, 0));
  c->SetVisible(true);
}

// The buttons of a list's row, after the ones placed by name: every other
// shown button of the panel goes on at the right, so none lies on another.
int PlaceRow(TWinControl *panel, int x, const std::vector<TControl *> &placed) {
  // Starting at x = 106, shown buttons 40 and 64 wide go to 106 (widened to 50) and 158, and 224
  // is returned as the next free x.
  for (int i = 0; i < panel->ControlCount(); ++i) {
    auto *b = dynamic_cast<TButton *>(panel->Controls(i));
    if (!b || !b->Visible() || std::find(placed.begin(), placed.end(), b) != placed.end()) continue;
    const int width = std::max(b->Width(), 50);
    b->SetBounds(x, 1, width, 22);
    x += width + 2;
  }
  return x;
}

// The strips' push buttons: the caption's first two characters one above
// the other, centred, bold "宋体" of height -12, dark while pressed.
void DrawStripCaption(TRadioButton *button, HDC dc, const RECT &r) {
  LOGFONTA font{};
  font.lfHeight = -12;
  font.lfWeight = FW_BOLD;
  font.lfCharSet = GB2312_CHARSET;
  std::strcpy(font.lfFaceName, "宋体");
  HFONT made = CreateFontIndirectA(&font);
  HGDIOBJ old = SelectObject(dc, made);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, button->Checked() ? 4210752 : 10526880);
  const std::string &caption = button->Caption();
  const int middle = (r.top + r.bottom) / 2;
  // A GB2312 character is two bytes, so a line takes two bytes of the caption. In a button 100
  // high the lines fill 36 to 50 and 50 to 64; a caption of one character stops after the first.
  for (int line = 0; line < 2 && static_cast<size_t>(line * 2) < caption.size(); ++line) {
    const std::string part = caption.substr(static_cast<size_t>(line * 2), 2);
    RECT cell{r.left, line == 0 ? middle - 14 : middle, r.right, line == 0 ? middle : middle + 14};
    DrawTextA(dc, part.c_str(), static_cast<int>(part.size()), &cell, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  }
  // The old font goes back first, because a font still selected into a device context must not be
  // deleted.
  SelectObject(dc, old);
  DeleteObject(made);
}

}  // namespace

// The panel's and lists' controls must already exist. The handlers set below capture `this`, so
// the layout has to live as long as they can fire.
TradingPageLayout::TradingPageLayout(TradingPanel &panel, TradingLists &lists) : p_(panel), lists_(lists) {
  TPanel *area = p_.Panel4;
  OwnerDrawPanel3 = MakePane(area);
  OwnerDrawPanel3->Name = "OwnerDrawPanel3";
  OwnerDrawPanel2 = MakePane(area);
  OwnerDrawPanel2->Name = "OwnerDrawPanel2";
  Splitter3 = new TSplitter(area);
  Splitter3->SetParent(area);
  Splitter3->MinSize = 64;
  Splitter3->SetVisible(false);
  Splitter3->OnMoved = [this](TObject *) { Splitter3Moved(); };
  // The positions pane: its push buttons in the strip, the list panel with
  // the list and its row.
  p_.Panel16->SetParent(OwnerDrawPanel3);
  for (TControl *c : {static_cast<TControl *>(p_.XPListView3), static_cast<TControl *>(p_.RadioByVariety),
                      static_cast<TControl *>(p_.RadioByOrder), static_cast<TControl *>(p_.Label14),
                      static_cast<TControl *>(p_.Label28)})
    if (c) c->SetParent(p_.Panel16);
  XPButton21 = new TButton(p_.Panel16);
  XPButton21->SetParent(p_.Panel16);
  XPButton21->SetCaption("刷新");
  XPButton21->SetBounds(2, 1, 50, 22);
  if (lists_.XPPushRadioButton1) {
    // The parent of the push buttons is moved, not the button itself. It stays null when the
    // button is missing, and the resize code then skips the strip.
    positionButtons_ = lists_.XPPushRadioButton1->Parent();
    positionButtons_->SetParent(OwnerDrawPanel3);
  }
  // The orders pane.
  p_.Panel8->SetParent(OwnerDrawPanel2);
  if (lists_.XPPushRadioButton3) {
    orderButtons_ = lists_.XPPushRadioButton3->Parent();
    orderButtons_->SetParent(OwnerDrawPanel2);
  }
  if (lists_.XPRadioButton3) tradeButtons_ = lists_.XPRadioButton3->Parent();
  // The lists' own display buttons stand in for the panel's first ones.
  for (TRadioButton *old : {p_.XPPushRadioButton3, p_.XPRadioButton4, p_.XPRadioButton5})
    if (old) old->SetVisible(false);
  // From here the panel's own fields lead to the lists' buttons. The old buttons are hidden first,
  // while the fields still point to them.
  p_.XPPushRadioButton3 = lists_.XPPushRadioButton3;
  p_.XPRadioButton4 = lists_.XPRadioButton4;
  p_.XPRadioButton5 = lists_.XPRadioButton5;

  for (TRadioButton *b : {lists_.XPPushRadioButton1, lists_.XPPushRadioButton2, lists_.XPPushRadioButton3,
                          lists_.XPPushRadioButton4})
    if (auto *push = dynamic_cast<vexon::controls::TXPPushRadioButton *>(b))
      push->OnDrawCaption = [push](TObject *, HDC dc, RECT *r) { DrawStripCaption(push, dc, *r); };
  OwnerDrawPanel2->OnResize = [this](TObject *) { OwnerDrawPanel2Resize(); };
  OwnerDrawPanel3->OnResize = [this](TObject *) { OwnerDrawPanel3Resize(); };
  p_.Panel16->OnResize = [this](TObject *) { Panel16Resize(); };
  p_.Panel8->OnResize = [this](TObject *) { Panel8Resize(); };
  // Takes over Panel14's resize event; Panel14Resize therefore ends by calling the panel's own
  // method of that name.
  p_.Panel14->OnResize = [this](TObject *) { Panel14Resize(); };
  for (TRadioButton *b : {lists_.XPPushRadioButton1, lists_.XPPushRadioButton2}) {
    if (!b) continue;
    // The earlier handler is kept and runs first, so Panel16Resize sees the state it leaves. The
    // row is laid out again because its buttons depend on which of the two is pressed.
    auto click = std::move(b->OnClick);
    b->OnClick = [this, click](TObject *sender) {
      if (click) click(sender);
      Panel16Resize();
    };
  }
}

TWinControl *TradingPageLayout::Pane(int number) const {
  switch (number) {
    case 0: return OwnerDrawPanel3;
    case 1: return OwnerDrawPanel2;
    case 2: return p_.Panel14;
    case 3: return p_.XPTabControl4;
    default: return nullptr;
  }
}

void TradingPageLayout::Panel4Resize() {
  TPanel *area = p_.Panel4;
  const int W = area->ClientWidth(), H = area->ClientHeight();
  // Alignments are dropped before the bounds are set, or one left from page 12 would override
  // them. With null all four panes are hidden, and SetPositionLeftOrNot then shows the ones it
  // wants. The four panes must exist, as they are used without a test.
  auto only = [&](TWinControl *shown) {
    for (int n = 0; n < 4; ++n) {
      TWinControl *pane = Pane(n);
      pane->SetAlign(alNone);
      if (pane != shown) pane->SetVisible(false);
    }
    Splitter3->SetVisible(false);
    Splitter3->SetAlign(alNone);
    if (shown) Show(shown, 0, 0, W, H);
  };
  switch (p_.LoginStep()) {
    case 12:
      only(nullptr);
      SetPositionLeftOrNot();
      break;
    case 13: only(OwnerDrawPanel2); break;
    case 14: only(p_.Panel14); break;
    case 15: only(OwnerDrawPanel3); break;
    case 22: only(p_.XPTabControl4); break;
    default: return;
  }
  // Called directly as well as through OnResize, so strips and rows are laid out even if the
  // bounds came out unchanged.
  OwnerDrawPanel2Resize();
  OwnerDrawPanel3Resize();
  Panel14Resize();
}

void TradingPageLayout::SetPositionLeftOrNot() {
  TPanel *area = p_.Panel4;
  const int W = area->ClientWidth(), H = area->ClientHeight();
  TWinControl *positions = OwnerDrawPanel3;
  if (!Prefs.Left) {
    TWinControl *second = Pane(Prefs.LayOut2);
    if (!second) return;
    // The share, in millionths, belongs to the first pane; the second gets the rest less 3 for the
    // splitter. A share of 500000 with H = 600 gives 600 - 300 - 3 = 297, the splitter at 300. The
    // product needs 64 bits: 706977 x 3100 already exceeds a 32-bit int.
    int h = H - static_cast<int>(int64_t{p_.Ratios.percent} * H / 1000000) - 3;
    if (h == 0) h = 86;
    // At half share H = 4 gives -1, raised to 0, and H = 6 gives 0, replaced by 86 and cut back to
    // 6.
    h = std::clamp(h, 0, H);
    Show(second, 0, H - h, W, h);
    second->SetAlign(alBottom);
    TWinControl *first = Pane(Prefs.LayOut1);
    if (!first || first == second) return;
    Show(Splitter3, 0, H - h - 3, W, 3);
    Splitter3->SetAlign(alBottom);
    first->SetVisible(true);
    first->SetAlign(alClient);
    return;
  }
  TWinControl *first = Pane(Prefs.LayOut1);
  if (!first) return;
  // Here the share belongs to the second pane: W = 1200 and 400000 give 1200 - 480 - 3 = 717 for
  // the first and 481 for the second. At W = 700 the first would get 417, which the positions pane
  // raises to 460.
  int w = W - static_cast<int>(int64_t{p_.Ratios.percentWidth} * W / 1000000) - 3;
  if (first == positions) w = std::max(w, kPositionsMin);
  else if (w == 0) w = 326;
  Show(first, 0, 0, w, H);
  first->SetAlign(alLeft);
  TWinControl *second = Pane(Prefs.LayOut2);
  if (!second || second == first) return;
  Show(Splitter3, w, 24, 2, H);
  Splitter3->SetAlign(alLeft);
  int rest = W - w - 2;
  if (second == positions) rest = std::max(rest, kPositionsMin);
  Show(second, w + 2, 0, rest, H);
  second->SetAlign(alClient);
}

// The shares are read back as the layout applies them: side by side the
// first pane is W - trunc(share x W) - 3 wide, stacked the second pane
// H - trunc(share x H) - 3 high; the share rounded up gives the same pane.
void TradingPageLayout::Splitter3Moved() {
  TPanel *area = p_.Panel4;
  const int64_t W = area->ClientWidth(), H = area->ClientHeight();
  // Rounding up makes the layout's truncation return the same size. With W = 1100 and a first pane
  // of 764, the part is 333 and the share 302728, which gives 333 back; 302727 would give 332.
  auto share = [](int64_t part, int64_t whole) {
    return whole > 0 ? (std::max<int64_t>(part, 0) * 1000000 + whole - 1) / whole : 0;
  };
  if (Prefs.Left) {
    TWinControl *first = Pane(Prefs.LayOut1);
    if (!first || W <= 0) return;
    // A drag past the range is recorded at its limit: at W = 1200 a first pane of 900 gives
    // 247500, kept as 293023, so the next layout makes it 846 wide.
    p_.Ratios.percentWidth = static_cast<int>(std::clamp<int64_t>(share(W - first->Width() - 3, W), 293023, 465000));
    return;
  }
  TWinControl *second = Pane(Prefs.LayOut2);
  if (!second || H <= 0) return;
  p_.Ratios.percent = static_cast<int>(std::clamp<int64_t>(share(H - second->Height() - 3, H), 293023, 706977));
}

void TradingPageLayout::OwnerDrawPanel2Resize() {
  const int W = OwnerDrawPanel2->ClientWidth(), H = OwnerDrawPanel2->ClientHeight();
  if (orderButtons_) {
    Show(orderButtons_, 0, 0, kStrip, H);
    TRadioButton *all = lists_.XPPushRadioButton4, *working = lists_.XPPushRadioButton3;
    // The lower button takes the remainder, so an odd height leaves no gap: 301 splits into 150
    // and 151.
    if (all && all->Visible()) {
      all->SetBounds(0, 0, kStrip, H / 2);
      working->SetBounds(0, H / 2, kStrip, H - H / 2);
    } else if (working) {
      working->SetBounds(0, 0, kStrip, H);
    }
  }
  Show(p_.Panel8, kStrip, 0, W - kStrip, H);
  Panel8Resize();
}

void TradingPageLayout::OwnerDrawPanel3Resize() {
  const int W = OwnerDrawPanel3->ClientWidth(), H = OwnerDrawPanel3->ClientHeight();
  if (positionButtons_) {
    Show(positionButtons_, 0, 0, kStrip, H);
    TRadioButton *held = lists_.XPPushRadioButton1, *spread = lists_.XPPushRadioButton2;
    if (spread && spread->Visible()) {
      held->SetBounds(0, 0, kStrip, H / 2);
      spread->SetBounds(0, H / 2, kStrip, H - H / 2);
    } else if (held) {
      held->SetBounds(0, 0, kStrip, H);
    }
  }
  Show(p_.Panel16, kStrip, 0, W - kStrip, H);
  Panel16Resize();
}

void TradingPageLayout::Panel8Resize() {
  TPanel *panel = p_.Panel8;
  const int W = panel->ClientWidth(), H = panel->ClientHeight();
  std::vector<TControl *> placed;
  int x = 2;
  // A missing button leaves no hole; with both, they stand at 2 and 54 and the rest of the row
  // begins at 106.
  for (TButton *b : {p_.XPButton4, p_.XPButton30}) {
    if (!b) continue;
    b->SetBounds(x, 1, 50, 22);
    x += 52;
    placed.push_back(b);
  }
  PlaceRow(panel, x, placed);
  p_.XPListView1->SetBounds(0, kRow, W, H - kRow);
}

void TradingPageLayout::Panel14Resize() {
  TPanel *panel = p_.Panel14;
  int x = 0;
  // With the display buttons XPButton20 stands at 262 and the others follow from 314; without them
  // the row starts at 0.
  if (tradeButtons_) {
    tradeButtons_->SetBounds(0, 0, 260, 26);
    x = 262;
  }
  std::vector<TControl *> placed;
  if (p_.XPButton20) {
    p_.XPButton20->SetBounds(x, 1, 50, 22);
    placed.push_back(p_.XPButton20);
    x += 52;
  }
  PlaceRow(panel, x, placed);
  p_.Label15->SetBounds(4, 27, std::max(panel->ClientWidth() - 8, 0), 14);
  p_.Panel14Resize();
}

void TradingPageLayout::Panel16Resize() {
  TPanel *panel = p_.Panel16;
  const int W = panel->ClientWidth(), H = panel->ClientHeight();
  p_.XPListView3->SetBounds(0, kRow, W, H - kRow);
  const bool holdings = !lists_.XPPushRadioButton1 || lists_.XPPushRadioButton1->Checked();
  // Read again at each layout, so a changed setting shows at the next resize or click; a missing
  // key counts as 1.
  const bool quick = GetPrivateProfileIntA("UI", "ShowQuickOperating", 1, "..\\cfg\\usersetting.ini") != 0;
  // "刷新" and "快捷转让" always, the other quick buttons and "止损止盈" while
  // "持仓" is pressed; the three quick ones not without "ShowQuickOperating".
  std::vector<TControl *> placed{XPButton21};
  int x = 2;
  XPButton21->SetBounds(x, 1, 50, 22);
  XPButton21->SetVisible(true);
  x += 52;
  for (const char *caption : {"快捷转让", "快捷反手", "快捷锁仓", "止损止盈"}) {
    // The buttons are found by caption, so one whose caption changes falls to PlaceRow, which
    // leaves its visibility alone and puts it after the named ones.
    for (int i = 0; i < panel->ControlCount(); ++i) {
      auto *b = dynamic_cast<TButton *>(panel->Controls(i));
      if (!b || b->Caption() != caption) continue;
      const std::string text = caption;
      // With the setting at 0 and "持仓" not pressed none of the four is shown, and the row goes on
      // at 54.
      const bool shown = (text == "快捷转让" || holdings) && (text == "止损止盈" || quick);
      b->SetVisible(shown);
      placed.push_back(b);
      if (!shown) continue;
      b->SetBounds(x, 1, 64, 22);
      x += 66;
    }
  }
  // With the four shown and no other buttons, x runs 54, 120, 186, 252 to 318, so the radio
  // buttons stand at 322 and 384.
  x = PlaceRow(panel, x, placed) + 4;
  for (TRadioButton *r : {p_.RadioByVariety, p_.RadioByOrder}) {
    if (!r) continue;
    r->SetBounds(x, 3, 60, 18);
    x += 62;
  }
  // The investor's name from half the width (never over the row before it).
  const int name = std::max(W / 2 + 20, x + 4);
  // With x at 446 after the radio buttons, W = 1000 puts the labels at 520 and 644, and W = 600 at
  // 450 and 574.
  if (p_.Label14) p_.Label14->SetBounds(name, 5, 120, 14);
  if (p_.Label28) p_.Label28->SetBounds(std::max(W / 2 + 60, name + 124), 5, 120, 14);
}
