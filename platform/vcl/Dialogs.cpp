/*
 * Runs the open, save, colour, font and print dialogs by putting each one as a question to the
 * current handler, the installed one or else the headless one. The file name calls copy the
 * caller's structure into a request, ask until the handler gives an acceptable name or cancels,
 * and only then write the results back. The components hand over their present value and change it
 * only on OK. The handler pointer is shared by all threads under a mutex, while the last dialog
 * error belongs to the thread that ran the dialog.
 */
#include "platform/vcl/Dialogs.h"

#include <cstring>

#include "platform/win/WinFile.h"
#include "platform/win/WinFolders.h"
#include "platform/win/WinWindow.h"

// --- the handlers ----------------------------------------------------------

namespace platform {

namespace {

// Guards the pointer alone, not the use of what it points to: CommonDialogs gives out a reference
// after unlocking, so an installed handler has to outlive the dialogs that use it. The pointer is
// not owned here.
std::mutex g_handlerMutex;
CommonDialogHandler *g_handler = nullptr;

}  // namespace

// Created on first use and never deleted, so code that runs during program exit can still reach
// it.
HeadlessCommonDialogs &HeadlessDialogs() {
  static auto *dialogs = new HeadlessCommonDialogs;
  return *dialogs;
}

void SetCommonDialogHandler(CommonDialogHandler *handler) {
  std::lock_guard<std::mutex> lock(g_handlerMutex);
  g_handler = handler;
}

CommonDialogHandler &CommonDialogs() {
  std::lock_guard<std::mutex> lock(g_handlerMutex);
  return g_handler ? *g_handler : HeadlessDialogs();
}

// The caller must hold mutex_. With a colour queued first, a font dialog gets false and the colour
// stays; the next colour dialog then takes it.
bool HeadlessCommonDialogs::Take(Answer::Kind kind, Answer &answer) {
  if (answers_.empty()) return false;
  // An answer of another kind stays for the dialog it was meant for.
  if (answers_.front().kind != kind && answers_.front().kind != Answer::kCancel) return false;
  answer = std::move(answers_.front());
  answers_.pop_front();
  // A cancel has been removed from the queue by now but fails this comparison, so one queued
  // cancel ends just one dialog.
  return answer.kind == kind;
}

bool HeadlessCommonDialogs::FileName(const FileDialogRequest &request, std::string &fileName,
                                     int &filterIndex) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Recorded before an answer is looked for, so cancelled dialogs are listed too. RunFileDialog
  // calls again after a refused name, so one refused and one good answer leave two entries.
  fileRequests_.push_back(request);
  shown_.push_back(request.save ? "save" : "open");
  Answer a;
  if (!Take(Answer::kFile, a)) return false;
  fileName = a.fileName;
  if (a.filterIndex > 0) filterIndex = a.filterIndex;
  return true;
}

bool HeadlessCommonDialogs::Color(HWND, COLORREF &color) {
  std::lock_guard<std::mutex> lock(mutex_);
  shown_.push_back("color");
  // Must come before the answer overwrites `color`, which still holds the starting colour here.
  colorsShown_.push_back(color);
  Answer a;
  if (!Take(Answer::kColor, a)) return false;
  color = a.color;
  return true;
}

bool HeadlessCommonDialogs::Font(HWND, FontChoice &font) {
  std::lock_guard<std::mutex> lock(mutex_);
  shown_.push_back("font");
  fontsShown_.push_back(font);
  Answer a;
  if (!Take(Answer::kFont, a)) return false;
  font = a.font;
  return true;
}

bool HeadlessCommonDialogs::Print(HWND) {
  std::lock_guard<std::mutex> lock(mutex_);
  shown_.push_back("print");
  Answer a;
  // False has two sources: no usable answer in the queue, or a queued answer with `ok` false.
  return Take(Answer::kPrint, a) && a.ok;
}

void HeadlessCommonDialogs::QueueFileName(std::string fileName, int filterIndex) {
  std::lock_guard<std::mutex> lock(mutex_);
  Answer a(Answer::kFile);
  a.fileName = std::move(fileName);
  a.filterIndex = filterIndex;
  answers_.push_back(std::move(a));
}

