// The pane menu: every item posts its message to the page, with the pane
// as long parameter.
#include "foundation/ConfigureMgr.h"
#include "controls/MenuItems.h"
#include "views/TMultiViewChild.h"
#include "views/ViewMessages.h"

// Only the exact value 1 turns web pages on; a missing key reads as 0.
bool WebPagesEnabled() { return ConfigureMgr::Instance()->ReadInt(0, "Option", "EnableCreateWebPage", 0) == 1; }

void TMultiViewChild::BuildMenu() {
  MVCPM1 = new TPopupMenu(this);
  MVCPM1->Name = "MVCPM1";
  MVCPM1->OnPopup = [this](TObject *sender) { MVCPM1Popup(sender); };
  // Gives an item a click handler that posts its message rather than sending it, so the handler
  // has returned before the page acts on the pane, for example to close it. Without a page window
  // the click does nothing.
  auto posts = [this](TMenuItem *item, UINT message) {
    // The message is captured by value, since the handler runs after BuildMenu has returned.
    item->OnClick = [this, message](TObject *) {
      if (HWND page = PageWindow()) PostMessageA(page, message, 0, reinterpret_cast<LPARAM>(this));
    };
  };
  TMenuItem *root = MVCPM1->Items();
  TMenuItem *shift = AddNamedMenuItem(this, root, "NMVCShift", "变换画面(&P)");
  posts(AddNamedMenuItem(this, shift, "NMVCReport", "报价画面(&P)"), kPaneMsgShowQuoteList);
  posts(AddNamedMenuItem(this, shift, "N1TStlReport", "期权报价(&O)"), kPaneMsgShowOptionBoard);
  posts(AddNamedMenuItem(this, shift, "NMVCTick", "闪电图(&T)"), kPaneMsgShowTickChart);
  posts(AddNamedMenuItem(this, shift, "NMVCMin", "分时图(&M)"), kPaneMsgShowIntraday);
  posts(AddNamedMenuItem(this, shift, "NMVCDay", "K线图(&K)"), kPaneMsgShowKLine);
  posts(AddNamedMenuItem(this, shift, "NMVCBG", "背景资料(&B)"), kPaneMsgShowCompanyInfo);
  posts(AddNamedMenuItem(this, shift, "NMVCNEWS", "新闻画面(&N)"), kPaneMsgShowNews);
  webItem_ = AddNamedMenuItem(this, shift, "NMVCWeb", "Web页面(&W)");
  posts(webItem_, kPaneMsgShowWebPage);
  // Stays hidden until MVCPM1Popup has read the setting.
  webItem_->Visible = webItem_->Enabled = false;

  zoomItem_ = AddNamedMenuItem(this, root, "NMVCZoom", "放大          F7");
  zoomItem_->Visible = false;  // F7 reaches it through the main window
  // Not set through posts, because the message depends on Zoomed at the time of the click, not
  // when the menu is built.
  zoomItem_->OnClick = [this](TObject *) {
    if (HWND page = PageWindow())
      PostMessageA(page, Zoomed ? kPaneMsgRestore : kPaneMsgZoom, 0, reinterpret_cast<LPARAM>(this));
  };
  TMenuItem *split = AddNamedMenuItem(this, root, "NMVCSplit", "切分窗口(&D)");
  posts(AddNamedMenuItem(this, split, "NHMVCSplit", "横切(&H)"), kPaneMsgSplitHorizontal);
  posts(AddNamedMenuItem(this, split, "NVMVCSplit", "竖切(&V)"), kPaneMsgSplitVertical);
  posts(AddNamedMenuItem(this, root, "NMVCClose", "关闭窗口      Ctrl+F4"), kPaneMsgClose);
}

// Runs as the menu is about to open, so the zoom caption and the web item follow the current
// state. BuildMenu must have set both item pointers before.
void TMultiViewChild::MVCPM1Popup(TObject *) {
  zoomItem_->Caption = Zoomed ? "还原" : "放大";
  const bool web = WebPagesEnabled();
  webItem_->Visible = webItem_->Enabled = web;
}
