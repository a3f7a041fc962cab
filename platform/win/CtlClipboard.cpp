// The process clipboard: one text block, owned here once set.
#include <cstdlib>
#include <cstring>

#include "platform/win/WinCtlStd.h"

namespace {

// Implements the clipboard calls over one static record, so text travels only within this process.
// The data can be read or set only between OpenClipboard and CloseClipboard, and a second open
// fails until the first is closed. SetClipboardData takes over a malloc'd block and frees the one
// before it, while GetClipboardData only lends the block out. The platform helpers wrap that whole
// sequence for string callers.
struct Clipboard {
  HWND openedBy = nullptr;
  bool open = false;
  char *text = nullptr;  // malloc'd, NUL-terminated GBK
};

Clipboard &Board() {
  static Clipboard board;
  return board;
}

}  // namespace

BOOL OpenClipboard(HWND owner) {
  Clipboard &b = Board();
  if (b.open) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  b.open = true;
  b.openedBy = owner;
  return TRUE;
}

BOOL CloseClipboard() {
  Clipboard &b = Board();
  if (!b.open) return FALSE;
  b.open = false;
  b.openedBy = nullptr;
  return TRUE;
}

BOOL EmptyClipboard() {
  Clipboard &b = Board();
  if (!b.open) return FALSE;
  std::free(b.text);
  b.text = nullptr;
  return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT format) { return format == CF_TEXT && Board().text != nullptr; }

HANDLE GetClipboardData(UINT format) {
  Clipboard &b = Board();
  if (!b.open || format != CF_TEXT) return nullptr;
  return b.text;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  Clipboard &b = Board();
  if (!b.open || format != CF_TEXT || !data) {
    if (format == CF_TEXT) std::free(data);  // ownership passes even on failure
    return nullptr;
  }
  // Setting the block already held must not free it, or b.text would point to released memory.
  if (b.text != data) std::free(b.text);
  b.text = static_cast<char *>(data);
  return data;
}

namespace platform {

HANDLE ClipboardAllocText(const char *text, size_t length) {
  auto *block = static_cast<char *>(std::malloc(length + 1));
  if (!block) return nullptr;
  if (length) std::memcpy(block, text, length);
  block[length] = '\0';
  return block;
}

std::string ClipboardText() {
  std::string out;
  if (!OpenClipboard(nullptr)) return out;
  if (auto *p = static_cast<const char *>(GetClipboardData(CF_TEXT))) out = p;
  CloseClipboard();
  return out;
}

bool SetClipboardText(std::string_view text) {
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  // A failed allocation arrives as null, so the result is false and the clipboard stays empty.
  const bool ok = SetClipboardData(CF_TEXT, ClipboardAllocText(text.data(), text.size())) != nullptr;
  CloseClipboard();
  return ok;
}

}  // namespace platform