void HeadlessCommonDialogs::QueueColor(COLORREF color) {
  std::lock_guard<std::mutex> lock(mutex_);
  Answer a(Answer::kColor);
  a.color = color;
  answers_.push_back(std::move(a));
}

void HeadlessCommonDialogs::QueueFont(FontChoice font) {
  std::lock_guard<std::mutex> lock(mutex_);
  Answer a(Answer::kFont);
  a.font = std::move(font);
  answers_.push_back(std::move(a));
}

void HeadlessCommonDialogs::QueuePrint(bool ok) {
  std::lock_guard<std::mutex> lock(mutex_);
  Answer a(Answer::kPrint);
  a.ok = ok;
  answers_.push_back(std::move(a));
}

void HeadlessCommonDialogs::QueueCancel() {
  std::lock_guard<std::mutex> lock(mutex_);
  answers_.emplace_back(Answer::kCancel);
}

// The record getters return copies, so a caller can read the result after the lock is gone while
// other threads go on adding dialogs.
std::vector<FileDialogRequest> HeadlessCommonDialogs::FileRequests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return fileRequests_;
}

std::vector<std::string> HeadlessCommonDialogs::Shown() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return shown_;
}

std::vector<COLORREF> HeadlessCommonDialogs::ColorsShown() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return colorsShown_;
}

std::vector<FontChoice> HeadlessCommonDialogs::FontsShown() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return fontsShown_;
}

// Drops answers not yet used along with the records, so nothing queued earlier reaches a later
// dialog.
void HeadlessCommonDialogs::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  answers_.clear();
  fileRequests_.clear();
  shown_.clear();
  colorsShown_.clear();
  fontsShown_.clear();
}

}  // namespace platform

// --- file names ------------------------------------------------------------

