// The program's command-line parameters after its own name, as the
// start-up code received them. Until start-up gives them they are read from
// the running process; tests set their own.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> ProgramArgs();
void SetProgramArgs(std::vector<std::string> args);
