// The trading preferences dialog's controls: the frame with its tabs and
// buttons, and the general pages 0 to 2.
#include <initializer_list>

#include "netclient/login/PlaceControl.h"
#include "trading/TradingPrefsDialog.h"

using namespace vexon::controls;

namespace {

// Creates the controls that the dialog's other methods fill and read, places them by fixed pixel
// positions and connects their events. Small helpers make the recurring pieces, and `BoxRow` joins
// them into a checkbox, number and text row. `BuildFrame` must come first, since the pages are
// placed inside its tab control; `BuildPage0` then also makes the shared panel of pages 1 and 2
// and calls their builders. The ranges and the order of list items set here are part of the stored
// format: `FieldValue` clamps to the ranges, and the item indexes are saved as numbers.
constexpr int kClientWidth = 648, kClientHeight = 443;
// The pages' place inside the tab control.
constexpr int kPageLeft = 4, kPageTop = 28, kPageWidth = 624, kPageHeight = 362;

// As is usual in VCL, the owner frees the control and the parent displays it, so nothing made by
// these helpers is deleted by hand.
TLabel *MakeLabel(TComponent *owner, TWinControl *parent, int left, int top, int width, const char *caption) {
  return Put(new TLabel(owner), parent, left, top, width, 14, caption);
}

TXPCheckBox *MakeBox(TComponent *owner, TWinControl *parent, int left, int top, int width, const char *caption) {
  return Put(new TXPCheckBox(owner), parent, left, top, width, 17, caption);
}

// The index of an item is the number kept in the preferences. New items belong at the end;
// inserting or reordering would change the meaning of values already saved.
TXPComboBox *MakeList(TComponent *owner, TWinControl *parent, int left, int top, int width,
                  std::initializer_list<const char *> items) {
  auto *combo = Put(new TXPComboBox(owner), parent, left, top, width, 20);
  // This style allows a choice from the list but no typed text, so the index is enough to describe
  // the selection.
  combo->SetStyle(csDropDownList);
  for (const char *item : items) combo->Items()->Add(item);
  return combo;
}

// A number field with its up-down (no wrap) at its right.
void MakeNumber(TComponent *owner, TWinControl *parent, int left, int top, int width, int min, int max, TXPEdit *&edit,
            TXPUpDown *&upDown) {
  // `edit` and `upDown` are references to the form's own pointers, which are set here; they may
  // hold anything before the call.
  edit = Put(new TXPEdit(owner), parent, left, top, width, 20);
  upDown = Put(new TXPUpDown(owner), parent, left + width, top, 16, 20);
  // These limits are also the ones `FieldValue` applies to typed text at OK, so changing them
  // changes what can be stored.
  upDown->SetMin(min);
  upDown->SetMax(max);
  upDown->SetWrap(false);
  // A thousands separator would break the reading of the text: `strtol` stops at the comma and
  // would take "1,000" as 1.
  upDown->SetThousands(false);
  upDown->SetAssociate(edit);
}

// A box, its number field and the text after it, on one row.
TXPCheckBox *BoxRow(TComponent *owner, TWinControl *parent, int top, int boxWidth, const char *caption, int min,
                    int max, TXPEdit *&edit, TXPUpDown *&upDown, const char *after) {
  // The parts follow from `boxWidth`. With 84 the number field covers 98 to 142, its up-down 142
  // to 158, and the text starts at 162. The small additions to `top` center the lower box and text
  // on the 20 pixel field.
  TXPCheckBox *box = MakeBox(owner, parent, 12, top + 2, boxWidth, caption);
  MakeNumber(owner, parent, 14 + boxWidth, top, 44, min, max, edit, upDown);
  MakeLabel(owner, parent, 78 + boxWidth, top + 4, 300, after);
  return box;
}

// All pages take the same rectangle and start hidden; `XPTabControl1Change` decides which one is
// visible.
TPanel *MakePage(TComponent *owner, TWinControl *parent) {
  TPanel *panel = Put(new TPanel(owner), parent, kPageLeft, kPageTop, kPageWidth, kPageHeight);
  panel->BevelOuter = bvNone;
  panel->SetColor(clWhite);
  panel->SetVisible(false);
  return panel;
}

}  // namespace

