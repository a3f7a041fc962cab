// The drawing interface (device contexts, pens, brushes, fonts, bitmaps,
// regions, block transfers, text) with the Windows names, values and
// structure layouts. The rasterizer behind it lives in platform/gdi/ and
// keeps the Windows pixel rules: a line leaves out its end point, a filled
// figure its right and bottom edge.
#pragma once

#include <cstddef>

#include "platform/win/WinTypes.h"

// ---------------------------------------------------------------------------
// Object handles. HGDIOBJ is a handle type of its own here, so the functions
// that take "any GDI object" accept every object handle through this
// argument type, as the Windows headers' void * does.
struct GdiObjectArg {
  // The handle keeps its bits and loses only its static type, so a function that receives this
  // argument has to learn the kind of object at run time, for instance through GetObjectType.
  HGDIOBJ h;
  // There is one converting constructor for each handle type, so a new kind of handle needs its
  // own here before it can be passed to SelectObject, DeleteObject or GetObjectA.
  GdiObjectArg(HGDIOBJ v) : h(v) {}  // NOLINT: implicit on purpose
  GdiObjectArg(HPEN v) : h(reinterpret_cast<HGDIOBJ>(v)) {}
  GdiObjectArg(HBRUSH v) : h(reinterpret_cast<HGDIOBJ>(v)) {}
  GdiObjectArg(HFONT v) : h(reinterpret_cast<HGDIOBJ>(v)) {}
  GdiObjectArg(HBITMAP v) : h(reinterpret_cast<HGDIOBJ>(v)) {}
  GdiObjectArg(HRGN v) : h(reinterpret_cast<HGDIOBJ>(v)) {}
  GdiObjectArg(HPALETTE v) : h(reinterpret_cast<HGDIOBJ>(v)) {}
  GdiObjectArg(HDC v) : h(reinterpret_cast<HGDIOBJ>(v)) {}
  // A literal nullptr could convert to several handle types equally well and make the call
  // ambiguous; this exact match settles it.
  GdiObjectArg(std::nullptr_t) : h(nullptr) {}
};

// A plain RGB colour keeps its top byte zero (white is 0x00FFFFFF), so this value can't be
// mistaken for one.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
constexpr int GDI_ERROR = -1;
// A reinterpret_cast isn't allowed in a constant expression, so this can't be constexpr; inline
// const gives the program one shared object instead.
inline const HGDIOBJ HGDI_ERROR = reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(-1));

// Object types (GetObjectType).
constexpr DWORD OBJ_PEN = 1;
constexpr DWORD OBJ_BRUSH = 2;
constexpr DWORD OBJ_DC = 3;
constexpr DWORD OBJ_PAL = 5;
constexpr DWORD OBJ_FONT = 6;
constexpr DWORD OBJ_BITMAP = 7;
constexpr DWORD OBJ_REGION = 8;
// A memory context has its own type, so a test for "is a device context" must accept both OBJ_DC
// and OBJ_MEMDC.
constexpr DWORD OBJ_MEMDC = 10;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
// Shares the value of NULL_BRUSH, so a switch can't have a case for both names.
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
// Index 9 has no object: the numbers run 0 to 8 and then 10 to 17, so a table indexed by them
// needs a hole there.
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int DEFAULT_PALETTE = 15;
constexpr int SYSTEM_FIXED_FONT = 16;
constexpr int DEFAULT_GUI_FONT = 17;

// ---------------------------------------------------------------------------
// Pens and brushes.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;
// Keeps the low four bits, where the styles above lie: 0x00010002 & 0x0F gives 2, which is PS_DOT.
constexpr int PS_STYLE_MASK = 0x0000000F;

constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;

struct LOGPEN {
  UINT lopnStyle;
  // Only x carries the pen width; y is there for the Windows layout and has no meaning.
  POINT lopnWidth;
  COLORREF lopnColor;
};
static_assert(sizeof(LOGPEN) == 16);

struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  // As wide as a pointer, so the size of the structure depends on the target: on a 64-bit build
  // this field starts at offset 8 and the whole takes 16 bytes.
  ULONG_PTR lbHatch;
};