namespace {

// Reset at the start of each file dialog, which is why a plain cancel reads as 0 even after an
// earlier fault.
thread_local DWORD t_dialogError = 0;

bool IsAbsolute(const std::string &p) {
  return (p.size() >= 2 && p[1] == ':') || (p.size() >= 2 && (p[0] == '\\' || p[0] == '/') &&
                                            (p[1] == '\\' || p[1] == '/'));
}

std::string CurrentFolder() {
  char buffer[MAX_PATH];
  const DWORD n = GetCurrentDirectoryA(MAX_PATH, buffer);
  // A result of MAX_PATH or more is the size needed, not a length written, so the buffer is not
  // read then and the folder comes back empty.
  return n > 0 && n < MAX_PATH ? std::string(buffer, n) : std::string();
}

// `name` made full against `base` (itself against the current folder), with
// "." and ".." steps taken out.
std::string FullName(const std::string &name, const std::string &base) {
  // For example "..\b.txt" against "C:\work\in" is joined to "C:\work\in\..\b.txt"; the steps
  // become work, in, then work alone, then work and b.txt, giving "C:\work\b.txt".
  std::string path = name;
  if (!IsAbsolute(path)) {
    std::string folder = base.empty() ? CurrentFolder() : base;
    if (!IsAbsolute(folder)) folder = CurrentFolder() + "\\" + folder;
    path = folder + "\\" + path;
  }
  // The root (drive or server) stays; the steps after it are resolved.
  const bool server = path[1] != ':';
  // Both kinds of root are two characters long: a drive such as "C:", or the two slashes before a
  // server name.
  const size_t rootEnd = 2;
  std::vector<std::string> steps;
  std::string step;
  // Runs one place past the end, where a made-up backslash closes the last step. Empty steps are
  // dropped, so "C:\a\\b\" becomes "C:\a\b".
  for (size_t i = rootEnd; i <= path.size(); ++i) {
    const char c = i < path.size() ? path[i] : '\\';
    if (c != '\\' && c != '/') {
      step += c;
      // A GBK trail byte may be '\\'; keep the pair whole.
      if (static_cast<unsigned char>(c) >= 0x81 && i + 1 < path.size()) step += path[++i];
      continue;
    }
    if (step == "..") {
      // At the root there is nothing left to remove and the step is ignored: "C:\..\a" gives
      // "C:\a".
      if (!steps.empty()) steps.pop_back();
    } else if (!step.empty() && step != ".") {
      steps.push_back(step);
    }
    step.clear();
  }
  std::string full = server ? "\\\\" : path.substr(0, 2);
  // A server root already ends in a slash, so its first step gets none in front; after a drive
  // every step does.
  for (size_t i = 0; i < steps.size(); ++i) full += (i || !server ? "\\" : "") + steps[i];
  // A drive without its slash would mean the current folder on that drive, not its root.
  if (steps.empty() && !server) full += "\\";
  return full;
}

// Index just after the last backslash, 0 if there is none: 5 for "C:\a\b.txt". Double-byte pairs
// are skipped whole, since their second byte may equal a backslash. Forward slashes need no check
// because FullName has already replaced them.
size_t FileOffset(const std::string &full) {
  size_t offset = 0;
  for (size_t i = 0; i < full.size(); ++i) {
    const auto c = static_cast<unsigned char>(full[i]);
    if (c >= 0x81 && i + 1 < full.size()) {
      ++i;
      continue;
    }
    if (c == '\\') offset = i + 1;
  }
  return offset;
}

// Whether the dialog closes on this name; else it tells the user and stays.
bool Acceptable(const std::string &full, DWORD flags, bool save) {
  const size_t offset = FileOffset(full);
  if (offset >= full.size()) return false;  // a folder, not a file
  const DWORD attributes = GetFileAttributesA(full.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  // FullName strips a closing slash, so "C:\dir\" arrives as "C:\dir" and is recognised as a
  // folder only by its attributes.
  if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  if (!exists && !save && (flags & OFN_FILEMUSTEXIST)) return false;
  if (flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) {
    // The slash before the file name is cut off, except for a drive root: offset 5 in "C:\a\b.txt"
    // gives "C:\a", but offset 3 in "C:\b.txt" keeps "C:\".
    const std::string folder = full.substr(0, offset > 3 ? offset - 1 : offset);
    const DWORD f = GetFileAttributesA(folder.c_str());
    if (f == INVALID_FILE_ATTRIBUTES || !(f & FILE_ATTRIBUTE_DIRECTORY)) return false;
  }
  if (exists && (flags & OFN_NOREADONLYRETURN) && (attributes & FILE_ATTRIBUTE_READONLY)) return false;
  return true;
}

BOOL RunFileDialog(OPENFILENAMEA *ofn, bool save) {
  t_dialogError = 0;
  if (!ofn || ofn->lStructSize != sizeof(OPENFILENAMEA)) {
    t_dialogError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
    t_dialogError = CDERR_INITIALIZATION;
    return FALSE;
  }
  platform::FileDialogRequest request;
  request.save = save;
  request.owner = ofn->hwndOwner;
  if (ofn->lpstrTitle) request.title = ofn->lpstrTitle;
  if (ofn->lpstrInitialDir) request.initialDir = ofn->lpstrInitialDir;
  // The length is bounded by the buffer size, so a buffer with no zero in it is not read past its
  // end.
  request.fileName.assign(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
  // "Text\0*.txt\0All\0*.*\0\0" gives two pairs; the empty name after them ends the loop.
  for (const char *p = ofn->lpstrFilter; p && *p;) {
    std::string name = p;
    p += name.size() + 1;
    std::string pattern = p;
    // Here *p is still the first character of the pattern. An empty pattern is the list's closing
    // zero, so p stays on it and the loop stops instead of running beyond the list.
    p += pattern.size() + (*p ? 1 : 0);
    request.filters.emplace_back(std::move(name), std::move(pattern));
  }
  const int filters = static_cast<int>(request.filters.size());
  request.filterIndex = static_cast<int>(ofn->nFilterIndex);
  // Kept within 1 to the number of filters, or 0 when there are none: an index of 0 or 3 with two
  // filters becomes 1.
  if (request.filterIndex < 1 || request.filterIndex > filters) request.filterIndex = filters ? 1 : 0;
  request.flags = ofn->Flags;

  std::string full;
  int filterIndex = request.filterIndex;
  // A handler that keeps answering names the dialog refuses is taken as
  // cancelling, rather than asked for ever.
  for (int attempt = 0;; ++attempt) {
    if (attempt == 100) return FALSE;
    std::string chosen;
    // Set afresh for each try, so the filter of a refused answer does not carry over to the next.
    int index = request.filterIndex;
    // The handler is looked up on each try and runs without the handler mutex held, so it may
    // itself install another one.
    if (!platform::CommonDialogs().FileName(request, chosen, index)) return FALSE;
    if (chosen.empty()) continue;
    full = FullName(chosen, request.initialDir);
    if (Acceptable(full, ofn->Flags, save)) {
      filterIndex = index >= 1 && index <= filters ? index : request.filterIndex;
      break;
    }
  }
  // The closing zero counts: a path of 20 bytes needs nMaxFile of 21 or more. On failure the
  // offsets, title, filter index and current folder are left alone.
  if (full.size() + 1 > ofn->nMaxFile) {
    // The size needed goes in the first two bytes, as the caller may retry.
    t_dialogError = FNERR_BUFFERTOOSMALL;
    if (ofn->nMaxFile >= 2) {
      const auto need = static_cast<WORD>(full.size() + 1);
      std::memcpy(ofn->lpstrFile, &need, sizeof need);
    }
    return FALSE;
  }
  std::memcpy(ofn->lpstrFile, full.c_str(), full.size() + 1);
  const size_t offset = FileOffset(full);
  ofn->nFileOffset = static_cast<WORD>(offset);
  const size_t dot = full.find_last_of('.');
  // The dot must lie beyond the first character of the file name. "C:\a\b.txt" has offset 5 and
  // dot 6, so the extension starts at 7; a dot in a folder name, or one that begins the file name,
  // gives 0.
  ofn->nFileExtension = dot != std::string::npos && dot > offset ? static_cast<WORD>(dot + 1) : 0;
  ofn->nFilterIndex = static_cast<DWORD>(filterIndex);
  if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
    const std::string title = full.substr(offset);
    // A long title is cut to leave room for its zero: "b.txt" with nMaxFileTitle of 4 becomes
    // "b.t".
    const size_t n = title.size() < ofn->nMaxFileTitle ? title.size() : ofn->nMaxFileTitle - 1;
    std::memcpy(ofn->lpstrFileTitle, title.data(), n);
    ofn->lpstrFileTitle[n] = '\0';
  }
  // Uses the same cut as Acceptable, so a file in a drive's root selects "C:\" and not "C:".
  if (!(ofn->Flags & OFN_NOCHANGEDIR)) SetCurrentDirectoryA(full.substr(0, offset > 3 ? offset - 1 : offset).c_str());
  return TRUE;
}

}  // namespace

BOOL GetOpenFileNameA(OPENFILENAMEA *ofn) { return RunFileDialog(ofn, false); }
BOOL GetSaveFileNameA(OPENFILENAMEA *ofn) { return RunFileDialog(ofn, true); }
DWORD CommDlgExtendedError() { return t_dialogError; }

// --- components ------------------------------------------------------------

HWND TCommonDialog::OwnerWindow() { return GetActiveWindow(); }

bool TColorDialog::Execute() {
  // The handler gets a plain RGB value, so a system colour is resolved first and, once confirmed,
  // is stored as that fixed value.
  COLORREF color = ColorToRGB(Color);
  if (!platform::CommonDialogs().Color(OwnerWindow(), color)) return false;
  // The top byte marks special colours in a TColor; clearing it makes the answer a plain RGB
  // colour.
  Color = static_cast<TColor>(color & 0x00FFFFFF);
  return true;
}

bool TFontDialog::Execute() {
  // The handler edits this copy, so a cancelled dialog leaves font_ untouched.
  platform::FontChoice font{font_.Name(), font_.Height(), font_.Style(), ColorToRGB(font_.Color())};
  if (!platform::CommonDialogs().Font(OwnerWindow(), font)) return false;
  font_.SetName(font.name);
  font_.SetHeight(font.height);
  font_.SetStyle(font.style);
  font_.SetColor(static_cast<TColor>(font.color & 0x00FFFFFF));
  return true;
}

bool TPrintDialog::Execute() { return platform::CommonDialogs().Print(OwnerWindow()); }
