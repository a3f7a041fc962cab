#include "charts/TDrawView.h"
void TDrawView::BindPriceVolumeBox() {}
