// One form holding every standard control of the class library, laid out
// the same way wherever it is built, so that its pictures under the
// headless and the X11 back ends can be compared.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/Buttons.h"
#include "platform/vcl/CheckLst.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ComCtrlsBasic.h"
#include "platform/vcl/DateTime.h"
#include "platform/vcl/DragDrop.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/RichEdit.h"
#include "platform/vcl/TabSet.h"
#include "platform/vcl/ToolBar.h"
#include "platform/vcl/WebBrowser.h"
#include "platform/vcl/vcl.h"
#include "platform/win/WinCtlStd.h"
#include "platform/win/WinRichEdit.h"

namespace allcontrols {

// Ends a drag as a list's source does: Escape cancels, release drops.
class DropSource : public IDropSource {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void **object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The count never deletes the object: it is a member of Form and lives as long as the Form does.
  // It starts at 1 for that holder.
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override {
    // Escape is tested first, so it cancels even when the button is released at the same moment.
    // S_OK keeps the drag going while the left button is down.
    if (escape) return DRAGDROP_S_CANCEL;
    return (keys & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
  ULONG refs = 1;
};

// A panel's drop target: takes text with the copy effect.
class TextDropTarget : public IDropTarget {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void **object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject *data, DWORD, POINTL, DWORD *effect) override {
    FORMATETC f{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    // The answer is kept in `accepts` because DragOver is given no data object and must report the
    // same effect for the rest of the drag.
    accepts = data->QueryGetData(&f) == S_OK;
    *effect = accepts ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD *effect) override {
    *effect = accepts ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
  }
  // `accepts` may stay as it is, since the next DragEnter sets it afresh.
  HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject *data, DWORD, POINTL, DWORD *effect) override {
    // Texts are added in the order they were dropped, so a test can check both their number and
    // their content.
    dropped.push_back(platform::DataObjectText(data));
    *effect = DROPEFFECT_COPY;
    return S_OK;
  }
  ULONG refs = 1;
  bool accepts = false;
  std::vector<std::string> dropped;
};

// The pointers are null until Build fills them, and they own nothing: the controls belong to the
// TForm, which belongs to Application. The drag source and target are held by value, so a Form
// must outlive any drag registration that points at its `target`.
struct Form {
  TForm *form = nullptr;
  TToolBar *toolBar = nullptr;
  TLabel *label = nullptr;
  TEdit *edit = nullptr;
  TEdit *numberEdit = nullptr;
  TUpDown *upDown = nullptr;
  TComboBox *combo = nullptr;
  TCheckBox *check = nullptr;
  TRadioButton *radio1 = nullptr, *radio2 = nullptr;
  TButton *button = nullptr;
  TSpeedButton *speed = nullptr;
  TMemo *memo = nullptr;
  TRichEdit *rich = nullptr;
  TListBox *list = nullptr;
  TCheckListBox *checkList = nullptr;
  TStaticText *staticText = nullptr;
  TListView *listView = nullptr;
  TTreeView *tree = nullptr;
  TStringGrid *grid = nullptr;
  TTabControl *tabs = nullptr;
  TPageControl *pages = nullptr;
  TTabSet *tabSet = nullptr;
  TScrollBar *scrollBar = nullptr;
  TTrackBar *trackBar = nullptr;
  TDateTimePicker *picker = nullptr;
  TMonthCalendar *calendar = nullptr;
  TGroupBox *group = nullptr;
  TPanel *dropPanel = nullptr;
  TBevel *bevel = nullptr;
  TImage *image = nullptr;
  TPaintBox *paintBox = nullptr;
  TPanel *splitHost = nullptr;
  TPanel *splitLeft = nullptr;
  TSplitter *splitter = nullptr;
  TCppWebBrowser *browser = nullptr;
  DropSource source;
  TextDropTarget target;
};

// Owner and parent are separate on purpose: the owner frees the control, the parent shows it and
// gives the origin for x and y. They differ for the check box inside the group.
template <class T>
T *Put(TWinControl *parent, TComponent *owner, int x, int y, int w, int h) {
  auto *c = new T(owner);
  c->SetParent(parent);
  c->SetBounds(x, y, w, h);
  return c;
}

// Builds the form (not yet shown) with fixed contents: no text or state
// depends on the clock, the pointer or the order of events.
inline void Build(Form &f) {
  TForm *form = f.form = new TForm(Application);
  form->SetBorderStyle(bsNone);
  form->SetBounds(20, 20, 760, 560);
  form->SetColor(clBtnFace);

  f.toolBar = Put<TToolBar>(form, form, 0, 0, 760, 29);
  for (TToolButtonStyle style : {tbsButton, tbsSeparator, tbsCheck, tbsButton}) {
    auto *b = new TToolButton(form);
    b->SetStyle(style);
    b->SetParent(f.toolBar);
  }

  f.label = new TLabel(form);
  f.label->SetParent(form);
  f.label->SetBounds(10, 40, 40, 16);
  f.label->SetCaption("代码");
  f.edit = Put<TEdit>(form, form, 50, 36, 100, 21);
  f.numberEdit = Put<TEdit>(form, form, 160, 36, 70, 21);
  // The position given here is only a start: associating an up-down with an edit places it against
  // that edit.
  f.upDown = Put<TUpDown>(form, form, 0, 0, 17, 21);
  f.upDown->SetMin(0);
  f.upDown->SetMax(100);
  f.upDown->SetAssociate(f.numberEdit);
  f.combo = Put<TComboBox>(form, form, 240, 36, 120, 21);
  f.combo->SetStyle(csDropDownList);
  // The order matters to the input test, which clicks the third row of the dropped list and
  // expects the last of these names.
  for (const char *s : {"上海", "深圳", "北京"}) f.combo->Items()->Add(s);
  f.check = Put<TCheckBox>(form, form, 370, 38, 60, 17);
  f.check->SetCaption("自选");
  f.radio1 = Put<TRadioButton>(form, form, 440, 38, 60, 17);
  f.radio1->SetCaption("买入");
  // Radio buttons under one parent form a group, so checking this one leaves radio2 clear.
  f.radio1->SetChecked(true);
  f.radio2 = Put<TRadioButton>(form, form, 510, 38, 60, 17);
  f.radio2->SetCaption("卖出");
  f.button = Put<TButton>(form, form, 580, 34, 75, 25);
  f.button->SetCaption("确定");
  f.speed = new TSpeedButton(form);
  f.speed->SetParent(form);
  f.speed->SetBounds(665, 35, 23, 22);
  f.speed->SetCaption("S");

  f.memo = Put<TMemo>(form, form, 10, 70, 150, 80);
  f.memo->SetText("第一行\r\n第二行");
  f.rich = Put<TRichEdit>(form, form, 170, 70, 220, 80);
  f.rich->SetText("请访问 http://www.example.com/ 查看通知。");
  SendMessageA(f.rich->Handle(), EM_AUTOURLDETECT, TRUE, 0);
  // EM_SETEVENTMASK replaces the whole mask, so the current one is read first and ENM_LINK is
  // added to it. Without that flag the control sends no link notifications.
  SendMessageA(f.rich->Handle(), EM_SETEVENTMASK, 0,
               SendMessageA(f.rich->Handle(), EM_GETEVENTMASK, 0, 0) | static_cast<LPARAM>(ENM_LINK));
  f.list = Put<TListBox>(form, form, 400, 70, 110, 80);
  // The drag test takes the second row, index 1, and expects exactly "SZ,000001" on the panel.
  for (const char *s : {"SH,600036", "SZ,000001", "SZ,300750"}) f.list->Items()->Add(s);
  f.checkList = Put<TCheckListBox>(form, form, 520, 70, 110, 80);
  for (const char *s : {"委托", "成交", "持仓"}) f.checkList->Items()->Add(s);
  f.checkList->SetChecked(1, true);
  f.staticText = Put<TStaticText>(form, form, 640, 70, 110, 20);
  f.staticText->SetCaption("静态文字");

  f.listView = Put<TListView>(form, form, 10, 160, 300, 120);
  // Columns and sub-items are shown only in report style.
  f.listView->SetViewStyle(vsReport);
  f.listView->Columns()->Add()->SetCaption("代码");
  f.listView->Columns()->Add()->SetCaption("名称");
  for (const char *code : {"600036", "000001", "300750"}) {
    TListItem *item = f.listView->Items()->Add();
    item->SetCaption(code);
    // The caption fills the first column and the first sub-item the second, so row 0 reads
    // "600036" and "名600036". The rows are deliberately not in numeric order, which lets the test
    // see that nothing sorts them.
    item->SubItems()->Add(std::string("名") + code);
  }
  f.tree = new TTreeView(form);
  f.tree->SetParent(form);
  f.tree->SetBounds(320, 160, 150, 120);
  TTreeNode *root = f.tree->Items()->Add(nullptr, "自选股");
  f.tree->Items()->AddChild(root, "招商银行");
  f.tree->Items()->AddChild(root, "平安银行");
  // Expanded after its children are added, since a node without children has nothing to open.
  root->SetExpanded(true);
  f.grid = Put<TStringGrid>(form, form, 480, 160, 270, 120);
  // Six columns of 60 make 360 pixels in a control 270 wide, and 30 rows of 20 make 600 in one 120
  // high, so the grid has to scroll both ways.
  f.grid->SetColCount(6);
  f.grid->SetRowCount(30);
  f.grid->SetDefaultColWidth(60);
  f.grid->SetDefaultRowHeight(20);
  // Added with |= so that the default options stay. The input test needs both: it drags a column
  // divider and edits a cell in place.
  f.grid->Options |= goEditing | goColSizing;
  // Each cell holds ten times its row number, so the cell the test edits, row 3, starts as "30".
  for (int r = 0; r < 30; ++r) f.grid->SetCells(1, r, std::to_string(r * 10));

  f.tabs = Put<TTabControl>(form, form, 10, 290, 240, 90);
  for (const char *s : {"委托", "成交", "持仓"}) f.tabs->Tabs()->Add(s);
  f.pages = Put<TPageControl>(form, form, 260, 290, 240, 90);
  for (const char *s : {"行情", "资讯"}) {
    auto *sheet = new TTabSheet(form);
    // A sheet joins through SetPageControl, which makes it a page with a tab of its own.
    sheet->SetPageControl(f.pages);
    sheet->SetCaption(s);
  }
  f.pages->SetActivePageIndex(0);
  f.tabSet = new TTabSet(form);
  f.tabSet->SetParent(form);
  f.tabSet->SetBounds(510, 290, 240, 21);
  for (const char *s : {"日线", "周线", "月线"}) f.tabSet->Tabs()->Add(s);
  f.tabSet->SetTabIndex(0);
  f.scrollBar = Put<TScrollBar>(form, form, 510, 320, 240, 17);
  // The arguments are position, minimum and maximum: the thumb stands at 30 in 0 to 100.
  f.scrollBar->SetParams(30, 0, 100);
  f.trackBar = Put<TTrackBar>(form, form, 510, 345, 240, 35);
  f.trackBar->SetPosition(3);

  f.picker = new TDateTimePicker(form);
  f.picker->SetParent(form);
  f.picker->SetBounds(10, 390, 120, 21);
  // A new picker starts at today's date, which would change the picture from day to day; the
  // calendar below is fixed for the same reason.
  f.picker->SetDate(EncodeDate(2024, 3, 15));
  f.calendar = new TMonthCalendar(form);
  f.calendar->SetParent(form);
  f.calendar->SetBounds(140, 390, 196, 154);
  f.calendar->SetDate(EncodeDate(2024, 3, 15));
  f.group = new TGroupBox(form);
  f.group->SetParent(form);
  f.group->SetBounds(350, 390, 150, 70);
  f.group->SetCaption("分组");
  // Its position counts from the group box, not from the form, while the form still owns it.
  auto *inGroup = Put<TCheckBox>(f.group, form, 10, 10, 100, 17);
  inGroup->SetCaption("组内");
  f.dropPanel = Put<TPanel>(form, form, 510, 390, 120, 70);
  f.dropPanel->SetCaption("拖到这里");
  f.bevel = new TBevel(form);
  f.bevel->SetParent(form);
  f.bevel->SetBounds(640, 390, 110, 30);
  f.image = new TImage(form);
  f.image->SetParent(form);
  f.image->SetBounds(640, 430, 32, 32);
  TBitmap *picture = f.image->Picture()->Bitmap();
  picture->SetSize(32, 32);
  picture->Canvas()->Brush()->SetColor(clNavy);
  picture->Canvas()->FillRect(RECT{0, 0, 32, 32});
  picture->Canvas()->Brush()->SetColor(clYellow);
  // Right and bottom are exclusive, so yellow covers pixels 8 to 23 and leaves a navy border 8
  // wide. The test samples (16, 16) for yellow and (2, 2) for navy.
  picture->Canvas()->FillRect(RECT{8, 8, 24, 24});
  f.paintBox = new TPaintBox(form);
  f.paintBox->SetParent(form);
  f.paintBox->SetBounds(690, 430, 60, 30);
  TPaintBox *box = f.paintBox;
  // The handler runs long after Build has returned, so it captures the control's pointer by value.
  // The size is read at each paint.
  box->OnPaint = [box](TObject *) {
    box->Canvas()->Brush()->SetColor(clTeal);
    box->Canvas()->FillRect(RECT{0, 0, box->Width(), box->Height()});
  };
  f.splitHost = Put<TPanel>(form, form, 350, 470, 150, 80);
  f.splitLeft = new TPanel(form);
  f.splitLeft->SetParent(f.splitHost);
  f.splitLeft->SetAlign(alLeft);
  f.splitLeft->SetWidth(60);
  f.splitter = new TSplitter(form);
  f.splitter->SetParent(f.splitHost);
  f.splitter->SetAlign(alLeft);
  // Controls aligned left are ordered by their left edge. The panel covers 0 to 59, so 61 sorts
  // the splitter after it, and alignment then closes the gap.
  f.splitter->SetLeft(61);
  auto *splitRight = new TPanel(form);
  splitRight->SetParent(f.splitHost);
  // Takes whatever width the left panel and the splitter leave, so it follows when the splitter
  // moves.
  splitRight->SetAlign(alClient);
  f.browser = new TCppWebBrowser(form);
  f.browser->SetParent(form);
  f.browser->SetBounds(510, 470, 240, 80);
  // A web address reads no file, so the title falls back to the address and both lines show the
  // same text. Nothing is opened until the control is clicked.
  f.browser->Navigate("http://www.example.com/");
}

}  // namespace allcontrols
