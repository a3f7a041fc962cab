// The date field of the styled set: a flat-framed field holding an edit
// window that takes digits and turns the date separators (, - . / \) into
// hyphens, so that "2018.04.24" is entered as "2018-04-24". Keys sent to
// the field go on to its edit.
#pragma once

#include "platform/vcl/Controls.h"

namespace vexon::controls {

class TXPDateTimePicker : public TCustomControl {
 public:
  explicit TXPDateTimePicker(TComponent *AOwner);
  void WndProc(TMessage &message) override;

  // The edit window inside the field (identifier 1001), or null.
  HWND EditWindow() const { return edit_; }

  // The procedure of the edit windows: filters their characters, then
  // hands everything to the procedure they had.
  static LRESULT CALLBACK EditProcNew(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static constexpr int EditId = 1001;

 protected:
  void CreateParams(TCreateParams &params) override;

 private:
  void CreateEdit();
  void DestroyEdit();
  HWND edit_ = nullptr;
  HFONT font_ = nullptr;
};

}  // namespace vexon::controls
