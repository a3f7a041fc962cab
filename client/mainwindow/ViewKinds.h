// The views the program's pages can hold, registered with the view factory
// by kind (with the quote list's reply hook) before the main window makes
// its page.
#pragma once

void RegisterViewKinds();