// ---------------------------------------------------------------------------
// Mix modes (ROP2), background modes, fill modes.
constexpr int R2_BLACK = 1;
constexpr int R2_NOTMERGEPEN = 2;
constexpr int R2_MASKNOTPEN = 3;
constexpr int R2_NOTCOPYPEN = 4;
constexpr int R2_MASKPENNOT = 5;
constexpr int R2_NOT = 6;
// A mode's value less one is a truth table, where bit (pen * 2 + destination) gives the result
// bit. Here 7 - 1 = 6 = 0110b: the result is 1 where just one of the two is 1. Drawing the same
// figure twice in this mode therefore restores what was there.
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTMASKPEN = 8;
constexpr int R2_MASKPEN = 9;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_NOP = 11;
constexpr int R2_MERGENOTPEN = 12;
constexpr int R2_COPYPEN = 13;
constexpr int R2_MERGEPENNOT = 14;
constexpr int R2_MERGEPEN = 15;
constexpr int R2_WHITE = 16;

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

constexpr int ALTERNATE = 1;
// The two modes differ where outlines overlap or nest: with two nested outlines running the same
// way, ALTERNATE leaves the inner area empty and WINDING fills it.
constexpr int WINDING = 2;

constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;
constexpr int STRETCH_DELETESCANS = COLORONCOLOR;

// Raster operations of the block transfers (ROP3).
constexpr DWORD SRCCOPY = 0x00CC0020;
// Bits 16 to 23 of an operation are its truth table, indexed by pattern * 4 + source * 2 +
// destination. Here 0xEE = 11101110b is 0 only at indexes 0 and 4, where source and destination
// are both 0, so the result is source OR destination.
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGECOPY = 0x00C000CA;
constexpr DWORD MERGEPAINT = 0x00BB0226;
// The table byte 0xF0 depends on the pattern alone, so this operation needs no source context and
// suits PatBlt.
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATPAINT = 0x00FB0A09;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// Flood fill kinds.
constexpr UINT FLOODFILLBORDER = 0;
// The kind changes the meaning of the colour argument: with FLOODFILLBORDER it is the colour at
// which the fill stops, here it is the colour of the area to be replaced.
constexpr UINT FLOODFILLSURFACE = 1;

// ---------------------------------------------------------------------------
// Regions and clipping.
constexpr int ERROR = 0;
// An empty region is a success, not a failure: only 0 means an error, so callers must not treat
// "nothing left to draw" and ERROR alike.
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
constexpr int RGN_ERROR = ERROR;

constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
// The one mode here where the order of the sources matters: it keeps the part of the first region
// that lies outside the second.
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

// ---------------------------------------------------------------------------
// Bitmaps.
constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;
constexpr DWORD BI_BITFIELDS = 3;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr UINT DIB_PAL_COLORS = 1;

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};

// Blue comes first in memory, while a COLORREF has red in its lowest byte. Pure red is the bytes
// 00 00 FF 00 here but the value 0x000000FF as a COLORREF, so casting one to the other swaps red
// and blue.
struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};
static_assert(sizeof(RGBQUAD) == 4);

struct BITMAPINFOHEADER {
  // Must be set to sizeof(BITMAPINFOHEADER), 40, before the header is passed on; it tells the
  // reader which header layout follows.
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // positive: rows bottom-up; negative: top-down
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  // May be 0 for BI_RGB, so a reader should work the size out. Rows are padded to 4 bytes: 5
  // pixels of 24 bits are 15 bytes, stored as 16, and 10 such rows take 160.
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  // 0 stands for the full table of a palette format, so 256 entries at 8 bits per pixel, not for
  // an empty one.
  DWORD biClrUsed;
  DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  // The first entry of a table that may run on past the structure. sizeof(BITMAPINFO) covers one
  // colour (44 bytes); a table of 256 needs 40 + 256 * 4 = 1064 bytes allocated.
  RGBQUAD bmiColors[1];
};

#pragma pack(push, 2)
// The 2-byte packing matches the layout in the file. With normal alignment bfSize would move from
// offset 2 to offset 4 and the structure would grow to 16 bytes, so headers read or written whole
// would be wrong.
struct BITMAPFILEHEADER {
  WORD bfType;  // "BM"
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  // Counted from the start of the file, not from the end of the headers: 14 + 40 = 54 for a 24-bit
  // bitmap with a BITMAPINFOHEADER and no colour table.
  DWORD bfOffBits;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14);

