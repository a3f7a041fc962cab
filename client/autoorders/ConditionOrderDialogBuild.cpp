// The condition-order dialog's form: the contract, direction and offset,
// the four condition rows, the order panel (price, volume, cancel row,
// stops, expiry), the note and the buttons; the offset words and the
// layout of the two views.
#include <cstring>
#include <string>
#include <vector>

#include "autoorders/ConditionOrderDialog.h"
#include "foundation/ConfigureMgr.h"
#include "netclient/login/PlaceControl.h"
#include "platform/win/WinProfile.h"

using namespace vexon::controls;

namespace {

// The condition rows start at kRowsTop and follow one another by kRowStep. LayOut computes the
// form's height from these same numbers, so one more condition row would also need kFullHeight
// raised by 25.
constexpr int kWidth = 440;
constexpr int kRowsTop = 96;
constexpr int kRowStep = 25;
// The advanced view with every row shown.
constexpr int kFullHeight = 473;
// Serves twice: as the height Panel3 is built with, and as what LayOut takes off the form when the
// simple view hides that panel.
constexpr int kPanel3Height = 124;
constexpr TColor kOffsetGrey = static_cast<TColor>(0x5C5C5C);

// An edit whose wheel turns are the dialog's price steps.
class TConditionPriceEdit : public TXPPriceEdit {
 public:
  TConditionPriceEdit(TComponent *owner, TSetConditionOrderDlg &dialog) : TXPPriceEdit(owner), dialog_(dialog) {}
  void WndProc(TMessage &message) override {
    if (message.Msg == WM_MOUSEWHEEL) {
      // The high word is a signed distance held in an unsigned type: a turn down by 120 arrives as
      // 0xFF88, and the cast to short makes it -120 again. Its sign alone gives the direction, so
      // one message is one step, whatever the distance.
      const auto delta = static_cast<short>(HIWORD(message.WParam));
      // The step goes to the price edit that has the focus, which need not be the one that got the
      // message. With no such edit the turn is dropped, and the base class does not see it in
      // either case.
      if (TEdit *edit = dialog_.FocusedPriceEdit()) dialog_.StepPrice(edit, delta > 0);
      message.Result = 0;
      return;
    }
    TXPPriceEdit::WndProc(message);
  }

 private:
  TSetConditionOrderDlg &dialog_;
};

// The panel is owned by its parent, not by the form, and has no outer bevel, so the grouping does
// not show.
TPanel *Group(TWinControl *parent, int left, int top, int width, int height) {
  auto *panel = Put(new TPanel(parent), parent, left, top, width, height);
  panel->BevelOuter = bvNone;
  return panel;
}

// The callers pass the right edge of an edit as `left`, so the arrows touch it: XPEdit2 at 134, 28
// wide, has its spinner at 162. Linking the two is left to the caller, because the price spinners
// must stay unlinked.
template <typename T>
T *Spinner(TComponent *owner, TWinControl *parent, int left, int top, int min, int max) {
  auto *down = Put(new T(owner), parent, left, top, 14, 20);
  down->SetMin(min);
  down->SetMax(max);
  return down;
}

}  // namespace

TSetConditionOrderDlg::TSetConditionOrderDlg(TComponent *AOwner) : TForm(AOwner) { Build(); }

