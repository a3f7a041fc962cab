// The trading area's controls, made once under the host panel. Positions
// are the designed ones; Panel7Resize and the pages' resize handlers move
// what the layout places.
#include <cstring>

#include "controls/XPButton.h"
#include "platform/vcl/Forms.h"
#include "platform/win/windows.h"
#include "trading/OrderPanelButtons.h"
#include "trading/TradingPanel.h"

// Builds the trading area's control tree and ties it to the TradingPanel methods. The constructor
// runs Build, which makes the area panel, the navigation tree and the tab strip, then calls the
// login, pages, order-panel and list builders. Most pages start hidden as children of the area
// panel, and events come back through lambdas that capture the TradingPanel. Build hooks up the
// area's resize handler and registers the object through SetTradingArea and SetTradingPanelLink
// only at the end, when the controls exist. The destructor waits for the download and undoes the
// registration before deleting the area.
int FirstTradeSetup = 1;

namespace {

using vexon::controls::TXPButton;

// Makes a control with its parent as owner as well, so freeing the parent frees it and the members
// that point to it must not be deleted by hand. The parent is set before bounds and caption
// because a windowed control needs one before its window can exist. A null caption leaves the
// control's own text alone. Left and top are relative to the parent.
template <class T>
T *Make(TWinControl *parent, const char *caption, int left, int top, int width, int height) {
  T *c = new T(parent);
  c->SetParent(parent);
  c->SetBounds(left, top, width, height);
  if (caption) c->SetCaption(caption);
  return c;
}

// A borderless page that starts hidden, so a caller that wants it on screen at once has to show
// it, as Build does for PanelCmdBtn. The 100 by 100 size only holds until a layout step sets
// another.
TPanel *Page(TWinControl *parent, const char *name) {
  TPanel *p = Make<TPanel>(parent, nullptr, 0, 0, 100, 100);
  p->Name = name;
  p->BevelOuter = bvNone;
  p->SetVisible(false);
  return p;
}

// Report style is what makes the columns show. The top of 27 leaves a strip above the list for a
// button row: the buttons in BuildLists start at 2 and are 22 high, so they end at 24. Columns get
// a width of 60 but no heading here.
TListView *List(TWinControl *parent, int columns) {
  TListView *v = Make<TListView>(parent, nullptr, 0, 27, 100, 100);
  v->SetViewStyle(vsReport);
  for (int i = 0; i < columns; ++i) v->Columns()->Add()->SetWidth(60);
  return v;
}

// Panel7: while floating it answers the frame's hit test, minimum size and
// cursors, so that the layer moves and sizes it by the mouse; it paints its
// frame and caption.
class AreaPanel : public TPanel {
 public:
  // Keeps only a reference, so the TradingPanel must outlive this control. The TradingPanel
  // destructor ensures that by deleting the area itself.
  AreaPanel(TComponent *owner, TradingPanel &panel) : TPanel(owner), panel_(panel) {}

 protected:
  void WndProc(TMessage &message) override {
    switch (message.Msg) {
      // The message carries screen coordinates, while Panel7NcHittest takes client ones.
      // GET_X_LPARAM and GET_Y_LPARAM keep the sign, which matters on a monitor left of or above
      // the primary one, where coordinates are negative. The return skips the base handler, so the
      // hit code stands as given.
      case WM_NCHITTEST: {
        POINT p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
        ::ScreenToClient(Handle(), &p);
        message.Result = panel_.Panel7NcHittest(p.x, p.y);
        return;
      }
      // LParam points to the caller's structure, which is changed in place; a result of 0 tells
      // Windows the message was handled.
      case WM_GETMINMAXINFO:
        panel_.Panel7GetMinMaxInfo(*reinterpret_cast<MINMAXINFO *>(message.LParam));
        message.Result = 0;
        return;
      // The low word of LParam is the hit-test code. The cast to SHORT keeps negative codes such
      // as HTTRANSPARENT (-1) negative instead of turning them into 65535. When a cursor is set,
      // the result of 1 stops further cursor handling; for crDefault the message goes on to the
      // base class.
      case WM_SETCURSOR: {
        const TCursor cursor = TradingPanel::HitCursor(static_cast<SHORT>(LOWORD(message.LParam)));
        if (cursor != crDefault) {
          SetCursor(Screen->Cursors(cursor));
          message.Result = 1;
          return;
        }
        break;
      }
      default: break;
    }
    TPanel::WndProc(message);
  }
  void Paint() override { panel_.Panel7Draw(*Canvas()); }