struct DIBSECTION {
  // Stands first so that the start of a DIBSECTION can be read as a BITMAP by code that needs only
  // the size and the pixels.
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  DWORD dsBitfields[3];
  HANDLE dshSection;
  DWORD dsOffset;
};

// ---------------------------------------------------------------------------
// Fonts and text.
constexpr int LF_FACESIZE = 32;

constexpr int FW_DONTCARE = 0;
constexpr int FW_THIN = 100;
constexpr int FW_EXTRALIGHT = 200;
constexpr int FW_LIGHT = 300;
constexpr int FW_NORMAL = 400;
constexpr int FW_REGULAR = FW_NORMAL;
constexpr int FW_MEDIUM = 500;
constexpr int FW_SEMIBOLD = 600;
constexpr int FW_BOLD = 700;
constexpr int FW_EXTRABOLD = 800;
constexpr int FW_HEAVY = 900;

constexpr BYTE ANSI_CHARSET = 0;
// Not zero: a LOGFONTA that was only cleared asks for ANSI_CHARSET, so the default has to be set
// explicitly.
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SYMBOL_CHARSET = 2;
constexpr BYTE SHIFTJIS_CHARSET = 128;
constexpr BYTE HANGUL_CHARSET = 129;
constexpr BYTE GB2312_CHARSET = 134;
constexpr BYTE CHINESEBIG5_CHARSET = 136;
constexpr BYTE OEM_CHARSET = 255;

constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE OUT_STRING_PRECIS = 1;
constexpr BYTE OUT_CHARACTER_PRECIS = 2;
constexpr BYTE OUT_STROKE_PRECIS = 3;
constexpr BYTE OUT_TT_PRECIS = 4;
constexpr BYTE OUT_DEVICE_PRECIS = 5;
constexpr BYTE OUT_RASTER_PRECIS = 6;
constexpr BYTE OUT_TT_ONLY_PRECIS = 7;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE CLIP_CHARACTER_PRECIS = 1;
constexpr BYTE CLIP_STROKE_PRECIS = 2;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DRAFT_QUALITY = 1;
constexpr BYTE PROOF_QUALITY = 2;
constexpr BYTE NONANTIALIASED_QUALITY = 3;
constexpr BYTE ANTIALIASED_QUALITY = 4;
constexpr BYTE DEFAULT_PITCH = 0;
// The pitch takes the low bits and the family the high four, so one of each is joined with OR:
// FIXED_PITCH | FF_MODERN is 0x31.
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;
constexpr BYTE FF_SCRIPT = 0x40;
constexpr BYTE FF_DECORATIVE = 0x50;
// TEXTMETRIC's tmPitchAndFamily bits.
constexpr BYTE TMPF_FIXED_PITCH = 0x01;  // set for variable pitch, as Windows has it
constexpr BYTE TMPF_VECTOR = 0x02;
constexpr BYTE TMPF_TRUETYPE = 0x04;

struct LOGFONTA {
  LONG lfHeight;  // < 0: character height in pixels; > 0: cell height; 0: default
  LONG lfWidth;
  LONG lfEscapement;  // tenths of a degree, counter-clockwise
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  // The 32 bytes include the terminator, and a Chinese character takes two in GBK, so a name holds
  // at most 15 of them.
  CHAR lfFaceName[LF_FACESIZE];  // GBK
};
static_assert(sizeof(LOGFONTA) == 60);
using LOGFONT = LOGFONTA;

struct TEXTMETRICA {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  // Part of tmHeight, not added to it. Cell height less this is the character height: with a
  // tmHeight of 16 and 3 here, the same font is asked for with an lfHeight of 16 or of -13.
  LONG tmInternalLeading;
  // Lies outside tmHeight, so the distance from one line of text to the next is tmHeight +
  // tmExternalLeading.
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};
// Eleven LONGs and nine BYTEs make 53 bytes; the alignment of LONG rounds that up to 56.
static_assert(sizeof(TEXTMETRICA) == 56);
using TEXTMETRIC = TEXTMETRICA;

