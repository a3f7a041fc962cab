// "交易参数设置": the modal dialog over the trading preferences (`Prefs`), the
// order-entry mode, the trading area's two list panes, the per-contract
// defaults and automatic stops, the order shortcuts and the option
// shortcuts. Eight tabs show pages 0 to 7; the settings of pages 0 to 2 are
// stored at OK, the panes, the per-contract values (pages 3 to 6) and the
// order shortcuts (page 7) the moment they are changed, and stay so after a
// cancel. GUI thread only.
#pragma once

#include <initializer_list>
#include <string>

#include "controls/TXPComboBox.h"
#include "controls/TXPEdit.h"
#include "controls/TXPListBox.h"
#include "controls/TXPTabControl.h"
#include "controls/TXPUpDown.h"
#include "controls/XPButton.h"
#include "controls/XPCheckBox.h"
#include "controls/XPRadioButton.h"
#include "platform/vcl/ComCtrlsBasic.h"
#include "platform/vcl/vcl.h"

class TOptionDlg : public TForm {
 public:
  using TXPCheckBox = vexon::controls::TXPCheckBox;
  using TXPEdit = vexon::controls::TXPEdit;
  using TXPUpDown = vexon::controls::TXPUpDown;
  using TXPComboBox = vexon::controls::TXPComboBox;
  using TXPButton = vexon::controls::TXPButton;
  using TXPRadioButton = vexon::controls::TXPRadioButton;
  using TXPListBox = vexon::controls::TXPListBox;

  // Fills every page from `Prefs`, the contract table and the shortcuts,
  // and shows page 0.
  explicit TOptionDlg(TComponent *AOwner);

  // The page a tab shows once tabs were removed, and the current one.
  int PageOfTab(int tab) const;
  int CurrentPage() const { return PageOfTab(XPTabControl1->TabIndex()); }
  bool OnlySpeculation() const { return onlySpeculation_; }

  // Pages and the general rules (TradingPrefsDialog.cpp).
  void XPTabControl1Change(TObject *Sender);
  void XPCheckBox15Click(TObject *Sender);
  void XPCheckBox14Click(TObject *Sender);
  void AdjustmentBoxClick(TObject *Sender);
  void CancelBoxClick(TObject *Sender);
  void XPCheckBoxLockClick(TObject *Sender);
  void XPCheckBoxAutoAdjustPriceClick(TObject *Sender);
  void PriceKindChange(TObject *Sender);
  void XPButton3Click(TObject *Sender);
  void XPButton4Click(TObject *Sender);
  void Label55Click(TObject *Sender);
  void XPRadioButton1Click(TObject *Sender);
  void XPRadioButton2Click(TObject *Sender);
  void XPComboBox4DropDown(TObject *Sender);
  void XPComboBox4Change(TObject *Sender);
  void XPComboBox6DropDown(TObject *Sender);
  void XPComboBox6Change(TObject *Sender);
  void XPButton1Click(TObject *Sender);
  // The play button's face: a small black triangle pointing right.
  static void DrawPlayTriangle(HDC dc);
  // The help page's address with the current page's anchor.
  std::string HelpAddress() const;

  // The list pages (TradingPrefsDialogLists.cpp).
  void XPListBox2Click(TObject *Sender);
  // The automatic stop page's apply; without a sender it shows no box.
  void XPButton37Click(TObject *Sender);
  void XPListBox1Click(TObject *Sender);
  void XPButton34Click(TObject *Sender);
  void XPButton5Click(TObject *Sender);
  void XPListBox1DrawItem(HDC dc, int index, const RECT &rect, TOwnerDrawState state);
  void XPListBox2DrawItem(HDC dc, int index, const RECT &rect, TOwnerDrawState state);

  // The order shortcuts and the option-shortcut editor
  // (TradingPrefsDialogShortcuts.cpp).
  void XPEdit17Change(TObject *Sender);
  void XPButton35Click(TObject *Sender);
  void OptionShortcutChange(TObject *Sender);
  // Stores the fifteen fields' keys into the option shortcuts (at OK).
  void StoreOptionShortcuts();

  // The frame.
  vexon::controls::TXPTabControl *XPTabControl1;
  TLabel *Label54, *Label55;
  TXPButton *XPButton5, *XPButton1, *XPButton2;

