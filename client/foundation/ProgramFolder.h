// Outside programs and addresses the main window opens: a program only by
// its full path in the program folder, its arguments as a vector (no
// shell); an address only when it is http or https.
#pragma once

#include <string>
#include <vector>

#include "platform/win/WinTypes.h"

// "<program folder>\<name>".
std::string ProgramFolderFile(const char *name);
// Starts the program with the arguments; true when it started.
bool StartProgram(const std::string &path, const std::vector<std::string> &arguments);
// A program named by a setting or by a bare name ("Calcpad.exe" is one of
// the program folder), made absolute with GetFullPathNameA into MAX_PATH
// bytes: refused when that fails or does not fit, or when the file lies
// outside the installation tree (the folder above the program's) once links
// are followed; else started from an argument vector in its own folder.
enum class ProgramStart { Started, Refused, Failed };
// `standardInput`, when given, is handed to the program on its standard
// input (a secret that must not stand on its command line).
ProgramStart StartInstalledProgram(const std::string &name, const std::vector<std::string> &arguments,
                                   const std::string *standardInput = nullptr);
// Opens an http or https address with the desktop's opener; false otherwise.
bool OpenWebAddress(const std::string &address);
// True when the rectangle meets a monitor.
bool RectOnMonitor(const RECT &rect);

// Tests see the programs started instead of starting them.
using ProgramStarter = bool (*)(const std::string &path, const std::vector<std::string> &arguments);
void SetProgramStarter(ProgramStarter starter);