// Text alignment (SetTextAlign).
constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
// Contains the bit of TA_RIGHT (6 = 4 + 2), so testing align & TA_RIGHT also matches centred text.
// Mask with TA_CENTER and compare the result; TA_BOTTOM and TA_BASELINE (8 and 24) need the same
// care.
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;
constexpr UINT GDI_TA_ERROR = 0xFFFFFFFF;

// ExtTextOut options.
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;

// DrawText formats.
constexpr UINT DT_TOP = 0x00000000;
// Zero, like DT_TOP, so it can't be tested with &: left alignment is the absence of DT_CENTER and
// DT_RIGHT.
constexpr UINT DT_LEFT = 0x00000000;
constexpr UINT DT_CENTER = 0x00000001;
constexpr UINT DT_RIGHT = 0x00000002;
// This and DT_BOTTOM take effect only together with DT_SINGLELINE.
constexpr UINT DT_VCENTER = 0x00000004;
constexpr UINT DT_BOTTOM = 0x00000008;
constexpr UINT DT_WORDBREAK = 0x00000010;
constexpr UINT DT_SINGLELINE = 0x00000020;
constexpr UINT DT_EXPANDTABS = 0x00000040;
// With this flag bits 8 to 15 of the format hold the tab width, and these are the bits of
// DT_NOCLIP to DT_END_ELLIPSIS. A width of 4 is 0x0400, the same bit as DT_CALCRECT, so those
// flags can't be combined with it.
constexpr UINT DT_TABSTOP = 0x00000080;
constexpr UINT DT_NOCLIP = 0x00000100;
constexpr UINT DT_EXTERNALLEADING = 0x00000200;
// Measures only: the rectangle is adjusted to the text and nothing is drawn.
constexpr UINT DT_CALCRECT = 0x00000400;
constexpr UINT DT_NOPREFIX = 0x00000800;
constexpr UINT DT_INTERNAL = 0x00001000;
constexpr UINT DT_EDITCONTROL = 0x00002000;
constexpr UINT DT_PATH_ELLIPSIS = 0x00004000;
constexpr UINT DT_END_ELLIPSIS = 0x00008000;
constexpr UINT DT_MODIFYSTRING = 0x00010000;
constexpr UINT DT_RTLREADING = 0x00020000;
constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;
constexpr UINT DT_NOFULLWIDTHCHARBREAK = 0x00080000;
constexpr UINT DT_HIDEPREFIX = 0x00100000;
constexpr UINT DT_PREFIXONLY = 0x00200000;

// ---------------------------------------------------------------------------
// Blending and gradients (the msimg32 functions).
constexpr BYTE AC_SRC_OVER = 0x00;
// Source pixels carry their own alpha and must have their colours already multiplied by it;
// unmultiplied colours come out too bright.
constexpr BYTE AC_SRC_ALPHA = 0x01;

struct BLENDFUNCTION {
  BYTE BlendOp;
  BYTE BlendFlags;
  // Weighs the whole source, 0 to 255. At 128 a source value of 200 over 100 gives (200 * 128 +
  // 100 * 127) / 255, about 150. Use 255 to let per-pixel alpha act alone.
  BYTE SourceConstantAlpha;
  BYTE AlphaFormat;
};
static_assert(sizeof(BLENDFUNCTION) == 4);

using COLOR16 = USHORT;
struct TRIVERTEX {
  LONG x;
  LONG y;
  COLOR16 Red;  // 16 bits per channel; the high byte is the 8-bit value
  // An 8-bit value goes in shifted left by 8: 0x80 becomes 0x8000. Stored unshifted, its high byte
  // is 0 and the channel is black.
  COLOR16 Green;
  COLOR16 Blue;
  COLOR16 Alpha;
};
static_assert(sizeof(TRIVERTEX) == 16);

// Both fields are indexes into the vertex array given to GradientFill, not coordinates, so each
// must be below vertexCount.
struct GRADIENT_RECT {
  ULONG UpperLeft;
  ULONG LowerRight;
};
static_assert(sizeof(GRADIENT_RECT) == 8);

struct GRADIENT_TRIANGLE {
  ULONG Vertex1;
  ULONG Vertex2;
  ULONG Vertex3;
};

