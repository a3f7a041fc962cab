// The message hub: each private message in, the calls it makes out, as a
// table; the frame's own size limits, hit test and border pixels.
#include <functional>

#include "foundation/FencedHeap.h"
#include "mainwindow/tests/FrameFixture.h"
#include "mainwindow/LinkContracts.h"
#include "controls/MenuBar.h"
#include "netclient/LocalLink.h"
#include "netclient/NetMessages.h"
#include "platform/display/Display.h"
#include "platform/gdi/Surface.h"
#include "platform/win/WinMessageBox.h"

using namespace frametest;

namespace {

// Fixture for a frame that has only been constructed, holding a page of three recording views. The
// hooks and the views write to one list of strings, so a test sends a message to the frame and
// then compares the list, the views' counters or the recorded message boxes with what it expects.
class Hub : public FrameTest {
 public:
  void SetUp() override {
    FrameTest::SetUp();
    // The constructor alone: no login, no start-up.
    frame_ = new TMFrame(Application);
    page_ = new RecordingPage;
    // The order here fixes the indices the tests pass to View(): 0 is the quote list, 1 the K-line
    // view, 2 the intraday view.
    for (int kind : {kViewQuoteList, kViewKLine, kViewIntraday}) {
      auto *view = new RecordingView(kind, Create(WS_POPUP));
      // The views share the list with the hooks below, so one comparison covers the calls made to
      // either.
      view->log = &log_;
      page_->views.push_back(view);
    }
    frame_->PageWindow = page_;
    // Taken by reference: assigning to a copy would leave the frame's own hooks unset.
    FanOutHooks &h = frame_->Hooks;
    h.tradeButton = [this] { log_.push_back("trade button"); };
    h.agentsHistory = [this](const STKPTR &, int kind, int period, int change, int reload) {
      log_.push_back("agents " + std::to_string(kind) + " " + std::to_string(period) + " " + std::to_string(change) +
                     " " + std::to_string(reload));
    };
    // The box record is reached through a global function and outlives a single test, so boxes
    // left by an earlier one would be counted here.
    platform::HeadlessMessageBoxes().Clear();
  }
  // The cast is unchecked; it holds because SetUp puts nothing but RecordingView objects on the
  // page.
  RecordingView *View(int i) { return static_cast<RecordingView *>(page_->views[static_cast<size_t>(i)]); }
  std::vector<std::string> Boxes() {
    std::vector<std::string> t;
    for (const auto &b : platform::HeadlessMessageBoxes().Boxes()) t.push_back(b.caption + "|" + b.text);
    return t;
  }

  RecordingPage *page_ = nullptr;
  std::vector<std::string> log_;
};

}  // namespace

