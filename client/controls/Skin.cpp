/*
 * Turns two skin numbers into a folder path and fills a menu bar and the process-wide colour
 * variables from the files there. ReadSkinNumbers has to run first to settle the numbers;
 * SkinFilePath builds its path afresh from them on each call, so a change of number affects the
 * next load and not what is already loaded. Values missing from skin.ini fall back key by key, so
 * a partial skin still gives a full set of colours and fonts.
 */
#include "controls/Skin.h"

#include <cstdio>

#include "controls/MenuBar.h"
#include "controls/SkinMenu.h"
#include "foundation/ConfigureMgr.h"
#include "platform/gdi/ImageFile.h"
#include "platform/win/WinFile.h"
#include "platform/win/WinProfile.h"

namespace vexon::controls {

int g_nSkinLayout = 1;
int g_nSkinNumber = 1;

namespace {

constexpr uint8_t kUiDefaults = 6;  // settings file "defui.ini"

bool FileExists(const std::string &path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The slot owns its bitmap: the old one is deleted before the new handle overwrites it, or it
// would leak. The old handle must not be selected in a DC at that moment, because GDI does not
// delete a selected bitmap.
void ReplaceImage(HBITMAP &image, const char *name) {
  if (image) DeleteObject(image);
  image = platform::LoadBmpFile(SkinFilePath(name));
}

int BitmapHeight(HBITMAP image) {
  BITMAP info{};
  return image && GetObjectA(image, sizeof info, &info) ? info.bmHeight : 0;
}

// size counts the terminating null, so a 32-byte font buffer keeps at most 31 bytes of the name.
void ReadText(const std::string &ini, const char *section, const char *key, const char *fallback, char *out, int size) {
  GetPrivateProfileStringA(section, key, fallback, out, static_cast<DWORD>(size), ini.c_str());
}

// The value is one number with red in the low byte: 255 is 0x0000FF, pure red.
COLORREF ReadColor(const std::string &ini, const char *key, COLORREF fallback) {
  return static_cast<COLORREF>(GetPrivateProfileIntA("Color", key, static_cast<INT>(fallback), ini.c_str()));
}

}  // namespace

void ReadSkinNumbers() {
  ConfigureMgr *settings = ConfigureMgr::Instance();
  g_nSkinLayout = settings->ReadInt(kUiDefaults, "UI", "Layout", 1);
  g_nSkinNumber = settings->ReadInt(kUiDefaults, "UI", "Skin", 1);
  // SkinFilePath uses the two globals, so they must be assigned before this test. With 3 and 2 it
  // looks for ".\skin\3\2\skin.ini".
  if (!FileExists(SkinFilePath("skin.ini"))) {
    g_nSkinLayout = 0;
    g_nSkinNumber = 0;
  }
}

std::string SkinFolder() {
  char folder[64];
  // The path is relative to the current directory. The two longest numbers take 11 characters
  // each, 32 bytes in all with the null, so 64 is enough.
  std::snprintf(folder, sizeof folder, ".\\skin\\%i\\%i\\", g_nSkinLayout, g_nSkinNumber);
  return folder;
}

std::string SkinFilePath(const char *name) { return SkinFolder() + name; }

int LoadMenuSkin(EMenuBar &bar) {
  ReplaceImage(bar.m_hLeftImage, "lefttop.bmp");
  ReplaceImage(bar.m_hRightImage, "righttop.bmp");
  ReplaceImage(bar.m_hMinImage, "minnormal.bmp");
  ReplaceImage(bar.m_hMaxImage, "maxnormal.bmp");
  ReplaceImage(bar.m_hRestoreImage, "restorenormal.bmp");
  ReplaceImage(bar.m_hCloseImage, "closenormal.bmp");
  const std::string ini = SkinFilePath("skin.ini");
  bar.m_clrMenuText = ReadColor(ini, "MenuText", 0);
  bar.m_clrHighlightText = ReadColor(ini, "HighLightText", 0);
  bar.m_clrHotBorder = ReadColor(ini, "CtrlBorder", 0);
  bar.m_clrHotBackground = ReadColor(ini, "HotBackground", 0xC6FDD7);
  bar.m_clrCaptionText = ReadColor(ini, "CaptionText", 255);
  g_clrMenuDark = ReadColor(ini, "MenuDark", kDefaultMenuDark);
  g_clrMenuLight = ReadColor(ini, "MenuLight", kDefaultMenuLight);
  ReadText(ini, "Font", "Name", "宋体", bar.m_szMenuFont, sizeof bar.m_szMenuFont);
  bar.m_nMenuFontSize = static_cast<int>(GetPrivateProfileIntA("Font", "Size", 12, ini.c_str()));
  ReadText(ini, "CaptionFont", "Name", "隶书", bar.m_szCaptionFont, sizeof bar.m_szCaptionFont);
  bar.m_nCaptionFontSize = static_cast<int>(GetPrivateProfileIntA("CaptionFont", "Size", 14, ini.c_str()));
  bar.m_nCaptionFontStyle = static_cast<int>(GetPrivateProfileIntA("CaptionFont", "Style", 0, ini.c_str()));
  return BitmapHeight(bar.m_hLeftImage);
}

COLORREF SkinColor(const char *key, COLORREF fallback) { return ReadColor(SkinFilePath("skin.ini"), key, fallback); }

int SkinInt(const char *key, int fallback) {
  return static_cast<int>(GetPrivateProfileIntA("UI", key, fallback, SkinFilePath("skin.ini").c_str()));
}

void LoadSharedSkinColors() {
  const std::string ini = SkinFilePath("skin.ini");
  g_clrTabSet = ReadColor(ini, "TabSet", kDefaultTabSet);
  g_clrTabSetLight = ReadColor(ini, "TabSetLight", kDefaultTabSetLight);
  g_clrTabSetCaption = ReadColor(ini, "TabSetCaption", kDefaultTabSetCaption);
  g_clrTabSetCol = ReadColor(ini, "TabSetCol", kDefaultTabSetCol);
  g_clrTabSetHot = ReadColor(ini, "TabSetHot", kDefaultTabSetHot);
  g_clrTabSetHotLight = ReadColor(ini, "TabSetHotLight", kDefaultTabSetHotLight);
  g_clrTabSetHotCaption = ReadColor(ini, "TabSetHotCaption", kDefaultTabSetHotCaption);
  g_clrMenuDark = ReadColor(ini, "MenuDark", kDefaultMenuDark);
  g_clrMenuLight = ReadColor(ini, "MenuLight", kDefaultMenuLight);
}

}  // namespace vexon::controls