// Creates the controls first and arranges them last. PlaceOffsetButtons and LayOut work on
// controls that the steps before them create, and LayOut reads the view from XPButton3->Tag, so
// both must stay at the end. The controls built with a top of 0 get their real place from LayOut.
void TSetConditionOrderDlg::Build() {
  Name = "SetConditionOrderDlg";
  SetUpDialog(this, kWidth, kFullHeight);
  SetCaption("条件单设置");
  SetFormStyle(fsStayOnTop);
  // Read once per dialog, and a missing key counts as allowed. LayOut combines it with the
  // ConfigureMgr setting of the same name; either one at 0 hides the opening condition.
  allowOpen_ = GetPrivateProfileIntA("Option", "AllowConOrdAtOpen", 1, "..\\cfg\\Trading.ini") != 0;

  Label4 = Put(new TLabel(this), this, 12, 14, 40, 14, "商品:");
  XPComboBox4 = Put(new TXPComboBox(this), this, 60, 10, 110, 20);
  XPComboBox4->OnDropDown = [this](TObject *s) { XPComboBox4DropDown(s); };
  XPComboBox4->OnChange = [this](TObject *s) { XPComboBox4Change(s); };
  XPComboBox4->OnExit = [this](TObject *s) { XPComboBox4Exit(s); };
  // Lies on the same spot as Label4 and the contract box. LayOut shows this label in the simple
  // view and the other two in the advanced view, so they never overlap.
  Label2 = Put(new TLabel(this), this, 12, 14, kWidth - 24, 14, "");

  // Each group of radio buttons on a panel of its own.
  PanelDirection = Group(this, 60, 38, 200, 22);
  // VCL radio buttons exclude one another within one parent. On a common parent, choosing a
  // direction would clear the chosen offset and condition.
  XPRadioButton1 = Put(new TXPRadioButton(this), PanelDirection, 0, 2, 56, 18, "买入");
  XPRadioButton2 = Put(new TXPRadioButton(this), PanelDirection, 60, 2, 56, 18, "卖出");

  Label1 = Put(new TLabel(this), this, 12, 68, 40, 14, "订转");
  PanelOffset = Group(this, 60, 64, 320, 22);
  XPRadioButton3 = Put(new TXPRadioButton(this), PanelOffset, 0, 2, 56, 18, "订立");
  XPRadioButton4 = Put(new TXPRadioButton(this), PanelOffset, 60, 2, 56, 18, "转今");
  XPRadioButton5 = Put(new TXPRadioButton(this), PanelOffset, 120, 2, 56, 18, "转让");
  XPRadioButton10 = Put(new TXPRadioButton(this), PanelOffset, 180, 2, 76, 18, "转今优先");
  for (TXPRadioButton *b : {XPRadioButton3, XPRadioButton4, XPRadioButton5, XPRadioButton10})
    b->OnClick = [this](TObject *s) { XPRadioButton3Click(s); };
  // The three buttons of the standard words are grey.
  for (TXPRadioButton *b : {XPRadioButton3, XPRadioButton4, XPRadioButton5}) b->Font()->SetColor(kOffsetGrey);

  BuildConditions();
  BuildOrderPanel();

  Label15 = Put(new TLabel(this), this, 12, 0, 36, 14, "说明: ");
  Label16 = Put(new TLabel(this), this, 48, 0, kWidth - 60, 30,
                "条件单在本机监视行情并下单，须保持程序运行并登录交易。");
  Label46 = Put(new TLabel(this), this, 12, 0, 60, 14, "查看帮助");
  Label46->Font()->SetColor(clBlue);
  Label46->OnClick = [this](TObject *s) { Label46Click(s); };
  XPButton3 = Put(new TXPButton(this), this, 196, 0, 72, 25, "高级");
  XPButton3->OnClick = [this](TObject *s) { XPButton3Click(s); };
  XPButton1 = Put(new TXPButton(this), this, 276, 0, 72, 25, "确定");
  XPButton1->Default = true;
  XPButton1->OnClick = [this](TObject *s) { XPButton1Click(s); };
  XPButton2 = Put(new TXPButton(this), this, 356, 0, 72, 25, "取消");
  XPButton2->Cancel = true;
  // A ModalResult closes a modal form without a handler. XPButton1 is given none, so its click
  // handler decides whether the dialog closes, and refused input can keep it open.
  XPButton2->ModalResult = mrCancel;
  OnMouseMove = [this](TObject *s, TShiftState sh, int x, int y) { FormMouseMove(s, sh, x, y); };
  // A mouse move over a panel goes to the panel and not to the form, so these two take a copy of
  // the form's handler. The copy must follow the assignment above; PanelVolumePicker1 is built
  // earlier and therefore gets its own lambda.
  Panel3->OnMouseMove = OnMouseMove;
  PanelConditions->OnMouseMove = OnMouseMove;

  if (!allowOpen_) XPRadioButton7->SetVisible(false);
  PlaceOffsetButtons();
  LayOut();
}