TEST_F(Hub, EachMessageMakesItsCalls) {
  struct Row {
    const char *name;
    UINT message;
    WPARAM w;
    LPARAM l;
    // Expected entries in order, hook and view calls first, then boxes as "caption|text". An empty
    // list means the message must cause none.
    std::vector<std::string> calls;
  };
  // For WM_INFO_REPLY the high word of the wParam is the reply's kind and the low word its
  // arguments. In "bars 5", 0x0304 splits into low byte 4, which selects period 5, and high byte
  // 3, the change, giving "agents 6 5 3 0". For kind 20 the bytes swap roles: 0x0105 gives change
  // 5 and reload 1.
  const std::vector<Row> rows = {
      {"trade panel", WM_OPEN_TRADE_PANEL, 0, 0, {"trade button"}},
      {"deferred 1", vexon::controls::WM_DEFERRED_OPEN, 1, 0, {"trade button"}},
      {"trend", WM_INFO_REPLY, 10u << 16 | 7, 0, {"agents 3 0 7 0"}},
      {"ticks", WM_INFO_REPLY, 11u << 16 | 2, 0, {"agents 2 0 2 0"}},
      {"bars 5", WM_INFO_REPLY, 12u << 16 | 0x0304, 0, {"agents 6 5 3 0"}},
      {"bars 1", WM_INFO_REPLY, 12u << 16 | 0x0201, 0, {"agents 6 1 2 0"}},
      {"bars 60", WM_INFO_REPLY, 12u << 16 | 0x0107, 0, {"agents 6 60 1 0"}},
      {"bars other", WM_INFO_REPLY, 12u << 16 | 0x0002, 0, {"agents 7 1 0 0"}},
      {"all ticks", WM_INFO_REPLY, 20u << 16 | 0x0105, 0, {"agents 1 0 5 1"}},
      {"K-line 17", WM_INFO_REPLY, 18u << 16, 0, {"view 17"}},
      {"unknown reply", WM_INFO_REPLY, 99u << 16, 0, {}},
      {"overlay", WM_OVERLAY_ERROR, 0, 0, {"错误|叠加品种后时间轴大于1天，无法完成叠加。"}},
      {"server notice, no client", WM_SERVER_NOTICE, 0, 0, {}},
      {"ignored 2725", WM_LOGIN_FAILED, 0, 0, {}},
      {"ignored 32777", 32777, 0, 0, {}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    log_.clear();
    platform::HeadlessMessageBoxes().Clear();
    // Sent, not posted: the handler has returned before the list is read, so no pumping is needed.
    SendMessageA(frame_->Handle(), row.message, row.w, row.l);
    std::vector<std::string> calls = log_;
    // Boxes are appended after the logged calls, so a row says nothing about the order between a
    // call and a box.
    for (const std::string &b : Boxes()) calls.push_back(b);
    EXPECT_EQ(calls, row.calls);
  }
}

TEST_F(Hub, ViewMessagesReachTheViewsTheyName) {
  HWND list = View(0)->Handle(), kline = View(1)->Handle(), intraday = View(2)->Handle();
  // Drops what the windows received while being set up, so that the counts below start from zero.
  wintest::Log().clear();
  SendMessageA(frame_->Handle(), WM_ACTIVATE, 1, 0);
  SendMessageA(frame_->Handle(), WM_ACTIVATE, 0, 0);
  SendMessageA(frame_->Handle(), WM_NCMOUSEMOVE, 0, 0);
  SendMessageA(frame_->Handle(), WM_INDICATOR_CHANGED, 5, 6);
  // Run before counting, so that messages posted to the views are delivered as well as those sent
  // directly.
  Pump();
  EXPECT_EQ(Got(list, WM_VIEW_ACTIVATED), 1) << "the active view";
  EXPECT_EQ(Got(list, WM_VIEW_DEACTIVATED), 1);
  EXPECT_EQ(Got(list, WM_NCMOUSEMOVE), 1);
  EXPECT_EQ(Got(kline, WM_INDICATOR_CHANGED, 5), 1) << "K-line views only";
  EXPECT_EQ(Got(intraday, WM_INDICATOR_CHANGED), 0);
  EXPECT_EQ(Got(list, WM_INDICATOR_CHANGED), 0);

  // The lParam selects the option: 3 sets the K-line zoom, 5 the intraday zoom, 0 makes the views
  // take their settings again.
  SendMessageA(frame_->Handle(), WM_DISPLAY_OPTIONS_CHANGED, 0, 3);
  EXPECT_EQ(View(1)->zoom, 16);
  SendMessageA(frame_->Handle(), WM_DISPLAY_OPTIONS_CHANGED, 0, 5);
  EXPECT_EQ(View(2)->zoom, 3);
  SendMessageA(frame_->Handle(), WM_DISPLAY_OPTIONS_CHANGED, 0, 0);
  EXPECT_EQ(View(0)->settings + View(1)->settings + View(2)->settings, 3);
  SendMessageA(frame_->Handle(), WM_DISPLAY_OPTIONS_CHANGED, 0, 7);
  // The counters are not reset between sends: one from the value 0 above and one from this 7 make
  // 2.
  EXPECT_EQ(View(1)->settings, 2) << "other values: the K-line views";
  SendMessageA(frame_->Handle(), WM_TRADE_DATA_CHANGED, 0, 0);
  EXPECT_EQ(View(1)->reloads + View(2)->reloads, 2);
  EXPECT_EQ(View(0)->reloads, 0);
}

TEST_F(Hub, TheServerDisconnectTellsWhyAndFreesTheNotice) {
  // Any value other than -1 would do; it shows that the disconnect itself resets the counter.
  frame_->ReconnectCounter = 12;
  SendMessageA(frame_->Handle(), WM_CONNECTION_STATE, 2, 0);
  EXPECT_EQ(frame_->ReconnectCounter, -1);
  EXPECT_EQ(frame_->LampTag, 0);
  EXPECT_EQ(frame_->LampPanel->Hint, "未联机");
  // The block comes from MemAlloc because the message hands it over to the frame; the test must
  // not free or read it after the send.
  auto *notice = static_cast<char *>(MemAlloc(148));
  std::memset(notice, 0, 148);
  // The text begins 20 bytes into the 148-byte block.
  std::strcpy(notice + 20, "维护");
  SendMessageA(frame_->Handle(), WM_CONNECTION_STATE, 2, reinterpret_cast<LPARAM>(notice));
  // The first box belongs to the send with a null lParam, which falls back to the fixed text; the
  // second shows the notice's own.
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"提示|由于其他同名用户登录，您已被行情服务器断开。  ", "提示|维护"}));
  // Reconnection gave up: the question, answered no.
  platform::HeadlessMessageBoxes().Clear();
  // The answer must be queued first, because the question is asked inside the send.
  platform::HeadlessMessageBoxes().QueueAnswer(IDNO);
  SendMessageA(frame_->Handle(), WM_CONNECTION_STATE, 1, 0);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"错误|网络故障，与服务器的连接已断开。是否重新连接？  "}));
}