constexpr ULONG GRADIENT_FILL_RECT_H = 0x00000000;
constexpr ULONG GRADIENT_FILL_RECT_V = 0x00000001;
constexpr ULONG GRADIENT_FILL_TRIANGLE = 0x00000002;

// ---------------------------------------------------------------------------
// System colours.
constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_DESKTOP = COLOR_BACKGROUND;
constexpr int COLOR_ACTIVECAPTION = 2;
constexpr int COLOR_INACTIVECAPTION = 3;
constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_CAPTIONTEXT = 9;
constexpr int COLOR_ACTIVEBORDER = 10;
constexpr int COLOR_INACTIVEBORDER = 11;
constexpr int COLOR_APPWORKSPACE = 12;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_3DFACE = COLOR_BTNFACE;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_3DSHADOW = COLOR_BTNSHADOW;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT;
constexpr int COLOR_3DHILIGHT = COLOR_BTNHIGHLIGHT;
constexpr int COLOR_BTNHILIGHT = COLOR_BTNHIGHLIGHT;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;
// Index 25 is not defined here, so the numbers are not continuous and a table indexed by them
// needs an entry that stands for no colour.
constexpr int COLOR_HOTLIGHT = 26;
constexpr int COLOR_GRADIENTACTIVECAPTION = 27;
constexpr int COLOR_GRADIENTINACTIVECAPTION = 28;
constexpr int COLOR_MENUHILIGHT = 29;
constexpr int COLOR_MENUBAR = 30;

// ---------------------------------------------------------------------------
// Device contexts and objects.
HDC CreateCompatibleDC(HDC dc);  // a memory DC holding a 1 x 1 bitmap
BOOL DeleteDC(HDC dc);
int SaveDC(HDC dc);                 // the new save level, 0 on failure
// Going back to a level also drops the ones saved after it: with levels 1, 2 and 3 saved,
// RestoreDC(dc, 1) discards all three, while RestoreDC(dc, -1) undoes only the latest SaveDC.
BOOL RestoreDC(HDC dc, int level);  // level < 0: relative to the current one
// Returns the object that was selected before. Keep it and select it back before deleting the new
// one, because an object must not be deleted while a context uses it. For a region the return
// value is a code such as SIMPLEREGION, not a handle to restore.
HGDIOBJ SelectObject(HDC dc, GdiObjectArg object);  // a region: the region result
HGDIOBJ GetStockObject(int index);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
BOOL DeleteObject(GdiObjectArg object);
int GetObjectA(GdiObjectArg object, int size, LPVOID buffer);
// A function rather than a macro as in the Windows headers, so members of other classes called
// GetObject keep their name.
inline int GetObject(GdiObjectArg object, int size, LPVOID buffer) { return GetObjectA(object, size, buffer); }
DWORD GetObjectType(GdiObjectArg object);

// What the display is: every surface of the screen is 32 bits in one plane.
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int LOGPIXELSX = 88;
// Turns point sizes into pixels: 9 points at 96 per inch are 9 * 96 / 72 = 12 pixels, passed as an
// lfHeight of -12.
constexpr int LOGPIXELSY = 90;
int GetDeviceCaps(HDC dc, int index);

COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
int SetROP2(HDC dc, int mode);
int GetROP2(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);

// Moves where logical (0, 0) lands on the device: with the origin at (10, 20), drawing at (5, 5)
// reaches device pixel (15, 25). Put the previous origin back afterwards, or later drawing is
// shifted.
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT previous);
BOOL GetViewportOrgEx(HDC dc, LPPOINT origin);
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous);
BOOL GetCurrentPositionEx(HDC dc, LPPOINT position);

// Pens, brushes, fonts.
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN *pen);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH *brush);
// The arguments follow the field order of LOGFONTA. Eight neighbouring ones are DWORDs, so two
// swapped by mistake still compile.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCSTR faceName);
HFONT CreateFontIndirectA(const LOGFONTA *font);
inline HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                        DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                        DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR faceName) {
  return CreateFontA(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                     outPrecision, clipPrecision, quality, pitchAndFamily, faceName);
}
inline HFONT CreateFontIndirect(const LOGFONTA *font) { return CreateFontIndirectA(font); }

