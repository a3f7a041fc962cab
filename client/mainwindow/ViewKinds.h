// The views the program's pages can hold, registered with the view factory
// by kind before the main window makes its page.
#pragma once

void RegisterViewKinds();
