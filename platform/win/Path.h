// Windows-style paths as the terminal writes them ("..\cfg\Setting.ini"),
// turned into host paths: '\' becomes '/', each existing component is found
// without regard to case (the terminal spells one file in several cases), a
// missing one is kept as spelled, and GBK names become UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The host path of a Windows-style path. A drive prefix ("C:") is dropped;
// the path is then relative to the current folder unless it starts with '\'.
std::string HostPath(std::string_view winPath);

// How many times a folder was read to match a name spelled in another
// case; a folder's listing is kept while its stamp stays (tests).
int FolderListingReads();

// A host file name as the program sees it (GBK).
std::string ProgramName(std::string_view hostName);

}  // namespace platform
