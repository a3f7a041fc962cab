// vexon: the terminal's process. The objects that exist before the main
// window live for the whole run; WinMain does the rest. Started as
// "vexon --crash-report <dump>" by a faulting terminal, it only shows the
// fatal-error report of that dump.
#include <cstring>
#include <string>

#include "foundation/StaticStartup.h"
#include "mainwindow/WinMain.h"
#include "platform/win/Encoding.h"
#include "platform/win/WinMessageBox.h"

int main(int argc, char **argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--crash-report") == 0) {
    // The report dialog's memo holds the dump's path (empty when none was written).
    const std::string text = platform::Utf8ToGbk(argc >= 3 ? argv[2] : "");
    MessageBoxA(nullptr, text.c_str(), "错误", MB_ICONERROR | MB_TOPMOST);
    return 0;
  }
  StaticStartup startup(ProgramEnvironment());
  char empty[] = "";
  return WinMain(nullptr, nullptr, empty, 1);
}
