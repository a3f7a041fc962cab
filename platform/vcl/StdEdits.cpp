// The edits, the item list and the combo box over the standard classes.
#include <strings.h>

#include <algorithm>

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/WinCtlStd.h"
#include "platform/win/WinGdi.h"

// --- TStdWinControl ------------------------------------------------------

void TStdWinControl::DefaultHandler(TMessage &message) {
  if (!handle_) return;
  // Calls the class procedure held in standard_ directly, so the message does not come back into
  // Dispatch.
  message.Result = CallWindowProcA(standard_, handle_, message.Msg, message.WParam, message.LParam);
}

void TStdWinControl::Dispatch(TMessage &message) {
  switch (message.Msg) {
    // Erasing goes to the standard procedure alone, and TWinControl does not see it.
    case WM_ERASEBKGND: DefaultHandler(message); return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      // The events first, then the standard handling the events do not do.
      TWinControl::Dispatch(message);
      // Runs second, so message.Result ends as the standard procedure's answer whatever the events
      // left there.
      DefaultHandler(message);
      return;
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORSTATIC:
    // WParam carries the device context to set up, and the result handed back is the background
    // brush.
    case CN_CTLCOLORLISTBOX: message.Result = ControlColor(reinterpret_cast<HDC>(message.WParam)); return;
    case CM_FONTCHANGED:
      // The window draws with the font it was given: give it the new one.
      if (handle_) SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), TRUE);
      // Leaves the switch rather than the method, so TWinControl still gets the font change after
      // the window has it.
      break;
    default: break;
  }
  TWinControl::Dispatch(message);
}

// The window classes must be registered before a window of them is made. HandleCreated runs only
// when that gave a window, so its overrides use handle_ without a test.
void TStdWinControl::CreateWnd() {
  platform::RegisterStandardControls();
  TWinControl::CreateWnd();
  if (handle_) HandleCreated();
}

// A new window starts with the system font, so the control's own is sent here. Overrides call this
// first and then send the settings they keep in fields.
void TStdWinControl::HandleCreated() { SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 0); }

// The colours set on dc serve the text and the cells behind it; the returned brush fills the rest.
// The brush stays owned by brush_, so its handle outlives this call, and the window must not
// delete it.
LRESULT TStdWinControl::ControlColor(HDC dc) {
  SetTextColor(dc, ColorToRGB(Enabled() ? Font()->Color() : clGrayText));
  SetBkColor(dc, ColorToRGB(Color()));
  brush_.SetColor(Color());
  return reinterpret_cast<LRESULT>(brush_.Handle());
}

// --- TCustomEdit ---------------------------------------------------------

TCustomEdit::TCustomEdit(TComponent *AOwner) : TCustomEdit(AOwner, platform::EditWindowProc) {}

// Lets a derived control keep the edit's behaviour over another standard procedure.
TCustomEdit::TCustomEdit(TComponent *AOwner, WNDPROC standard) : TStdWinControl(AOwner, standard) {
  SetTabStop(true);
  SetColor(clWindow);
  width_ = 121;
  height_ = 21;
}

// Reads the fields at creation time, so a value set before the window exists takes effect here.
// The base fills params first, and the flags are then added to its own.
void TCustomEdit::CreateParams(TCreateParams &params) {
  TStdWinControl::CreateParams(params);
  params.WinClassName = "TEdit";
  params.ExStyle |= WS_EX_CLIENTEDGE;
  params.Style |= ES_AUTOHSCROLL;
  if (readOnly_) params.Style |= ES_READONLY;
  if (alignment_ == taRightJustify) params.Style |= ES_RIGHT;
  else if (alignment_ == taCenter) params.Style |= ES_CENTER;
}

