/*
 * Routes MessageBoxA and MessageBeep to a replaceable handler and falls back to a headless one
 * that displays nothing. The headless handler records boxes and beeps and returns at once, with
 * the oldest queued answer if there is one, else with the default button worked out from the type
 * flags. Its queue and records share one mutex, while the current handler is a separate atomic
 * pointer. An answer must therefore be queued before the code that shows its box runs.
 */
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/win/Encoding.h"
#include "platform/win/WinMessageBox.h"

namespace platform {
namespace {

std::atomic<MessageBoxHandler *> g_handler{nullptr};

// The pointer is loaded once, so the null test and the use see the same handler even if another
// thread swaps it in between.
MessageBoxHandler &Handler() {
  MessageBoxHandler *h = g_handler.load();
  return h ? *h : HeadlessMessageBoxes();
}

const char *AnswerName(int answer) {
  switch (answer) {
    case IDOK: return "OK";
    case IDCANCEL: return "CANCEL";
    case IDYES: return "YES";
    case IDNO: return "NO";
    case IDABORT: return "ABORT";
    case IDRETRY: return "RETRY";
    case IDIGNORE: return "IGNORE";
    default: return "OTHER";
  }
}

}  // namespace

// Lists the buttons in display order, then picks by the default-button bits. MB_YESNOCANCEL with
// MB_DEFBUTTON2 (0x100) gives index 1, so IDNO.
int DefaultAnswer(UINT type) {
  static constexpr int kOk[] = {IDOK};
  static constexpr int kOkCancel[] = {IDOK, IDCANCEL};
  static constexpr int kAbortRetryIgnore[] = {IDABORT, IDRETRY, IDIGNORE};
  static constexpr int kYesNoCancel[] = {IDYES, IDNO, IDCANCEL};
  static constexpr int kYesNo[] = {IDYES, IDNO};
  static constexpr int kRetryCancel[] = {IDRETRY, IDCANCEL};
  static constexpr int kCancelTryContinue[] = {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
  // Four slots hold the largest set, three buttons, plus Help.
  int buttons[4];
  int count = 0;
  auto take = [&](const auto &set) {
    for (int b : set) buttons[count++] = b;
  };
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: take(kOkCancel); break;
    case MB_ABORTRETRYIGNORE: take(kAbortRetryIgnore); break;
    case MB_YESNOCANCEL: take(kYesNoCancel); break;
    case MB_YESNO: take(kYesNo); break;
    case MB_RETRYCANCEL: take(kRetryCancel); break;
    case MB_CANCELTRYCONTINUE: take(kCancelTryContinue); break;
    default: take(kOk); break;
  }
  if (type & MB_HELP) buttons[count++] = IDHELP;
  const int index = static_cast<int>((type & MB_DEFMASK) >> 8);
  return buttons[index < count ? index : 0];  // a default beyond the buttons falls back to the first
}

int HeadlessMessageBox::Show(HWND owner, const std::string &text, const std::string &caption, UINT type) {
  std::lock_guard lock(mutex_);
  boxes_.push_back(Shown{owner, text, caption, type});
  int answer = DefaultAnswer(type);
  // A queued answer is returned as it stands, even if the box has no such button.
  if (!answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
  }
  // A scripted run tells each box it answered, so that its log shows them.
  if (const char *script = std::getenv("VEXON_INPUT_SCRIPT"); script && *script) {
    std::string line = GbkToUtf8(caption) + " | " + GbkToUtf8(text);
    // Line breaks become spaces so that each box stays on one log line.
    for (char &c : line)
      if (c == '\n' || c == '\r') c = ' ';
    std::fprintf(stderr, "message box: %s -> %s\n", line.c_str(), AnswerName(answer));
  }
  return answer;
}

void HeadlessMessageBox::Beep(UINT type) {
  std::lock_guard lock(mutex_);
  beeps_.push_back(type);
}

void HeadlessMessageBox::QueueAnswer(int answer) {
  std::lock_guard lock(mutex_);
  answers_.push_back(answer);
}

// Returns a copy made under the lock, so the caller can walk it while other threads show boxes.
std::vector<HeadlessMessageBox::Shown> HeadlessMessageBox::Boxes() const {
  std::lock_guard lock(mutex_);
  return boxes_;
}

std::vector<UINT> HeadlessMessageBox::Beeps() const {
  std::lock_guard lock(mutex_);
  return beeps_;
}

void HeadlessMessageBox::Clear() {
  std::lock_guard lock(mutex_);
  answers_.clear();
  boxes_.clear();
  beeps_.clear();
}

HeadlessMessageBox &HeadlessMessageBoxes() {
  static HeadlessMessageBox headless;
  return headless;
}

// Only the pointer is kept, so the handler must outlive its use here. Null brings back the
// headless one.
void SetMessageBoxHandler(MessageBoxHandler *handler) { g_handler.store(handler); }

}  // namespace platform

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  return platform::Handler().Show(owner, text ? text : "", caption ? caption : "Error", type);
}

BOOL MessageBeep(UINT type) {
  platform::Handler().Beep(type);
  return TRUE;
}