 private:
  TradingPanel &panel_;
};

}  // namespace

// host_ has to be bound before Build runs, since Build asks it for the host panel at once.
TradingPanel::TradingPanel(TradingPanelHost &host) : host_(host) { Build(); }

TradingPanel::~TradingPanel() {
  // Comes first, so that the wait ends while the controls and the picture still exist.
  WaitForDownload();
  // Each registration is cleared only if it still names this object, so a panel registered later
  // keeps its place.
  if (GetTradingArea() == this) SetTradingArea(nullptr);
  if (GetTradingPanelLink() == this) SetTradingPanelLink(nullptr);
  delete verifyPicture_;
  // Frees the pages and controls below it too, since each was made with its parent as owner. Their
  // handlers capture this object, so they must not outlive it.
  delete area_;
}

void TradingPanel::Build() {
  TWinControl *host = host_.HostPanel();
  area_ = new AreaPanel(host, *this);
  area_->SetParent(host);
  area_->SetBounds(0, 0, host->Width(), host->Height());
  area_->Name = "Panel7";
  area_->BevelOuter = bvNone;
  area_->SetAlign(alClient);
  // A second name for the same panel, not a second owner; only area_ is deleted.
  Panel7 = area_;
  XPTreeView1 = Make<TTreeView>(area_, nullptr, 0, 0, 100, 100);
  // The order matters: these eight nodes and the transfer node after them run parallel to the nine
  // tabs of XPTabControl1. The statistics node comes last and has no tab. Here the picture index
  // equals the position, 0 to 7.
  static const char *const kNodes[] = {"交易", "当日委托", "当日成交", "持仓", "条件单", "查询", "参数设置", "帮助及说明"};
  for (int i = 0; i < 8; ++i) XPTreeView1->Items()->Add(nullptr, kNodes[i])->ImageIndex = i;
  TTreeNode *transfer = XPTreeView1->Items()->Add(nullptr, "银期转帐");
  // From here picture and position part: this node is at position 8 but uses picture 9, and the
  // next is at position 9 with picture 10. Don't derive one from the other.
  transfer->ImageIndex = transfer->SelectedIndex = 9;
  TTreeNode *statistics = XPTreeView1->Items()->Add(nullptr, "交易统计");
  statistics->ImageIndex = statistics->SelectedIndex = 10;
  // Attached after the nodes are added, so filling the tree can't reach the handlers. OnChanging
  // runs before the selection moves and can refuse it through allow; OnChange runs once it has
  // moved.
  XPTreeView1->OnChanging = [this](TObject *, TTreeNode *node, bool &allow) {
    XPTreeView1Changing(XPTreeView1, node, allow);
  };
  XPTreeView1->OnChange = [this](TObject *, TTreeNode *node) { XPTreeView1Change(XPTreeView1, node); };
  XPTabControl1 = Make<TTabControl>(area_, nullptr, 3, 24, 100, 22);
  for (const char *tab : {"F1 交易", "F2 当日委托", "F3 当日成交", "F4 持仓", "F5 条件单", "F6 查询", "F8 参数设置",
                          "F9 帮助及说明", "￥ 银期转帐"})
    XPTabControl1->Tabs()->Add(tab);
  PanelCmdBtn = Page(area_, "PanelCmdBtn");
  PanelCmdBtn->SetWidth(20);
  PanelCmdBtn->SetVisible(true);
  int y = 0;
  for (const char *hint : {"关闭", "浮动", "隐藏", "锁定"}) {
    TButton *b = Make<TButton>(PanelCmdBtn, nullptr, 0, y, 20, 20);
    b->Hint = hint;
    y += 22;
  }
  BuildLoginPage();
  BuildPages();
  BuildOrderPanels();
  BuildLists();
  // Attached after the builders, because SetAlign and the earlier bounds can already resize the
  // area while the pages Panel7Resize works on are still unset.
  area_->OnResize = [this](TObject *) { Panel7Resize(); };
  // Other code can reach the panel from here on, so anything it may use has to be built above this
  // line.
  SetTradingArea(this);
  SetTradingPanelLink(this);
}

