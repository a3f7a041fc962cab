// The intraday chart view's tests: the panes' stand-ins over the intraday
// markets (IntradayFixture.h), the minute files the agents load, and a view
// that counts its redraws, records the files it deletes and says whether an
// information client exists.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IntradayFixture.h"
#include "foundation/ThemeSettings.h"
#include "intraday/TRendForm.h"
#include "marketdata/DataAgent.h"
#include "quotelists/PagingKey.h"
#include "views/tests/PaneFixture.h"

namespace rendtest {

using intraday_test::Key;

class TestRend : public TRendForm {
 public:
  TestRend(CViewPage *page, const VIEW_ATTR_15 &attr, MVCDATA_16 *data)
      : TRendForm(page, &attr, data, nullptr, nullptr) {}
  bool Redraw(bool full) override {
    ++redraws;
    if (full) ++fullRedraws;
    return TRendForm::Redraw(full);
  }
  void PaintQuoteBox() override {
    ++quoteBoxPaints;
    TRendForm::PaintQuoteBox();
  }
  int fullRedraws = 0;
  int quoteBoxPaints = 0;
  std::vector<std::string> deleted;
  bool infoClient = true;
  int redraws = 0;

 protected:
  void DeleteDataFile(const char *path) override { deleted.push_back(path); }
  bool HasInfoClient() const override { return infoClient; }
};

class RendTest : public panetest::PaneTest {
 protected:
  void SetUp() override {
    PaneTest::SetUp();
    // The refresh guard is process-wide: each test starts well past the
    // last refresh of the one before, whatever their order.
    static uint64_t shift = 0;
    shift += 60000;
    clock_.Advance(shift);
    intraday_test::LoadIntradayMarkets();
    OverlayAxisAbsolute = false;
    for (int font : {6, 7, 16}) ThemeFonts[font - 1] = FontEntry{0, "宋体", 12};
    for (int c = 0; c < kThemeColorCount; ++c) ThemeColors[c] = RGB(c * 3, 255 - c * 3, c);
    ThemeColors[0] = RGB(0, 0, 0);
  }
  void TearDown() override {
    for (TestRend *v : views_) {
      TCloseAction action = caHide;
      v->OnClose(v, action);
      delete v;
    }
    views_.clear();
    // Whatever a test left subscribed goes with it.
    for (int i = 0; i < DataAgents.GetCount(); ++i)
      for (CDataAgent *a = GetDataAgent(i); a && a->windowCount; a = GetDataAgent(i))
        UnsubscribeDataAgent(i, reinterpret_cast<intptr_t>(a->windows[0]), 0);
    PagingKeyHeld = false;
    PaneTest::TearDown();
  }

  // A view of the kind placed width x height, loaded as the page loads it.
  TestRend *Open(STKPTR shown, int32_t flags = 0, uint32_t panes = 0, int width = 600, int height = 400,
                 bool panel = false) {
    VIEW_ATTR_15 attr = intraday_test::Attr(shown);
    attr.flags = flags;
    auto *data = new MVCDATA_16;
    data->intradayPanes = panes;
    data->infoPanel = panel ? 1 : 0;
    auto *view = new TestRend(page_, attr, data);
    views_.push_back(view);
    view->SetParent(page_);
    view->SetBounds(0, 0, width, height);
    view->Show();
    view->Reload();
    return view;
  }
  // Today's minutes of an instrument as the agent will load them.
  // begun: the file's start, not before the market's open.
  static void WriteMinutes(const char *folder, const char *code, const std::vector<int32_t> &prices,
                           int32_t reference, FILEDATETIME begun = fixtures::FileTime(2010, 3, 10, 9, 30)) {
    using namespace fixtures;
    WriteTrendFile(folder, code, TrendHead(begun, reference, reference),
                   intraday_test::Cumulative(prices));
  }
  static int Windows(int slot) {
    const CDataAgent *a = GetDataAgent(slot);
    return a ? static_cast<int>(a->windowCount) : 0;
  }
  static int KindOf(int slot) {
    const CDataAgent *a = GetDataAgent(slot);
    return a ? a->kind : -1;
  }
  int MainPosts(UINT message, WPARAM *wParam = nullptr) {
    std::vector<MSG> got = Posted(main_->Handle(), message, message);
    if (wParam && !got.empty()) *wParam = got.back().wParam;
    return static_cast<int>(got.size());
  }

  fixtures::MarketTableScope markets_;
  std::vector<TestRend *> views_;
};

}  // namespace rendtest
