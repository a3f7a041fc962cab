// The trading area's log-out in its ten steps, the floating rectangle, and
// the connection banner on the splitter above the docked area.
#include <cstdio>

#include "foundation/ConfigureMgr.h"
#include "foundation/WipeText.h"
#include "platform/win/windows.h"
#include "tradelists/TradingAreaCommands.h"
#include "trading/ContractTable.h"
#include "trading/TradeLists.h"
#include "trading/TraderApi.h"

namespace {

constexpr UINT kTradeDataChanged = 2565;

}  // namespace

RECT FloatingRect(const std::string &floatPos, int mainWidth, int mainHeight, int splitterMin) {
  int left = 0, top = 0, width = 0, height = 0;
  if (std::sscanf(floatPos.c_str(), "%i,%i,%i,%i", &left, &top, &width, &height) != 4) left = top = width = height = 0;
  // Far outside any screen counts as unusable too (and keeps the sums below
  // from overflowing).
  auto wild = [](int v) { return v < -100000 || v > 100000; };
  if (wild(left) || wild(top) || wild(width) || wild(height) || width <= 160 || height <= 160 ||
      left + width < 30 || top + height < 100 || left + 30 >= mainWidth || top + 30 >= mainHeight - 20) {
    width = 800;
    height = splitterMin + 51;
    left = (mainWidth - width) / 2;
    top = (mainHeight - height) / 2;
  }
  return RECT{left, top, left + width, top + height};
}

const char *ConnectionBannerText(intptr_t tag) {
  if (tag >= 0) return "";
  if (tag == -1) return "交易服务器已断开。正在自动重连，请等待...";
  if (tag == -2) return "您已被交易服务器断开。";
  return "重新登录时出现错误。";
}

void PaintConnectionBanner(TCanvas &canvas, intptr_t tag, int width, int height) {
  if (tag >= 0) return;
  canvas.Font()->SetName("宋体");
  canvas.Font()->SetHeight(15);
  canvas.Font()->SetStyle(0);
  canvas.Font()->SetColor(clRed);
  canvas.Brush()->SetStyle(bsClear);
  const std::string text = ConnectionBannerText(tag);
  // One line, vertically centred, clipped to x 2 .. width - 2.
  canvas.TextRect(RECT{2, 0, width - 2, height}, 2, (height - canvas.TextHeight(text)) / 2, text);
}

void TradingAreaCommands::OnTradeCloseClick(bool button) {
  // The set-up of step 9 logs out once more by itself: nothing to do again.
  if (closing_) return;
  struct Closing {
    bool &flag;
    explicit Closing(bool &f) : flag(f) { flag = true; }
    ~Closing() { flag = false; }
  } closing(closing_);
  // 1. Asked unless the login sequence runs or the terminal logs in again.
  const int step = p_.LoginStep();
  if (step > 10 && !p_.AutoReloginActive) {
    if (MessageBoxA(nullptr, "关闭交易系统？  ", "确认", MB_ICONQUESTION | MB_YESNO) != IDYES) {
      p_.ClickTradeArea();
      return;
    }
  }
  // 2.
  if (Link.setTitle) Link.setTitle(ConfigureMgr::Instance()->ReadString(7, "AppTitle", "Title", "Orvik"));
  // 3.
  if (Link.autoOrdersOff) Link.autoOrdersOff();
  p_.AutoReloginActive = 0;
  p_.TradingReady = 0;
  ConditionOrders.Clear();
  // 4. The events still queued hold blocks of the plug-in's pool: they go
  // unread before the pool goes.
  p_.DropQueuedTradeEvents();
  if (TraderApi.TradeFinalize) TraderApi.TradeFinalize();
  WipeString(p_.SessionPassword);
  // 5. The contract table, the contract boxes and the lists.
  InstallContractTable(nullptr, 0);
  for (TWinControl *box : {p_.ComboBox1, p_.ComboBox1001, p_.XPComboBoxF1, p_.XPComboBox8})
    if (auto *combo = dynamic_cast<TComboBox *>(box)) combo->Items()->Clear();
  OrderList.Clear();
  TradeList.Clear();
  if (Link.releasePositionStops) Link.releasePositionStops();
  PositionList.Clear();
  for (TListView *view : {p_.XPListView1, p_.XPListView2, p_.XPListView3})
    if (view) view->Items()->Clear();
  p_.XPButton4->Tag = 0;
  // 6.
  if (Link.closeTradeLog) Link.closeTradeLog();
  // 7.
  if (p_.PanelQuickDeal) p_.PanelQuickDeal->SetVisible(false);
  if (!p_.DockedAtBottom() && Link.dockArea) Link.dockArea();
  // 8.
  p_.SetLoginStep(0);
  p_.Panel7Resize();
  // 9.
  if (button) {
    if (Link.hideArea) Link.hideArea();
    if (Link.setupAgain) Link.setupAgain();
  }
  // 10.
  if (Link.mainWindow) PostMessageA(Link.mainWindow(), kTradeDataChanged, 0, 0);
}
