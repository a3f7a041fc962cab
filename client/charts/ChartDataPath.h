// The one builder of the charts' data paths ("%sdata\%s\<folder>\%s<suffix>"):
// market folders and codes come from the servers, so each becomes a path
// component only when it is a plain name, and the path stays under the data
// root. Every chart reads, writes and deletes its data files through it.
#pragma once

#include <cstddef>

// Letters, digits, '-', '_' and '.', not empty, not "." or "..".
bool IsPlainDataName(const char *name);

// "..\data\<market>\<folder>\<code><suffix>" (the data root first) into
// `out`; false, with `out` empty, when a component (or the code with its
// suffix) is not a plain name or the path does not fit.
bool MakeChartDataPath(char *out, size_t size, const char *market, const char *folder, const char *code,
                       const char *suffix);