void TSetConditionOrderDlg::BuildConditions() {
  // The panel begins 4 pixels above kRowsTop and its first row 4 pixels inside it, which puts that
  // row at 96 on the form. The rows stand at 4, 29, 54 and 79 within the panel.
  PanelConditions = Group(this, 0, kRowsTop - 4, kWidth, 4 * kRowStep + 4);
  TPanel *p = PanelConditions;
  const int y = 4;
  XPRadioButton6 = Put(new TXPRadioButton(this), p, 12, y, 16, 18, "");
  XPComboBox1 = Put(new TXPComboBox(this), p, 32, y - 2, 70, 20);
  XPComboBox1->SetStyle(csDropDownList);
  for (const char *w : {"最新价", "买一价", "卖一价"}) XPComboBox1->Items()->Add(w);
  LabelTicks1 = Put(new TLabel(this), p, 108, y + 2, 26, 14, "连续");
  XPEdit2 = Put(new TXPEdit(this), p, 134, y - 2, 28, 20);
  XPUpDown2 = Spinner<TXPUpDown>(this, p, 162, y - 2, 1, 6);
  // The association makes the spinner write its position into the edit, so the arrows keep the
  // count within 1 to 6.
  XPUpDown2->SetAssociate(XPEdit2);
  LabelTicks2 = Put(new TLabel(this), p, 180, y + 2, 16, 14, "笔");
  XPComboBox2 = Put(new TXPComboBox(this), p, 198, y - 2, 44, 20);
  XPComboBox2->SetStyle(csDropDownList);
  XPComboBox2->Items()->Add(">=");
  XPComboBox2->Items()->Add("<=");
  XPPriceEdit2 = Put(new TConditionPriceEdit(this, *this), p, 248, y - 2, 80, 20);
  XPUpDownP2 = Spinner<TXPUpDown>(this, p, 328, y - 2, -32768, 32767);
  XPRadioButton7 = Put(new TXPRadioButton(this), p, 12, y + kRowStep, 150, 18, "交易所开盘时");
  XPRadioButton8 = Put(new TXPRadioButton(this), p, 12, y + 2 * kRowStep, 80, 18, "时间到达");
  DateTimePicker1 = Put(new TDateTimePicker(this), p, 96, y + 2 * kRowStep - 2, 80, 20);
  DateTimePicker1->Kind = dtkTime;
  // Proposes 14:55 of the current day. The value holds a date as well, but the dtkTime picker
  // shows and edits the time part.
  DateTimePicker1->SetDateTime(::Date() + EncodeTime(14, 55, 0, 0));
  Label5 = Put(new TLabel(this), p, 182, y + 2 * kRowStep + 2, 120, 14, "时（本机时间）");
  XPRadioButton9 = Put(new TXPRadioButton(this), p, 12, y + 3 * kRowStep, 150, 18, "预埋，手动发出");
  for (TXPRadioButton *b : {XPRadioButton6, XPRadioButton7, XPRadioButton8, XPRadioButton9})
    b->OnClick = [this](TObject *s) { XPRadioButton6Click(s); };
}

