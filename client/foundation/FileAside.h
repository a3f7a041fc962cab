// Keeping a damaged store file: it is renamed beside itself rather than
// lost or written over, and no damaged copy ever replaces an earlier one.
#pragma once

#include <string>

// Moves the file (a host path) to "<name>.bad", or when that is taken to
// "<name>.bad<n>" for n = secondNumber, secondNumber + 1, ... The host
// path it got, or empty when it could not be moved.
std::string MoveFileAside(const std::string &hostPath, int secondNumber);