void TOptionDlg::BuildFrame() {
  SetCaption("交易参数设置");
  SetUpDialog(this, kClientWidth, kClientHeight);
  // The height leaves 4 pixels below a page: 28 + 362 + 4 = 394. The control thus ends at 402, 8
  // pixels above the button row at 410.
  XPTabControl1 = Put(new TXPTabControl(this), this, 8, 8, kClientWidth - 16, kPageTop + kPageHeight + 4);
  XPTabControl1->HotTrack = true;
  // The order is the page numbering 0 to 7. `PageOfTab` and the deletions in `Fill` count on these
  // positions, so a new or moved tab needs changes there too.
  for (const char *tab : {"交易界面", "快捷操作", "止损止盈", "自动止损止盈", "默认开仓手数", "默认平仓手数",
                          "默认投保标记", "快捷键"})
    XPTabControl1->Tabs()->Add(tab);
  XPTabControl1->OnChange = [this](TObject *s) { XPTabControl1Change(s); };
  const int bottom = kClientHeight - 33;
  Label54 = MakeLabel(this, this, 12, bottom + 6, 100, "修改参数前，请先");
  Label55 = MakeLabel(this, this, 108, bottom + 6, 56, "查看帮助");
  Label55->Font()->SetColor(clBlue);
  Label55->Font()->SetStyle(fsUnderline);
  Label55->Cursor = crHandPoint;
  Label55->OnClick = [this](TObject *s) { Label55Click(s); };
  // Acts on the list pages; `XPTabControl1Change` hides it on pages 0 to 2.
  XPButton5 = Put(new TXPButton(this), this, 398, bottom, 75, 25, "全部复位");
  XPButton5->OnClick = [this](TObject *s) { XPButton5Click(s); };
  XPButton1 = Put(new TXPButton(this), this, 480, bottom, 75, 25, "确定");
  XPButton1->Default = true;
  // The modal result closes the dialog with OK, while the click handler stores the settings.
  // `Default` lets the Enter key do the same.
  XPButton1->ModalResult = mrOk;
  XPButton1->OnClick = [this](TObject *s) { XPButton1Click(s); };
  // Outside the client area: Escape and the close box cancel.
  XPButton2 = Put(new TXPButton(this), this, kClientWidth + 20, bottom, 75, 25, "取消");
  XPButton2->Cancel = true;
  XPButton2->ModalResult = mrCancel;
}