void TCustomEdit::HandleCreated() {
  TStdWinControl::HandleCreated();
  // These settings are no window styles, so each new window has to be told again. A limit of 0
  // asks the edit for its default maximum, not for an empty text.
  SendMessageA(handle_, EM_LIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
  // The cast keeps characters above 127 positive: '\xB7' goes out as 183, where a signed char
  // would be extended to a huge WPARAM. Zero is skipped because a new window shows plain text
  // already.
  if (passwordChar_) SendMessageA(handle_, EM_SETPASSWORDCHAR, static_cast<unsigned char>(passwordChar_), 0);
}

// A negative length becomes 0, which lifts the limit.
void TCustomEdit::SetMaxLength(int v) {
  maxLength_ = std::max(v, 0);
  if (handle_) SendMessageA(handle_, EM_LIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
}

// The field serves the next CreateParams and the message serves the present window; both are
// needed for the setting to survive a new window.
void TCustomEdit::SetReadOnly(bool v) {
  readOnly_ = v;
  if (handle_) SendMessageA(handle_, EM_SETREADONLY, v, 0);
}

void TCustomEdit::SetPasswordChar(char c) {
  passwordChar_ = c;
  // Zero is sent here too, unlike in HandleCreated, since it is what turns masking off in a live
  // window.
  if (handle_) SendMessageA(handle_, EM_SETPASSWORDCHAR, static_cast<unsigned char>(c), 0);
}

void TCustomEdit::SetAlignment(TAlignment a) {
  if (a == alignment_) return;
  alignment_ = a;
  RecreateWnd();  // the alignment is a style of the window
}

// The flag is kept by the window alone, so without one the answer is false.
bool TCustomEdit::Modified() { return handle_ && SendMessageA(handle_, EM_GETMODIFY, 0, 0) != 0; }

void TCustomEdit::SetModified(bool v) {
  if (HWND h = Handle()) SendMessageA(h, EM_SETMODIFY, v, 0);
}

int TCustomEdit::SelStart() {
  DWORD start = 0;
  // The position comes back through the pointer because the message's packed result has only 16
  // bits for it. The end is not wanted, so its pointer is null.
  if (HWND h = Handle()) SendMessageA(h, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  return static_cast<int>(start);
}

// Start and end are both v, which drops the current selection and leaves a caret. Set the start
// before the length, or the length is lost.
void TCustomEdit::SetSelStart(int v) {
  if (HWND h = Handle()) SendMessageA(h, EM_SETSEL, static_cast<WPARAM>(v), v);
}

int TCustomEdit::SelLength() {
  DWORD start = 0, end = 0;
  if (HWND h = Handle()) SendMessageA(h, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return static_cast<int>(end - start);
}

// Keeps the start and moves the end: start 3 with v 4 selects from 3 to 7. A negative v leaves an
// empty selection.
void TCustomEdit::SetSelLength(int v) {
  const int start = SelStart();
  if (HWND h = Handle()) SendMessageA(h, EM_SETSEL, static_cast<WPARAM>(start), start + std::max(v, 0));
}

std::string TCustomEdit::SelText() {
  const int start = SelStart(), length = SelLength();
  // substr throws when the start lies past the end, hence the min; a length that runs over is cut
  // by substr itself. In "hello", start 1 and length 3 give "ell".
  return Text().substr(std::min(Text().size(), static_cast<size_t>(start)), static_cast<size_t>(length));
}

void TCustomEdit::SetSelText(const std::string &text) {
  // TRUE lets the user undo the replacement. With nothing selected the text is inserted at the
  // caret.
  if (HWND h = Handle()) SendMessageA(h, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

void TCustomEdit::SelectAll() {
  // For this message 0 and -1 mean the whole text.
  if (HWND h = Handle()) SendMessageA(h, EM_SETSEL, 0, -1);
}

void TCustomEdit::CopyToClipboard() {
  if (HWND h = Handle()) SendMessageA(h, WM_COPY, 0, 0);
}

void TCustomEdit::CutToClipboard() {
  if (HWND h = Handle()) SendMessageA(h, WM_CUT, 0, 0);
}

void TCustomEdit::PasteFromClipboard() {
  if (HWND h = Handle()) SendMessageA(h, WM_PASTE, 0, 0);
}

// Copies what the window holds into caption_, the control's own record of the text.
void TCustomEdit::SyncText() {
  if (!handle_) return;
  const int n = static_cast<int>(SendMessageA(handle_, WM_GETTEXTLENGTH, 0, 0));
  // One more byte for the terminator: "abc" needs 4, and the resize below brings it back to 3.
  std::string text(static_cast<size_t>(std::max(n, 0)) + 1, '\0');
  const int got = GetWindowTextA(handle_, text.data(), static_cast<int>(text.size()));
  // Cut to the count really copied, because the length reported before may be larger than the
  // text.
  text.resize(static_cast<size_t>(std::max(got, 0)));
  caption_ = text;
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

void TCustomEdit::Dispatch(TMessage &message) {
  if (message.Msg == CN_COMMAND && HIWORD(message.WParam) == EN_CHANGE) {
    // Must come before Change, so that caption_ already holds the new text when OnChange runs.
    SyncText();
    Change();
    return;
  }
  TStdWinControl::Dispatch(message);
}

// --- TMemo ---------------------------------------------------------------

TMemo::TMemo(TComponent *AOwner) : TCustomEdit(AOwner) {
  width_ = 185;
  height_ = 89;
}

void TMemo::CreateParams(TCreateParams &params) {
  TCustomEdit::CreateParams(params);
  // Without horizontal autoscroll a multiline edit wraps its lines at the window's width.
  params.Style &= ~ES_AUTOHSCROLL;
  params.Style |= ES_MULTILINE | ES_AUTOVSCROLL;
  if (WantReturns) params.Style |= ES_WANTRETURN;
}

bool TMemo::WantsKey(WORD key) const { return (key == VK_RETURN && WantReturns) || (key == VK_TAB && WantTabs); }

// --- TControlItems -------------------------------------------------------

TControlItems::TControlItems(TWinControl *owner, UINT add, UINT insert, UINT remove, UINT reset, UINT count, UINT text,
                             UINT textLength, UINT getData, UINT setData)
    : owner_(owner), add_(add), insert_(insert), remove_(remove), reset_(reset), count_(count), text_(text),
      textLength_(textLength), getData_(getData), setData_(setData) {}

// The strings and objects live in the owner's window and no copy is kept here. Handle() is asked
// on each call, so the same TControlItems goes on working after the window is recreated.
LRESULT TControlItems::Send(UINT msg, WPARAM w, LPARAM l) const { return SendMessageA(owner_->Handle(), msg, w, l); }

int TControlItems::Count() const { return static_cast<int>(Send(count_, 0, 0)); }

std::string TControlItems::Strings(int index) const {
  const LRESULT n = Send(textLength_, static_cast<WPARAM>(index), 0);
  // A bad index makes the window answer -1, which becomes an empty string.
  if (n < 0) return {};
  std::string s(static_cast<size_t>(n) + 1, '\0');
  Send(text_, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.data()));
  s.resize(static_cast<size_t>(n));
  return s;
}

void *TControlItems::Objects(int index) const {
  const LRESULT v = Send(getData_, static_cast<WPARAM>(index), 0);
  // -1 is the window's error answer, so a bad index reads as no object.
  return v == -1 ? nullptr : reinterpret_cast<void *>(v);
}

// Stores the bare pointer. Delete and Clear free no object, so its owner must do that.
void TControlItems::SetObjects(int index, void *object) {
  Send(setData_, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(object));
}

int TControlItems::Add(const std::string &s) {
  return static_cast<int>(Send(add_, 0, reinterpret_cast<LPARAM>(s.c_str())));
}

int TControlItems::AddObject(const std::string &s, void *object) {
  const int at = Add(s);
  // Uses the index the window returned, since a sorted list may put the string anywhere. A
  // negative one means that the add failed and there is no item to attach to.
  if (at >= 0) SetObjects(at, object);
  return at;
}

// The string goes exactly at index, even in a sorted list; -1 puts it at the end.
void TControlItems::Insert(int index, const std::string &s) {
  Send(insert_, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.c_str()));
}

void TControlItems::Delete(int index) { Send(remove_, static_cast<WPARAM>(index), 0); }

void TControlItems::Clear() { Send(reset_, 0, 0); }

// Linear search that ignores case and returns the first match, so "ABC" finds "abc". Each step
// fetches a string from the window.
int TControlItems::IndexOf(const std::string &s) const {
  for (int i = 0, n = Count(); i < n; ++i)
    if (strcasecmp(Strings(i).c_str(), s.c_str()) == 0) return i;
  return -1;
}

// --- TComboBox -----------------------------------------------------------

TComboBox::TComboBox(TComponent *AOwner)
    : TStdWinControl(AOwner, platform::ComboBoxWindowProc),
      items_(this, CB_ADDSTRING, CB_INSERTSTRING, CB_DELETESTRING, CB_RESETCONTENT, CB_GETCOUNT, CB_GETLBTEXT,
             CB_GETLBTEXTLEN, CB_GETITEMDATA, CB_SETITEMDATA) {
  SetTabStop(true);
  SetColor(clWindow);
  width_ = 145;
  height_ = 21;
}

void TComboBox::CreateParams(TCreateParams &params) {
  TStdWinControl::CreateParams(params);
  params.WinClassName = "TComboBox";
  params.ExStyle |= WS_EX_CLIENTEDGE;
  switch (style_) {
    case csDropDown: params.Style |= CBS_DROPDOWN; break;
    case csSimple: params.Style |= CBS_SIMPLE; break;
    case csDropDownList: params.Style |= CBS_DROPDOWNLIST; break;
    // Both owner-drawn styles build on the drop-down list, so they have no field to type in.
    case csOwnerDrawFixed: params.Style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED; break;
    case csOwnerDrawVariable: params.Style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE; break;
  }
}

void TComboBox::HandleCreated() {
  TStdWinControl::HandleCreated();
  // Index 0 addresses the rows of the list; -1 would mean the selection field.
  SendMessageA(handle_, CB_SETITEMHEIGHT, 0, ItemHeight);
}

void TComboBox::SetStyle(TComboBoxStyle s) {
  if (s == style_) return;
  style_ = s;
  // The items live in the window: carry them across.
  std::vector<std::pair<std::string, void *>> kept;
  int index = -1;
  // Must be read before RecreateWnd, which takes the old window and its items away. With no window
  // there is nothing to carry.
  if (handle_) {
    for (int i = 0; i < items_.Count(); ++i) kept.emplace_back(items_.Strings(i), items_.Objects(i));
    index = ItemIndex();
  }
  RecreateWnd();
  for (auto &[text, object] : kept) items_.AddObject(text, object);
  if (index >= 0) SetItemIndex(index);
}

int TComboBox::ItemIndex() { return static_cast<int>(SendMessageA(Handle(), CB_GETCURSEL, 0, 0)); }

void TComboBox::SetItemIndex(int index) {
  SendMessageA(Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  // Selecting by message sends no CBN_SELCHANGE, so caption_ has to be brought up to date here.
  // OnChange is not raised for a selection made in code.
  SyncText();
}

bool TComboBox::DroppedDown() { return handle_ && SendMessageA(handle_, CB_GETDROPPEDSTATE, 0, 0) != 0; }

void TComboBox::SetDroppedDown(bool v) { SendMessageA(Handle(), CB_SHOWDROPDOWN, v, 0); }

HWND TComboBox::EditHandle() {
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  SendMessageA(Handle(), CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info));
  // An hwndItem equal to the box itself means there is no separate edit, and the answer is null. A
  // query that fails leaves the zeroed info, which gives null as well.
  return info.hwndItem != handle_ ? info.hwndItem : nullptr;
}

bool TComboBox::WantsKey(WORD key) const {
  // An open list takes Enter and Escape to close itself.
  return (key == VK_RETURN || key == VK_ESCAPE) && handle_ && SendMessageA(handle_, CB_GETDROPPEDSTATE, 0, 0);
}

void TComboBox::SyncText() {
  if (!handle_) return;
  char buffer[1024] = {};
  GetWindowTextA(handle_, buffer, sizeof buffer);
  caption_ = buffer;
}

void TComboBox::Dispatch(TMessage &message) {
  if (message.Msg == CN_COMMAND) {
    switch (HIWORD(message.WParam)) {
      case CBN_SELCHANGE:
        SyncText();
        if (OnChange) OnChange(this);
        // A pick from the list raises OnChange and then OnSelect; typing raises OnChange alone.
        if (OnSelect) OnSelect(this);
        return;
      case CBN_EDITCHANGE:
        SyncText();
        if (OnChange) OnChange(this);
        return;
      case CBN_DROPDOWN:
        if (OnDropDown) OnDropDown(this);
        return;
      case CBN_CLOSEUP:
        if (OnCloseUp) OnCloseUp(this);
        return;
      case CBN_SETFOCUS:
        // The focus went straight into the inner edit: the form's focused
        // control is this box, which then sees its exit as the focus moves on.
        if (TCustomForm *form = HoldingForm(this); form && !Destroying()) form->ControlFocused(this);
        return;
      default: return;
    }
  }
  if (message.Msg == CN_DRAWITEM) {
    const auto &di = *reinterpret_cast<const DRAWITEMSTRUCT *>(message.LParam);
    TOwnerDrawState state;
    if (di.itemState & ODS_SELECTED) state.insert(odSelected);
    if (di.itemState & ODS_FOCUS) state.insert(odFocused);
    if (di.itemState & ODS_DISABLED) state.insert(odDisabled);
    if (di.itemState & ODS_COMBOBOXEDIT) state.insert(odComboBoxEdit);
    canvas_.SetHandle(di.hDC);
    canvas_.Font()->Assign(Font());
    canvas_.Brush()->SetColor(state.count(odSelected) ? clHighlight : Color());
    if (OnDrawItem) {
      OnDrawItem(this, static_cast<int>(di.itemID), di.rcItem, state);
    } else {
      canvas_.FillRect(di.rcItem);
      // A box with no selection is drawn with itemID -1, stored unsigned; the cast makes it
      // negative again, and only the background is painted.
      if (static_cast<int>(di.itemID) >= 0)
        canvas_.TextOut(di.rcItem.left + 2, di.rcItem.top, items_.Strings(static_cast<int>(di.itemID)));
    }
    // The device context belongs to the sender of the message, so the canvas must let go of it
    // before returning.
    canvas_.SetHandle(nullptr);
    message.Result = TRUE;
    return;
  }
  TStdWinControl::Dispatch(message);
}
