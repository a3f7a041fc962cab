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
#include "views/ViewAttr.h"

class TSmartKB;
namespace vexon::controls {
class EToolTip;
}

// The trading area's controls by the names the trading panel gives them,
// and the panel's handlers the keys run. The trading panel fills it and
// binds it with SetTradingArea; a control it lacks stays null, and a row
// naming a null control never matches.
class TradingArea {
 public:
  virtual ~TradingArea() = default;

  // The area, the login panel (its Tag is the trading page), the two
  // order panels, the fast panel and the quick-deal bar.
  TWinControl *Panel7 = nullptr, *Panel11 = nullptr, *Panel12 = nullptr, *Panel1012 = nullptr,
              *PanelF22 = nullptr, *PanelF24 = nullptr, *PanelQuickDeal = nullptr, *OwnerDrawPanel1 = nullptr;
  TTreeView *XPTreeView1 = nullptr;
  // Keyboard order entry (Panel12): contract, volume, price, auxiliary
  // edit, price kind and the button group.
  TWinControl *ComboBox1 = nullptr, *XPEdit1 = nullptr, *XPEdit2 = nullptr, *XPEdit6 = nullptr,
              *ComboBox5 = nullptr;
  TUpDown *UpDown1 = nullptr;
  TWinControl *XPButton33 = nullptr, *XPButton34 = nullptr, *XPButton37 = nullptr, *XPButton32 = nullptr,
              *XPButton2 = nullptr, *XPButton35 = nullptr, *XPButton38 = nullptr, *XPButton39 = nullptr,
              *XPButton58 = nullptr;
  // The standard order panel (Panel1012).
  TWinControl *ComboBox1001 = nullptr, *ComboBox1002 = nullptr, *XPEdit1001 = nullptr, *ComboBox1005 = nullptr,
              *XPEdit1002 = nullptr, *XPButton1032 = nullptr, *XPButton1033 = nullptr;
  TUpDown *UpDown1001 = nullptr;
  // The fast panel (PanelF22).
  TWinControl *XPComboBoxF1 = nullptr, *XPComboBoxF9 = nullptr, *XPComboBoxF10 = nullptr,
              *XPPriceEditF7 = nullptr, *XPEditF19 = nullptr, *XPButtonF53 = nullptr, *XPButtonF54 = nullptr,
              *XPButtonF55 = nullptr;
  TUpDown *XPUpDownF13 = nullptr;
  // "屏蔽行情快捷键".
  TCheckBox *XPCheckBoxF4 = nullptr;
  // The login fields (Panel11).
  TWinControl *XPComboBox1 = nullptr, *XPEdit5 = nullptr, *XPEditSK1 = nullptr;
  // The quick-deal bar.
  TWinControl *XPComboBox8 = nullptr, *XPEdit12 = nullptr, *XPPriceEdit2 = nullptr, *XPButton42 = nullptr,
              *XPButton45 = nullptr, *XPButton47 = nullptr, *XPButton43 = nullptr, *XPButton44 = nullptr,
              *XPButton46 = nullptr;
  TUpDown *XPUpDown1 = nullptr;
  // The hedge-flag boxes of the keyboard (ComboBoxHedge) and the standard
  // order panel (ComboBoxHedge2), and the standard panel's third choice.
  TComboBox *ComboBoxHedge = nullptr, *ComboBoxHedge2 = nullptr, *ComboBoxHedge3 = nullptr;
  // The help and contact page (Panel25): company, copyright and telephone
  // lines, the web-site link and the help link after its fixed text.
  TWinControl *Panel25 = nullptr;
  TLabel *LabelCompany = nullptr, *LabelCopyright = nullptr, *LabelTelephone = nullptr, *LabelWebSite = nullptr,
         *LabelHelpUrl = nullptr;

  // 0 standard, 1 keyboard order entry, 2 fast panel, 3 arbitrage.
  virtual int OrderEntryMode() = 0;
  // "FloatUIAutoHide" of the investor's settings.
  virtual bool FloatUIAutoHide() = 0;
  // The area is docked at the bottom (not floating).
  virtual bool DockedAtBottom() = 0;

  virtual void OnOrderCancelAllClick() = 0;
  virtual void ComboBox5Change() = 0;
  virtual void ComboBox1005Change() = 0;
  virtual void ApplyOffsetSelection() = 0;
  // The order buttons' handler; the sender is the button pressed.
  virtual void XPButton32Click(TObject *sender) = 0;
  virtual void XPButton39Click() = 0;
  // A condition order; the sender is "条件单".
  virtual void XPButton128Click(TObject *sender) = 0;
  // Trading login.
  virtual void XPButton5Click() = 0;
  // One price step of XPEdit2, XPEdit1002 and XPPriceEditF7; delta +1 or -1.
  virtual void XPUpDown3ChangingEx(TUpDownDirection direction, int delta) = 0;
  virtual void XPUpDown1003ChangingEx(TUpDownDirection direction, int delta) = 0;
  virtual void XPUpDownF12ChangingEx(TUpDownDirection direction, int delta) = 0;
  virtual void XPTreeView1Changing(TTreeView *tree, TTreeNode *node, bool &allow) = 0;
  virtual void XPTreeView1Change(TTreeView *tree, TTreeNode *node) = 0;
  virtual void OnTradeHideClick() = 0;
};

TradingArea *GetTradingArea();
void SetTradingArea(TradingArea *area);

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
