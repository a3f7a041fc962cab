/*
 * Checks how a skin is chosen and loaded. Building an EMenuBar reads the layout and skin numbers
 * from the defaults file into globals, the path functions turn those into a folder, and
 * LoadMenuSkin fills the bar's fonts, colours and images along with the global menu colours. The
 * files must therefore be written before the bar is built.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "client/controls/tests/SkinFixture.h"
#include "controls/MenuBar.h"
#include "controls/Skin.h"
#include "controls/SkinMenu.h"
#include "foundation/ConfigureMgr.h"
#include "foundation/UserPath.h"

using namespace vexon::controls;
using platform::testing::TempDir;

namespace {

// The temporary folder is a member, so it exists before SetUp runs. The numbers and colours are
// globals that outlive a test, so TearDown resets them.
class SkinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::strcpy(UserPath, "..\\user\\");
    ConfigureMgr::Instance()->Init();
  }
  void TearDown() override {
    g_clrMenuDark = kDefaultMenuDark;
    g_clrMenuLight = kDefaultMenuLight;
    g_nSkinLayout = g_nSkinNumber = 1;
  }
  TempDir dir_;
};

}  // namespace

TEST_F(SkinTest, TheSkinNumbersComeFromTheUiDefaultsWhenTheirFolderHasASkin) {
  struct Case {
    const char *name;
    const char *defui;  // null: no file
    int skinLayout, skinNumber;  // the folder written
    int layout, number;          // expected
  } cases[] = {
      {"defaults", nullptr, 1, 1, 1, 1},
      {"chosen", "[UI]\r\nLayout=2\r\nSkin=3\r\n", 2, 3, 2, 3},
      {"chosen folder has no skin.ini", "[UI]\r\nLayout=2\r\nSkin=4\r\n", 2, 3, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Removes what the previous case wrote; otherwise the folder for 2 and 3 would already be
    // there for the last case before it writes its own.
    std::filesystem::remove_all("skin");
    std::filesystem::remove("../cfg/defui.ini");
    if (c.defui) TempDir::Write("../cfg/defui.ini", c.defui);
    skintest::WriteSkin(c.skinLayout, c.skinNumber, skintest::DefaultIni());
    EMenuBar bar(nullptr);  // the bar reads them
    EXPECT_EQ(g_nSkinLayout, c.layout);
    EXPECT_EQ(g_nSkinNumber, c.number);
  }
  // The last case asked for skin 4 while the folder for skin 3 was written, so the numbers fell
  // back to 0 and the path follows them.
  EXPECT_EQ(SkinFolder(), ".\\skin\\0\\0\\");
}

TEST_F(SkinTest, LoadingFillsTheBarAndTheMenuColours) {
  skintest::WriteSkin(1, 1, skintest::DefaultIni());
  EMenuBar bar(nullptr);
  ASSERT_EQ(SkinFilePath("skin.ini"), ".\\skin\\1\\1\\skin.ini");
  // The result is the bar's height, here the 30 rows of the pictures. With the left image gone,
  // the second load below returns 0, although the right image is still there.
  EXPECT_EQ(LoadMenuSkin(bar), skintest::kBarHeight);
  EXPECT_EQ(g_clrMenuDark, skintest::kMenuDark);
  EXPECT_EQ(g_clrMenuLight, skintest::kMenuLight);
  EXPECT_EQ(bar.m_clrHighlightText, RGB(255, 0, 0));
  EXPECT_EQ(bar.m_clrHotBackground, RGB(215, 253, 198));
  EXPECT_STREQ(bar.m_szCaptionFont, "VexonTest");
  EXPECT_EQ(bar.m_nCaptionFontStyle, 1);
  BITMAP close{};
  ASSERT_TRUE(GetObjectA(bar.m_hCloseImage, sizeof close, &close));
  EXPECT_EQ(close.bmWidth, skintest::kButtonWidth);

  // Another skin without keys or pictures: the defaults, and no images.
  TempDir::Write("skin/1/1/skin.ini", "");
  std::filesystem::remove("skin/1/1/lefttop.bmp");
  EXPECT_EQ(LoadMenuSkin(bar), 0);
  EXPECT_EQ(bar.m_hLeftImage, nullptr);
  EXPECT_EQ(g_clrMenuDark, kDefaultMenuDark);
  EXPECT_EQ(g_clrMenuLight, kDefaultMenuLight);
  // A COLORREF keeps red in its lowest byte, so 0xC6FDD7 is red 215, green 253, blue 198, and the
  // 255 below is pure red.
  EXPECT_EQ(bar.m_clrHotBackground, 0xC6FDD7u);
  EXPECT_EQ(bar.m_clrCaptionText, 255u);
  EXPECT_STREQ(bar.m_szMenuFont, "宋体");
  EXPECT_EQ(bar.m_nMenuFontSize, 12);
  EXPECT_STREQ(bar.m_szCaptionFont, "隶书");
  EXPECT_EQ(bar.m_nCaptionFontSize, 14);
  // Frees the images of the second load. The left one is not listed because it is null by now.
  for (HBITMAP image : {bar.m_hRightImage, bar.m_hMinImage, bar.m_hMaxImage, bar.m_hRestoreImage, bar.m_hCloseImage})
    DeleteObject(image);
}
