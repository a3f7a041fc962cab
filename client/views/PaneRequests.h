// Request ids of the panes: a process-wide serial the views give with their
// server requests, and the lookup by which a reply finds the pane that
// asked.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"

class TMultiViewChild;

// The id the next pane takes: 1, then 16 more for each further pane.
extern int32_t NextPaneRequestId;
int32_t TakePaneRequestId();

// Every pane alive, so that a reply finds it by its id.
void ListPane(TMultiViewChild *pane);
void UnlistPane(TMultiViewChild *pane);
TMultiViewChild *FindPaneByRequestId(int32_t requestId);

// The window of the pane whose request id the token carries; null when no
// pane alive has it.
HWND FindPaneWindow(void *token);
inline void *PaneRequestToken(int32_t requestId) { return reinterpret_cast<void *>(static_cast<intptr_t>(requestId)); }

// Hands FindPaneWindow to the ranking and sort replies.
void InstallPaneFinder();