void TSetConditionOrderDlg::BuildOrderPanel() {
  // 200 is the place below four full rows: 96 - 4 + 104 + 4. LayOut sets it anew and moves the
  // panel up by 25 for a hidden row.
  Panel3 = Put(new TPanel(this), this, 0, 200, kWidth, kPanel3Height);
  Panel3->BevelOuter = bvNone;
  TPanel *p = Panel3;
  LabelPrice = Put(new TLabel(this), p, 12, 6, 40, 14, "价格:");
  XPPriceEdit1 = Put(new TConditionPriceEdit(this, *this), p, 60, 2, 80, 20);
  XPUpDownP1 = Spinner<TXPUpDown>(this, p, 140, 2, -32768, 32767);
  XPPriceEdit1->OnClick = [this](TObject *s) { XPPriceEdit1Click(s); };
  XPPriceEdit1->OnChange = [this](TObject *s) { XPPriceEdit1Change(s); };
  XPPriceEdit1->OnExit = [this](TObject *s) { XPPriceEdit1Exit(s); };
  LabelVolume = Put(new TLabel(this), p, 180, 6, 40, 14, "数量:");
  XPEdit3 = Put(new TXPEdit(this), p, 224, 2, 60, 20);
  XPUpDown3 = Spinner<TXPUpDown>(this, p, 284, 2, 1, 32767);
  XPUpDown3->SetAssociate(XPEdit3);
  XPEdit3->OnClick = [this](TObject *s) { XPEdit3Click(s); };
  XPEdit3->OnChange = [this](TObject *s) { XPEdit3Change(s); };
  XPEdit3->OnExit = [this](TObject *s) { XPEdit3Exit(s); };

  XPCheckBox8 = Put(new TXPCheckBox(this), p, 12, 32, 48, 18, "如果");
  XPCheckBox8->OnClick = [this](TObject *s) { XPCheckBox8Click(s); };
  XPEdit14 = Put(new TXPEdit(this), p, 60, 30, 44, 20);
  XPUpDown14 = Spinner<TXPUpDown>(this, p, 104, 30, 1, 32767);
  XPUpDown14->SetAssociate(XPEdit14);
  Label40 = Put(new TLabel(this), p, 122, 34, 112, 14, "秒内未成交则撤单");
  XPCheckBox3 = Put(new TXPCheckBox(this), p, 240, 32, 100, 18, "并重新下单");

  LabelStop = Put(new TLabel(this), p, 12, 66, 36, 14, "止损:");
  XPPriceEdit3 = Put(new TConditionPriceEdit(this, *this), p, 48, 62, 70, 20);
  XPUpDownP3 = Spinner<TXPUpDown>(this, p, 118, 62, -32768, 32767);
  LabelTrail = Put(new TLabel(this), p, 146, 66, 36, 14, "浮动:");
  XPPriceEdit4 = Put(new TConditionPriceEdit(this, *this), p, 182, 62, 70, 20);
  XPUpDownP4 = Spinner<TXPUpDown>(this, p, 252, 62, -32768, 32767);
  LabelProfit = Put(new TLabel(this), p, 280, 66, 36, 14, "止盈:");
  XPPriceEdit5 = Put(new TConditionPriceEdit(this, *this), p, 316, 62, 70, 20);
  XPUpDownP5 = Spinner<TXPUpDown>(this, p, 386, 62, -32768, 32767);
  // The steps are the dialog's: the arrows only say which way.
  for (TXPUpDown *down : {XPUpDownP1, XPUpDownP2, XPUpDownP3, XPUpDownP4, XPUpDownP5}) {
    // These five have no associated edit, so their position is never written out as a price.
    // Starting at 0, in the middle of the wide range, leaves room for both arrows.
    down->SetPosition(0);
    down->OnChangingEx = [this](TObject *s, bool &allow, int v, TUpDownDirection d) {
      XPUpDownP3ChangingEx(s, allow, v, d);
    };
  }

  Label9 = Put(new TLabel(this), p, 12, 96, 36, 14, "有效:");
  XPComboBox3 = Put(new TXPComboBox(this), p, 48, 92, 70, 20);
  XPComboBox3->SetStyle(csDropDownList);
  XPComboBox3->Items()->Add("永久");
  XPComboBox3->Items()->Add("当日");

  // The pop-ups last, over the rows below them.
  XPListBox1 = Put(new TXPListBox(this), p, 60, 22, 80, 64);
  for (const char *w : {"对手价", "挂单价", "涨停价", "跌停价"}) XPListBox1->Items()->Add(w);
  XPListBox1->OnClick = [this](TObject *s) { XPListBox1Click(s); };
  XPListBox1->SetVisible(false);
  PanelVolumePicker1 = Put(new TPanel(this), p, 224, 22, 138, 72);
  // The nine volumes fill a grid of three by three. For i = 5 the button lies in column 2, row 1,
  // at left 92 and top 25, and stands for 10.
  static const int kVolumes[9] = {1, 2, 3, 4, 5, 10, 15, 20, 50};
  for (int i = 0; i < 9; ++i) {
    auto *b = Put(new TXPButton(this), PanelVolumePicker1, 2 + (i % 3) * 45, 2 + (i / 3) * 23, 44, 22,
                  std::to_string(kVolumes[i]).c_str());
    // The nine buttons share one handler, so the volume travels in the Tag of the button clicked.
    b->Tag = kVolumes[i];
    b->Name = "XPButtonVolumePicker0" + std::to_string(i + 1);
    b->OnClick = [this](TObject *s) { XPButtonVolumePickerClick(s); };
    XPButtonVolumePicker[i] = b;
  }
  PanelVolumePicker1->SetVisible(false);
  PanelVolumePicker1->OnMouseMove = [this](TObject *s, TShiftState sh, int x, int y) { FormMouseMove(s, sh, x, y); };
}

