// vexon: the terminal's process. The objects that exist before the main
// window live for the whole run; WinMain does the rest.
#include "foundation/StaticStartup.h"
#include "mainwindow/WinMain.h"

int main(int, char **) {
  StaticStartup startup(ProgramEnvironment());
  char empty[] = "";
  return WinMain(nullptr, nullptr, empty, 1);
}
