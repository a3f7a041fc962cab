// TRichEdit: plain multi-line text over the layer's "RichEdit20A" class,
// with word wrap, paragraph alignment, the lines as a list, and the
// messages of the class (automatic link detection, EN_LINK to the parent,
// text ranges) reached through its handle.
#pragma once

#include <functional>
#include <string>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/StdCtrls.h"

using TBorderStyle = TFormBorderStyle;  // bsNone or bsSingle

class TRichEdit;

// The text of a rich edit as lines ("\r\n" between them).
class TRichEditLines {
 public:
  explicit TRichEditLines(TRichEdit *owner) : owner_(owner) {}
  int Count() const;
  std::string Strings(int index) const;
  // Appends a line after the last one.
  void Add(const std::string &line);
  void Clear();
  std::string Text() const;
  void SetText(const std::string &text);
  // The file's bytes (GBK) become the text; false, with the text kept, when
  // the file cannot be read.
  bool LoadFromFile(const std::string &path);

 private:
  TRichEdit *owner_;
};

// The alignment of every paragraph.
class TParaAttributes {
 public:
  explicit TParaAttributes(TRichEdit *owner) : owner_(owner) {}
  TAlignment Alignment() const;
  void SetAlignment(TAlignment a);

 private:
  TRichEdit *owner_;
};

using TRichEditProtectChange = std::function<void(TObject *, int startPos, int endPos, bool &allowChange)>;

class TRichEdit : public TCustomEdit {
 public:
  explicit TRichEdit(TComponent *AOwner);
  TRichEditLines *Lines() { return &lines_; }
  TParaAttributes *Paragraph() { return &paragraph_; }
  // The text is always plain; the flag is kept for the forms that set it.
  bool PlainText = true;
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v);
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle v);
  bool HideSelection() const { return hideSelection_; }
  void SetHideSelection(bool v);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle v);

  // Plain text holds no protected ranges, so this is never asked.
  TRichEditProtectChange OnProtectChange;

 protected:
  friend class TParaAttributes;
  void CreateParams(TCreateParams &params) override;
  void CreateWnd() override;
  void HandleCreated() override;
  void Dispatch(TMessage &message) override;
  bool WantsKey(WORD key) const override { return key == VK_RETURN; }

 private:
  TRichEditLines lines_;
  TParaAttributes paragraph_;
  bool wordWrap_ = true;
  TScrollStyle scrollBars_ = ssNone;
  bool hideSelection_ = true;
  TBorderStyle borderStyle_ = bsSingle;
  // Set through the class's messages; given again to a new window.
  bool autoUrl_ = false;
  DWORD eventMask_ = 0;
};
