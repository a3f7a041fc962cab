// Ranking data from the information server: gathered in "sortdata.tmp" of
// the temporary folder, then handed to whoever asked: a window or a pane
// gets a file "<n>.tmp" of its own and message 2529 (n, cookie); a quote
// list gets the fast-change value of each instrument set in place.
#pragma once

#include <cstdint>

#include "netclient/InfoReplyFiles.h"
#include "platform/win/WinTypes.h"

// The system's temporary folder, ending in '\' (at most 240 characters).
extern char TempFolderPath[241];
// Fills TempFolderPath (the main window does so at its creation).
void FillTempFolderPath();

// What the view framework offers a ranking reply: the window of the pane
// whose request token is `token`, and the repaint of the fast-change column
// of the quote list with that token. Unset, no pane is found and nothing is
// repainted.
struct RankingViews {
  HWND (*findPane)(void *token) = nullptr;
  void (*redrawFastChange)(void *token) = nullptr;
};
void SetRankingViews(const RankingViews &views);
// What is installed, so that each side sets only its own hook.
RankingViews GetRankingViews();

// One frame of a ranking reply; the last frame hands the data on by the
// routing of the oldest ranking request in flight.
void StoreRankingData(const uint8_t *body, int length, bool first, bool last, InfoReplyState &state);