  // Page 0 "交易界面".
  TPanel *Panel10;
  TXPCheckBox *XPCheckBox30, *XPCheckBox16, *XPCheckBox17, *XPCheckBoxAutoAdjustPrice, *XPCheckBox6,
      *XPCheckBox3, *XPCheckBox11, *XPCheckBox18, *XPCheckBox13, *XPCheckBox14, *XPCheckBox12, *XPCheckBoxLock;
  TXPEdit *XPEdit15, *XPEdit1, *XPEdit5;
  TXPUpDown *XPUpDown19, *XPUpDown7;
  TXPButton *XPButton3, *XPButton4;
  TLabel *LabelF23, *LabelAutopending, *Label13;
  TXPComboBox *XPComboBoxF5, *XPComboBoxAutopending, *XPComboBox4, *XPComboBox6;
  TXPRadioButton *XPRadioButton1, *XPRadioButton2;
  // Shown in the quick-order mode only.
  TXPCheckBox *XPCheckBox25, *XPCheckBoxF25;
  TLabel *LabelF33;
  TXPComboBox *XPComboBox5;
  // Never shown: their settings pass through.
  TXPCheckBox *XPCheckBox15, *XPCheckBox2, *XPCheckBox7, *XPCheckBox9, *XPCheckBox10;
  TTrackBar *TrackBar1;
  TXPEdit *XPEdit19, *XPEditFocusInputOrder;
  TXPUpDown *XPUpDown9, *XPUpDownFocusInputOrder;

  // Pages 1 "快捷操作" and 2 "止损止盈".
  TPanel *Panel4, *Panel1, *Panel2;
  TXPCheckBox *XPCheckBox1, *XPCheckBox4, *XPCheckBox27;
  TXPEdit *XPEdit6, *XPEdit7, *XPEdit9;
  TXPUpDown *XPUpDown1, *XPUpDown2, *XPUpDown14;
  TXPEdit *XPEdit12, *XPEdit4, *XPEdit2, *XPEdit11, *XPEdit3, *XPEdit13, *XPEdit14;
  TXPUpDown *XPUpDown4, *XPUpDown6, *XPUpDown3, *XPUpDown16, *XPUpDown5, *XPUpDown17, *XPUpDown18;
  TXPComboBox *XPComboBox2, *XPComboBox3, *XPComboBox8, *XPComboBox7, *XPComboBox1;
  TXPCheckBox *XPCheckBox21, *XPCheckBox28, *XPCheckBox22, *XPCheckBox29, *XPCheckBox19, *XPCheckBox24;
  TLabel *Label6;

  // Page 3 "自动止损止盈".
  TPanel *Panel20;
  TXPEdit *XPEdit20, *XPEdit22, *XPEdit23;
  TXPUpDown *XPUpDown10, *XPUpDown11, *XPUpDown12;
  TLabel *Label52, *Label53;
  TXPButton *XPButton37;
  TXPListBox *XPListBox2;

  // Pages 4 to 7.
  TPanel *Panel19;
  TLabel *Label36, *Label44, *Label45;
  TXPEdit *XPEdit16, *XPEdit17, *XPEdit18;
  TXPUpDown *XPUpDown8;
  TXPComboBox *XPComboBox9;
  TXPButton *XPButton34, *XPButton35;
  TXPListBox *XPListBox1;

  // The option-shortcut editor, on no tab: one field per action 0 to 14.
  TPanel *PanelF1;
  TXPEdit *OptionFields[15];

 private:
  void BuildFrame();
  void BuildPage0();
  void BuildPage1(TPanel *panel);
  void BuildPage2(TPanel *panel);
  void BuildListPages();
  void BuildOptionEditor();
  void Fill();
  void FillListPages();
  void FillOptionEditor();
  void ShowListPage(int page);
  void FillStopList();
  void FillGroupList(int page);
  void FillShortcutList();
  // The caption rule of XPButton34 on the shortcut page.
  void ShortcutCaptionRule();
  void AddOrModifyShortcut();
  void ResetAll(int page);
  // A field's value: its text as a decimal number within its up-down's
  // range, or 0 while its box is unchecked.
  static int FieldValue(TXPEdit *edit, TXPUpDown *upDown, TXPCheckBox *box = nullptr);
  static void SetField(TXPEdit *edit, TXPUpDown *upDown, int value);
  static void SetShown(std::initializer_list<TControl *> controls, bool visible);
  void PaneChange(TXPComboBox *combo, TXPComboBox *other, int32_t &stored, const char *key);

  bool onlySpeculation_ = false;
  // A field handler writing back into its own field.
  bool editingField_ = false;
};
