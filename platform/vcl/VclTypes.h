// Types shared by the class library: colours, shift states, alignment,
// modal results, the message record and the event closures.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/win/WinMessages.h"
#include "platform/win/WinTypes.h"

// Defines the small value types that controls and their event handlers exchange. Colours, cursors
// and modal results are plain integers with named constants, shift states are bit sets, and
// messages travel as a record that handlers change in place. Library notifications use two number
// ranges above the ordinary window messages, so they can go through the same WndProc. Event types
// are std::function closures, and several pass a reference through which the handler answers.
class TObject;

// A colour: 0x00BBGGRR, or a system colour as 0x80000000 | COLOR_ index.
using TColor = int32_t;

// Red is in the lowest byte, so clRed is 0x0000FF and clBlue is 0xFF0000, the reverse of the usual
// web notation.
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
// This and clDefault are markers, not colours to draw. Both have bits set above the low 24, so no
// plain RGB value equals them, and their top bit is clear, so they are not system colours either.
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// SystemColor(5) is 0x80000005. The top bit makes each system colour negative as a TColor, which
// tells it from the other values here.
constexpr TColor SystemColor(int index) { return static_cast<TColor>(0x80000000u | static_cast<uint32_t>(index)); }
// The arguments are the Windows COLOR_ indices, so they must keep these numbers whatever order the
// names are in.
constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clInactiveCaption = SystemColor(3);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clCaptionText = SystemColor(9);
constexpr TColor clActiveBorder = SystemColor(10);
constexpr TColor clInactiveBorder = SystemColor(11);
constexpr TColor clAppWorkSpace = SystemColor(12);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clInactiveCaptionText = SystemColor(19);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor cl3DDkShadow = SystemColor(21);
constexpr TColor cl3DLight = SystemColor(22);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);

// The RGB value of a colour; system colours are looked up.
COLORREF ColorToRGB(TColor color);

// Each flag is a bit of its own, so a set fits in one byte: ssShift with ssCtrl is 5.
enum TShiftFlag : uint8_t { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };
// A set of TShiftFlag bits.
struct TShiftState {
  uint8_t bits = 0;
  bool Contains(TShiftFlag f) const { return (bits & f) != 0; }
  // Unlike the usual shift operator this changes its left operand. It returns the set so that
  // calls chain: an empty set << ssShift << ssLeft holds 9.
  TShiftState &operator<<(TShiftFlag f) {
    bits |= f;
    return *this;
  }
  // Compares the whole set: ssLeft with ssShift does not equal ssLeft alone. Use Contains to test
  // one flag.
  bool operator==(const TShiftState &) const = default;
};

// The enums here are unscoped, so their names share one scope. The prefixes keep them apart, but
// TShiftFlag and TScrollStyle both use ss and must not repeat a name.
enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
// Text alignment of edits, labels and list columns.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
// The frame's scroll bars of a memo, a rich edit or a grid.
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
// TCloseEvent passes this by reference, so a handler can replace the action.
enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TCursor = int16_t;
// Zero is the default and the named cursors are negative. The numbers have gaps and are not in
// strict order, so look for a free value before adding one.
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crNo = -18;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

using TModalResult = int;
// Zero means no result yet; 1 to 7 equal the Windows dialog codes IDOK to IDNO, so a button's
// command id can serve as the result.
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;

// A window message as the class library's message handlers see it.
struct TMessage {
  // WndProc takes the record by reference, so a handler can alter the parameters before passing it
  // on, and leaves its answer in Result.
  UINT Msg;
  WPARAM WParam;
  LPARAM LParam;
  LRESULT Result;
};

