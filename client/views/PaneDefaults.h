// The indicator library's answer that a new pane's "MainGraph" setting
// needs: whether a name is a main-chart indicator (kind bits 1). Unset, no
// name is one and the main-chart slots stay empty.
#pragma once

extern bool (*IsMainChartIndicator)(const char *name);