TEST_F(Hub, TheLinkContractCopyIsFreedWhateverItNames) {
  // Nothing matches: the copy is freed all the same (the sanitizer build sees a leak).
  auto *contract = static_cast<LinkContract *>(MemAlloc(sizeof(LinkContract)));
  std::memset(contract, 0, sizeof *contract);
  std::strcpy(contract->code, "SR405");
  // With wParam 1 the lParam carries a contract and its ownership; with 0, as in the view test,
  // the same message reloads the charts.
  SendMessageA(frame_->Handle(), WM_TRADE_DATA_CHANGED, 1, reinterpret_cast<LPARAM>(contract));
  EXPECT_TRUE(View(0)->calls.empty());
}

TEST_F(Hub, TheFrameLimitsItsSizeAndDrawsItsBorder) {
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  MINMAXINFO info{};
  SendMessageA(frame_->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  const int w = work.right - work.left, h = work.bottom - work.top;
  // Expected positions are computed from the real work area, so they hold on any screen: a width
  // of 1024 gives a left offset of (1024 - 640) / 2 = 192.
  EXPECT_EQ(frame_->NormalPlacement.left, work.left + (w - 640) / 2);
  EXPECT_EQ(frame_->NormalPlacement.top, work.top + (h - 460) / 2);
  EXPECT_EQ(frame_->NormalPlacement.right - frame_->NormalPlacement.left, 640);
  EXPECT_EQ(frame_->NormalPlacement.bottom - frame_->NormalPlacement.top, 460);
  // The maximised window overhangs the work area by 2 pixels on each side, hence 4 more in width
  // and height.
  EXPECT_EQ(info.ptMaxPosition.x, -2);
  EXPECT_EQ(info.ptMaxSize.x, w + 4);
  EXPECT_EQ(info.ptMaxSize.y, h + 4);
  EXPECT_EQ(info.ptMinTrackSize.x, 640);
  EXPECT_EQ(info.ptMinTrackSize.y, 460);
  // The restore command lowers the minimum size from 640 x 460 to 250 x 275.
  SendMessageA(frame_->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
  SendMessageA(frame_->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 250);
  EXPECT_EQ(info.ptMinTrackSize.y, 275);

  // Hit test: sizing codes on a normal window's edges, none when maximised.
  ShowWindow(frame_->Handle(), SW_SHOWNORMAL);
  SetWindowPos(frame_->Handle(), nullptr, 100, 100, 800, 600, SWP_NOZORDER);
  RECT r{};
  GetWindowRect(frame_->Handle(), &r);
  POINT origin{0, 0};
  ClientToScreen(frame_->Handle(), &origin);
  RECT client{};
  GetClientRect(frame_->Handle(), &client);
  // Takes client coordinates and captures origin by reference, so it stays right once origin is
  // read again after maximising.
  auto hit = [&](int x, int y) {
    return SendMessageA(frame_->Handle(), WM_NCHITTEST, 0, MAKELPARAM(origin.x + x, origin.y + y));
  };
  // The left and top edges are probed just outside the client area, at -1, the right and bottom
  // ones just inside it, 2 short of its size.
  EXPECT_EQ(hit(-1, -1), HTTOPLEFT);
  EXPECT_EQ(hit(-1, 10), HTLEFT);
  EXPECT_EQ(hit(-1, client.bottom - 2), HTBOTTOMLEFT);
  EXPECT_EQ(hit(10, -1), HTTOP);
  EXPECT_EQ(hit(10, client.bottom - 2), HTBOTTOM);
  EXPECT_EQ(hit(client.right - 2, -1), HTTOPRIGHT);
  EXPECT_EQ(hit(client.right - 2, 10), HTRIGHT);
  EXPECT_EQ(hit(client.right - 2, client.bottom - 2), HTBOTTOMRIGHT);
  EXPECT_EQ(hit(10, 10), HTCLIENT);
  ShowWindow(frame_->Handle(), SW_MAXIMIZE);
  GetClientRect(frame_->Handle(), &client);
  origin = POINT{0, 0};
  ClientToScreen(frame_->Handle(), &origin);
  for (POINT p : {POINT{-1, -1}, POINT{-1, 10}, POINT{client.right - 2, client.bottom - 2}, POINT{10, 10}}) {
    const LRESULT code = hit(p.x, p.y);
    // The sizing codes from HTLEFT to HTBOTTOMRIGHT are consecutive, so one range check rules out
    // all eight.
    EXPECT_TRUE(code < HTLEFT || code > HTBOTTOMRIGHT) << code;
  }
  ShowWindow(frame_->Handle(), SW_SHOWNORMAL);

  // The border: three one-pixel frames in the skin's colours, outside in.
  SendMessageA(frame_->Handle(), WM_NCPAINT, 1, 0);
  auto surface = platform::display::WindowSurface(frame_->Handle());
  ASSERT_NE(surface, nullptr);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(platform::gdi::PixelToColor(surface->Get(i, 50)), FrameBorderColors[i]) << i;
    // Mirrors the left side: for i = 2 the pixel is the third from the right edge.
    EXPECT_EQ(platform::gdi::PixelToColor(surface->Get(surface->Width() - 1 - i, 50)), FrameBorderColors[i]) << i;
  }
}

TEST_F(Hub, HeadlinesQueueAndTheTickerMovesToTheNextOne) {
  // Builds a record of 12 zero bytes followed by the text and its terminator.
  auto headline = [](const char *text) {
    std::string record(12, '\0');
    record += text;
    record += '\0';
    return record;
  };
  std::string first = headline("first"), second = headline("second");
  SendMessageA(frame_->Handle(), WM_NEWS_HEADLINE, 0, reinterpret_cast<LPARAM>(first.data()));
  SendMessageA(frame_->Handle(), WM_NEWS_HEADLINE, 0, reinterpret_cast<LPARAM>(second.data()));
  ASSERT_NE(frame_->Headlines, nullptr);
  EXPECT_STREQ(frame_->Headlines->text, "first");
  ASSERT_NE(frame_->Headlines->next, nullptr);
  EXPECT_GT(frame_->Headlines->width, 0);
  // Ticks for a full pass: a headline 100 wide on a panel of 300 gives 400.
  const int end = frame_->Headlines->width + frame_->TickerPanel->Width();
  // With the real timer off, only the direct calls below move the ticker.
  frame_->Timer2->SetEnabled(false);
  for (int i = 0; i < end; ++i) frame_->Timer2Timer(frame_->Timer2);
  EXPECT_STREQ(frame_->Headlines->text, "second");
  EXPECT_EQ(frame_->HeadlineOffset, frame_->TickerPanel->Width() - 30);
  // The last one keeps scrolling.
  const int last = frame_->Headlines->width + frame_->TickerPanel->Width();
  // Twice a full pass, so the headline reaches its end with no successor and must still be there.
  for (int i = 0; i < 2 * last; ++i) frame_->Timer2Timer(frame_->Timer2);
  EXPECT_STREQ(frame_->Headlines->text, "second");
}
