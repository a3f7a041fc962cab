// The skin: pictures, colours and fonts of the menu bar and the pop-up
// menus, from the folder ".\skin\<layout>\<skin>\" with its "skin.ini".
// The two numbers are keys "Layout" and "Skin" of section "UI" of the
// UI-defaults settings (1 and 1 by default); when that folder has no
// "skin.ini" both become 0. Every skin path of the terminal uses them.
// GUI thread only.
#pragma once

#include <string>

#include "platform/win/WinGdi.h"

namespace vexon::controls {

class EMenuBar;

extern int g_nSkinLayout;
extern int g_nSkinNumber;

// Reads the two numbers from the settings.
void ReadSkinNumbers();
// ".\skin\%i\%i\" with the two numbers.
std::string SkinFolder();
// A file of the skin folder.
std::string SkinFilePath(const char *name);

// Loads the bar's images (deleting the ones it had), colours and fonts and
// the pop-up menu colours from the skin folder; returns the height of the
// left image, the height the bar's host panel takes.
int LoadMenuSkin(EMenuBar &bar);

// A [Color] value of the skin's "skin.ini" (a COLORREF 0x00BBGGRR), or the
// default when the file or the key is missing.
COLORREF SkinColor(const char *key, COLORREF fallback);
// A [UI] number of "skin.ini", or the default.
int SkinInt(const char *key, int fallback);
// The process-wide colours of the skin: the seven tab-set colours and the
// two pop-up menu colours.
void LoadSharedSkinColors();

}  // namespace vexon::controls
