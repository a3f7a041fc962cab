// The few standard controls the forms of this layer are built from: a push
// button with Default, Cancel and ModalResult, a panel and a label.
#pragma once

#include <algorithm>
#include <set>

#include "platform/vcl/Controls.h"

// The window system's button messages, states and owner-drawn style.
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTYLE = 0x00F4;
constexpr LRESULT BST_CHECKED = 0x0001;
constexpr LRESULT BST_INDETERMINATE = 0x0002;
constexpr LRESULT BST_PUSHED = 0x0004;
constexpr LRESULT BST_FOCUS = 0x0008;
constexpr DWORD BS_OWNERDRAW = 0x0000000B;

// What the push button, the check box and the radio button answer alike:
// BM_GETSTATE (`check` with the pushed and focus bits), BM_SETSTYLE (the
// low word of the window style), WM_GETFONT, the parent's WM_CTLCOLORBTN
// (the control's colour, in `brush`), and a repaint when the focus comes
// or goes. True when the message is answered.
bool ButtonMessage(TWinControl &control, TMessage &message, LRESULT check, bool pressed, TBrush &brush);

class TButton : public TWinControl {
 public:
  explicit TButton(TComponent *AOwner);
  // Enter on the form clicks it (unless another button has the focus).
  bool Default = false;
  // Escape on the form clicks it.
  bool Cancel = false;
  // Given to the form when clicked, before OnClick.
  TModalResult ModalResult = mrNone;
  void Click() override;

 protected:
  void CreateParams(TCreateParams &params) override;
  void Dispatch(TMessage &message) override;
  void PaintWindow(HDC dc) override;
  // Held down by the mouse with the pointer over it: drawn pressed.
  bool pressed_ = false;

 private:
  TBrush brush_;  // answers the parent's WM_CTLCOLORBTN
};

// The base of the check box and the radio button: a box or a circle and
// the caption beside it; a press and a release inside, or Space, toggle.
class TButtonControl : public TWinControl {
 public:
  explicit TButtonControl(TComponent *AOwner);
  TAlignment Alignment = taRightJustify;  // the caption's side of the box

 protected:
  void Dispatch(TMessage &message) override;
  void PaintWindow(HDC dc) override;
  // What a click does to the state (it then calls OnClick itself).
  virtual void Toggle() = 0;
  virtual void DrawMark(TCanvas &canvas, const RECT &box) = 0;
  // The check bits of BM_GETSTATE (BST_CHECKED, BST_INDETERMINATE).
  virtual LRESULT CheckBits() const { return 0; }
  void Click() override;
  void StateChanged();
  bool pressed_ = false;
  bool fromToggle_ = false;

 private:
  TBrush brush_;  // answers the parent's WM_CTLCOLORBTN
};

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCheckBox : public TButtonControl {
 public:
  explicit TCheckBox(TComponent *AOwner);
  TCheckBoxState State() const { return state_; }
  void SetState(TCheckBoxState s);
  bool Checked() const { return state_ == cbChecked; }
  void SetChecked(bool v) { SetState(v ? cbChecked : cbUnchecked); }
  // A click then steps unchecked, checked, grayed; otherwise grayed is
  // only set from code and a click on it checks.
  bool AllowGrayed = false;

 protected:
  void CreateParams(TCreateParams &params) override;
  void Toggle() override;
  void DrawMark(TCanvas &canvas, const RECT &box) override;
  LRESULT CheckBits() const override;

 private:
  TCheckBoxState state_ = cbUnchecked;
};

// Checking one unchecks the other radio buttons of the same parent.
class TRadioButton : public TButtonControl {
 public:
  explicit TRadioButton(TComponent *AOwner);
  bool Checked() const { return checked_; }
  void SetChecked(bool v);

 protected:
  void CreateParams(TCreateParams &params) override;
  void Toggle() override;
  void DrawMark(TCanvas &canvas, const RECT &box) override;
  LRESULT CheckBits() const override { return checked_ ? BST_CHECKED : 0; }

 private:
  bool checked_ = false;
};

enum TBevelCut { bvNone, bvLowered, bvRaised };

class TPanel : public TCustomControl {
 public:
  explicit TPanel(TComponent *AOwner);
  TBevelCut BevelOuter = bvRaised;
  TBevelCut BevelInner = bvNone;
  int BevelWidth = 1;
  TAlignment Alignment = taCenter;  // of the caption

 protected:
  void CreateParams(TCreateParams &params) override;
  void Paint() override;
};

class TLabel : public TGraphicControl {
 public:
  explicit TLabel(TComponent *AOwner);
  bool Transparent = false;

 protected:
  void Paint() override;
};

// --- controls built on the standard window classes ---------------------


// A control whose window is one of the layer's standard classes: it has a
// class of its own (so subclassing it does not touch the standard one) whose
// default handling is the standard procedure. Paint, erase and mouse input
// all reach that procedure.
class TStdWinControl : public TWinControl {
 public:
  explicit TStdWinControl(TComponent *AOwner, WNDPROC standard) : TWinControl(AOwner), standard_(standard) {}
  // The window goes while this class still handles its messages, so the
  // standard procedure sees its destruction and frees its state.
  ~TStdWinControl() override { DestroyHandle(); }
  void DefaultHandler(TMessage &message) override;

