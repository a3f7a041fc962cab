// The common dialogs: open and save file names (GetOpenFileNameA and
// GetSaveFileNameA), and the colour, font and print dialog components.
//
// The user's side of every dialog is a platform::CommonDialogHandler. The
// default one is headless: it records each dialog and answers from scripted
// answers, cancelling when none is queued, so that tests (and a program run
// without a screen) never wait on a dialog.
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/vcl/Graphics.h"
#include "platform/vcl/TComponent.h"
#include "platform/win/WinTypes.h"

// --- file names ------------------------------------------------------------

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_ENABLESIZING = 0x00800000;

using LPOFNHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAMEA {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCSTR lpstrFilter;  // pairs of zero-ended name and pattern, then a zero
  LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;  // 1 for the first pair
  LPSTR lpstrFile;     // in: the name shown first; out: the full path
  DWORD nMaxFile;
  LPSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCSTR lpstrInitialDir;
  LPCSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCSTR lpstrDefExt;
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;
  LPCSTR lpTemplateName;
  void *pvReserved;
  DWORD dwReserved;
  DWORD FlagsEx;
};
using OPENFILENAME = OPENFILENAMEA;
using LPOPENFILENAMEA = OPENFILENAMEA *;

constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

// TRUE with the chosen path in lpstrFile; FALSE when cancelled (extended
// error 0) or on a fault (CommDlgExtendedError tells which). Names are at
// most MAX_PATH (260) bytes with their zero. A chosen name that breaks the
// flags (a file that must exist and does not, a folder that must exist, a
// read-only file refused) is not returned: the dialog asks again. Without
// OFN_NOCHANGEDIR the current folder becomes the chosen file's.
BOOL GetOpenFileNameA(OPENFILENAMEA *ofn);
BOOL GetSaveFileNameA(OPENFILENAMEA *ofn);
inline BOOL GetOpenFileName(OPENFILENAMEA *ofn) { return GetOpenFileNameA(ofn); }
inline BOOL GetSaveFileName(OPENFILENAMEA *ofn) { return GetSaveFileNameA(ofn); }
DWORD CommDlgExtendedError();

namespace platform {

// What a file dialog shows.
struct FileDialogRequest {
  bool save = false;
  HWND owner = nullptr;
  std::string title;
  std::string initialDir;
  std::string fileName;  // the name shown first
  std::vector<std::pair<std::string, std::string>> filters;  // name, pattern
  int filterIndex = 1;
  DWORD flags = 0;
};

// A font as the font dialog shows and answers it.
struct FontChoice {
  std::string name;
  int height = 0;     // pixels, negative for the character height
  uint8_t style = 0;  // TFontStyle bits
  COLORREF color = 0;
};

class CommonDialogHandler {
 public:
  virtual ~CommonDialogHandler() = default;
  // Each answers true for OK with the choice filled in, false for Cancel.
  // `fileName` is a full or relative path (relative to the initial folder),
  // `filterIndex` the filter chosen (1 for the first).
  virtual bool FileName(const FileDialogRequest &request, std::string &fileName, int &filterIndex) = 0;
  virtual bool Color(HWND owner, COLORREF &color) = 0;
  virtual bool Font(HWND owner, FontChoice &font) = 0;
  virtual bool Print(HWND owner) = 0;
};

// The headless handler: records what was asked and answers from queues,
// cancelling when a queue is empty. Thread-safe.
class HeadlessCommonDialogs : public CommonDialogHandler {
 public:
  bool FileName(const FileDialogRequest &request, std::string &fileName, int &filterIndex) override;
  bool Color(HWND owner, COLORREF &color) override;
  bool Font(HWND owner, FontChoice &font) override;
  bool Print(HWND owner) override;

  // A file name chosen with a filter (0 keeps the one shown).
  void QueueFileName(std::string fileName, int filterIndex = 0);
  void QueueColor(COLORREF color);
  void QueueFont(FontChoice font);
  void QueuePrint(bool ok);
  // Cancels the next dialog of any kind.
  void QueueCancel();

  std::vector<FileDialogRequest> FileRequests() const;
  // The kinds of the dialogs shown, in order: "open", "save", "color", "font", "print".
  std::vector<std::string> Shown() const;
  // The colour or font each colour or font dialog started with.
  std::vector<COLORREF> ColorsShown() const;
  std::vector<FontChoice> FontsShown() const;
  void Clear();

 private:
  struct Answer {
    enum Kind { kCancel, kFile, kColor, kFont, kPrint };
    explicit Answer(Kind k = kCancel) : kind(k) {}
    Kind kind;
    std::string fileName;
    int filterIndex = 0;
    COLORREF color = 0;
    FontChoice font;
    bool ok = false;
  };
  // The next answer if it is of `kind` (or a cancel); false (cancel) else.
  bool Take(Answer::Kind kind, Answer &answer);

  mutable std::mutex mutex_;
  std::deque<Answer> answers_;
  std::vector<FileDialogRequest> fileRequests_;
  std::vector<std::string> shown_;
  std::vector<COLORREF> colorsShown_;
  std::vector<FontChoice> fontsShown_;
};

HeadlessCommonDialogs &HeadlessDialogs();
// Installs a handler; null puts the headless one back.
void SetCommonDialogHandler(CommonDialogHandler *handler);
CommonDialogHandler &CommonDialogs();

}  // namespace platform

// --- components ------------------------------------------------------------

class TCommonDialog : public TComponent {
 public:
  explicit TCommonDialog(TComponent *AOwner) : TComponent(AOwner) {}
  // True when the user confirmed.
  virtual bool Execute() = 0;

 protected:
  // The active form's window, the owner of the dialog.
  static HWND OwnerWindow();
};

class TColorDialog : public TCommonDialog {
 public:
  explicit TColorDialog(TComponent *AOwner) : TCommonDialog(AOwner) {}
  TColor Color = clBlack;
  bool Execute() override;
};

class TFontDialog : public TCommonDialog {
 public:
  explicit TFontDialog(TComponent *AOwner) : TCommonDialog(AOwner) {}
  TFont *Font() { return &font_; }
  bool Execute() override;

 private:
  TFont font_;
};

class TPrintDialog : public TCommonDialog {
 public:
  explicit TPrintDialog(TComponent *AOwner) : TCommonDialog(AOwner) {}
  bool Execute() override;
};