void TradingPanel::BuildLoginPage() {
  TPanel *p = Page(area_, "Panel11");
  Panel11 = p;
  Label26 = Make<TLabel>(p, "交易站点:", 20, 10, 70, 14);
  XPListBox1 = Make<TListBox>(p, nullptr, 20, 28, 160, 120);
  LabelSeats = Make<TLabel>(p, "交易席位:", 200, 12, 60, 14);
  Label7 = Make<TLabel>(p, "客户号:", 200, 40, 60, 14);
  Label8 = Make<TLabel>(p, "交易密码:", 200, 68, 60, 14);
  LabelSK1 = Make<TLabel>(p, "验证码:", 200, 96, 60, 14);
  XPComboBoxSeats = Make<TComboBox>(p, nullptr, 260, 8, 150, 20);
  XPComboBoxSeats->SetStyle(csDropDownList);
  // Unlike the seat box, this one keeps the default style, so an account can be typed as well as
  // picked. AccountCombo and XPComboBox1 are one control, as are PasswordEdit with XPEdit5 and
  // ThirdEdit with XPEditSK1; a change through one name shows through the other.
  AccountCombo = Make<TComboBox>(p, nullptr, 260, 36, 150, 20);
  XPComboBox1 = AccountCombo;
  PasswordEdit = Make<TEdit>(p, nullptr, 260, 64, 150, 20);
  PasswordEdit->SetPasswordChar('*');
  XPEdit5 = PasswordEdit;
  // SendMessage returns only after the main window has handled the message, so the focus change
  // waits for it. The soft keys send the same message when they lose the focus, also with the
  // password box's handle rather than their own.
  PasswordEdit->OnExit = [this](TObject *) {
    SendMessageA(host_.MainWindow(), 2567, 0, reinterpret_cast<LPARAM>(PasswordEdit->Handle()));
  };
  XPComboBoxSecurityType = Make<TComboBox>(p, nullptr, 260, 92, 82, 20);
  XPComboBoxSecurityType->SetStyle(csDropDownList);
  XPComboBoxSecurityType->Items()->Add("验证码");
  XPComboBoxSecurityType->Items()->Add("动态密码");
  XPComboBoxSecurityType->OnChange = [this](TObject *) { XPComboBoxSecurityTypeChange(); };
  ThirdEdit = Make<TEdit>(p, nullptr, 346, 92, 64, 20);
  XPEditSK1 = ThirdEdit;
  ImageSoftKey = Make<TImage>(p, nullptr, 420, 64, 20, 20);
  ImageSoftKey->OnClick = [this](TObject *) { ImageSoftKeyClick(); };
  PanelVerify = Make<TPanel>(p, nullptr, 420, 92, 80, 24);
  PanelVerify->BevelOuter = bvNone;
  PanelVerify->OnPaint = [this](TObject *) { PanelVerifyDraw(*PanelVerify->Canvas()); };
  PanelVerify->OnClick = [this](TObject *) { PanelVerifyClick(); };
  PanelSoftKey = Make<TPanel>(p, nullptr, 420, 8, 150, 54);
  PanelSoftKey->SetVisible(false);
  // Six keys to a row: key 7 has column 1 and row 1, so it sits at left 26, top 27. Key 10 is the
  // backspace key; its digit would come out as ':', which is why the caption is chosen by i < 10.
  for (int i = 0; i < 11; ++i) {
    const int col = i % 6, row = i / 6;
    char digit[2] = {static_cast<char>('0' + i), 0};
    SoftKeys[i] = Make<TButton>(PanelSoftKey, i < 10 ? digit : "←退格", 2 + col * 24, 2 + row * 25,
                                i < 10 ? 22 : 70, 23);
    SoftKeys[i]->OnClick = [this](TObject *sender) { XPButton7Click(sender); };
    SoftKeys[i]->OnExit = [this](TObject *) {
      SendMessageA(host_.MainWindow(), 2567, 0, reinterpret_cast<LPARAM>(PasswordEdit->Handle()));
    };
  }
  static const char *const kModes[] = {"普通", "键盘下单", "Rushpad", "套利"};
  // Radio buttons under one parent exclude each other, so these four form a single group. They
  // share one handler, which isn't told which button was clicked. The lefts are 200, 270, 340 and
  // 410.
  for (int i = 0; i < 4; ++i) {
    ModeButtons[i] = Make<TRadioButton>(p, kModes[i], 200 + i * 70, 124, 68, 18);
    ModeButtons[i]->OnClick = [this](TObject *) { XPRadioButtonUI1Click(); };
  }
  XPCheckBox1 = Make<TCheckBox>(p, "保存客户号", 419, 38, 80, 18);
  Label1 = Make<TLabel>(p, "清空", 504, 40, 30, 14);
  XPButton5 = Make<TButton>(p, "登录", 260, 150, 75, 25);
  XPButton5->OnClick = [this](TObject *) { XPButton5Click(); };
  XPButton6 = Make<TButton>(p, "取消", 345, 150, 75, 25);
  XPButton28 = Make<TButton>(p, "网上开户", 430, 150, 75, 25);
  XPButton28->SetVisible(false);
  Label27 = Make<TLabel>(p, "免责条款", 362, 180, 48, 14);
  Label10 = Make<TLabel>(p, nullptr, 20, 200, 550, 16);
  p->OnResize = [this](TObject *) { Panel11Resize(); };
}

