// The quote list's input tests: keys and mouse injected through the window
// system into the list's real handlers, and a futures market "fu2" whose
// contracts make commodities by the first four bytes of their codes.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "marketdata/StockLookup.h"
#include "marketdata/TMarketData.h"
#include "platform/win/DisplayInput.h"
#include "platform/win/WinInput.h"
#include "quotelists/tests/ReportFixture.h"

namespace reportfix {

constexpr uint8_t kFu2 = 3;  // market index of "fu2" (kind 1)

inline bool Is(const STKPTR &a, const STKPTR &b) { return a.market == b.market && a.index == b.index; }

struct Contract {
  const char *code;
  uint32_t openInterest;
  double volume;
};

// Records what the frame and the page windows are sent or posted, as they
// handle it, so that a test may run the queue and still see it.
struct Received {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

inline std::vector<Received> &ReceivedLog() {
  static std::vector<Received> log;
  return log;
}
inline std::map<HWND, WNDPROC> &RecordedProcs() {
  static std::map<HWND, WNDPROC> procs;
  return procs;
}
inline LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_USER) ReceivedLog().push_back(Received{window, message, wParam, lParam});
  return CallWindowProcA(RecordedProcs()[window], window, message, wParam, lParam);
}

class ReportInputTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    ReceivedLog().clear();
    for (HWND w : {frame_.window, page_->Handle()})
      RecordedProcs()[w] =
          reinterpret_cast<WNDPROC>(SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingProc)));
  }
  void TearDown() override {
    for (auto &[w, proc] : RecordedProcs())
      if (IsWindow(w)) SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
    RecordedProcs().clear();
    ReportTest::TearDown();
  }
  // The recorded messages of one number, taken off the log.
  std::vector<Received> Take(UINT message) {
    Pump();
    std::vector<Received> out, rest;
    for (const Received &r : ReceivedLog()) (r.message == message ? out : rest).push_back(r);
    ReceivedLog() = rest;
    return out;
  }

  // The contracts of "fu2" in index order, with their open interest and
  // volume; at most 10 (the market's capacity).
  BLOCK *Futures(const std::vector<Contract> &contracts) {
    std::vector<STKINFO> entries;
    for (const Contract &c : contracts) entries.push_back(fixtures::MakeStock(0, c.code, "合约"));
    fixtures::WriteNameTable("fu2", entries);
    delete MarketDataList[kFu2];
    MarketDataList[kFu2] = new TMarketData(kFu2, MarketInfo[kFu2]);
    MarketDataList[kFu2]->LoadTables(true, false);
    for (size_t i = 0; i < contracts.size(); ++i) {
      STKREAL *real = GetStockRealData(Key(kFu2, static_cast<uint16_t>(i)));
      EXPECT_NE(real, nullptr);
      if (!real) continue;
      real->openInterest = contracts[i].openInterest;
      real->volume = contracts[i].volume;
    }
    return MakeBlock("期货", kBlockSector, static_cast<int>(contracts.size()), kFu2);
  }

  // A key pressed and released on the grid, then the queue run.
  void Press(int vk) {
    view_->DrawGrid1->SetFocus();
    platform::InjectKey(WM_KEYDOWN, vk);
    platform::InjectKey(WM_KEYUP, vk);
    Pump();
  }
  // The current row at `row` with the top row at `top`.
  void Place(int row, int top) {
    view_->DrawGrid1->SetRow(row);
    view_->DrawGrid1->SetTopRow(top);
    ASSERT_EQ(view_->DrawGrid1->Row(), row);
    ASSERT_EQ(view_->DrawGrid1->TopRow(), top);
  }
  // The client point in the middle of a cell in view.
  POINT CellPoint(int col, int row) const {
    const RECT r = view_->DrawGrid1->CellRect(col, row);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  void Mouse(UINT message, WPARAM keys, POINT at) { platform::InjectMouse(view_->DrawGrid1->Handle(), message, keys, at); }
  void DoubleClick(POINT at) {
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, at);
    Mouse(WM_LBUTTONUP, 0, at);
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, at);
    Mouse(WM_LBUTTONUP, 0, at);
    Pump();
  }
  size_t PostedRebuilds() { return Take(WM_REBUILD_SUBSCRIPTIONS).size(); }
};

}  // namespace reportfix
