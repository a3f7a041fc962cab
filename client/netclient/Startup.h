// The start-up of an online session on the login thread, after the first
// login and before the client turns asynchronous: the update check, then the
// market information (market table, configuration files, blocks, bonds).
// The per-market transfers run later inside the market load.
#pragma once

#include "platform/win/WinTypes.h"

class TNormalClnt;

// To the login window: (0, 0) checking the version; (1, 0) an update was
// started; (2, 0) the updater could not be started.
constexpr UINT WM_LOGIN_VERSION = 2730;
// To the login window: (0, step) the start-up step now running.
constexpr UINT WM_LOGIN_CONFIG_STEP = 2731;

// The start-up steps the login window shows.
constexpr int kStepMarketSettings = 0;
constexpr int kStepMarketTable = 1;
constexpr int kStepFileList = 2;
constexpr int kStepBlocks = 12;
constexpr int kStepBonds = 13;
constexpr int kStepListedFiles = 14;  // + the file's number in the list

// The updater, in the program folder, and what it is started with.
constexpr const char kUpdaterName[] = "VXUpd.exe";

// Runs the update check (when [Parameter] "EnableUpdate" is above 0) and
// the market information download, reporting to the window. 0, or the
// download's failure (the client's message text says why).
int RunStartupDownloads(TNormalClnt &client, HWND window);
