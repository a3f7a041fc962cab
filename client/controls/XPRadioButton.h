// TXPRadioButton: the round radio button of the dialogs: an anti-aliased
// ring, a 13 x 13 face picture per look (normal, hot, pressed), a 5 x 5 dot
// when checked and the caption to the right with its focus rectangle.
#pragma once

#include <array>
#include <functional>

#include "controls/StyledLook.h"
#include "platform/vcl/StdCtrls.h"

namespace vexon::controls {

class TXPRadioButton : public TRadioButton {
 public:
  explicit TXPRadioButton(TComponent *AOwner) : TRadioButton(AOwner) {}
  void WndProc(TMessage &message) override;

 protected:
  void OnPaint(HDC dc);
  void DrawNormal(HDC dc);
  void DrawHot(HDC dc);
  void DrawPressed(HDC dc);
  void DrawDisabled(HDC dc);
  void DrawCheckMarker(HDC dc);
  void DrawCaption(HDC dc);

 private:
  HoverFlag hover_;
  int pressedFlag_ = 0;

  // A face picture: [x][y], 0 drawing nothing.
  using Picture = std::array<std::array<COLORREF, 13>, 13>;
  // The fill, the ring, the face (none: the disabled look), the dot and
  // the caption.
  void DrawLook(HDC dc, const Picture *face);
  // (H - 13) shifted right by one bit: the top of the ring and the face.
  int FaceTop() const;
};

// An anti-aliased segment from (x0, y0) to (x1, y1), both ends included:
// horizontal, vertical and 45-degree segments set plain pixels, others
// blend the two pixels of each step with what the context holds.
void DrawAntialiasedSegment(HDC dc, int x0, int y0, int x1, int y1, COLORREF color);

// A ring of radius r around (cx, cy), as twelve anti-aliased segments.
void DrawRadioCircle(HDC dc, int cx, int cy, int r, COLORREF color);

// --- shared by the two radio buttons -------------------------------------

// The steps of their window procedure before the base handling: `paint`
// draws a WM_PAINT between BeginPaint and EndPaint. True when the message
// is answered.
bool RadioBeforeBase(TWinControl &control, TMessage &message, const std::function<void(HDC)> &paint);

// The steps after it, for the message as it came: press, release, hover
// and press tracking, each change repainted now.
void RadioAfterBase(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, HoverFlag &hover, int &pressed);

}  // namespace vexon::controls
