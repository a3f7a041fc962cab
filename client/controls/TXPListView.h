// The list view of the styled set: the list view of the class library in
// the flat frame, always selecting whole rows, its report header painted
// flat (white, a frame-coloured line along the bottom and at each item's
// right edge), with scroll events that may stop the scrolling and a
// double-click event.
//
// The two header routines work on any header window: list views that
// subclass their own headers hand the header's paint and erase to them.
#pragma once

#include <functional>

#include "platform/vcl/ComCtrls.h"

namespace vexon::controls {

// Setting *pbHandled to true stops the list from scrolling.
using TXPListViewScrollEvent = std::function<void(UINT uSBCode, UINT uPos, HWND hScroll, bool *pbHandled)>;
using TXPListViewDblClkEvent = std::function<void(int X, int Y)>;

class TXPListView : public TListView {
 public:
  explicit TXPListView(TComponent *AOwner) : TListView(AOwner) {}
  void WndProc(TMessage &message) override;

  TXPListViewDblClkEvent OnLButtonDblClk;
  TXPListViewScrollEvent OnVScroll;
  TXPListViewScrollEvent OnHScroll;

  // The procedure of a subclassed header; the previous one is kept in the
  // header's GWLP_USERDATA.
  static LRESULT CALLBACK NewHeadCtrlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // The header's background: white, with a frame-coloured bottom line.
  static void OnHeaderEraseBkgnd(HWND header, HDC dc);
  // The header's items: texts 6 pixels in from both edges with an end
  // ellipsis, a frame-coloured line at each item's right edge.
  static void OnHeaderPaint(HWND header, HDC dc);

  // Whether the extended styles (whole-row selection) have been applied.
  bool ExtendedStylesApplied() const { return extendedStyles_; }

 protected:
  void CreateParams(TCreateParams &params) override;
  // In report style the new window's header is subclassed.
  void CreateWnd() override;

 private:
  bool extendedStyles_ = false;
};

}  // namespace vexon::controls
