// The saved pages offered in the page bar (the first 13 shipped pages), in
// "导入页面(&I)" and in the pages pop-up of PageOther (every other page),
// and the switch to a chosen page, remembered in "LP3.DAT".
#include <cstdio>
#include <cstring>
#include <string>

#include "controls/MenuBar.h"
#include "mainwindow/TMFrame.h"
#include "platform/vcl/ToolBar.h"
#include "platform/win/GbkText.h"
#include "platform/win/Path.h"
#include "platform/win/windows.h"
#include "views/PageIndex.h"
#include "views/PageSession.h"
#include "views/RecordContext.h"

namespace {

constexpr const char *kMyPages = "我的页面";

// Page numbers count from 1, table entries from 0. Neither helper checks the range, so callers
// must pass 1 to Pages().count.
std::string EntryName(int n) { return FieldText(Pages().entries[n - 1].name); }
std::string EntryPath(int n) { return FieldText(Pages().entries[n - 1].path); }

bool CanRead(const std::string &path) {
  FILE *f = std::fopen(platform::HostPath(path).c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

void Press(TToolButton *button, bool down) {
  if (button->Down() != down) button->SetDown(down);
}

}  // namespace

// The page bar itself is made with the tool bar (BuildBars), which gives it
// its place in both layouts; here its buttons and drawing.
void TMFrame::BuildPageBar() {
  PageBar->OnAdvancedCustomDraw = [this](TToolBar *s, const RECT &r, TCustomDrawStage st, bool &d) {
    PageBarAdvancedCustomDraw(s, r, st, d);
  };
  auto button = [this](const char *caption) {
    auto *b = new TToolButton(this);
    b->SetParent(PageBar);
    b->SetCaption(caption);
    b->OnClick = [this](TObject *s) { SysPageClick(s); };
    return b;
  };
  PageOther = button(kMyPages);
  for (TToolButton *&b : PageButtons) {
    b = button("");
    // -1 marks a button without a page. It must not be 0, the number OpenPage uses for the default
    // page, or a hidden button would be pressed for it.
    b->Tag = -1;
    b->SetVisible(false);
  }
  ArrangePageBar(false, 80, 26);

  ImportPagesMenu = new TMenuItem(this);
  ImportPagesMenu->Caption = "导入页面(&I)";
  PagesMenu->Add(ImportPagesMenu);
  PopupMenu2 = new TPopupMenu(this);
}

void TMFrame::ArrangePageBar(bool upright, int buttonWidth, int buttonHeight) {
  PageOther->SetWrap(upright);
  for (TToolButton *b : PageButtons) b->SetWrap(upright);
  PageBar->SetButtonWidth(buttonWidth);
  PageBar->SetButtonHeight(buttonHeight);
}

// The layout is not stored but read from the button shape: 80 by 26 is horizontal. An upright
// ArrangePageBar call must therefore pass a height no smaller than the width.
bool TMFrame::PageBarHorizontal() const { return PageBar->ButtonHeight() < PageBar->ButtonWidth(); }

// Refills the page buttons and both menus from the page table. `selected` is a page number from 1,
// 0 for the default page, -1 to look up the remembered page, or -2 for no page, which puts the
// stock caption back on PageOther.
void TMFrame::BuildPagesMenu(int selected) {
  // 1
  if (PageClickDepth == 0) {
    // The rebuild can run inside the click of one of these items, whose handler would be destroyed
    // under it. Old items are therefore set aside and freed by a later rebuild that no click
    // encloses.
    for (TMenuItem *m : RetiredPageItems) delete m;
    RetiredPageItems.clear();
  }
  for (TMenuItem *menu : {ImportPagesMenu, PopupMenu2->Items()})
    while (menu->Count() > 0) {
      RetiredPageItems.push_back(menu->Items(menu->Count() - 1));
      menu->Delete(menu->Count() - 1);
    }
  // 2
  if (selected == -1) {
    const std::string last = ReadLastPage();
    // The length test passes over the word "Default", 7 bytes, which OpenPage stores for the
    // default page; `selected` then stays -1 and no entry is marked.
    if (last.size() > 10)
      for (int i = 0; i < Pages().count; ++i)
        if (platform::EqualNoCaseGbk(FieldText(Pages().entries[i].path), last)) {
          selected = i + 1;
          break;
        }
  }
  // 3
  auto item = [this](TMenuItem *parent, const std::string &caption, TNotifyEvent click) {
    auto *m = new TMenuItem(this);
    m->Caption = caption;
    m->OnClick = std::move(click);
    parent->Add(m);
    return m;
  };
  TMenuItem *popup = PopupMenu2->Items();
  item(popup, "新建页面(&N)", [this](TObject *) {
    // The raised depth keeps this item alive should the command rebuild the menu.
    ++PageClickDepth;
    if (NewPageCommand) NewPageCommand();
    --PageClickDepth;
  });
  item(popup, "另存页面(&E)", [this](TObject *) {
    ++PageClickDepth;
    if (SavePageAsCommand) SavePageAsCommand();
    --PageClickDepth;
  });
  item(popup, "-", nullptr);
  // 4
  int used = 0;
  bool onButton = false;
  for (int n = 1; n <= Pages().count; ++n) {
    const std::string path = EntryPath(n);
    if (path.empty()) continue;
    const std::string name = EntryName(n);
    // The first 13 shipped pages take the buttons; later ones go on to the menus like the user's
    // pages. Entries without a path were passed over but keep their number, so n stays the table
    // position plus 1.
    if (used < 13 && IsSystemPagePath(path)) {
      TToolButton *b = PageButtons[used++];
      b->SetCaption(name);
      b->Tag = n;
      b->SetVisible(true);
      Press(b, n == selected);
      if (n == selected) onButton = true;
      if (used < 13) PageButtons[used]->Invalidate();
      continue;
    }
    for (TMenuItem *parent : {ImportPagesMenu, popup}) {
      TMenuItem *m = item(parent, name, [this](TObject *s) { OpenPageClick(s); });
      m->Tag = n;
      m->Checked = n == selected;
    }
    if (n == selected) {
      // The caption is cut to 28 bytes, never inside a character; the path
      // is what opens the page again.
      std::memset(CurrentPageName, 0, sizeof CurrentPageName);
      // Adds whole characters while they fit: fifteen two-byte characters make 30 bytes, and the
      // loop stops after fourteen, at 28.
      size_t cut = 0;
      while (cut < name.size()) {
        const size_t step = platform::GbkCharLength(name, cut);
        if (cut + step > 28) break;
        cut += step;
      }
      std::memcpy(CurrentPageName, name.data(), cut);
      std::memset(CurrentPagePath, 0, sizeof CurrentPagePath);
      // copy() writes no terminator; the memset before it and the one byte held back supply it.
      path.copy(CurrentPagePath, sizeof CurrentPagePath - 1);
    }
  }
  // 5
  for (int i = used; i < 13; ++i) {
    PageButtons[i]->Tag = -1;
    PageButtons[i]->SetVisible(false);
  }
  // 6
  if (!onButton) PageOther->SetCaption(selected == -2 ? kMyPages : CurrentPageName);
  if (selected == -2) CurrentPagePath[0] = '\0';
  Press(PageOther, !onButton);
  // Tag 1 means PageOther itself stands for the current page, 0 that a button does. SysPageClickAt
  // reads this to choose between reopening a page and showing the pop-up.
  PageOther->Tag = onButton ? 0 : 1;
  // 7
  PageOther->Invalidate();
  PageBar->Update();
}

void TMFrame::OpenPageClick(TObject *sender) {
  ++PageClickDepth;
  OpenPage(sender);
  --PageClickDepth;
}

void TMFrame::OpenPage(TObject *sender) {
  // 1
  int n = 0;
  auto *button = dynamic_cast<TToolButton *>(sender);
  // A null sender comes from SysPageClickAt, which leaves a table index from 0 in SearchPageIndex,
  // hence the + 1. A button or menu item carries its page number in Tag; another kind of sender
  // leaves n at 0, the default page.
  if (!sender) n = SearchPageIndex + 1;
  else if (button) n = static_cast<int>(button->Tag);
  else if (auto *menu = dynamic_cast<TMenuItem *>(sender)) n = static_cast<int>(menu->Tag);
  if (n < 0 || n > Pages().count) {
    // A number the table no longer holds (an item older than the table).
    LoadPageIndex();
    MessageBoxA(Handle(), "指定的页面不存在。  ", "提示", MB_ICONERROR | MB_TOPMOST);
    return;
  }
  const std::string current = PageWindow ? PageWindow->PagePath() : std::string();
  // 2
  if (n > 0 && platform::EqualNoCaseGbk(current, EntryPath(n))) {
    if (current.size() >= 12 && platform::EqualNoCaseGbk(current.substr(0, 12), "..\\cfg\\vxpag"))
      PageWindow->OpenPage(current, 0);
    if (!button) Press(PageOther, true);
    else if (!button->Down()) Press(button, true);
    return;
  }
  // 3
  if (n == 0 && IsDefaultPagePath(current)) {
    Press(PageOther, true);
    return;
  }
  // 4
  if (PageWindow && current.empty() &&
      MessageBoxA(Handle(), "是否保存当前页面？  ", "确认", MB_ICONQUESTION | MB_YESNO | MB_TOPMOST) == IDYES) {
    // Leaving here abandons the switch before a button or the page has changed.
    if (PageWindow->HasEmptyPane()) {
      MessageBoxA(Handle(), "请先指定空白窗口的内容。  ", "提示", MB_ICONINFORMATION | MB_TOPMOST);
      return;
    }
    PageWindow->SavePage(0);
  }
  // 5
  bool held = false;
  for (TToolButton *b : PageButtons) {
    // For n = 0 no button matches, since used ones count from 1 and unused ones hold -1, so
    // PageOther is pressed.
    Press(b, b->Tag == n);
    held = held || b->Tag == n;
  }
  Press(PageOther, !held);
  PageOther->Tag = held ? 0 : 1;
  PageBar->Invalidate();
  PageBar->Update();
  // 6
  if (n == 0) {
    if (PageWindow) PageWindow->OpenPage("", kPageDefault);
    BuildPagesMenu(0);
    WriteLastPage("Default");
  } else if (!CanRead(EntryPath(n))) {
    // 7: the file has gone; the current page stays.
    LoadPageIndex();
    MessageBoxA(Handle(), "指定的页面不存在。  ", "提示", MB_ICONERROR | MB_TOPMOST);
  } else {
    // 8
    if (PageWindow) PageWindow->OpenPage(EntryPath(n), kPageFromFile);
    BuildPagesMenu(n);
    // Written after the opening, so that the path remembered is the one the page window now
    // reports.
    WriteLastPage(PageWindow ? PageWindow->PagePath() : EntryPath(n));
  }
  // 9
  if (!held) PageOther->SetCaption(CurrentPageName);
  const RECT column{PageOther->Left(), 0, PageOther->Left() + PageOther->Width(), PageBar->Height()};
  if (PageBar->HandleAllocated()) {
    InvalidateRect(PageBar->Handle(), &column, TRUE);
    PageBar->Update();
  }
}

void TMFrame::SysPageClick(TObject *sender) {
  POINT p{0, 0};
  GetCursorPos(&p);
  if (PageBar->HandleAllocated()) ::ScreenToClient(PageBar->Handle(), &p);
  SysPageClickAt(sender, p);
}

// A click on a page button opens its page. On PageOther it either returns to the page named in the
// caption or drops the pages menu, depending on where the click fell and whether PageOther already
// stands for the current page.
void TMFrame::SysPageClickAt(TObject *sender, POINT p) {
  // 1
  if (sender != PageOther) return OpenPageClick(sender);
  // 2
  const int w = PageOther->Width(), h = PageOther->Height();
  // The mark is the last 18 pixels of a wide button or the last 24 of an upright one: at Left 0
  // and width 80, x from 62 on.
  const bool onMark = w >= h ? p.x >= PageOther->Left() + w - 18 : p.y >= PageOther->Top() + h - 24;
  // 3
  if (!onMark && PageOther->Tag != 1 && PageOther->Caption().substr(0, 63) != kMyPages) {
    // By the remembered path: the caption holds only 28 bytes of the name.
    int found = -1;
    if (CurrentPagePath[0]) {
      const int i = FindPage(CurrentPagePath);
      if (i >= 0 && !IsSystemPagePath(CurrentPagePath)) found = i;
    }
    // Runs only if the path search found nothing; shipped pages are left out, as their names
    // belong to the buttons.
    for (int i = 0; found < 0 && i < Pages().count; ++i) {
      const CPageData &e = Pages().entries[i];
      if (!IsSystemPagePath(FieldText(e.path)) &&
          platform::EqualNoCaseGbk(FieldText(e.name), PageOther->Caption().substr(0, 63)))
        found = i;
    }
    if (found >= 0) {
      SearchPageIndex = found;
      OpenPageClick(nullptr);
    }
    return;
  }
  // 4
  POINT corner = PageBarHorizontal() ? POINT{PageOther->Left(), PageOther->Top() + h}
                                     : POINT{PageBar->Width() + PageOther->Left(), PageOther->Top()};
  if (PageBar->HandleAllocated()) ::ClientToScreen(PageBar->Handle(), &corner);
  HMENU menu = CreatePopupMenu();
  // Numbering starts at 1 because TrackPopupMenu returns 0 when nothing is chosen.
  // InvokeMenuItemByIndex below must be given the same start.
  vexon::controls::FillPopupMenu(menu, PopupMenu2->Items(), 1);
  UINT chosen = 0;
  if (TrackPagesPopup) {
    chosen = TrackPagesPopup(menu, corner);
  } else {
    chosen = static_cast<UINT>(TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY,
                                              corner.x, corner.y, 0, Handle(), nullptr));
  }
  DestroyMenu(menu);
  if (chosen > 0) {
    vexon::controls::InvokeMenuItemByIndex(PopupMenu2->Items(), chosen, 1);
    return;
  }
  // Nothing was chosen, so the pressed state goes back to what Tag says.
  Press(PageOther, PageOther->Tag == 1);
  PageBar->Invalidate();
}
