/*
 * Asks for the text and font of a new text label in a modal dialog whose handlers write straight
 * into the label's own fields. AskLabelText runs it: the constructor sets a default font and a
 * readable colour, Button3Click replaces them from the font dialog, and Button1Click stores the
 * text and measures it. The measuring comes last because it needs the text, face, height and style
 * as they finally stand.
 */
#include "drawing/TTextLineDlg.h"

#include <cstring>
#include <string>

#include "drawing/TLine.h"
#include "foundation/ThemeSettings.h"
#include "netclient/LoginHost.h"
#include "netclient/login/PlaceControl.h"

using namespace vexon::controls;

namespace {

// Cuts what does not fit and ends the copy with a zero: a 32-byte face keeps at most 31 bytes.
// size must be at least 1.
void CopyText(char *to, size_t size, const std::string &from) {
  const size_t n = from.size() < size - 1 ? from.size() : size - 1;
  std::memcpy(to, from.data(), n);
  to[n] = 0;
}

}  // namespace

TTextLineDlg::TTextLineDlg(TComponent *owner, char *label, char *face, COLORREF &colour, uint32_t &style,
                           int32_t &height, SIZE &extent)
    : TForm(owner), label_(label), face_(face), colour_(colour), style_(style), height_(height), extent_(extent) {
  SetCaption("请输入文字");
  SetUpDialog(this, 300, 76);
  Edit1 = Put(new TXPEdit(this), this, 8, 10, 284, 21);
  Button1 = Put(new TXPButton(this), this, 56, 44, 75, 25, "确定");
  Button1->Default = true;
  Button2 = Put(new TXPButton(this), this, 140, 44, 75, 25, "取消");
  Button2->Cancel = true;
  Button2->ModalResult = mrCancel;
  Button3 = Put(new TXPButton(this), this, 224, 44, 68, 25, "字体(&F)");
  FontDialog1 = new TFontDialog(this);
  FontDialog1->Font()->SetName("Tahoma");
  Button1->OnClick = [this](TObject *s) { Button1Click(s); };
  Button3->OnClick = [this](TObject *s) { Button3Click(s); };

  height_ = 15;
  style_ = 0;
  CopyText(face_, 32, "Tahoma");
  const COLORREF back = ThemeColors[0];
  // The weights sum to 1000, so the range is 0 to 255000. Grey 128 gives 128000 and black text;
  // RGB(127, 128, 128) gives 127701 and white.
  const int64_t luminance = 299LL * (back & 0xFF) + 587LL * ((back >> 8) & 0xFF) + 114LL * ((back >> 16) & 0xFF);
  colour_ = luminance > 127999 ? RGB(0, 0, 0) : RGB(255, 255, 255);
}

void TTextLineDlg::Button1Click(TObject *) {
  const std::string text = Edit1->Text();
  CopyText(label_, 256, text);
  // An empty text ends the dialog as a cancel, with the extent left unmeasured.
  if (text.empty()) {
    ModalResult = mrCancel;
    return;
  }
  extent_ = MeasureLabelText(label_, face_, height_, style_);
  ModalResult = mrOk;
}

void TTextLineDlg::Button3Click(TObject *) {
  FontDialog1->Font()->SetColor(static_cast<TColor>(colour_));
  if (!FontDialog1->Execute()) return;
  TFont *font = FontDialog1->Font();
  height_ = font->Height();
  style_ = font->Style() & (fsBold | fsItalic | fsUnderline | fsStrikeOut);
  colour_ = static_cast<COLORREF>(font->Color());
  CopyText(face_, 32, font->Name());
}

bool AskLabelText(TLine &line) {
  SIZE extent{line.labelWidth, line.labelHeight};
  auto *dialog = new TTextLineDlg(Application, line.label, line.fontFace, line.colour, line.fontStyle,
                                  line.fontHeight, extent);
  const bool ok = ShowModalFlagged(dialog) == mrOk;
  delete dialog;
  // Only the extent waits for OK; the font fields of line have changed even after a cancel.
  if (!ok) return false;
  line.labelWidth = extent.cx;
  line.labelHeight = extent.cy;
  return true;
}