 protected:
  void Dispatch(TMessage &message) override;
  void PaintHandler(TMessage &message) override { DefaultHandler(message); }
  void CreateWnd() override;
  // Sends the properties kept while there was no window.
  virtual void HandleCreated();
  // The colours the standard class paints with: the text colour set on the
  // context, the background brush returned.
  LRESULT ControlColor(HDC dc);

 private:
  WNDPROC standard_;
  TBrush brush_;
};

class TCustomEdit : public TStdWinControl {
 public:
  explicit TCustomEdit(TComponent *AOwner);
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int v);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v);
  char PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(char c);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a);
  bool Modified();
  void SetModified(bool v);

  int SelStart();
  void SetSelStart(int v);
  int SelLength();
  void SetSelLength(int v);
  std::string SelText();
  void SetSelText(const std::string &text);
  void SelectAll();
  void ClearSelection() { SetSelText(""); }
  void Clear() { SetText(""); }
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();

  TNotifyEvent OnChange;

 protected:
  // For an edit over a class built on the edit's (its standard procedure).
  TCustomEdit(TComponent *AOwner, WNDPROC standard);
  void CreateParams(TCreateParams &params) override;
  void HandleCreated() override;
  void Dispatch(TMessage &message) override;
  virtual void Change();
  // The text as the window holds it, refreshed after every change.
  void SyncText();

  int maxLength_ = 0;
  bool readOnly_ = false;
  char passwordChar_ = 0;
  TAlignment alignment_ = taLeftJustify;
};

class TEdit : public TCustomEdit {
 public:
  explicit TEdit(TComponent *AOwner) : TCustomEdit(AOwner) {}
};

// A multi-line edit: Enter breaks the line unless WantReturns is off, and
// Tab moves on unless WantTabs is set. ScrollBars puts the frame's bars
// beside the text; WordWrap off asks the class to keep each line whole
// (ES_AUTOHSCROLL). The layer's edit class breaks lines only at their line
// breaks, so a long line runs past the right edge either way. Changing
// either property makes the window again, the text kept.
class TMemo : public TCustomEdit {
 public:
  explicit TMemo(TComponent *AOwner);
  bool WantReturns = true;
  bool WantTabs = false;
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle v);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v);

 protected:
  void CreateParams(TCreateParams &params) override;
  bool WantsKey(WORD key) const override;

 private:
  TScrollStyle scrollBars_ = ssNone;
  bool wordWrap_ = true;
};

// The items of a list control, kept by its window: strings with an object
// pointer each.
class TControlItems {
 public:
  explicit TControlItems(TWinControl *owner, UINT add, UINT insert, UINT remove, UINT reset, UINT count, UINT text,
                         UINT textLength, UINT getData, UINT setData);
  int Count() const;
  std::string Strings(int index) const;
  void *Objects(int index) const;
  void SetObjects(int index, void *object);
  int Add(const std::string &s);
  int AddObject(const std::string &s, void *object);
  void Insert(int index, const std::string &s);
  void Delete(int index);
  void Clear();
  int IndexOf(const std::string &s) const;

 private:
  LRESULT Send(UINT msg, WPARAM w, LPARAM l) const;
  TWinControl *owner_;
  UINT add_, insert_, remove_, reset_, count_, text_, textLength_, getData_, setData_;
};

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
enum TOwnerDrawStateItem {
  odSelected,
  odGrayed,
  odDisabled,
  odChecked,
  odFocused,
  odComboBoxEdit,
  odDefault,
  odHotLight,
  odInactive,
  odNoAccel,
  odNoFocusRect
};
using TOwnerDrawState = std::set<TOwnerDrawStateItem>;
using TDrawItemEvent = std::function<void(TWinControl *, int index, RECT rect, TOwnerDrawState state)>;

class TComboBox : public TStdWinControl {
 public:
  explicit TComboBox(TComponent *AOwner);
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle s);
  TControlItems *Items() { return &items_; }
  int ItemIndex();
  void SetItemIndex(int index);
  int ItemHeight = 16;
  bool DroppedDown();
  void SetDroppedDown(bool v);
  // The inner edit of the drop-down style, or null.
  HWND EditHandle();
  TCanvas *Canvas() { return &canvas_; }

  TNotifyEvent OnChange;
  TNotifyEvent OnSelect;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;
  TDrawItemEvent OnDrawItem;

 protected:
  void CreateParams(TCreateParams &params) override;
  void HandleCreated() override;
  void Dispatch(TMessage &message) override;
  bool WantsKey(WORD key) const override;
  void SyncText();

 private:
  TComboBoxStyle style_ = csDropDown;
  TControlItems items_;
  TCanvas canvas_;
};

struct DRAWITEMSTRUCT;

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };

