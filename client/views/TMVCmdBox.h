// The strip of small command buttons in a pane's top-right corner: drawn
// with lines into a bitmap, lit under the mouse, and turning clicks into
// messages to the page or the pane.
#pragma once

#include "foundation/EWnd.h"

class TMultiViewChild;

class TMVCmdBox : public EWnd {
 public:
  // At most 8 button kinds are taken from the table.
  TMVCmdBox(TMultiViewChild *pane, const int *kinds, int count);
  ~TMVCmdBox() override;

  // Button colour from the luminance of the theme's background.
  void UpdateColors();
  // At (x, y), (width − 1) × 14, shown without activation.
  void MoveTo(int x, int y);
  // Redraws the bitmap and repaints the window.
  void Refresh();
  // Sets the kind of button `index`; the page turns zoom into restore.
  void SetKind(int index, int kind);

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Count() const { return count_; }
  int Kind(int index) const { return kinds_[index]; }
  int HoverIndex() const { return hover_; }
  HBITMAP Bitmap() const { return bitmap_; }
  COLORREF ButtonColor() const { return buttonColor_; }

  // The button under a strip x, −1 beyond the last.
  int ButtonAt(int x) const;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Draw();
  void Click(int x);

  TMultiViewChild *pane_;
  int hover_ = -1;
  int kinds_[8] = {};
  int count_ = 0;
  int reserved_[2] = {};
  int width_ = 0;
  int height_ = 14;
  HBITMAP bitmap_ = nullptr;
  COLORREF background_ = 0;
  COLORREF buttonColor_ = 0;
  COLORREF hoverColor_ = 0x3F96FF;
  bool tracking_ = false;
};
