// The painting of one ranking panel: title row, then one row per member
// (name, price, figure), the selected row framed.
#pragma once

#include "platform/win/WinGdi.h"
#include "quotelists/RankingData.h"

// What the panels share: the font, the rows of a panel, the row height and
// the name column's width.
struct RankPaint {
  HFONT font = nullptr;
  int rowsPerPanel = 0;
  int rowHeight = 0;
  int nameWidth = 0;
};

struct RankPanelImage {
  int index = 0;  // 0 to 8
  const char *title = "";
  const ISCI *rows = nullptr;
  int rowCount = 0;
  int selectedRow = -1;
  int width = 0;
  int height = 0;
};

// The y of row i's top.
inline int RankRowTop(const RankPaint &paint, int row) { return paint.rowHeight * (row + 1) + 2; }

void PaintRankPanel(HDC dc, const RankPaint &paint, const RankPanelImage &panel);