// A list box over the standard "ListBox" class. OnClick follows a change of
// the selection, OnDblClick a double click on an item.
class TListBox : public TStdWinControl {
 public:
  explicit TListBox(TComponent *AOwner);
  TControlItems *Items() { return &items_; }
  TListBoxStyle Style() const { return style_; }
  void SetStyle(TListBoxStyle s);
  bool MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool v);
  // With MultiSelect: Shift and Ctrl extend the selection (on) or each
  // click toggles its item (off).
  bool ExtendedSelect() const { return extendedSelect_; }
  void SetExtendedSelect(bool v);
  bool Sorted() const { return sorted_; }
  void SetSorted(bool v);
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int v);
  // Above 0: the items flow down that many columns of equal width that
  // share the client width, and the list scrolls sideways.
  int Columns() const { return columns_; }
  void SetColumns(int v);

  // The selected item, or with MultiSelect the current one; -1 for none.
  int ItemIndex();
  void SetItemIndex(int index);
  bool Selected(int index);
  void SetSelected(int index, bool v);
  int SelCount();
  int TopIndex();
  void SetTopIndex(int index);
  // The item under the point; with `existing` -1 past the last one, else
  // the count.
  int ItemAtPos(POINT p, bool existing);
  RECT ItemRect(int index);
  void Clear() { items_.Clear(); }
  TCanvas *Canvas() { return &canvas_; }

  TDrawItemEvent OnDrawItem;

 protected:
  void CreateParams(TCreateParams &params) override;
  void HandleCreated() override;
  void Dispatch(TMessage &message) override;
  bool WantsKey(WORD key) const override { return key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT; }
  // The mouse's own click and double click are not the list's: those come
  // from the window's notifications.
  void Click() override {}
  void DblClick() override {}
  // Recreates the window for a style change, keeping the items.
  void RecreateKeepingItems();
  // The draw-item structure as a state set and a canvas on its context.
  virtual void DrawItem(const DRAWITEMSTRUCT &di);
  // For a list that keeps more than the object in an item's data: its
  // items read and write objects through these messages to its own window.
  TListBox(TComponent *AOwner, UINT getObject, UINT setObject);

 private:
  TListBoxStyle style_ = lbStandard;
  bool multiSelect_ = false;
  bool extendedSelect_ = true;
  bool sorted_ = false;
  int itemHeight_ = 16;
  int columns_ = 0;
  void ApplyColumnWidth();
  TControlItems items_;
  TCanvas canvas_;
};

// The owner-draw state set of a draw-item structure's state bits.
TOwnerDrawState OwnerDrawState(UINT itemState);

enum TScrollBarKind { sbHorizontal, sbVertical };
enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };
using TScrollEvent = std::function<void(TObject *, TScrollCode code, int &scrollPos)>;

// A scroll bar over the standard "ScrollBar" class. What the user does
// arrives as OnScroll with the position it leads to, which the handler may
// change before the bar takes it; OnChange follows a change of Position.
class TScrollBar : public TStdWinControl {
 public:
  explicit TScrollBar(TComponent *AOwner);
  TScrollBarKind Kind() const { return kind_; }
  void SetKind(TScrollBarKind k);
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }
  int PageSize() const { return pageSize_; }
  void SetMin(int v) { SetParams(position_, v, max_); }
  void SetMax(int v) { SetParams(position_, min_, v); }
  void SetPosition(int v) { SetParams(v, min_, max_); }
  void SetPageSize(int v);
  // Position, Min and Max at once; a range given backwards is refused.
  void SetParams(int position, int min, int max);
  int SmallChange = 1;
  int LargeChange = 1;

  TScrollEvent OnScroll;
  TNotifyEvent OnChange;

 protected:
  void CreateParams(TCreateParams &params) override;
  void HandleCreated() override;
  void Dispatch(TMessage &message) override;
  virtual void Scroll(TScrollCode code, int &scrollPos);
  // The highest position the bar can show with its page.
  int TopPosition() const { return pageSize_ > 0 ? std::max(min_, max_ - pageSize_ + 1) : max_; }
  void SendInfo();

 private:
  TScrollBarKind kind_ = sbHorizontal;
  int min_ = 0;
  int max_ = 100;
  int position_ = 0;
  int pageSize_ = 0;
};

// A frame with its caption set into the top line, holding other controls.
class TGroupBox : public TCustomControl {
 public:
  explicit TGroupBox(TComponent *AOwner);
  // Inside the frame, below the caption.
  RECT ClientRect() const override;

 protected:
  void CreateParams(TCreateParams &params) override;
  void Paint() override;
};

enum TStaticBorderStyle { sbsNone, sbsSingle, sbsSunken };

// A line of text in a window of its own (so it can sit over windows).
class TStaticText : public TWinControl {
 public:
  explicit TStaticText(TComponent *AOwner);
  TAlignment Alignment = taLeftJustify;
  TStaticBorderStyle BorderStyle = sbsNone;

 protected:
  void CreateParams(TCreateParams &params) override;
  void PaintWindow(HDC dc) override;
};
