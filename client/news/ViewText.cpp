/*
 * Gives the text views a shared look and key path, and turns a file's bytes into text a memo can
 * show.
 */
#include "news/ViewText.h"

#include <vector>

#include "foundation/ThemeSettings.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Path.h"

namespace {

constexpr size_t kMostText = 1 << 20;

class TextMemo : public TMemo {
 public:
  explicit TextMemo(TComponent *owner) : TMemo(owner) {}

 protected:
  void CreateParams(TCreateParams &params) override {
    TMemo::CreateParams(params);
    // Added to the base's style before the window is created from it.
    params.Style |= WS_VSCROLL;
  }
};

}  // namespace

void StyleTextControl(TWinControl *control) {
  control->SetColor(static_cast<TColor>(ThemeColors[0]));
  control->Font()->SetColor(static_cast<TColor>(ThemeColors[23]));
  if (ThemeFonts[0].face[0]) control->Font()->SetName(ThemeFonts[0].face);
  control->Font()->SetHeight(-14);
}

void ForwardViewKeys(TWinControl *control, TWinControl *view, std::initializer_list<WORD> keys) {
  // Copied because the handler runs long after the initializer list's array is gone. The view is
  // held as a plain pointer and must outlive the control's key events.
  std::vector<WORD> forwarded(keys);
  control->OnKeyDown = [view, forwarded](TObject *, WORD &key, TShiftState) {
    for (WORD k : forwarded)
      if (key == k) {
        SendMessageA(view->Handle(), WM_KEYDOWN, key, 0);
        // A key set to 0 is not handled further by the control itself.
        key = 0;
        return;
      }
  };
}

TMemo *NewTextMemo(TWinControl *parent) {
  auto *memo = new TextMemo(parent);
  memo->SetParent(parent);
  memo->SetAlign(alClient);
  memo->SetReadOnly(true);
  StyleTextControl(memo);
  return memo;
}

bool ReadViewText(const std::string &winPath, std::string &text) {
  std::string bytes;
  if (!platform::ReadWholeFile(platform::HostPath(winPath), bytes) || bytes.empty()) return false;
  // The limit counts file bytes; the CRs added below can make the text longer than that.
  if (bytes.size() > kMostText) bytes.resize(kMostText);
  text.clear();
  text.reserve(bytes.size() + bytes.size() / 16);
  for (size_t i = 0; i < bytes.size(); ++i) {
    // CRs are dropped and one is put before each LF, so "a\nb" and "a\r\nb" both come out as
    // "a\r\nb". A zero byte ends the text.
    if (bytes[i] == '\r') continue;
    if (bytes[i] == '\n') text += '\r';
    if (bytes[i] == '\0') break;
    text += bytes[i];
  }
  return !text.empty();
}
