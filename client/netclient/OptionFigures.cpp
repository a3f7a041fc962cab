/*
 * Holds one replaceable source function, usable even during static initialisation, and asks it
 * anew on each call.
 */
#include "netclient/OptionFigures.h"

namespace {

OptionFiguresSource &Source() {
  static OptionFiguresSource source = nullptr;
  return source;
}

}  // namespace

void SetOptionFiguresSource(OptionFiguresSource source) { Source() = source; }

OptionFiguresSink *OptionFigures() { return Source() ? Source()() : nullptr; }
