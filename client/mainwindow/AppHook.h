// The application's message hook and hint hook: every message the loops
// take from the queue passes here first. Keys go, in a fixed order, to the
// trading area (its focus tables), to a hot key, to the keyboard search or
// to the focused control; wheel turns become keys for the active view; a
// click elsewhere hides the floating trading area. The hook keeps no state
// of its own beyond the hint's tool tip: it reads the main window through
// AppHookHost and the trading area through TradingArea. GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "marketdata/StockKeys.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ComCtrlsBasic.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/vcl.h"
#include "quotelists/SelStockPicker.h"
#include "trading/TradingArea.h"
#include "views/ViewAttr.h"

class TSmartKB;
namespace vexon::controls {
class EToolTip;
}


// What the hook knows of the active view.
struct HookView {
  int kind = 0;
  HWND window = nullptr;
  // Charts: bit 1 the information panel's tick list expanded, bit 2 one of
  // its data pages shown.
  int32_t chartFlags = 0;
  // The view's UI flags; a quote list pages by the wheel with 0x80 or 0x100.
  uint32_t uiFlags = 0;
  // A quote list's grid, where its wheel keys go.
  HWND grid = nullptr;
  // Passed back to the host and as message 2551's view.
  void *id = nullptr;
};

// What the hook asks of the main window; the main window forwards to its
// own operations, tests record.
class AppHookHost {
 public:
  virtual ~AppHookHost() = default;
  virtual HWND MainWindow() = 0;
  virtual void ExecCommand(int code) = 0;
  virtual bool TradePanelLocked() = 0;
  virtual TSmartKB *SearchWindow() = 0;
  // False when the page has no active view.
  virtual bool ActiveView(HookView &view) = 0;
  // The windows of the page's panes.
  virtual int PaneCount() = 0;
  virtual HWND PaneWindow(int index) = 0;
  // A wheel step on a quote list: the subscription stamp and the list's
  // scrolling mark.
  virtual void WheelScrolled(const HookView &list, uint32_t stamp) = 0;
  // "全屏显示      Ctrl+P" and its handler.
  virtual bool FullScreenChecked() = 0;
  virtual void LeaveFullScreen() = 0;
  // "走势图优先(&M)".
  virtual bool TrendFirst() = 0;
  // The keyboard search's choices.
  virtual void ShowInActiveView(const HookView &view, const STKPTR &instrument, int blockId) = 0;
  virtual void ShowChart(const VIEW_ATTR_15 &attr) = 0;
  virtual void OpenPage(int pageIndex) = 0;
  virtual void SetIndicator(const char *name) = 0;
};

class AppHook {
 public:
  explicit AppHook(AppHookHost &host) : host_(host) {}
  ~AppHook();
  AppHook(const AppHook &) = delete;
  AppHook &operator=(const AppHook &) = delete;

  // The application's message hook: may change the key (0 swallows it)
  // and may set handled.
  void Message(MSG &msg, bool &handled);
  // The application's hint hook.
  void Hint(const std::string &hint);
  vexon::controls::EToolTip *ToolTip() const { return tip_; }

 private:
  void SystemKey(MSG &msg, bool &handled);
  void KeyDown(MSG &msg, bool &handled);
  void Character(MSG &msg, bool &handled);
  bool FollowIntoOpenSearch(MSG &msg, bool &handled);
  void SystemCommand(MSG &msg, bool &handled);
  void ButtonDown(MSG &msg);
  void MouseMove(MSG &msg);
  void Wheel(MSG &msg, bool &handled);
  void DeliverChoice(TSmartKB &search);

  AppHookHost &host_;
  vexon::controls::EToolTip *tip_ = nullptr;
  HWND tipParent_ = nullptr;
};

// The hint's text as shown: at most 63 characters.
constexpr size_t kHintMaxChars = 63;