// Bitmaps. Every bitmap keeps its own pixel format: CreateCompatibleBitmap
// and CreateBitmap give 32-bit BGRX surfaces, CreateDIBSection gives the
// 24- or 32-bit rows it is asked for (bottom-up or top-down), and the
// rasterizer draws into either directly.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void *bits);
// *bits receives the address of the pixels, which belong to the bitmap and go away with it, so
// don't free or keep that pointer. The sign of biHeight decides whether the first row in memory is
// the bottom or the top one.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO *info, UINT usage, void **bits, HANDLE section, DWORD offset);
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO *info, UINT usage);

// Regions (rectangle lists) and clipping.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT *rect);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
// dest must be an existing region, whose old contents are replaced; the function doesn't create
// one. RGN_COPY uses src1 only.
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode);
int OffsetRgn(HRGN region, int dx, int dy);
int GetRgnBox(HRGN region, LPRECT box);
BOOL PtInRegion(HRGN region, int x, int y);
int SelectClipRgn(HDC dc, HRGN region);  // device coordinates; null removes the clip
int ExtSelectClipRgn(HDC dc, HRGN region, int mode);
// Takes logical coordinates, unlike SelectClipRgn: with the viewport origin at (10, 20), the
// rectangle 0, 0, 50, 50 clips to device 10, 20, 60, 70. It can only shrink the clip, so wrap it
// in SaveDC and RestoreDC to get the old one back.
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int GetClipBox(HDC dc, LPRECT box);
// The result is not a region code: 1 means that a clip was copied, though NULLREGION has the same
// value.
int GetClipRgn(HDC dc, HRGN region);  // 1 and a copy when there is a clip, 0 when none

// Lines and figures.
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT *points, int count);
// Joins the last point to the first by itself and fills by the SetPolyFillMode rule; Polyline does
// neither.
BOOL Polygon(HDC dc, const POINT *points, int count);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height);
// The + 1 keeps COLOR_SCROLLBAR, which is 0, from becoming a null handle: COLOR_WINDOW (5) is
// passed as 6.
int FillRect(HDC dc, const RECT *rect, HBRUSH brush);  // brush may be (HBRUSH)(COLOR_x + 1)
int FrameRect(HDC dc, const RECT *rect, HBRUSH brush);
// Drawn by XOR, so a second call with the same rectangle removes it; an unpaired call leaves the
// frame on the screen.
BOOL DrawFocusRect(HDC dc, const RECT *rect);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
BOOL SetPixelV(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);
BOOL ExtFloodFill(HDC dc, int x, int y, COLORREF color, UINT type);
BOOL FloodFill(HDC dc, int x, int y, COLORREF border);

// Block transfers.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
BOOL TransparentBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                    int srcHeight, UINT transparent);
BOOL AlphaBlend(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, BLENDFUNCTION blend);
// The mode decides how mesh is read: as GRADIENT_RECT entries for the two rectangle modes, as
// GRADIENT_TRIANGLE entries for the triangle mode. The void pointer hides a mismatch from the
// compiler; meshCount counts entries, not bytes.
BOOL GradientFill(HDC dc, TRIVERTEX *vertices, ULONG vertexCount, void *mesh, ULONG meshCount, ULONG mode);

// Text. Strings are GBK; a length of -1 means up to the terminating zero
// (DrawTextA only, as in Windows).
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length);
// The length counts bytes, so a Chinese character counts as two, and a cut between its bytes
// breaks it.
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT *rect, LPCSTR text, UINT length,
                 const INT *dx);
int DrawTextA(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format);
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE *size);
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA *metrics);
inline BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int length) { return TextOutA(dc, x, y, text, length); }
inline BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT *rect, LPCSTR text, UINT length,
                       const INT *dx) {
  return ExtTextOutA(dc, x, y, options, rect, text, length, dx);
}
inline int DrawText(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format) {
  return DrawTextA(dc, text, length, rect, format);
}
inline BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int length, SIZE *size) {
  return GetTextExtentPoint32A(dc, text, length, size);
}
inline BOOL GetTextMetrics(HDC dc, TEXTMETRICA *metrics) { return GetTextMetricsA(dc, metrics); }

// System colours; the brushes are stock objects that DeleteObject ignores.
DWORD GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);
