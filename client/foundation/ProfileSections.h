// The section names of an INI file, in file order.
#pragma once

#include <string>
#include <vector>

// Read into a buffer of 1,024 bytes that grows by 1,024 while the list comes
// back cut; empty for a missing file.
std::vector<std::string> ReadProfileSectionNames(const char *file);
