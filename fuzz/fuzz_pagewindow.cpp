// Any bytes as a page file, opened in the real page window with the real
// views of every kind over the market fixture: each pane is keyed, clicked
// and painted, and the page is collected back into a page file that reads
// again. The window, the views' registry and the fixture are built once;
// each input replaces the page's panes.
//
// Input: the page file's bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/ConfigureMgr.h"
#include "foundation/ThemeSettings.h"
#include "fuzz/support/FuzzSupport.h"
#include "mainwindow/ViewKinds.h"
#include "platform/vcl/vcl.h"
#include "platform/win/WinMessageBox.h"
#include "views/PageFile.h"
#include "views/TMultiViewChild.h"
#include "views/TMultiViewMain.h"
#include "views/ViewFrame.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// The main window as the views see it: nothing they ask of it changes the page.
class Frame : public CViewFrame {
 public:
  HWND FrameWindow() override { return window; }
  void UpdatePeriodButtons(bool, int) override {}
  void SetDrawingToolItemVisible(bool) override {}
  void AdaptLineToolBox(bool) override {}
  void SetOrderContract(const STKPTR &, int) override {}
  void ReleaseViewButtons() override {}
  void ReleasePeriodButton(int) override {}
  void NotifyViews(int, const STKPTR &, int, intptr_t) override {}
  void SetHotKeysSuspended(bool) override {}
  void SetDialogShowing(bool) override {}
  HWND window = nullptr;
};

struct Host {
  Frame frame;
  TForm *main = nullptr;
  TMultiViewMain *page = nullptr;
};

Host &TheHost() {
  static Host *host = [] {
    auto *h = new Host;
    fuzz::LoadMarketFixture();
    ConfigureMgr::Instance()->Init();
    ThemeColors[0] = RGB(255, 255, 255);
    if (!Application) Application = new TApplication(nullptr);  // the program's own, made at start-up
    h->main = new TForm(Application);
    h->main->SetBorderStyle(bsNone);
    h->main->SetBounds(0, 0, 801, 600);
    h->main->Show();
    h->frame.window = h->main->Handle();
    SetViewFrame(&h->frame);
    RegisterViewKinds();
    h->page = new TMultiViewMain(h->main, 1, "");
    h->page->Show();
    h->page->RelayoutPanes();
    return h;
  }();
  return *host;
}

void Pump() {
  MSG msg;
  for (int i = 0; i < 1000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

LPARAM At(int x, int y) { return static_cast<LPARAM>((y & 0xFFFF) << 16 | (x & 0xFFFF)); }

// What a user does to a pane that opens no dialog: keys that move and
// page, a click in the middle, a paint.
void Use(TMultiViewChild *pane) {
  const HWND h = pane->Handle();
  for (WPARAM key : {VK_DOWN, VK_UP, VK_NEXT, VK_PRIOR, VK_LEFT, VK_RIGHT, VK_HOME, VK_END}) {
    SendMessageA(h, WM_KEYDOWN, key, 1);
    SendMessageA(h, WM_KEYUP, key, 1);
  }
  RECT r{};
  GetClientRect(h, &r);
  const int x = (r.right - r.left) / 2, y = (r.bottom - r.top) / 2;
  SendMessageA(h, WM_MOUSEMOVE, 0, At(x, y));
  SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
  SendMessageA(h, WM_LBUTTONUP, 0, At(x, y));
  RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz::Init();
  Host &host = TheHost();
  platform::HeadlessMessageBoxes().Clear();
  RecordContext &context = DefaultRecordContext();
  std::unique_ptr<PaneNode> top;
  std::string name;
  const std::string file(reinterpret_cast<const char *>(data), size);
  if (ReadPageBytes(file, context, top, &name) != PageRead::kOk) return 0;
  host.page->ShowPaneTree(std::move(top));
  Pump();
  for (int i = 0; i < host.page->PaneCount(); ++i) Use(host.page->PaneAt(i));
  Pump();
  RedrawWindow(host.page->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);

  // Collected back, the page is a page file that reads again.
  std::unique_ptr<PaneNode> collected = host.page->CollectPaneTree();
  if (collected) {
    char field[64] = {};
    const std::string written = PageFileBytes(field, PageBody(*collected, context));
    std::unique_ptr<PaneNode> again;
    Check(ReadPageBytes(written, context, again) == PageRead::kOk);
  }
  host.page->ShowPaneTree(nullptr);
  Pump();
  return 0;
}
