// The program's own cursor resources (the K-line chart's mouse states),
// drawn here because the program ships no cursor files.
#pragma once

#include <memory>

#include "platform/win/CursorObject.h"

// The five names, as LoadCursorA(program, name) asks for them.
inline constexpr const char *kProgramCursorNames[] = {"IDC_CROSS", "IDC_HAND", "IDC_HAND2", "IDC_RUBBER", "IDC_DRAG"};

// The picture of one of the five, null for another name.
std::shared_ptr<platform::CursorObject> DrawProgramCursor(const char *name);

// Registers the five with the platform's cursor table; done at start-up.
void RegisterProgramCursors();