// Sets the starting states first and connects the handlers near the end, so that building the page
// runs no click rule.
void TOptionDlg::BuildPage0() {
  TPanel *p = Panel10 = MakePage(this, XPTabControl1);
  MakeLabel(this, p, 8, 6, 600, "※ 本页设置只对下单界面有效，对快捷操作及止损止盈无效。");
  XPCheckBox30 = MakeBox(this, p, 12, 30, 200, "键盘下单");
  XPCheckBox16 = MakeBox(this, p, 12, 54, 130, "交易窗口自动隐藏");
  MakeLabel(this, p, 144, 56, 140, "(仅在窗口浮动时有效)");
  XPCheckBox17 = MakeBox(this, p, 12, 78, 130, "启用下单工具栏");
  MakeLabel(this, p, 144, 80, 140, "(仅在窗口浮动时有效)");
  XPCheckBoxAutoAdjustPrice = MakeBox(this, p, 12, 102, 296, "使用“对手价、挂单价、最新价”下单时，调整");
  // The range starts at 1 because 0 is the stored form of a cleared box.
  MakeNumber(this, p, 308, 100, 36, 1, 20, XPEdit15, XPUpDown19);
  MakeLabel(this, p, 364, 104, 80, "价位发出委托");
  XPCheckBox6 = MakeBox(this, p, 12, 126, 300, "同步切换行情窗口中的商品");
  XPCheckBox3 = MakeBox(this, p, 12, 150, 300, "双击未完成的委托直接撤单，无需确认");
  XPCheckBox11 = MakeBox(this, p, 12, 174, 300, "双击已完成的开仓委托时进入平仓界面");
  XPCheckBox18 = MakeBox(this, p, 12, 198, 300, "发出委托后显示“当日委托”");
  XPCheckBox13 = MakeBox(this, p, 12, 222, 320, "发出平仓、平今委托后自动切换回“开仓”状态");
  XPCheckBox14 = MakeBox(this, p, 12, 246, 200, "一键下单");
  XPCheckBox12 = MakeBox(this, p, 12, 270, 200, "成交后播放提示音:");
  XPEdit1 = Put(new TXPEdit(this), p, 30, 292, 250, 20);
  // One less than the 260 bytes of `DealSound`, which leaves room for the terminator.
  XPEdit1->SetMaxLength(259);
  XPButton3 = Put(new TXPButton(this), p, 284, 291, 22, 22);
  // The button has no caption; its face is drawn by a static method, so the handler needs no form
  // pointer.
  XPButton3->OnDrawCaption = [](TObject *, HDC dc, RECT *) { DrawPlayTriangle(dc); };
  XPButton4 = Put(new TXPButton(this), p, 310, 291, 60, 22, "浏览...");
  XPCheckBoxLock = MakeBox(this, p, 12, 320, 32, "如");
  MakeNumber(this, p, 46, 318, 40, 1, 32767, XPEdit5, XPUpDown7);
  MakeLabel(this, p, 106, 322, 200, "分钟没有操作则自动锁定");

  LabelF23 = MakeLabel(this, p, 400, 34, 84, "默认下单价格:");
  // Index 0 is the counter price and 1 the pending price; the index goes to `DefaultPrice` as it
  // is.
  XPComboBoxF5 = MakeList(this, p, 490, 30, 120, {"对手价", "挂单价"});
  LabelAutopending = MakeLabel(this, p, 400, 62, 90, "非交易时段下单:");
  XPComboBoxAutopending = MakeList(this, p, 490, 58, 120, {"提示是否转为预埋单", "自动转为预埋单", "不转为预埋单"});
  Label13 = MakeLabel(this, p, 400, 126, 80, "版面设置:");
  XPRadioButton1 = Put(new TXPRadioButton(this), p, 412, 146, 160, 17, "使用上下交易窗口");
  // Must stay before the handlers are connected. `XPRadioButton1Click` uses `XPRadioButton2`,
  // which does not exist yet, and would write the layout key merely because the dialog was opened.
  XPRadioButton1->SetChecked(true);
  XPRadioButton2 = Put(new TXPRadioButton(this), p, 412, 168, 160, 17, "使用左右交易窗口");
  // Both pane lists need the same items in the same order, because `PaneChange` compares their
  // indexes to find a double choice.
  XPComboBox4 = MakeList(this, p, 412, 192, 90, {"持仓", "委托", "成交", "条件单"});
  XPComboBox6 = MakeList(this, p, 510, 192, 90, {"持仓", "委托", "成交", "条件单"});
  LabelF33 = MakeLabel(this, p, 400, 228, 84, "下单区颜色:");
  XPComboBox5 = MakeList(this, p, 490, 224, 120, {"白", "蓝", "灰"});
  XPCheckBoxF25 = MakeBox(this, p, 400, 252, 200, "价格随行情刷新");
  XPCheckBox25 = MakeBox(this, p, 12, 344, 360, "如平仓可用数量不足，自动撤销未成交的平仓委托");
  // Hidden controls are still filled and read, so their settings come through an OK unchanged.
  for (TControl *c : std::initializer_list<TControl *>{LabelF33, XPComboBox5, XPCheckBoxF25, XPCheckBox25})
    c->SetVisible(false);

  // These controls carry settings that have no visible place. They lie on top of each other at one
  // spot, which does not matter while they are hidden, but removing one would leave `Fill` and the
  // OK step without their source.
  XPCheckBox15 = MakeBox(this, p, 400, 250, 200, "使用浮动的交易窗口");
  TrackBar1 = Put(new TTrackBar(this), p, 400, 270, 150, 20);
  TrackBar1->SetMin(0);
  TrackBar1->SetMax(90);
  XPCheckBox2 = MakeBox(this, p, 400, 250, 200, nullptr);
  XPCheckBox7 = MakeBox(this, p, 400, 250, 200, nullptr);
  XPCheckBox9 = MakeBox(this, p, 400, 250, 200, nullptr);
  XPCheckBox10 = MakeBox(this, p, 400, 250, 200, "使用“当前价”下单时，调整");
  // The minimum is 0 here, while the next field starts at 1, so at OK `FocusInputOrder` is never
  // below 1.
  MakeNumber(this, p, 400, 270, 40, 0, 32767, XPEdit19, XPUpDown9);
  MakeNumber(this, p, 400, 270, 40, 1, 32767, XPEditFocusInputOrder, XPUpDownFocusInputOrder);
  for (TControl *c : std::initializer_list<TControl *>{XPCheckBox15, TrackBar1, XPCheckBox2, XPCheckBox7, XPCheckBox9,
                                                       XPCheckBox10, XPEdit19, XPUpDown9, XPEditFocusInputOrder,
                                                       XPUpDownFocusInputOrder})
    c->SetVisible(false);

  // From here on a box set by code can run its rule as well, which is why `Fill` takes care over
  // its order.
  XPCheckBox15->OnClick = [this](TObject *s) { XPCheckBox15Click(s); };
  XPCheckBox14->OnClick = [this](TObject *s) { XPCheckBox14Click(s); };
  XPCheckBox10->OnClick = [this](TObject *s) { AdjustmentBoxClick(s); };
  XPCheckBoxLock->OnClick = [this](TObject *s) { XPCheckBoxLockClick(s); };
  XPCheckBoxAutoAdjustPrice->OnClick = [this](TObject *s) { XPCheckBoxAutoAdjustPriceClick(s); };
  XPButton3->OnClick = [this](TObject *s) { XPButton3Click(s); };
  XPButton4->OnClick = [this](TObject *s) { XPButton4Click(s); };
  XPRadioButton1->OnClick = [this](TObject *s) { XPRadioButton1Click(s); };
  XPRadioButton2->OnClick = [this](TObject *s) { XPRadioButton2Click(s); };
  // The two events work as a pair: the drop-down event records the old index, and the change event
  // checks the new one against the other list.
  XPComboBox4->OnDropDown = [this](TObject *s) { XPComboBox4DropDown(s); };
  XPComboBox4->OnChange = [this](TObject *s) { XPComboBox4Change(s); };
  XPComboBox6->OnDropDown = [this](TObject *s) { XPComboBox6DropDown(s); };
  XPComboBox6->OnChange = [this](TObject *s) { XPComboBox6Change(s); };

  // Pages 1 and 2 are two full-size panels inside this one, so the outer panel is shown for both
  // and the inner one is switched.
  Panel4 = MakePage(this, XPTabControl1);
  Panel1 = Put(new TPanel(this), Panel4, 0, 0, kPageWidth, kPageHeight);
  Panel2 = Put(new TPanel(this), Panel4, 0, 0, kPageWidth, kPageHeight);
  for (TPanel *sub : {Panel1, Panel2}) {
    sub->BevelOuter = bvNone;
    sub->SetColor(clWhite);
  }
  BuildPage1(Panel1);
  BuildPage2(Panel2);
}

