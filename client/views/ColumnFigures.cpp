/*
 * Holds one pointer to the installed source, with an empty source behind it.
 */
#include "views/ColumnFigures.h"

namespace {

ColumnFigures *installed = nullptr;

}  // namespace

ColumnFigures *GetColumnFigures() {
  static ColumnFigures none;
  return installed ? installed : &none;
}

void SetColumnFigures(ColumnFigures *figures) { installed = figures; }
