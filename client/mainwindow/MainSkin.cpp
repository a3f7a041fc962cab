// Loading a skin into the main window and arranging its two bars for the
// skin layout number.
#include "mainwindow/MainSkin.h"

#include "controls/MenuBar.h"
#include "controls/Skin.h"
#include "mainwindow/MainPage.h"
#include "mainwindow/TMFrame.h"
#include "platform/gdi/ImageFile.h"
#include "platform/vcl/ToolBar.h"
#include "platform/win/WinLibrary.h"
#include "views/TMultiViewMain.h"

using vexon::controls::SkinColor;
using vexon::controls::SkinInt;

MainSkin::~MainSkin() {
  if (ToolBarImages) DeleteObject(ToolBarImages);
  DeleteStatusBackground();
}

// Clearing the handle makes a repeated call harmless and keeps the destructor from deleting the
// bitmap twice.
void MainSkin::DeleteStatusBackground() {
  if (StatusBackground) DeleteObject(StatusBackground);
  StatusBackground = nullptr;
}

namespace {

// The cast truncates toward zero in both directions: 200 to 100 at t = 0.5 gives 150, and 10 to 13
// at 0.5 gives 10 - (-1) = 11. At t = 1 the result is exactly the target value.
int Channel(int from, int to, double t) { return from - static_cast<int>((from - to) * t); }

}  // namespace

COLORREF RampColor(COLORREF from, COLORREF to, double t) {
  return RGB(Channel(GetRValue(from), GetRValue(to), t), Channel(GetGValue(from), GetGValue(to), t),
             Channel(GetBValue(from), GetBValue(to), t));
}

// With top 0 and bottom 5 the span is 4, so row 2 gets t = 0.5 and row 4 gets t = 1, the exact
// bottom colour. An empty rectangle draws nothing.
void FillColorRamp(HDC dc, const RECT &rect, COLORREF top, COLORREF bottom) {
  const int span = rect.bottom - rect.top - 1;
  for (int y = rect.top; y < rect.bottom; ++y) {
    // A single row would divide by zero: it takes the top colour.
    const double t = span > 0 ? static_cast<double>(y - rect.top) / span : 0.0;
    HPEN pen = CreatePen(PS_SOLID, 1, RampColor(top, bottom, t));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, rect.left, y, nullptr);
    LineTo(dc, rect.right, y);
    // The old pen goes back first, because a pen must not be deleted while it is selected into a
    // device context.
    SelectObject(dc, old);
    DeleteObject(pen);
  }
}

TransparentBltProc TransparentBltFunction() {
  // The lookup runs on the first call only, and its result is kept even when it is null, so a
  // failed lookup is not repeated.
  static const TransparentBltProc proc = [] {
    // A module that is already loaded is reused. One loaded here is never released, which keeps
    // the returned function pointer valid for the life of the process.
    HMODULE library = GetModuleHandleA("Msimg32.dll");
    if (!library) library = LoadLibraryA("Msimg32.dll");
    return library ? reinterpret_cast<TransparentBltProc>(GetProcAddress(library, "TransparentBlt")) : nullptr;
  }();
  return proc;
}

