/*
 * Keeps the main window's handle in an atomic, readable from any thread.
 */
#include "netclient/MainWindowLink.h"

#include <atomic>

namespace {

std::atomic<HWND> g_mainWindow{nullptr};

}  // namespace

HWND GetMainWindowHandle() { return g_mainWindow.load(); }
void SetMainWindowHandle(HWND window) { g_mainWindow.store(window); }
