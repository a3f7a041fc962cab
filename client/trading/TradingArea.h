// The trading area's seams: the controls and handlers the main window's
// key hook reaches (TradingArea) and what its timer asks of the trading
// panel (TradingPanelLink). The trading panel implements both and binds
// them at its set-up; until then there is none. GUI thread only.
#pragma once

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ComCtrlsBasic.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/vcl.h"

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

// What the main window's timer needs of the trading panel and its order
// panel: the idle lock and the focus keeper do nothing without it.
class TradingPanelLink {
 public:
  virtual ~TradingPanelLink() = default;
  // The login and trading page number: 12 and above once logged in.
  virtual int LoginState() = 0;
  virtual bool Locked() = 0;
  virtual void Lock() = 0;
  virtual bool Folded() = 0;
  // The order panel: its entry mode (1 keyboard order entry), its window
  // and whether the order area shows.
  virtual int OrderEntryMode() = 0;
  virtual HWND OrderPanel() = 0;
  virtual bool OrderAreaVisible() = 0;
  // The investor's trading preferences: "AutoLockSystem" (minutes) and
  // "FocusInputOrder" (seconds) of section "Script", "ExpressOrder" of
  // section "Config".
  virtual int AutoLockMinutes() = 0;
  virtual int FocusInputSeconds() = 0;
  virtual bool ExpressOrder() = 0;
};

TradingPanelLink *GetTradingPanelLink();
void SetTradingPanelLink(TradingPanelLink *link);