void TOptionDlg::BuildPage1(TPanel *p) {
  MakeLabel(this, p, 8, 6, 600, "※ 以下设置只对快捷平仓、快捷反手、快捷锁仓有效");
  // The range goes below 0, so an adjustment can point either way. 0 means no adjustment and
  // matches the cleared box.
  XPCheckBox1 = BoxRow(this, p, 34, 48, "调整", -10000, 32767, XPEdit6, XPUpDown1, "个价位发出委托。");
  // Both cancel times start at 1 second, which keeps 0 free to mean that orders are not cancelled.
  XPCheckBox4 = BoxRow(this, p, 64, 84, "如发出委托", 1, 32767, XPEdit7, XPUpDown2, "秒后仍未全部成交，则撤单。");
  XPCheckBox27 = BoxRow(this, p, 94, 84, "如发出委托", 1, 32767, XPEdit9, XPUpDown14, "秒后仍未全部成交，则撤单，并重新委托。");
  XPCheckBox1->OnClick = [this](TObject *s) { AdjustmentBoxClick(s); };
  // Connected after both boxes exist, because the rule for one of them also looks at the other.
  for (TXPCheckBox *box : {XPCheckBox4, XPCheckBox27}) box->OnClick = [this](TObject *s) { CancelBoxClick(s); };
}

