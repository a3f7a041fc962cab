// The hot-key editor and the description window, driven by mouse and keys
// through the window system: the grid's texts, the check on OK with its
// question, saving every key, the help page and the window's toggle.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/HotKeys.h"
#include "foundation/UserPath.h"
#include "platform/display/Display.h"
#include "platform/gdi/TestFont.h"
#include "platform/testing/TempDir.h"
#include "platform/win/DisplayInput.h"
#include "platform/win/WinCtlCommon.h"
#include "platform/win/WinMessageBox.h"
#include "foundation/HotKeyText.h"
#include "quotelists/TSetHotkeyDlg.h"
#include "quotelists/Thotkeydlg.h"

using platform::testing::TempDir;

namespace {

const std::filesystem::path g_buildFolder = std::filesystem::current_path();

class HotKeyDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::strcpy(UserPath, "..\\user\\");
    std::filesystem::create_directories("../user");
    LoadHotKeys();
    saved_ = Application;
    Application = new TApplication(nullptr);
    platform::HeadlessMessageBoxes().Clear();
  }
  void TearDown() override {
    delete Application;
    Application = saved_;
    platform::HeadlessMessageBoxes().Clear();
  }

  static void Pump() { Application->ProcessMessages(); }

  static void Click(TWinControl *control, POINT at) {
    ASSERT_TRUE(platform::InjectMouse(control->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at));
    ASSERT_TRUE(platform::InjectMouse(control->Handle(), WM_LBUTTONUP, 0, at));
    Pump();
  }
  static void Click(TWinControl *control) { Click(control, {control->Width() / 2, control->Height() / 2}); }

  static void Key(int vk) {
    ASSERT_TRUE(platform::InjectKey(WM_KEYDOWN, vk));
    ASSERT_TRUE(platform::InjectKey(WM_KEYUP, vk));
    Pump();
  }

  // Types `text` over the key cell of grid row `row`: the row is clicked
  // into view, F2 opens the cell's editor, Enter keeps the text.
  static void TypeKey(TSetHotkeyDlg *dlg, int row, const std::string &text) {
    TStringGrid *grid = dlg->StringGrid1;
    grid->SetTopRow(row);
    Pump();
    const RECT cell = grid->CellRect(1, row);
    // Each press at another place: not a double click with the one before.
    static int shift = 0;
    shift = (shift + 1) % 8;
    Click(grid, {cell.left + 20 + shift * 25, (cell.top + cell.bottom) / 2});
    ASSERT_EQ(grid->Row(), row);
    Key(VK_F2);
    ASSERT_TRUE(grid->EditorMode());
    std::string keys(grid->Cells(1, row).size(), '\b');
    ASSERT_TRUE(platform::InjectText(keys + text));
    Pump();
    Key(VK_RETURN);
    ASSERT_EQ(grid->Cells(1, row), text);
  }

  static TSetHotkeyDlg *OpenEditor() {
    auto *dlg = new TSetHotkeyDlg(Application);
    dlg->Show();
    Pump();
    return dlg;
  }

  // The lines of "HotKey.ini" as written.
  static std::string SavedFile() {
    std::ifstream in("../user/HotKey.ini", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static bool HasLine(const std::string &file, const std::string &line) {
    return ("\n" + file).find("\n" + line + "\r\n") != std::string::npos ||
           ("\n" + file).find("\n" + line + "\n") != std::string::npos;
  }

  static void Shot(HWND window, const char *name) {
    EXPECT_TRUE(platform::display::SaveWindowScreenshot(window, (g_buildFolder / name).string()));
  }

  TempDir dir_;
  platform::gdi::ScopedTestFont testFont_;
  TApplication *saved_ = nullptr;
};

}  // namespace

