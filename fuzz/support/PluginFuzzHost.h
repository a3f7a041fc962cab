// The trading plug-in's code inside a fuzz target, as the program holds it:
// attached to the layer's services, open, posting its events to a window of
// this thread, with its pool, in a run tree of its own (its bin folder the
// current folder). Texts reach its router as the component hands them, as
// BSTRs; the events are drained as a host drains them, each block given
// back once, and a block still out at the end stops the run.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/win/LayerServices.h"
#include "platform/win/WinCodePage.h"
#include "platform/win/WinWindow.h"
#include "plugin/PluginPool.h"
#include "plugin/PluginState.h"
#include "plugin/RequestGate.h"
#include "plugin/Services.h"
#include "plugin/TradeReplies.h"
#include "shared/TraderInterface.h"

namespace pluginfuzz {

// The run tree goes when the target ends.
struct RunTree {
  std::filesystem::path root;
  ~RunTree() {
    std::error_code ec;
    std::filesystem::current_path(std::filesystem::temp_directory_path(ec), ec);
    if (!root.empty()) std::filesystem::remove_all(root, ec);
  }
};

inline HWND Host() {
  static RunTree tree;
  static HWND window = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "vexon-fuzz-XXXXXX").string();
    const std::filesystem::path root = mkdtemp(pattern.data());
    tree.root = root;
    std::filesystem::create_directories(root / "bin");
    std::filesystem::create_directories(root / "cfg");
    std::filesystem::current_path(root / "bin");
    traxil::Attach(&platform::LayerServices());
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "PluginFuzzHost";
    RegisterClassA(&wc);
    HWND made = CreateWindowExA(0, "PluginFuzzHost", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    traxil::PluginState &s = traxil::State();
    s.open = true;
    s.window = made;
    s.message = WM_TRADE_EVENT;
    std::strcpy(s.investor, "8001");
    if (!traxil::OpenPool()) abort();
    return made;
  }();
  return window;
}

// The text as the component hands it to the router.
inline void Dispatch(const std::string &text) {
  const VexonLayerServices *s = traxil::Services();
  const int n = s->MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::vector<WCHAR> wide(static_cast<size_t>(n > 0 ? n : 0) + 1);
  if (n > 0) s->MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  BSTR reply = s->SysAllocStringLen(wide.data(), static_cast<UINT>(n > 0 ? n : 0));
  traxil::DispatchTradeReply(nullptr, reply);
  s->SysFreeString(reply);
}

// Every posted event to check(code, failed, block or null), each block
// given back once; then no block may be out.
template <class Check>
void Drain(Check check) {
  MSG m;
  while (PeekMessageA(&m, Host(), WM_TRADE_EVENT, WM_TRADE_EVENT, PM_REMOVE)) {
    const auto *block = reinterpret_cast<const char *>(m.lParam);
    check(TradeEventCodeOf(m.wParam), TradeEventFailed(m.wParam), block);
    if (block) traxil::GiveBack(reinterpret_cast<void *>(m.lParam));
  }
  const CMsgBufferPool *pool = traxil::CurrentPool();
  if (!pool || pool->TotalBlocks() != pool->FreeBlocks()) abort();
}

// A text field ends inside its width.
inline void Terminated(const char *field, size_t width) {
  if (strnlen(field, width) >= width) abort();
}

}  // namespace pluginfuzz
