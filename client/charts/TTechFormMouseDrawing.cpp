// The mouse's marks on the screen until the chart's picture draws them:
// the XOR layers (splitter, rubber band, cross-hair and its labels), the
// spiral calendar and the title line's links.
#include "charts/TTechForm.h"

void TTechForm::DrawSplitterLine(int) {}
void TTechForm::DrawSelectionRect(POINT, POINT) {}
void TTechForm::DrawCursorLines(POINT) {}
void TTechForm::DrawCursorLabels(POINT) {}
void TTechForm::PaintLuoli() {}
void TTechForm::DrawPaneTitles() {}
void TTechForm::DrawOverlayLink() {}
void TTechForm::DrawOptionsLink() {}
