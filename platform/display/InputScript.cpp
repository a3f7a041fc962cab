/*
 * Turns a script text into steps and plays them as injected input from a thread timer.
 * StartInputScriptOnce reads the file, lets ParseInputScript check all of it before anything runs,
 * and starts the timer. Each Tick then runs steps in order until one has to wait, and tries that
 * one again at the next tick. Progress and the current window live in the one Runner, which has no
 * lock and belongs to the thread that started the timer.
 */
#include "platform/display/InputScript.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>

#include "platform/display/Display.h"
#include "platform/win/DisplayInput.h"
#include "platform/win/Encoding.h"
#include "platform/win/WinMessageBox.h"
#include "platform/win/WinTime.h"
#include "platform/win/WindowEnum.h"

namespace platform::display {
namespace {

constexpr size_t kMaxSteps = 256;
constexpr size_t kMaxLine = 1024;
// Holds for every step that waits, `sleep` and `click` included, so 60000 is the longest sleep
// that can complete.
constexpr uint64_t kWaitLimitMs = 60'000;
constexpr UINT kTickMs = 50;

// A name added here needs a branch in Step too; without one the step does nothing and is still
// told as done.
const char *const kCommands[] = {"wait-window", "wait-gone", "click",      "click-at",          "type", "key",
                                 "screenshot",  "sleep",     "close",      "screenshot-screen", "move-to", "answer"};

// 0 stands for an unknown name. ParseInputScript refuses such a step, so Step does not queue a 0.
int AnswerOf(const std::string &name) {
  if (name == "YES") return IDYES;
  if (name == "NO") return IDNO;
  if (name == "OK") return IDOK;
  if (name == "CANCEL") return IDCANCEL;
  return 0;
}

// `next` is the step to run. `stepBegun` makes `stepStarted` be taken once per step, so retries
// count from the first try. `current` is set by wait-window alone.
struct Runner {
  std::vector<ScriptStep> steps;
  size_t next = 0;
  uint64_t stepStarted = 0;
  bool stepBegun = false;
  HWND current = nullptr;
  UINT_PTR timer = 0;
};

Runner &TheRunner() {
  static Runner *runner = new Runner;
  return *runner;
}

void Tell(const ScriptStep &s, const char *what) {
  std::fprintf(stderr, "input script: line %d: %s %s\n", s.line, s.command.c_str(), what);
}

// The buffer holds 511 bytes and the terminator; longer window text is cut and so cannot equal a
// longer argument.
std::string TextOf(HWND h) {
  char buffer[512];
  const int n = GetWindowTextA(h, buffer, sizeof buffer);
  return std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0);
}

struct Search {
  std::string text;
  HWND found = nullptr;
};

// Compares the whole caption byte for byte, both sides in GBK. Returning FALSE ends the
// enumeration, so the first match wins.
HWND TopLevelWith(const std::string &caption) {
  Search s{caption};
  EnumWindows(
      [](HWND h, LPARAM p) -> BOOL {
        auto *search = reinterpret_cast<Search *>(p);
        if (IsWindowVisible(h) && TextOf(h) == search->text) {
          search->found = h;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

// Disabled controls are passed over, so a `click` waits until its control is enabled as well as
// visible.
HWND ControlWith(HWND top, const std::string &text) {
  Search s{text};
  EnumChildWindows(
      top,
      [](HWND h, LPARAM p) -> BOOL {
        auto *search = reinterpret_cast<Search *>(p);
        if (IsWindowVisible(h) && IsWindowEnabled(h) && TextOf(h) == search->text) {
          search->found = h;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}

// Gives the virtual key code, or 0 for an unknown name. The codes of letters and digits equal
// their ASCII values, so these are returned as they are; lower case is not accepted.
int KeyOf(const std::string &name) {
  struct Named {
    const char *name;
    int vk;
  };
  static const Named kKeys[] = {{"RETURN", VK_RETURN}, {"TAB", VK_TAB},   {"ESCAPE", VK_ESCAPE},
                                {"SPACE", VK_SPACE},   {"BACK", VK_BACK}, {"DOWN", VK_DOWN},
                                {"UP", VK_UP},         {"LEFT", VK_LEFT}, {"RIGHT", VK_RIGHT},
                                {"HOME", VK_HOME},     {"END", VK_END}};
  for (const Named &k : kKeys)
    if (name == k.name) return k.vk;
  // The length check leaves a lone "F" to the letter rule below. "F12" gives VK_F1 + 11; "F13" is
  // out of range and ends as 0.
  if (name.size() >= 2 && name[0] == 'F') {
    const int n = std::atoi(name.c_str() + 1);
    if (n >= 1 && n <= 12) return VK_F1 + n - 1;
  }
  // A letter or a digit: the chords' second key.
  if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9'))) return name[0];
  return 0;
}

// "ALT+F12", "CTRL+SHIFT+O": the modifiers held around the last key; the
// modifiers' keys, or an empty list for a key not known.
std::vector<int> ChordOf(const std::string &text) {
  std::vector<int> keys;
  size_t from = 0;
  // "CTRL+SHIFT+O" yields CTRL, then SHIFT, and leaves `from` at 11, the "O". A plus at the very
  // end does not split, so "ALT+" goes whole to KeyOf, which does not know it.
  for (size_t plus; (plus = text.find('+', from)) != std::string::npos && plus + 1 < text.size(); from = plus + 1) {
    const std::string modifier = text.substr(from, plus - from);
    if (modifier == "ALT") keys.push_back(VK_MENU);
    else if (modifier == "CTRL") keys.push_back(VK_CONTROL);
    else if (modifier == "SHIFT") keys.push_back(VK_SHIFT);
    else return {};
  }
  const int vk = KeyOf(text.substr(from));
  if (vk == 0) return {};
  keys.push_back(vk);
  return keys;
}

// `p` is in client coordinates of `h`. The release carries no MK_LBUTTON, as the button is up by
// then.
void Click(HWND h, POINT p) {
  InjectMouse(h, WM_MOUSEMOVE, 0, p);
  InjectMouse(h, WM_LBUTTONDOWN, MK_LBUTTON, p);
  InjectMouse(h, WM_LBUTTONUP, 0, p);
}

// Runs one step; false while it waits.
bool Step(Runner &r, const ScriptStep &s, uint64_t now) {
  const std::string &a = s.argument;
  if (s.command == "wait-window") {
    HWND h = TopLevelWith(a);
    if (h) r.current = h;
    return h != nullptr;
  }
  if (s.command == "wait-gone") return TopLevelWith(a) == nullptr;
  // Checked once per tick, so a sleep can overrun by about kTickMs.
  if (s.command == "sleep") return now - r.stepStarted >= static_cast<uint64_t>(std::atoll(a.c_str()));
  if (s.command == "answer") {
    // Only queues the answer, so this step has to come before the one that opens the box.
    HeadlessMessageBoxes().QueueAnswer(AnswerOf(a));
    return true;
  }
  if (s.command == "screenshot-screen") {
    if (!SaveScreenScreenshot(a)) Tell(s, "could not write");
    return true;
  }
  // The steps above need no current window; those below do. Without one the step is told and
  // passed over rather than waited for.
  if (!r.current || !IsWindow(r.current)) {
    Tell(s, "has no window");
    return true;
  }
  if (s.command == "click") {
    HWND c = ControlWith(r.current, a);
    if (!c) return false;  // it may not be there yet
    RECT box;
    GetClientRect(c, &box);
    // The middle of the control in its own client coordinates: (40, 15) for a client area of 80 x
    // 30.
    Click(c, POINT{box.right / 2, box.bottom / 2});
  } else if (s.command == "click-at") {
    int x = 0, y = 0;
    std::sscanf(a.c_str(), "%d %d", &x, &y);
    Click(r.current, POINT{x, y});
  } else if (s.command == "move-to") {
    int x = 0, y = 0;
    std::sscanf(a.c_str(), "%d %d", &x, &y);
    InjectMouse(r.current, WM_MOUSEMOVE, 0, POINT{x, y});
  } else if (s.command == "type") {
    InjectText(a);
  } else if (s.command == "key") {
    const std::vector<int> chord = ChordOf(a);
    for (int vk : chord) InjectKeyEvent(vk, true, false);
    // Keys go up in reverse order, so the modifiers still hold when the last key is released: ALT
    // down, F12 down, F12 up, ALT up.
    for (auto vk = chord.rbegin(); vk != chord.rend(); ++vk) InjectKeyEvent(*vk, false, false);
  } else if (s.command == "screenshot") {
    if (!SaveWindowScreenshot(r.current, a)) Tell(s, "could not write");
  } else if (s.command == "close") {
    // Posted, not sent, so that a window that opens a modal box on WM_CLOSE does not hold up this
    // tick.
    PostMessageA(r.current, WM_CLOSE, 0, 0);
  }
  return true;
}

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
  Runner &r = TheRunner();
  while (r.next < r.steps.size()) {
    const ScriptStep &s = r.steps[r.next];
    const uint64_t now = GetTickCount64();
    if (!r.stepBegun) {
      r.stepBegun = true;
      r.stepStarted = now;
    }
    if (!Step(r, s, now)) {
      // The timer stays on, and the same step is tried again at the next tick.
      if (now - r.stepStarted < kWaitLimitMs) return;
      Tell(s, "timed out; the script stops");
      r.next = r.steps.size();
      break;
    }
    Tell(s, "done");
    ++r.next;
    r.stepBegun = false;
  }
  // Reached only when the script has ended or timed out. A timer without a window is known by the
  // id that SetTimer returned.
  KillTimer(nullptr, r.timer);
}

}  // namespace

// `steps` is cleared first and, on failure, holds the steps before the bad line. `badLine` is
// written only on failure.
bool ParseInputScript(const std::string &text, std::vector<ScriptStep> *steps, int *badLine) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  steps->clear();
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos || line[start] == '#') continue;
    const size_t space = line.find(' ', start);
    ScriptStep s;
    s.command = line.substr(start, space == std::string::npos ? std::string::npos : space - start);
    // Just one space is taken off after the command. Further spaces belong to the argument, since
    // window texts are compared exactly.
    s.argument = space == std::string::npos ? "" : Utf8ToGbk(line.substr(space + 1));
    s.line = number;
    bool known = false;
    for (const char *c : kCommands) known |= s.command == c;
    const bool needsArgument = s.command != "close";
    if (line.size() > kMaxLine || !known || (needsArgument && s.argument.empty()) ||
        (s.command == "key" && ChordOf(s.argument).empty()) || (s.command == "answer" && AnswerOf(s.argument) == 0) ||
        steps->size() >= kMaxSteps) {
      *badLine = number;
      return false;
    }
    steps->push_back(std::move(s));
  }
  return true;
}

void StartInputScriptOnce() {
  const char *path = std::getenv("VEXON_INPUT_SCRIPT");
  if (!path || !*path) return;
  static std::once_flag once;
  std::call_once(once, [path] {
    // Current takes the display mutex, so the caller must not hold it. Under X11 the once flag is
    // used up all the same, and later calls do nothing.
    if (Current() != Kind::Headless) return;
    std::ifstream file(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Runner &r = TheRunner();
    int bad = 0;
    if (!file || !ParseInputScript(text, &r.steps, &bad)) {
      std::fprintf(stderr, "input script: %s: cannot use it (line %d)\n", path, bad);
      return;
    }
    r.timer = SetTimer(nullptr, 0, kTickMs, Tick);
  });
}

}  // namespace platform::display
