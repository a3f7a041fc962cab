// A test skin, written where the program looks for its skin: ".\skin\1\1\"
// with its "skin.ini" and the menu bar's pictures, each picture filled with
// a colour of its own (the left image darkening to the right, so that the
// bar's gradient has two known ends).
#pragma once

#include <filesystem>
#include <string>

#include "platform/gdi/ImageFile.h"
#include "platform/testing/TempDir.h"
#include "platform/win/WinGdi.h"

namespace skintest {

constexpr int kBarHeight = 30;
constexpr int kLeftWidth = 200;
constexpr int kRightWidth = 240;
constexpr int kButtonWidth = 16;
constexpr int kButtonHeight = 14;
constexpr COLORREF kLeftEnd = RGB(20, 60, 140);     // the left image's last column
constexpr COLORREF kRightStart = RGB(220, 140, 40);  // the right image's first column
constexpr COLORREF kMinColor = RGB(0, 200, 0);
constexpr COLORREF kMaxColor = RGB(0, 0, 200);
constexpr COLORREF kRestoreColor = RGB(200, 0, 200);
constexpr COLORREF kCloseColor = RGB(200, 0, 0);
constexpr COLORREF kMenuDark = RGB(0x0D, 0x60, 0x88);
constexpr COLORREF kMenuLight = RGB(0x9F, 0xC0, 0xD0);

inline void WriteBitmap(const std::string &path, int width, int height, COLORREF color, COLORREF lastColumn) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  HGDIOBJ old = SelectObject(dc, bitmap);
  HBRUSH brush = CreateSolidBrush(color);
  RECT all{0, 0, width, height};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  brush = CreateSolidBrush(lastColumn);
  RECT last{width - 1, 0, width, height};
  FillRect(dc, &last, brush);
  DeleteObject(brush);
  SelectObject(dc, old);
  DeleteDC(dc);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  platform::SaveBmpFile(bitmap, path);
  DeleteObject(bitmap);
}

// The skin folder ".\skin\<layout>\<skin>\" with the pictures and the ini
// text given (colour keys in decimal, as GetPrivateProfileInt reads them).
inline void WriteSkin(int layout, int skin, const std::string &ini) {
  const std::string folder = "skin/" + std::to_string(layout) + "/" + std::to_string(skin) + "/";
  platform::testing::TempDir::Write(folder + "skin.ini", ini);
  WriteBitmap(folder + "lefttop.bmp", kLeftWidth, kBarHeight, RGB(60, 90, 160), kLeftEnd);
  // The right image starts with its own colour: its first column is kRightStart.
  WriteBitmap(folder + "righttop.bmp", kRightWidth, kBarHeight, kRightStart, RGB(90, 60, 20));
  WriteBitmap(folder + "minnormal.bmp", kButtonWidth, kButtonHeight, kMinColor, kMinColor);
  WriteBitmap(folder + "maxnormal.bmp", kButtonWidth, kButtonHeight, kMaxColor, kMaxColor);
  WriteBitmap(folder + "restorenormal.bmp", kButtonWidth, kButtonHeight, kRestoreColor, kRestoreColor);
  WriteBitmap(folder + "closenormal.bmp", kButtonWidth, kButtonHeight, kCloseColor, kCloseColor);
}

inline std::string Decimal(COLORREF c) { return std::to_string(static_cast<unsigned long>(c)); }

// The skin the tests use unless they say otherwise.
inline std::string DefaultIni(int margin = 10) {
  return "[UI]\r\nMenuBarMargin=" + std::to_string(margin) +
         "\r\n[Color]\r\nMenuText=" + Decimal(RGB(0, 0, 0)) + "\r\nHighLightText=" + Decimal(RGB(255, 0, 0)) +
         "\r\nCtrlBorder=" + Decimal(RGB(0, 0, 128)) + "\r\nHotBackground=" + Decimal(RGB(215, 253, 198)) +
         "\r\nCaptionText=" + Decimal(RGB(255, 255, 0)) + "\r\nMenuDark=" + Decimal(kMenuDark) +
         "\r\nMenuLight=" + Decimal(kMenuLight) + "\r\n[Font]\r\nName=VexonTest\r\nSize=12\r\n"
         "[CaptionFont]\r\nName=VexonTest\r\nSize=14\r\nStyle=1\r\n";
}

}  // namespace skintest
