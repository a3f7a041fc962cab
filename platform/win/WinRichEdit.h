// The rich edit class "RichEdit20A": plain multi-line text built on the
// "Edit" class (the same caret, selection, keys, clipboard and EN_*
// notifications), with word wrap, automatic detection of addresses shown as
// links, the link notification EN_LINK to the parent, text ranges and the
// mapping between points and characters.
//
// Character positions are byte offsets into the GBK text, as in the edit;
// a line break counts as its two bytes "\r\n". Detected links hold only
// ASCII characters, so a link's range is also its length in characters.
#pragma once

#include "platform/win/WinCtlStd.h"

inline constexpr char RICHEDIT_CLASSA[] = "RichEdit20A";

namespace platform {
LRESULT CALLBACK RichEditWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Registers "RichEdit20A" (and the standard classes it builds on) once.
void RegisterRichEditClass();
}  // namespace platform

struct CHARRANGE {
  LONG cpMin;
  LONG cpMax;  // -1: to the end of the text
};

struct TEXTRANGEA {
  CHARRANGE chrg;
  LPSTR lpstrText;  // room for the range and its terminating zero
};

// EN_LINK: sent for the mouse messages (and WM_SETCURSOR) over a link while
// ENM_LINK is in the event mask. A non-zero answer from the parent keeps the
// control from handling the mouse message itself.
struct ENLINK {
  NMHDR nmhdr;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  CHARRANGE chrg;
};

constexpr UINT EM_POSFROMCHAR = 0x00D6;  // wParam: POINTL * filled, lParam: position
constexpr UINT EM_CHARFROMPOS = 0x00D7;  // lParam: POINTL * in client coordinates
constexpr UINT EM_EXGETSEL = WM_USER + 52;
constexpr UINT EM_EXLIMITTEXT = WM_USER + 53;
constexpr UINT EM_EXSETSEL = WM_USER + 55;
constexpr UINT EM_GETSELTEXT = WM_USER + 62;
constexpr UINT EM_GETEVENTMASK = WM_USER + 59;
constexpr UINT EM_GETTEXTRANGE = WM_USER + 75;
constexpr UINT EM_SETBKGNDCOLOR = WM_USER + 67;
constexpr UINT EM_SETEVENTMASK = WM_USER + 69;
constexpr UINT EM_AUTOURLDETECT = WM_USER + 91;
constexpr UINT EM_GETAUTOURLDETECT = WM_USER + 92;

constexpr DWORD ENM_NONE = 0x00000000;
constexpr DWORD ENM_CHANGE = 0x00000001;
constexpr DWORD ENM_UPDATE = 0x00000002;
constexpr DWORD ENM_LINK = 0x04000000;

constexpr UINT EN_LINK = 0x070B;

// Edit styles the rich edit also reads: without ES_AUTOHSCROLL its lines
// wrap at the client width; ES_CENTER and ES_RIGHT align every line.
