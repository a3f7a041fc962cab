// Basic Windows types, structures and word macros, with the Windows sizes
// where the terminal's records depend on them (DWORD and LONG are 32 bits).
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = unsigned int;
using INT = int;
using LONG = int32_t;
using ULONG = uint32_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using LONGLONG = int64_t;
using ULONGLONG = uint64_t;
using BOOL = int;
using BOOLEAN = uint8_t;
using CHAR = char;
using UCHAR = unsigned char;
using WCHAR = char16_t;
using ATOM = WORD;
using COLORREF = DWORD;

using INT_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using LONG_PTR = intptr_t;
using ULONG_PTR = uintptr_t;
using DWORD_PTR = uintptr_t;
using SIZE_T = size_t;

using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;

using LPSTR = char *;
using LPCSTR = const char *;
using LPVOID = void *;
using LPCVOID = const void *;
using LPDWORD = DWORD *;
using LPBYTE = BYTE *;

#ifndef TRUE
// BOOL is a plain int, so a true result may be any nonzero value; comparing with TRUE misses, for
// example, 2.
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define WINAPI
#define CALLBACK

// Handles are opaque pointers; each kind is its own type, as with STRICT.
using HANDLE = void *;
// The tag struct is declared but never defined, so a handle cannot be dereferenced, and passing an
// HPEN where an HBRUSH is expected does not compile. Each kind still converts to HANDLE
// implicitly; the way back needs a cast.
#define VEXON_DECLARE_HANDLE(name) \
  struct name##__;                 \
  using name = name##__ *
VEXON_DECLARE_HANDLE(HWND);
VEXON_DECLARE_HANDLE(HINSTANCE);
VEXON_DECLARE_HANDLE(HDC);
VEXON_DECLARE_HANDLE(HGDIOBJ);
VEXON_DECLARE_HANDLE(HPEN);
VEXON_DECLARE_HANDLE(HBRUSH);
VEXON_DECLARE_HANDLE(HFONT);
VEXON_DECLARE_HANDLE(HBITMAP);
VEXON_DECLARE_HANDLE(HRGN);
VEXON_DECLARE_HANDLE(HPALETTE);
VEXON_DECLARE_HANDLE(HICON);
VEXON_DECLARE_HANDLE(HMENU);
VEXON_DECLARE_HANDLE(HHOOK);
VEXON_DECLARE_HANDLE(HKEY);
#undef VEXON_DECLARE_HANDLE
using HMODULE = HINSTANCE;
using HCURSOR = HICON;

// All bits set, not null, so a null check does not catch it. The integer-to-pointer cast is no
// constant expression, hence inline const and not constexpr.
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

struct POINT {
  LONG x;
  LONG y;
};
struct SIZE {
  LONG cx;
  LONG cy;
};
// By Windows convention right and bottom lie just outside the rectangle: width is right - left,
// with no + 1.
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
using LPRECT = RECT *;
using LPCRECT = const RECT *;
using LPPOINT = POINT *;

// The day of the week (0 is Sunday) stands between month and day, so a positional initializer must
// include it: 15 May 2024, a Wednesday, starts {2024, 5, 3, 15}.
struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};
static_assert(sizeof(SYSTEMTIME) == 16);

// 100-nanosecond intervals since 1 January 1601 (UTC).
struct FILETIME {
  // The full count is (high << 32) | low. Two DWORDs need only 4-byte alignment, so combine the
  // halves rather than reading through a 64-bit pointer.
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};
static_assert(sizeof(FILETIME) == 8);

// Both views share the same eight bytes, and the halves match QuadPart only on a little-endian
// machine. The sign sits in HighPart: -1 reads as LowPart 0xFFFFFFFF and HighPart -1.
union LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  } u;
  LONGLONG QuadPart;
};

constexpr WORD LOWORD(DWORD_PTR v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(DWORD_PTR v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(DWORD_PTR v) { return static_cast<BYTE>(v & 0xFF); }
constexpr BYTE HIBYTE(DWORD_PTR v) { return static_cast<BYTE>((v >> 8) & 0xFF); }
// hi is widened to DWORD before the shift, because a WORD promotes to signed int and 0x8000 << 16
// does not fit there.
constexpr LONG MAKELONG(WORD lo, WORD hi) { return static_cast<LONG>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16)); }
// Going through DWORD prevents sign extension on 64-bit: hi 0x8000 with lo 0 gives 0x80000000, not
// 0xFFFFFFFF80000000.
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) { return static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(lo, hi))); }
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) { return static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(lo, hi))); }
// The SHORT cast restores the sign of coordinates left of or above the origin: a low word of
// 0xFFF6 gives -10, where LOWORD alone gives 65526.
constexpr int GET_X_LPARAM(LPARAM lp) { return static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lp))); }
constexpr int GET_Y_LPARAM(LPARAM lp) { return static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lp))); }
// Red is the lowest byte and the top byte stays zero: RGB(0x12, 0x34, 0x56) is 0x00563412.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) { return static_cast<COLORREF>(r | (g << 8) | (b << 16)); }
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

constexpr DWORD INFINITE = 0xFFFFFFFF;
// A thread that really exits with 259 cannot be told from a running one by its exit code.
constexpr DWORD STILL_ACTIVE = 259;  // exit code of a thread or process that still runs
// Counts the terminating null, which leaves 259 bytes for the path itself.
constexpr int MAX_PATH = 260;

// Thread-local last error, as GetLastError reports it.
DWORD GetLastError();
void SetLastError(DWORD code);

constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_NO_MORE_FILES = 18;
constexpr DWORD ERROR_SHARING_VIOLATION = 32;
constexpr DWORD ERROR_HANDLE_EOF = 38;
constexpr DWORD ERROR_FILE_EXISTS = 80;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
constexpr DWORD ERROR_DIR_NOT_EMPTY = 145;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr DWORD ERROR_MORE_DATA = 234;
// Same number as STILL_ACTIVE; only the call that gave it tells the two apart.
constexpr DWORD ERROR_NO_MORE_ITEMS = 259;
constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr DWORD ERROR_NOT_ENOUGH_QUOTA = 1816;
constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
constexpr DWORD ERROR_CLASS_DOES_NOT_EXIST = 1411;
constexpr DWORD ERROR_TIMEOUT = 1460;