// The class library's own notifications, numbered as the controls expect.
constexpr UINT CM_BASE = 0xB000;
// The offsets are fixed numbers with gaps, not a running count, so a new entry must not shift the
// others.
constexpr UINT CM_ACTIVATE = CM_BASE + 0;
constexpr UINT CM_DEACTIVATE = CM_BASE + 1;
constexpr UINT CM_DIALOGKEY = CM_BASE + 5;
constexpr UINT CM_FOCUSCHANGED = CM_BASE + 7;
constexpr UINT CM_PARENTFONTCHANGED = CM_BASE + 8;
constexpr UINT CM_PARENTCOLORCHANGED = CM_BASE + 9;
constexpr UINT CM_VISIBLECHANGED = CM_BASE + 11;
constexpr UINT CM_ENABLEDCHANGED = CM_BASE + 12;
constexpr UINT CM_COLORCHANGED = CM_BASE + 13;
constexpr UINT CM_FONTCHANGED = CM_BASE + 14;
constexpr UINT CM_CURSORCHANGED = CM_BASE + 15;
constexpr UINT CM_TEXTCHANGED = CM_BASE + 18;
constexpr UINT CM_MOUSEENTER = CM_BASE + 19;
// TToolBar treats this like WM_MOUSELEAVE and drops its hot button on either.
constexpr UINT CM_MOUSELEAVE = CM_BASE + 20;
constexpr UINT CM_ENTER = CM_BASE + 26;
constexpr UINT CM_EXIT = CM_BASE + 27;
constexpr UINT CM_RELEASE = CM_BASE + 33;
constexpr UINT CM_SHOWHINTCHANGED = CM_BASE + 34;
constexpr UINT CM_TABSTOPCHANGED = CM_BASE + 40;
constexpr UINT CM_CONTROLCHANGE = CM_BASE + 54;
constexpr UINT CM_CONTROLLISTCHANGE = CM_BASE + 55;
// Notifications a parent reflects back to the child control they concern.
constexpr UINT CN_BASE = 0xBC00;
// The original message number is kept as the offset: WM_COMMAND is 0x0111, so this is 0xBD11.
// Subtracting CN_BASE gives the window message back.
constexpr UINT CN_COMMAND = CN_BASE + WM_COMMAND;
constexpr UINT CN_DRAWITEM = CN_BASE + WM_DRAWITEM;
constexpr UINT CN_MEASUREITEM = CN_BASE + WM_MEASUREITEM;
constexpr UINT CN_NOTIFY = CN_BASE + WM_NOTIFY;
constexpr UINT CN_CTLCOLORMSGBOX = CN_BASE + WM_CTLCOLORMSGBOX;
constexpr UINT CN_CTLCOLOREDIT = CN_BASE + WM_CTLCOLOREDIT;
constexpr UINT CN_CTLCOLORLISTBOX = CN_BASE + WM_CTLCOLORLISTBOX;
constexpr UINT CN_CTLCOLORBTN = CN_BASE + WM_CTLCOLORBTN;
constexpr UINT CN_CTLCOLORDLG = CN_BASE + WM_CTLCOLORDLG;
constexpr UINT CN_CTLCOLORSCROLLBAR = CN_BASE + WM_CTLCOLORSCROLLBAR;
constexpr UINT CN_CTLCOLORSTATIC = CN_BASE + WM_CTLCOLORSTATIC;
constexpr UINT CN_HSCROLL = CN_BASE + WM_HSCROLL;
// At 0xBD15 this is still below 0xC000, where Windows starts the registered message numbers.
constexpr UINT CN_VSCROLL = CN_BASE + WM_VSCROLL;

// Events are closures; an empty one is "not assigned".
using TNotifyEvent = std::function<void(TObject *Sender)>;
using TMouseEvent = std::function<void(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject *Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject *Sender, WORD &Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject *Sender, char &Key)>;
using TCloseEvent = std::function<void(TObject *Sender, TCloseAction &Action)>;
using TCloseQueryEvent = std::function<void(TObject *Sender, bool &CanClose)>;
using TContextPopupEvent = std::function<void(TObject *Sender, POINT MousePos, bool &Handled)>;
using TMessageEvent = std::function<void(MSG &Msg, bool &Handled)>;
