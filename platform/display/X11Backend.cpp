/*
 * MakeX11Backend returns null here, so Display.cpp settles on headless and Choose(Kind::X11)
 * returns false.
 */
#include "platform/display/Backend.h"

namespace platform::display {

std::unique_ptr<Backend> MakeX11Backend() { return nullptr; }

}  // namespace platform::display
