// The character branch of the application's message hook: a character
// typed outside an edit and the trading area opens the keyboard search
// with it, and the choice made there goes where the active view wants it.
#include <cstdint>

#include "mainwindow/AppHook.h"
#include "mainwindow/AppHookFocus.h"
#include "views/FrameMessages.h"
#include "mainwindow/TMFrame.h"
#include "marketdata/BlockTables.h"
#include "platform/win/WinCtlStd.h"
#include "platform/win/windows.h"
#include "views/DefaultViewAttr.h"
#include "views/TSmartKB.h"

namespace {

constexpr int kIntraday = 0x1001;
constexpr int kKLine = 0x1002;
constexpr int kCompanyInfo = 0x2004;
constexpr int kExchangeInfo = 0x2005;

bool IsEdit(HWND window) { return window && SendMessageA(window, EM_GETLINECOUNT, 0, 0) >= 1; }

// Where an accepted choice goes.
class ChoiceTarget : public SearchChoiceTarget {
 public:
  ChoiceTarget(AppHookHost &host, TSmartKB &search) : host_(host), search_(search) {}

  void RunCommand(int commandId) override { host_.ExecCommand(commandId); }
  void OpenPage(int pageIndex) override { host_.OpenPage(pageIndex); }
  void ShowIndicator(const char *name) override {
    HookView view;
    if (host_.ActiveView(view) && view.kind == kKLine) host_.SetIndicator(name);
  }
  void ShowInstrument(const STKPTR &instrument, int16_t activeViewKind) override {
    if (SelStockPicker *picker = OpenSelStockDlg) {
      picker->SetCurrentChoice(instrument);
      picker->Button1Click(nullptr);
      return;
    }
    const int kind = activeViewKind;
    if (kind == kIntraday || kind == kKLine || kind == kCompanyInfo || kind == kExchangeInfo) {
      HookView view;
      if (!host_.ActiveView(view)) return;
      host_.ShowInActiveView(view, instrument, FindBlockOfStock(instrument));
      // Linked charts follow the active one.
      if (kind == kIntraday || kind == kKLine)
        SendMessageA(host_.MainWindow(), WM_LINKED_SWITCH, 0, reinterpret_cast<LPARAM>(view.id));
      return;
    }
    VIEW_ATTR_15 &attr = search_.viewAttr;
    const int16_t chart = static_cast<int16_t>(host_.TrendFirst() ? kIntraday : kKLine);
    if (!SetDefaultViewAttr(chart, attr)) return;
    attr.kind = chart;
    attr.stock.market = instrument.market;
    attr.stock.cls = instrument.cls;
    attr.stock.index = instrument.index;
    attr.currentBlock = FindBlockOfStock(instrument);
    host_.ShowChart(attr);
  }

 private:
  AppHookHost &host_;
  TSmartKB &search_;
};

}  // namespace

void AppHook::Character(MSG &msg, bool &handled) {
  if (FollowIntoOpenSearch(msg, handled)) return;
  if (HotKeysSuspended) return;
  HWND focus = GetFocus();
  TradingArea *area = GetTradingArea();
  if (IsEdit(focus) || (area && apphook::Inside(area->Panel7, focus))) return;
  const unsigned ch = static_cast<unsigned>(msg.wParam);
  if (ch >= 1 && ch <= 26 && GetKeyState(VK_CONTROL) < 0) return;
  if (ch == VK_RETURN || ch == VK_ESCAPE) {
    handled = true;
    return;
  }
  TSmartKB *search = host_.SearchWindow();
  if (ch == ' ' || !search) return;
  if (search->HandleAllocated() && IsWindowVisible(search->Handle())) return;

  RECT main{};
  GetWindowRect(host_.MainWindow(), &main);
  HookView view;
  const int16_t kind = host_.ActiveView(view) ? static_cast<int16_t>(view.kind) : 0;
  const bool chosen = OpenKeyboardSearch(search, main, static_cast<char>(ch), kind);
  handled = true;
  if (chosen) DeliverChoice(*search);
}

// A code typed fast: its first character opened the search, the rest were
// already queued for the view then and belong after it in the search's edit.
bool AppHook::FollowIntoOpenSearch(MSG &msg, bool &handled) {
  TSmartKB *search = host_.SearchWindow();
  if (!search || !search->HandleAllocated() || !IsWindowVisible(search->Handle())) return false;
  const HWND window = search->Handle();
  if (msg.hwnd == window || IsChild(window, msg.hwnd)) return false;
  const unsigned ch = static_cast<unsigned>(msg.wParam);
  if (ch < ' ' || ch == 0x7F) return false;
  PostMessageA(search->Edit1->Handle(), WM_CHAR, msg.wParam, msg.lParam);
  handled = true;
  return true;
}

void AppHook::DeliverChoice(TSmartKB &search) {
  ChoiceTarget target(host_, search);
  DeliverSearchChoice(search, target);
}
