// TRichEdit over the "RichEdit20A" class.
#include "platform/vcl/RichEdit.h"

#include <fstream>
#include <iterator>

#include "platform/win/Path.h"
#include "platform/win/WinRichEdit.h"

// --- TRichEditLines ------------------------------------------------------

int TRichEditLines::Count() const {
  // EM_GETLINECOUNT answers 1 even for an empty edit, so an empty text is counted here as zero
  // lines.
  if (owner_->Text().empty()) return 0;
  return static_cast<int>(SendMessageA(owner_->Handle(), EM_GETLINECOUNT, 0, 0));
}

// Scans from the start of the text on each call, so reading every line in a loop costs quadratic
// time. With "a\r\nb", index 1 skips past the '\n' at 2 and returns "b"; index 2 finds no further
// break and returns an empty string, just as a blank line does.
std::string TRichEditLines::Strings(int index) const {
  const std::string text = owner_->Text();
  size_t start = 0;
  for (int i = 0; i < index; ++i) {
    const size_t nl = text.find('\n', start);
    if (nl == std::string::npos) return {};
    start = nl + 1;
  }
  size_t end = text.find('\n', start);
  if (end == std::string::npos) end = text.size();
  // The end > start test keeps a blank line from looking at the character before its own start.
  if (end > start && text[end - 1] == '\r') --end;
  return text.substr(start, end - start);
}

void TRichEditLines::Add(const std::string &line) {
  HWND h = owner_->Handle();
  const int length = static_cast<int>(SendMessageA(h, WM_GETTEXTLENGTH, 0, 0));
  // An empty selection at the end makes EM_REPLACESEL insert there; whatever the user had selected
  // is lost.
  SendMessageA(h, EM_SETSEL, static_cast<WPARAM>(length), length);
  // The break goes before the new line, not after it: adding "a" and then "b" to an empty control
  // gives "a\r\nb", with no trailing break.
  const std::string insert = length > 0 ? "\r\n" + line : line;
  SendMessageA(h, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(insert.c_str()));
}

void TRichEditLines::Clear() { owner_->Clear(); }

std::string TRichEditLines::Text() const { return owner_->Text(); }

void TRichEditLines::SetText(const std::string &text) { owner_->SetText(text); }

bool TRichEditLines::LoadFromFile(const std::string &path) {
  // Binary mode keeps the "\r\n" pairs as they stand in the file.
  std::ifstream in(platform::HostPath(path), std::ios::binary);
  if (!in) return false;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  const size_t zero = text.find('\0');  // the control's text ends at a zero byte
  if (zero != std::string::npos) text.resize(zero);
  owner_->SetText(text);
  return true;
}

// --- TParaAttributes -----------------------------------------------------

TAlignment TParaAttributes::Alignment() const { return owner_->alignment_; }

void TParaAttributes::SetAlignment(TAlignment a) {
  owner_->alignment_ = a;
  HWND h = owner_->handle_;
  // Without a window the stored value is all there is to change.
  if (!h) return;
  // The class reads the alignment from the style at each layout.
  DWORD style = static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)) & ~(ES_CENTER | ES_RIGHT);
  // Left alignment needs no branch: ES_LEFT is zero, so clearing the other two bits selects it.
  if (a == taCenter) style |= ES_CENTER;
  else if (a == taRightJustify) style |= ES_RIGHT;
  SetWindowLongA(h, GWL_STYLE, static_cast<LONG>(style));
  InvalidateRect(h, nullptr, TRUE);
}

// --- TRichEdit -----------------------------------------------------------

TRichEdit::TRichEdit(TComponent *AOwner)
    : TCustomEdit(AOwner, platform::RichEditWindowProc), lines_(this), paragraph_(this) {
  width_ = 185;
  height_ = 89;
}

void TRichEdit::CreateParams(TCreateParams &params) {
  TCustomEdit::CreateParams(params);
  params.WinClassName = "TRichEdit";
  // Cleared first so that wordWrap_ alone decides the bit below, whatever the base class put in.
  params.Style &= ~ES_AUTOHSCROLL;
  params.Style |= ES_MULTILINE | ES_WANTRETURN;
  if (!wordWrap_) params.Style |= ES_AUTOHSCROLL;
  if (!hideSelection_) params.Style |= ES_NOHIDESEL;
  if (scrollBars_ == ssVertical || scrollBars_ == ssBoth) params.Style |= WS_VSCROLL;
  if (scrollBars_ == ssHorizontal || scrollBars_ == ssBoth) params.Style |= WS_HSCROLL;
  if (borderStyle_ == bsNone) params.ExStyle &= ~WS_EX_CLIENTEDGE;
}

void TRichEdit::CreateWnd() {
  // The window class has to exist before the base class creates a window of it.
  platform::RegisterRichEditClass();
  TCustomEdit::CreateWnd();
}

// A new window starts with the class's defaults, so the settings kept in the fields are sent again
// after each creation.
void TRichEdit::HandleCreated() {
  TCustomEdit::HandleCreated();
  // A rich edit sends EN_CHANGE only if its mask asks for it, so ENM_CHANGE is added to whatever
  // mask was stored.
  SendMessageA(handle_, EM_SETEVENTMASK, 0, static_cast<LPARAM>(eventMask_ | ENM_CHANGE));
  SendMessageA(handle_, EM_AUTOURLDETECT, autoUrl_, 0);
  SendMessageA(handle_, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(ColorToRGB(Color())));
}

void TRichEdit::SetWordWrap(bool v) {
  if (v == wordWrap_) return;
  // Stored before RecreateWnd, because CreateParams reads the field to build the new style. The
  // other setters below follow the same order.
  wordWrap_ = v;
  RecreateWnd();
}

void TRichEdit::SetScrollBars(TScrollStyle v) {
  if (v == scrollBars_) return;
  scrollBars_ = v;
  RecreateWnd();
}

void TRichEdit::SetHideSelection(bool v) {
  if (v == hideSelection_) return;
  hideSelection_ = v;
  RecreateWnd();
}

void TRichEdit::SetBorderStyle(TBorderStyle v) {
  if (v == borderStyle_) return;
  borderStyle_ = v;
  RecreateWnd();
}

// Notes the settings that pass through as messages, so that HandleCreated can repeat them, then
// hands each message on to the base class.
void TRichEdit::Dispatch(TMessage &message) {
  switch (message.Msg) {
    case EM_AUTOURLDETECT: autoUrl_ = message.WParam != 0; break;
    case EM_SETEVENTMASK: eventMask_ = static_cast<DWORD>(message.LParam); break;
    case CM_COLORCHANGED:
      // The control keeps its own background colour and has to be told of a new one; with no
      // window yet, HandleCreated sends it.
      if (handle_) SendMessageA(handle_, EM_SETBKGNDCOLOR, 0, static_cast<LPARAM>(ColorToRGB(Color())));
      break;
    default: break;
  }
  TCustomEdit::Dispatch(message);
}