// Splits the configured list at its commas, hides the four buttons, shows those that a word names
// and closes the gaps. A word it does not know is ignored, and spaces are not trimmed, so a word
// must match exactly.
void TSetConditionOrderDlg::PlaceOffsetButtons() {
  char list[64] = {};
  // The buffer is larger than the 50 bytes passed, so at most 49 bytes of the setting count. A
  // longer list is cut there, and a word split by the cut matches nothing.
  GetPrivateProfileStringA("UI", "OffsetFlagList", "订立,转让", list, 50, "..\\cfg\\consign.ini");
  list[49] = '\0';
  std::vector<std::string> words;
  std::string word;
  // The end of the text closes a word just as a comma does, so the last one needs no comma after
  // it. Words past the fourth are dropped, and an empty one between two commas takes up one of the
  // four places.
  for (const char *c = list;; ++c) {
    if (*c == ',' || *c == '\0') {
      if (words.size() < 4) words.push_back(word.substr(0, 8));  // four characters of two bytes
      word.clear();
      if (*c == '\0') break;
    } else {
      word += *c;
    }
  }
  TXPRadioButton *all[] = {XPRadioButton3, XPRadioButton4, XPRadioButton5, XPRadioButton10};
  const int left = all[0]->Left(), top = all[0]->Top();
  for (TXPRadioButton *b : all) b->SetVisible(false);
  std::vector<TXPRadioButton *> shown;
  // A null caption keeps the text the button was built with. If two words name the same button,
  // the later one sets the caption.
  const auto show = [&shown](TXPRadioButton *b, const char *caption) {
    if (caption) b->SetCaption(caption);
    if (!b->Visible()) shown.push_back(b);
    b->SetVisible(true);
  };
  for (const std::string &w : words) {
    if (w == "订立") show(XPRadioButton3, nullptr);
    else if (w == "开仓") {
      // The trading word replaces the caption of the same button, so its meaning to the rest of
      // the dialog stays. The label before the group changes with it.
      show(XPRadioButton3, "开仓");
      Label1->SetCaption("开平");
    } else if (w == "转今") show(XPRadioButton4, nullptr);
    else if (w == "平今") show(XPRadioButton4, "平今");
    else if (w == "转让") show(XPRadioButton5, nullptr);
    else if (w == "转昨" || w == "平仓" || w == "平昨") show(XPRadioButton5, w.c_str());
    else if (w == "转今优先") show(XPRadioButton10, nullptr);
  }
  // Left to right in the order of the buttons, 60 pixels apart.
  int x = left;
  // The order of the words in the setting has no effect here: "开仓,平仓,平今" gives 开仓 at 0, 平今 at 60
  // and 平仓 at 120.
  for (TXPRadioButton *b : all)
    if (b->Visible()) {
      b->SetLeft(x);
      b->SetTop(top);
      x += 60;
    }
}

// Sets absolute positions from constants and current settings, not offsets from where things
// stand, so it can run again after each change of view.
void TSetConditionOrderDlg::LayOut() {
  const bool advanced = Advanced();
  const bool open = allowOpen_ && ConfigureMgr::Instance()->ReadInt(8, "Option", "AllowConOrdAtOpen", 1) != 0;
  const bool time = ConfigureMgr::Instance()->ReadInt(8, "Option", "AllowConOrdTime", 1) != 0;
  XPButton3->SetCaption(advanced ? "简化" : "高级");
  Label4->SetVisible(advanced);
  XPComboBox4->SetVisible(advanced);
  Panel3->SetVisible(advanced);
  Label2->SetVisible(!advanced);
  XPRadioButton7->SetVisible(open);
  for (TControl *c : std::initializer_list<TControl *>{XPRadioButton8, DateTimePicker1, Label5}) c->SetVisible(time);
  // Starts at the second row, since the price condition stays in place and is not hidden here.
  // Each visible row takes the next 25 pixels, so a hidden one leaves no gap, and y ends as the
  // panel's height: 104 with four rows, 79 with three.
  int y = 4 + kRowStep;
  if (open) {
    XPRadioButton7->SetTop(y);
    y += kRowStep;
  }
  if (time) {
    XPRadioButton8->SetTop(y);
    DateTimePicker1->SetTop(y - 2);
    Label5->SetTop(y + 2);
    y += kRowStep;
  }
  XPRadioButton9->SetTop(y);
  y += kRowStep;
  PanelConditions->SetHeight(y);
  const int hidden = (open ? 0 : 1) + (time ? 0 : 1);
  Panel3->SetTop(kRowsTop - 4 + y + 4);
  // With both optional rows hidden in the simple view this is 473 - 50 - 124 = 299.
  const int height = kFullHeight - hidden * kRowStep - (advanced ? 0 : kPanel3Height);
  SetHeight(height);
  // Must be read after SetHeight, because the buttons hang from the bottom edge: 25 pixels of
  // button and 10 below it. The note starts 40 higher and is 30 tall, which leaves 10 between
  // them.
  const int buttons = ClientHeight() - 35;
  for (TControl *b : std::initializer_list<TControl *>{XPButton1, XPButton2, XPButton3}) b->SetTop(buttons);
  Label46->SetTop(buttons + 6);
  Label15->SetTop(buttons - 40);
  Label16->SetTop(buttons - 40);
}
