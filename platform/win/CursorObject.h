// Cursors as the input functions and the display back ends share them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/win/WinInput.h"

namespace platform {

struct CursorObject {
  WORD systemId = 0;  // IDC_* id of a system cursor, 0 for one from a file
  int width = 0;
  int height = 0;
  POINT hotspot{0, 0};
  std::vector<uint32_t> argb;  // rows top-down; alpha 0 is transparent
};

// The cursor behind a handle, or null.
std::shared_ptr<const CursorObject> LookupCursor(HCURSOR cursor);

// A cursor file's picture: the entry nearest 32 x 32 pixels. Null for a
// damaged file.
std::shared_ptr<CursorObject> DecodeCursorFile(const std::string &bytes);

// A cursor resource of the program, found by LoadCursorA(program, name) as
// Windows finds one linked into the executable. The first picture given a
// name stays; null for no name or no picture.
HCURSOR RegisterProgramCursor(const char *name, std::shared_ptr<CursorObject> picture);

}  // namespace platform
