// Scripted input for the headless display: a run without a screen (a demo,
// a test of the whole program) drives the windows as a user would, by real
// input through DisplayInput.h, from the script file that the environment
// variable VEXON_INPUT_SCRIPT names. One step a line (UTF-8; '#' starts a
// comment):
//
//   wait-window <caption>   until a visible top-level window has it
//   wait-gone <caption>     until none has it
//   click <text>            the visible, enabled control with that text in
//                           the current window (the last one waited for)
//   click-at <x> <y>        a point of the current window's client area
//                           (two in a row are a double click)
//   move-to <x> <y>         the pointer moved there, no button down
//   type <text>             typed characters, to the focus
//   key <name>              RETURN, TAB, ESCAPE, SPACE, BACK, the arrows
//                           UP DOWN LEFT RIGHT, HOME, END, F1 .. F12, after
//                           any of ALT+, CTRL+ and SHIFT+ (held around it),
//                           which also take a letter or a digit
//   screenshot <file>       a PNG of the current window
//   screenshot-screen <file> a PNG of the whole screen
//   sleep <ms>
//   close                   WM_CLOSE to the current window
//   answer <button>         YES, NO, OK or CANCEL: the answer of the next
//                           message box (unanswered, a box takes its
//                           default button; each is told on standard error)
//
// A wait gives up after 60 s and stops the script (told on standard error,
// as every step is). The script runs on the thread that shows the first
// window, from a thread timer, so modal loops run it too.
#pragma once

#include <string>
#include <vector>

namespace platform::display {

struct ScriptStep {
  std::string command;
  std::string argument;  // GBK
  int line = 0;
};

// The steps of a script text; false with the bad line's number in *badLine.
bool ParseInputScript(const std::string &text, std::vector<ScriptStep> *steps, int *badLine);

// Starts the script of VEXON_INPUT_SCRIPT once, on the calling thread,
// under the headless display only.
void StartInputScriptOnce();

}  // namespace platform::display
