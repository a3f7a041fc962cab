// The indicator library as the rest of the program reads it: the engine
// that compiles the charts' copies, the indicator kinds the default chart
// and the display options check, the "选择指标(&I)" submenus, the keyboard
// search's catalog, and the formula engine's objects among the static ones.
#pragma once

#include "mainwindow/StaticStartup.h"

class IndicatorCatalog;
class TMultiViewChild;

// The engine and the library's readers; the program installs them at start.
void InstallIndicatorLibrary();

// The keyboard search's view of the library: its indicators numbered as
// CVxIndexManager::GetIndexAt counts them.
IndicatorCatalog &LibraryIndicatorCatalog();

// The named indicator into the selected pane of a K-line chart, calculated
// at once; another view is left alone.
void ShowIndicatorInChart(TMultiViewChild *view, const char *name);

// Among the static objects: the library (emptied at exit) and the built-in
// functions' state pools.
StartupStep IndicatorManagerStartup();
StartupStep FunctionPoolsStartup();
