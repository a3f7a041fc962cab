/*
 * Puts window procedures in front of list-view headers, combo-box edits and a notice panel. An
 * install function finds the window, and Subclass swaps the procedure in and stores the old one in
 * a file-level slot, through which unanswered messages are forwarded. A link press travels from
 * the panel's notification through OnLink and OpenNoticeLink to the current opener.
 */
#include "mainwindow/TradingHelpersProcs.h"

#include <iterator>

#include "controls/TXPListView.h"
#include "trading/TradingHelpers.h"
#include "platform/win/WinCtlCommon.h"
#include "platform/win/WinRichEdit.h"
#include "platform/win/windows.h"

namespace {

constexpr char kContractHint[] = " 请选择商品";
// 11 bytes in the program's GBK (the clang fuzz build keeps UTF-8 literals).
static_assert(sizeof("请") - 1 != 2 || sizeof kContractHint - 1 == 11);
// A link's text and its terminating zero.
constexpr int kLinkBuffer = 512;

// A window procedure gets no context pointer, so its template argument fixes the slot:
// TradeListHeaderProc<2> forwards through g_headerProcs[2]. A slot serves one live window; a
// second under the same index would replace the procedure the first still needs.
WNDPROC g_headerProcs[kTradeListHeaderCount];
WNDPROC g_editProcs[kContractEditBoxCount];
WNDPROC g_noticeProc;

void DefaultOpener(HWND, const char *address) { ShellRun(address); }
NoticeLinkOpener g_opener = DefaultOpener;

template <int N>
LRESULT CALLBACK TradeListHeaderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint also validates the update region; without it Windows would keep sending
      // WM_PAINT, as this branch never reaches the old procedure.
      HDC dc = BeginPaint(hwnd, &ps);
      vexon::controls::TXPListView::OnHeaderPaint(hwnd, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      vexon::controls::TXPListView::OnHeaderEraseBkgnd(hwnd, reinterpret_cast<HDC>(wParam));
      return 1;
    default: return CallWindowProcA(g_headerProcs[N], hwnd, message, wParam, lParam);
  }
}

bool EditEmpty(HWND edit) {
  char first[4] = {};
  GetWindowTextA(edit, first, sizeof first);
  return first[0] == 0;
}

void DrawHint(HWND edit, HDC dc) {
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(edit, WM_GETFONT, 0, 0)));
  SetTextColor(dc, RGB(128, 128, 128));
  TextOutA(dc, 0, 0, kContractHint, sizeof kContractHint - 1);
  SelectObject(dc, old);
}

// The hint at once, without waiting for a paint.
void ShowHintNow(HWND edit) {
  HDC dc = GetDC(edit);
  // The erase comes back through ContractEditProc, which tests the edit again and draws the hint
  // only if it is empty.
  SendMessageA(edit, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  ReleaseDC(edit, dc);
}

template <int N>
LRESULT CALLBACK ContractEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT && EditEmpty(hwnd)) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    DrawHint(hwnd, dc);
    EndPaint(hwnd, &ps);
    return 0;
  }
  if (message == WM_ERASEBKGND && EditEmpty(hwnd)) {
    DrawHint(hwnd, reinterpret_cast<HDC>(wParam));
    return 1;
  }
  // By key-up the edit has already removed the character, so the test sees the remaining text.
  if (message == WM_KEYUP && (wParam == VK_DELETE || wParam == VK_BACK) && EditEmpty(hwnd)) ShowHintNow(hwnd);
  // The old procedure runs first, so the hint is drawn after its own output and is not wiped by
  // it.
  const LRESULT result = CallWindowProcA(g_editProcs[N], hwnd, message, wParam, lParam);
  bool empty = false;
  switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS: empty = EditEmpty(hwnd); break;
    case WM_SETTEXT:
    case EM_REPLACESEL: {
      const auto *text = reinterpret_cast<const char *>(lParam);
      empty = !text || !text[0];
      break;
    }
    default: break;
  }
  if (empty) ShowHintNow(hwnd);
  return result;
}

LRESULT OnLink(HWND panel, const ENLINK &link) {
  if (link.msg != WM_LBUTTONDOWN) return 0;
  const LONG length = link.chrg.cpMax - link.chrg.cpMin;
  // A length of 511 passes and 512 gets the message. A range with cpMax -1, meaning up to the end
  // of the text, gives a negative length and is refused too.
  if (link.chrg.cpMin >= 0 && length >= 0 && length < kLinkBuffer) {
    char address[kLinkBuffer] = {};
    TEXTRANGEA range{link.chrg, address};
    SendMessageA(link.nmhdr.hwndFrom, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
    address[kLinkBuffer - 1] = 0;
    OpenNoticeLink(panel, address);
  } else {
    MessageBoxA(panel, "链接地址太长。  ", "错误", MB_ICONWARNING | MB_TOPMOST);
  }
  return 1;
}

LRESULT CALLBACK NoticeLinkProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY && lParam && reinterpret_cast<const NMHDR *>(lParam)->code == EN_LINK)
    return OnLink(hwnd, *reinterpret_cast<const ENLINK *>(lParam));
  return CallWindowProcA(g_noticeProc, hwnd, message, wParam, lParam);
}

// Entries stand in the enum's order, since the install functions index by it; the assertion checks
// only the count.
constexpr WNDPROC kHeaderProcs[] = {TradeListHeaderProc<0>, TradeListHeaderProc<1>, TradeListHeaderProc<2>,
                                    TradeListHeaderProc<3>, TradeListHeaderProc<4>};
static_assert(std::size(kHeaderProcs) == kTradeListHeaderCount);
constexpr WNDPROC kEditProcs[] = {ContractEditProc<0>, ContractEditProc<1>};
static_assert(std::size(kEditProcs) == kContractEditBoxCount);

// Puts the procedure in front of the window's, keeping that one in saved.
bool Subclass(HWND hwnd, WNDPROC proc, WNDPROC &saved) {
  if (!hwnd || !IsWindow(hwnd)) return false;
  // Installing twice would save the new procedure as its own predecessor, and forwarding would
  // then recurse without end.
  if (reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_WNDPROC)) == proc) return false;
  saved = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
  return true;
}

}  // namespace

bool InstallTradeListHeaderProc(int list, HWND listView) {
  if (list < 0 || list >= kTradeListHeaderCount || !listView) return false;
  HWND header = reinterpret_cast<HWND>(SendMessageA(listView, LVM_GETHEADER, 0, 0));
  const WNDPROC proc = kHeaderProcs[list];
  return Subclass(header, proc, g_headerProcs[list]);
}

bool InstallContractEditProc(int box, HWND comboBox) {
  if (box < 0 || box >= kContractEditBoxCount || !comboBox) return false;
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  if (!SendMessageA(comboBox, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info))) return false;
  if (!info.hwndItem || info.hwndItem == comboBox) return false;
  const WNDPROC proc = kEditProcs[box];
  return Subclass(info.hwndItem, proc, g_editProcs[box]);
}

bool InstallNoticeLinkProc(HWND panel) { return Subclass(panel, NoticeLinkProc, g_noticeProc); }

// Null becomes the default here, so g_opener is never null and OpenNoticeLink can call it
// unchecked.
void SetNoticeLinkOpener(NoticeLinkOpener opener) { g_opener = opener ? opener : DefaultOpener; }

void OpenNoticeLink(HWND window, const char *address) { g_opener(window, address); }
