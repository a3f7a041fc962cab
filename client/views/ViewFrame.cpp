/*
 * Holds one frame pointer, null until set and not owned here.
 */
#include "views/ViewFrame.h"

namespace {
CViewFrame *g_frame = nullptr;
}

void SetViewFrame(CViewFrame *frame) { g_frame = frame; }
CViewFrame *ViewFrame() { return g_frame; }
