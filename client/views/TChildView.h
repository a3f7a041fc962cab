// The base of every content view: a pane with the view fonts, a zoom step
// and the cell-text helpers.
#pragma once

#include <string>

#include "views/TMultiViewChild.h"

class TChildView : public TMultiViewChild {
 public:
  TChildView(CViewPage *page, const VIEW_ATTR_15 *attr, MVCDATA_16 *data, EArray<VIEW_ATTR_15> *history,
             MVNODE *node);

  int Notify(int code, STKPTR instrument, int parameter, intptr_t data) override { return 0; }
  void UpdateHotKeyCaptions() override { TMultiViewChild::UpdateHotKeyCaptions(); }

  // Alignment: 0 centred, 1 left (top), 2 right (bottom). A text without 6
  // spare pixels in width and height draws "***" at (left + 2, top + 2).
  static void DrawCellText(HDC dc, const RECT &cell, const char *text, int hAlign, int vAlign);
  // "first / second", the separator in the grid-line colour.
  static void DrawPairCellText(HDC dc, const RECT &cell, COLORREF first, COLORREF second, const char *firstText,
                               const char *secondText, int hAlign, int vAlign);

  // The text views' font step (0 to 10) for notification code 15.
  int ZoomStep = 1;

 protected:
  void ChildViewClose(TObject *sender, TCloseAction &action);
  // Escape (a key or the tool bar's "后退") takes the pane back to its
  // previous view, for views with no Escape of their own: true when the
  // message was that key.
  bool GoBackOnEscape(const TMessage &message);
};
