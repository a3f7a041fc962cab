// The stop-order dialog's form: the list of the working records, the five
// in-place editors, the unit buttons, the buttons and labels.
#include "autoorders/StopOrderDialog.h"
#include "netclient/login/PlaceControl.h"

using namespace vexon::controls;

namespace {

// A price editor whose wheel turns are steps (the up-down's too, below).
class TStopPriceEdit : public TXPPriceEdit {
 public:
  TStopPriceEdit(TComponent *owner, TSetStopOrderDlg &dialog) : TXPPriceEdit(owner), dialog_(dialog) {}
  // Handles the wheel itself and does not pass it on, so the base class cannot act on the same
  // turn a second time.
  void WndProc(TMessage &message) override {
    if (message.Msg == WM_MOUSEWHEEL) {
      // The wheel delta is the signed high word. A turn of -120 arrives as 65416, and without the
      // cast to short it would count as upwards. Only the sign is used, so one message is one step
      // however large its delta.
      const auto delta = static_cast<short>(HIWORD(message.WParam));
      if (delta != 0) dialog_.StepPrice(this, delta > 0);
      message.Result = 0;
      return;
    }
    TXPPriceEdit::WndProc(message);
  }

 private:
  TSetStopOrderDlg &dialog_;
};

// Lets the wheel over the arrows step the price as it does over the editor beside them.
class TStopUpDown : public TXPUpDown {
 public:
  TStopUpDown(TComponent *owner, TSetStopOrderDlg &dialog) : TXPUpDown(owner), dialog_(dialog) {}
  // Not owned. While it is null, wheel messages take the base class's normal path.
  TEdit *priceEditor = nullptr;
  void WndProc(TMessage &message) override {
    if (message.Msg == WM_MOUSEWHEEL && priceEditor) {
      const auto delta = static_cast<short>(HIWORD(message.WParam));
      if (delta != 0) dialog_.StepPrice(priceEditor, delta > 0);
      message.Result = 0;
      return;
    }
    TXPUpDown::WndProc(message);
  }

 private:
  TSetStopOrderDlg &dialog_;
};

}  // namespace