void TradingPanel::BuildPages() {
  Panel13 = Page(area_, "Panel13");
  XPRichEdit1 = Make<TRichEdit>(Panel13, nullptr, 0, 0, 100, 69);
  XPButton19 = Make<TButton>(Panel13, "确认", 0, 73, 70, 24);
  XPButton19->OnClick = [this](TObject *) { XPButton19Click(); };
  XPButton18 = Make<TButton>(Panel13, "退出", 71, 73, 70, 24);
  Panel13->OnResize = [this](TObject *) { Panel13Resize(); };
  Panel21 = Page(area_, "Panel21");
  Label47 = Make<TLabel>(Panel21, "登录前请确认以下自动委托:", 8, 4, 500, 24);
  XPListView5 = List(Panel21, 4);
  XPButton51 = Make<TButton>(Panel21, "全部删除", 8, 70, 70, 24);
  XPButton50 = Make<TButton>(Panel21, "确认", 100, 70, 70, 24);
  XPButton52 = Make<TButton>(Panel21, "退出", 180, 70, 70, 24);
  Panel21->OnResize = [this](TObject *) { Panel21Resize(); };
  XPTabControl2 = Make<TTabControl>(area_, nullptr, 0, 0, 100, 100);
  // Made with Make rather than Page, so the tab controls start visible and have to be hidden one
  // by one. XPTabControlQuery needs no such call, as it lies inside XPTabControl2 and is hidden
  // with it.
  XPTabControl2->SetVisible(false);
  XPComboBoxPwdKind = Make<TComboBox>(XPTabControl2, nullptr, 90, 30, 100, 20);
  XPComboBoxPwdKind->SetStyle(csDropDownList);
  XPTabControl3 = Make<TTabControl>(area_, nullptr, 0, 0, 100, 100);
  XPTabControl3->SetVisible(false);
  LabelBankHint = Make<TLabel>(XPTabControl3, nullptr, 8, 30, 400, 14);
  LabelBankPwd = Make<TLabel>(XPTabControl3, "银行密码:", 0, 100, 70, 14);
  EditBankPwd = Make<TEdit>(XPTabControl3, nullptr, 82, 96, 100, 20);
  LabelFundPwd = Make<TLabel>(XPTabControl3, "资金密码:", 0, 130, 70, 14);
  EditFundPwd = Make<TEdit>(XPTabControl3, nullptr, 82, 126, 100, 20);
  XPComboBoxBank = Make<TComboBox>(XPTabControl3, nullptr, 82, 66, 150, 20);
  XPComboBoxBank->SetStyle(csDropDownList);
  PanelBank = Page(XPTabControl3, "PanelBank");
  XPTabControl6 = Make<TTabControl>(area_, nullptr, 0, 0, 100, 100);
  XPTabControl6->SetVisible(false);
  XPTabControlFunds = Make<TTabControl>(area_, nullptr, 0, 0, 100, 100);
  XPTabControlFunds->SetVisible(false);
  XPTabControlFunds->Tabs()->Add("转帐");
  XPTabControlFunds->Tabs()->Add("查询");
  ListBoxFunds = Make<TListBox>(XPTabControlFunds, nullptr, 0, 24, 100, 60);
  XPButtonFundsQuery = Make<TButton>(XPTabControlFunds, "查询", 0, 88, 60, 22);
  XPTabControlQuery = Make<TTabControl>(XPTabControl2, nullptr, 0, 60, 100, 40);
  XPTabControl5 = Make<TTabControl>(area_, nullptr, 0, 0, 100, 100);
  XPTabControl5->SetVisible(false);
  Panel25 = Page(area_, "Panel25");
  LabelCompany = Make<TLabel>(Panel25, nullptr, 8, 8, 400, 14);
  LabelCopyright = Make<TLabel>(Panel25, nullptr, 8, 28, 400, 14);
  LabelTelephone = Make<TLabel>(Panel25, nullptr, 8, 48, 400, 14);
  LabelWebSite = Make<TLabel>(Panel25, nullptr, 8, 68, 400, 14);
  LabelHelpUrl = Make<TLabel>(Panel25, nullptr, 8, 88, 400, 14);
  XPButtonCFMMC = Make<TButton>(XPTabControl2, "监控中心结算单", 200, 30, 100, 22);
  XPMemo3 = Make<TMemo>(XPTabControl2, nullptr, 0, 110, 400, 120);
  Label22 = Make<TLabel>(XPTabControl2, nullptr, 310, 34, 300, 14);
  Label6 = Make<TLabel>(XPTabControl2, "起始日期:", 0, 60, 60, 14);
  Label16 = Make<TLabel>(XPTabControl2, "终止日期:", 0, 84, 60, 14);
  for (TLabel *date : {Label6, Label16}) date->SetVisible(false);
  LabelBankNotice = Make<TLabel>(XPTabControl3, nullptr, 8, 160, 300, 14);
  PanelBank2 = Make<TPanel>(XPTabControl3, nullptr, 240, 66, 100, 20);
  Label30 = Make<TLabel>(XPTabControlFunds, nullptr, 0, 112, 300, 14);
  Panel20 = Make<TPanel>(XPTabControlFunds, nullptr, 70, 88, 100, 20);
  BuildAccountControls();
}

