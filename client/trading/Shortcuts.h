// The investor's order shortcuts ([ShortCut] "sc1", "sc2", ... of the
// investor's "Consign.ini", each "code,contract") and option shortcuts (the
// 8-byte records of the investor's "OptionShortcut.dat"). Both are reloaded
// at each login completion. GUI thread only.
#pragma once

#include <cstdint>

// Empties the order shortcuts and reads them; "sc<n>" up to the first empty
// one, a value without "," or with nothing after it skipped. When the array
// cannot grow, a box says so and the ones read stay.
void LoadOrderShortcuts();
// Rewrites [ShortCut] from the array (an empty section when it is empty).
void SaveOrderShortcuts();

// Empties the option shortcuts and reads the file's whole records, or puts
// the nine defaults and saves them when there is no file.
void LoadOptionShortcuts();
// 0 when the file cannot be written.
int SaveOptionShortcuts();
// The choice and amount of the first shortcut with the number, or 0 and 0.
void FindOptionShortcut(uint8_t number, char *choice, int32_t *amount);
// Updates the first shortcut with the number, or appends one; then saves.
void SetOptionShortcut(uint8_t number, char choice, int32_t amount);