// Called from the constructor, after working_ has been created. It only creates and wires the
// controls; the position's title and rows come with SetPosition.
void TSetStopOrderDlg::Build() {
  Name = "SetStopOrderDlg";
  SetUpDialog(this, 520, 300);
  SetCaption("止损止盈设置");
  SetFormStyle(fsStayOnTop);
  Label1 = Put(new TLabel(this), this, 12, 10, 496, 14, "");
  XPListView1 = Put(new TXPListView(this), this, 12, 30, 496, 170);
  XPListView1->SetViewStyle(vsReport);
  XPListView1->SetRowSelect(true);
  // Keeps the selected row marked when an in-place editor takes the focus from the list.
  XPListView1->HideSelection = false;
  // The order is fixed by other code: FillList adds its sub-items in this sequence and
  // XPListView1MouseDown picks the editor by column number. The widths add up to 472 of the list's
  // 496 pixels.
  const std::pair<const char *, int> columns[] = {{"设置时间", 110}, {"数量", 56},    {"止损价", 80},
                                                  {"浮动止损", 80},  {"止盈价", 80}, {"有效期", 66}};
  for (const auto &[caption, width] : columns) {
    TListColumn *c = XPListView1->Columns()->Add();
    c->SetCaption(caption);
    c->SetWidth(width);
  }
  XPListView1->OnMouseDown = [this](TObject *s, TMouseButton b, TShiftState sh, int x, int y) {
    XPListView1MouseDown(s, b, sh, x, y);
  };

  // The editors, hidden until a cell is clicked; children of the list so
  // that they sit over its cells.
  const auto exit = [this](TObject *s) { XPEdit1Exit(s); };
  XPEdit1 = Put(new TXPEdit(this), XPListView1, 0, 0, 56, 18);
  XPUpDown4 = Put(new TXPUpDown(this), XPListView1, 0, 0, 14, 18);
  // A provisional range: XPListView1MouseDown sets the maximum for the clicked record each time
  // the editor opens.
  XPUpDown4->SetMin(0);
  XPUpDown4->SetMax(32767);
  XPUpDown4->SetAssociate(XPEdit1);
  XPEdit1->OnExit = exit;
  // Holds the addresses of the member pointers, so that the loop can fill the members themselves
  // while it creates each editor with its arrows.
  TXPPriceEdit **prices[] = {&XPPriceEdit1, &XPPriceEdit2, &XPPriceEdit3};
  TXPUpDown **downs[] = {&XPUpDown1, &XPUpDown2, &XPUpDown3};
  for (int i = 0; i < 3; ++i) {
    *prices[i] = Put(new TStopPriceEdit(this, *this), XPListView1, 0, 0, 80, 18);
    auto *down = Put(new TStopUpDown(this, *this), XPListView1, 0, 0, 14, 18);
    down->priceEditor = *prices[i];
    // The steps are the dialog's: the arrows only say which way.
    down->SetMin(-32768);
    down->SetMax(32767);
    // The position rests at 0, away from both limits, so an arrow can report either direction. It
    // stays there because the changing handlers refuse the change.
    down->SetPosition(0);
    *downs[i] = down;
    (*prices[i])->OnExit = exit;
  }
  XPUpDown1->OnChangingEx = [this](TObject *s, bool &allow, int v, TUpDownDirection d) {
    XPUpDown1ChangingEx(s, allow, v, d);
  };
  // Copies the handler assigned just above, so it has to come after it. The handler tells the stop
  // from the profit arrows by its sender.
  XPUpDown3->OnChangingEx = XPUpDown1->OnChangingEx;
  XPUpDown2->OnChangingEx = [this](TObject *s, bool &allow, int v, TUpDownDirection d) {
    XPUpDown2ChangingEx(s, allow, v, d);
  };
  XPComboBox1 = Put(new TXPComboBox(this), XPListView1, 0, 0, 66, 20);
  XPComboBox1->SetStyle(csDropDownList);
  // The order carries meaning: index 0 is stored as no expiry date and index 1 as the trade date,
  // and ExpiryKindDefault returns the same two numbers.
  XPComboBox1->Items()->Add("永久");
  XPComboBox1->Items()->Add("当日");
  XPComboBox1->OnExit = exit;

  Put(new TLabel(this), this, 12, 210, 130, 14, "未设置的持仓显示为:");
  XPRadioButton1 = Put(new TXPRadioButton(this), this, 146, 208, 60, 18, "自动");
  XPRadioButton2 = Put(new TXPRadioButton(this), this, 210, 208, 60, 18, "1 手");
  XPRadioButton3 = Put(new TXPRadioButton(this), this, 274, 208, 90, 18, "默认手数");
  // One handler is enough, because FillRows looks up which button is checked.
  for (TXPRadioButton *b : {XPRadioButton1, XPRadioButton2, XPRadioButton3})
    b->OnClick = [this](TObject *s) { XPRadioButton1Click(s); };
  XPRadioButton1->SetChecked(true);

  Put(new TLabel(this), this, 12, 232, 496, 14, "单击表格中的数量、价格或有效期可修改；数量为 0 或价格为空的设置不保存。");
  Label2 = Put(new TLabel(this), this, 12, 250, 360, 14, "修改结束之前，该商品的止损止盈功能已暂停。");
  Label2->Font()->SetColor(clRed);
  Label9 = Put(new TLabel(this), this, 12, 274, 60, 14, "查看帮助");
  Label9->Font()->SetColor(clBlue);
  Label9->OnClick = [this](TObject *s) { Label9Click(s); };

  XPButton1 = Put(new TXPButton(this), this, 268, 268, 76, 25, "全部删除");
  XPButton1->OnClick = [this](TObject *s) { XPButton1Click(s); };
  XPButton4 = Put(new TXPButton(this), this, 350, 268, 76, 25, "保存");
  // Enter triggers saving while an editor still has the focus, which is why the click handler
  // commits the open editor first.
  XPButton4->Default = true;
  XPButton4->OnClick = [this](TObject *s) { XPButton4Click(s); };
  XPButton2 = Put(new TXPButton(this), this, 432, 268, 76, 25, "取消");
  XPButton2->Cancel = true;
  // No click handler is needed: the modal result ends the dialog, and the working copy is dropped
  // without reaching the position.
  XPButton2->ModalResult = mrCancel;
  OnClose = [this](TObject *s, TCloseAction &a) { FormClose(s, a); };
  // Has to stay last, since it goes through the nine editor controls and each of them must exist
  // by then.
  HideEditors();
}