void TradingPanel::BuildOrderPanels() {
  TPanel *p = Page(area_, "Panel1012");
  Panel1012 = p;
  ComboBox1001 = Make<TComboBox>(p, nullptr, 60, 4, 120, 20);
  ComboBoxOffset = Make<TComboBox>(p, nullptr, 60, 28, 120, 20);
  ComboBoxOffset->SetStyle(csDropDownList);
  // ComboBox1002 and ComboBox1005 are second names for the offset and price type boxes, not
  // further controls.
  ComboBox1002 = ComboBoxOffset;
  ComboBoxHedge2 = Make<TComboBox>(p, nullptr, 60, 52, 120, 20);
  ComboBoxHedge3 = Make<TComboBox>(p, nullptr, 60, 76, 120, 20);
  ComboBoxHedge3->SetVisible(false);
  ComboBoxPriceType = Make<TComboBox>(p, nullptr, 60, 100, 120, 20);
  ComboBoxPriceType->SetStyle(csDropDownList);
  ComboBox1005 = ComboBoxPriceType;
  XPEdit1001 = Make<TEdit>(p, "1", 60, 124, 60, 20);
  UpDown1001 = Make<TUpDown>(p, nullptr, 120, 124, 16, 20);
  XPEdit1002 = Make<TEdit>(p, nullptr, 60, 148, 120, 20);
  // Opens directly under the price edit, whose bottom is 148 + 20 = 168, and stays hidden until
  // wanted.
  ListBoxPriceKind = Make<TListBox>(p, nullptr, 60, 168, 120, 68);
  ListBoxPriceKind->SetVisible(false);
  for (const char *kind : {"对手价", "挂单价", "最新价", "涨停价", "跌停价"}) ListBoxPriceKind->Items()->Add(kind);
  XPButton1032 = Make<TXPButton>(p, "买入", 8, 176, 80, 36);
  XPButton1033 = Make<TXPButton>(p, "卖出", 96, 176, 80, 36);
  XPButtonMaxVolume = Make<TButton>(p, "查可开数量", 190, 124, 80, 20);
  Label1005 = Make<TLabel>(p, nullptr, 8, 216, 260, 14);
  XPButton1002 = Make<TButton>(p, "复  位", 190, 176, 60, 20);
  XPButton128 = Make<TXPButton>(p, "条件单", 190, 150, 72, 20);
  XPButton128->OnClick = [this](TObject *sender) { XPButton128Click(sender); };
  // The volume pads, shown by a click into the volume edits.
  const char *const pads[9] = {"1", "2", "3", "5", "10", "20", "50", "100", "200"};
  // Its top of 144 is the lower edge of the volume edit. The nine pads fill a 3 by 3 grid: pad 5,
  // "20", has column 2 and row 1, so left 81 and top 21. VolumePads[0] belongs to this panel and
  // VolumePads[1] to Panel24 on Panel12, with the same captions.
  Panel22 = Make<TPanel>(p, nullptr, 60, 144, 123, 63);
  Panel22->SetVisible(false);
  for (int i = 0; i < 9; ++i)
    VolumePads[0][i] = Make<TButton>(Panel22, pads[i], 1 + (i % 3) * 40, 1 + (i / 3) * 20, 40, 20);
  XPCheckBox2 = Make<TCheckBox>(p, "自动", 190, 28, 60, 18);
  // The contract lock beside the contract box, off: its picture 1.
  ImageListLocks = new TImageList(p);
  AddContractLockImages(*ImageListLocks);
  auto *lock = Make<TXPButton>(p, nullptr, 184, 2, 22, 22);
  lock->Name = "XPButtonLock";
  lock->SetImages(ImageListLocks);
  // All four states use the same picture, so hovering or pressing doesn't look like a change of
  // lock. Code that switches the lock has to set all four.
  lock->SetImageNormal(1);
  lock->SetImageHover(1);
  lock->SetImageDown(1);
  lock->SetImageDisable(1);
  XPButtonLock = lock;
  Panel12 = Page(area_, "Panel12");
  ComboBox1 = Make<TComboBox>(Panel12, nullptr, 60, 4, 120, 20);
  ComboBoxHedge = Make<TComboBox>(Panel12, nullptr, 60, 28, 120, 20);
  XPEdit1 = Make<TEdit>(Panel12, "1", 60, 52, 60, 20);
  // The member has a more general type, so the cast is needed to reach the combo box events. It
  // holds because the object was made as a TComboBox just above.
  auto *contract = static_cast<TComboBox *>(ComboBox1);
  contract->OnDropDown = [this](TObject *) { ComboBox1DropDown(); };
  contract->OnChange = [this](TObject *) { ComboBox1Change(); };
  contract->OnExit = [this](TObject *sender) { ComboBox1Exit(sender); };
  UpDown1 = Make<TUpDown>(Panel12, nullptr, 120, 52, 16, 20);
  XPEdit2 = Make<TEdit>(Panel12, nullptr, 60, 76, 120, 20);
  XPButton39 = Make<TButton>(Panel12, "查可开", 190, 52, 60, 20);
  Label9 = Make<TLabel>(Panel12, "可 开: ", 190, 76, 120, 14);
  TComboBox *keyboardType = Make<TComboBox>(Panel12, nullptr, 60, 100, 120, 20);
  keyboardType->SetStyle(csDropDownList);
  // The number in the text is not the item index: "3.市价" is item 1. The direction box on PanelF22
  // has the same gap, with "3.卖出" at index 1. The index is set after the items are added, since it
  // must name an existing one.
  keyboardType->Items()->Add("1.限价");
  keyboardType->Items()->Add("3.市价");
  keyboardType->SetItemIndex(0);
  ComboBox5 = keyboardType;
  // The pointer can be dropped because Panel12 owns the label; only the price labels beside these
  // captions are needed later.
  Make<TLabel>(Panel12, "买 价:", 190, 120, 40, 14);
  Label20 = Make<TLabel>(Panel12, nullptr, 232, 120, 60, 14);
  Make<TLabel>(Panel12, "卖 价:", 190, 138, 40, 14);
  Label36 = Make<TLabel>(Panel12, nullptr, 232, 138, 60, 14);
  OwnerDrawPanel1 = Make<TPanel>(Panel12, nullptr, 4, 160, 276, 50);
  // The six order buttons with their keys (the tags), then "全部撤单" and
  // "条件单" with theirs after the hint's "^".
  {
    // Holds the addresses of the members so that the loop can fill them; buttons and captions must
    // stay in step. For i = 4 the caption is "买转今", the member XPButton34, the tag 5 and the place
    // left 68, top 26.
    TWinControl **buttons[6] = {&XPButton32, &XPButton2, &XPButton35, &XPButton33, &XPButton34, &XPButton37};
    const char *captions[6] = {"买订立", "卖转今", "卖转让", "卖订立", "买转今", "买转让"};
    for (int i = 0; i < 6; ++i) {
      auto *b = Make<TXPButton>(OwnerDrawPanel1, captions[i], 2 + (i % 3) * 66, 2 + (i / 3) * 24, 64, 22);
      b->Tag = i + 1;
      *buttons[i] = b;
    }
    auto *cancelAll = Make<TXPButton>(OwnerDrawPanel1, "全部撤单", 202, 2, 72, 22);
    cancelAll->Hint = "^0";
    XPButton38 = cancelAll;
    auto *condition = Make<TXPButton>(OwnerDrawPanel1, "条件单", 202, 26, 72, 22);
    condition->Hint = "^8";
    // Same handler as XPButton128 on the other order panel; the sender tells the two apart.
    condition->OnClick = [this](TObject *sender) { XPButton128Click(sender); };
    XPButton58 = condition;
  }
  XPEdit6 = Make<TEdit>(Panel12, nullptr, 190, 94, 80, 20);
  XPButton127 = Make<TButton>(Panel12, "价 格", 4, 76, 50, 20);
  XPListBox2 = Make<TListBox>(Panel12, nullptr, 60, 96, 120, 68);
  XPListBox2->SetVisible(false);
  for (const char *kind : {"对手价", "挂单价", "最新价", "涨停价", "跌停价"}) XPListBox2->Items()->Add(kind);
  Panel24 = Make<TPanel>(Panel12, nullptr, 60, 72, 123, 63);
  Panel24->SetVisible(false);
  for (int i = 0; i < 9; ++i)
    VolumePads[1][i] = Make<TButton>(Panel24, pads[i], 1 + (i % 3) * 40, 1 + (i / 3) * 20, 40, 20);
  PanelF22 = Page(area_, "PanelF22");
  PanelF22->SetHeight(60);
  XPComboBoxF1 = Make<TComboBox>(PanelF22, nullptr, 4, 4, 100, 20);
  XPEditF19 = Make<TEdit>(PanelF22, "1", 110, 4, 60, 20);
  TComboBox *direction = Make<TComboBox>(PanelF22, nullptr, 4, 30, 70, 20);
  direction->SetStyle(csDropDownList);
  direction->Items()->Add("1.买入");
  direction->Items()->Add("3.卖出");
  direction->SetItemIndex(0);
  XPComboBoxF9 = direction;
  XPPriceEditF7 = Make<TEdit>(PanelF22, nullptr, 80, 30, 80, 20);
  LabelF66 = Make<TLabel>(PanelF22, nullptr, 176, 6, 60, 14);
  LabelF65 = Make<TLabel>(PanelF22, nullptr, 240, 6, 80, 14);
  PanelQuickDeal = Page(area_, "PanelQuickDeal");
  XPComboBox8 = Make<TComboBox>(PanelQuickDeal, nullptr, 4, 4, 100, 20);
  XPEdit12 = Make<TEdit>(PanelQuickDeal, "1", 110, 4, 50, 20);
  XPUpDown1 = Make<TUpDown>(PanelQuickDeal, nullptr, 160, 4, 16, 20);
  XPPriceEdit2 = Make<TEdit>(PanelQuickDeal, nullptr, 180, 4, 80, 20);
  {
    // Order and tags differ from the six buttons on Panel12: tags start at 0 here and at 1 there,
    // and "卖订立" is tag 1 here but tag 4 there. A tag therefore means nothing without its panel.
    // Each button is reachable both by index in QuickDealButtons and by its own member.
    const char *captions[6] = {"买订立", "卖订立", "买转今", "卖转今", "买转让", "卖转让"};
    TWinControl **named[6] = {&XPButton42, &XPButton43, &XPButton44, &XPButton45, &XPButton46, &XPButton47};
    for (int i = 0; i < 6; ++i) {
      auto *b = Make<TXPButton>(PanelQuickDeal, captions[i], 264 + i * 56, 4, 54, 20);
      b->Tag = i;
      QuickDealButtons[i] = b;
      *named[i] = b;
    }
  }
  // Runs once both order panels exist, as the two boxes lie on different ones. Both get the same
  // order, so index 0 is "投机" and 1 is "保值" in either.
  for (TComboBox *hedge : {ComboBoxHedge, ComboBoxHedge2}) {
    hedge->SetStyle(csDropDownList);
    hedge->Items()->Add("投机");
    hedge->Items()->Add("保值");
  }
  // A child of the area rather than of an order panel, so hiding those panels doesn't hide it.
  XPButton48 = Make<TOrderPanelFoldButton>(area_, "<", 0, 0, 8, 100);
  XPButton48->SetVisible(false);
}

