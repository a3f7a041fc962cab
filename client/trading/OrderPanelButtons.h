// Two small buttons of the order panels: "<" (XPButton48), which hides or
// shows the live order panel and whose caption is an arrow drawn pixel by
// pixel, and the pictures of the contract lock (ImageListLocks: 0 while the
// lock is on, 1 while it is off).
#pragma once

#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TGraphic.h"
#include "platform/win/windows.h"

// The arrow of "<" in `client`: four columns about the centre, one, three,
// five and seven pixels high; pointing left while the order panel shows,
// right while it is hidden (`folded`).
void DrawOrderPanelFoldArrow(HDC dc, const RECT &client, bool folded, COLORREF colour);

// "<": a plain button face with the arrow in place of the caption's text; the
// arrow follows the Tag (set: the panel hidden).
class TOrderPanelFoldButton : public TButton {
 public:
  using TButton::TButton;

 protected:
  void PaintWindow(HDC dc) override;
};

// The lock's two 16 x 16 pictures into `list`: a closed padlock, then an
// open one (white is transparent).
void AddContractLockImages(TCustomImageList &list);