TEST_F(HotKeyDialogsTest, TheGridShowsEachCommandAtItsRow) {
  HotKeyEntry &fullScreen = HotKeyTable[59 - 1];
  char text[] = "ctrl+alt+q";
  ParseHotKeyText(fullScreen, text);
  TSetHotkeyDlg *dlg = OpenEditor();
  TStringGrid *grid = dlg->StringGrid1;
  EXPECT_EQ(grid->RowCount(), 83);
  EXPECT_EQ(grid->ColCount(), 2);
  EXPECT_EQ(grid->FixedRows(), 0);
  EXPECT_EQ(grid->FixedCols(), 1);
  EXPECT_EQ(grid->ColWidths(0), 100);
  EXPECT_EQ(grid->ColWidths(1), 280);
  EXPECT_EQ(grid->RowHeights(5), 18);
  EXPECT_EQ(grid->TopRow(), 0);
  EXPECT_EQ(grid->Row(), 0);
  struct Row {
    int row;
    const char *name, *key;
  } rows[] = {
      {0, "闪电图", "0+ENTER"},        {1, "分时图", ""},           {22, "上证Ａ股涨幅", "61+ENTER"},
      {44, "反向周期循环", "SHIFT+F8"}, {49, "第三方交易", "F11"},   {51, "", ""},
      {53, "", ""},                    {61, "全屏", "CTRL+ALT+Q"},  {64, "反向页面循环", "CTRL+SHIFT+S"},
      {82, "退出", "ALT+F4"},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.row);
    EXPECT_EQ(grid->Cells(0, r.row), r.name);
    EXPECT_EQ(grid->Cells(1, r.row), r.key);
  }
  Shot(dlg->Handle(), "hotkey_editor.png");

  // The help page takes the grid's place and gives it back.
  RECT tab{};
  SendMessageA(dlg->XPTabControl1->Handle(), TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&tab));
  Click(dlg->XPTabControl1, {(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
  EXPECT_EQ(dlg->XPTabControl1->TabIndex(), 1);
  EXPECT_FALSE(grid->Visible());
  EXPECT_TRUE(dlg->Memo1->Visible());
  EXPECT_EQ(dlg->Memo1->Lines()->Strings(0), "设置快捷键时，可以使用以下按键（请输入引号内的字符）:");
  EXPECT_NE(dlg->Memo1->Lines()->Text().find("81+ENTER"), std::string::npos);
  Shot(dlg->Handle(), "hotkey_editor_help.png");
  SendMessageA(dlg->XPTabControl1->Handle(), TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&tab));
  Click(dlg->XPTabControl1, {(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
  EXPECT_TRUE(grid->Visible());
  EXPECT_FALSE(dlg->Memo1->Visible());
}

TEST_F(HotKeyDialogsTest, OkAsksForEachTextThatDoesNotReadBackAndSavesEveryKey) {
  TSetHotkeyDlg *dlg = OpenEditor();
  TypeKey(dlg, 2, "ctrl+shift+x");  // command 2: another case of its own form passes
  TypeKey(dlg, 61, "ctrl + p");     // command 59
  TypeKey(dlg, 10, "CTRL+ENTER");   // command 10
  TypeKey(dlg, 0, "");              // command 1: empty passes

  // "否" at command 10: the dialog stays and nothing is saved, but the rows
  // before it are taken already.
  platform::HeadlessMessageBoxes().QueueAnswer(IDNO);
  Click(dlg->XPButton1);
  auto boxes = platform::HeadlessMessageBoxes().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "“日线”的快捷键“CTRL+ENTER”格式不正确。点击“是”将其设置为“”，点击“否”手工修改。");
  EXPECT_EQ(boxes[0].caption, "错误");
  EXPECT_EQ(boxes[0].owner, dlg->Handle());
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_TOPMOST));
  EXPECT_EQ(dlg->ModalResult, mrNone);
  EXPECT_TRUE(dlg->Visible());
  EXPECT_EQ(HotKeyTable[0].flags, 0u);
  EXPECT_EQ(HotKeyTable[1].flags, kHotKeyCtrl | kHotKeyShift);
  EXPECT_STREQ(HotKeyTable[1].keyText, "X");
  EXPECT_EQ(HotKeyTable[9].flags, 0u);  // examined, then stopped at
  EXPECT_STREQ(HotKeyTable[58].keyText, "P");
  EXPECT_EQ(dlg->StringGrid1->Cells(1, 2), "ctrl+shift+x");  // passed rows keep their text
  EXPECT_FALSE(std::filesystem::exists("../user/HotKey.ini"));

  // "是" rewrites each cell to the form shown, then the table is saved.
  platform::HeadlessMessageBoxes().Clear();
  platform::HeadlessMessageBoxes().QueueAnswer(IDYES);
  platform::HeadlessMessageBoxes().QueueAnswer(IDYES);
  Click(dlg->XPButton1);
  boxes = platform::HeadlessMessageBoxes().Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, "“全屏”的快捷键“ctrl + p”格式不正确。点击“是”将其设置为“CTRL+P”，点击“否”手工修改。");
  EXPECT_EQ(dlg->ModalResult, mrOk);
  EXPECT_EQ(dlg->StringGrid1->Cells(1, 10), "");
  EXPECT_EQ(dlg->StringGrid1->Cells(1, 61), "CTRL+P");

  const std::string file = SavedFile();
  for (int id = 1; id <= kHotKeyCommandCount; ++id) {
    SCOPED_TRACE(id);
    EXPECT_NE(file.find("h" + std::to_string(id) + "="), std::string::npos);
  }
  EXPECT_TRUE(HasLine(file, "h1="));
  EXPECT_TRUE(HasLine(file, "h3="));
  EXPECT_TRUE(HasLine(file, "h10="));
  EXPECT_TRUE(HasLine(file, "h2=CTRL+SHIFT+X"));
  EXPECT_TRUE(HasLine(file, "h59=CTRL+P"));
  EXPECT_TRUE(HasLine(file, "h75=CTRL+SHIFT+S"));
  EXPECT_TRUE(HasLine(file, "h22=61+ENTER"));

  // What was saved comes back on the next start, empty keys included.
  std::memset(HotKeyTable, 0, sizeof HotKeyTable);
  LoadHotKeys();
  EXPECT_EQ(HotKeyTable[0].flags, 0u);
  EXPECT_EQ(HotKeyTable[9].flags, 0u);
  EXPECT_EQ(HotKeyTable[58].flags, kHotKeyCtrl);
  EXPECT_EQ(FindHotKeyCommandWithState('X', true, true, false, false), 2);
}

