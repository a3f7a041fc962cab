// The pictures of the drawing commands DRAWBMP, DRAWBKBMP and DRAWICON.
#pragma once

#include <string>

#include "platform/win/WinGdi.h"

class CVxIndexDraw;

// A name that stays inside the picture folder.
bool IsPlainPictureName(const char *name);
// "..\cfg\Bmp\" and the name, ".bmp" added unless it ends so (any case);
// empty for a name that is not plain.
std::string PicturePath(const char *name);
// The command's picture or icon, loaded at the first call that finds it.
HBITMAP CommandPicture(CVxIndexDraw &draw);
SIZE PictureSize(HBITMAP picture);
// A part of the picture to (x, y); `transparent` keeps the pixels under
// magenta (nothing without the system's TransparentBlt).
void CopyPicture(HDC dc, HBITMAP picture, int x, int y, int width, int height, int fromX, int fromY,
                 bool transparent);
