/*
 * Adapts the multi-pane page window to the interface the main window uses, so callers see panes as
 * FrameView objects. Page-wide calls pass straight to the window, while pane requests go through
 * ViewOf, which keeps one reusable adapter per slot and points it at the current pane. The
 * adapters hold plain pane pointers, so they are dropped when NewPage exchanges the window.
 */
#include "mainwindow/MainPage.h"

#include "mainwindow/TMFrame.h"
#include "views/TMultiViewChild.h"
#include "views/TMultiViewMain.h"

// Every method dereferences pane unchecked; ViewOf sets it before handing the adapter out.
class MainPage::PaneView : public FrameView {
 public:
  TMultiViewChild *pane = nullptr;

  int Kind() const override { return pane->Attr.kind; }
  bool Loaded() const override { return pane->Loaded; }
  HWND Handle() override { return pane->Handle(); }
  void Notify(int code, const STKPTR &key, intptr_t a, intptr_t b) override {
    pane->Notify(code, key, static_cast<int>(a), b);
  }
  void CollectInstruments(EArray<STKMS> *list) override {
    if (list) pane->CollectInstruments(*list);
  }
  void Reload() override { pane->Reload(); }
  void ApplySettings() override { pane->ApplySettings(); }
  int CurrentBlock() const override { return pane->Attr.currentBlock; }
};

namespace {

// Owned by the main window, which the drag lines and the posted messages
// are for; its window sits in the work area below the quote row.
TMultiViewMain *MakeWindow(TMFrame *frame, int mode) {
  auto *window = new TMultiViewMain(frame, mode, "");
  if (frame) {
    window->PagesMenu = [frame](int selected) { frame->BuildPagesMenu(selected); };
    window->AutoSavePages = [frame] { return frame->AutoSavePageItem && frame->AutoSavePageItem->Checked; };
  }
  if (frame && frame->WorkPanel) {
    window->SetParent(frame->WorkPanel);
    window->SetAlign(alClient);
  }
  window->Show();
  return window;
}

}  // namespace

MainPage::MainPage(TMFrame *frame) : frame_(frame) { window_ = MakeWindow(frame, kPageFromFile); }

// The replacement exists before the old window is closed and deleted. Clearing views_ destroys the
// adapters, so FrameView pointers obtained earlier must not be used afterwards.
void MainPage::NewPage() {
  TMultiViewMain *old = window_;
  window_ = MakeWindow(frame_, kPageEmptyPane);
  views_.clear();
  if (old->HandleAllocated()) SendMessageA(old->Handle(), WM_CLOSE, 0, 0);
  delete old;
}

MainPage::~MainPage() { delete window_; }

// Slot 0 belongs to the active pane and slot index + 1 to a numbered one, so pane 2 uses slot 3.
// Growing the vector moves only the owning pointers, and adapters already handed out keep their
// addresses.
FrameView *MainPage::ViewOf(TMultiViewChild *pane, size_t slot) {
  if (!pane) return nullptr;
  if (views_.size() <= slot) views_.resize(slot + 1);
  if (!views_[slot]) views_[slot] = std::make_unique<PaneView>();
  views_[slot]->pane = pane;
  return views_[slot].get();
}

int MainPage::PaneCount() { return window_->PaneCount(); }

FrameView *MainPage::Pane(int index) {
  if (index < 0 || index >= window_->PaneCount()) return nullptr;
  return ViewOf(window_->PaneAt(index), static_cast<size_t>(index) + 1);
}

FrameView *MainPage::ActivePane() { return ViewOf(window_->ActivePane(), 0); }

std::string MainPage::PagePath() { return window_->Path(); }

bool MainPage::HasEmptyPane() {
  for (int i = 0; i < window_->PaneCount(); ++i)
    if (window_->PaneAt(i)->Attr.kind == kViewEmpty) return true;
  return false;
}

void MainPage::SavePage(int mode) { window_->SavePage(mode); }

void MainPage::OpenPage(const std::string &path, int mode) { window_->OpenPage(path, mode); }

FramePage *MakeMainPage(TMFrame *frame) { return new MainPage(frame); }