void TradingPanel::BuildLists() {
  // Panel8, Panel14 and Panel16 are pages within this page, so each shows only when both it and
  // Panel4 are visible. XPListView3 lies directly on Panel4 and has no page of its own to hide it.
  Panel4 = Page(area_, "Panel4");
  Panel8 = Page(Panel4, "Panel8");
  XPListView1 = List(Panel8, 13);
  XPButton30 = Make<TButton>(Panel8, "改单", 150, 2, 50, 22);
  XPButton4 = Make<TButton>(Panel8, "刷新", 98, 2, 50, 22);
  // Refresh goes straight to the host with the sender, so the query isn't run here. The refresh
  // button on Panel14 works the same way.
  XPButton4->OnClick = [this](TObject *sender) { host_.XPButton4Click(sender); };
  XPPushRadioButton3 = Make<TRadioButton>(Panel8, "可撤", 4, 2, 44, 18);
  Panel14 = Page(Panel4, "Panel14");
  Label15 = Make<TLabel>(Panel14, nullptr, 4, 27, 300, 14);
  Label15->SetVisible(false);
  XPListView2 = List(Panel14, 10);
  XPButton20 = Make<TButton>(Panel14, "刷新", 98, 2, 50, 22);
  XPButton20->OnClick = [this](TObject *sender) { host_.XPButton20Click(sender); };
  // Grouped by parent: this pair excludes each other on Panel14, and the "按品种" and "按单子" pair does
  // so on Panel4, without either affecting the other.
  XPRadioButton4 = Make<TRadioButton>(Panel14, "按委托汇总", 160, 2, 80, 18);
  XPRadioButton5 = Make<TRadioButton>(Panel14, "按商品汇总", 242, 2, 80, 18);
  Panel14->OnResize = [this](TObject *) { Panel14Resize(); };
  XPListView3 = List(Panel4, 15);
  RadioByVariety = Make<TRadioButton>(Panel4, "按品种", 200, 2, 60, 18);
  RadioByOrder = Make<TRadioButton>(Panel4, "按单子", 262, 2, 60, 18);
  Panel16 = Page(Panel4, "Panel16");
  Label14 = Make<TLabel>(Panel4, nullptr, 330, 4, 120, 14);
  Label28 = Make<TLabel>(Panel4, nullptr, 452, 4, 120, 14);
  XPTabControl4 = Make<TTabControl>(Panel4, nullptr, 0, 0, 100, 100);
  TriggerOrders = Make<TListBox>(XPTabControl4, nullptr, 0, 24, 100, 60);
}
