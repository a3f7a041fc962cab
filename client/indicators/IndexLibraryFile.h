// The plain form of the two library files: "VxIndex", version 1, then every
// group of the library (its name, its records of that file, the end mark).
// The system file holds the system indicators (flag 8), the user file all
// others; every group goes to both. Records that no longer compile and the
// rest of a damaged file are kept as they were read and written back.
#pragma once

#include <string>
#include <string_view>

class CVxIndexManager;

// The key both library files are enciphered with: the installation's
// setting [Formula] LibraryKey of the shipped "Setting.ini", the same in
// every installation since the system file ships enciphered with it. Empty
// when the setting is missing: then neither file is read or written.
std::string IndexLibraryKey();

enum IndexLibraryFileKind { kSystemIndexFile = 0, kUserIndexFile = 1 };

enum class IndexFileRead {
  kRead,       // to the end
  kBadHeader,  // no magic, or another version: nothing read
  kDamaged,    // a read fell short: what came before it is in the library
};

std::string WriteIndexLibrary(const CVxIndexManager &library, IndexLibraryFileKind file);

// Into the library: a group joins the library's group of that name (case
// ignored), else it is appended after its records. Records that do not
// compile are counted in `notCompiled`.
IndexFileRead ReadIndexLibrary(std::string_view plain, CVxIndexManager &library, IndexLibraryFileKind file,
                               int &notCompiled);