// May be called again for another skin: the old image strip and status background are deleted
// before they are replaced. A colour missing from the skin takes the default given beside its
// name. A panel size of 0 keeps the current size, whereas the button and image sizes fall back to
// fixed values, so nothing of the previous skin's button sizes remains.
void TMFrame::LoadSkin() {
  // 1-3: the menu bar's pictures, colours and fonts; the tool buttons'
  // images; the menu bar's host takes the left picture's height.
  const int barHeight = vexon::controls::LoadMenuSkin(*MenuBar);
  if (Skin.ToolBarImages) DeleteObject(Skin.ToolBarImages);
  Skin.ToolBarImages = platform::LoadBmpFile(vexon::controls::SkinFilePath("toolbar.bmp"));
  if (barHeight > 0) Panel9->SetHeight(barHeight);
  // 4: the process-wide colours, the page window's pane borders.
  vexon::controls::LoadSharedSkinColors();
  // PageWindow is held as the general page interface, so the cast finds the concrete page. It
  // gives null for no page or another kind of page, and the border colours are then left out.
  if (auto *page = dynamic_cast<MainPage *>(PageWindow); page && page->Window()) {
    TMultiViewMain *window = page->Window();
    window->ActiveBorderColor = SkinColor("ActiveSubWndBorder", 0);
    window->BorderColor = SkinColor("SubWndBorder", 0);
    window->InnerBorderColor = SkinColor("SubWndBorderInner", 0);
  }
  // 5: the main window's own colours.
  Skin.ToolBarTop = SkinColor("ToolBarTop", 0xFFFFFF);
  Skin.ToolBarBottom = SkinColor("ToolBarBottom", 0xFFFFFF);
  Skin.ToolBarMask = SkinColor("ToolBarMask", 0xFFFFFF);
  Skin.PageBarTop = SkinColor("PageBarTop", 0xFFFFFF);
  Skin.PageBarBottom = SkinColor("PageBarBottom", 0xFFFFFF);
  Skin.PageBarSelectedTop = SkinColor("PageBarSelectedTop", 0xFFFFFF);
  Skin.PageBarSelectedBottom = SkinColor("PageBarSelectedBottom", 0xFFFFFF);
  Skin.PageBarNormalTop = SkinColor("PageBarNormalTop", 0xFFFFFF);
  Skin.PageBarNormalBottom = SkinColor("PageBarNormalBottom", 0xFFFFFF);
  Skin.PageBarText = SkinColor("PageBarText", 0);
  Skin.PageBarHotText = SkinColor("PageBarHotText", 0);
  Skin.StatusCol = SkinColor("StatusCol", 0);
  Skin.StatusText = SkinColor("StatusText", 0);
  Skin.StatusTextRed = SkinColor("StatusTextRed", 0);
  Skin.StatusTextGreen = SkinColor("StatusTextGreen", 0);
  Skin.StatusTextYellow = SkinColor("StatusTextYellow", 0);
  Skin.Splitter = SkinColor("Splitter", 0xFFFFFF);
  Skin.HotBackground = SkinColor("HotBackground", 0xC6FDD7);
  Skin.CtrlBorder = SkinColor("CtrlBorder", 0);
  FrameBorderColors[0] = SkinColor("WindowBorderOuter", 0);
  FrameBorderColors[1] = SkinColor("WindowBorderMiddle", 0xFFFFFF);
  FrameBorderColors[2] = SkinColor("WindowBorderInner", 0xFFFFFF);
  // 6: the frame takes the new border colours.
  if (Visible())
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // 7
  QuoteRowSplitter->SetColor(static_cast<TColor>(Skin.Splitter));
  LowerSplitter->SetColor(static_cast<TColor>(Skin.Splitter));
  // 8: the sizes, in the order of the table.
  if (const int w = SkinInt("ToolBarWidth", 0)) {
    // The two panels are kept equally wide; ApplyBarLayout copies the same width when the tool bar
    // stands on the left.
    ToolPanel->SetWidth(w);
    PageLeftPanel->SetWidth(w);
  }
  if (const int h = SkinInt("ToolBarHeight", 0)) ToolPanel->SetHeight(h);
  ToolBar1->SetButtonWidth(SkinInt("ToolBarButtonWidth", 28));
  ToolBar1->SetButtonHeight(SkinInt("ToolBarButtonHeight", 22));
  Skin.ImageWidth = SkinInt("ToolBarImageWidth", 16);
  Skin.ImageHeight = SkinInt("ToolBarImageHeight", 16);
  if (const int w = SkinInt("PageBarWidth", 0)) {
    PagePanel->SetWidth(w);
    PageBar->SetButtonWidth(w);
  }
  if (const int h = SkinInt("PageBarHeight", 0)) {
    PagePanel->SetHeight(h);
    PageBar->SetButtonHeight(h);
  }
  // 9: the status background is made again for the new skin.
  const int statusHeight = SkinInt("StatusBarHeight", 0);
  Skin.DeleteStatusBackground();
  // A changed height goes through SetHeight. With no height in the skin, or one equal to the
  // present height, there is no size change to react to, so the resize handler is called directly;
  // otherwise the background just deleted would not be rebuilt for the new colours.
  if (statusHeight != 0 && statusHeight != StatusPanel->Height())
    StatusPanel->SetHeight(statusHeight);
  else
    StatusBarResize(StatusPanel);
  // 10
  for (TControl *control : {static_cast<TControl *>(IndexPanel), static_cast<TControl *>(TickerPanel),
                            static_cast<TControl *>(LampPanel), static_cast<TControl *>(ClockPanel),
                            static_cast<TControl *>(ToolBar1)})
    control->Invalidate();
  if (auto *page = dynamic_cast<MainPage *>(PageWindow); page && page->Window()) page->Window()->Invalidate();
  MenuBar->ResetHover();
  // The handle is tested because InvalidateRect with a null window repaints every window on the
  // screen.
  if (MenuBar->GetHandle()) InvalidateRect(MenuBar->GetHandle(), nullptr, TRUE);
  // The page bar paints with the skin's page-bar colours.
  PageColors.top = Skin.PageBarTop;
  // PageColors is a separate copy, so it must be filled after the Skin fields above and before the
  // page bar is invalidated, or the bar would paint with the previous skin's colours.
  PageColors.bottom = Skin.PageBarBottom;
  PageColors.selectedTop = Skin.PageBarSelectedTop;
  PageColors.selectedBottom = Skin.PageBarSelectedBottom;
  PageColors.normalTop = Skin.PageBarNormalTop;
  PageColors.normalBottom = Skin.PageBarNormalBottom;
  PageColors.text = Skin.PageBarText;
  PageColors.hotText = Skin.PageBarHotText;
  PageColors.border = Skin.CtrlBorder;
  if (PageBar) PageBar->Invalidate();
}

