// The string grid of the styled set: the class library's string grid
// (cells, sizes, fixed rows and columns, scrolling, current cell, column
// sizing, the in-place editor) painted flat: light grey lines, plain
// left-aligned texts and the current cell or row in the highlight colour,
// inside the flat frame.
#pragma once

#include "platform/vcl/Grids.h"

namespace vexon::controls {

class TXPStringGrid : public TStringGrid {
 public:
  explicit TXPStringGrid(TComponent *AOwner) : TStringGrid(AOwner) {}
  void WndProc(TMessage &message) override;

 protected:
  void CreateParams(TCreateParams &params) override;
  void OnPaint(HDC dc);

 private:
  void CellText(HDC dc, int col, int row, int x, int y);
};

}  // namespace vexon::controls
