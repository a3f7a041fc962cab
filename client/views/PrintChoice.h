// The print dialog a view shows before it prints: shown with the main
// window's dialog flag set (hot keys and the alert window leave it alone).
#pragma once

class TComponent;

// True when the user chose to print.
bool ChoosePrinter(TComponent *owner);