// Layout 0 stands the tool bar on the left with the page bar running horizontally; layout 1 lays
// the tool bar across the top and runs the page bar down the left. Another number leaves buttons
// and panels as they are, and only the closing steps run. The layout number must be set before the
// call, and the buttons in rows must exist, as they are used without a null test.
void TMFrame::ApplyBarLayout() {
  TToolButton *const rows[] = {ToolButton1,  ToolButton2,  ToolButton3,  ToolButton4,  ToolButton5,
                               ToolButton14, ToolButton9,  ToolButton6,  ToolButton7,  ToolButton15,
                               ToolButton23, LineBtn,      ToolButton19, ToolButton18, ToolButton17};
  const int layout = vexon::controls::g_nSkinLayout;
  // The view-dependent buttons after them follow the same rule.
  auto wrapViewButtons = [this](bool wrap) {
    for (TToolButton *b : {ToolButton16, CycleReport, CycleTrend, CycleTick})
      if (b) b->SetWrap(wrap);
    for (TToolButton *b : CycleButtons)
      if (b) b->SetWrap(wrap);
  };
  if (layout == 0) {
    // A wrapping button ends its row, so wrapping all of them gives a single column.
    for (TToolButton *b : rows) b->SetWrap(true);
    wrapViewButtons(true);
    ToolButton2->SetVisible(true);
    ToolButton3->SetVisible(true);
    // The old alignment has to be read before it is changed. The default width is set only when
    // the bar really moves from another side, so a width taken from the skin survives a repeated
    // call in the same layout.
    const bool wasTop = ToolPanel->Align() != alLeft;
    ToolPanel->SetAlign(alLeft);
    if (wasTop) ToolPanel->SetWidth(kToolPanelWidth);
    ToolPanel->SetLeft(0);
    PagePanel->SetAlign(alTop);
    PagePanel->SetHeight(26);
    // Controls with the same alignment are ordered by position, so the large value puts this panel
    // below top-aligned ones with smaller tops.
    PagePanel->SetTop(1500);
    ArrangePageBar(false, 80, 26);
    PageLeftPanel->SetWidth(ToolPanel->Width());
    PageLeftPanel->SetAlign(alLeft);
    PageBar->SetAlign(alClient);
  } else if (layout == 1) {
    for (TToolButton *b : rows) b->SetWrap(false);
    wrapViewButtons(false);
    ToolButton2->SetVisible(false);
    ToolButton3->SetVisible(false);
    // Aligned left it was stretched to the window's height: back to the
    // bar's own height (the skin's ToolBarHeight, when set, follows).
    const bool wasLeft = ToolPanel->Align() != alTop;
    ToolPanel->SetAlign(alTop);
    if (wasLeft) ToolPanel->SetHeight(kToolPanelHeight);
    ToolPanel->SetTop(1000);
    // Without alignment this panel is placed by hand. PagePanel must have its width by then: at
    // 26, PageLeftPanel starts at x = 26.
    PageLeftPanel->SetAlign(alNone);
    PagePanel->SetAlign(alLeft);
    PagePanel->SetWidth(26);
    PageLeftPanel->SetLeft(PagePanel->Width());
    ArrangePageBar(true, 26, 82);
    PageBar->SetAlign(alClient);
  }
  if (MenuBar && MenuBar->GetHandle()) MenuBar->LayoutItems();
  // Stays false without a page, without an active pane, or when the pane's kind is not one of the
  // four listed.
  bool show = false;
  if (PageWindow) {
    if (FrameView *view = PageWindow->ActivePane()) {
      const int kind = view->Kind();
      show = kind == 0x1001 || kind == 0x1002 || kind == 0x2001 || kind == 0x2006;
    }
  }
  // Comes last so that the period buttons are updated after the wrapping and alignment above have
  // changed.
  UpdatePeriodButtons(show, 2);
}
