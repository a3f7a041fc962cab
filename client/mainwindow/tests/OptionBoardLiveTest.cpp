// The option board as a trader reaches it in the program: the demo market's
// start-up data (a fund with its option chain, copper options), the main
// window made as WinMain makes it, a code typed over a view, the search's
// Enter, then "期权报价" of the menu.
#include <chrono>
#include <string>
#include <thread>

#include "analytics/TReportTStl.h"
#include "mainwindow/tests/FrameFixture.h"
#include "marketdata/StockLookup.h"
#include "platform/testing/TempDir.h"
#include "platform/win/DisplayInput.h"
#include "platform/vcl/TTimer.h"
#include "quotelists/TReport.h"
#include "tools/mdserver/DemoData.h"
#include "tools/mdserver/DemoMarket.h"
#include "tools/mdserver/DemoOptions.h"
#include "tools/mdserver/DemoToday.h"
#include "views/TMultiViewChild.h"
#include "views/TMultiViewMain.h"
#include "views/TSmartKB.h"
#include "views/tests/PageGenerators.h"

using namespace frametest;
using platform::testing::TempDir;

namespace {

constexpr uint32_t kTradingDay = 20260316;

const mdserver::DemoToday &Today() {
  static const mdserver::DemoToday today(mdserver::DemoMarkets(kTradingDay), mdserver::DemoInstant{kTradingDay, 37800});
  return today;
}

std::string OneListPage() {
  const std::string list = pagegen::LeafRecords(16, 0x2001);
  const std::string body = pagegen::NodeRecord(0, 0, 1, 1, 1.0f) + list;
  return pagegen::Head(16, "期权", body.size()) + body;
}

std::string CopperOptionCode() {
  for (const mdserver::DemoMarketDef &m : Today().Markets())
    for (const mdserver::DemoInstrument &i : m.instruments)
      if (i.option && i.option->onFuture) return i.code;
  return "";
}

class OptionBoardLive : public ProgramFrame {
 public:
  void SetUp() override {
    ProgramFrame::SetUp();
    Serve(mdserver::DemoStartup(Today(), 1021));
  }

  TMultiViewChild *Shown() { return Page() ? Page()->ActivePane() : nullptr; }
  static std::string CodeOf(const KeyBytes &k) {
    const STKINFO *info = GetStockInfo(STKPTR(k.market, k.cls, k.index));
    return info ? info->code : "";
  }

  // The code typed over the active view as a keyboard types it, the
  // search's Enter once it holds the whole code; true when a chart of it
  // shows.
  bool TypeCode(const std::string &code) {
    TMultiViewChild *view = Shown();
    if (!view) return false;
    HWND target = view->Handle();
    if (auto *list = dynamic_cast<TReport *>(view); list && list->DrawGrid1) target = list->DrawGrid1->Handle();
    SetFocus(target);
    TTimer typing(Application);
    typing.SetInterval(20);
    int ticks = 0;
    typing.OnTimer = [&](TObject *) {
      TSmartKB *search = frame_->SmartKB;
      if (!search || !search->Visible()) return;
      // A search that never gets the whole code is given up.
      const bool whole = search->Edit1->Text() == code;
      if (!whole && ++ticks < 100) return;
      typing.SetEnabled(false);
      if (!whole) ADD_FAILURE() << "the search holds '" << search->Edit1->Text() << "'";
      const int key = whole ? VK_RETURN : VK_ESCAPE;
      platform::InjectKeyEvent(key, true, false);
      platform::InjectKeyEvent(key, false, false);
    };
    platform::InjectText(code);
    auto charted = [&] {
      TMultiViewChild *now = Shown();
      return now && (now->Attr.kind == kViewIntraday || now->Attr.kind == kViewKLine) && CodeOf(now->Attr.stock) == code;
    };
    for (int i = 0; i < 300 && !charted(); ++i) {
      Application->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return charted();
  }

  // "期权报价" of the menu over the shown view: the board it shows.
  TReportTStl *ShowBoard() {
    frame_->T5->Click();
    PumpUntil([&] { return dynamic_cast<TReportTStl *>(Shown()) != nullptr; });
    return dynamic_cast<TReportTStl *>(Shown());
  }

  // A code chosen over the quote list, then over each board in turn: its
  // chart shows, and the board then opened is the chain of what was chosen.
  void ChooseAndShowBoards(const std::string &page) {
    TempDir::Write("../cfg/Default.ppg", page);
    Start();
    const std::string copper = CopperOptionCode();
    ASSERT_FALSE(copper.empty());
    // The future the copper options are written on (their codes begin with its).
    const std::string copperFuture = copper.substr(0, copper.find('C'));
    struct Step {
      std::string typed;
      size_t options;
    } steps[] = {{"510300", 36}, {copperFuture, 18}, {"510300", 36}};
    for (const Step &s : steps) {
      SCOPED_TRACE(s.typed + " typed over a view of kind " + std::to_string(Shown() ? Shown()->Attr.kind : 0));
      ASSERT_TRUE(TypeCode(s.typed)) << "its chart shows";
      TReportTStl *board = ShowBoard();
      ASSERT_NE(board, nullptr);
      EXPECT_EQ(CodeOf(board->Attr.stock), s.typed);
      EXPECT_EQ(CodeOf(KeyBytes{board->Underlying.market, board->Underlying.cls, board->Underlying.index}), s.typed);
      EXPECT_EQ(board->Options.size(), s.options);
    }
    // Two strikes down the fund's board, Enter: that call's K-line chart.
    auto *board = dynamic_cast<TReportTStl *>(Shown());
    ASSERT_NE(board, nullptr);
    SetFocus(board->Handle());
    for (int key : {VK_DOWN, VK_DOWN, VK_RETURN}) {
      platform::InjectKeyEvent(key, true, key != VK_RETURN);
      platform::InjectKeyEvent(key, false, key != VK_RETURN);
    }
    const std::string chosen = board->Options.size() > 4 ? CodeOf(KeyBytes{board->Options[4].market,
                                                                           board->Options[4].cls, board->Options[4].index})
                                                         : "";
    PumpUntil([&] { return Shown() && Shown()->Attr.kind == kViewKLine; });
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->Attr.kind, kViewKLine);
    EXPECT_EQ(CodeOf(Shown()->Attr.stock), chosen);
  }
};

}  // namespace

TEST_F(OptionBoardLive, OnAPageOfTheListAlone) { ChooseAndShowBoards(OneListPage()); }

TEST_F(OptionBoardLive, OnAPageOfTheListBesideAKLineChart) { ChooseAndShowBoards(pagegen::TwoPanePage(16)); }
