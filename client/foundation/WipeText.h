// Passwords typed into the dialogs do not stay in memory after use.
#pragma once

#include <string>

#include "platform/vcl/vcl.h"

// Overwrites the characters of `text` and empties it.
void WipeString(std::string &text);
// Overwrites the edit's text with blanks of its length, then empties it.
void WipeEdit(TCustomEdit *edit);
