// The readable source of the shipped system library, from which the build
// writes "VxIndexS.dat". One statement a line (GBK text):
//
//   group <name>
//   indicator <name>
//   description <text>
//   placement sub | over | main
//   param <name> <minimum> <maximum> <default>
//   formula            the lines up to "help" or "end"
//   help               the lines up to "end"
//   end
//
// Blank lines and lines starting with "#" outside a formula or help are
// skipped. Every indicator is a system indicator (flag 8); each formula must
// compile.
#pragma once

#include <string>
#include <string_view>

class CVxIndexManager;

// False with the line number and what is wrong in `error`.
bool ReadIndexLibrarySource(std::string_view text, CVxIndexManager &library, std::string &error);
