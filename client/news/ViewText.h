// What the news and company-information views share: their text controls in
// the theme's background and name-text colour, a read-only memo that fills
// the view, and reading a text file for them.
#pragma once

#include <initializer_list>
#include <string>

#include "platform/vcl/vcl.h"

void StyleTextControl(TWinControl *control);
// The keys the view answers itself (Escape, paging) go on from the control
// to the view, which then answers them whatever has the focus.
void ForwardViewKeys(TWinControl *control, TWinControl *view, std::initializer_list<WORD> keys);
// Read-only, filling its parent below any top bar, with a vertical scroll bar.
TMemo *NewTextMemo(TWinControl *parent);
// The file's text (GBK) with its line ends as CR LF, at most 1 MB of it;
// false when it is missing, unreadable or empty.
bool ReadViewText(const std::string &winPath, std::string &text);
