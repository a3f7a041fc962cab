/*
 * Zeroes strings in place and empties edits through a local copy that is zeroed as well.
 */
#include "foundation/WipeText.h"

void WipeString(std::string &text) {
  // volatile keeps the compiler from dropping stores that nothing reads later.
  volatile char *p = text.data();
  for (size_t i = 0; i < text.size(); ++i) p[i] = 0;
  text.clear();
}

void WipeEdit(TCustomEdit *edit) {
  if (!edit) return;
  std::string text = edit->Text();
  if (!text.empty()) edit->SetText(std::string(text.size(), ' '));
  edit->SetText("");
  WipeString(text);
}