// The key cell's editor is open without F2 and follows a click to another
// row; a text still in it when OK is pressed is the row's text.
TEST_F(HotKeyDialogsTest, TheCellEditorStaysOpenAndOkTakesWhatIsTypedInIt) {
  TSetHotkeyDlg *dlg = OpenEditor();
  TStringGrid *grid = dlg->StringGrid1;
  grid->SetTopRow(61);
  Pump();
  const RECT cell = grid->CellRect(1, 62);
  Click(grid, {cell.left + 30, (cell.top + cell.bottom) / 2});
  Pump();
  ASSERT_EQ(grid->Row(), 62);
  ASSERT_TRUE(grid->EditorMode());
  EXPECT_EQ(grid->InplaceEditor()->Top(), cell.top);
  std::string keys(grid->Cells(1, 62).size(), '\b');
  ASSERT_TRUE(platform::InjectText(keys + "ALT+Q"));
  Pump();
  Click(dlg->XPButton1);
  EXPECT_TRUE(platform::HeadlessMessageBoxes().Boxes().empty());
  EXPECT_EQ(dlg->ModalResult, mrOk);
  EXPECT_EQ(HotKeyTable[59].flags, kHotKeyAlt);  // command 60 at row 62
  EXPECT_STREQ(HotKeyTable[59].keyText, "Q");
  EXPECT_TRUE(HasLine(SavedFile(), "h60=ALT+Q"));
  delete dlg;
}

TEST_F(HotKeyDialogsTest, OkOfTheModalEditorGivesOne) {
  auto *dlg = new TSetHotkeyDlg(Application);
  PostMessageA(dlg->Handle(), WM_KEYDOWN, VK_RETURN, 0);  // the default button, as a key press would
  bool clicked = false;
  Application->OnMessage = [&](MSG &msg, bool &handled) {
    if (clicked || msg.message != WM_KEYDOWN || msg.hwnd != dlg->Handle()) return;
    clicked = true;
    handled = true;
    Click(dlg->XPButton1);
  };
  EXPECT_EQ(dlg->ShowModal(), mrOk);
  EXPECT_TRUE(clicked);
  EXPECT_TRUE(platform::HeadlessMessageBoxes().Boxes().empty());  // the built-in texts all read back
  EXPECT_TRUE(HasLine(SavedFile(), "h83=F11"));
  delete dlg;
}

TEST_F(HotKeyDialogsTest, TheDescriptionWindowTogglesAndOpensTheEditor) {
  Thotkeydlg *window = nullptr;
  ToggleHotKeyHelp(Application, window);
  Pump();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->Visible());
  EXPECT_EQ(window->Caption(), "快捷键说明");
  EXPECT_EQ(window->FormStyle(), fsStayOnTop);
  EXPECT_TRUE(window->Memo1->ReadOnly());
  EXPECT_EQ(window->Memo1->ScrollBars(), ssBoth);
  EXPECT_EQ(window->Memo1->Lines()->Strings(0), "系统默认快捷键");
  const std::string text = window->Memo1->Lines()->Text();
  EXPECT_NE(text.find("Shift+Ctrl+S"), std::string::npos);
  EXPECT_NE(text.find("全屏显示"), std::string::npos);
  Shot(window->Handle(), "hotkey_description.png");

  // Typing does not change the text.
  Click(window->Memo1);
  ASSERT_TRUE(platform::InjectText("abc"));
  Pump();
  EXPECT_EQ(window->Memo1->Lines()->Text(), text);

  int opened = 0;
  window->OpenEditor = [&] { ++opened; };
  Click(window->XPButton1);
  EXPECT_EQ(opened, 1);

  // "确定" only hides it; the next toggle shows the same window.
  Click(window->Button1);
  EXPECT_FALSE(window->Visible());
  Thotkeydlg *same = window;
  ToggleHotKeyHelp(Application, window);
  EXPECT_EQ(window, same);
  EXPECT_TRUE(window->Visible());
  ToggleHotKeyHelp(Application, window);
  EXPECT_EQ(window, nullptr);
}