void TOptionDlg::BuildPage2(TPanel *p) {
  MakeLabel(this, p, 8, 6, 600, "※ 以下设置只对止损止盈有效");
  const char *const ends[2] = {"达到或超过指定价位时，触发止损。", "达到或超过指定价位时，触发止盈。"};
  // Builds two equal rows 28 pixels apart: the stop-loss row at 34 and the take-profit row at 62.
  for (int i = 0; i < 2; ++i) {
    const int top = 34 + 28 * i;
    MakeLabel(this, p, 12, top + 4, 30, "连续");
    // References to the member pointers, so that `MakeNumber` sets the form's own fields. Plain
    // copies would leave the members unset.
    TXPEdit *&edit = i == 0 ? XPEdit12 : XPEdit4;
    TXPUpDown *&upDown = i == 0 ? XPUpDown4 : XPUpDown6;
    MakeNumber(this, p, 44, top, 30, 1, 6, edit, upDown);
    MakeLabel(this, p, 96, top + 4, 20, "笔");
    (i == 0 ? XPComboBox2 : XPComboBox3) = MakeList(this, p, 118, top, 76, {"最新价", "买卖价"});
    MakeLabel(this, p, 200, top + 4, 300, ends[i]);
  }
  MakeLabel(this, p, 12, 98, 70, "止损时按照");
  // Index 0 must remain the counter price in this list and in the take-profit list below, since
  // `PriceKindChange` tests for it. The first three items agree; the fourth is the order's own
  // stop-loss or take-profit price.
  XPComboBox8 = MakeList(this, p, 84, 94, 80, {"对手价", "挂单价", "停板价", "止损价"});
  MakeLabel(this, p, 170, 98, 80, "发出委托。");
  MakeLabel(this, p, 12, 126, 70, "止盈时按照");
  XPComboBox7 = MakeList(this, p, 84, 122, 80, {"对手价", "挂单价", "停板价", "止盈价"});
  MakeLabel(this, p, 170, 126, 80, "发出委托。");
  XPCheckBox21 = BoxRow(this, p, 154, 76, "买入调整", -10000, 32767, XPEdit2, XPUpDown3, "个价位发出委托。");
  XPCheckBox28 = BoxRow(this, p, 182, 76, "卖出调整", -10000, 32767, XPEdit11, XPUpDown16, "个价位发出委托。");
  XPCheckBox22 = BoxRow(this, p, 212, 84, "如发出委托", 1, 32767, XPEdit3, XPUpDown5, "秒后仍未全部成交，则撤单。");
  XPCheckBox29 = BoxRow(this, p, 240, 84, "如发出委托", 1, 32767, XPEdit13, XPUpDown17, "秒后仍未全部成交，则撤单，并重新委托。");
  Label6 = MakeLabel(this, p, 12, 276, 130, "止损止盈单默认有效期:");
  // Index 0 keeps an order valid until it is triggered and 1 limits it to the day, which is the
  // default in `TradingPrefs`.
  XPComboBox1 = MakeList(this, p, 144, 272, 120, {"触发前永久有效", "当日有效"});

  MakeNumber(this, p, 400, 300, 40, -10000, 32767, XPEdit14, XPUpDown18);
  const char *limit = "如遇涨停（买入时）或跌停（卖出时），以涨停价或跌停价下单（不保证成交，时限内未成交不自动撤单）。";
  XPCheckBox19 = MakeBox(this, p, 12, 300, 600, limit);
  XPCheckBox24 = MakeBox(this, p, 12, 320, 600, limit);
  // The two boxes still carry `ActionOnLimit` and `ActionOnLimitS` from `Fill` to OK while hidden.
  for (TControl *c : std::initializer_list<TControl *>{XPEdit14, XPUpDown18, XPCheckBox19, XPCheckBox24})
    c->SetVisible(false);

  for (TXPCheckBox *box : {XPCheckBox21, XPCheckBox28})
    box->OnClick = [this](TObject *s) { AdjustmentBoxClick(s); };
  for (TXPCheckBox *box : {XPCheckBox22, XPCheckBox29}) box->OnClick = [this](TObject *s) { CancelBoxClick(s); };
  // Both lists share one rule because it looks at the two selections together, whichever of them
  // changed.
  for (TXPComboBox *combo : {XPComboBox7, XPComboBox8}) combo->OnChange = [this](TObject *s) { PriceKindChange(s); };
}
