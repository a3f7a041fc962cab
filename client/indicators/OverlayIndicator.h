// What an overlaid instrument's record needs of its indicator, so that the
// charts hold indicators without knowing the library.
#pragma once

// What a record needs of its indicator: that deleting it frees it. The
// indicator library's indicator derives from it.
class OverlayIndicator {
 public:
  virtual ~OverlayIndicator() = default;
};
