/*
 * Keeps two plain pointers, null until set; the setters overwrite them and delete nothing.
 */
#include "trading/TradingArea.h"

namespace {
TradingArea *g_area = nullptr;
TradingPanelLink *g_link = nullptr;
}  // namespace

TradingArea *GetTradingArea() { return g_area; }
void SetTradingArea(TradingArea *area) { g_area = area; }
TradingPanelLink *GetTradingPanelLink() { return g_link; }
void SetTradingPanelLink(TradingPanelLink *link) { g_link = link; }
