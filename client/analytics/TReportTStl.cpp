/*
 * Holds the state of the option board and its handling of input. Reload derives everything from
 * the stock in Attr: the underlying, the expiries with their rows, and the flat list Options,
 * whose indices the keys, the clicks and the hit test share. Moving the current option writes it
 * back to Attr, so a later Reload finds it again. Quotes only repaint, while a change of
 * instrument rebuilds the board.
 */
#include "analytics/TReportTStl.h"

#include <algorithm>

#include "analytics/OptionBoardColumns.h"
#include "views/ViewMessages.h"
#include "platform/win/WinMessages.h"
#include "platform/win/WinWindow.h"

TReportTStl::TReportTStl(CViewPage *page, const VIEW_ATTR_15 *attr, MVCDATA_16 *data,
                         EArray<VIEW_ATTR_15> *history, MVNODE *node)
    : TChildView(page, attr, data, history, node) {
  // The kind is set after the copy, so the view is an option board whatever kind the attributes
  // came with.
  if (attr) Attr = *attr;
  Attr.kind = kViewOptionBoard;
  LoadOptionTableColumns();
  OnPaint = [this](TObject *) {
    RECT client{};
    GetClientRect(Handle(), &client);
    PaintBoard(Canvas()->Handle(), client);
  };
  Reload();
}

PagingList *TReportTStl::GetStockList(const TReportTStl *view, int32_t &position) {
  // Set before the test, so the caller has a defined position even for a null view.
  position = 0;
  return view ? PagingListOfRows(*view, position) : nullptr;
}

void TReportTStl::Reload() {
  const STKPTR shown(Attr.stock.market, Attr.stock.cls, Attr.stock.index);
  Underlying = OptionBoardUnderlying(shown);
  Expiries = BuildOptionBoard(Underlying);
  Options.clear();
  for (const OptionBoardExpiry &e : Expiries)
    for (const OptionBoardRow &row : e.rows) {
      // A missing side takes no place in the list, so an index cannot be computed from the row
      // number; OptionAt counts the sides in this same order.
      if (row.hasCall) Options.push_back(row.call);
      if (row.hasPut) Options.push_back(row.put);
    }
  // The option the board was opened on stays current.
  CurrentOption = Options.empty() ? -1 : 0;
  for (size_t i = 0; i < Options.size(); ++i)
    if (Options[i].market == shown.market && Options[i].index == shown.index) CurrentOption = static_cast<int>(i);
  TopLine = 0;
  // The constructor also comes here, possibly before there is a window.
  if (Handle()) InvalidateRect(Handle(), nullptr, FALSE);
}

// The class is left out of the comparison: market and index alone identify an instrument here.
bool TReportTStl::OnTheBoard(const STKPTR &key) const {
  if (key.market == Underlying.market && key.index == Underlying.index) return true;
  for (const STKPTR &option : Options)
    if (option.market == key.market && option.index == key.index) return true;
  return false;
}

int TReportTStl::Notify(int code, STKPTR instrument, int parameter, intptr_t data) {
  if (code == 0 && OnTheBoard(instrument) && Handle()) InvalidateRect(Handle(), nullptr, FALSE);
  if (code == 1 && NamesInstrument(instrument)) {
    Attr.stock = KeyBytes{instrument.market, instrument.cls, instrument.index};
    Reload();
  }
  return 0;
}

void TReportTStl::CollectInstruments(EArray<STKMS> &list) {
  if (NamesInstrument(Underlying)) list.Add(STKMS(Underlying));
  for (const STKPTR &option : Options) list.Add(STKMS(option));
}

void TReportTStl::MoveCurrent(int rows, int side) {
  // The clamping below needs at least one option, or the last index would be -1.
  if (Options.empty()) return;
  // Row order is call, put of each strike: a side is one step, a row the
  // options of a strike away.
  int at = CurrentOption < 0 ? 0 : CurrentOption;
  if (side) at += side;
  if (rows) at += rows * 2;
  // Steps past an end stop there: with 6 options, Down from index 5 gives 7 and is set back to 5.
  if (at < 0) at = 0;
  if (at >= static_cast<int>(Options.size())) at = static_cast<int>(Options.size()) - 1;
  CurrentOption = at;
  const STKPTR &key = Options[static_cast<size_t>(at)];
  Attr.stock = KeyBytes{key.market, key.cls, key.index};
  SyncFrameInstrument();
  InvalidateRect(Handle(), nullptr, FALSE);
}

void TReportTStl::WndProc(TMessage &message) {
  if (GoBackOnEscape(message)) return;
  switch (message.Msg) {
    case WM_KEYDOWN:
      switch (static_cast<int>(message.WParam)) {
        case VK_UP: MoveCurrent(-1, 0); return;
        case VK_DOWN: MoveCurrent(1, 0); return;
        case VK_LEFT: MoveCurrent(0, -1); return;
        case VK_RIGHT: MoveCurrent(0, 1); return;
        case VK_RETURN:
          // The current option's K-line chart in the pane, as a list's row opens.
          if (CurrentOption >= 0 && PageWindow())
            PostMessageA(PageWindow(), kPaneMsgShowKLine, 0, reinterpret_cast<LPARAM>(this));
          return;
        default: break;
      }
      break;
    case WM_LBUTTONDOWN: {
      int index = -1;
      if (OptionAt(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam), index)) {
        CurrentOption = index;
        // A move by nothing publishes the clicked option to Attr and the frame and repaints.
        MoveCurrent(0, 0);
      }
      break;
    }
    case WM_MOUSEWHEEL: {
      // The high word is signed: a backward notch of -120 would read as 65416 without the cast and
      // scroll the wrong way.
      const int lines = static_cast<SHORT>(HIWORD(message.WParam)) > 0 ? -3 : 3;
      TopLine = std::max(0, TopLine + lines);
      InvalidateRect(Handle(), nullptr, FALSE);
      return;
    }
    default: break;
  }
  TChildView::WndProc(message);
}

TMultiViewChild *MakeReportTStl(CViewPage *page, const VIEW_ATTR_15 &attr, MVCDATA_16 *data,
                                EArray<VIEW_ATTR_15> *history, MVNODE *node) {
  return new TReportTStl(page, &attr, data, history, node);
}
